// Nodes built from records, little supports, tree walks, and the zigzag struts (drawn off screen).
#include "KivoSupportRecordBuilder.h"
#include "SupportManagerFixtures.h"

#include "KivoGLTest.h"
#include "KivoMeshFixtures.h"
#include "KivoSupportBody.h"
#include "KivoTestModels.h"
#include "KivoTouchSupportInstance.h"

#include <cmath>

using namespace SupportManagerTest;

namespace {

// Scales the unit cube into the box from low to high, axis by axis: 0 lands on low and 1 on high.
// With low (1.2, -5, 0) and high (1.8, 5, 3), the corner (1, 0, 1) becomes (1.8, -5, 3).
QSharedPointer<KivoModelInstance> boxModel(const QVector3D& low, const QVector3D& high)
{
    KivoTest::Meshes::IndexedMesh m = KivoTest::Meshes::cube(1.0f);
    for (QVector3D& v : m.vertices)
        v = low + v * (high - low);
    auto instance = QSharedPointer<KivoModelInstance>::create();
    instance->addChild(KivoTest::complete(m));
    return instance;
}

// The model has no mesh: these tests use it only as the owner under which nodes are listed and
// numbered.
class SupportRecordsTest : public ::testing::Test
{
protected:
    Harness h;
    KivoModelInstance model;
};

// Stands on the GL fixture because looking for struts draws the model, so these tests need real
// meshes from boxModel.
class ZigzagTest : public KivoTest::GLTest
{
protected:
    Harness h;
};

} // namespace

TEST_F(SupportRecordsTest, NodesAreNumberedAfterTheModelsExistingNodes)
{
    auto group = spKivoGroup::create();
    // Without records the builder still returns a list, an empty one rather than null, and hangs
    // nothing in the group.
    QVector<Record> none;
    EXPECT_TRUE(h.manager.generateSupportInstance(&model, group, none)->isEmpty());
    EXPECT_EQ(group->getNumChildren(), 0);

    // Puts five nodes into the model's list first, so the next free index is 5 and not 0.
    h.add(&model, loneSupportRecords(0, 0));
    QVector<Record> records = loneSupportRecords(5, 0);
    auto nodes = h.manager.generateSupportInstance(&model, group, records);
    ASSERT_EQ(nodes->size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(nodes->at(i)->index(), 5 + i) << "node " << i;
        EXPECT_EQ(nodes->at(i)->instance(), &model);
        // Record and node must point at each other, since later edits go from either one to its
        // partner.
        EXPECT_EQ(nodes->at(i)->treeRelation(), records[i]);
        EXPECT_EQ(records[i]->supportInstance(), nodes->at(i));
        EXPECT_TRUE(records[i]->merged);
    }
    EXPECT_EQ(group->getNumChildren(), 5);

    auto detachedGroup = spKivoGroup::create();
    QVector<Record> more = loneSupportRecords(9, 0);
    // The overload without a model has no list to count in, so its nodes get neither an owner nor
    // a number.
    auto detached = h.manager.generateSupportInstance(detachedGroup, more);
    EXPECT_FALSE(detached->first()->instance());
    EXPECT_EQ(detached->first()->index(), -1) << "nodes of no model keep index -1";
}

TEST_F(SupportRecordsTest, BallsTakeTheParameterTouchRadius)
{
    // Must be set before the nodes are built, as the ball takes its radius at that moment.
    h.params.p->setSupportTouchPointRadius(0.4f, false);
    QVector<Record> records = loneSupportRecords(0, 0);
    auto nodes = h.add(&model, records);
    auto ball =
        Harness::nodeOf(nodes, KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT).dynamicCast<KivoTouchSupportInstance>();
    ASSERT_TRUE(ball);
    EXPECT_FLOAT_EQ(ball->getRadius(), 0.4f) << "whatever the record holds (0.3)";
}

TEST_F(SupportRecordsTest, LittleSupportBecomesThreeNodesOfAQuarterBodyRadius)
{
    // A quarter of 2.0 gives the 0.5 expected of all three nodes below, while the record's own 0.7
    // stays in the records.
    h.params.p->setSupportBodyRadius(2.0f, false);
    auto little = record(KivoSupportTreeData::SUPPORT_DATA_LITTLE, {0, 0, 5}, {0, 0, 3}, 0.7f);
    auto group = spKivoGroup::create();
    QVector<Record> records{little};
    auto nodes = h.manager.generateSupportInstance(&model, group, records);
    ASSERT_EQ(nodes->size(), 3);
    // One record goes in and three nodes come out, ordered from top to bottom: new touch point,
    // the little record itself, new touch point on the model.
    auto upper = nodes->at(0)->treeRelation();
    auto lower = nodes->at(2)->treeRelation();
    EXPECT_EQ(upper->type, KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT);
    EXPECT_EQ(lower->type, KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT);
    EXPECT_EQ(nodes->at(1)->treeRelation(), little);
    // The chain has to be linked in both directions, or a walk started from one end would miss
    // parts.
    EXPECT_EQ(upper->nextSupport(), little);
    EXPECT_EQ(little->nextSupport(), lower);
    EXPECT_EQ(little->presSupports, QVector<Record>{upper});
    EXPECT_EQ(lower->presSupports, QVector<Record>{little});
    EXPECT_FLOAT_EQ(upper->startRadius, 0.7f) << "the new records carry the little record's end radius";
    EXPECT_FLOAT_EQ(nodes->at(0).dynamicCast<KivoTouchSupportInstance>()->getRadius(), 0.5f);
    EXPECT_FLOAT_EQ(nodes->at(2).dynamicCast<KivoTouchSupportInstance>()->getRadius(), 0.5f);
    EXPECT_FLOAT_EQ(nodes->at(1).dynamicCast<KivoSupportBody>()->radius(), 0.5f);
    EXPECT_EQ(nodes->at(2)->index(), 2);
}

TEST_F(SupportRecordsTest, TreeWalksFromTopAndBottomAgree)
{
    QVector<Record> records = loneSupportRecords(0, 0);
    h.add(&model, records);
    QList<QSharedPointer<KivoSupportInstance>> fromTop;
    QList<QSharedPointer<KivoSupportInstance>> fromFoot;
    h.manager.parts().builder().findAllNextAndPresSupports(records.first(), fromTop);
    h.manager.parts().builder().findAllNextAndPresSupports(records.last(), fromFoot);
    // List equality includes the order, so both walks must give the same sequence and not merely
    // the same nodes.
    EXPECT_EQ(fromTop, fromFoot);
    EXPECT_EQ(fromTop.size(), 5);
    QList<QSharedPointer<KivoSupportInstance>> above;
    // This walk goes upwards only and counts the part it starts from; body and foot below the
    // joint stay out.
    h.manager.parts().builder().findAllPresSupport(records[2], above);
    EXPECT_EQ(above.size(), 3) << "joint, head, touch point";
}

TEST_F(ZigzagTest, OneStrutBetweenANeighbourAndTheNewBody)
{
    h.params.p->setSupportPointSpace(4.8f, false);
    // The box stands far from both bodies, so no strut can be refused for cutting through the
    // model.
    auto model = boxModel({100, 100, 0}, {110, 110, 10});
    QVector<Record> standing = loneSupportRecords(0, 0);
    h.add(model.data(), standing);
    auto body = record(KivoSupportTreeData::SUPPORT_DATA_BODY, {3, 0, 8}, {3, 0, 1}, 1.0f);

    const auto struts = h.manager.parts().builder().generateSupportsConn(model.data(), body);
    ASSERT_EQ(struts.size(), 1) << "the second strut would reach above the neighbour's top";
    const Record& c = struts.first();
    EXPECT_EQ(c->type, KivoSupportTreeData::SUPPORT_DATA_CONNECTION);
    // The strut climbs 3 over a gap of 3, from z 1.5 on the neighbour to z 4.5 on the new body,
    // which is 45 degrees.
    EXPECT_LT(c->startPoint.distanceToPoint({0, 0, 1.5f}), 1e-4f);
    EXPECT_LT(c->endPoint.distanceToPoint({3, 0, 4.5f}), 1e-4f);
    // The order counts: the standing neighbour first, the new body second. The bodies in turn must
    // both know the strut, or removing one of them would leave it behind.
    EXPECT_EQ(c->connectedSupports, (QVector<KivoSupportTreeData*>{standing[3].data(), body.data()}));
    EXPECT_TRUE(standing[3]->connections.contains(c));
    EXPECT_TRUE(body->connections.contains(c));
}

TEST_F(ZigzagTest, NoStrutWhenTooCloseTooFarOrAtTheSamePlace)
{
    auto model = boxModel({100, 100, 0}, {110, 110, 10});
    h.add(model.data(), loneSupportRecords(0, 0));
    // The neighbour stands at x 0, so each x is also the distance between the bodies: 1.5 is too
    // close, 30 too far, and 0 is the same place.
    for (float x : {1.5f, 30.0f, 0.0f}) {
        auto body = record(KivoSupportTreeData::SUPPORT_DATA_BODY, {x, 0, 8}, {x, 0, 1}, 1.0f);
        EXPECT_TRUE(h.manager.parts().builder().generateSupportsConn(model.data(), body).isEmpty())
            << "new body at x = " << x;
    }
    // Two bodies at the same place would swap the points without end.
    auto a = record(KivoSupportTreeData::SUPPORT_DATA_BODY, {0, 0, 8}, {0, 0, 1}, 1.0f);
    auto b = record(KivoSupportTreeData::SUPPORT_DATA_BODY, {0, 0, 9}, {0, 0, 1}, 1.0f);
    QVector3D from(0, 0, 2);
    QVector3D to(0, 0, 3);
    QVector<Record> out;
    // Calls the strut builder directly with chosen points, past the choice of neighbours. That the
    // call returns at all is half of what is checked.
    h.manager.parts().builder().generateSupportConnection(model.data(), from, to, a.data(), b.data(), out);
    EXPECT_TRUE(out.isEmpty());
}

TEST_F(ZigzagTest, ASegmentThroughTheModelMakesNoStrutThere)
{
    // A wall between the two bodies, low enough that a higher strut passes above it.
    auto model = boxModel({1.2f, -5, 0}, {1.8f, 5, 3.0f});
    // Both bodies reach up to z 20, which leaves plenty of room for further tries above the wall.
    auto a = record(KivoSupportTreeData::SUPPORT_DATA_BODY, {0, 0, 20}, {0, 0, 1}, 0.2f);
    auto b = record(KivoSupportTreeData::SUPPORT_DATA_BODY, {3, 0, 20}, {3, 0, 1}, 0.2f);
    // The first segment rises from z 1.5 to 2.5 over x 0 to 3, so it crosses the wall between z
    // 1.9 and 2.1, below the wall's top at 3.
    QVector3D from(0, 0, 1.5f);
    QVector3D to(3, 0, 2.5f);
    QVector<Record> out;
    h.manager.parts().builder().generateSupportConnection(model.data(), from, to, a.data(), b.data(), out);
    // The loop below would pass on an empty list, so at least one strut is demanded first.
    ASSERT_FALSE(out.isEmpty());
    // Even the lower end of each strut must lie above 2.5, the higher end of the blocked segment.
    for (const Record& c : out)
        EXPECT_GT(std::min(c->startPoint.z(), c->endPoint.z()), 2.5f) << "struts start above the first try";
}
