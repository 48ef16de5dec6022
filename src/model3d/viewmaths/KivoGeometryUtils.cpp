/*
 * Intersects lines with planes and spheres, and tests points against triangles, without keeping
 * any state. The plane overloads each reduce their input to a normal and an offset and share
 * intersectPlane(). The two points only define an infinite line, so a hit may lie before p1 or
 * beyond p2.
 */
#include "KivoGeometryUtils.h"

#include "KivoDVec3.h"

#include <cmath>

namespace {

constexpr double kParallelLimit = 0.001;

bool intersectPlane(const KivoDVec3& n, double d, const QVector3D& p1, const QVector3D& p2,
                    QVector3D& out)
{
    const KivoDVec3 a(p1);
    const KivoDVec3 dir = KivoDVec3(p2) - a;
    const double denominator = n.dot(dir);
    if (std::fabs(denominator) < kParallelLimit)
        return false;
    // The normal's length cancels in this quotient, though not in the limit test above. For the
    // plane z = 0 and a line from z = 10 to z = -10, it is 10 / -20 = -0.5, which puts the hit
    // halfway.
    out = (a - dir * ((n.dot(a) + d) / denominator)).toVector3D();
    return true;
}

} // namespace

bool KivoGeometryUtils::getPlaneLineIntersection(const QVector4D& plane, const QVector3D& p1,
                                                 const QVector3D& p2, QVector3D& out)
{
    return intersectPlane(KivoDVec3(plane.x(), plane.y(), plane.z()), plane.w(), p1, p2, out);
}

bool KivoGeometryUtils::getPlaneLineIntersection(const QVector3D& a, const QVector3D& b,
                                                 const QVector3D& c, const QVector3D& p1,
                                                 const QVector3D& p2, QVector3D& out,
                                                 bool checkInside)
{
    const KivoDVec3 da(a);
    // Unit length keeps the parallel limit independent of the triangle's size; a triangle without
    // area stays a zero vector and is refused next.
    const KivoDVec3 n = (KivoDVec3(b) - da).cross(KivoDVec3(c) - da).normalized();
    if (n.lengthSquared() == 0.0)
        return false;
    if (!intersectPlane(n, -n.dot(da), p1, p2, out))
        return false;
    return checkInside ? isPointinTriangle(a, b, c, out) : true;
}

bool KivoGeometryUtils::getPlaneLineIntersection(const QVector3D& pointOnPlane,
                                                 const QVector3D& normal, const QVector3D& p1,
                                                 const QVector3D& p2, QVector3D& out)
{
    const KivoDVec3 n(normal);
    return intersectPlane(n, -n.dot(KivoDVec3(pointOnPlane)), p1, p2, out);
}

// Solves p - a = u(c - a) + w(b - a). Any offset of p along the normal drops out of the dot
// products, so a point above the triangle can count as inside. With a at 0, b = (4,0,0), c =
// (0,4,0) and p = (1,1,0), u and w are both 0.25, inside.
bool KivoGeometryUtils::isPointinTriangle(const QVector3D& a, const QVector3D& b,
                                          const QVector3D& c, const QVector3D& p)
{
    const KivoDVec3 da(a);
    const KivoDVec3 e = KivoDVec3(c) - da;
    const KivoDVec3 f = KivoDVec3(b) - da;
    const KivoDVec3 g = KivoDVec3(p) - da;
    const double ee = e.dot(e);
    const double ef = e.dot(f);
    const double eg = e.dot(g);
    const double ff = f.dot(f);
    const double fg = f.dot(g);
    const double denominator = ee * ff - ef * ef;
    if (denominator == 0.0)
        return false;
    const double inv = 1.0 / denominator;
    const double u = (ff * eg - ef * fg) * inv;
    if (u < 0.0 || u > 1.0)
        return false;
    const double w = (ee * fg - ef * eg) * inv;
    if (w < 0.0 || w > 1.0)
        return false;
    return u + w <= 1.0;
}

bool KivoGeometryUtils::isSameSide(const QVector3D& a, const QVector3D& b, const QVector3D& c,
                                   const QVector3D& p)
{
    const KivoDVec3 da(a);
    const KivoDVec3 ab = KivoDVec3(b) - da;
    // Both cross products point the same way when c and p share a side. The result is 0, and so
    // true, when c lies on ab.
    return ab.cross(KivoDVec3(c) - da).dot(ab.cross(KivoDVec3(p) - da)) >= 0.0;
}

bool KivoGeometryUtils::isPointinTriangle1(const QVector3D& a, const QVector3D& b,
                                           const QVector3D& c, const QVector3D& p)
{
    // The third vertex marks the inner side of each edge, so the winding order does not matter.
    return isSameSide(a, b, c, p) && isSameSide(b, c, a, p) && isSameSide(c, a, b, p);
}

bool KivoGeometryUtils::getSphereLineIntersection(const KivoSphere& sphere, const QVector3D& p1,
                                                  const QVector3D& p2, QVector3D& first,
                                                  QVector3D& second)
{
    const KivoDVec3 start(p1);
    const KivoDVec3 u = (KivoDVec3(p2) - start).normalized();
    const KivoDVec3 oc = start - KivoDVec3(sphere.center);
    const double b = 2.0 * u.dot(oc);
    const double r = sphere.radius;
    const double c = oc.dot(oc) - r * r;
    // The direction has unit length, so the quadratic's leading factor is 1. Radius 1 at the
    // origin, from x = -3 towards 0: b = -6, c = 8, disc = 4, giving distances 2 and 4, x = -1 and
    // x = 1.
    const double disc = b * b - 4.0 * c;
    if (disc < 0.0)
        return false;
    const double s = std::sqrt(disc);
    first = (start + u * ((-b - s) / 2.0)).toVector3D();
    second = (start + u * ((s - b) / 2.0)).toVector3D();
    return true;
}
