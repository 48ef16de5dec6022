/*
 * Tests the path of a value from keys to target: an interpolator finds the pair of keys around a
 * time, the sampler blends them, and the channel writes the result to its target with a weight and
 * a priority. The target tests then call update directly to pin down how several writes mix. A
 * target keeps state between writes, so the order of the calls is part of what is tested, and a
 * reset starts a new round.
 */
#include "TemplateChannel.h"

#include <QtMath>
#include <gtest/gtest.h>

namespace {

typedef TemplateChannel<TemplateSampler<TemplateLinearInterpolator<QVector3D, QVector3D>>> Vec3Channel;
typedef TemplateChannel<TemplateSampler<TemplateSphericalLinearInterpolator<QQuaternion, QQuaternion>>> QuatChannel;
typedef TemplateChannel<TemplateSampler<TemplateLinearInterpolator<float, float>>> FloatChannel;

// Builds a channel with two keys, a at t0 and b at t1. T is deduced from the values, so a caller
// names only the channel type, and that type's key container must hold T. The keys are appended in
// time order.
template <class Channel, class T>
QSharedPointer<Channel> channel(const T& a, const T& b, double t0 = 0.0, double t1 = 0.3)
{
    auto c = QSharedPointer<Channel>::create();
    auto keys = c->getOrCreateSampler()->getOrCreateKeyframeContainer();
    keys->append(TemplateKeyframe<T>(t0, a));
    keys->append(TemplateKeyframe<T>(t1, b));
    return c;
}

struct SampleCase
{
    double time;
    QVector3D expected;
};

class Vec3SampleTest : public ::testing::TestWithParam<SampleCase>
{
};

} // namespace

TEST_P(Vec3SampleTest, LinearBetweenKeysClampedOutside)
{
    const SampleCase c = GetParam();
    // The components have different slopes and signs, so a swapped or dropped axis shows up.
    auto ch = channel<Vec3Channel>(QVector3D(0, 0, 0), QVector3D(2, 4, -6));
    ch->update(c.time, 1.0f, 0);
    const QVector3D v = ch->getTargetTyped()->getValue();
    EXPECT_NEAR(v.x(), c.expected.x(), 1e-5);
    EXPECT_NEAR(v.y(), c.expected.y(), 1e-5);
    EXPECT_NEAR(v.z(), c.expected.z(), 1e-5);
}

// The time 0.075 is a quarter of 0.3, so it gives a quarter of (2, 4, -6), which is (0.5, 1,
// -1.5). The times -1 and 5 lie outside the keys and give the first and the last value, with no
// extrapolation.
INSTANTIATE_TEST_SUITE_P(Times, Vec3SampleTest,
                         ::testing::Values(SampleCase{0.15, QVector3D(1, 2, -3)}, SampleCase{-1.0, QVector3D(0, 0, 0)},
                                           SampleCase{0.0, QVector3D(0, 0, 0)}, SampleCase{0.3, QVector3D(2, 4, -6)},
                                           SampleCase{5.0, QVector3D(2, 4, -6)},
                                           SampleCase{0.075, QVector3D(0.5, 1, -1.5)}));

TEST(TemplateChannelTest, QuaternionSlerpMidpointIsHalfTheTurn)
{
    // The half turn written exactly: fromAxisAndAngle(.., 180) rounds its scalar to -4e-8, and
    // slerp then takes the other way round to the -90 degree turn.
    const QQuaternion half(0.0f, 0.0f, 0.0f, 1.0f);
    auto ch = channel<QuatChannel>(QQuaternion(), half);
    ch->update(0.15, 1.0f, 0);
    const QQuaternion mid = ch->getTargetTyped()->getValue();
    const QQuaternion expected = QQuaternion::fromAxisAndAngle(0, 0, 1, 90);
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(QQuaternion::dotProduct(mid, expected)), 1.0f, 1e-5) << "90 degrees about Z";
    // Also fixes the direction: a turn by -90 degrees would take X to -Y.
    const QVector3D turned = mid.rotatedVector(QVector3D(1, 0, 0));
    EXPECT_NEAR(turned.x(), 0.0f, 1e-5);
    EXPECT_NEAR(turned.y(), 1.0f, 1e-5);
}

TEST(TemplateChannelTest, FloatChannelAndKeyTimes)
{
    auto ch = channel<FloatChannel>(10.0f, 20.0f, 1.0, 3.0);
    EXPECT_EQ(ch->firstKeyTime(), 1.0);
    EXPECT_EQ(ch->lastKeyTime(), 3.0);
    // The keys start at 1, so the start has to be subtracted: (2.5 - 1) / (3 - 1) = 0.75, and 10 +
    // 0.75 * 10 = 17.5.
    ch->update(2.5, 1.0f, 0);
    EXPECT_FLOAT_EQ(ch->getTargetTyped()->getValue(), 17.5f);

    FloatChannel empty;
    EXPECT_EQ(empty.firstKeyTime(), 0.0) << "no container";
    EXPECT_EQ(empty.lastKeyTime(), 0.0);
    // Creates the container without any keys, the second way in which a channel can be empty. Both
    // must report key times of 0 instead of reading a key that is not there.
    empty.getOrCreateSampler()->getOrCreateKeyframeContainer();
    EXPECT_EQ(empty.firstKeyTime(), 0.0) << "an empty container";
    EXPECT_EQ(empty.lastKeyTime(), 0.0);
    empty.update(1.0, 1.0f, 0);
    EXPECT_EQ(empty.getTargetTyped()->getValue(), 0.0f) << "sampling no keys leaves the value alone";
}

TEST(TemplateChannelTest, TinyWeightLeavesTargetAlone)
{
    // Both keys hold 1, so any write would be visible against the target's initial 0.
    auto ch = channel<FloatChannel>(1.0f, 1.0f);
    ch->update(0.1, 0.00009f, 0);
    EXPECT_EQ(ch->getTargetTyped()->getValue(), 0.0f);
    EXPECT_EQ(ch->getTarget()->getPriorityWeight(), 0.0f);
    // The limit itself still counts. The value becomes 1 in full, not 1 * 0.0001, because the
    // first write to a target replaces what it held.
    ch->update(0.1, 0.0001f, 0);
    EXPECT_EQ(ch->getTargetTyped()->getValue(), 1.0f);
}

TEST(TemplateChannelTest, SetTargetAcceptsOnlyItsValueType)
{
    auto ch = QSharedPointer<Vec3Channel>::create();
    EXPECT_FALSE(ch->setTarget(QSharedPointer<TemplateTarget<float>>::create()));
    EXPECT_TRUE(ch->getTarget().isNull()) << "a target of another type leaves the channel without one";
    ch->update(0.0, 1.0f, 0); // no target: nothing to write, no crash
    auto target = QSharedPointer<TemplateTarget<QVector3D>>::create(QVector3D(1, 1, 1));
    EXPECT_TRUE(ch->setTarget(target));
    EXPECT_EQ(ch->getTarget(), target.staticCast<KivoTarget>());
    EXPECT_TRUE(ch->setTarget(QSharedPointer<KivoTarget>())) << "a null target counts as kept";
}

TEST(TemplateTargetTest, BlendsByPriorityAndWeight)
{
    // Two channels of one priority with equal weights average.
    TemplateTarget<QVector3D> average;
    // Within one priority a write moves the value by its share of the weight so far. The second
    // write has 1 of 2, so the result lies halfway between the two vectors.
    average.update(1.0f, QVector3D(2, 0, 0), 0);
    average.update(1.0f, QVector3D(0, 4, 0), 0);
    EXPECT_EQ(average.getValue(), QVector3D(1, 2, 0));

    // Weights 1 and 3 share in proportion.
    TemplateTarget<float> shared;
    // The second write has 3 of 4 parts: 0 + (8 - 0) * 3 / 4 = 6.
    shared.update(1.0f, 0.0f, 0);
    shared.update(3.0f, 8.0f, 0);
    EXPECT_FLOAT_EQ(shared.getValue(), 6.0f);

    // A full-weight higher priority leaves nothing for the lower one.
    TemplateTarget<float> dominated;
    // The higher priority has to be written first, the order in which the manager updates its
    // animations.
    dominated.update(1.0f, 5.0f, 1);
    dominated.update(1.0f, 100.0f, 0);
    EXPECT_FLOAT_EQ(dominated.getValue(), 5.0f);
    EXPECT_FLOAT_EQ(dominated.getWeight(), 1.0f);

    // A half-weight higher priority leaves half.
    TemplateTarget<float> half;
    // The first write takes half of the weight, so the later one gets 1 - 0.5 = 0.5 of the result:
    // 0 * 0.5 + 10 * 0.5 = 5.
    half.update(0.5f, 0.0f, 1);
    half.update(1.0f, 10.0f, 0);
    EXPECT_FLOAT_EQ(half.getValue(), 5.0f);

    // After a reset the next write replaces the value outright.
    half.reset();
    // The weight of 0.25 does not scale this value, since after the reset there is nothing to mix
    // it with.
    half.update(0.25f, 42.0f, 3);
    EXPECT_FLOAT_EQ(half.getValue(), 42.0f);
    EXPECT_EQ(half.getLastPriority(), 3);
}

TEST(TemplateTargetTest, QuaternionBlendTakesShortArcAndStaysUnit)
{
    const QQuaternion a = QQuaternion::fromAxisAndAngle(0, 0, 1, 20);
    const QQuaternion b = QQuaternion::fromAxisAndAngle(0, 0, 1, 60);
    TemplateTarget<QQuaternion> target;
    target.update(1.0f, a, 0);
    // The dot product of a and -b is negative, about -0.94, so the blend has to flip one sign to
    // take the short way. It then ends halfway between 20 and 60 degrees, at 40.
    target.update(1.0f, -b, 0); // the same rotation as b, on the far side of the sphere
    const QQuaternion blended = target.getValue();
    // A plain average of a and b would have a squared length of about 0.97, too far from 1 for
    // this check.
    EXPECT_NEAR(blended.lengthSquared(), 1.0f, 1e-5);
    EXPECT_NEAR(std::abs(QQuaternion::dotProduct(blended, QQuaternion::fromAxisAndAngle(0, 0, 1, 40))), 1.0f, 1e-5);
    EXPECT_EQ(TemplateTarget<QQuaternion>().getValue(), QQuaternion()) << "defaults to the identity";
}

namespace {

// A list of key times in ascending order, the time looked up, and the expected index of the key
// that starts the interval.
struct IndexCase
{
    std::vector<double> keys;
    double time;
    int index;
};

class KeyIndexTest : public ::testing::TestWithParam<IndexCase>
{
};

} // namespace

TEST_P(KeyIndexTest, LastKeyBelowTheTime)
{
    const IndexCase c = GetParam();
    TemplateKeyframeContainer<float> keys;
    for (double t : c.keys)
        keys.append(TemplateKeyframe<float>(t, 0.0f));
    TemplateLinearInterpolator<float, float> interpolator;
    EXPECT_EQ(interpolator.getKeyIndexFromTime(keys, c.time), c.index);
}

// The key must lie strictly below the time: 2.0 falls on key 2 and yields 1. No keys give -1, and
// a single key gives 0 even for a time far past it.
INSTANTIATE_TEST_SUITE_P(Keys, KeyIndexTest,
                         ::testing::Values(IndexCase{{}, 1.0, -1}, IndexCase{{0.5}, 9.0, 0},
                                           IndexCase{{0, 1, 2, 3}, 1.5, 1}, IndexCase{{0, 1, 2, 3}, 2.0, 1},
                                           IndexCase{{0, 1, 2, 3}, 0.1, 0}, IndexCase{{0, 1, 2, 3, 4}, 3.9, 3}));

TEST(TemplateChannelTest, TimeOnAnInnerKeyInterpolatesFromTheKeyBefore)
{
    auto ch = QSharedPointer<FloatChannel>::create();
    auto keys = ch->getOrCreateSampler()->getOrCreateKeyframeContainer();
    keys->append(TemplateKeyframe<float>(0.0, 0.0f));
    keys->append(TemplateKeyframe<float>(1.0, 10.0f));
    // This third key makes the one at 1.0 an inner key. Without it, time 1.0 would be the end of
    // the keys and would not test the choice of interval.
    keys->append(TemplateKeyframe<float>(2.0, 0.0f));
    EXPECT_EQ(keys->size(), 3u);
    ch->update(1.0, 1.0f, 0);
    EXPECT_FLOAT_EQ(ch->getTargetTyped()->getValue(), 10.0f) << "blend 1 from the key before";
}
