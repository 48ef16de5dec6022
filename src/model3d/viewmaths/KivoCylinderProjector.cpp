/*
 * Turns the pointer's position into a point on a drag plane, and two such points into a rotation
 * about the ring's axis. project() picks the plane afresh from each pixel's ray and stores the
 * plane, the surface line and parallelPlane; getRotation() reads that state. It therefore has to
 * follow project(), and both of its points should come from the same kind of plane.
 */
#include "KivoCylinderProjector.h"

#include "KivoDVec3.h"
#include "KivoSpherePlaneProjector.h"

#include <QtMath>
#include <cmath>

namespace {

// |axis × ray|² below this means the ray is within about 18 degrees of the axis.
constexpr double kNearAxisLimit = 0.1;

} // namespace

void KivoCylinderProjector::setCylinderAxis(KivoCylinderAxes::CylinderAxis cylinderAxis)
{
    switch (cylinderAxis) {
    case KivoCylinderAxes::AXIS_X:
        axis = QVector3D(1.0f, 0.0f, 0.0f);
        break;
    case KivoCylinderAxes::AXIS_Y:
        axis = QVector3D(0.0f, 1.0f, 0.0f);
        break;
    case KivoCylinderAxes::AXIS_Z:
        axis = QVector3D(0.0f, 0.0f, 1.0f);
        break;
    default:
        break;
    }
}

bool KivoCylinderProjector::project(const QPoint& windowPoint, QVector3D& out)
{
    QVector3D nearPoint;
    QVector3D farPoint;
    unproject(windowPoint, nearPoint, farPoint);
    const QVector3D dir = (KivoDVec3(farPoint) - KivoDVec3(nearPoint)).toVector3D();
    intersectionPlane = computeIntersectionPlane(dir.normalized(), axis, cylinder);
    getPlaneLineIntersection(intersectionPlane, nearPoint, farPoint, out);
    return true;
}

QVector4D KivoCylinderProjector::computeIntersectionPlane(const QVector3D& rayDirection,
                                                          const QVector3D& axisDirection,
                                                          const KivoCylinder& cyl)
{
    const KivoDVec3 a = KivoDVec3(axisDirection).normalized();
    // With a unit ray, as project() passes, the squared length is sin² of the angle to the axis:
    // 10 degrees gives 0.03 and the plane across the axis, 30 degrees gives 0.25 and the side
    // plane.
    const KivoDVec3 c = a.cross(KivoDVec3(rayDirection));
    const KivoDVec3 centre(cyl.center);
    if (c.lengthSquared() < kNearAxisLimit) {
        parallelPlane = false;
        return QVector4D(a.toVector3D(), float(-centre.dot(a)));
    }
    // This is the ray with its part along the axis removed, so it points away from the eye and
    // centre + b * radius lies on the far surface. For axis Z, ray (0,1,0), centre 0 and radius 2,
    // the plane is y = 2.
    const KivoDVec3 b = c.cross(a).normalized();
    parallelPlane = true;
    const KivoDVec3 start = centre + b * double(cyl.radius);
    lineStart = start.toVector3D();
    lineEnd = lineStart + axisDirection;
    return QVector4D(b.toVector3D(), float(-b.dot(start)));
}

bool KivoCylinderProjector::computeClosestPointOnLine(const QVector3D& a, const QVector3D& b,
                                                      const QVector3D& p, QVector3D& out)
{
    const KivoDVec3 da(a);
    const KivoDVec3 e = KivoDVec3(b) - da;
    const double ee = e.dot(e);
    if (ee < 1e-6)
        return false;
    // The factor is not clamped to 0..1, so the result may lie beyond a or b.
    out = (da + e * ((KivoDVec3(p) - da).dot(e) / ee)).toVector3D();
    return true;
}

bool KivoCylinderProjector::getPlaneLineIntersection(const QVector4D& plane, const QVector3D& p1,
                                                     const QVector3D& p2, QVector3D& out)
{
    return KivoSpherePlaneProjector::getPlaneLineIntersection(plane, p1, p2, out);
}

QQuaternion KivoCylinderProjector::getRotation(const QVector3D& p1, const QVector3D& p2) const
{
    if (parallelPlane) {
        // Written as a negated test so that a NaN radius is refused along with zero and negative
        // ones.
        if (!(cylinder.radius > 0.0f))
            return QQuaternion();
        QVector3D c1;
        QVector3D c2;
        computeClosestPointOnLine(lineStart, lineEnd, p1, c1);
        computeClosestPointOnLine(lineStart, lineEnd, p2, c2);
        // Taking away each point's foot on the line leaves only the movement across the axis, so
        // sliding along the cylinder turns nothing.
        const KivoDVec3 diff = (KivoDVec3(p2) - KivoDVec3(c2)) - (KivoDVec3(p1) - KivoDVec3(c1));
        // A drag of one radius turns 20 degrees: radius 10 and movement 5 give -10. The minus
        // sign, with the normal × movement axis below, makes the near surface follow the pointer.
        const double angle = -20.0 * diff.length() / cylinder.radius;
        const KivoDVec3 turnAxis = KivoDVec3(intersectionPlane.toVector3D()).cross(diff);
        return QQuaternion::fromAxisAndAngle(turnAxis.toVector3D(), float(angle));
    }
    const KivoDVec3 centre(cylinder.center);
    const KivoDVec3 r = KivoDVec3(p1) - centre;
    const KivoDVec3 s = KivoDVec3(p2) - centre;
    const double lengths = s.length() * r.length();
    if (lengths == 0.0)
        return QQuaternion();
    const double cosine = r.dot(s) / lengths;
    // Rounding can push the cosine just past ±1 for points in line with the centre, and acos would
    // then return NaN.
    if (cosine > 1.0 || cosine < -1.0)
        return QQuaternion();
    const double angle = qRadiansToDegrees(std::acos(cosine));
    const KivoDVec3 turnAxis = r.cross(s);
    // Exactly opposite points have no cross product; both lie on the plane across the axis, so
    // the half turn is about the axis. Without this the quaternion would be all zeros and wipe
    // the rotation it is composed with.
    if (turnAxis.length() <= 1e-12 * lengths)
        return cosine < 0.0 ? QQuaternion::fromAxisAndAngle(axis, float(angle)) : QQuaternion();
    return QQuaternion::fromAxisAndAngle(turnAxis.toVector3D(), float(angle));
}
