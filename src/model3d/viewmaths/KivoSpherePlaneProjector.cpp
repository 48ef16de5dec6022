/*
 * Turns the window point into a near-to-far line and takes the first point the sphere intersection
 * returns; when the line misses, the result lies on the plane through the centre perpendicular to
 * the line, computed in doubles.
 */
#include "KivoSpherePlaneProjector.h"

#include "KivoDVec3.h"
#include "KivoGeometryUtils.h"

bool KivoSpherePlaneProjector::project(const QPoint& windowPoint, QVector3D& out)
{
    QVector3D nearPoint;
    QVector3D farPoint;
    unproject(windowPoint, nearPoint, farPoint);

    QVector3D first;
    QVector3D second;
    if (getSphereLineIntersection(sphere, nearPoint, farPoint, first, second)) {
        out = first;
        return true;
    }

    const KivoDVec3 start(nearPoint);
    const KivoDVec3 dir = KivoDVec3(farPoint) - start;
    const KivoDVec3 n = dir.normalized();
    const double denominator = n.dot(dir);
    if (denominator == 0.0)
        return true;
    // n is the unit ray, so the result is the line's point closest to the centre. t comes out
    // negated, hence the minus below: start z 10, dir z −20 and centre 0 give t = −10 / 20 = −0.5
    // and z = 10 − 10 = 0.
    const double t = (n.dot(start) - n.dot(KivoDVec3(sphere.center))) / denominator;
    out = (start - dir * t).toVector3D();
    return true;
}

bool KivoSpherePlaneProjector::getSphereLineIntersection(const KivoSphere& sphere,
                                                         const QVector3D& p1, const QVector3D& p2,
                                                         QVector3D& first, QVector3D& second)
{
    return KivoGeometryUtils::getSphereLineIntersection(sphere, p1, p2, first, second);
}

bool KivoSpherePlaneProjector::getPlaneLineIntersection(const QVector4D& plane, const QVector3D& p1,
                                                        const QVector3D& p2, QVector3D& out)
{
    const KivoDVec3 start(p1);
    const KivoDVec3 dir = KivoDVec3(p2) - start;
    const KivoDVec3 normal(plane.toVector3D());
    const double denominator = normal.dot(dir);
    if (denominator == 0.0)
        return false;
    // The normal need not have unit length: its scale cancels as long as w is scaled with it.
    out = (start - dir * ((normal.dot(start) + plane.w()) / denominator)).toVector3D();
    return true;
}

QVector4D KivoSpherePlaneProjector::getOrientedEyePlane(const QVector3D& n, const QVector3D& p)
{
    return QVector4D(n, -QVector3D::dotProduct(n, p));
}
