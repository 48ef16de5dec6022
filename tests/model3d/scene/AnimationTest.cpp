/*
 * Tests how keyframe animations turn a simulation time into values written to targets. The first
 * part updates single animations directly and reads the channel's target back, which shows the
 * time the channel was sampled at. The second part runs animations through BasicAnimationManager,
 * which matches channels to update callbacks by name, updates the playing animations by priority
 * and resets targets on a stop. A linked channel and its callback share one target object: the
 * channel writes it and the callback reads it later in the same tick.
 */
#include "AnimationUpdateCallback.h"
#include "BasicAnimationManager.h"
#include "KivoAnimation.h"
#include "KivoGroup.h"
#include "KivoTransform.h"
#include "KivoUpdateVisitor.h"
#include "TemplateChannel.h"

#include <gtest/gtest.h>

namespace {

typedef TemplateChannel<TemplateSampler<TemplateLinearInterpolator<float, float>>> FloatChannel;
typedef TemplateChannel<TemplateSampler<TemplateLinearInterpolator<QVector3D, QVector3D>>> Vec3Channel;

// A float channel whose value equals the time it is sampled at, over [first, last].
QSharedPointer<FloatChannel> clockChannel(double first = 0.0, double last = 0.3)
{
    auto c = QSharedPointer<FloatChannel>::create();
    auto keys = c->getOrCreateSampler()->getOrCreateKeyframeContainer();
    // Linear interpolation between the points (first, first) and (last, last) gives back the time
    // itself, so reading 0.2 from the target means the channel was sampled at 0.2. Equal arguments
    // make two keys at one time, which is how a channel without a span is built.
    keys->append(TemplateKeyframe<float>(first, static_cast<float>(first)));
    keys->append(TemplateKeyframe<float>(last, static_cast<float>(last)));
    return c;
}

// Records the times and priorities of its updates into a shared log.
class LoggingChannel : public FloatChannel
{
public:
    // The log is borrowed, not owned, so it must outlive the channel. Several channels may append
    // to one log, which is what makes their relative order visible.
    LoggingChannel(QVector<QString>* log, const QString& tag) : m_log(log), m_tag(tag)
    {
        auto keys = getOrCreateSampler()->getOrCreateKeyframeContainer();
        keys->append(TemplateKeyframe<float>(0.0, 0.0f));
        keys->append(TemplateKeyframe<float>(0.3, 0.3f));
    }
    void update(double time, float weight, int priority) override
    {
        // An entry is the tag and the priority, such as "high@1". It is written before the base
        // class does its work, so the call is logged even when the update leaves the target alone.
        m_log->append(QString("%1@%2").arg(m_tag).arg(priority));
        FloatChannel::update(time, weight, priority);
    }
    void resetTarget() override
    {
        // Counted here so that a test can tell a stop that reset the target from one that did
        // nothing; the target's value alone would not always show it.
        ++resets;
        FloatChannel::resetTarget();
    }
    int resets = 0;

private:
    QVector<QString>* m_log;
    QString m_tag;
};

// One row of the playback table: an animation started at `start` gets a single update at `time`.
// Its channel must then have been sampled at `sampledAt`, and the update must return `running`.
struct PlaybackCase
{
    const char* name;
    KivoAnimation::PlaybackMode mode;
    double start;
    double duration; // 0: from the channels
    double time;
    double sampledAt;
    bool running;
};

// GoogleTest prints a parameter with this operator when a case fails. It has to stay in the
// namespace of PlaybackCase, where argument-dependent lookup finds it; otherwise the raw bytes of
// the struct would be printed.
std::ostream& operator<<(std::ostream& os, const PlaybackCase& c)
{
    return os << c.name;
}

class KivoAnimationPlaybackTest : public ::testing::TestWithParam<PlaybackCase>
{
};

} // namespace

TEST_P(KivoAnimationPlaybackTest, TimeMapsToChannelTime)
{
    const PlaybackCase c = GetParam();
    KivoAnimation animation;
    auto ch = clockChannel();
    animation.addChannel(ch);
    animation.setPlayMode(c.mode);
    animation.setStartTime(c.start);
    // A channel leaves its target alone for a weight below 0.0001, so the test sets a full weight
    // rather than rely on the one an animation starts with.
    animation.setWeight(1.0f);
    // Setting a duration overrides the one taken from the channels, so rows with 0 must skip the
    // call to keep the channels' 0.3.
    if (c.duration > 0.0)
        animation.setDuration(c.duration);
    // The update has to come before the target is read, since it is the call that writes the
    // value.
    EXPECT_EQ(animation.update(c.time, 0), c.running);
    EXPECT_NEAR(ch->getTargetTyped()->getValue(), c.sampledAt, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, KivoAnimationPlaybackTest,
    ::testing::Values(PlaybackCase{"OnceMidway", KivoAnimation::PlayOnce, 10.0, 0, 10.15, 0.15, true},
                      PlaybackCase{"OncePastTheEnd", KivoAnimation::PlayOnce, 10.0, 0, 10.31, 0.3, false},
                      PlaybackCase{"OnceAtTheEnd", KivoAnimation::PlayOnce, 0.0, 0, 0.3, 0.3, true},
                      PlaybackCase{"HoldLast", KivoAnimation::HoldLast, 1.0, 0, 3.0, 0.3, true},
                      PlaybackCase{"LoopWraps", KivoAnimation::Loop, 0.0, 0, 0.7, 0.1, true},
                      PlaybackCase{"LoopFirstRun", KivoAnimation::Loop, 2.0, 0, 2.2, 0.2, true},
                      PlaybackCase{"PingPongBackwards", KivoAnimation::PingPong, 0.0, 0, 0.4, 0.2, true},
                      PlaybackCase{"PingPongForwardsAgain", KivoAnimation::PingPong, 0.0, 0, 0.7, 0.1, true},
                      PlaybackCase{"HalfSpeed", KivoAnimation::Loop, 0.0, 0.6, 0.3, 0.15, true},
                      PlaybackCase{"DoubleSpeedOnce", KivoAnimation::PlayOnce, 0.0, 0.15, 0.1, 0.2, true},
                      PlaybackCase{"BeforeTheStart", KivoAnimation::HoldLast, 5.0, 0, 4.0, 0.0, true}));

TEST(KivoAnimationTest, DurationFollowsChannelsUnlessSet)
{
    KivoAnimation animation;
    EXPECT_EQ(animation.computeDurationFromChannels(), 0.0);
    EXPECT_EQ(animation.getPlayMode(), KivoAnimation::Loop);
    animation.addChannel(clockChannel(0.0, 0.3));
    EXPECT_NEAR(animation.getDuration(), 0.3, 1e-6);
    // The channels cover 0 to 0.3 and 0.1 to 0.5, so the span is 0.5 - 0 = 0.5. Neither the
    // longest channel (0.4) nor the sum of the lengths (0.7) would give that.
    animation.addChannel(clockChannel(0.1, 0.5));
    EXPECT_NEAR(animation.getDuration(), 0.5, 1e-6) << "span from the earliest to the latest key";
    EXPECT_NEAR(animation.getChannelSpan(), 0.5, 1e-6);

    // From here the duration and the span differ: the new channel lengthens the span to 1.0 while
    // the duration stays at 2.0.
    animation.setDuration(2.0);
    auto later = clockChannel(0.0, 1.0);
    animation.addChannel(later);
    EXPECT_EQ(animation.getDuration(), 2.0) << "a set duration is kept";
    EXPECT_NEAR(animation.getChannelSpan(), 1.0, 1e-6);

    // Removal also discards the duration set by hand: the result is the 0.5 of the two remaining
    // channels, not 2.0. A caller who wants to keep its own duration must set it again.
    animation.removeChannel(later);
    EXPECT_NEAR(animation.getDuration(), 0.5, 1e-6) << "removing recomputes from the channels";
    // Removing a channel that is no longer there is harmless and leaves the other two in place.
    animation.removeChannel(later);
    EXPECT_EQ(animation.getChannels().size(), 2);
}

TEST(KivoAnimationTest, AnimationWithoutSpanStaysFinite)
{
    KivoAnimation animation;
    // Both keys lie at 0.2, so span and duration are zero and a ratio of the two would be 0 / 0.
    // The target must still receive the key's value and the animation must end, not pass on a NaN.
    auto ch = clockChannel(0.2, 0.2);
    animation.addChannel(ch);
    animation.setWeight(1.0f);
    animation.setPlayMode(KivoAnimation::PlayOnce);
    EXPECT_FALSE(animation.update(1.0, 0));
    EXPECT_FLOAT_EQ(ch->getTargetTyped()->getValue(), 0.2f);
}

namespace {

// The camera-style callback: channels named "position" write its position.
class PositionCallBack : public AnimationUpdateCallback<KivoNodeCallBack>
{
public:
    // Accepts a channel by its own name, after the target name has already led to this callback.
    // Returning false leaves the channel with the target it had.
    bool link(KivoChannel* channel) override
    {
        if (channel->getName() != "position")
            return false;
        // Counts the position channels handed in, whatever setTarget then returns, so a second
        // linking pass shows up as a higher number.
        ++links;
        // From here on the channel writes straight into this callback's target. The result is
        // false if the channel holds another value type.
        return channel->setTarget(m_target);
    }
    // Runs when the update walk reaches the node and notes the target's value at that moment, so
    // `seen` gets one entry for each tick.
    void operator()(KivoNode*, KivoNodeVistor*) override { seen.append(m_target->getValue()); }

    QSharedPointer<TemplateTarget<QVector3D>> m_target = QSharedPointer<TemplateTarget<QVector3D>>::create();
    QVector<QVector3D> seen;
    int links = 0;
};

// Builds a PlayOnce animation named "view" with two channels for the same target name: "position",
// which PositionCallBack accepts, and "distance", which it turns down. The position goes from the
// origin to x = 3 within 0.3.
QSharedPointer<KivoAnimation> moveAnimation(const QString& targetName)
{
    auto animation = QSharedPointer<KivoAnimation>::create();
    auto position = QSharedPointer<Vec3Channel>::create();
    position->setName("position");
    position->setTargetName(targetName);
    auto keys = position->getOrCreateSampler()->getOrCreateKeyframeContainer();
    keys->append(TemplateKeyframe<QVector3D>(0.0, QVector3D(0, 0, 0)));
    keys->append(TemplateKeyframe<QVector3D>(0.3, QVector3D(3, 0, 0)));
    animation->addChannel(position);
    auto other = QSharedPointer<FloatChannel>::create();
    other->setName("distance");
    other->setTargetName(targetName);
    // This channel has no keys, and its first and last key times then read as 0, so the span stays
    // 0 to 0.3.
    animation->addChannel(other);
    animation->setPlayMode(KivoAnimation::PlayOnce);
    animation->setName("view");
    return animation;
}

} // namespace

TEST(BasicAnimationManagerTest, UpdateTicksLinkOnceAndPlayToTheEnd)
{
    auto root = QSharedPointer<KivoGroup>::create();
    auto camera = QSharedPointer<KivoTransform>::create();
    root->addChild(camera);
    auto manager = QSharedPointer<BasicAnimationManager>::create();
    // The manager sits on the parent so that it writes the target before the walk reaches the
    // camera's callback. With the places swapped, the callback would read the value of the tick
    // before.
    root->setUpdateCallBack(manager);
    auto callBack = QSharedPointer<PositionCallBack>::create();
    callBack->setName("camera");
    camera->setUpdateCallBack(callBack);

    auto animation = moveAnimation("camera");
    animation->setStartTime(10.0);
    manager->registerAnimation(animation);
    EXPECT_TRUE(manager->needToLink());
    manager->playAnimation(animation, 0, 1.0f);
    EXPECT_TRUE(manager->isPlaying("view"));

    KivoUpdateVisitor visitor;
    // Relative to the start at 10 the ticks fall at 0, 0.15, 0.31 and 0.5. The second gives x = 3
    // * 0.15 / 0.3 = 1.5. The third is past the end, so it writes the end value and finishes the
    // animation, and on the fourth the callback still runs though nothing is playing.
    for (double t : {10.0, 10.15, 10.31, 10.5}) {
        visitor.setSimulationTime(t);
        root->accept(visitor);
    }
    EXPECT_FALSE(manager->needToLink());
    EXPECT_EQ(callBack->links, 1) << "linked at the first tick only, and only the channel it knows by name";
    EXPECT_EQ(manager->getLastUpdateTime(), 10.5);
    ASSERT_EQ(callBack->seen.size(), 4) << "the walk goes on below the manager's node";
    EXPECT_EQ(callBack->seen.at(0), QVector3D(0, 0, 0));
    EXPECT_EQ(callBack->seen.at(1), QVector3D(1.5f, 0, 0));
    EXPECT_EQ(callBack->seen.at(2), QVector3D(3, 0, 0)) << "the end value once past the end";
    EXPECT_FALSE(manager->isPlaying(animation.data())) << "a finished PlayOnce leaves its list";
    EXPECT_FALSE(manager->isPlaying("view"));
    EXPECT_TRUE(manager->findAnimation(animation.data())) << "but stays registered";
}

TEST(BasicAnimationManagerTest, HigherPriorityUpdatesFirstAndReplayMoves)
{
    QVector<QString> log;
    BasicAnimationManager manager;
    auto low = QSharedPointer<KivoAnimation>::create();
    auto high = QSharedPointer<KivoAnimation>::create();
    auto lowChannel = QSharedPointer<LoggingChannel>::create(&log, "low");
    auto highChannel = QSharedPointer<LoggingChannel>::create(&log, "high");
    low->addChannel(lowChannel);
    high->addChannel(highChannel);
    // Both write one target.
    highChannel->setTarget(lowChannel->getTarget());

    manager.playAnimation(low, 0, 1.0f);
    EXPECT_FALSE(manager.isPlaying(low.data())) << "an unregistered animation is not played";
    manager.registerAnimation(low);
    manager.registerAnimation(high);
    // The two animations have one channel each but share a target, which is counted once.
    EXPECT_EQ(manager.getTargets().size(), 1);
    manager.playAnimation(low, 0, 1.0f);
    manager.playAnimation(high, 1, 1.0f);
    manager.update(0.1);
    // Both channels would write 0.1, so the value cannot reveal the order and the log has to. The
    // order matters because a target gives a lower priority only the weight that the higher one
    // left.
    EXPECT_EQ(log, (QVector<QString>{"high@1", "low@0"}));
    EXPECT_FLOAT_EQ(lowChannel->getTargetTyped()->getValue(), 0.1f);

    // Playing an animation again replaces its priority and weight. It joins the end of list 0,
    // behind "low", which is why the log below shows "low" first.
    manager.playAnimation(high, 0, 0.5f);
    EXPECT_TRUE(manager.getAnimationsPlaying().value(1).isEmpty()) << "moved, and the emptied list stays";
    EXPECT_TRUE(manager.getAnimationsPlaying().contains(1));
    EXPECT_EQ(manager.getAnimationsPlaying().value(0).size(), 2) << "not added twice";
    EXPECT_EQ(high->getWeight(), 0.5f);
    log.clear();
    manager.update(0.2);
    EXPECT_EQ(log, (QVector<QString>{"low@0", "high@0"}));
}

TEST(BasicAnimationManagerTest, StoppingResetsTargetsOnlyOfPlayingAnimations)
{
    QVector<QString> log;
    BasicAnimationManager manager;
    auto animation = QSharedPointer<KivoAnimation>::create();
    auto ch = QSharedPointer<LoggingChannel>::create(&log, "a");
    animation->addChannel(ch);
    manager.registerAnimation(animation);

    EXPECT_FALSE(manager.stopAnimation(animation.data()));
    EXPECT_EQ(ch->resets, 0) << "stopping an animation that is not playing resets nothing";

    manager.playAnimation(animation, 2, 1.0f);
    EXPECT_TRUE(manager.stopAnimation(animation.data()));
    EXPECT_EQ(ch->resets, 1);
    EXPECT_FALSE(manager.isPlaying(animation.data()));

    manager.playAnimation(animation, 0, 1.0f);
    manager.stopAll();
    EXPECT_EQ(ch->resets, 2);
    // Stopping everything removes the priority lists themselves, unlike a replay, which leaves an
    // emptied list behind.
    EXPECT_TRUE(manager.getAnimationsPlaying().isEmpty());

    manager.unregisterAnimation(animation);
    EXPECT_FALSE(manager.findAnimation(animation.data()));
    EXPECT_TRUE(manager.getTargets().isEmpty());
}

TEST(BasicAnimationManagerTest, LinkingFollowsNamesAndNestedCallbacks)
{
    auto root = QSharedPointer<KivoGroup>::create();
    auto holder = QSharedPointer<KivoGroup>::create();
    root->addChild(holder);
    auto first = QSharedPointer<PositionCallBack>::create();
    first->setName("camera");
    auto nested = QSharedPointer<PositionCallBack>::create();
    nested->setName("camera");
    auto unnamed = QSharedPointer<PositionCallBack>::create();
    // The three callbacks form one chain on a single node: first, nested, unnamed. The node is a
    // child of the root, so linking has to walk both down the tree and along the chain.
    first->setNestedCallBack(nested);
    nested->setNestedCallBack(unnamed);
    holder->setUpdateCallBack(first);

    BasicAnimationManager manager;
    manager.registerAnimation(moveAnimation("camera"));
    // No callback is named "elsewhere". If names were ignored, the link counts below would be 2
    // instead of 1.
    manager.registerAnimation(moveAnimation("elsewhere"));
    manager.setAutomaticLink(false);
    EXPECT_FALSE(manager.needToLink()) << "automatic linking off";
    manager.setAutomaticLink(true);
    // Links directly, without waiting for an update tick.
    manager.link(root.data());
    EXPECT_EQ(first->links, 1);
    EXPECT_EQ(nested->links, 1) << "the callback chain is walked";
    EXPECT_EQ(unnamed->links, 0) << "a callback without a name links nothing";
    EXPECT_EQ(unnamed->linkAnimation(manager.getAnimationList().first().data()), 0);
    // Returns 2 because both "position" and "distance" are offered, although only the first is
    // accepted. The return value is therefore no proof that a channel got a target.
    EXPECT_EQ(first->linkAnimation(manager.getAnimationList().first().data()), 2)
        << "counts every channel handed to link, known by name or not";
    manager.dirty();
    EXPECT_TRUE(manager.needToLink());
}
