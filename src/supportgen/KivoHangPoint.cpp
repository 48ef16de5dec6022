#include "KivoHangPoint.h"

#include "KivoHangLine.h"

#include <cmath>

namespace {
constexpr double kPointEps = 1e-6;
}

KivoHangPoint::KivoHangPoint(const QVector3D& point)
    : m_point(point)
{
}

KivoHangPoint::KivoHangPoint(KivoHangPoint& other)
    : m_point(other.m_point)
{
}

bool KivoHangPoint::operator==(const KivoHangPoint& other) const
{
    for (int i = 0; i < 3; ++i) {
        const float diff = m_point[i] - other.m_point[i];
        if (std::fabs(double(diff)) > kPointEps)
            return false;
    }
    return true;
}

void KivoHangPoint::addHangLineAndAttachFace(QSharedPointer<KivoHangLine> line, const QSharedPointer<Face>& face)
{
    bool found = false;
    for (const QSharedPointer<KivoHangLine>& existing : qAsConst(m_hangLines)) {
        if (*existing == *line) {
            line = existing;
            found = true;
            break;
        }
    }
    if (!found)
        m_hangLines.append(line);
    line->addAttachFace(face);
    if (line->attachFaceCount() == 2 && !line->isEffective())
        m_hangLines.removeOne(line);
}

bool KivoHangPoint::isEffective() const
{
    QVector<QSharedPointer<Face>> faces;
    for (const QSharedPointer<KivoHangLine>& line : m_hangLines) {
        for (const QSharedPointer<Face>& face : line->attachFaces()) {
            bool seen = false;
            for (const QSharedPointer<Face>& gathered : qAsConst(faces)) {
                if (gathered->sameTriangle(*face)) {
                    seen = true;
                    break;
                }
            }
            if (!seen)
                faces.append(face);
        }
    }
    if (faces.isEmpty())
        return false;
    float sum = 0.0f;
    for (const QSharedPointer<Face>& face : qAsConst(faces))
        sum += face->normal.normalized().z();
    return sum < 0.0f;
}

bool KivoHangPoint::isEffective(const QVector<QSharedPointer<Face>>& faces) const
{
    for (const QSharedPointer<Face>& face : faces) {
        if (face->normal.z() < 0.0f)
            return true;
    }
    return false;
}

QVector<QVector3D> KivoHangPoint::findHorizontalPoint() const
{
    QVector<QVector3D> points;
    for (const QSharedPointer<KivoHangLine>& line : m_hangLines) {
        const QVector3D far = line->anotherPoint();
        const float diff = far.z() - m_point.z();
        if (std::fabs(double(diff)) < kPointEps)
            points.append(far);
    }
    return points;
}

QVector<QVector3D> KivoHangPoint::HangLinePointAndNearestPoint(float spacing, float angle) const
{
    QVector<QVector3D> points;
    for (const QSharedPointer<KivoHangLine>& line : m_hangLines)
        points += line->supportPoints(spacing, angle);
    return points;
}

QVector3D KivoHangPoint::pointNormal() const
{
    QVector<QVector3D> seen;
    QVector3D sum;
    for (const QSharedPointer<KivoHangLine>& line : m_hangLines) {
        for (const QSharedPointer<Face>& face : line->attachFaces()) {
            if (seen.contains(face->normal))
                continue;
            seen.append(face->normal);
            sum += face->normal;
        }
    }
    return sum;
}
