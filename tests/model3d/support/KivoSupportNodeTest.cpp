// The support part nodes made by the factory: their transforms, shared and own meshes, show
// state and mesh replacement.
#include "KivoGeneralSupportFactory1.h"
#include "KivoNodeVistor.h"
#include "KivoSupportBase.h"
#include "KivoSupportBody.h"
#include "KivoSupportData.h"
#include "KivoSupportFoot.h"
#include "KivoSupportHead.h"
#include "KivoSupportJoint.h"
#include "KivoTouchSupportInstance.h"

#include <QQuaternion>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// Makes part nodes through one shared factory and checks the transform each derives from its
// points and radii. Touch points share one mesh and carry their size in the scale, while each head
// has a mesh of its own with the size built in, at scale 1. Some setters take effect at once; a
// base's points wait for setData(), which also replaces the mesh child. A counting visitor shows
// what a hidden node lets through.
KivoGeneralSupportFactory1 g_nodeFactory;
const auto kNodePlus = KivoSupportParam::SUPPORT_SHAPE_PLUS;

// A node of another kind gives a null pointer, so ASSERT_TRUE on the result also checks the type.
template <class T> QSharedPointer<T> as(const QSharedPointer<KivoSupportInstance>& node)
{
    return node.dynamicCast<T>();
}

QSharedPointer<KivoSupportData> meshOf(const QSharedPointer<KivoSupportInstance>& node)
{
    EXPECT_EQ(node->getNumChildren(), 1) << "a part node has exactly one child, its mesh";
    return node->getChild(0).dynamicCast<KivoSupportData>();
}

// q and -q are the same rotation, so the sign of the dot product is dropped. For unit quaternions
// its size is the cosine of half the angle between them, and the limit of 1 - 1e-5 lets through
// about half a degree.
bool sameAttitude(const QQuaternion& a, const QQuaternion& b)
{
    return qAbs(QQuaternion::dotProduct(a, b)) > 1.0f - 1e-5f;
}

// Counts meshes reached.
class MeshCounter : public KivoNodeVistor
{
public:
    MeshCounter()
        : KivoNodeVistor(VisitChildren)
    {
    }
    using KivoNodeVistor::apply;
    // The base call goes on to the children; without it the mesh count would stay 0. The using
    // line keeps the base's other apply overloads visible, which the overrides here would
    // otherwise hide.
    void apply(KivoSupportInstance& node) override
    {
        ++nodes;
        KivoNodeVistor::apply(node);
    }
    void apply(KivoSupportData&) override { ++meshes; }
    int nodes = 0;
    int meshes = 0;
};

} // namespace

TEST(SupportNodes, FactoryNodesStartUnlinkedAndShown)
{
    const QVector<QSharedPointer<KivoSupportInstance>> nodes = {
        g_nodeFactory.createSupportTouchPointInstance({1, 2, 3}, 0.5f),
        g_nodeFactory.createSupportJointInstance({1, 2, 3}, 0.5f),
        g_nodeFactory.createSupportHeadInstance({0, 0, 5}, {0, 0, 3}, 0.2f, 0.5f),
        g_nodeFactory.createSupportBodyInstance(kNodePlus, {0, 0, 3}, {0, 0, 1}, 0.5f),
        g_nodeFactory.createSupportFootInstance(kNodePlus, {0, 0, 1}, {0, 0, 0}, 0.5f),
        g_nodeFactory.createSupportBaseInstance({{0, 0, 0}}, {}, KivoSupportParam::BASE_STYLE_FULL, 1.0f, 0.5f),
        g_nodeFactory.createSupportConnectionInstance(kNodePlus, {0, 0, 1}, {2, 0, 1}, 0.4f, 0.9f),
    };
    for (const auto& node : nodes) {
        EXPECT_EQ(node->index(), -1);
        EXPECT_EQ(node->instance(), nullptr);
        EXPECT_FALSE(node->treeRelation());
        EXPECT_EQ(node->showState(), KivoSupportInstance::SHOW_STATE_SHOWN);
        EXPECT_TRUE(meshOf(node)) << "every node hangs its mesh as its only child";
    }
    // The connection has to stay last in the list. Its start radius 0.4 gives a width of 2 * 0.4 =
    // 0.8 and its points are 2 apart, while the end radius 0.9 leaves no trace.
    const auto strut = as<KivoSupportBody>(nodes.last());
    ASSERT_TRUE(strut) << "a connection is a body";
    EXPECT_FLOAT_EQ(strut->radius(), 0.4f) << "only the start radius counts";
    EXPECT_EQ(strut->getScale(), QVector3D(0.8f, 0.8f, 2.0f)) << "one width along its whole length";
}

TEST(SupportNodes, BallsScaleUniformly)
{
    const auto touch = as<KivoTouchSupportInstance>(g_nodeFactory.createSupportTouchPointInstance({1, 2, 3}, 0.5f));
    EXPECT_EQ(touch->getScale(), QVector3D(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(touch->getPosition(), QVector3D(1, 2, 3));
    EXPECT_FLOAT_EQ(touch->getRadius(), 0.5f);
    touch->setRadius(2.0f);
    touch->setCenter({4, 5, 6});
    EXPECT_EQ(touch->getScale(), QVector3D(2, 2, 2)) << "radius takes effect at once";
    EXPECT_EQ(touch->getCenter(), QVector3D(4, 5, 6));
    const auto other = g_nodeFactory.createSupportTouchPointInstance({0, 0, 0}, 1.0f);
    EXPECT_EQ(meshOf(touch), meshOf(other)) << "touch points share one mesh";
}

TEST(SupportNodes, BodyScalesAndTurnsFromItsPoints)
{
    struct Case
    {
        const char* title;
        QVector3D start;
        QVector3D end;
        QVector3D scale;
        QQuaternion attitude;
    };
    // Scale is twice the radius in x and y and the length in z, so radius 0.5 gives 1, 1 and 7 - 3
    // = 4. The attitude turns +Z towards the start: from (3, 0, 1) to (0, 0, 1) is -X, a turn of
    // -90 degrees about Y. Without a length there is no direction, and the identity is used.
    const Case cases[] = {
        {"vertical", {1, 1, 7}, {1, 1, 3}, {1, 1, 4}, QQuaternion()},
        {"zero length", {1, 1, 3}, {1, 1, 3}, {1, 1, 0}, QQuaternion()},
        {"horizontal towards -X",
         {0, 0, 1},
         {3, 0, 1},
         {1, 1, 3},
         QQuaternion::fromAxisAndAngle(QVector3D(0, 1, 0), -90.0f)},
    };
    for (const Case& c : cases) {
        const auto body = as<KivoSupportBody>(g_nodeFactory.createSupportBodyInstance(kNodePlus, c.start, c.end, 0.5f));
        EXPECT_FLOAT_EQ(body->radius(), 0.5f) << c.title;
        EXPECT_EQ(body->getScale(), c.scale) << c.title;
        EXPECT_TRUE(sameAttitude(body->getAttitude(), c.attitude)) << c.title;
        EXPECT_EQ(body->getPosition(), (c.start + c.end) / 2.0f) << c.title;
        // The unit column's +Z end lands on the start point.
        QMatrix4x4 m;
        body->computeLocalToWorldMatrix(m);
        // In the vertical case 0.5 * 4 = 2 above the middle at z = 5 is 7, the start's height.
        EXPECT_LT((m.map(QVector3D(0, 0, 0.5f)) - c.start).length(), 1e-5f) << c.title;
    }
    const auto octagon = g_nodeFactory.createSupportBodyInstance(KivoSupportParam::SUPPORT_SHAPE_OCTAGON, {}, {}, 1.0f);
    EXPECT_NE(meshOf(octagon), meshOf(g_nodeFactory.createSupportBodyInstance(kNodePlus, {}, {}, 1.0f)));
}

TEST(SupportNodes, FootStandsUprightAndFollowsItsPosition)
{
    const auto foot =
        as<KivoSupportFoot>(g_nodeFactory.createSupportFootInstance(kNodePlus, {2, 0, 3}, {0, 0, 0}, 0.5f));
    EXPECT_TRUE(foot->getAttitude().isIdentity()) << "a foot never tilts, even when slanted";
    EXPECT_EQ(foot->getPosition(), QVector3D(1, 0, 1.5f));
    EXPECT_FLOAT_EQ(foot->getScale().z(), std::sqrt(13.0f));

    // The foot starts slanted, with a z scale of sqrt(2 * 2 + 3 * 3). Once both points share the
    // new x and y, only the height difference 3 - 0 = 3 is left as its length.
    foot->setPosition({5, 6, 1.5f});
    const auto onBase = g_nodeFactory.createSupportFootInstance(KivoSupportParam::SUPPORT_SHAPE_ON_BASE, {}, {}, 1.0f);
    foot->setData(as<KivoSupportFoot>(onBase)->getData());
    EXPECT_EQ(foot->startPoint(), QVector3D(5, 6, 3)) << "points pulled under the moved node, heights kept";
    EXPECT_EQ(foot->endPoint(), QVector3D(5, 6, 0));
    EXPECT_EQ(foot->getPosition(), QVector3D(5, 6, 1.5f));
    EXPECT_FLOAT_EQ(foot->getScale().z(), 3.0f);
    EXPECT_EQ(meshOf(foot), as<KivoSupportFoot>(onBase)->getData()) << "the new mesh replaced the old child";
}

TEST(SupportNodes, HeadsHaveTheirOwnMeshBetweenTheirCentres)
{
    const auto head = as<KivoSupportHead>(g_nodeFactory.createSupportHeadInstance({0, 0, 5}, {0, 0, 3}, 0.2f, 0.5f));
    EXPECT_EQ(head->getPosition(), QVector3D(0, 0, 4));
    EXPECT_TRUE(head->getAttitude().isIdentity());
    EXPECT_EQ(head->getScale(), QVector3D(1, 1, 1));
    EXPECT_EQ(meshOf(head), head->getData());
    // Equal arguments on purpose: even then a second mesh is built, so one head's mesh can be
    // replaced or edited without changing the other.
    const auto other = as<KivoSupportHead>(g_nodeFactory.createSupportHeadInstance({0, 0, 5}, {0, 0, 3}, 0.2f, 0.5f));
    EXPECT_NE(head->getData(), other->getData()) << "two heads never share a mesh";
    const auto flat = as<KivoSupportHead>(g_nodeFactory.createSupportHeadInstance({1, 1, 1}, {1, 1, 1}, 0.2f, 0.5f));
    EXPECT_TRUE(flat->getAttitude().isIdentity()) << "start on end gives the identity";
}

TEST(SupportNodes, BasePlacesItselfFromItsPoints)
{
    const auto style = KivoSupportParam::BASE_STYLE_LINEAR;
    const auto empty = as<KivoSupportBase>(g_nodeFactory.createSupportBaseInstance({}, {9, 9, 9}, style, 2.0f, 0.5f));
    EXPECT_EQ(empty->getPosition(), QVector3D(0, 0, 1)) << "no points: (0, 0, thickness / 2)";
    // The points span x 0 to 4 and y 0 to 6, so the middle is (2, 3); z is half the thickness, 1 /
    // 2.
    const auto base = as<KivoSupportBase>(
        g_nodeFactory.createSupportBaseInstance({{0, 0, 0}, {4, 2, 0}, {2, 6, 0}}, {9, 9, 9}, style, 1.0f, 0.5f));
    EXPECT_EQ(base->getPosition(), QVector3D(2, 3, 0.5f)) << "middle of the points' box, not the given position";
    ASSERT_TRUE(base->getData() && base->getData()->getVertexArray()) << "the base mesh exists";
    // After changing the points a caller has to call setData(), or the node stays at its old
    // place.
    base->setPoints({{10, 10, 0}, {12, 10, 0}});
    EXPECT_EQ(base->getPosition(), QVector3D(2, 3, 0.5f)) << "setPoints only stores";
    base->setData(QSharedPointer<KivoSupportData>::create());
    EXPECT_EQ(base->getPosition(), QVector3D(11, 10, 0.5f)) << "setData re-places the base";
}

TEST(SupportNodes, ShowStateHidesTheMeshNotTheNode)
{
    const auto body = g_nodeFactory.createSupportBodyInstance(kNodePlus, {0, 0, 2}, {0, 0, 0}, 0.5f);
    // The bool form is no on/off switch: true shows a hidden node, but hiding takes
    // SHOW_STATE_HIDDEN.
    body->setShowState(false);
    EXPECT_EQ(body->showState(), KivoSupportInstance::SHOW_STATE_SHOWN) << "false leaves a shown node shown";
    body->setShowState(KivoSupportInstance::SHOW_STATE_HIDDEN);
    MeshCounter hidden;
    body->accept(hidden);
    EXPECT_EQ(hidden.nodes, 1) << "the hidden node is still visited";
    EXPECT_EQ(hidden.meshes, 0) << "its mesh is not";
    body->setShowState(true);
    MeshCounter shown;
    body->accept(shown);
    EXPECT_EQ(shown.meshes, 1);
}
