#pragma once
// An attitude as the three Euler angles the project file keeps: pitch about X, yaw about Y and roll
// about Z, in degrees, in the order QQuaternion::fromEulerAngles composes them (the roll first, then
// the pitch, then the yaw: q = qY(yaw) * qX(pitch) * qZ(roll)).
//
// The inverse QQuaternion offers (its Euler-angle getter) is wrong in Qt 5.15 at and near a pitch
// of +-90 degrees: it takes the pitch from an arcsine, which loses half the digits there and
// sends attitudes a hair short of the pole through the general branch with a yaw and a roll made
// of rounding noise, and at the pole it gives the yaw with the wrong sign. A quarter turn about X
// followed by one about Y comes back turned by 90 degrees. Anything that keeps an attitude as
// angles goes through this class instead.
#include <QQuaternion>
#include <QVector3D>

class KivoEulerAngles
{
public:
    // (pitch, yaw, roll) in degrees, pitch in [-90, 90], yaw and roll in [-180, 180], such that
    // QQuaternion::fromEulerAngles(pitch, yaw, roll) is the rotation of `attitude` to within float
    // rounding, for every attitude. The quaternion need not be normalised (its length is divided
    // out); a null quaternion gives (0, 0, 0), the angles of the identity, as Qt's does. At the
    // pole, where only yaw - roll (or yaw + roll) is fixed, the roll is 0 and the yaw takes the
    // whole turn. Computed in double: the float attitude is taken as exact.
    static QVector3D fromAttitude(const QQuaternion& attitude);
};
