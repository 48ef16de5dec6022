// Taking hold of a support by one of its parts, and turning heads with the arrow keys.
#include "KivoSupportDragEditor.h"
#include "KivoSupportGeometry.h"
#include "KivoSupportLooks.h"
#include "KivoSupportStore.h"
#include "SupportEditFixtures.h"

#include <QtMath>

#include <cmath>
#include <utility>

using namespace SupportManagerTest;
using T = KivoSupportTreeData;

namespace {

// Keeps the order of the list, so comparisons with it also pin the order in which parts are held.
// A null list, as a lookup without a match returns, gives an empty vector.
QVector<T::SupportDataType> kinds(const KivoSupportListPtr& list)
{
    QVector<T::SupportDataType> out;
    if (list) {
        for (const auto& node : *list)
            out.append(node->treeRelation()->type);
    }
    return out;
}

class SupportPressTest : public ::testing::Test
{
protected:
    void SetUp() override { h.manager.setCurrentOperationMode(6); }
    Harness h;
    KivoModelInstance model;
};

} // namespace

// Whichever of the three top parts is pressed, the hold is the same list in the same order, and
// the remembered type, points, direction and radii are those of the head. Each pass presses again
// on the same support, so a hold that piled up on the previous one would show as extra kinds.
TEST_F(SupportPressTest, TopPartsSelectTouchHeadJointWithTheHeadsValues)
{
    auto list = h.add(&model, loneSupportRecords(0, 0));
    const Record head = Harness::nodeOf(list, T::SUPPORT_DATA_HEAD)->treeRelation();
    for (auto pressed : {T::SUPPORT_DATA_TOUCH_POINT, T::SUPPORT_DATA_HEAD, T::SUPPORT_DATA_JOINT}) {
        h.manager.onBeginSelectedSupportInEditMode(Harness::nodeOf(list, pressed).data());
        const QVector<T::SupportDataType> top{T::SUPPORT_DATA_TOUCH_POINT, T::SUPPORT_DATA_HEAD, T::SUPPORT_DATA_JOINT};
        EXPECT_EQ(kinds(h.manager.parts().editor().movingGroups().value(&model)), top) << "pressed " << pressed;
        EXPECT_EQ(kinds(h.manager.parts().editor().pressedGroups().value(&model)), top);
        // Both lists name the same parts but must be separate objects; if they were shared, a
        // change to the moving list would change the record of the press too.
        EXPECT_NE(h.manager.parts().editor().movingGroups().value(&model),
                  h.manager.parts().editor().pressedGroups().value(&model))
            << "the press copy is a list of its own";
        EXPECT_EQ(h.manager.parts().editor().pressedType(), T::SUPPORT_DATA_HEAD);
        EXPECT_EQ(h.manager.parts().editor().pressedStartPoint(), head->startPoint);
        EXPECT_EQ(h.manager.parts().editor().pressedEndPoint(), head->endPoint);
        EXPECT_EQ(h.manager.parts().editor().pressedDirection(), head->direction);
        EXPECT_FLOAT_EQ(h.manager.parts().editor().pressedStartRadius(), head->startRadius);
        EXPECT_FLOAT_EQ(h.manager.parts().editor().pressedEndRadius(), head->endRadius);
        for (const auto& node : *h.manager.parts().editor().movingGroups().value(&model))
            EXPECT_EQ(node->getStateSet(), h.manager.parts().looks().editSelectedStateSet());
    }
    EXPECT_EQ(h.stack.count(), 0) << "the press pushes nothing";
}

// At the lower end the pressed part decides the order of the three nodes, whereas the top end has
// one fixed order. The remembered values still come from the head in each case. A foot is held
// alone and supplies the values itself.
TEST_F(SupportPressTest, LowerPartsSelectTheirThreeNodesAndAFootItself)
{
    auto list = h.add(&model, modelSupportRecords(0, 0));
    const Record lowHead = Harness::nodeOf(list, T::SUPPORT_DATA_MODEL_HEAD)->treeRelation();
    // The pressed part is not simply put first: a press on the joint lists the head first, and a
    // press on the head lists the joint first. Only the touch point leads its own list.
    const QVector<T::SupportDataType> byJoint{T::SUPPORT_DATA_MODEL_HEAD, T::SUPPORT_DATA_MODEL_JOINT,
                                              T::SUPPORT_DATA_MODEL_TOUCH_POINT};
    const QVector<T::SupportDataType> byHead{T::SUPPORT_DATA_MODEL_JOINT, T::SUPPORT_DATA_MODEL_HEAD,
                                             T::SUPPORT_DATA_MODEL_TOUCH_POINT};
    const QVector<T::SupportDataType> byTouch{T::SUPPORT_DATA_MODEL_TOUCH_POINT, T::SUPPORT_DATA_MODEL_HEAD,
                                              T::SUPPORT_DATA_MODEL_JOINT};
    const struct
    {
        T::SupportDataType pressed;
        QVector<T::SupportDataType> group;
    } cases[] = {{T::SUPPORT_DATA_MODEL_JOINT, byJoint},
                 {T::SUPPORT_DATA_MODEL_HEAD, byHead},
                 {T::SUPPORT_DATA_MODEL_TOUCH_POINT, byTouch}};
    for (const auto& c : cases) {
        h.manager.onBeginSelectedSupportInEditMode(Harness::nodeOf(list, c.pressed).data());
        EXPECT_EQ(kinds(h.manager.parts().editor().movingGroups().value(&model)), c.group) << "pressed " << c.pressed;
        EXPECT_EQ(h.manager.parts().editor().pressedType(), T::SUPPORT_DATA_MODEL_HEAD);
        EXPECT_EQ(h.manager.parts().editor().pressedStartPoint(), lowHead->startPoint);
    }

    // The first support stands on the model, so a second one on the plate provides the foot.
    auto plate = h.add(&model, loneSupportRecords(5, 0));
    const auto foot = Harness::nodeOf(plate, T::SUPPORT_DATA_FOOT);
    h.manager.onBeginSelectedSupportInEditMode(foot.data());
    EXPECT_EQ(kinds(h.manager.parts().editor().movingGroups().value(&model)),
              QVector<T::SupportDataType>{T::SUPPORT_DATA_FOOT});
    EXPECT_EQ(h.manager.parts().editor().pressedType(), T::SUPPORT_DATA_FOOT);
    EXPECT_EQ(h.manager.parts().editor().pressedStartPoint(), foot->treeRelation()->startPoint);
}

// A body or a strut cannot be taken hold of. Pressing one leaves the held parts, the strut map and
// the remembered type as the last successful press set them, rather than clearing them.
TEST_F(SupportPressTest, BodyStrutOrBaseKeepThePreviousHold)
{
    auto a = loneSupportRecords(0, 0);
    auto b = loneSupportRecords(6, 0);
    const Record strut = connect(a[3], b[3]);
    auto list = h.add(&model, a + b + QVector<Record>{strut});
    h.manager.onBeginSelectedSupportInEditMode(Harness::nodeOf(list, T::SUPPORT_DATA_FOOT).data());
    // Copies of the maps, whose values are list pointers. The comparison below therefore fails
    // even if the editor builds a new list with the same nodes in it.
    const auto held = h.manager.parts().editor().movingGroups();
    const auto connections = h.manager.parts().editor().oneSupportConnectionMap();
    ASSERT_EQ(connections.size(), 1) << "the foot's body carries one strut";
    // The map runs from the node of a body to the list of strut nodes attached to that body.
    EXPECT_EQ(connections.firstKey()->treeRelation(), a[3]);
    EXPECT_EQ(kinds(connections.first()), QVector<T::SupportDataType>{T::SUPPORT_DATA_CONNECTION});

    for (auto pressed : {T::SUPPORT_DATA_BODY, T::SUPPORT_DATA_CONNECTION}) {
        h.manager.onBeginSelectedSupportInEditMode(Harness::nodeOf(list, pressed).data());
        EXPECT_EQ(h.manager.parts().editor().movingGroups(), held) << "pressed " << pressed;
        EXPECT_EQ(h.manager.parts().editor().oneSupportConnectionMap(), connections);
        EXPECT_EQ(h.manager.parts().editor().pressedType(), T::SUPPORT_DATA_FOOT);
    }
    // The head of the other support names the same strut, through its own body.
    h.manager.onBeginSelectedSupportInEditMode(Harness::nodeOf(list, T::SUPPORT_DATA_HEAD, 1).data());
    ASSERT_EQ(h.manager.parts().editor().oneSupportConnectionMap().size(), 1);
    // The map was rebuilt for the new hold and not added to: it still has one entry, and the key
    // has changed from a[3] to b[3].
    EXPECT_EQ(h.manager.parts().editor().oneSupportConnectionMap().firstKey()->treeRelation(), b[3]);
}

// Without a model only the foot can be held. Its top parts find nothing, yet pressing them still
// clears what was held before, in contrast to a press on a body or strut, which keeps it.
TEST_F(SupportPressTest, ASupportOfNoModelCanOnlyBeHeldByItsFoot)
{
    auto records = loneSupportRecords(0, 0);
    auto group = h.container;
    // The nodes are generated straight into the container and added to the detached list by hand,
    // because the support has no model to be filed under.
    auto list = h.manager.generateSupportInstance(group, records);
    *h.manager.parts().store().detached() += *list;

    h.manager.onBeginSelectedSupportInEditMode(Harness::nodeOf(list, T::SUPPORT_DATA_TOUCH_POINT).data());
    EXPECT_TRUE(h.manager.parts().editor().movingGroups().isEmpty());
    h.manager.onBeginSelectedSupportInEditMode(Harness::nodeOf(list, T::SUPPORT_DATA_FOOT).data());
    // The null key stands for no model. Checking contains() matters, since value() on a missing
    // key would return a null list and say nothing about the key.
    ASSERT_TRUE(h.manager.parts().editor().movingGroups().contains(nullptr));
    EXPECT_EQ(kinds(h.manager.parts().editor().movingGroups().value(nullptr)),
              QVector<T::SupportDataType>{T::SUPPORT_DATA_FOOT});
    // A new press empties the previous hold even when it then finds nothing to hold.
    h.manager.onBeginSelectedSupportInEditMode(Harness::nodeOf(list, T::SUPPORT_DATA_HEAD).data());
    EXPECT_TRUE(h.manager.parts().editor().movingGroups().isEmpty());
}

namespace {

// The angle to +Z, whichever way the vector leans, so callers check the signs of x and y
// separately. Rounding can push z of a normalized vector slightly past 1, where acos gives NaN;
// the bound prevents that.
float degreesFromVertical(const QVector3D& v)
{
    return qRadiansToDegrees(std::acos(qBound(-1.0f, v.normalized().z(), 1.0f)));
}

// A support whose head leans `tilt` degrees from vertical toward +X, selected; its head record.
Record addSelected(Harness& h, KivoModelInstance* model, float tilt)
{
    auto records = loneSupportRecords(0, 0);
    Record head = records[1];
    h.add(model, records);
    const float r = qDegreesToRadians(tilt);
    // The vector has length 1 for every tilt: 0 gives (0, 0, 1), and 20 gives about (0.342, 0,
    // 0.940).
    head->direction = QVector3D(std::sin(r), 0, std::cos(r));
    // Called through the head's node, so the records must have been added first. The length is
    // handed over unchanged, as only the lean is meant to differ.
    KivoSupportGeometry::updateHeadLength(head->length, head->supportInstance().data());
    // The turning calls take no argument and work on the selection, so a head has to be selected
    // before it can turn.
    h.manager.onSelectedSupport(head->supportInstance().data());
    return head;
}

// Inherits the harness, the model and the mode set in SetUp.
class HeadTurnTest : public SupportPressTest
{
};

} // namespace

// The axis is the cross product of the head's direction and the direction it should turn toward.
// Left and Right look that target up by the signs of x and y, Up aims at the vertical, and Down is
// the opposite of Up for a vertical head. Input that matches no case must leave the output
// argument as it was.
TEST_F(HeadTurnTest, RotateAxisTable)
{
    using M = KivoSupportGeometry;
    // Nine rows for the three signs of x times the three of y. On a diagonal heading Left and
    // Right aim at its two axis parts, so (1, 1) gives +X and +Y. On a straight heading they aim
    // to either side, and a vertical head is treated as if it headed toward +Y.
    const struct
    {
        QVector3D v;
        QVector3D left, right;
    } rows[] = {
        {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}},   {{-1, 1, 1}, {0, 1, 0}, {-1, 0, 0}}, {{-1, -1, 1}, {-1, 0, 0}, {0, -1, 0}},
        {{1, -1, 1}, {0, -1, 0}, {1, 0, 0}}, {{0, 1, 1}, {1, 0, 0}, {-1, 0, 0}},  {{0, -1, 1}, {-1, 0, 0}, {1, 0, 0}},
        {{1, 0, 1}, {0, -1, 0}, {0, 1, 0}},  {{-1, 0, 1}, {0, 1, 0}, {0, -1, 0}}, {{0, 0, 1}, {1, 0, 0}, {-1, 0, 0}},
    };
    for (const auto& row : rows) {
        QVector3D axis;
        M::getRotateAxis(M::DIRECTION_LEFT, axis, row.v);
        // For the heading (1, 0, 1) Left aims at (0, -1, 0), and the product is (1, 0, -1). A
        // positive turn about that axis brings the head toward -Y.
        EXPECT_EQ(axis, QVector3D::crossProduct(row.v, row.left)) << row.v.x() << "," << row.v.y();
        M::getRotateAxis(M::DIRECTION_RIGHT, axis, row.v);
        EXPECT_EQ(axis, QVector3D::crossProduct(row.v, row.right)) << row.v.x() << "," << row.v.y();
    }
    QVector3D axis;
    M::getRotateAxis(M::DIRECTION_UP, axis, {0, 0, 1});
    // A vertical head cannot aim at the vertical, so +Y is used: (0, 0, 1) crossed with (0, 1, 0)
    // is (-1, 0, 0).
    EXPECT_EQ(axis, QVector3D(-1, 0, 0)) << "a vertical head guides toward +Y";
    M::getRotateAxis(M::DIRECTION_DOWN, axis, {0, 0, 1});
    EXPECT_EQ(axis, QVector3D(1, 0, 0));
    M::getRotateAxis(M::DIRECTION_UP, axis, {1, 0, 1});
    // A leaning head aims at +Z, which gives (0, -1, 0) here.
    EXPECT_EQ(axis, QVector3D::crossProduct({1, 0, 1}, {0, 0, 1}));

    // Three different values that none of the cases above produce, so any write to the axis would
    // show.
    const QVector3D untouched(7, 8, 9);
    axis = untouched;
    M::getRotateAxis(static_cast<M::Direction>(9), axis, {1, 0, 0});
    EXPECT_EQ(axis, untouched);
    // Every ordered comparison with NaN is false, so x counts as neither positive, negative nor
    // zero.
    M::getRotateAxis(M::DIRECTION_LEFT, axis, {std::nanf(""), 1, 0});
    EXPECT_EQ(axis, untouched) << "a NaN heading matches no row";
}

// One press turns the head by 5 degrees about its tip. The touch point and the foot end stay put,
// and the joint and the body's top move instead. The turn is applied directly, without a command
// on the undo stack.
TEST_F(HeadTurnTest, VerticalHeadTurnsFiveDegreesTowardPlusYAndIsNotUndone)
{
    const Record head = addSelected(h, &model, 0);
    const Record touch = head->presSupports.value(0);
    const Record joint = head->nextSupport();
    const Record body = joint->nextSupport();
    // Copies, because the turn changes the records in place.
    const QVector3D tip = head->startPoint;
    const QVector3D footEnd = body->endPoint;
    const float length = head->length;
    const int steps = h.stack.count();
    const int draws = h.draw.draws;

    h.manager.onHeadToUp();
    EXPECT_NEAR(degreesFromVertical(head->direction), 5.0f, 1e-3f);
    EXPECT_GT(head->direction.y(), 0.0f);
    EXPECT_NEAR(head->direction.x(), 0.0f, 1e-6f);
    // The tip is fixed and the head points from joint to tip, so leaning toward +Y moves the joint
    // toward -Y, by about 0.087 of the head's length (the sine of 5 degrees).
    EXPECT_LT(joint->startPoint.y(), 0.0f) << "the joint swings away";
    EXPECT_EQ(head->startPoint, tip);
    EXPECT_EQ(touch->startPoint, tip);
    EXPECT_NEAR(head->length, length, 1e-5f);
    EXPECT_EQ(body->startPoint, head->endPoint) << "the body's top follows the joint";
    EXPECT_EQ(body->endPoint, footEnd);
    EXPECT_EQ(h.stack.count(), steps) << "no undo step";
    // One press asks for exactly one redraw, although several records change.
    EXPECT_EQ(h.draw.draws, draws + 1);

    h.stack.undo();
    EXPECT_NEAR(degreesFromVertical(head->direction), 5.0f, 1e-3f) << "undo does not restore the head";
}

TEST_F(HeadTurnTest, TiltedHeadTurnsTowardOrFromTheVerticalOnItsHeading)
{
    // Press 0 is Up, which takes the 20 degree lean to 15, and press 1 is Down, which takes it to
    // 25. Each pass has its own harness, so the second starts at 20 again and not at 15.
    for (auto [press, expected] : {std::pair<int, float>{0, 15.0f}, std::pair<int, float>{1, 25.0f}}) {
        Harness fresh;
        const Record head = addSelected(fresh, &model, 20);
        if (press == 0)
            fresh.manager.onHeadToUp();
        else
            fresh.manager.onHeadToDown();
        EXPECT_NEAR(degreesFromVertical(head->direction), expected, 1e-3f);
        EXPECT_GT(head->direction.x(), 0.0f) << "the heading stays +X";
        EXPECT_NEAR(head->direction.y(), 0.0f, 1e-6f);
    }
    // Left on a heading of +X turns toward -Y, Right toward +Y.
    const Record head = addSelected(h, &model, 20);
    h.manager.onHeadToLeft();
    EXPECT_LT(head->direction.y(), 0.0f);
    // Right also needs a head that has not been turned yet; on the first one it would start from
    // the heading that Left has already changed.
    Harness fresh;
    const Record other = addSelected(fresh, &model, 20);
    fresh.manager.onHeadToRigth();
    EXPECT_GT(other->direction.y(), 0.0f);
}

// Selecting by the lower head selects the whole support, so the top head turns although it was not
// the part picked. While supports are hidden, a press changes no direction and draws nothing.
TEST_F(HeadTurnTest, OnlyTopHeadsTurnAndHiddenSupportsDoNot)
{
    auto list = h.add(&model, modelSupportRecords(0, 0));
    const Record lowHead = Harness::nodeOf(list, T::SUPPORT_DATA_MODEL_HEAD)->treeRelation();
    const Record head = Harness::nodeOf(list, T::SUPPORT_DATA_HEAD)->treeRelation();
    h.manager.onSelectedSupport(lowHead->supportInstance().data());
    ASSERT_TRUE(h.manager.hasSelectedThisSupport(head->supportInstance().data()));
    const QVector3D lowBefore = lowHead->direction;
    const QVector3D lowTouch = lowHead->nextSupport()->startPoint;
    h.manager.onHeadToDown();
    // Down on a vertical head also ends at 5 degrees: there is no lean to increase, so it tips to
    // the side opposite to Up.
    EXPECT_NEAR(degreesFromVertical(head->direction), 5.0f, 1e-3f) << "the top head turns";
    EXPECT_EQ(lowHead->direction, lowBefore) << "a lower head does not";
    EXPECT_EQ(lowHead->nextSupport()->startPoint, lowTouch);

    const QVector3D headBefore = head->direction;
    h.params.p->setShowAllSupport(false);
    // Read after hiding, so a redraw caused by that switch is not counted. The head leans 5
    // degrees by now, and another Down that took effect would bring it to 10.
    const int draws = h.draw.draws;
    h.manager.onHeadToDown();
    h.params.p->setShowAllSupport(true);
    EXPECT_EQ(head->direction, headBefore);
    EXPECT_EQ(h.draw.draws, draws) << "hidden supports: nothing at all";
}
