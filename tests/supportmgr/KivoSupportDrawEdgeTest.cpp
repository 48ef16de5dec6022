// Drawing supports with the mouse: landings back and forth sharing one list, snap points, the
// plate projection, little supports, Escape and a release over another model.
#include "KivoSupportDrawer.h"
#include "KivoSupportLooks.h"
#include "KivoSupportStore.h"
#include "SupportDrawFixtures.h"

#include <cmath>
#include <functional>

using namespace SupportManagerTest;
using T = KivoSupportTreeData;

namespace {

// The tests call the manager's start, move and end functions directly, as a mouse drag would, and
// then read the drawn records, the model's list and the undo stack. One finished support stands in
// the model beforehand as a target.
class SupportDrawEdgeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        h.params.p->setGenerateLittleSupport(false);
        // Expected values below follow from these settings: foot height 1 gives a foot top at
        // 1.001 and a snap raised to 1.0, and body radius 0.5 gives the gap of 0.5 left off the
        // plate.
        h.params.p->setFootHeight(1.0f, false);
        h.params.p->setSupportBodyRadius(0.5f, false);
        h.params.p->setSupportHeadLength(2.0f, false);
        h.params.p->setBaseStyle(KivoSupportParam::BASE_STYLE_POINT);
        h.manager.setCurrentOperationMode(6);
        // Matrix, screen normal and angle value describe the same side view along the y axis and
        // have to agree. Angle value 0 means a side view and 1 a top view; the projection test
        // changes it on purpose.
        h.manager.parts().drawer().setMatrix(sideViewMatrix());
        h.manager.parts().drawer().setFacingScreenNormal(QVector3D(0, -1, 0));
        h.manager.parts().looks().setAngleValue(0.0f);
        target = loneSupportRecords(10, 0); // body from (10, 0, 8) down to (10, 0, 1)
        h.add(&model, target);
        // Lets the counts in the tests start from zero, whatever setting up the target put on the
        // stack.
        h.stack.clear();
    }
    // Three of the tests switch little supports on; this switches them off again so that the
    // setting does not outlast the test.
    void TearDown() override { h.params.p->setGenerateLittleSupport(false); }

    // The list of a drawing that began on the model. Tests fetch it right after the start and keep
    // the pointer, so they can still look at the nodes once the drawing has ended.
    KivoSupportListPtr drawnList() { return h.manager.parts().drawer().modelDragSupports().value(&model); }
    KivoSupportListPtr listed() { return h.manager.getAllSupports().value(&model); }
    // Gives a null record when the list has no node of the type, so the result also serves as a
    // check for presence.
    Record typed(const KivoSupportListPtr& list, T::SupportDataType type) const
    {
        const auto n = Harness::nodeOf(list, type);
        return n ? n->treeRelation() : Record();
    }

    Harness h;
    KivoModelInstance model;
    KivoModelInstance other;
    QVector<Record> target;
};

const QVector3D kUpward(0, 0, 1);

} // namespace

// A command is pushed when the lower end changes the kind of surface it stands on, not when it
// moves over the same one. The count therefore runs 1, 1 on the model, 2, 2 on the plate and 3
// back on the model, and the release leaves it at 3.
TEST_F(SupportDrawEdgeTest, LandingsBackAndForthPushOneCommandEachSharingOneList)
{
    h.manager.onDragingStart_GenSup_fromModel(&model, QVector3D(0, 0, 12), QVector3D(0, 0, -1));
    // Fetched once and used to the end: the landings swap nodes inside this same list instead of
    // starting a new one.
    const KivoSupportListPtr list = drawnList();
    h.manager.onDraging_GenSup_OnModel(&model, QVector3D(2, 0, 3), kUpward, nullptr, QVector3D());
    EXPECT_EQ(h.stack.count(), 1) << "landing on the model";
    EXPECT_TRUE(typed(list, T::SUPPORT_DATA_MODEL_TOUCH_POINT));
    h.manager.onDraging_GenSup_OnModel(&model, QVector3D(2.5f, 0, 3), kUpward, nullptr, QVector3D());
    EXPECT_EQ(h.stack.count(), 1) << "a second move over the model only moves the lower end";
    EXPECT_EQ(typed(list, T::SUPPORT_DATA_MODEL_TOUCH_POINT)->startPoint, QVector3D(2.5f, 0, 3));

    h.manager.onDraging_GenSup_OnTray(QVector3D(3, 1, 0), true, nullptr, QVector3D());
    EXPECT_EQ(h.stack.count(), 2) << "landing on the plate";
    EXPECT_FALSE(typed(list, T::SUPPORT_DATA_MODEL_TOUCH_POINT)) << "the lower end on the model is gone";
    const Record foot = typed(list, T::SUPPORT_DATA_FOOT);
    ASSERT_TRUE(foot);
    EXPECT_NEAR(foot->startPoint.z(), 1.001f, 1e-6f) << "the foot's top at foot height + 0.001";
    const Record body = typed(list, T::SUPPORT_DATA_BODY);
    EXPECT_EQ(body->nextSupport(), foot);
    // The length is stored beside the two end points, so a move that changed a point without
    // updating it would leave the record contradicting itself.
    EXPECT_NEAR(body->length, body->startPoint.distanceToPoint(body->endPoint), 1e-5f);
    h.manager.onDraging_GenSup_OnTray(QVector3D(4, 1, 0), true, nullptr, QVector3D());
    EXPECT_EQ(h.stack.count(), 2) << "further plate moves slide the foot";
    EXPECT_EQ(foot->endPoint, QVector3D(4, 1, 0));

    h.manager.onDraging_GenSup_OnModel(&model, QVector3D(1, 0, 3), kUpward, nullptr, QVector3D());
    EXPECT_EQ(h.stack.count(), 3) << "back on the model";
    EXPECT_FALSE(typed(list, T::SUPPORT_DATA_FOOT));
    // The test still holds the foot's record, so its node can be looked up after it has left the
    // list.
    EXPECT_FALSE(listed()->contains(foot->supportInstance())) << "the foot left the model's list";
    h.manager.onDragingEnd_GenSup_OnModel(&model);
    EXPECT_EQ(h.stack.count(), 3) << "the release pushes nothing more";
    for (int i = 0; i < h.stack.count(); ++i)
        EXPECT_EQ(commandKind(h.stack.command(i)), "single");

    // The first command holds the very list the later landings appended to.
    const KivoSupportList finalNodes = *list;
    // One undo for each of the three landings leaves the target's five nodes. The drawn nodes were
    // copied beforehand because the commands share the list.
    h.stack.undo();
    h.stack.undo();
    h.stack.undo();
    EXPECT_EQ(listed()->size(), 5) << "only the target support is left";
    // A single redo repeats the first landing, yet the lower end of the third appears: the command
    // refers to the shared list as it stands now, not to the nodes it held when pushed.
    h.stack.redo();
    for (const auto& n : finalNodes)
        EXPECT_TRUE(listed()->contains(n)) << "redo of the first landing places the final lower end too";
    EXPECT_EQ(orphansUnderContainer(h.manager, h.container), 0);
}

// A snap puts the lower end on the axis of the support under the cursor. The test covers how far
// along that axis it may go, when its height is raised, and which support is reported as the
// target.
TEST_F(SupportDrawEdgeTest, SnapPointLiesOnTheTargetAxisBeyondItsEndAndIsRaisedOnlyFromAModelOntoThePlate)
{
    KivoSupportInstance* const targetBody = drawnNode(target[3]).data();
    // The hit lies 10 from the target's start, the target is 7 long.
    h.manager.onDragingStart_GenSup_fromModel(&model, QVector3D(0, 0, 12), QVector3D(0, 0, -1));
    h.manager.onDraging_GenSup_OnModel(&model, QVector3D(2, 0, 3), kUpward, targetBody, QVector3D(10, 0, -2));
    const Record drawnBody = typed(drawnList(), T::SUPPORT_DATA_BODY);
    // The target runs from z 8 down to z 1, and the hit at z -2 lies 3 past its end. The lower end
    // goes there and is not held back at z 1.
    EXPECT_NEAR(drawnBody->endPoint.distanceToPoint(QVector3D(10, 0, -2)), 0.0f, 1e-5f) << "beyond the end";
    EXPECT_EQ(h.manager.getMagneticSupportInstance(), targetBody);
    EXPECT_EQ(h.stack.count(), 0) << "a snap pushes nothing";

    // Over the plate from a model: raised to foot height.
    h.manager.onDraging_GenSup_OnTray(QVector3D(3, 0, 0), true, targetBody, QVector3D(10, 0, 0.5f));
    // The hit is at z 0.5, below the foot height of 1, so the end is lifted to 1.0. This applies
    // because the drawing began on a model and is now over the plate.
    EXPECT_NEAR(drawnBody->endPoint.z(), 1.0f, 1e-6f);
    h.manager.onCancelDragingGenerateSupport();
    EXPECT_EQ(h.manager.getMagneticSupportInstance(), targetBody) << "Escape keeps the last target";

    // From a support onto the plate: not raised.
    h.add(&model, loneSupportRecords(20, 0));
    const KivoSupportListPtr all = listed();
    // Index 1 asks for the second body in the list; the first belongs to the target from SetUp.
    const Record startBody = Harness::nodeOf(all, T::SUPPORT_DATA_BODY, 1)->treeRelation();
    h.manager.onDragingStart_GenSup_fromSupport(startBody->supportInstance().data(), QVector3D(20, 0, 5));
    EXPECT_EQ(h.manager.getMagneticSupportInstance(), nullptr) << "a new drawing names no target yet";
    h.manager.onDraging_GenSup_OnTray(QVector3D(3, 0, 0), true, targetBody, QVector3D(10, 0, 0.5f));
    const Record fromSupport = h.manager.parts().drawer().supportDragSupports()->at(0)->treeRelation();
    // Same hit as before, but this drawing began on a support, so the height of 0.5 is kept.
    EXPECT_NEAR(fromSupport->endPoint.z(), 0.5f, 1e-6f);

    // The start support itself is no target, though it is named.
    h.manager.onDraging_GenSup_OnTray(QVector3D(3, 0, 0), true, startBody->supportInstance().data(),
                                      QVector3D(20, 0, 4));
    // Being reported as the target and being snapped to are separate: the start support is named
    // here, while the lower end goes to the plate point and pushes a landing.
    EXPECT_EQ(h.manager.getMagneticSupportInstance(), startBody->supportInstance().data());
    EXPECT_EQ(h.stack.count(), 1) << "the lower end followed the plate: a landing";
}

// Turns the cursor position into a point in the upright plane of the support being drawn, first by
// calling the projection directly and then through the height of a support drawn from the plate.
TEST_F(SupportDrawEdgeTest, PlateProjectionAgainstKnownMatrices)
{
    // The angle value is a cosine: 0.5 means 60 degrees, and the height becomes 6 / sin(60°),
    // about 6.93. Near 1 the sine goes to zero; at 0.9999999 the division would give a height of
    // more than 12,000, so the height stays at 6 there.
    const struct
    {
        const char* name;
        float angle;
        QVector3D expected; // in a (nearly) top view the height is left uncorrected
    } cases[] = {
        {"side view", 0.0f, {2, 0, 6}},
        {"tilted 60 degrees", 0.5f, {2, 0, float(6 / std::sin(std::acos(0.5)))}},
        {"top view", 1.0f, {2, 0, 6}},
        {"nearly top view", 0.9999999f, {2, 0, 6}},
    };
    for (const auto& c : cases) {
        h.manager.parts().looks().setAngleValue(c.angle);
        // The projection reads the stored cursor position, so this has to come before the call.
        // The argument's own x of 7 does not show in the result, which has the cursor's x of 2.
        h.manager.setScreenPosition(sideViewPoint(2, 6));
        const QVector3D q = h.manager.computeLineAndPlaneIntersection(QVector3D(7, 0, 0));
        EXPECT_NEAR(q.distanceToPoint(c.expected), 0.0f, 1e-3f) << c.name;
        EXPECT_TRUE(std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z())) << c.name;
    }

    // A support drawn from the plate follows the cursor height; the top view keeps the last top.
    h.manager.parts().looks().setAngleValue(0.0f);
    h.manager.onDragingStart_GenSup_fromTray(QVector3D(2, 0, 0), nullptr);
    const Record b = h.manager.parts().drawer().trayDragSupports()->at(0)->treeRelation();
    // The top follows the cursor down to 1.2, but at 0.8 it is set to 1.5. It does not stay at the
    // previous 1.2, so low cursor positions lead to a fixed height and not to the last one.
    const struct
    {
        float cursorZ;
        float top;
    } heights[] = {{6, 6}, {1.2f, 1.2f}, {0.8f, 1.5f}, {-3, 1.5f}};
    for (const auto& s : heights) {
        // Cursor and plate point are both at x 9, while the support began at x 2. Only the height
        // may come from the cursor, otherwise the support would lean.
        h.manager.setScreenPosition(sideViewPoint(9, s.cursorZ));
        h.manager.onDraging_GenSup_OnTray(QVector3D(9, 0, 0), true, nullptr, QVector3D());
        EXPECT_NEAR(b->startPoint.z(), s.top, 1e-4f) << "cursor at " << s.cursorZ;
        EXPECT_EQ(b->startPoint.x(), 2.0f) << "the top stays above the foot";
    }
    h.manager.setScreenPosition(sideViewPoint(2, 7));
    // The hit passed in is the origin, so the height of 7 can come only from the cursor position
    // set before.
    h.manager.onDraging_GenSup_OnModel(&model, QVector3D(), kUpward, nullptr, QVector3D());
    EXPECT_NEAR(b->startPoint.z(), 7.0f, 1e-4f) << "over a model alike";
    h.manager.parts().looks().setAngleValue(1.0f);
    h.manager.setScreenPosition(sideViewPoint(2, 9));
    // The cursor now stands for height 9, but in a top view it says nothing about height, so the 7
    // from the last move is kept.
    h.manager.onDraging_GenSup_OnTray(QVector3D(9, 0, 0), true, nullptr, QVector3D());
    EXPECT_NEAR(b->startPoint.z(), 7.0f, 1e-4f) << "top view: the previous top stays";
    EXPECT_TRUE(std::isfinite(b->length) && std::isfinite(b->direction.z()));
}

// A little support stays a mere preview while it is dragged: moves push nothing, and the release
// decides whether it joins a model or is thrown away.
TEST_F(SupportDrawEdgeTest, LittleSupports)
{
    h.params.p->setGenerateLittleSupport(true);
    // Drawn from a model and released over it: one command, the nodes join the model.
    h.manager.onDragingStart_GenSup_fromModel(&model, QVector3D(0, 0, 12), QVector3D(0, 0, -1));
    KivoSupportListPtr list = drawnList();
    ASSERT_EQ(list->size(), 3) << "two touch balls and the little body";
    const Record little = typed(list, T::SUPPORT_DATA_LITTLE);
    // Before any move the little body reaches 0.5 from the start along the given direction: 12 -
    // 0.5 = 11.5.
    EXPECT_NEAR(little->endPoint.distanceToPoint(QVector3D(0, 0, 11.5f)), 0.0f, 1e-5f);
    h.manager.onDraging_GenSup_OnModel(&model, QVector3D(1, 0, 4), kUpward, nullptr, QVector3D());
    // The lower end goes exactly to the hit point, and the touch ball below has to move with it,
    // as it keeps a position of its own.
    EXPECT_EQ(little->endPoint, QVector3D(1, 0, 4));
    EXPECT_EQ(little->nextSupport()->startPoint, QVector3D(1, 0, 4)) << "the lower touch ball follows";
    EXPECT_EQ(h.stack.count(), 0) << "a little support lands nowhere";
    // The release is what puts the three nodes into the model's list and pushes the one command.
    h.manager.onDragingEnd_GenSup_OnModel(&model);
    ASSERT_EQ(h.stack.count(), 1);
    EXPECT_EQ(commandKind(h.stack.command(0)), "single");
    for (const auto& n : *list)
        EXPECT_TRUE(listed()->contains(n));

    // Released over the plate: gone, no command.
    h.manager.onDragingStart_GenSup_fromModel(&model, QVector3D(0, 0, 12), QVector3D(0, 0, -1));
    // A new drawing has new nodes, so the list is fetched again; the earlier pointer belongs to
    // the support already placed.
    list = drawnList();
    h.manager.onDraging_GenSup_OnTray(QVector3D(3, 0, 0), true, nullptr, QVector3D());
    h.manager.onDragingEnd_GenSup_OnTray(QVector3D(3, 0, 0), true);
    EXPECT_EQ(h.stack.count(), 1);
    EXPECT_EQ(orphansUnderContainer(h.manager, h.container), 0);
    for (const auto& n : *list)
        EXPECT_FALSE(h.container->containsNode(n.data()));

    // Drawn from a support over a support of another model: looked through, the little support
    // follows the face behind and stays with its own model.
    auto others = loneSupportRecords(30, 0);
    h.add(&other, others);
    h.manager.onDragingStart_GenSup_fromSupport(drawnNode(target[3]).data(), QVector3D(10, 0, 5));
    list = h.manager.parts().drawer().supportDragSupports();
    // The hit on the other model's support is at (30, 0, 6) and the face behind it at (2, 0, 3).
    // The end must take the second point, or the support would reach across to another model.
    h.manager.onDraging_GenSup_OnModel(&model, QVector3D(2, 0, 3), kUpward, drawnNode(others[3]).data(),
                                       QVector3D(30, 0, 6));
    EXPECT_EQ(h.manager.getMagneticSupportInstance(), nullptr) << "no target";
    EXPECT_EQ(typed(list, T::SUPPORT_DATA_LITTLE)->endPoint, QVector3D(2, 0, 3)) << "on the face behind";
    h.manager.onDragingEnd_GenSup_OnModel(&model);
    ASSERT_EQ(h.stack.count(), 2);
    // The command kind depends on where the drawing began: "single" from a model as above,
    // "little" from an existing support.
    EXPECT_EQ(commandKind(h.stack.command(1)), "little");
    for (const auto& n : *list) {
        EXPECT_EQ(n->instance(), &model);
        EXPECT_FALSE(h.manager.getAllSupports().value(&other)->contains(n));
    }
}

// Goes through the places where a snap is refused: a support of another model, a node of the
// drawing itself, and a point off the plate.
TEST_F(SupportDrawEdgeTest, TargetsOfOtherModelsOwnNodesAndEmptySpace)
{
    auto others = loneSupportRecords(30, 0);
    h.add(&other, others);
    KivoSupportInstance* const otherBody = drawnNode(others[3]).data();

    // Over the plate, a body of another model is named but nothing moves.
    h.manager.onDragingStart_GenSup_fromModel(&model, QVector3D(0, 0, 12), QVector3D(0, 0, -1));
    const KivoSupportListPtr list = drawnList();
    const Record body = typed(list, T::SUPPORT_DATA_BODY);
    const QVector3D before = body->endPoint;
    // Over the plate a support of another model is still reported as the target, but the body end
    // stays where it was. Over a model, further below, it is not reported at all.
    h.manager.onDraging_GenSup_OnTray(QVector3D(3, 0, 0), true, otherBody, QVector3D(30, 0, 5));
    EXPECT_EQ(body->endPoint, before);
    EXPECT_EQ(h.manager.getMagneticSupportInstance(), otherBody);

    // One of the drawn support's own nodes is no target.
    h.manager.onDraging_GenSup_OnModel(&model, QVector3D(2, 0, 3), kUpward, list->at(0).data(), QVector3D(0, 0, 12));
    EXPECT_EQ(h.manager.getMagneticSupportInstance(), nullptr);
    EXPECT_TRUE(typed(list, T::SUPPORT_DATA_MODEL_TOUCH_POINT)) << "it landed on the model instead";

    // Off the plate the lower end goes and the body hangs one radius short of the point.
    const QVector3D aim(3, 0, -20);
    // The second argument false means the cursor is off the plate. There is nothing to stand on,
    // so the lower end is removed and the body stops its radius of 0.5 short of the point.
    h.manager.onDraging_GenSup_OnTray(aim, false, nullptr, QVector3D());
    EXPECT_FALSE(typed(list, T::SUPPORT_DATA_MODEL_TOUCH_POINT));
    EXPECT_EQ(body->nextSupport(), Record());
    EXPECT_NEAR(body->endPoint.distanceToPoint(aim), 0.5f, 1e-4f);
    EXPECT_NEAR(body->length, body->startPoint.distanceToPoint(body->endPoint), 1e-4f);
    // A release off the plate discards the drawing even though it had landed on the model before.
    h.manager.onDragingEnd_GenSup_OnTray(aim, false);
    EXPECT_EQ(orphansUnderContainer(h.manager, h.container), 0);
    for (const auto& n : *list)
        EXPECT_FALSE(listed()->contains(n)) << "discarded";

    // A drawing from a support over another model's support makes no strut to it: the support is
    // looked through (the face behind lies too close below the start for a landing), and the
    // release with no target leaves nothing behind.
    h.stack.clear();
    // With the stack cleared, the count of 0 below speaks for this drawing alone.
    h.manager.onDragingStart_GenSup_fromSupport(drawnNode(target[3]).data(), QVector3D(10, 0, 5));
    const KivoSupportListPtr drawn = h.manager.parts().drawer().supportDragSupports();
    h.manager.onDraging_GenSup_OnModel(&model, QVector3D(2, 0, 3), kUpward, otherBody, QVector3D(30, 0, 6));
    EXPECT_EQ(h.manager.getMagneticSupportInstance(), nullptr);
    // No target is passed, and none was accepted during the move, so the release has nothing to
    // connect to.
    h.manager.onDragingEnd_GenSup_onSupport(nullptr, QVector3D());
    EXPECT_EQ(h.stack.count(), 0);
    EXPECT_TRUE(others[3]->connections.isEmpty() && target[3]->connections.isEmpty()) << "no strut";
    for (const auto& n : *drawn)
        EXPECT_FALSE(listed()->contains(n) || h.container->containsNode(n.data()));
    EXPECT_EQ(orphansUnderContainer(h.manager, h.container), 0);
}

// Two cases of a drawing that begins on a support: a landing on the plate that has to survive undo
// and redo, and a start support without a model that is taken into one.
TEST_F(SupportDrawEdgeTest, DrawnFromASupportOntoThePlateAndLittleSupportsOfNoModel)
{
    // The landing on the plate: the attach redo stands the body 0.001 below the foot's top.
    h.manager.onDragingStart_GenSup_fromSupport(drawnNode(target[3]).data(), QVector3D(10, 0, 5));
    const KivoSupportListPtr list = h.manager.parts().drawer().supportDragSupports();
    h.manager.onDraging_GenSup_OnTray(QVector3D(14, 0, 0), true, nullptr, QVector3D());
    ASSERT_EQ(h.stack.count(), 1);
    EXPECT_EQ(commandKind(h.stack.command(0)), "attach");
    const Record body = list->at(0)->treeRelation();
    const Record foot = body->nextSupport();
    ASSERT_TRUE(foot && foot->type == T::SUPPORT_DATA_FOOT);
    // With a foot height of 1 the foot's top is at 1.001 and the body ends at 1.0. The redo sets
    // this offset again, so the same check is repeated after undo and redo.
    EXPECT_NEAR(body->endPoint.z(), foot->startPoint.z() - 0.001f, 1e-6f);
    EXPECT_EQ(body->endPoint.x(), 14.0f);
    h.manager.onDragingEnd_GenSup_OnTray(QVector3D(14, 0, 0), true);
    h.stack.undo();
    // The body goes on pointing to its foot while the step is undone, and the redo puts that same
    // foot back into the model's list.
    EXPECT_EQ(body->nextSupport(), foot) << "undo keeps the lower link";
    h.stack.redo();
    EXPECT_NEAR(body->endPoint.z(), foot->startPoint.z() - 0.001f, 1e-6f);
    EXPECT_TRUE(listed()->contains(foot->supportInstance()));

    // A little support grown from a support of no model and released over a model: the start
    // support joins the model, and so does the little support.
    h.params.p->setGenerateLittleSupport(false);
    // The plate support has to be an ordinary one, so little supports are off while it is drawn
    // and switched on before the next drawing.
    h.manager.onDragingStart_GenSup_fromTray(QVector3D(-10, 0, 0), nullptr);
    const KivoSupportListPtr free = h.manager.parts().drawer().trayDragSupports();
    h.manager.onDragingEnd_GenSup_OnTray(QVector3D(-10, 0, 0), true);
    h.params.p->setGenerateLittleSupport(true);
    h.manager.onDragingStart_GenSup_fromSupport(free->at(0).data(), QVector3D(-10, 0, 2));
    const KivoSupportListPtr little = h.manager.parts().drawer().supportDragSupports();
    h.manager.onDraging_GenSup_OnModel(&model, QVector3D(-8, 0, 3), kUpward, nullptr, QVector3D());
    h.manager.onDragingEnd_GenSup_OnModel(&model);
    EXPECT_EQ(commandKind(h.stack.command(h.stack.count() - 1)), "little");
    // Both supports have to name the model as their owner and be in its list; the empty detached
    // list then shows that the start support was moved and not listed twice.
    for (const auto& n : *free + *little) {
        EXPECT_EQ(n->instance(), &model);
        EXPECT_TRUE(listed()->contains(n));
    }
    EXPECT_TRUE(h.manager.parts().store().detached()->isEmpty());
    EXPECT_EQ(orphansUnderContainer(h.manager, h.container), 0);
}

// Snapping to a support of no model makes it part of the model. That change has its own undo step,
// so it stays even when the drawing that caused it is cancelled or discarded.
TEST_F(SupportDrawEdgeTest, AdoptingASupportOfNoModelIsAStepOfItsOwn)
{
    h.manager.onDragingStart_GenSup_fromTray(QVector3D(-10, 0, 0), nullptr);
    const KivoSupportListPtr free = h.manager.parts().drawer().trayDragSupports();
    h.manager.onDragingEnd_GenSup_OnTray(QVector3D(-10, 0, 0), true);
    const Record freeBody = free->at(0)->treeRelation();
    // Drops the steps that drew the free support. Otherwise undoing everything below would remove
    // that support too, and the start snapshot could not match.
    h.stack.clear();
    const DrawSnapshot start = drawSnapshot(h.manager, h.container);

    // The first three cases end an ordinary drawing that has snapped, the last a little support.
    // Whatever the ending, the free support must have joined the model by then.
    const struct
    {
        const char* name;
        bool little;
        std::function<void()> end;
    } cases[] = {
        {"snapped, then Escape", false, [&] { h.manager.onCancelDragingGenerateSupport(); }},
        {"snapped, then released off the plate", false,
         [&] { h.manager.onDragingEnd_GenSup_OnTray(QVector3D(3, 0, -50), false); }},
        {"snapped, then released on it", false, [&] { h.manager.onDragingEnd_GenSup_onSupport(nullptr, {}); }},
        {"a little support released on it", true, [&] { h.manager.onDragingEnd_GenSup_onSupport(nullptr, {}); }},
    };
    for (const auto& c : cases) {
        h.params.p->setGenerateLittleSupport(c.little);
        h.manager.onDragingStart_GenSup_fromModel(&model, QVector3D(0, 0, 12), QVector3D(0, 0, -1));
        h.manager.onDraging_GenSup_OnModel(&model, QVector3D(2, 0, 3), kUpward, free->at(0).data(),
                                           freeBody->startPoint + QVector3D(0, 0, -1));
        // For a little support the adoption is looked at after the release, not during the move.
        if (!c.little) {
            EXPECT_EQ(free->at(0)->instance(), &model) << c.name << ": the snap adopts the support";
        }
        c.end();
        EXPECT_EQ(free->at(0)->instance(), &model) << c.name << ": the support joined the model";
        // Taken before the undo, as the state that the redo of all steps has to reach again.
        const DrawSnapshot end = drawSnapshot(h.manager, h.container);
        // Undoes until nothing is left instead of a fixed number of times, as the cases need not
        // push equally many steps.
        while (h.stack.canUndo())
            h.stack.undo();
        EXPECT_TRUE(drawSnapshot(h.manager, h.container) == start) << c.name << ": undo of everything";
        EXPECT_EQ(h.manager.parts().store().detached()->size(), 2) << c.name << ": a support of no model again";
        for (const auto& n : *free)
            EXPECT_EQ(n->instance(), nullptr) << c.name;
        while (h.stack.canRedo())
            h.stack.redo();
        EXPECT_TRUE(drawSnapshot(h.manager, h.container) == end) << c.name << ": redo of everything";
        EXPECT_EQ(orphansUnderContainer(h.manager, h.container), 0) << c.name;
        // Makes the support free again for the next case, and the clear keeps the steps of this
        // case out of the next one's undo and redo loops.
        while (h.stack.canUndo())
            h.stack.undo();
        h.stack.clear();
    }
}

// Moving off the plate takes away the lower end without pushing a command, so the scene no longer
// matches what the landing's command left. Escape has to restore that state, because the undo that
// follows starts from it.
TEST_F(SupportDrawEdgeTest, EscapeAfterALandingAndAMoveOffThePlateKeepsTheLanding)
{
    const struct
    {
        const char* name;
        std::function<void()> land;
        // The record directly below the body: on a model that is the joint and not the touch
        // point, on the plate it is the foot.
        T::SupportDataType lowerEnd;
    } cases[] = {
        {"landed on the model",
         [&] { h.manager.onDraging_GenSup_OnModel(&model, QVector3D(2, 0, 3), kUpward, nullptr, QVector3D()); },
         T::SUPPORT_DATA_MODEL_JOINT},
        {"landed on the plate", [&] { h.manager.onDraging_GenSup_OnTray(QVector3D(3, 1, 0), true, nullptr, {}); },
         T::SUPPORT_DATA_FOOT},
    };
    for (const auto& c : cases) {
        // Taken again for each case, before the drawing starts; it is what the undo of the landing
        // has to give back.
        const DrawSnapshot start = drawSnapshot(h.manager, h.container);
        h.manager.onDragingStart_GenSup_fromModel(&model, QVector3D(0, 0, 12), QVector3D(0, 0, -1));
        const KivoSupportListPtr list = drawnList();
        c.land();
        ASSERT_EQ(h.stack.count(), 1) << c.name;
        const Record body = typed(list, T::SUPPORT_DATA_BODY);
        const Record lower = body->nextSupport();
        ASSERT_TRUE(lower && lower->type == c.lowerEnd) << c.name;
        // Serves twice: Escape has to return to this state, and so does the redo after the undo.
        const DrawSnapshot landed = drawSnapshot(h.manager, h.container);
        const QVector3D bodyEnd = body->endPoint;

        h.manager.onDraging_GenSup_OnTray(QVector3D(3, 0, -20), false, nullptr, QVector3D());
        ASSERT_FALSE(body->nextSupport()) << c.name << ": off the plate the lower end goes";
        h.manager.onCancelDragingGenerateSupport();
        // The very same lower record must return, not a new one of equal shape, and the body's end
        // must go back from the hanging point to where the landing put it.
        EXPECT_EQ(body->nextSupport(), lower) << c.name << ": Escape stands the support as the landing left it";
        EXPECT_EQ(body->endPoint, bodyEnd) << c.name;
        EXPECT_TRUE(drawSnapshot(h.manager, h.container) == landed) << c.name;
        EXPECT_EQ(orphansUnderContainer(h.manager, h.container), 0) << c.name;
        EXPECT_EQ(h.stack.count(), 1) << c.name << ": Escape pushes nothing";

        h.stack.undo();
        EXPECT_TRUE(drawSnapshot(h.manager, h.container) == start) << c.name << ": undo";
        h.stack.redo();
        EXPECT_TRUE(drawSnapshot(h.manager, h.container) == landed) << c.name << ": redo gives the landing back";
        // Takes the landed support out again, so the next case also begins with the target alone
        // and an empty stack.
        h.stack.undo();
        h.stack.clear();
    }
}
