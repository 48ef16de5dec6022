/*
 * Judges whether a mesh edge is a crease and spaces support points along it. The crease test reads
 * the attached faces, while supportPoints needs just the two end positions. Faces are attached
 * after construction, so the crease test is false until two are there.
 */
#include "KivoHangLine.h"

#include "KivoHangPoint.h"

#include <cmath>

namespace {
constexpr double kLineEps = 1e-6;
}

// A null hang point is accepted and puts the position at the origin.
KivoHangLine::KivoHangLine(const QSharedPointer<KivoHangPoint>& hangPoint, const QVector3D& anotherPoint)
    : m_hangPoint(hangPoint)
    , m_hangPosition(hangPoint ? hangPoint->point() : QVector3D())
    , m_anotherPoint(anotherPoint)
{
}

KivoHangLine::KivoHangLine(KivoHangLine& other)
    : m_hangPoint(other.m_hangPoint)
    , m_hangPosition(other.m_hangPosition)
    , m_anotherPoint(other.m_anotherPoint)
{
}

KivoHangLine& KivoHangLine::operator=(const KivoHangLine& other)
{
    m_hangPoint = other.m_hangPoint;
    m_hangPosition = other.m_hangPosition;
    m_anotherPoint = other.m_anotherPoint;
    return *this;
}

bool KivoHangLine::isEffective() const
{
    if (m_attachFaces.size() != 2)
        return false;
    const QVector3D a = m_attachFaces[0]->normal;
    const QVector3D b = m_attachFaces[1]->normal;
    for (int i = 0; i < 3; ++i) {
        const float diff = a[i] - b[i];
        if (std::fabs(double(diff)) > kLineEps)
            return true;
    }
    return false;
}

bool KivoHangLine::isEffective(const QVector<QVector3D>& points) const
{
    if (points.size() != 2)
        return false;
    for (int i = 0; i < 3; ++i) {
        const float diff = points[0][i] - points[1][i];
        if (std::fabs(double(diff)) > kLineEps)
            return true;
    }
    return false;
}

QVector<QVector3D> KivoHangLine::supportPoints(float spacing, float angle) const
{
    QVector<QVector3D> points;
    const QVector3D h = m_hangPosition;
    const QVector3D a = m_anotherPoint;
    // The far end brought to the hang point's height, so m is the edge's length in plan.
    const QVector3D q(a.x(), a.y(), h.z());
    const float m = (q - h).length();
    // A spacing of zero or less would give no step at all.
    if (spacing > m || spacing <= 0.0f)
        return points;
    const float c = float(std::cos(double(angle)));
    const QVector3D d = a - h;
    const float len = d.length();
    if (len <= 0.0f)
        return points;
    // The sine of the edge's rise, negative for an edge going down.
    const float s = d.z() / len;
    if (s > c)
        return points;
    const int count = int(m / spacing);
    for (int i = 1; i <= count; ++i) {
        // The plan fraction is applied to the whole edge, so points follow its slope.
        const float t = float(i) * spacing / m;
        const QVector3D p = h + t * d;
        // Measured in space, not in plan: an edge of (3, 0, 4) with spacing 1 has m = 3, its
        // points lie 1.67 and 3.33 away, and only the first is kept.
        if ((p - h).length() > m)
            break;
        points.append(p);
    }
    return points;
}
