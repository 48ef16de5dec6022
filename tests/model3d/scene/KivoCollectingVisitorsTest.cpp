/*
 * Tests three visitors that gather results while walking a scene. One builds the slicer's input,
 * with vertices in world coordinates, half edges shared with the mesh and a flag for mirrored
 * parts. Another remembers the last mesh it met, and the third unites the bounds of the instances.
 * Results build up inside a visitor during accept, are read afterwards and are dropped by reset.
 */
#include "KivoCollectModelVisitor.h"
#include "KivoCollectSliceInfoVisitor.h"
#include "KivoComputeInstanceBoundVistor.h"
#include "KivoGroup.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoSupportData.h"
#include "KivoSupportInstance.h"

#include <gtest/gtest.h>

namespace {

// The extents differ per axis (1, 3 and 2), so the expected bounds tell the axes apart. The three
// half edges are left at their defaults, since the tests compare only the array's address.
QSharedPointer<KivoModelData> triangleMesh()
{
    auto model = QSharedPointer<KivoModelData>::create();
    model->setVertexArray(QSharedPointer<QVector<QVector3D>>::create(
        QVector<QVector3D>{QVector3D(0, 0, 0), QVector3D(1, 0, 2), QVector3D(0, 3, 0)}));
    model->setIndiceArray(QSharedPointer<QVector<unsigned int>>::create(QVector<unsigned int>{0, 1, 2}));
    model->setHalfEdgeArray(QSharedPointer<std::vector<HalfEdge>>::create(3));
    return model;
}

// The mirror flag holds one bit per axis. The lowest bit mirrors x, about the instance's own
// origin and not the world's.
QSharedPointer<KivoModelInstance> placedAt(const QSharedPointer<KivoModelData>& mesh, const QVector3D& position,
                                           int mirror = 0)
{
    auto instance = QSharedPointer<KivoModelInstance>::create();
    instance->addChild(mesh);
    instance->setPosition(position);
    instance->setMirrorFlag(mirror);
    return instance;
}

} // namespace

TEST(CollectingVisitors, EmptySceneGivesEmptyResults)
{
    KivoGroup root;
    KivoCollectSliceInfoVisitor slice;
    KivoCollectModelVisitor model;
    KivoComputeInstanceBoundVistor bound;
    root.accept(slice);
    root.accept(model);
    root.accept(bound);
    EXPECT_TRUE(slice.getSliceInfo().modelMeshes.isEmpty());
    EXPECT_TRUE(slice.getSliceInfo().supportMeshes.isEmpty());
    EXPECT_EQ(model.getModelData(), nullptr);
    // An empty scene must give an invalid box. A zero-sized box at the origin would be wrong,
    // because it would pull the origin into any later union.
    EXPECT_FALSE(bound.getBoundingBox().isValid());
}

TEST(CollectingVisitors, SliceInfoHoldsWorldVerticesBorrowedHalfEdgesAndMirrorParity)
{
    const QSharedPointer<KivoModelData> mesh = triangleMesh();
    KivoGroup root;
    const int flags[] = {0, 1, 3, 7};
    for (int i = 0; i < 4; ++i)
        root.addChild(placedAt(mesh, QVector3D(10, 0, 0), flags[i]));

    KivoCollectSliceInfoVisitor visitor;
    root.accept(visitor);
    const SliceInputInfo info = visitor.getSliceInfo();
    ASSERT_EQ(info.modelMeshes.size(), 4);
    // The flags 0, 1, 3 and 7 mirror 0, 1, 2 and 3 axes. Two mirrorings amount to a rotation and
    // keep the winding of the triangles, so only an odd number counts as mirrored.
    const bool mirrored[] = {false, true, false, true};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(info.modelMeshes[i].mirrored, mirrored[i]) << "flags " << flags[i];
        // Compared by address: the half edges are not copied, so the mesh must outlive the slice
        // info.
        EXPECT_EQ(info.modelMeshes[i].halfEdges, mesh->getHalfEdgeArray());
    }
    EXPECT_EQ(*info.modelMeshes[0].vertices,
              (QVector<QVector3D>{QVector3D(10, 0, 0), QVector3D(11, 0, 2), QVector3D(10, 3, 0)}));
    // Local x = 1 is mirrored to -1 and then moved by 10, which gives 9.
    EXPECT_EQ(info.modelMeshes[1].vertices->at(1), QVector3D(9, 0, 2));
    EXPECT_NE(info.modelMeshes[0].vertices.data(), mesh->getVertexArray()) << "a new array, the mesh is untouched";

    visitor.reset();
    EXPECT_TRUE(visitor.getSliceInfo().modelMeshes.isEmpty());
}

TEST(CollectingVisitors, SupportPartsAreNeverMirroredAndFollowTheirTransforms)
{
    auto instance = placedAt(triangleMesh(), QVector3D(0, 0, 0), 1);
    auto head = QSharedPointer<KivoSupportInstance>::create();
    // Lifts the part's point (1, 1, 1) to (1, 1, 6) within the instance. The instance's x mirror
    // then makes it (-1, 1, 6).
    head->setPosition(QVector3D(0, 0, 5));
    auto part = QSharedPointer<KivoSupportData>::create();
    part->setVertexArray(QSharedPointer<QVector<QVector3D>>::create(QVector<QVector3D>{QVector3D(1, 1, 1)}));
    head->addChild(part);
    instance->addChild(head);

    KivoCollectSliceInfoVisitor visitor;
    instance->accept(visitor);
    const SliceInputInfo info = visitor.getSliceInfo();
    ASSERT_EQ(info.supportMeshes.size(), 1);
    // The flag stays false although the vertices did pass through the mirroring matrix; only the
    // model's own mesh reports it.
    EXPECT_FALSE(info.supportMeshes[0].mirrored);
    // Below the mirrored instance: its matrix applies, then the part's own.
    EXPECT_EQ(info.supportMeshes[0].vertices->at(0), QVector3D(-1, 1, 6));
    ASSERT_EQ(info.modelMeshes.size(), 1);
    EXPECT_TRUE(info.modelMeshes[0].mirrored);
}

TEST(CollectingVisitors, LastMeshWinsAndBoundCoversEveryInstance)
{
    const QSharedPointer<KivoModelData> first = triangleMesh();
    const QSharedPointer<KivoModelData> second = triangleMesh();
    KivoGroup root;
    root.addChild(placedAt(first, QVector3D(-5, 0, 0)));
    root.addChild(placedAt(second, QVector3D(20, 0, 1)));
    root.addChild(QSharedPointer<KivoModelInstance>::create()); // no mesh: an empty bound adds nothing

    KivoCollectModelVisitor model;
    root.accept(model);
    EXPECT_EQ(model.getModelData(), second.data());

    KivoComputeInstanceBoundVistor bound;
    root.accept(bound);
    // The first mesh covers x from -5 to -4 and z from 0 to 2, the second x from 20 to 21 and z
    // from 1 to 3. The union therefore takes its corners from different instances.
    EXPECT_EQ(bound.getBoundingBox(), KivoBoundingBoxf(QVector3D(-5, 0, 0), QVector3D(21, 3, 3)));
    bound.reset();
    EXPECT_FALSE(bound.getBoundingBox().isValid());
}
