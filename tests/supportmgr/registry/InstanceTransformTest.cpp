// Moving, turning and scaling placed models, by mouse gesture and by panel request: one undo step
// each, with the right outcome for the supports.
#include "InstanceTestSupport.h"
#include "KivoLogCapture.h"
#include "MoveCommand.h"
#include "RotateCommand.h"
#include "ScaleCommand.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace InstanceTest;

namespace {

// The default plate is 192 x 120: the drag may take a box up to x = 192 (twice the half plate).
const float kTransformWidth = 192.0f;

// The tolerance is an absolute distance between the two points, so it also works near zero, where
// a relative comparison would be too strict after a turn or a move there and back.
bool fuzzyEqual(const QVector3D& a, const QVector3D& b, float eps = 1e-4f)
{
    return (a - b).length() <= eps;
}

// One selected 10 mm cube standing on the plate at the origin, with or without two supports.
struct Scene
{
    RegistryHarness h;
    QSharedPointer<KivoModelInstance> a = makeModel("a", {10, 10, 10});
    QPair<QSharedPointer<KivoGroup>, KivoSupportListPtr> supports;
    Scene(bool withSupports = true)
    {
        h.add({a});
        if (withSupports)
            supports = h.hangSupports(a.data());
        // Selecting comes last, once the supports hang on the model, so the selection's box and
        // the record sent to the panels take them in.
        h.registry.selectInstances(QVector<KivoModelInstance*>{a.data()});
    }
    // Needs a scene built with supports, as the list is null otherwise. The list is held here too,
    // so it can still be read after the registry has taken the supports off.
    QVector3D firstSupport() const { return supports.second->first()->getPosition(); }
};

} // namespace

TEST(InstanceGesture, PressWithoutDragPushesNothing)
{
    Scene s;
    const int steps = s.h.stack.count();
    // Each gesture is a begin and an end with no step between them, so there is nothing to undo
    // and the stack must stay as it was.
    s.h.registry.onBeginMoving();
    s.h.registry.onEndMoving();
    s.h.registry.onBeginRotating();
    s.h.registry.onEndRotating();
    s.h.registry.onBeginScaling();
    s.h.registry.onEndScaling();
    EXPECT_EQ(s.h.stack.count(), steps);
}

TEST(InstanceGesture, MoveIsClampedToTwiceThePlateAndUndoMovesSupports)
{
    Scene s;
    // The box with supports ends 10 short of x = W when the model stands at W - 15.
    s.a->setPosition({kTransformWidth - 25.0f, 0, 0});
    // The model was moved directly, behind the registry's back, so the selection is set again to
    // bring its box up to date before the drag is measured against it.
    s.h.registry.selectInstances(QVector<KivoModelInstance*>{s.a.data()});
    const QVector3D supportBefore = s.firstSupport();
    // The model stands at 167 and its box reaches 5 further, to 172, so of the 50 asked for below
    // 20 remain.
    const float boxMax = s.h.registry.getSelectedBoundingBox().max.x();

    s.h.registry.onBeginMoving();
    s.h.registry.onMoving({50, 0, 0});
    EXPECT_FLOAT_EQ(s.h.registry.getSelectedBoundingBox().max.x(), kTransformWidth) << "+50 is cut at the area's edge";
    const float moved = s.a->getPosition().x() - (kTransformWidth - 25.0f);
    EXPECT_FLOAT_EQ(moved, kTransformWidth - boxMax);
    // Drag steps are increments: this one adds nothing in x, where the box is already at the edge,
    // but its full -3 in z.
    s.h.registry.onMoving({30, 0, -3});
    EXPECT_FLOAT_EQ(s.a->getPosition().x() - (kTransformWidth - 25.0f), moved) << "a box at the edge moves no further";
    EXPECT_FLOAT_EQ(s.a->getPosition().z(), -3.0f) << "height is not clamped";
    s.h.registry.onEndMoving();
    EXPECT_TRUE(fuzzyEqual(s.firstSupport(), supportBefore + QVector3D(moved, 0, -3))) << "supports follow";

    s.h.stack.undo();
    EXPECT_EQ(s.a->getPosition(), QVector3D(kTransformWidth - 25.0f, 0, 0));
    EXPECT_TRUE(fuzzyEqual(s.firstSupport(), supportBefore)) << "undo moves the supports back";
    s.h.stack.redo();
    EXPECT_TRUE(fuzzyEqual(s.firstSupport(), supportBefore + QVector3D(moved, 0, -3)));

    // Already beyond the area: not held back at all.
    s.a->setPosition({kTransformWidth + 50.0f, 0, 0});
    // The position was again set directly, so the registry's box has to be refreshed before the
    // next drag. The box now ends at 247, beyond 192, and the full 50 goes through, from 242 to
    // 292.
    s.h.registry.updateUIForMove();
    s.h.registry.onBeginMoving();
    s.h.registry.onMoving({50, 0, 0});
    s.h.registry.onEndMoving();
    EXPECT_FLOAT_EQ(s.a->getPosition().x(), kTransformWidth + 100.0f);
}

TEST(InstanceGesture, RotationRingsAndSupports)
{
    {
        Scene s;
        const QQuaternion quarter = QQuaternion::fromAxisAndAngle(0, 0, 1, 90);
        const QVector3D before = s.firstSupport();
        s.h.registry.onBeginRotating();
        s.h.registry.onRotating(QQuaternion::fromAxisAndAngle(0, 0, 1, 45), true);
        // Each call carries the whole turn since the press, not a further step: 45 and then 90 end
        // at 90, not at 135. Moving and scaling steps add up instead.
        s.h.registry.onRotating(quarter, true);
        s.h.registry.onEndRotating();
        EXPECT_TRUE(s.h.supports.hasSupportGroup(s.a.data())) << "the Z ring keeps the supports";
        // The offset from the model is compared rather than the position, since it is the offset
        // that turns with the model.
        EXPECT_TRUE(
            fuzzyEqual(s.firstSupport() - s.a->getPosition(), quarter.rotatedVector(before - s.a->getPosition())))
            << "and they turn with the model";
        s.h.stack.undo();
        EXPECT_TRUE(fuzzyEqual(s.firstSupport(), before));
    }
    {
        Scene s;
        s.a->setPosition({0, 0, 5});
        const int steps = s.h.stack.count();
        s.h.registry.onBeginRotating();
        // The second argument tells whether the supports can stay: true for the Z ring, false for
        // a ring that tilts the model. Tilting would leave the supports at the wrong places under
        // it.
        s.h.registry.onRotating(QQuaternion::fromAxisAndAngle(1, 0, 0, 30), false);
        EXPECT_FALSE(s.h.supports.hasSupportGroup(s.a.data())) << "the X ring takes the supports off at once";
        // The turn is back to none, but the supports have already been taken off. The release
        // therefore has to push a step, or undo could not bring them back.
        s.h.registry.onRotating(QQuaternion(), false);
        s.h.registry.onEndRotating();
        EXPECT_EQ(s.h.stack.count(), steps + 1) << "even back at the start the release pushes";
        EXPECT_FALSE(s.h.supports.hasSupportGroup(s.a.data()));
        EXPECT_NEAR(s.a->getBoundingBox().min.z(), 0.0f, 1e-5) << "without supports the model is dropped";
        s.h.stack.undo();
        // Undo must put back the very group that was removed, not an equal one, and return the
        // model to the height of 5 it had before the drop.
        EXPECT_TRUE(s.h.supportContainer->containsNode(s.supports.first.data())) << "undo puts the supports back";
        EXPECT_EQ(s.a->getPosition(), QVector3D(0, 0, 5));
    }
}

TEST(InstanceGesture, ScalingMultipliesAndNeverReachesZero)
{
    Scene s;
    // The unit scale is set alone, with the scale still at 1, to show below that the end of a drag
    // resets it to 1 without changing the size on screen.
    s.a->setUnitScale(25.4f);
    s.h.registry.selectInstances(QVector<KivoModelInstance*>{s.a.data()});
    const float ratio = s.h.registry.getScaleRatio();
    s.h.registry.onBeginScaling();
    s.h.registry.onScaling({1.1f, 1.1f, 1.1f});
    EXPECT_FALSE(s.h.supports.hasSupportGroup(s.a.data())) << "scaling takes the supports off";
    // Scaling steps multiply: 1.1 x 1.1 = 1.21, and the ratio grows by the same factor.
    s.h.registry.onScaling({1.1f, 1.1f, 1.1f});
    EXPECT_NEAR(s.a->getScale().x(), 1.21f, 1e-5);
    EXPECT_NEAR(s.h.registry.getScaleRatio(), ratio * 1.21f, 1e-5);
    // Neither the zero step nor the negative one changes the size, as the check after the release
    // still finds 1.21.
    s.h.registry.onScaling({0.0f, 0.0f, 0.0f});
    s.h.registry.onScaling({-2.0f, -2.0f, -2.0f});
    EXPECT_GT(s.a->getScale().x(), 0.0f) << "a drag never reaches a zero or negative scale";
    s.h.registry.onEndScaling();
    EXPECT_EQ(s.a->getUnitScale(), 1.0f);
    EXPECT_NEAR(s.a->getScale().x(), 1.21f, 1e-5) << "the redo keeps what the drag left on screen";
    s.h.stack.undo();
    EXPECT_EQ(s.a->getScale(), QVector3D(1, 1, 1));
    EXPECT_TRUE(s.h.supports.hasSupportGroup(s.a.data()));
}

TEST(InstancePanel, MoveThresholdHeightAndFloor)
{
    struct Case
    {
        const char* title;
        QVector3D shift;
        bool keepsSupports;
    };
    // The supports stay as long as the height changes by less than 0.01, since a sideways move can
    // take them along. The first row rises by 0.005 and keeps them, the second by 0.01 and loses
    // them.
    const Case cases[] = {
        {"in the plane", {10, 0, 0.005f}, true},
        {"0.01 up", {0, 0, 0.01f}, false},
        {"down", {3, 2, -0.5f}, false},
    };
    for (const Case& c : cases) {
        Scene s;
        // The panel works with the absolute bottom centre, not with increments as a drag does. The
        // model starts at the origin, so after the command its position equals the shift.
        const QVector3D bottom = s.h.recorder.lastSelect.position;
        MoveCommand command;
        command.position = bottom + c.shift;
        s.h.registry.updateMove(command);
        EXPECT_TRUE(fuzzyEqual(s.a->getPosition(), c.shift)) << c.title;
        EXPECT_EQ(s.h.supports.hasSupportGroup(s.a.data()), c.keepsSupports) << c.title;
        s.h.stack.undo();
        EXPECT_EQ(s.a->getPosition(), QVector3D(0, 0, 0)) << c.title;
        EXPECT_TRUE(s.h.supportContainer->containsNode(s.supports.first.data())) << c.title;
    }
    {
        Scene s;
        s.h.registry.updateModelHeight(5.0f);
        EXPECT_EQ(s.a->getPosition(), QVector3D(0, 0, 5));
        EXPECT_FALSE(s.h.supports.hasSupportGroup(s.a.data()));
    }
    {
        Scene s;
        const int steps = s.h.stack.count();
        // The drop is recorded and the supports are removed without first asking whether the
        // height changes.
        s.h.registry.floor();
        EXPECT_EQ(s.h.stack.count(), steps + 1) << "a model already on the plate still makes a step";
        EXPECT_FALSE(s.h.supports.hasSupportGroup(s.a.data())) << "and loses its supports";
        s.a->setPosition({0, 0, 7});
        s.h.registry.floor();
        EXPECT_EQ(s.a->getPosition(), QVector3D(0, 0, 0));
    }
}

TEST(InstancePanel, Rotations)
{
    {
        Scene s;
        RotateCommand command;
        // The axes are numbered from 0 for X to 2 for Z, and the angle is in degrees. A turn about
        // Z leaves heights alone, so the supports can turn with the model.
        command.axis = 2;
        command.angle = 90;
        s.h.registry.updateRotate(command);
        EXPECT_TRUE(s.h.supports.hasSupportGroup(s.a.data())) << "a turn about Z keeps the supports";
    }
    {
        Scene s;
        s.a->setPosition({0, 0, 4});
        RotateCommand command;
        command.axis = 0;
        command.angle = 90;
        s.h.registry.updateRotate(command);
        EXPECT_FALSE(s.h.supports.hasSupportGroup(s.a.data()));
        EXPECT_NEAR(s.a->getBoundingBox().min.z(), 0.0f, 1e-4) << "dropped onto the plate";
        // The turn, the drop and the removal of the supports are one step, so a single undo
        // restores position, attitude and supports together.
        s.h.stack.undo();
        EXPECT_EQ(s.a->getPosition(), QVector3D(0, 0, 4));
        EXPECT_TRUE(qFuzzyCompare(s.a->getAttitude(), QQuaternion()));
    }
    {
        Scene s;
        RotateCommand command;
        command.axis = 5;
        command.angle = 90;
        s.h.registry.updateRotate(command);
        EXPECT_EQ(s.a->getAttitude(), QQuaternion());
        EXPECT_FALSE(s.h.supports.hasSupportGroup(s.a.data())) << "an unknown axis still takes the supports";
        // The direction to turn down already points down, so the rotation is the identity and the
        // model must stay as it is.
        s.h.registry.rotateInstance(s.a.data(), QQuaternion::rotationTo({0, 0, -1}, {0, 0, -1}));
        EXPECT_EQ(s.a->getAttitude(), QQuaternion());
    }
    {
        Scene s;
        s.h.registry.deselectAllInstances();
        const int steps = s.h.stack.count();
        s.h.registry.resetRotate();
        EXPECT_EQ(s.h.stack.count(), steps + 1) << "pushed even with nothing selected";
    }
}

TEST(InstancePanel, ScaleRequests)
{
    {
        Scene s(false);
        // Sets the ratio the request starts from, since the panel's values are worked out against
        // it.
        s.h.registry.updateUIForScale(1.0f);
        ScaleCommand command;
        // Kind 0 asks for a size in x: 20 wanted over 10 present gives a factor of 2, applied to
        // all three axes and to the ratio.
        command.kind = 0;
        command.value = 20;
        const KivoTest::LogCapture log;
        s.h.registry.updateScale(command);
        EXPECT_EQ(KivoTest::LogCapture::lines(), QStringList()) << "a panel request writes nothing to the log";
        EXPECT_EQ(s.a->getScale(), QVector3D(2, 2, 2)) << "a selection 10 wide asked to be 20";
        EXPECT_FLOAT_EQ(s.h.registry.getScaleRatio(), 2.0f);
    }
    {
        Scene s(false);
        s.h.registry.updateUIForScale(1.0f);
        ScaleCommand command;
        // Unit mode 0 is inch and kind 3 gives a ratio. The ratio asked for equals the present
        // one, so the whole change of 25.4 comes from the unit.
        command.unitMode = 0;
        command.kind = 3;
        command.value = 1.0f;
        s.h.registry.updateScale(command);
        EXPECT_EQ(s.a->getValueUnit(), "inch");
        EXPECT_FLOAT_EQ(s.a->getUnitScale(), 25.4f);
        EXPECT_FLOAT_EQ(s.a->getScale().x(), 25.4f) << "a switch to inch makes the model 25.4 times larger";
        s.h.stack.undo();
        EXPECT_EQ(s.a->getValueUnit(), "millimeter") << "the unit switch is part of the step";
        EXPECT_FLOAT_EQ(s.a->getUnitScale(), 1.0f);
        EXPECT_EQ(s.a->getScale(), QVector3D(1, 1, 1));
        s.h.stack.redo();
        EXPECT_FLOAT_EQ(s.a->getScale().x(), 25.4f);
    }
    {
        Scene s(false);
        const int steps = s.h.stack.count();
        // A ratio of 0 would have to be divided by to reach the requested 2, so that request is
        // refused.
        s.h.registry.updateUIForScale(0.0f);
        ScaleCommand command;
        command.kind = 3;
        command.value = 2.0f;
        s.h.registry.updateScale(command);
        command.kind = 2;
        command.value = -5.0f;
        s.h.registry.updateScale(command);
        s.h.registry.deselectAllInstances();
        command.kind = 0;
        command.value = 5.0f;
        s.h.registry.updateScale(command);
        // The one extra step is the deselection itself, so none of the three requests pushed
        // anything.
        EXPECT_EQ(s.h.stack.count(), steps + 1) << "zero ratio, negative size and empty extents are refused";
        EXPECT_EQ(s.a->getScale(), QVector3D(1, 1, 1));
    }
    {
        Scene s(false);
        QSharedPointer<KivoModelInstance> b = makeModel("b", {1, 1, 1});
        s.h.add({b});
        s.h.registry.selectInstances(QVector<KivoModelInstance*>{s.a.data(), b.data()});
        const int steps = s.h.stack.count();
        s.h.registry.resetScale();
        EXPECT_EQ(s.h.stack.count(), steps) << "reset needs exactly one selected model";
    }
}

TEST(InstancePanel, ArrangementResults)
{
    Scene s;
    QSharedPointer<KivoModelInstance> b = makeModel("b", {10, 10, 10});
    s.h.add({b});
    QMap<KivoModelInstance*, QPair<QVector3D, QQuaternion>> result;
    // The results hold a target position and attitude for each model. Here they are the present
    // ones, so nothing may be pushed.
    result.insert(s.a.data(), qMakePair(s.a->getPosition(), s.a->getAttitude()));
    result.insert(b.data(), qMakePair(b->getPosition(), b->getAttitude()));
    const int steps = s.h.stack.count();
    s.h.registry.updateArrange(result);
    EXPECT_EQ(s.h.stack.count(), steps) << "no change, no step";

    const QVector3D before = s.firstSupport();
    result[s.a.data()] = qMakePair(QVector3D(30, 5, 0), QQuaternion::fromAxisAndAngle(0, 0, 1, 90));
    s.h.registry.updateArrange(result);
    EXPECT_EQ(s.h.stack.count(), steps + 1);
    EXPECT_EQ(s.a->getPosition(), QVector3D(30, 5, 0));
    // The model stood at the origin, so the support's old position is also its offset from the
    // model. It is turned first and then moved to the model's new place.
    EXPECT_TRUE(fuzzyEqual(s.firstSupport(),
                           QVector3D(30, 5, 0) + QQuaternion::fromAxisAndAngle(0, 0, 1, 90).rotatedVector(before)))
        << "supports turn and move with their model";
    s.h.stack.undo();
    EXPECT_TRUE(fuzzyEqual(s.firstSupport(), before));
}

TEST(InstanceGesture, DragScaleAfterAUnitSwitchUndoesAndRedoesToTheSameSize)
{
    Scene s(false);
    s.h.registry.updateUIForScale(1.0f);
    ScaleCommand inch;
    inch.unitMode = 0;
    s.h.registry.updateScale(inch);
    ASSERT_FLOAT_EQ(s.a->getScale().x(), 25.4f);

    s.h.registry.onBeginScaling();
    // The drag multiplies the size on screen, 25.4 x 2 = 50.8. At its end the unit scale becomes
    // 1, as the factor is by then contained in the scale.
    s.h.registry.onScaling({2.0f, 2.0f, 2.0f});
    s.h.registry.onEndScaling();
    EXPECT_FLOAT_EQ(s.a->getScale().x(), 50.8f);
    EXPECT_FLOAT_EQ(s.a->getUnitScale(), 1.0f);

    s.h.stack.undo();
    EXPECT_FLOAT_EQ(s.a->getScale().x(), 25.4f) << "undoing the drag";
    EXPECT_FLOAT_EQ(s.a->getUnitScale(), 25.4f) << "the unit scale comes back with the drag's undo";
    s.h.stack.undo();
    EXPECT_FLOAT_EQ(s.a->getScale().x(), 1.0f) << "undoing the unit switch";
    EXPECT_EQ(s.a->getValueUnit(), "millimeter");
    s.h.stack.redo();
    EXPECT_FLOAT_EQ(s.a->getScale().x(), 25.4f);
    // The redo has to restore the final scale together with a unit scale of 1. Applying 25.4 again
    // would give about 1290 instead of 50.8.
    s.h.stack.redo();
    EXPECT_FLOAT_EQ(s.a->getScale().x(), 50.8f) << "not 25.4 times the dragged size";
    EXPECT_FLOAT_EQ(s.a->getUnitScale(), 1.0f);
    EXPECT_EQ(s.a->getValueUnit(), "inch");
}

TEST(InstanceGesture, DragStoppedAtTheSmallestScaleKeepsTheRatioAndResetRestores)
{
    Scene s(false);
    s.h.registry.updateUIForScale(1.0f);
    s.h.registry.onBeginScaling();
    // Six steps of 0.1 would come to 0.000001, so the drag runs into the smallest scale on the
    // way.
    for (int i = 0; i < 6; ++i)
        s.h.registry.onScaling({0.1f, 0.1f, 0.1f});
    s.h.registry.onEndScaling();
    const float smallest = s.a->getScale().x();
    EXPECT_GT(smallest, 0.0f);
    EXPECT_NEAR(s.h.registry.getScaleRatio(), smallest, smallest * 1e-3f)
        << "the ratio is the factor the model actually took";

    // Reset works back from the ratio. If the ratio had gone on shrinking while the model was held
    // at the smallest scale, the reset would enlarge it far beyond its first size.
    s.h.registry.resetScale();
    EXPECT_NEAR(s.a->getScale().x(), 1.0f, 1e-3f) << "reset brings back the size the drag began with";
    EXPECT_FLOAT_EQ(s.h.registry.getScaleRatio(), 1.0f);
}

TEST(InstancePanel, ResetScaleRefusesAZeroOrNonFiniteRatio)
{
    // These are the ratios a reset cannot divide by sensibly. An infinite one would shrink the
    // model to nothing, and NaN fails every ordering comparison, so a plain check for zero or less
    // would let it through.
    const float ratios[] = {0.0f, -1.0f, std::numeric_limits<float>::infinity(), std::nanf("")};
    for (float ratio : ratios) {
        Scene s(false);
        s.h.registry.updateUIForScale(ratio);
        const int steps = s.h.stack.count();
        s.h.registry.resetScale();
        EXPECT_EQ(s.h.stack.count(), steps) << "ratio " << ratio;
        EXPECT_EQ(s.a->getScale(), QVector3D(1, 1, 1)) << "ratio " << ratio;
    }
}
