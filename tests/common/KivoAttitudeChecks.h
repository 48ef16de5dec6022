#pragma once
// Attitudes compared as turns: the angle of the rotation between two quaternions, in double. The
// arccosine of a float dot product cannot see below some 0.02 degrees, so a test that holds an
// attitude to 0.01 degrees needs this.
#include <QQuaternion>

#include <cmath>

namespace KivoTest {

// Degrees, in [0, 180]; q and -q are the same attitude.
inline double turnBetween(const QQuaternion& a, const QQuaternion& b)
{
    const QQuaternion d = a.normalized().conjugated() * b.normalized();
    const double vector = std::sqrt(double(d.x()) * d.x() + double(d.y()) * d.y() + double(d.z()) * d.z());
    return 2.0 * std::atan2(vector, std::fabs(double(d.scalar()))) * 180.0 / M_PI;
}

} // namespace KivoTest
