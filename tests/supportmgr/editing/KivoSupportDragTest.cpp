// Dragging held supports: the top end over the model, the foot over the plate, a foot onto the
// model and back, parts hidden in empty space, the far side of struts, and the drag's redo/undo.
#include "EditDragCommandInfo.h"
#include "KivoSupportDragEditor.h"
#include "KivoSupportStore.h"
#include "SupportEditFixtures.h"

#include <QtMath>

#include <cmath>

using namespace SupportManagerTest;
using T = KivoSupportTreeData;

namespace {

// Everything a drag may change, per record: points, direction, the next link and the upper link.
struct RecordState
{
    QVector3D start, end, direction;
    // Linked records are compared by address only; their contents count only if they are in the
    // snapshot themselves.
    const KivoSupportTreeData* next;
    const KivoSupportTreeData* upper;
    // The number of struts, not which ones: a strut attached twice shows up here.
    int struts;
    bool operator==(const RecordState& o) const
    {
        // qFuzzyCompare works relative to the smaller value, so near 0 it accepts almost nothing
        // but equality. The points are moved by 1 for that reason. Unit directions go down to -1,
        // so they are moved by 2, which keeps each component between 1 and 3.
        return qFuzzyCompare(start + QVector3D(1, 1, 1), o.start + QVector3D(1, 1, 1))
            && qFuzzyCompare(end + QVector3D(1, 1, 1), o.end + QVector3D(1, 1, 1))
            && qFuzzyCompare(direction + QVector3D(2, 2, 2), o.direction + QVector3D(2, 2, 2)) && next == o.next
            && upper == o.upper && struts == o.struts;
    }
};

// Combines the state of chosen records with what the model's list and group hold, so parts that a
// drag adds or takes out are noticed even when their records were not passed in.
struct DragSnapshot
{
    QVector<RecordState> records;
    // Kept in list order, so a node that returns at another position makes two snapshots differ.
    QVector<const KivoSupportInstance*> listed;
    int groupChildren = 0;
    bool operator==(const DragSnapshot& o) const
    {
        return records == o.records && listed == o.listed && groupChildren == o.groupChildren;
    }
};

// The records must be passed in the same order each time, because the states are compared by
// position.
DragSnapshot dragSnapshot(const Harness& h, KivoModelInstance* model, const QVector<Record>& records)
{
    DragSnapshot s;
    for (const auto& r : records)
        s.records.append({r->startPoint, r->endPoint, r->direction, r->nextSupport().data(),
                          r->presSupports.value(0).data(), int(r->connections.size())});
    // A model without a list or group leaves the defaults, so it compares equal to one whose list
    // and group are empty.
    if (const auto list = h.manager.getAllSupports().value(model)) {
        for (const auto& node : *list)
            s.listed.append(node.data());
    }
    if (const auto group = h.manager.parts().store().groups().value(model))
        s.groupChildren = group->getNumChildren();
    return s;
}

// Fills the drag record as the release does after a drag that ended at `position`.
EditDragCommandInfo dragInfo(const KivoSupportManager& m, const QVector3D& position, const QVector3D& normal)
{
    // Reads the editor's press state, so it has to be called after the press and the steps and
    // before another press replaces them.
    EditDragCommandInfo info;
    info.setType(T::SupportDataType(m.parts().editor().pressedType()));
    // The points from the press are what undo returns to, while the last position and normal are
    // what redo goes to.
    info.setStartPoint(m.parts().editor().pressedStartPoint());
    info.setEndPoint(m.parts().editor().pressedEndPoint());
    info.setLastPosition(position);
    info.setLastNormal(normal);
    // The moving groups are the parts held at the end of the drag, the pressed groups those held
    // at its start. They differ once a foot has turned into a lower end on the model or the
    // reverse.
    info.setInstanceSupportMap(m.parts().editor().movingGroups());
    info.setInstanceFirstSelectSupportMap(m.parts().editor().pressedGroups());
    info.setOneSupportConnectionMap(m.parts().editor().oneSupportConnectionMap());
    info.setAnotherSupportConnectionMap(m.parts().editor().anotherSupportConnectionMap());
    return info;
}

class SupportDragTest : public ::testing::Test
{
protected:
    void SetUp() override { h.manager.setCurrentOperationMode(6); }
    Harness h;
    KivoModelInstance model;
};

} // namespace

TEST_F(SupportDragTest, TopEndRefusesUpwardFacesAndTiltsFlatNormals)
{
    auto records = loneSupportRecords(0, 0);
    h.add(&model, records);
    const Record touch = records[0], head = records[1], joint = records[2], body = records[3];
    // The press tells the editor which support is held; the drag steps below act on that one.
    h.manager.onBeginSelectedSupportInEditMode(node(touch).data());

    // A variable and not a temporary, because the call may write a turned normal back into it.
    QVector3D up(0, 0, 1);
    EXPECT_FALSE(h.manager.modifySelectedSupports_DraggingOnModel(&model, {3, 0, 9}, up));
    EXPECT_EQ(touch->startPoint, QVector3D(0, 0, 10)) << "an upward face refuses the step";

    // Each normal with the slope expected of the head. (1, 0, 0) is level and (1, 0, -0.2) falls
    // by about 11 degrees, so both are tilted to the minimum of 30. (1, 0, -1) at 45 and (0, 0,
    // -1) at 90 are steep enough to stay.
    const struct
    {
        QVector3D normal;
        float headBelowHorizontal; // degrees
    } cases[] = {{{1, 0, 0}, 30.0f}, {{1, 0, -0.2f}, 30.0f}, {{1, 0, -1}, 45.0f}, {{0, 0, -1}, 90.0f}};
    for (const auto& c : cases) {
        // A fresh copy each time, since the step overwrites it with the normal it used.
        QVector3D normal = c.normal;
        EXPECT_TRUE(h.manager.modifySelectedSupports_DraggingOnModel(&model, {3, 1, 9}, normal));
        EXPECT_EQ(touch->startPoint, QVector3D(3, 1, 9));
        EXPECT_EQ(head->startPoint, QVector3D(3, 1, 9));
        // The head points from the joint to the touch point, the joint lies along the normal.
        EXPECT_NEAR(qRadiansToDegrees(std::asin(head->direction.z())), c.headBelowHorizontal, 1e-3f)
            << "normal " << c.normal.x() << "," << c.normal.z();
        // The normal points down from the model and the head direction up towards it, hence the
        // minus sign.
        EXPECT_NEAR(std::asin(-normal.normalized().z()), std::asin(head->direction.z()), 1e-5f)
            << "the turned normal goes back to the caller";
        // The drag moves the head without stretching it: its length stays 2, and joint and body
        // top follow its lower end.
        EXPECT_NEAR(head->length, 2.0f, 1e-5f);
        EXPECT_EQ(joint->startPoint, head->endPoint);
        EXPECT_EQ(body->startPoint, head->endPoint);
        // The foot stays where it was, so the body leans and its length has to be worked out
        // again.
        EXPECT_NEAR(body->length, body->startPoint.distanceToPoint(body->endPoint), 1e-5f);
    }
    EXPECT_TRUE(h.manager.parts().editor().supportsDragged());

    // Shift stands the body upright by moving the foot under the joint.
    h.manager.parts().editor().onShiftKeyStatusChanged(true);
    // At 45 degrees a head of length 2 puts the joint at about (5.41, 2, 7.59). The foot must then
    // stand at x 5.41 and y 2, not below the touch point at x 4.
    QVector3D normal(1, 0, -1);
    h.manager.modifySelectedSupports_DraggingOnModel(&model, {4, 2, 9}, normal);
    const Record foot = records[4];
    EXPECT_FLOAT_EQ(foot->startPoint.x(), body->startPoint.x());
    EXPECT_FLOAT_EQ(foot->endPoint.y(), body->startPoint.y());
    EXPECT_FLOAT_EQ(foot->endPoint.z(), 0.0f);
    // The body ends 0.001 below the foot's start, so the overlap of the two parts survives the
    // move.
    EXPECT_FLOAT_EQ(body->endPoint.z(), foot->startPoint.z() - 0.001f);
    EXPECT_FLOAT_EQ(body->endPoint.x(), body->startPoint.x());
}

// The step still reports success, so the return value alone does not tell whether the support
// moved.
TEST_F(SupportDragTest, AStepOverAnotherModelMovesNothing)
{
    auto records = loneSupportRecords(0, 0);
    h.add(&model, records);
    KivoModelInstance other;
    h.manager.onBeginSelectedSupportInEditMode(node(records[0]).data());
    QVector3D normal(1, 0, 0);
    EXPECT_TRUE(h.manager.modifySelectedSupports_DraggingOnModel(&other, {5, 5, 5}, normal));
    EXPECT_EQ(records[0]->startPoint, QVector3D(0, 0, 10));
}

TEST_F(SupportDragTest, FootMovesOnThePlateKeepingItsHeight)
{
    auto records = loneSupportRecords(0, 0);
    h.add(&model, records);
    const Record body = records[3], foot = records[4];
    // A copy taken before the drag, to compare with afterwards.
    const QVector3D top = body->startPoint;
    h.manager.onBeginSelectedSupportInEditMode(node(foot).data());
    // Only x and y of the cursor count over the plate: its z of 0.5 is dropped, and the foot keeps
    // its heights of 1.001 and 0. The flag says that the cursor is over the plate.
    h.manager.modifySelectedFootSupports_DraggingOnTray({2, -1, 0.5f}, true);
    EXPECT_EQ(foot->startPoint, QVector3D(2, -1, 1.001f));
    EXPECT_EQ(foot->endPoint, QVector3D(2, -1, 0));
    EXPECT_EQ(body->startPoint, top) << "a body under a joint keeps its top";
    // Written as a subtraction so that it rounds as the float calculation does.
    EXPECT_EQ(body->endPoint, QVector3D(2, -1, 1.001f - 0.001f));
}

TEST_F(SupportDragTest, FootOntoTheModelAndBackReusesTheFirstParts)
{
    auto records = loneSupportRecords(0, 0);
    auto list = h.add(&model, records);
    const Record body = records[3], foot = records[4];
    // Holds the node itself, so it can be recognised when it returns after leaving the model's
    // list.
    const auto footNode = node(foot);
    h.manager.onBeginSelectedSupportInEditMode(footNode.data());

    // An upward face is accepted here, though the top end refuses it: a lower end stands on the
    // model instead of hanging from it.
    QVector3D normal(0, 0, 1);
    ASSERT_TRUE(h.manager.modifySelectedSupports_DraggingOnModel(&model, {1, 0, 4}, normal));
    Record lowJoint = body->nextSupport();
    ASSERT_TRUE(lowJoint);
    EXPECT_EQ(lowJoint->type, T::SUPPORT_DATA_MODEL_JOINT);
    // The new lower end runs from the joint through one middle part to the touch point, and the
    // touch point is what sits at the cursor.
    const Record lowTouch = lowJoint->nextSupport()->nextSupport();
    EXPECT_EQ(lowTouch->startPoint, QVector3D(1, 0, 4));
    EXPECT_EQ(body->endPoint, lowJoint->startPoint);
    EXPECT_FALSE(h.manager.getAllSupports().value(&model)->contains(footNode));
    // The held part is no longer the foot but the three new parts, so the next step has to move
    // those.
    EXPECT_EQ(h.manager.parts().editor().movingGroups().value(&model)->size(), 3);

    // The next step over the model moves the new internal touch point.
    normal = QVector3D(0, 0, 1);
    ASSERT_TRUE(h.manager.modifySelectedSupports_DraggingOnModel(&model, {2, 0, 4}, normal));
    EXPECT_EQ(lowTouch->startPoint, QVector3D(2, 0, 4));

    // Back onto the plate: the same foot node returns.
    h.manager.modifySelectedFootSupports_DraggingOnTray({3, 0, 0}, true);
    EXPECT_EQ(body->nextSupport(), foot);
    EXPECT_TRUE(h.manager.getAllSupports().value(&model)->contains(footNode));
    EXPECT_EQ(foot->endPoint, QVector3D(3, 0, 0));

    // Onto the model again: new lower-end parts, not the first ones.
    normal = QVector3D(0, 0, 1);
    h.manager.modifySelectedSupports_DraggingOnModel(&model, {1, 1, 4}, normal);
    ASSERT_TRUE(body->nextSupport());
    // The test still holds lowJoint, so a new record cannot happen to get its address, and the
    // comparison is reliable.
    EXPECT_NE(body->nextSupport(), lowJoint);
    EXPECT_EQ(body->nextSupport()->type, T::SUPPORT_DATA_MODEL_JOINT);
}

TEST_F(SupportDragTest, InternalTouchPointToFootMakesAFootOnThePlate)
{
    // The foot is created during the drag, so its height comes from this parameter: it starts at
    // 0.5 + 0.001 = 0.501, and the body ends at 0.5.
    h.params.p->setFootHeight(0.5f, false);
    auto records = modelSupportRecords(0, 0);
    h.add(&model, records);
    const Record body = records[3], lowJoint = records[4];
    // Pressing the lower joint, not the touch point, is enough to drag the whole lower end.
    h.manager.onBeginSelectedSupportInEditMode(node(lowJoint).data());
    h.manager.modifySelectedFootSupports_DraggingOnTray({5, 5, 0}, true);
    const Record foot = body->nextSupport();
    ASSERT_TRUE(foot);
    EXPECT_EQ(foot->type, T::SUPPORT_DATA_FOOT);
    EXPECT_NEAR(foot->startPoint.z(), 0.501f, 1e-6f);
    EXPECT_EQ(foot->endPoint, QVector3D(5, 5, 0));
    EXPECT_NEAR(body->endPoint.z(), 0.5f, 1e-6f);
    EXPECT_FALSE(h.manager.getAllSupports().value(&model)->contains(node(lowJoint)));
    // Back onto the model brings the same lower-end parts, standing at the cursor.
    QVector3D normal(0, 0, 1);
    h.manager.modifySelectedSupports_DraggingOnModel(&model, {2, 2, 4}, normal);
    // The parts present at the press are kept through the change to a foot and used again, which
    // leaves undo with the original records.
    EXPECT_EQ(body->nextSupport(), lowJoint);
    EXPECT_EQ(records[6]->startPoint, QVector3D(2, 2, 4));
    EXPECT_TRUE(h.manager.getAllSupports().value(&model)->contains(node(lowJoint)));
}

// With the flag false the cursor is over neither plate nor model. The body then ends exactly at
// the cursor, z included, and the foot leaves the list until there is a place for it.
TEST_F(SupportDragTest, EmptySpaceHidesTheFootAndStretchesTheBody)
{
    auto records = loneSupportRecords(0, 0);
    h.add(&model, records);
    const Record body = records[3], foot = records[4];
    h.manager.onBeginSelectedSupportInEditMode(node(foot).data());
    h.manager.modifySelectedFootSupports_DraggingOnTray({4, 0, 3}, false);
    EXPECT_FALSE(h.manager.getAllSupports().value(&model)->contains(node(foot)));
    EXPECT_EQ(body->endPoint, QVector3D(4, 0, 3));
    EXPECT_NEAR(body->length, body->startPoint.distanceToPoint({4, 0, 3}), 1e-5f);
}

TEST_F(SupportDragTest, TouchPointDragUndoAndRedoAlternateBetweenPressAndLastStep)
{
    auto records = loneSupportRecords(0, 0);
    auto other = loneSupportRecords(6, 0);
    // The strut joins the two bodies, only one of which is dragged, so undo and redo have to
    // repair the connections of a support that never moved.
    const Record strut = connect(records[3], other[3]);
    h.add(&model, records + other + QVector<Record>{strut});
    const QVector<Record> all = records + other + QVector<Record>{strut};
    const DragSnapshot pressed = dragSnapshot(h, &model, all);

    h.manager.onBeginSelectedSupportInEditMode(node(records[0]).data());
    QVector3D normal(1, 0, -1);
    // Three steps at y 0, 1 and 2; the last one gives the position (1, 2, 9) handed to the drag
    // record below.
    for (int step = 0; step < 3; ++step) {
        normal = QVector3D(1, 0, -1);
        ASSERT_TRUE(h.manager.modifySelectedSupports_DraggingOnModel(&model, {1, float(step), 9}, normal));
        // Notes the struts of the dragged support for the command but does not detach them yet. It
        // runs after each step, so the same strut is noted three times.
        h.manager.removeConnection();
    }
    ASSERT_EQ(h.manager.parts().editor().anotherSupportConnectionMap().size(), 1);
    EXPECT_EQ(h.manager.parts().editor().anotherSupportConnectionMap().first()->size(), 3) << "one entry per step";
    EXPECT_EQ(records[3]->connections.size(), 1) << "the drag itself leaves struts in place";

    // Must follow the last step, so that normal holds the direction this step really used.
    EditDragCommandInfo info = dragInfo(h.manager, {1, 2, 9}, normal);
    // Redo comes first, as it does when a command is pushed onto a QUndoStack. This first redo is
    // what takes the strut off.
    h.manager.onInternalRedoRecoverDragSupport(info);
    const DragSnapshot dragged = dragSnapshot(h, &model, all);
    // The strut must be gone from both bodies, from its own list of bodies and from the model's
    // list; a leftover in one place would keep a half-attached strut.
    EXPECT_TRUE(records[3]->connections.isEmpty());
    EXPECT_TRUE(other[3]->connections.isEmpty());
    EXPECT_TRUE(strut->connectedSupports.isEmpty());
    EXPECT_FALSE(h.manager.getAllSupports().value(&model)->contains(node(strut)));

    h.manager.onInternalUndoRecoverDragSupport(info);
    // Only the records are compared, and the group's child count further down; the order of the
    // model's list is left out here.
    EXPECT_TRUE(dragSnapshot(h, &model, all).records == pressed.records) << "undo restores the press state";
    // Although noted three times, the strut is attached once, so it has 2 bodies and not 6.
    EXPECT_EQ(strut->connectedSupports.size(), 2) << "each strut back exactly once";
    EXPECT_EQ(records[3]->connections.size(), 1);
    EXPECT_EQ(other[3]->connections.size(), 1);
    EXPECT_EQ(dragSnapshot(h, &model, all).groupChildren, pressed.groupChildren);

    h.manager.onInternalRedoRecoverDragSupport(info);
    // The full comparison includes the model's list, so the second redo must end just where the
    // first did.
    EXPECT_TRUE(dragSnapshot(h, &model, all) == dragged) << "redo restores the last step";
    EXPECT_EQ(records[0]->startPoint, QVector3D(1, 2, 9));
}

TEST_F(SupportDragTest, FootAndLowerEndDragUndoRedo)
{
    // A foot on the plate.
    auto records = loneSupportRecords(0, 0);
    h.add(&model, records);
    const DragSnapshot pressed = dragSnapshot(h, &model, records);
    h.manager.onBeginSelectedSupportInEditMode(node(records[4]).data());
    h.manager.modifySelectedFootSupports_DraggingOnTray({2, 2, 0}, true);
    const DragSnapshot dragged = dragSnapshot(h, &model, records);
    EditDragCommandInfo info = dragInfo(h.manager, {2, 2, 0}, {0, 0, 1});
    // Undo can come first here, because the drag steps have already left the support in its final
    // state and there are no struts to take off.
    h.manager.onInternalUndoRecoverDragSupport(info);
    // The foot stayed in the list during the whole drag, so even the order of the nodes must
    // match.
    EXPECT_TRUE(dragSnapshot(h, &model, records) == pressed);
    h.manager.onInternalRedoRecoverDragSupport(info);
    EXPECT_TRUE(dragSnapshot(h, &model, records) == dragged);
}

TEST_F(SupportDragTest, ShiftLeavesASupportStandingOnTheModelAlone)
{
    auto records = modelSupportRecords(0, 0);
    h.add(&model, records);
    const QVector3D lowJoint = records[4]->startPoint;
    // Set before the press, so Shift is down for the whole drag.
    h.manager.parts().editor().onShiftKeyStatusChanged(true);
    h.manager.onBeginSelectedSupportInEditMode(node(records[0]).data());
    QVector3D normal(1, 0, -1);
    ASSERT_TRUE(h.manager.modifySelectedSupports_DraggingOnModel(&model, {2, 0, 9}, normal));
    // Standing the body upright would mean moving the lower joint away from its place on the
    // model, so Shift has no effect and the body simply leans.
    EXPECT_EQ(records[4]->startPoint, lowJoint);
    EXPECT_EQ(records[3]->endPoint, QVector3D(0, 0, 3)) << "the body keeps its lower end";
}

TEST_F(SupportDragTest, AStrutOfNoModelLeavesAndReturnsToTheContainer)
{
    auto a = loneSupportRecords(0, 0);
    auto b = loneSupportRecords(6, 0);
    QVector<Record> all = a + b;
    all.append(connect(a[3], b[3]));
    auto group = h.container;
    // Built without a model, the nodes hang directly in the container and belong to the list of
    // detached supports instead of a model's list.
    auto list = h.manager.generateSupportInstance(group, all);
    *h.manager.parts().store().detached() += *list;
    // Counted after all nodes were added, so a difference of one below can only be the strut.
    const int children = h.container->getNumChildren();
    const auto strut = node(all.last());

    h.manager.onBeginSelectedSupportInEditMode(node(a[4]).data());
    h.manager.modifySelectedFootSupports_DraggingOnTray({1, 0, 0}, true);
    // Needed before the drag record is filled, since the record takes the noted struts from the
    // editor.
    h.manager.removeConnection();
    EditDragCommandInfo info = dragInfo(h.manager, {1, 0, 0}, {0, 0, 1});
    h.manager.onInternalRedoRecoverDragSupport(info);
    // Only the strut leaves; the parts of both supports stay under the container.
    EXPECT_EQ(h.container->getNumChildren(), children - 1);
    EXPECT_FALSE(h.manager.parts().store().detached()->contains(strut));
    h.manager.onInternalUndoRecoverDragSupport(info);
    EXPECT_EQ(h.container->getNumChildren(), children);
    EXPECT_TRUE(h.manager.parts().store().detached()->contains(strut));
    // Back in the container and in the list, the strut must also be joined to both bodies again.
    EXPECT_EQ(all.last()->connectedSupports.size(), 2);
}
