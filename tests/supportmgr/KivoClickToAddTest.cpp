// Adding a support by a click on a real model: tilt, refusals, lean, landing on the model below,
// and the undo step. The ray tests render off screen with a context sharing the fixture's.
#include "KivoSupportStore.h"
#include "SupportManagerFixtures.h"

#include "KivoGLTest.h"
#include "KivoMeshFixtures.h"
#include "KivoTestModels.h"

#include <QtMath>

#include <cmath>

using namespace SupportManagerTest;

namespace {

// Each vertex of the cube is scaled by the box's size and shifted to its low corner, axis by axis.
// This relies on the cube spanning 0 to 1: with low (0, 0, 10) and high (10, 10, 20), vertex (1,
// 1, 0) lands on (10, 10, 10). The indices stay as they are, so high must exceed low on every axis
// to keep the faces' winding.
KivoTest::Meshes::IndexedMesh boxMesh(const QVector3D& low, const QVector3D& high)
{
    KivoTest::Meshes::IndexedMesh m = KivoTest::Meshes::cube(1.0f);
    for (QVector3D& v : m.vertices)
        v = low + v * (high - low);
    return m;
}

// The caller must hold the returned pointer for as long as the model is in use, since the tests
// hand only its raw pointer to the manager.
QSharedPointer<KivoModelInstance> modelOf(const KivoTest::Meshes::IndexedMesh& mesh)
{
    auto instance = QSharedPointer<KivoModelInstance>::create();
    instance->addChild(KivoTest::complete(mesh));
    return instance;
}

class ClickToAddTest : public KivoTest::GLTest
{
protected:
    void SetUp() override
    {
        KivoTest::GLTest::SetUp();
        // The expected numbers in the tests follow from these values: a head of length 2 straight
        // down from z 10 ends at z 8, and the touch radius 0.3 times the rate 0.5 gives the head's
        // start radius 0.15. A test that needs other values overrides them before its click.
        h.params.p->setSupportHeadLength(2.0f, false);
        h.params.p->setSupportBodyRadius(1.0f, false);
        h.params.p->setSupportTouchPointRadius(0.3f, false);
        h.params.p->setCurrentTouchHeadRate(0.5f, false);
        h.params.p->setFootHeight(1.0f, false);
        h.params.p->setTiltAngle(0.0f, false);
        h.params.p->setHasConn(false);
        h.params.p->setBaseStyle(KivoSupportParam::BASE_STYLE_POINT);
        h.params.p->setSupportShape(KivoSupportParam::SUPPORT_SHAPE_PLUS);
        // A floating box, z 10 to 20, with nothing under it.
        model = modelOf(boxMesh({0, 0, 10}, {10, 10, 20}));
    }

    // Clicks and returns the records of the nodes added (empty when nothing was).
    QVector<Record> click(QVector3D point, QVector3D& normal, KivoModelInstance* target = nullptr)
    {
        // A refused click is recognised by the undo stack not growing, so the early return below
        // gives an empty list.
        const int before = h.stack.count();
        h.manager.onAddSupport(target ? target : model.data(), point, normal, &context);
        EXPECT_FALSE(QOpenGLContext::currentContext()) << "no context is current afterwards";
        // The click leaves no context current, so the fixture's own is made current again for the
        // GL work that follows, on the refused path too.
        context.makeCurrent(&surface);
        QVector<Record> records;
        if (h.stack.count() == before)
            return records;
        // These are all the supports of the target, not just the newest, so the result equals what
        // was added only on a model's first click.
        const auto list = h.manager.getAllSupports().value(target ? target : model.data());
        for (const auto& node : *list)
            records.append(node->treeRelation());
        return records;
    }

    // Returns the first record of the type, or a null one when there is none, so callers assert on
    // it before reading its fields.
    static Record ofKind(const QVector<Record>& records, KivoSupportTreeData::SupportDataType type)
    {
        for (const Record& r : records) {
            if (r->type == type)
                return r;
        }
        return {};
    }

    Harness h;
    QSharedPointer<KivoModelInstance> model;
};

} // namespace

TEST_F(ClickToAddTest, StraightDownClickStandsOnThePlate)
{
    QVector3D normal(0, 0, -1);
    const auto records = click({5, 5, 10}, normal);
    ASSERT_EQ(records.size(), 5);
    const Record head = ofKind(records, KivoSupportTreeData::SUPPORT_DATA_HEAD);
    const Record body = ofKind(records, KivoSupportTreeData::SUPPORT_DATA_BODY);
    const Record foot = ofKind(records, KivoSupportTreeData::SUPPORT_DATA_FOOT);
    ASSERT_TRUE(head && body && foot);
    EXPECT_EQ(normal, QVector3D(0, 0, -1)) << "45 degrees or steeper is used unchanged";
    EXPECT_LT(head->endPoint.distanceToPoint({5, 5, 8}), 1e-5f);
    EXPECT_FLOAT_EQ(head->startRadius, 0.15f);
    EXPECT_LT(body->endPoint.distanceToPoint({5, 5, 1}), 1e-5f) << "vertical, ending at the foot height";
    // The foot starts 0.001 above the body's end and so overlaps it slightly; the tolerance of
    // 1e-5 is tight enough to tell 1.001 from 1.
    EXPECT_LT(foot->startPoint.distanceToPoint({5, 5, 1.001f}), 1e-5f);
    EXPECT_LT(foot->endPoint.distanceToPoint({5, 5, 0}), 1e-5f);
    EXPECT_EQ(foot->shape, KivoSupportParam::SUPPORT_SHAPE_PLUS) << "a Point base keeps the body shape";
    EXPECT_EQ(body->nextSupport(), foot);
}

TEST_F(ClickToAddTest, TenDegreesBelowHorizontalBecomesThirty)
{
    const float ten = qDegreesToRadians(10.0f);
    QVector3D normal(std::cos(ten), 0, -std::sin(ten));
    const auto records = click({10, 5, 15}, normal);
    ASSERT_EQ(records.size(), 5);
    const float thirty = qDegreesToRadians(30.0f);
    EXPECT_LT(normal.normalized().distanceToPoint({std::cos(thirty), 0, -std::sin(thirty)}), 1e-4f)
        << "the normal is written back turned by 20 degrees";
    // The vertical part of the unit vector along the head is the sine of its descent, so asin
    // gives the angle below the horizontal.
    const Record head = ofKind(records, KivoSupportTreeData::SUPPORT_DATA_HEAD);
    const QVector3D run = (head->endPoint - head->startPoint).normalized();
    EXPECT_NEAR(std::asin(-run.z()), thirty, 1e-4) << "the head descends 30 degrees";
}

TEST_F(ClickToAddTest, HeadEndingBelowTheBodyRadiusAddsNothing)
{
    // From z 3.5 a head of length 3 ends at z 0.5, under the body radius of 1. The fixture's
    // length of 2 would end at 1.5 and not reach this case.
    h.params.p->setSupportHeadLength(3.0f, false);
    auto low = modelOf(boxMesh({0, 0, 3.5f}, {10, 10, 8}));
    QVector3D normal(0, 0, -1);
    EXPECT_TRUE(click({5, 5, 3.5f}, normal, low.data()).isEmpty());
    EXPECT_EQ(h.stack.count(), 0);
}

TEST_F(ClickToAddTest, TiltLeansTheFootAwayFromTheModelCentre)
{
    h.params.p->setTiltAngle(10.0f, false);
    h.params.p->setBaseStyle(KivoSupportParam::BASE_STYLE_FULL);
    QVector3D normal(0, 0, -1);
    const auto records = click({2, 5, 10}, normal);
    ASSERT_EQ(records.size(), 5);
    const Record joint = ofKind(records, KivoSupportTreeData::SUPPORT_DATA_JOINT);
    const Record foot = ofKind(records, KivoSupportTreeData::SUPPORT_DATA_FOOT);
    // The lean shifts the foot sideways by the joint's height times the tangent of the tilt: about
    // 1.41 for a joint at z 8. The click at x 2 lies left of the centre, so the foot moves to a
    // smaller x and the difference is positive; y is already central and must not change.
    const float expected = joint->startPoint.z() * std::tan(qDegreesToRadians(10.0f));
    EXPECT_NEAR(joint->startPoint.x() - foot->endPoint.x(), expected, 1e-3) << "outward, away from x = 5";
    EXPECT_NEAR(foot->endPoint.y(), 5.0f, 1e-4);
    EXPECT_EQ(foot->shape, KivoSupportParam::SUPPORT_SHAPE_ON_BASE) << "any other base: the foot on a base";
}

TEST_F(ClickToAddTest, AModelBelowGivesSevenRecordsEndingOnIt)
{
    auto mesh = boxMesh({0, 0, 10}, {10, 10, 20});
    const auto lower = boxMesh({0, 0, 0}, {10, 10, 4});
    // Both boxes go into one mesh, so the lower box's indices, which count from zero, must be
    // moved past the upper box's vertices. The offset is taken before those vertices are appended.
    const unsigned int offset = unsigned(mesh.vertices.size());
    mesh.vertices += lower.vertices;
    for (unsigned int i : lower.indices)
        mesh.indices << i + offset;
    auto stacked = modelOf(mesh);
    QVector3D normal(0, 0, -1);
    const auto records = click({5, 5, 10}, normal, stacked.data());
    ASSERT_EQ(records.size(), 7);
    EXPECT_FALSE(ofKind(records, KivoSupportTreeData::SUPPORT_DATA_FOOT));
    const Record touch = ofKind(records, KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT);
    const Record joint = ofKind(records, KivoSupportTreeData::SUPPORT_DATA_MODEL_JOINT);
    const Record body = ofKind(records, KivoSupportTreeData::SUPPORT_DATA_BODY);
    ASSERT_TRUE(touch && joint && body);
    EXPECT_NEAR(touch->startPoint.z(), 4.0f, 1e-3);
    // The lower box's top at z 4 plus the head length 2 gives 6.
    EXPECT_NEAR(joint->startPoint.z(), 6.0f, 1e-3) << "one head length above the lower model";
    EXPECT_EQ(body->endPoint, joint->startPoint);
    EXPECT_EQ(touch->nextSupport(), nullptr);
    EXPECT_EQ(body->nextSupport(), joint);
}

TEST_F(ClickToAddTest, UndoAndRedoAreExact)
{
    QVector3D normal(0, 0, -1);
    ASSERT_EQ(click({5, 5, 10}, normal).size(), 5);
    const spKivoGroup group = h.manager.parts().store().groups().value(model.data());
    ASSERT_TRUE(group);
    EXPECT_TRUE(h.container->containsNode(group.data())) << "the first click creates the group";
    // A copy of the list, not a reference, so that undo can empty the manager's list while this
    // one still holds the nodes to compare with after redo.
    const auto nodes = *h.manager.getAllSupports().value(model.data());
    ASSERT_EQ(group->getNumChildren(), 5);
    EXPECT_EQ(group->getChild(0), nodes.at(0)) << "touch points first in the child order";

    h.stack.undo();
    EXPECT_EQ(group->getNumChildren(), 0);
    EXPECT_TRUE(h.manager.getAllSupports().value(model.data())->isEmpty());
    EXPECT_TRUE(h.container->containsNode(group.data())) << "undo leaves the empty group";

    h.stack.redo();
    // Redo must bring back the same nodes in the same order, not new ones with equal values.
    EXPECT_EQ(*h.manager.getAllSupports().value(model.data()), nodes);
    EXPECT_EQ(group->getNumChildren(), 5);
    EXPECT_EQ(group->getChild(0), nodes.at(0));
}
