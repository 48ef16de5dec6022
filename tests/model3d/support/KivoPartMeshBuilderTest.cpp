// The built-in part meshes: which holder each shape gets, the geometry of every resource, and the
// one-time fill under concurrent first use.
#include "KivoDirector.h"
#include "KivoSupportBodyBuilder.h"
#include "KivoSupportConnectionBuilder.h"
#include "KivoSupportFootBuilder.h"
#include "KivoSupportJointBuilder.h"
#include "KivoSupportPartCache.h"
#include "KivoSupportTouchPointBuilder.h"
#include "SupportMeshChecks.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using namespace SupportTest;

namespace {

typedef KivoSupportParam::SupportShape Shape;
const Shape kOnBase = KivoSupportParam::SUPPORT_SHAPE_ON_BASE;
const Shape kPlus = KivoSupportParam::SUPPORT_SHAPE_PLUS;
const Shape kOctagon = KivoSupportParam::SUPPORT_SHAPE_OCTAGON;

// Runs the whole build for one shape through the director. The builder is local and ends with the
// call, while the returned shared pointer keeps the mesh alive.
template <class Builder> QSharedPointer<KivoSupportData> fetch(Shape shape)
{
    Builder builder;
    return KivoDirector(&builder).StartMakeSupport(shape);
}

} // namespace

TEST(PartMeshBuilders, ShapesPickTheirHolders)
{
    // These are pointers to two instances of fetch, so each call below is a separate request with
    // a new builder.
    const auto body = fetch<KivoSupportBodyBuilder>;
    const auto foot = fetch<KivoSupportFootBuilder>;
    // Comparing the shared pointers tests for the same mesh object; comparing the dereferenced
    // arrays, as further down, tests for equal geometry in possibly different objects.
    EXPECT_EQ(body(kOctagon), body(kOctagon)) << "two octagonal bodies share one mesh object";
    EXPECT_EQ(body(kPlus), body(kOnBase)) << "shape 1 and shape 0 bodies share the plus column";
    EXPECT_EQ(body(kPlus), body(Shape(7))) << "any other shape is the plus column";
    EXPECT_NE(body(kPlus), body(kOctagon));
    EXPECT_NE(foot(kOnBase), body(kPlus)) << "the foot on a base has a holder of its own";
    EXPECT_EQ(foot(kOnBase)->getVertexArray()->size(), body(kPlus)->getVertexArray()->size());
    EXPECT_EQ(*foot(kOnBase)->getVertexArray(), *body(kPlus)->getVertexArray()) << "...with the plus column's geometry";
    EXPECT_EQ(foot(Shape(7)), foot(kPlus)) << "foot shape 7 is the plus foot";
    EXPECT_NE(foot(kPlus), foot(kOctagon));
    const auto touch = fetch<KivoSupportTouchPointBuilder>(kPlus);
    const auto joint = fetch<KivoSupportJointBuilder>(kPlus);
    EXPECT_NE(touch, joint) << "touch points and joints have holders of their own";
    EXPECT_EQ(*touch->getVertexArray(), *joint->getVertexArray()) << "...read from the same ball";
    EXPECT_EQ(touch, fetch<KivoSupportTouchPointBuilder>(kOctagon)) << "the ball builders ignore the shape";
}

TEST(PartMeshBuilders, ResourcesHaveTheirShapes)
{
    struct Case
    {
        const char* title;
        QSharedPointer<KivoSupportData> mesh;
        int vertices;
        int triangles;
        // The largest corner of the bounding box. A zero vector skips the check per axis, as for
        // the ball, whose extent has a test of its own.
        QVector3D max;
    };
    const float c = 1.0f / 6.0f;
    // The counts fit closed surfaces without handles, where triangles = 2 * vertices - 4: 24 gives
    // 44, 16 gives 28 and 54 gives 104.
    const Case cases[] = {
        {"plus body", fetch<KivoSupportBodyBuilder>(kPlus), 24, 44, {0.5f, 0.5f, 0.5f}},
        {"octagonal body (stored 0..1)", fetch<KivoSupportBodyBuilder>(kOctagon), 16, 28, {0.5f, 0.5f, 0.5f}},
        {"plus foot", fetch<KivoSupportFootBuilder>(kPlus), 24, 44, {1.5f, 1.5f, 0.5f}},
        {"octagonal foot", fetch<KivoSupportFootBuilder>(kOctagon), 16, 28, {1.0f, 1.0f, 0.5f}},
        {"ball", fetch<KivoSupportJointBuilder>(kPlus), 54, 104, {}},
    };
    for (const Case& k : cases) {
        // Stops here if a mesh or its vertices are missing, because the checks below dereference
        // both.
        ASSERT_TRUE(k.mesh && k.mesh->getVertexArray()) << k.title << ": the resource must load";
        EXPECT_EQ(k.mesh->getVertexArray()->size(), k.vertices) << k.title;
        EXPECT_EQ(k.mesh->getIndexArray()->size(), 3 * k.triangles) << k.title;
        // No half edge may lack its opposite, otherwise the surface has a gap. The sign of the
        // volume then tells the winding, which is positive when the faces point outward.
        EXPECT_EQ(openHalfEdges(*k.mesh), 0) << k.title << ": closed";
        EXPECT_GT(signedVolume(*k.mesh), 0.0) << k.title << ": faces outward";
        const KivoBoundingBoxf b = box(*k.mesh);
        // The box corners cancel out only when the box is centred on the origin: -0.5 to 0.5 sums
        // to 0, while a box left at 0 to 1 would sum to 1 on each axis.
        EXPECT_NEAR((b.min + b.max).length(), 0.0f, 1e-5f) << k.title << ": centred on its box";
        if (!k.max.isNull()) {
            EXPECT_NEAR(b.max.x(), k.max.x(), 1e-4f) << k.title;
            EXPECT_NEAR(b.max.y(), k.max.y(), 1e-4f) << k.title;
            EXPECT_NEAR(b.max.z(), k.max.z(), 1e-4f) << k.title;
        }
    }
    // The plus section: a cross of bars 1/3 wide; its inner corner lies at (1/6, 1/6).
    bool innerCorner = false;
    // Only x and y are compared, so a corner at any height counts.
    for (const QVector3D& p : *fetch<KivoSupportBodyBuilder>(kPlus)->getVertexArray())
        innerCorner = innerCorner || (qAbs(p.x() - c) < 1e-5f && qAbs(p.y() - c) < 1e-5f);
    EXPECT_TRUE(innerCorner) << "the plus body has a corner at (1/6, 1/6)";
}

TEST(PartMeshBuilders, BallVerticesLieBetweenTheTwoRadii)
{
    const QSharedPointer<KivoSupportData> ball = fetch<KivoSupportTouchPointBuilder>(kPlus);
    const KivoBoundingBoxf b = box(*ball);
    EXPECT_NEAR(b.min.z(), -1.05f, 1e-5f);
    EXPECT_NEAR(b.max.z(), 1.05f, 1e-5f);
    // The tolerance is wider than for z: any width from 2.0 to 2.2 passes.
    EXPECT_NEAR(b.max.x() - b.min.x(), 2.1f, 0.1f) << "about 2.1 across";
    for (const QVector3D& p : *ball->getVertexArray()) {
        EXPECT_GE(p.length(), 1.05f - 1e-5f);
        EXPECT_LE(p.length(), 1.10f + 1e-5f);
    }
}

TEST(PartMeshBuilders, ProceduralBallsAndTheConnectionBuilder)
{
    struct Case
    {
        const char* title;
        QSharedPointer<KivoSupportData> mesh;
        float radius;
        int vertices;
    };
    // formBall fills the pointer passed by reference, which starts out null.
    QSharedPointer<KivoSupportData> touch;
    KivoSupportTouchPointBuilder().formBall(touch);
    QSharedPointer<KivoSupportData> joint;
    KivoSupportJointBuilder().formBall(joint);
    for (const Case& c : {Case{"touch ball", touch, 1.0f, 8 * 7 + 2}, Case{"joint ball", joint, 1.05f, 10 * 9 + 2}}) {
        ASSERT_TRUE(c.mesh) << c.title;
        EXPECT_EQ(c.mesh->getVertexArray()->size(), c.vertices) << c.title;
        EXPECT_EQ(openHalfEdges(*c.mesh), 0) << c.title;
        EXPECT_GT(signedVolume(*c.mesh), 0.0) << c.title << ": faces outward";
        // The highest vertex must lie at the full radius, so the ball has a vertex at its top.
        EXPECT_NEAR(box(*c.mesh).max.z(), c.radius, 1e-4f) << c.title;
    }
    // Unlike fetch, which hands out the shared mesh, fromSTL loads the resource into a new object.
    // The 54 vertices match those of the ball in the resource test.
    QSharedPointer<KivoSupportData> read;
    KivoSupportJointBuilder().fromSTL(read);
    EXPECT_NE(read, fetch<KivoSupportJointBuilder>(kPlus)) << "fromSTL makes a new mesh";
    EXPECT_EQ(read->getVertexArray()->size(), 54);

    struct Strut : KivoSupportConnectionBuilder
    {
        QSharedPointer<KivoSupportData> FormSupportData(KivoSupportParam::SupportShape) override { return {}; }
    } strut;
    // The qualified name reaches the base class's version; a plain call would look up the override
    // in Strut instead.
    EXPECT_FALSE(strut.KivoSupportConnectionBuilder::FormSupportData()) << "a connection builder makes no mesh";
}

TEST(PartMeshBuilders, FirstFillHappensOnceUnderTwoThreads)
{
    // A cache of the test's own, so no earlier test can have filled it.
    KivoSupportPartCache cache(":/Resources/SUPPORT_Joint.stl");
    std::atomic<int> fills{0};
    std::atomic<bool> go{false};
    QSharedPointer<KivoSupportData> seen[2];
    // Each thread writes its own slot, so the array needs no lock. The lambda captures locals by
    // reference, hence both threads must end before this function does.
    auto ask = [&](int slot) {
        // Both threads spin here until go is set, so that their calls to fetch overlap as closely
        // as possible.
        while (!go.load()) {
        }
        seen[slot] = cache.fetch([&](QSharedPointer<KivoSupportData>& mesh, const QString& resource) {
            ++fills;
            auto fresh = QSharedPointer<KivoSupportData>::create();
            KivoSupportData::initDataFromStl(fresh.data(), resource);
            // The mesh is handed over only after loading has finished, so the pointer does not
            // refer to a half-filled object.
            mesh = fresh;
        });
    };
    QThread* first = QThread::create(ask, 0);
    QThread* second = QThread::create(ask, 1);
    first->start();
    second->start();
    go = true;
    // wait() must come before the deletion and before seen is read: it makes sure that the thread
    // has ended and its writes are visible here.
    first->wait();
    second->wait();
    delete first;
    delete second;
    EXPECT_EQ(fills.load(), 1) << "one fill for both threads";
    ASSERT_TRUE(seen[0]);
    EXPECT_EQ(seen[0], seen[1]) << "both get the same mesh";
    ASSERT_TRUE(seen[1]->getVertexArray()) << "nobody gets it before the fill ended";
    EXPECT_EQ(seen[1]->getVertexArray()->size(), 54);
}
