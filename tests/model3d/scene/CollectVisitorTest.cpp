/*
 * Tests two visitors that walk the scene tree and stop at model instances. The floor visitor
 * changes the scene, shifting an instance along z until its bounding box rests on the plate at z =
 * 0. The collecting visitor only reads it and groups the instances by the mesh they show. Both get
 * their scenes from the same helper, which puts a box-shaped mesh node under a positioned
 * instance.
 */
#include "KivoCollectSceneInfoVistor.h"
#include "KivoFloorInstanceVistor.h"
#include "KivoGroup.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "SceneTestNodes.h"

#include <QSharedPointer>
#include <gtest/gtest.h>

namespace {

// A mesh node with a fixed vertex bound, standing in for a loaded model.
class BoxModel : public KivoModelData
{
public:
    BoxModel(const QVector3D& lo, const QVector3D& hi) : m_corners(SceneTest::boxCorners(lo, hi)) {}
    // Maps the stored corners one by one and then bounds the results, so the box also holds for a
    // matrix that rotates. The corners replace a vertex array, which this mesh never sets.
    KivoBoundingBoxf computeBoundingBox(const QMatrix4x4& matrix) const override
    {
        KivoBoundingBoxf box;
        for (const QVector3D& p : m_corners)
            box.expandBy(matrix.map(p));
        return box;
    }

private:
    QVector<QVector3D> m_corners;
};

// Several instances may be given the same mesh, which they then share rather than copy.
QSharedPointer<KivoModelInstance> placed(const QSharedPointer<KivoModelData>& mesh, const QVector3D& position)
{
    auto instance = QSharedPointer<KivoModelInstance>::create();
    instance->addChild(mesh);
    instance->setPosition(position);
    return instance;
}

// The box starts at positionZ + meshMinZ, and the move subtracts that from positionZ. What remains
// is -meshMinZ, whatever the height was before.
struct FloorCase
{
    float positionZ;
    float meshMinZ;
    float meshMaxZ;
    float expectedZ;
};

class KivoFloorInstanceVistorTest : public ::testing::TestWithParam<FloorCase>
{
};

} // namespace

TEST_P(KivoFloorInstanceVistorTest, LowestPointEndsOnPlate)
{
    const FloorCase c = GetParam();
    auto root = QSharedPointer<KivoGroup>::create();
    // X and y of the position are neither zero nor equal, so an unwanted sideways move would be
    // noticed below.
    auto instance = placed(QSharedPointer<BoxModel>::create(QVector3D(-1, -1, c.meshMinZ), QVector3D(1, 1, c.meshMaxZ)),
                           QVector3D(4, -7, c.positionZ));
    root->addChild(instance);
    KivoFloorInstanceVistor floor;
    root->accept(floor);
    EXPECT_FLOAT_EQ(instance->getPosition().z(), c.expectedZ);
    EXPECT_FLOAT_EQ(instance->getPosition().x(), 4.0f);
    EXPECT_FLOAT_EQ(instance->getPosition().y(), -7.0f);
    // Both boxes are read after the move, so one kept from before it, here or in the parent, would
    // fail.
    EXPECT_NEAR(instance->getBoundingBox().min.z(), 0.0f, 1e-5f);
    EXPECT_NEAR(root->getBoundingBox().min.z(), 0.0f, 1e-5f);
}

// Position 12 with the mesh from -10 to 18 gives a box from 2 to 30: moved to 10. A box
// starting at -5 is raised by 5.
INSTANTIATE_TEST_SUITE_P(Boxes, KivoFloorInstanceVistorTest,
                         ::testing::Values(FloorCase{12, -10, 18, 10}, FloorCase{0, -5, 5, 5},
                                           FloorCase{3, 0, 1, 0}, FloorCase{0, 0, 2, 0}));

TEST(KivoFloorInstanceVistorTest2, DoesNotVisitBelowInstances)
{
    auto outer = placed(QSharedPointer<BoxModel>::create(QVector3D(0, 0, 1), QVector3D(1, 1, 2)), {0, 0, 0});
    auto inner = placed(QSharedPointer<BoxModel>::create(QVector3D(0, 0, 3), QVector3D(1, 1, 4)), {0, 0, 0});
    // The outer box now spans z from 1 to 4, and its lowest point at 1 makes the outer instance
    // drop by 1. If the inner instance were treated the same way, its own position would change
    // too.
    outer->addChild(inner);
    KivoFloorInstanceVistor floor;
    outer->accept(floor);
    EXPECT_FLOAT_EQ(inner->getPosition().z(), 0.0f) << "the inner instance is not dropped";
    EXPECT_FLOAT_EQ(outer->getPosition().z(), -1.0f);
}

TEST(KivoCollectSceneInfoVistorTest, CopiesShareOneKeyInTraversalOrder)
{
    auto root = QSharedPointer<KivoGroup>::create();
    auto shared = QSharedPointer<BoxModel>::create(QVector3D(0, 0, 0), QVector3D(1, 1, 1));
    // Has the same corners as `shared` but is another object. The two must stay separate entries,
    // because the key is the mesh's address and not its shape.
    auto single = QSharedPointer<BoxModel>::create(QVector3D(0, 0, 0), QVector3D(1, 1, 1));
    auto first = placed(shared, {0, 0, 0});
    auto second = placed(single, {5, 0, 0});
    auto third = placed(shared, {10, 0, 0});
    root->addChild(first);
    root->addChild(second);
    root->addChild(third);

    KivoCollectSceneInfoVistor visitor;
    const auto empty = visitor.getSceneInfo();
    EXPECT_TRUE(empty.isEmpty());
    root->accept(visitor);
    const KivoCollectSceneInfoVistor::SceneInfo info = visitor.getSceneInfo();
    ASSERT_EQ(info.size(), 2);
    // The instance in between uses the other mesh, so this list shows that the order of the
    // children survives the grouping.
    EXPECT_EQ(info.value(shared.data()), (QVector<KivoModelInstance*>{first.data(), third.data()}));
    EXPECT_EQ(info.value(single.data()), (QVector<KivoModelInstance*>{second.data()}));

    // Clears the results, so that the next walk starts from an empty map.
    visitor.reset();
    EXPECT_TRUE(visitor.getSceneInfo().isEmpty());
    KivoGroup nothing;
    nothing.accept(visitor);
    EXPECT_TRUE(visitor.getSceneInfo().isEmpty()) << "a scene without models gives an empty map";
}
