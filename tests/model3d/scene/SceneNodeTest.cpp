/*
 * Checks how scene nodes cache bounding boxes, keep parent links and share state. A bound query
 * works downwards and fills caches, while a change travels upwards through the parent links and
 * marks caches stale, so most bound tests first query a box and then change a node. Two notions of
 * validity must be kept apart: isBoundValid tells whether a node's cache is current, isValid
 * whether a box holds anything. PointsDrawable counts its bound computations, which shows whether
 * a box came from a cache or from the geometry.
 */
#include "KivoBoundingBoxf.h"
#include "KivoGroup.h"
#include "KivoPositionAttitudeTransfrom.h"
#include "KivoTransform.h"
#include "SceneTestNodes.h"

#include <QSharedPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using SceneTest::PointsDrawable;
using SceneTest::boxCorners;

namespace {

void expectBox(const KivoBoundingBoxf& box, const QVector3D& lo, const QVector3D& hi)
{
    EXPECT_NEAR(box.min.x(), lo.x(), 1e-4f);
    EXPECT_NEAR(box.min.y(), lo.y(), 1e-4f);
    EXPECT_NEAR(box.min.z(), lo.z(), 1e-4f);
    EXPECT_NEAR(box.max.x(), hi.x(), 1e-4f);
    EXPECT_NEAR(box.max.y(), hi.y(), 1e-4f);
    EXPECT_NEAR(box.max.z(), hi.z(), 1e-4f);
}

// A chain of root, transform and mesh. The mesh has half extents 1, 2 and 3, all different, so a
// swapped or wrongly scaled axis shows up in the resulting box.
struct Scene
{
    QSharedPointer<KivoGroup> root = QSharedPointer<KivoGroup>::create();
    QSharedPointer<KivoPositionAttitudeTransfrom> pat = QSharedPointer<KivoPositionAttitudeTransfrom>::create();
    QSharedPointer<PointsDrawable> mesh =
        QSharedPointer<PointsDrawable>::create(boxCorners({-1, -2, -3}, {1, 2, 3}));
    Scene()
    {
        pat->addChild(mesh);
        root->addChild(pat);
    }
};

} // namespace

// An empty box has min at FLT_MAX and max at -FLT_MAX, so the first box added replaces both.
// Validity needs min <= max on every axis: equal corners pass, while {0, 2, 0} to {1, 1, 1} fails
// on y alone.
TEST(KivoBoundingBoxfTest, EmptyBoxIsInvalidAndAddsNothingToAUnion)
{
    KivoBoundingBoxf empty;
    EXPECT_EQ(empty.min, QVector3D(FLT_MAX, FLT_MAX, FLT_MAX));
    EXPECT_EQ(empty.max.x(), -FLT_MAX);
    EXPECT_FALSE(empty.isValid());

    KivoBoundingBoxf box({0, 0, 0}, {1, 1, 1});
    box.expandBy(empty);
    EXPECT_TRUE(box == KivoBoundingBoxf({0, 0, 0}, {1, 1, 1})) << "an invalid box must not widen a union";
    empty.expandBy(box);
    EXPECT_TRUE(empty == box);
    EXPECT_TRUE(KivoBoundingBoxf({1, 1, 1}, {1, 1, 1}).isValid()) << "a point box is valid";
    EXPECT_FALSE(KivoBoundingBoxf({0, 2, 0}, {1, 1, 1}).isValid());
}

// An empty box is a legitimate result. If it were not marked as cached, a group without geometry
// would be computed again on each query.
TEST(KivoNodeTest, EmptyGroupBoundIsEmptyAndCached)
{
    KivoGroup group;
    EXPECT_FALSE(group.isBoundValid());
    EXPECT_FALSE(group.getBoundingBox().isValid());
    EXPECT_TRUE(group.isBoundValid()) << "the empty result must still mark the cache valid";
}

TEST(KivoNodeTest, TransformBoundIsChildBoundUnderLocalMatrix)
{
    Scene s;
    s.pat->setPosition({10, 0, 0});
    s.pat->setScale({3, 1, 1});
    // Scaling x by 3 turns -1..1 into -3..3, and the move by 10 gives 7..13. The root has no
    // matrix of its own, so its box is the same.
    expectBox(s.pat->getBoundingBox(), {7, -2, -3}, {13, 2, 3});
    expectBox(s.root->getBoundingBox(), {7, -2, -3}, {13, 2, 3});

    // Both caches were filled by the queries above, so finding them stale afterwards is the effect
    // of this call. The scaled half extents (3, 2, 3) become (2, 3, 3), which puts x at 8..12.
    // Turning before scaling would give x 4..16 instead.
    s.pat->setAttitude(QQuaternion::fromAxisAndAngle(0, 0, 1, 90));
    EXPECT_FALSE(s.pat->isBoundValid());
    EXPECT_FALSE(s.root->isBoundValid()) << "setAttitude must dirty the parents";
    // Scale first, then the quarter turn swaps the x and y extents.
    expectBox(s.pat->getBoundingBox(), {8, -3, -3}, {12, 3, 3});
}

TEST(KivoNodeTest, SetPositionShiftsCachedBoundWithoutRecompute)
{
    Scene s;
    s.pat->setPosition({1, 1, 1});
    const KivoBoundingBoxf before = s.pat->getBoundingBox();
    // The result is dropped on purpose: the query fills the root's cache, so that the move has
    // something to make stale. The mesh count is read only after this.
    s.root->getBoundingBox();
    const int computed = s.mesh->computeCount;

    // The move differs from the old position by (5, -2, 10). A pure translation shifts a box
    // without changing its size, so the cached one can be corrected by that offset.
    s.pat->setPosition({6, -1, 11});
    EXPECT_TRUE(s.pat->isBoundValid()) << "a move must keep the transform's cache";
    EXPECT_FALSE(s.root->isBoundValid()) << "a move must dirty the parents";
    const KivoBoundingBoxf after = s.pat->getBoundingBox();
    EXPECT_EQ(s.mesh->computeCount, computed) << "the moved node's bound must not be recomputed";
    expectBox(after, before.min + QVector3D(5, -2, 10), before.max + QVector3D(5, -2, 10));

    expectBox(s.root->getBoundingBox(), after.min, after.max);
    EXPECT_EQ(s.mesh->computeCount, computed) << "the parent takes the shifted cache, not the mesh";
}

namespace {
// Lets a test set up a valid cache above a stale one, which the public calls never leave.
class MarkableGroup : public KivoGroup
{
public:
    void markBoundValid() { m_boundValid = true; }
};
} // namespace

// Stopping at a stale node relies on the nodes above it being stale as well, which saves walking
// the same parents again on repeated changes. The test breaks that rule by hand to make the stop
// visible.
TEST(KivoNodeTest, DirtyBoundStopsAtStaleNode)
{
    auto root = QSharedPointer<MarkableGroup>::create();
    auto middle = QSharedPointer<KivoGroup>::create();
    root->addChild(middle);
    // Querying the root fills the cache of the group below it too, which the next assertion
    // confirms.
    root->getBoundingBox();
    ASSERT_TRUE(middle->isBoundValid());

    middle->dirtyBound();
    EXPECT_FALSE(root->isBoundValid()) << "a valid node passes the change on";

    root->markBoundValid();
    middle->dirtyBound();
    EXPECT_TRUE(root->isBoundValid()) << "propagation stops at a node that is already stale";
}

TEST(KivoNodeTest, ValidParentNeverHidesStaleChild)
{
    // The transform's bound is computed from the mesh directly and the mesh's own cache stays
    // stale; a later change to the mesh must still reach every valid node above it.
    Scene s;
    expectBox(s.root->getBoundingBox(), {-1, -2, -3}, {1, 2, 3});
    EXPECT_TRUE(s.pat->isBoundValid());
    // The mesh is stale already, yet the call must not end there as it does for the group in
    // DirtyBoundStopsAtStaleNode, because the transform above holds a valid box built from this
    // mesh.
    s.mesh->dirtyBound();
    EXPECT_FALSE(s.pat->isBoundValid()) << "a stale mesh below a valid transform passes the change on";
    EXPECT_FALSE(s.root->isBoundValid());
    s.pat->setScale({2, 2, 2});
    expectBox(s.root->getBoundingBox(), {-2, -4, -6}, {2, 4, 6});

    // The same through a group between the transform and the mesh.
    auto root = QSharedPointer<KivoGroup>::create();
    auto pat = QSharedPointer<KivoPositionAttitudeTransfrom>::create();
    auto middle = QSharedPointer<KivoGroup>::create();
    auto mesh = QSharedPointer<PointsDrawable>::create(boxCorners({0, 0, 0}, {1, 1, 1}));
    middle->addChild(mesh);
    pat->addChild(middle);
    root->addChild(pat);
    root->getBoundingBox();
    mesh->dirtyBound();
    // The second call finds the chain stale already. It must do no harm to the later round, where
    // the caches are filled again and one more change has to reach the root.
    mesh->dirtyBound();
    EXPECT_FALSE(root->isBoundValid()) << "the change crosses the stale group in between";
    root->getBoundingBox();
    pat->getBoundingBox();
    mesh->dirtyBound();
    EXPECT_FALSE(root->isBoundValid()) << "told again after the transform was recomputed";
}

TEST(KivoNodeTest, BoundQueryWalksEachMeshOnce)
{
    // root / container / two models, as the view holds them: the first query, a rotation and a
    // move each walk a model's geometry at most once, and a move walks none.
    auto root = QSharedPointer<KivoGroup>::create();
    auto container = QSharedPointer<KivoGroup>::create();
    root->addChild(container);
    QVector<QSharedPointer<KivoPositionAttitudeTransfrom>> models;
    QVector<QSharedPointer<PointsDrawable>> meshes;
    for (int i = 0; i < 2; ++i) {
        models.append(QSharedPointer<KivoPositionAttitudeTransfrom>::create());
        meshes.append(QSharedPointer<PointsDrawable>::create(boxCorners({-1, -1, -1}, {1, 1, 1})));
        models[i]->addChild(meshes[i]);
        models[i]->setPosition({10.0f * i, 0, 0});
        container->addChild(models[i]);
    }
    // Sums the computations of both meshes, so the difference between two readings is the cost of
    // the queries in between.
    const auto walks = [&] { return meshes[0]->computeCount + meshes[1]->computeCount; };

    expectBox(root->getBoundingBox(), {-1, -1, -1}, {11, 1, 1});
    EXPECT_EQ(meshes[0]->computeCount, 1) << "first query";
    EXPECT_EQ(meshes[1]->computeCount, 1) << "first query";

    models[0]->setAttitude(QQuaternion::fromAxisAndAngle(0, 0, 1, 45));
    int before = walks();
    const float r = std::sqrt(2.0f);
    // Turning the 2 x 2 footprint by 45 degrees puts its corners at sqrt 2, about 1.41, on the x
    // and y axes. The upper x of 11 still comes from the second model, whose cached box is reused.
    expectBox(root->getBoundingBox(), {-r, -r, -1}, {11, r, 1});
    EXPECT_EQ(walks() - before, 1) << "a rotation walks the turned model only";

    before = walks();
    models[1]->setPosition({20, 0, 0});
    // The moved model now spans 19..21 in x. Its shifted cache and the other model's untouched one
    // are enough to rebuild both boxes above.
    expectBox(root->getBoundingBox(), {-r, -r, -1}, {21, r, 1});
    expectBox(container->getBoundingBox(), {-r, -r, -1}, {21, r, 1});
    EXPECT_EQ(walks(), before) << "a move walks no mesh";
}

TEST(KivoNodeTest, NodeWithSeveralParentsDirtiesBoth)
{
    auto a = QSharedPointer<KivoGroup>::create();
    auto b = QSharedPointer<KivoGroup>::create();
    auto child = QSharedPointer<KivoPositionAttitudeTransfrom>::create();
    child->addChild(QSharedPointer<PointsDrawable>::create(boxCorners({0, 0, 0}, {1, 1, 1})));
    ASSERT_TRUE(a->addChild(child));
    ASSERT_TRUE(b->addChild(child));
    ASSERT_EQ(child->getNumParents(), 2);
    EXPECT_EQ(child->getParent(0), a.data());
    EXPECT_EQ(child->getParent(1), b.data());
    // Both parents need a filled cache before the change; otherwise the stale flags checked below
    // would prove nothing.
    a->getBoundingBox();
    b->getBoundingBox();
    child->setScale({2, 2, 2});
    EXPECT_FALSE(a->isBoundValid());
    EXPECT_FALSE(b->isBoundValid());
    expectBox(b->getBoundingBox(), {0, 0, 0}, {2, 2, 2});
}

// Null children are refused and leave the group unchanged. insertChild without an index puts the
// node in front, so the second node ends up at 0 and the first moves to 1.
TEST(KivoGroupTest, AddInsertRemoveMaintainParents)
{
    KivoGroup group;
    EXPECT_FALSE(group.addChild(QSharedPointer<KivoNode>()));
    EXPECT_FALSE(group.insertChild(QSharedPointer<KivoNode>()));
    EXPECT_EQ(group.getNumChildren(), 0);

    auto first = QSharedPointer<KivoNode>::create();
    auto second = QSharedPointer<KivoGroup>::create();
    EXPECT_TRUE(group.addChild(first));
    EXPECT_TRUE(group.insertChild(second));
    EXPECT_EQ(group.getChild(0), second.staticCast<KivoNode>());
    EXPECT_EQ(group.getChild(1), first);
    EXPECT_EQ(first->getParents(), QVector<KivoGroup*>{&group});

    EXPECT_FALSE(group.removeChild(QSharedPointer<KivoNode>::create()));
    // Fills the cache so that the stale flag after removeChild can be traced to the removal.
    group.getBoundingBox();
    EXPECT_TRUE(group.removeChild(second));
    EXPECT_FALSE(group.isBoundValid());
    EXPECT_TRUE(second->getParents().isEmpty());
    EXPECT_EQ(group.getNumChildren(), 1);
}

// A child keeps plain pointers to its parents, so a dying group has to take itself out of each
// child's list. Otherwise the child would later pass changes on to a destroyed object.
TEST(KivoGroupTest, DestroyedGroupUnlinksChildren)
{
    auto child = QSharedPointer<KivoNode>::create();
    auto keep = QSharedPointer<KivoGroup>::create();
    keep->addChild(child);
    {
        KivoGroup temporary;
        temporary.addChild(child);
        EXPECT_EQ(child->getNumParents(), 2);
    }
    EXPECT_EQ(child->getParents(), QVector<KivoGroup*>{keep.data()});
}

// One call of removeChildren on a group of three, with its return value and the number of children
// left. trimmed says that the range runs past the end and a debug message is expected.
struct RemoveChildrenCase
{
    unsigned int position;
    unsigned int count;
    bool result;
    int remaining;
    bool trimmed;
};

class KivoGroupRemoveChildrenTest : public ::testing::TestWithParam<RemoveChildrenCase>
{
};

TEST_P(KivoGroupRemoveChildrenTest, RemovesRangeAndTrimsParents)
{
    const RemoveChildrenCase c = GetParam();
    KivoGroup group;
    QVector<QSharedPointer<KivoNode>> nodes;
    for (int i = 0; i < 3; ++i) {
        nodes.append(QSharedPointer<KivoNode>::create());
        group.addChild(nodes.last());
    }
    if (c.trimmed)
        QTest::ignoreMessage(QtDebugMsg, "More children to remove, trimming just to end of child list.");
    EXPECT_EQ(group.removeChildren(c.position, c.count), c.result);
    EXPECT_EQ(group.getNumChildren(), c.remaining);
    // Ties the two sides of the link together: a child still in the group has one parent, a
    // removed one has none.
    for (int i = 0; i < 3; ++i) {
        const bool kept = group.containsNode(nodes[i].data());
        EXPECT_EQ(nodes[i]->getNumParents(), kept ? 1 : 0) << "child " << i;
    }
}

// A count of 0 and a start at the end (3 of 3) are refused. Start 1 with count 10 is cut to the
// two children available and leaves one. Start 2 with count 1 ends exactly at the last child, so
// nothing is trimmed.
INSTANTIATE_TEST_SUITE_P(Ranges, KivoGroupRemoveChildrenTest,
                         ::testing::Values(RemoveChildrenCase{0, 0, false, 3, false},
                                           RemoveChildrenCase{3, 1, false, 3, false},
                                           RemoveChildrenCase{1, 10, true, 1, true},
                                           RemoveChildrenCase{0, 2, true, 1, false},
                                           RemoveChildrenCase{2, 1, true, 2, false}));

TEST(KivoTransformTest, WorldToLocalIsInverseWhateverMatrixHeld)
{
    KivoPositionAttitudeTransfrom pat;
    pat.setPosition({3, -4, 5});
    pat.setAttitude(QQuaternion::fromAxisAndAngle(1, 1, 0, 33));
    pat.setScale({2, 3, 0.5f});
    QMatrix4x4 local;
    pat.computeLocalToWorldMatrix(local);
    QMatrix4x4 inverse;
    // The matrix is preloaded with an unrelated translation. The product is the identity only if
    // the call replaces that content, unlike the camera node, which multiplies into it.
    inverse.translate(100, 100, 100);
    pat.computeWorldToLocalMatrix(inverse);
    const QMatrix4x4 product = local * inverse;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(product(r, c), r == c ? 1.0f : 0.0f, 1e-5f);

    QMatrix4x4 m;
    m.translate(1, 0, 0);
    KivoTransform plain;
    plain.computeLocalToWorldMatrix(m);
    plain.computeWorldToLocalMatrix(m);
    EXPECT_EQ(m(0, 3), 1.0f) << "the plain transform leaves the matrix unchanged";
}

TEST(KivoTransformTest, CopySharesChildrenButNotParentLinks)
{
    auto pat = QSharedPointer<KivoPositionAttitudeTransfrom>::create();
    auto parent = QSharedPointer<KivoGroup>::create();
    parent->addChild(pat);
    pat->setName("model");
    pat->setNodeMask(0x4);
    pat->getOrCreateStateSet();
    auto mesh = QSharedPointer<PointsDrawable>::create(boxCorners({0, 0, 0}, {1, 1, 1}));
    pat->addChild(mesh);
    pat->setPosition({1, 2, 3});
    // Fills the cache before copying, so the copy takes over a valid bound.
    pat->getBoundingBox();

    KivoPositionAttitudeTransfrom copy(*pat);
    EXPECT_EQ(copy.getPosition(), QVector3D(1, 2, 3));
    EXPECT_EQ(copy.getName(), QString("model"));
    EXPECT_EQ(copy.getNodeMask(), 0x4u);
    EXPECT_TRUE(copy.isBoundValid());
    EXPECT_EQ(copy.getNumParents(), 0);
    EXPECT_TRUE(copy.getStateSet().isNull());
    EXPECT_EQ(copy.getChild(0), mesh.staticCast<KivoNode>());
    EXPECT_EQ(mesh->getNumParents(), 1) << "the copy is not entered into the child's parents";
    // The mesh lists only the original as its parent, so the change never reaches the copy and the
    // copy's cached bound stays marked valid.
    mesh->dirtyBound();
    EXPECT_TRUE(copy.isBoundValid());
}

// Each path runs from the topmost node down to the leaf, in the order in which the leaf gained its
// parents: a first, then b.
TEST(KivoNodeTest, ParentalNodePathsOnePerRoute)
{
    const SceneTest::Diamond d;
    KivoGroup* root = d.root.data();
    KivoGroup* a = d.a.data();
    KivoGroup* b = d.b.data();
    KivoNode* leaf = d.leaf.data();

    const KivoNodePathList paths = leaf->getParentalNodePaths();
    ASSERT_EQ(paths.size(), 2);
    EXPECT_EQ(paths[0], (KivoNodePath{root, a, leaf}));
    EXPECT_EQ(paths[1], (KivoNodePath{root, b, leaf}));

    // A stop node shortens only the route that passes through it. The route through a does not
    // meet b, so there are still two paths.
    const KivoNodePathList stopped = leaf->getParentalNodePaths(b);
    ASSERT_EQ(stopped.size(), 2);
    EXPECT_EQ(stopped[1], (KivoNodePath{b, leaf})) << "the stop node is included";
}

TEST(KivoNodeTest, StateSetAndUniformSharing)
{
    KivoNode node;
    EXPECT_TRUE(node.getStateSet().isNull());
    auto created = node.getOrCreateStateSet();
    EXPECT_EQ(node.getOrCreateStateSet(), created);

    auto other = QSharedPointer<KivoStateSet>::create();
    other->addUniform(QSharedPointer<Uniform>::create("color", QVector4D(1, 0, 0, 1)));
    node.changeStateSetUniform(other);
    EXPECT_EQ(node.getStateSet(), created) << "a node with a set copies the uniforms";
    EXPECT_EQ(created->getUniform("color"), other->getUniform("color"));

    KivoNode bare;
    // Adopting means sharing: the node now holds the same set object as the caller, so later
    // changes to that set show in both.
    bare.changeStateSetUniform(other);
    EXPECT_EQ(bare.getStateSet(), other) << "a node without a set adopts the given set";
}
