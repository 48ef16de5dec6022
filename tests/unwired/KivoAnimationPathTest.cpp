// The animation path: loop modes past the last key, inner keys, interpolation, and the default
// callback the 3D view keeps.
#include "AnimationPathCallback.h"
#include "KivoAnimationPath.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Checks how a keyed path answers time queries and how the playback callback turns its stored
// times into one animation time. The helper builds a fresh path for each use, with keys at 0 and
// 10 whose position, rotation and scale all differ, so blending shows in each part. Fresh paths
// matter because a query past the end can change what the next one returns, which makes the order
// of checks in a test significant.
KivoAnimationPath path(int mode)
{
    KivoAnimationPath p;
    p.setLoopMode(mode);
    p.insert(0.0, KivoAnimationPath::ControlPoint(QVector3D(0, 0, 0), QQuaternion(), QVector3D(1, 1, 1)));
    p.insert(10.0,
             KivoAnimationPath::ControlPoint(QVector3D(10, 20, 30), QQuaternion::fromAxisAndAngle(0, 0, 1, 90),
                                             QVector3D(3, 3, 3)));
    return p;
}

} // namespace

TEST(KivoAnimationPath, queriesPastTheLastKeyFollowTheLoopMode)
{
    KivoAnimationPath::ControlPoint point;
    // Both modes read time 15 at 5, so one set of values serves: looping gives 15 - 10, swinging
    // back gives 10 - (15 - 10).
    for (const int mode : {int(KivoAnimationPath::SWING), int(KivoAnimationPath::LOOP)}) {
        const KivoAnimationPath p = path(mode);
        ASSERT_TRUE(p.getInterpolatedControlPoint(15.0, point)) << "mode " << mode;
        EXPECT_EQ(point.position, QVector3D(5, 10, 15)) << "time 15 is read at 5 in mode " << mode;
        EXPECT_EQ(point.scale, QVector3D(2, 2, 2));
        EXPECT_TRUE(qFuzzyCompare(point.rotation, QQuaternion::fromAxisAndAngle(0, 0, 1, 45)));
    }
    const KivoAnimationPath once = path(KivoAnimationPath::NO_LOOPING);
    ASSERT_TRUE(once.getInterpolatedControlPoint(15.0, point)) << "the first query past the end gives the last key";
    EXPECT_EQ(point.position, QVector3D(10, 20, 30));
    EXPECT_FALSE(once.getInterpolatedControlPoint(15.0, point)) << "the next one gives nothing";
    // A different late time fails too, so the last key is given once per run past the end, not
    // once per time value.
    EXPECT_FALSE(once.getInterpolatedControlPoint(11.0, point));
    EXPECT_TRUE(once.getInterpolatedControlPoint(2.0, point)) << "inside the keys it still answers";
}

TEST(KivoAnimationPath, innerKeysEarlyTimesAndAnEmptyPath)
{
    KivoAnimationPath p = path(KivoAnimationPath::NO_LOOPING);
    // Blending the outer keys at 4 would give (4, 8, 12), so (7, 7, 7) can only come from this
    // key.
    p.insert(4.0, KivoAnimationPath::ControlPoint(QVector3D(7, 7, 7), QQuaternion(), QVector3D(1, 1, 1)));
    KivoAnimationPath::ControlPoint point;
    ASSERT_TRUE(p.getInterpolatedControlPoint(4.0, point));
    EXPECT_EQ(point.position, QVector3D(7, 7, 7)) << "exactly at an inner key";
    ASSERT_TRUE(p.getInterpolatedControlPoint(-3.0, point));
    EXPECT_EQ(point.position, QVector3D(0, 0, 0)) << "before the first key";
    p.insert(4.0, KivoAnimationPath::ControlPoint(QVector3D(8, 8, 8), QQuaternion(), QVector3D(1, 1, 1)));
    ASSERT_TRUE(p.getInterpolatedControlPoint(4.0, point));
    EXPECT_EQ(point.position, QVector3D(8, 8, 8)) << "a second point of the same time replaces the first";

    EXPECT_FALSE(KivoAnimationPath().getInterpolatedControlPoint(0.0, point));
}

TEST(AnimationPathCallback, defaultsAndReset)
{
    AnimationPathCallback callback;
    EXPECT_EQ(callback.getAnimationTime(), -std::numeric_limits<double>::max());
    callback.m_firstTime = 1.0;
    callback.m_latestTime = 5.0;
    callback.m_timeOffset = 1.0;
    callback.m_timeMultiplier = 2.0;
    // (5 - 1 - 1) * 2 = 6: the offset is subtracted before the multiplier applies.
    EXPECT_EQ(callback.getAnimationTime(), 6.0);
    callback.reset();
    EXPECT_EQ(callback.m_firstTime, std::numeric_limits<double>::max());
    callback(nullptr);
}
