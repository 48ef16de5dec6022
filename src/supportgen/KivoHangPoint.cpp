#include "KivoHangPoint.h"

#include "KivoHangLine.h"

#include <QPair>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
constexpr double kPointEps = 1e-6;
// Cell of the lines' index, in mm, and the reach of the far ends it lists (a point past it, or no
// point at all, has no cell number worth trusting).
constexpr float kLineCell = 0.01f;
constexpr float kIndexedReach = 900.0f;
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

quint64 KivoHangPoint::cellKey(const QVector3D& p)
{
    const auto cell = [](float v) { return quint64(std::int64_t(std::floor(v / kLineCell))); };
    return cell(p.x()) * 73856093ull ^ cell(p.y()) * 19349663ull ^ cell(p.z()) * 83492791ull;
}

bool KivoHangPoint::indexable(const QVector3D& p)
{
    return std::fabs(p.x()) < kIndexedReach && std::fabs(p.y()) < kIndexedReach && std::fabs(p.z()) < kIndexedReach;
}

void KivoHangPoint::addHangLineAndAttachFace(QSharedPointer<KivoHangLine> line, const QSharedPointer<Face>& face)
{
    const QVector3D far = line->anotherPoint();
    QSharedPointer<KivoHangLine> existing;
    int matches = 0;
    if (indexable(far)) {
        // Lines are equal by their far ends exactly, so an equal one is listed in this one cell.
        QSharedPointer<KivoHangLine> match;
        const quint64 key = cellKey(far);
        for (auto it = m_linesByCell.constFind(key); it != m_linesByCell.cend() && it.key() == key; ++it) {
            if (*it.value() == *line && it.value() != match) {
                match = it.value();
                ++matches;
            }
        }
        if (matches == 1)
            existing = match;
    }
    // Several equal lines, or a far end too large to index: the first in line order, as
    // searched.
    if (!indexable(far) || matches > 1) {
        for (const QSharedPointer<KivoHangLine>& l : qAsConst(m_hangLines)) {
            if (*l == *line) {
                existing = l;
                break;
            }
        }
    }
    if (existing) {
        line = existing;
    } else {
        m_hangLines.append(line);
        if (indexable(far))
            m_linesByCell.insert(cellKey(far), line);
    }
    line->addAttachFace(face);
    if (line->attachFaceCount() == 2 && !line->isEffective()) {
        if (indexable(far))
            m_linesByCell.remove(cellKey(line->anotherPoint()), line);
        // A line is listed once, and its second face comes soon after its first where many
        // faces meet: looked for from the end.
        const int at = m_hangLines.lastIndexOf(line);
        if (at >= 0)
            m_hangLines.removeAt(at);
    }
}

bool KivoHangPoint::isEffective() const
{
    // Distinct faces by their corners, in the order the lines meet them.
    QVector<QSharedPointer<Face>> faces;
    QHash<QPair<int, qint64>, int> seen;
    for (const QSharedPointer<KivoHangLine>& line : m_hangLines) {
        for (const QSharedPointer<Face>& face : line->attachFaces()) {
            int c[3] = {face->cornerIndex[0], face->cornerIndex[1], face->cornerIndex[2]};
            std::sort(c, c + 3);
            const QPair<int, qint64> key(c[0], (qint64(c[1]) << 32) | quint32(c[2]));
            if (c[0] != c[1] && c[1] != c[2]) {
                if (seen.contains(key))
                    continue;
                seen.insert(key, 0);
                faces.append(face);
                continue;
            }
            // A face naming a corner twice: compared as the corners' sets, one by one.
            bool same = false;
            for (const QSharedPointer<Face>& gathered : qAsConst(faces)) {
                if (gathered->sameTriangle(*face)) {
                    same = true;
                    break;
                }
            }
            if (!same)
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
