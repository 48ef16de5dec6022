#include "KivoEulerAngles.h"

#include <QtMath>

#include <cmath>

namespace {

// Below this cosine of the pitch the yaw and the roll are read as one turn about the vertical.
// The matrix entries are exact to about 1e-16 (the float quaternion is taken as exact), so
// above it the general branch has some eight digits to spare; below it, dropping the split
// between yaw and roll turns the attitude by at most about this many radians.
constexpr double poleCosine = 1e-7;

} // namespace

QVector3D KivoEulerAngles::fromAttitude(const QQuaternion& attitude)
{
    double w = attitude.scalar(), x = attitude.x(), y = attitude.y(), z = attitude.z();
    const double length = std::sqrt(w * w + x * x + y * y + z * z);
    if (length == 0.0)
        return QVector3D();
    w /= length;
    x /= length;
    y /= length;
    z /= length;

    // The entries of R = Ry(yaw) * Rx(pitch) * Rz(roll) that carry the angles:
    // r12 = -sin(pitch), (r10, r11) = cos(pitch) * (sin(roll), cos(roll)),
    // (r02, r22) = cos(pitch) * (sin(yaw), cos(yaw)).
    const double r00 = 1.0 - 2.0 * (y * y + z * z);
    const double r01 = 2.0 * (x * y - w * z);
    const double r02 = 2.0 * (x * z + w * y);
    const double r10 = 2.0 * (x * y + w * z);
    const double r11 = 1.0 - 2.0 * (x * x + z * z);
    const double r12 = 2.0 * (y * z - w * x);
    const double r22 = 1.0 - 2.0 * (x * x + y * y);

    const double cosPitch = std::hypot(r10, r11);
    // atan2 keeps every digit near the pole, where the arcsine of -r12 loses half of them.
    const double pitch = std::atan2(-r12, cosPitch);
    double yaw = 0.0, roll = 0.0;
    if (cosPitch > poleCosine) {
        yaw = std::atan2(r02, r22);
        roll = std::atan2(r10, r11);
    } else {
        // With roll 0 the first row is (cos(yaw), sin(pitch) * sin(yaw), cos(pitch) * sin(yaw)).
        yaw = std::atan2(pitch > 0.0 ? r01 : -r01, r00);
    }
    return QVector3D(float(qRadiansToDegrees(pitch)), float(qRadiansToDegrees(yaw)), float(qRadiansToDegrees(roll)));
}
