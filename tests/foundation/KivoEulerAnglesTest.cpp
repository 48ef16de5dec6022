// The attitude as three Euler angles: QQuaternion::fromEulerAngles must turn them back into the
// attitude, on every attitude and above all at and around the poles of the pitch.
#include "KivoAttitudeChecks.h"
#include "KivoEulerAngles.h"

#include <QString>

#include <gtest/gtest.h>

#include <cmath>

// Every attitude on a grid over the quaternions (unnormalised, as rounding leaves them), and the
// poles of the pitch met exactly and approached from both sides with any yaw and roll.
TEST(KivoEulerAngles, FromEulerAnglesTurnsTheAnglesBackIntoEveryAttitude)
{
    using KivoTest::turnBetween;
    double worst = 0.0;
    QString worstAt;
    int outOfRange = 0;
    auto check = [&](const QQuaternion& q) {
        const QVector3D a = KivoEulerAngles::fromAttitude(q);
        const double error = turnBetween(q, QQuaternion::fromEulerAngles(a.x(), a.y(), a.z()));
        if (!(error <= worst)) {
            worst = error;
            worstAt = QStringLiteral("(%1, %2, %3, %4)").arg(q.scalar()).arg(q.x()).arg(q.y()).arg(q.z());
        }
        if (!(std::fabs(a.x()) <= 90.0f && std::fabs(a.y()) <= 180.0f && std::fabs(a.z()) <= 180.0f))
            ++outOfRange;
    };
    const int n = 12;
    for (int w = -n; w <= n; ++w)
        for (int x = -n; x <= n; ++x)
            for (int y = -n; y <= n; ++y)
                for (int z = -n; z <= n; ++z)
                    if (w || x || y || z)
                        check(QQuaternion(float(w), float(x), float(y), float(z)));
    for (float pole : {90.0f, -90.0f})
        for (float off : {0.0f, 1e-5f, -1e-5f, 1e-3f, -1e-3f, 0.05f, -0.05f})
            for (float yaw : {-170.0f, -45.0f, 0.0f, 10.0f, 135.0f})
                for (float roll : {-100.0f, 0.0f, 80.0f, 179.0f})
                    check(QQuaternion::fromEulerAngles(pole + off, yaw, roll));
    EXPECT_LT(worst, 1e-3) << "degrees, worst at " << worstAt.toStdString();
    EXPECT_EQ(outOfRange, 0) << "pitch within [-90, 90], yaw and roll within [-180, 180]";
    EXPECT_EQ(KivoEulerAngles::fromAttitude(QQuaternion(0, 0, 0, 0)), QVector3D()) << "a null attitude";
}
