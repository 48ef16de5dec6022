// Supports following their model, size edits, mirroring, bases and the panels' edit requests.
#include "KivoSupportGeometry.h"
#include "KivoSupportSelection.h"
#include "KivoSupportStore.h"
#include "SupportManagerFixtures.h"

#include "KivoGeneralSupportFactory1.h"
#include "KivoSupportBase.h"
#include "KivoSupportData.h"
#include "KivoSupportFoot.h"
#include "KivoSupportHead.h"

#include <QSignalSpy>
#include <QtMath>

using namespace SupportManagerTest;

namespace {

// Tests here put ready-made records on a model through the harness, edit them through the manager
// or its parts, and read the same records back. The records are shared with the nodes, so a test
// can hold one and watch it change in place.
class FollowEditTest : public ::testing::Test
{
protected:
    // Every point of every record of the model's supports, in list order.
    QVector<QVector3D> points(KivoModelInstance* m)
    {
        QVector<QVector3D> out;
        for (const auto& node : *h.manager.getAllSupports().value(m)) {
            // The node's own position is taken along with its record's points, so a record that
            // moves without its node, or the other way round, shows up.
            out << node->treeRelation()->startPoint << node->treeRelation()->endPoint << node->getPosition();
            out += node->treeRelation()->basePoints;
        }
        return out;
    }

    // Builds a throwaway foot of the given shape and returns its vertex count. The tests compare
    // that count with a real foot's to tell which shape its mesh was built for.
    static int footVertices(KivoSupportParam::SupportShape shape)
    {
        KivoGeneralSupportFactory1 factory;
        auto foot = factory.createSupportFootInstance(shape, {0, 0, 1}, {0, 0, 0}, 1.0f).dynamicCast<KivoSupportFoot>();
        return foot->getData()->getVertexArray()->size();
    }

    Harness h;
    KivoModelInstance model;
};

} // namespace

// A move has to shift records and nodes alike, connections between supports included, and several
// moves have to add up to the same place as one.
TEST_F(FollowEditTest, MovesShiftEveryNodeAndRecordAndAddUp)
{
    QVector<Record> first = loneSupportRecords(0, 0);
    QVector<Record> second = loneSupportRecords(6, 0);
    connect(first[3], second[3]);
    // Connecting the two bodies makes a further record, kept on the body. It is added with the
    // rest so that it is moved and compared as well.
    h.add(&model, first + second + QVector<Record>{first[3]->connections.first()});
    const QVector<QVector3D> before = points(&model);
    const QVector3D headDirection = first[1]->direction;

    h.manager.onSelectedMoving(&model, QVector3D(5, -3, 0));
    QVector<QVector3D> after = points(&model);
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i) {
        // Ball records keep their end point (only the start point names a ball's centre).
        if (after[i] != before[i]) {
            EXPECT_LT(after[i].distanceToPoint(before[i] + QVector3D(5, -3, 0)), 1e-4f) << "point " << i;
        }
    }
    EXPECT_LT(first[0]->startPoint.distanceToPoint({5, -3, 10}), 1e-5f);
    // A direction is not a point, so a shift must leave it exactly as it was.
    EXPECT_EQ(first[1]->direction, headDirection);
    EXPECT_FLOAT_EQ(first[3]->startRadius, 1.0f);

    Harness other;
    KivoModelInstance twin;
    other.add(&twin, loneSupportRecords(0, 0));
    for (int i = 0; i < 3; ++i)
        other.manager.onSelectedMoving(&twin, QVector3D(1, 0, 0));
    // The first model goes back by the same offset and then 3 along x, so its net move is 3, the
    // same as the twin's three steps of 1.
    h.manager.onSelectedMoving(&model, QVector3D(-5, 3, 0));
    h.manager.onSelectedMoving(&model, QVector3D(3, 0, 0));
    const auto a = *other.manager.getAllSupports().value(&twin);
    for (int i = 0; i < a.size(); ++i) {
        // The twin's five parts pair with the first five of this model because records are listed
        // in the order they were added.
        EXPECT_LT(a[i]->getPosition().distanceToPoint(first[i]->supportInstance()->getPosition()), 1e-4f)
            << "three steps of 1 equal one of 3, part " << i;
    }
}

// The turn is about the model's position, (2, 2). The touch point lies 10 to the right of it, so a
// quarter turn takes it to y 2 + 10 = 12, and a reversed turn to y 2 - 10 = -8.
TEST_F(FollowEditTest, QuarterTurnAndMirrorFlags)
{
    struct Case
    {
        int flags;
        bool inverse;
    };
    // The number of set bits does not decide the sense of the turn: 4 has one bit and turns
    // forward, 6 has two and turns backward.
    for (const Case c :
         {Case{0, false}, Case{1, true}, Case{3, false}, Case{4, false}, Case{6, true}, Case{7, false}}) {
        // Turning changes the records in place, so each case needs a scene and a model of its own.
        Harness fresh;
        KivoModelInstance m;
        m.setPosition(QVector3D(2, 2, 0));
        m.setMirrorFlag(c.flags);
        QVector<Record> records = loneSupportRecords(12, 2);
        fresh.add(&m, records);
        fresh.manager.onSelectedBeginRotate(&m, QQuaternion::fromAxisAndAngle(0, 0, 1, 90));
        const QVector3D expected = c.inverse ? QVector3D(2, -8, 10) : QVector3D(2, 12, 10);
        EXPECT_LT(records[0]->startPoint.distanceToPoint(expected), 1e-4f) << "flags " << c.flags;
        EXPECT_LT(records[0]->supportInstance()->getPosition().distanceToPoint(expected), 1e-4f) << "flags " << c.flags;
        EXPECT_NEAR(records[1]->direction.length(), 1.0f, 1e-5) << "head direction stays normalised";
        EXPECT_EQ(records[4]->direction, QVector3D(0, 0, -1)) << "a foot keeps its direction";
    }
}

// Changing one part's size has to carry over to the ends that touch it, or gaps open between the
// parts. The foot is the fixed end, so the body takes up the difference.
TEST_F(FollowEditTest, SizeEditsKeepThePartsJoined)
{
    h.params.p->setCurrentTouchHeadRate(0.8f, false);
    QVector<Record> r = loneSupportRecords(0, 0, 10); // head 10 -> 8, body 8 -> 1
    h.add(&model, r);
    auto* headNode = dynamic_cast<KivoSupportHead*>(r[1]->supportInstance().data());
    const auto oldMesh = headNode->getData();

    KivoSupportGeometry::updateTouchPointSize(0.6f, r[0]->supportInstance().data());
    EXPECT_FLOAT_EQ(r[0]->startRadius, 0.6f);
    // The head's narrow end is the touch radius times the head rate, 0.6 x 0.8 = 0.48. Its wide
    // end belongs to the body and stays at 1.
    EXPECT_FLOAT_EQ(r[1]->startRadius, 0.48f);
    EXPECT_FLOAT_EQ(r[1]->endRadius, 1.0f);
    EXPECT_NE(headNode->getData(), oldMesh) << "the head mesh is rebuilt";

    const float bodyLength = r[3]->length;
    KivoSupportGeometry::updateHeadLength(3.0f, r[1]->supportInstance().data());
    // The two edits show that a length is absolute and does not pile up: the head ends at z 10 - 4
    // = 6, and the body goes from 7 mm to 5, losing 2 mm in all.
    KivoSupportGeometry::updateHeadLength(4.0f, r[1]->supportInstance().data());
    EXPECT_LT(r[1]->endPoint.distanceToPoint({0, 0, 6}), 1e-5f);
    EXPECT_EQ(r[2]->startPoint, r[1]->endPoint) << "the joint follows";
    EXPECT_EQ(r[3]->startPoint, r[1]->endPoint) << "the body's top follows";
    EXPECT_NEAR(r[3]->length, bodyLength - 2.0f, 1e-5) << "from 2 to 4: the body is 2 mm shorter";
    EXPECT_LT(r[4]->startPoint.distanceToPoint({0, 0, 1.001f}), 1e-5f) << "the foot stays";
}

// Two heads meet in one joint above a single body. The edit starts at the foot, so the radius has
// to climb against the direction of the links and reach both branches at the joint.
TEST_F(FollowEditTest, BodyRadiusSpreadsThroughMergedBranches)
{
    const QVector3D j(0, 0, 8);
    auto touchA = record(KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT, {-2, 0, 10}, {-2, 0, 10}, 0.3f);
    auto headA = record(KivoSupportTreeData::SUPPORT_DATA_HEAD, {-2, 0, 10}, j, 0.15f);
    auto touchB = record(KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT, {2, 0, 10}, {2, 0, 10}, 0.3f);
    auto headB = record(KivoSupportTreeData::SUPPORT_DATA_HEAD, {2, 0, 10}, j, 0.15f);
    auto joint = record(KivoSupportTreeData::SUPPORT_DATA_JOINT, j, j, 1.0f);
    auto body = record(KivoSupportTreeData::SUPPORT_DATA_BODY, j, {0, 0, 1}, 1.0f);
    auto foot = record(KivoSupportTreeData::SUPPORT_DATA_FOOT, {0, 0, 1.001f}, {0, 0, 0}, 1.0f);
    link(touchA, headA);
    link(headA, joint);
    link(touchB, headB);
    link(headB, joint);
    link(joint, body);
    link(body, foot);
    h.add(&model, {touchA, headA, touchB, headB, joint, body, foot});
    KivoSupportGeometry::updateBodyRadius(1.2f, foot->supportInstance().data());
    for (const Record& r : {foot, body, joint})
        EXPECT_FLOAT_EQ(r->startRadius, 1.2f) << "kind " << r->type;
    // Only the head's end at the joint takes the body radius. The end at the touch point keeps its
    // own, so the climb stops inside the head.
    EXPECT_FLOAT_EQ(headA->endRadius, 1.2f);
    EXPECT_FLOAT_EQ(headB->endRadius, 1.2f);
    EXPECT_FLOAT_EQ(touchA->startRadius, 0.3f) << "touch points keep theirs";
    EXPECT_FLOAT_EQ(headA->startRadius, 0.15f);
}

// Mirroring works on one part at a time, so a whole model is mirrored by passing each of its nodes
// once. Skipping a part, or passing it twice, would pull the support apart.
TEST_F(FollowEditTest, MirrorTwiceReturnsTheStartAndBasesKeepTheirSpan)
{
    h.params.p->setBaseStyle(KivoSupportParam::BASE_STYLE_FULL);
    model.setPosition(QVector3D(10, 0, 0));
    QVector<Record> r = loneSupportRecords(12, 5);
    // The supports at x 4 and 16 lie evenly about the mirror plane at x 10, so they swap places
    // and the base has to cover 4 to 16 as before.
    h.add(&model, r + loneSupportRecords(4, 0) + loneSupportRecords(16, 3));
    // Bases are built from the supports already present, so this comes after the add; the new base
    // goes to the end of the list.
    h.manager.parts().store().generateAllSupportsBase();
    const auto list = *h.manager.getAllSupports().value(&model);
    const Record base = list.last()->treeRelation();
    ASSERT_EQ(base->type, KivoSupportTreeData::SUPPORT_DATA_BASE);
    const QVector<QVector3D> before = points(&model);
    auto* headNode = dynamic_cast<KivoSupportHead*>(r[1]->supportInstance().data());
    const auto oldMesh = headNode->getData();

    for (const auto& node : list)
        h.manager.updateSupportInstanceByX(node->treeRelation(), 10.0f);
    // The mirrored x is twice the plane minus the old value: 20 - 12 = 8.
    EXPECT_LT(r[0]->startPoint.distanceToPoint({8, 5, 10}), 1e-4f);
    EXPECT_NE(headNode->getData(), oldMesh) << "a mirrored head gets a new mesh";
    float low = 1e9f, high = -1e9f;
    for (const QVector3D& p : base->basePoints) {
        low = std::min(low, p.x());
        high = std::max(high, p.x());
    }
    EXPECT_NEAR(low, 4.0f, 1e-4);
    EXPECT_NEAR(high, 16.0f, 1e-4) << "the base keeps its X span";

    for (const auto& node : list)
        h.manager.updateSupportInstanceByX(node->treeRelation(), 10.0f);
    // Points are compared index by index, so the second mirror has to restore the order of the
    // base's points as well as their places.
    const QVector<QVector3D> after = points(&model);
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i)
        EXPECT_LT(after[i].distanceToPoint(before[i]), 1e-3f) << "point " << i;

    for (const auto& node : list)
        h.manager.updateSupportInstanceByY(node->treeRelation(), 1.0f);
    // About y 1 the touch point goes from 5 to 2 - 5 = -3, while x is back at 12 after the two X
    // mirrors.
    EXPECT_LT(r[0]->startPoint.distanceToPoint({12, -3, 10}), 1e-4f) << "only Y changes";
}

// One model goes through linear, full and point bases in turn. A model has at most one base, and
// its feet are reshaped to suit the style.
TEST_F(FollowEditTest, BasesPerStyleAndTheTrayExtent)
{
    QVector3D low, high;
    h.manager.parts().store().getFullTrayRect(low, high);
    // With no supports the rectangle comes back inside out, its low corner beyond its high one.
    // Callers have to expect this on an empty tray.
    EXPECT_EQ(low, QVector3D(9999, 9999, 0));
    EXPECT_EQ(high, QVector3D(-9999, -9999, h.params.p->footHeight()));

    h.params.p->setBaseStyle(KivoSupportParam::BASE_STYLE_LINEAR);
    h.add(&model, loneSupportRecords(-20, -5) + loneSupportRecords(15, 30) + loneSupportRecords(0, 0));
    // This is the shared list itself and not a copy, so its size follows each later rebuild of the
    // base.
    const auto list = h.manager.getAllSupports().value(&model);
    const int before = list->size();
    h.manager.parts().store().generateAllSupportsBase();
    ASSERT_EQ(list->size(), before + 1) << "one base";
    const Record base = list->last()->treeRelation();
    EXPECT_EQ(base->type, KivoSupportTreeData::SUPPORT_DATA_BASE);
    EXPECT_EQ(list->last()->index(), before);
    // Three supports give three base points, one for each.
    EXPECT_EQ(base->basePoints.size(), 3);
    EXPECT_FLOAT_EQ(base->length, float(double(h.params.p->footHeight()) + 0.001));
    const auto foot = Harness::nodeOf(list, KivoSupportTreeData::SUPPORT_DATA_FOOT).dynamicCast<KivoSupportFoot>();
    EXPECT_EQ(foot->treeRelation()->baseStyle, KivoSupportParam::BASE_STYLE_LINEAR);
    EXPECT_EQ(foot->getData()->getVertexArray()->size(), footVertices(KivoSupportParam::SUPPORT_SHAPE_ON_BASE));

    h.manager.parts().store().getFullTrayRect(low, high);
    // Each corner gathers the extremes of different supports: x runs from -20 to 15 and y from -5
    // to 30. The height comes from the foot, not from the parts above it.
    EXPECT_EQ(low, QVector3D(-20, -5, 0));
    EXPECT_EQ(high, QVector3D(15, 30, h.params.p->footHeight()));

    h.params.p->setBaseStyle(KivoSupportParam::BASE_STYLE_FULL);
    // Built twice on top of the linear base, so a rebuild has to replace the old base and not add
    // another.
    h.manager.parts().store().generateAllSupportsBase();
    h.manager.parts().store().generateAllSupportsBase();
    EXPECT_EQ(list->size(), before + 1) << "never two bases";

    h.params.p->setBaseStyle(KivoSupportParam::BASE_STYLE_POINT);
    h.manager.parts().store().generateAllSupportsBase();
    EXPECT_EQ(list->size(), before) << "Point removes the base";
    // The foot node fetched under the linear style is still the one in use: its mesh is swapped in
    // place, so pointers to it stay good through a style change.
    EXPECT_EQ(foot->getData()->getVertexArray()->size(), footVertices(h.params.p->supportShape()))
        << "the feet get the body shape back";
}

TEST_F(FollowEditTest, BaseFollowsAMove)
{
    h.params.p->setBaseStyle(KivoSupportParam::BASE_STYLE_FULL);
    h.add(&model, loneSupportRecords(0, 0) + loneSupportRecords(6, 0));
    h.manager.parts().store().generateAllSupportsBase();
    const Record base = h.manager.getAllSupports().value(&model)->last()->treeRelation();
    // The vector is copied by value, so the old points survive when the base's own are moved.
    const QVector<QVector3D> before = base->basePoints;
    h.manager.onSelectedMoving(&model, QVector3D(5, -3, 0));
    ASSERT_EQ(base->basePoints.size(), before.size());
    for (int i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(base->basePoints[i].x(), before[i].x() + 5, 1e-4);
        EXPECT_NEAR(base->basePoints[i].y(), before[i].y() - 3, 1e-4);
    }
}

// Touch point edits push a command for each change, while body radius edits are gathered between
// the first change and the end call. Both act on the selected support, so the selection comes
// first.
TEST_F(FollowEditTest, PanelEditsPushOneCommandPerChangeAndUndoShowsOldValues)
{
    QVector<Record> r = loneSupportRecords(0, 0);
    auto nodes = h.add(&model, r);
    h.manager.onSelectedSupport(nodes->first().data());
    // Read after selecting, so that only the edits are counted.
    const int start = h.stack.count();

    h.params.p->setSupportTouchPointRadius(0.5f, false);
    h.manager.editTouchPointSizeChanging(0.5f);
    h.params.p->setSupportTouchPointRadius(0.6f, false);
    h.manager.editTouchPointSizeChanging(0.6f);
    h.manager.endEditTouchPointSize();
    EXPECT_EQ(h.stack.count(), start + 2) << "one per change; an end with no edit open adds no empty step";
    EXPECT_FLOAT_EQ(r[0]->startRadius, 0.6f);

    h.params.p->setSupportBodyRadius(0.9f, false);
    h.manager.editSupportBodyRadiusChanging(0.8f);
    h.manager.editSupportBodyRadiusChanging(0.9f);
    h.manager.endEditSupportBodyRadius();
    EXPECT_EQ(h.stack.count(), start + 3) << "a body-radius edit is one command";
    EXPECT_FLOAT_EQ(r[3]->startRadius, 0.9f);

    // Earlier edits may have notified the panels too; after clearing, what is found here can only
    // come from the undo.
    h.delegate.whole.clear();
    h.stack.undo();
    // One undo goes back past both changes, 0.9 and 0.8, to the radius the body was made with.
    EXPECT_FLOAT_EQ(r[3]->startRadius, 1.0f);
    ASSERT_FALSE(h.delegate.whole.isEmpty());
    EXPECT_FLOAT_EQ(h.delegate.whole.last().bodyRadius, 1.0f) << "the panels are shown the old value";

    // A signal spy records only what is emitted after it is built, so it has to exist before the
    // mode changes.
    QSignalSpy mode(&h.manager, &KivoSupportManager::sig_supportEditModeChanged);
    h.manager.changeEditMode(QStringLiteral("Advanced"));
    ASSERT_EQ(mode.count(), 1);
    EXPECT_EQ(mode.first().first().toString(), QStringLiteral("Advanced"));

    const int steps = h.stack.count();
    h.manager.onChangeSupportShowState(KivoSupportInstance::SHOW_STATE_HIDDEN);
    // Hiding the supports also drops the selection, so later panel edits have no hidden support to
    // act on.
    EXPECT_TRUE(h.manager.parts().selection().selected().isEmpty());
    EXPECT_EQ(h.stack.count(), steps) << "the hidden state pushes nothing";
}
