/*
 * Casts the ray of a window pixel, from its near to its far point, onto the projector's plane. The
 * overloads differ in what they refuse: the first wants the plane facing the eye and not edge-on,
 * the second fills both points whatever it returns, and the third gives a bare point with no
 * success flag.
 */
#include "KivoPlaneProjector.h"

#include "KivoDVec3.h"

#include <cmath>

namespace {

// Below this the ray is taken as edge-on. Absolute, in the units of normal · (far − near).
constexpr double kEdgeOnLimit = 50.0;

// Removes the part of start that runs along dir: start (3,4,0) with dir (0,2,0) gives (3,0,0). A
// ray without length would divide by zero, so start itself is returned.
KivoDVec3 nearestToOrigin(const KivoDVec3& start, const KivoDVec3& dir)
{
    const double dd = dir.dot(dir);
    if (dd == 0.0)
        return start;
    return start - dir * (start.dot(dir) / dd);
}

} // namespace

bool KivoPlaneProjector::project(const QPoint& windowPoint, QVector3D& out)
{
    QVector3D nearPoint;
    QVector3D farPoint;
    unproject(windowPoint, nearPoint, farPoint);
    return getPlaneLineIntersection(plane, nearPoint, farPoint, out);
}

bool KivoPlaneProjector::project(const QPoint& windowPoint, QVector3D& hit, QVector3D& nearest)
{
    QVector3D nearPoint;
    QVector3D farPoint;
    unproject(windowPoint, nearPoint, farPoint);
    return getPlaneLineIntersection(plane, nearPoint, farPoint, hit, nearest);
}

QVector3D KivoPlaneProjector::project(const QPoint& windowPoint)
{
    QVector3D nearPoint;
    QVector3D farPoint;
    unproject(windowPoint, nearPoint, farPoint);
    return intersect(plane, nearPoint, farPoint);
}

QVector3D KivoPlaneProjector::intersect(const QVector4D& plane, const QVector3D& p1,
                                        const QVector3D& p2)
{
    const QVector3D normal = plane.toVector3D();
    const QVector3D dir = p2 - p1;
    const float denominator = QVector3D::dotProduct(normal, dir);
    // Only an exactly parallel ray is caught here, and it yields the origin; steep angles or a
    // plane facing away are not refused.
    if (denominator == 0.0f)
        return QVector3D();
    const float t = -(QVector3D::dotProduct(normal, p1) + plane.w()) / denominator;
    return p1 + t * dir;
}

bool KivoPlaneProjector::getPlaneLineIntersection(const QVector4D& plane, const QVector3D& p1,
                                                  const QVector3D& p2, QVector3D& out)
{
    const KivoDVec3 start(p1);
    const KivoDVec3 dir = KivoDVec3(p2) - start;
    const KivoDVec3 normal(plane.toVector3D());
    const double denominator = normal.dot(dir);
    // A positive value means the ray runs along the normal and meets the plane from behind. For
    // normal Z, near z = 100 and far z = -100 give -200, a hit; far z = 60 gives -40, edge-on. A
    // refused ray still sets out.
    if (denominator > 0.0 || std::fabs(denominator) <= kEdgeOnLimit) {
        out = nearestToOrigin(start, dir).toVector3D();
        return false;
    }
    const float numerator = QVector3D::dotProduct(plane.toVector3D(), p1) + plane.w();
    out = (start - dir * (numerator / denominator)).toVector3D();
    return true;
}

bool KivoPlaneProjector::getPlaneLineIntersection(const QVector4D& plane, const QVector3D& p1,
                                                  const QVector3D& p2, QVector3D& hit,
                                                  QVector3D& nearest)
{
    const KivoDVec3 start(p1);
    const KivoDVec3 dir = KivoDVec3(p2) - start;
    const KivoDVec3 normal(plane.toVector3D());
    const double denominator = normal.dot(dir);
    nearest = nearestToOrigin(start, dir).toVector3D();
    if (denominator == 0.0) {
        hit = nearest;
        return false;
    }
    const float numerator = QVector3D::dotProduct(plane.toVector3D(), p1) + plane.w();
    hit = (start - dir * (numerator / denominator)).toVector3D();
    // Success here depends on the ray not rising in z, not on which way the plane faces; hit stays
    // filled in when this is false.
    return dir.z <= 0.0 && std::fabs(denominator) > kEdgeOnLimit;
}
