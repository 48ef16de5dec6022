// The grid that lets a segment or ray test go without drawing: the box test on its own, and,
// against the real off-screen tests on the corpus "spot", that a test whose view box no triangle
// meets shows nothing (so skipping its draw changes no answer), while it still skips most tests
// that look into empty space.
#include "FacePassFixtures.h"
#include "GenerationFixtures.h"
#include "HalfEdge.h"
#include "KivoConflictVisitor.h"
#include "KivoGLTest.h"
#include "KivoIntersectFaceVisitor.h"
#include "KivoTriangleGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <utility>

namespace {

TEST(TriangleGrid, BoxTestAgainstOneTriangle)
{
    // The triangle x >= 0, y >= 0, x + y <= 10 in the plane z = 0.
    const KivoTriangleGrid grid(QVector<QVector3D>{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}});
    const QVector3D down(0, 0, -1);
    const QVector3D along(1, 0, 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* what;
        QVector3D eye;
        QVector3D direction;
        float depth;
        float width;
        bool meets;
    } rows[] = {
        {"down onto its inside", {2, 2, 5}, down, 10, 1, true},
        {"down, ending above it", {2, 2, 5}, down, 4.9f, 1, false},
        {"down, starting below it", {2, 2, -0.1f}, down, 10, 1, false},
        {"down beside the long edge (inside its bounding box)", {5.6f, 5.6f, 5}, down, 10, 1, false},
        {"down, the box's corner over the long edge", {5.4f, 5.4f, 5}, down, 10, 1, true},
        {"along X, passing above", {-5, 2, 0.3f}, along, 20, 0.5f, false},
        {"along X, wide enough to graze it", {-5, 2, 0.3f}, along, 20, 1, true},
        {"slanted through it", {-2, -2, 3}, QVector3D(1, 1, -1).normalized(), 8, 0.2f, true},
        {"slanted past its corner", {-2, -2, 3}, QVector3D(-1, -1, -1).normalized(), 8, 0.2f, false},
        {"a direction that is no unit vector counts as met", {50, 50, 50}, QVector3D(0, 0, 0), 1, 1, true},
        {"a width that is no number counts as met", {50, 50, 50}, down, 1, nan, true},
        {"a depth of 0 counts as met", {50, 50, 50}, down, 0, 1, true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(grid.meetsViewBox(row.eye, row.direction, row.depth, row.width), row.meets) << row.what;

    EXPECT_FALSE(KivoTriangleGrid().meetsViewBox({0, 0, 0}, down, 10, 1)) << "no triangle meets anything";
    const KivoTriangleGrid unjudged(QVector<QVector3D>{{0, 0, 0}, {10, 0, 0}, {0, nan, 0}});
    EXPECT_TRUE(unjudged.meetsViewBox({100, 100, 100}, down, 1, 1)) << "a model with a corner that is no point";
}

class TriangleGridDrawnTest : public KivoTest::GLTest
{
};

TEST_F(TriangleGridDrawnTest, ATestWhoseBoxNoTriangleMeetsShowsNothing)
{
    const QSharedPointer<KivoModelInstance> model = GenerationTest::spotAt60mm();
    ASSERT_TRUE(model) << "corpus spot.obj missing";
    const KivoTriangleGrid grid(*model);
    ASSERT_EQ(grid.triangleCount(), 5856);
    const KivoBoundingBoxf box = model->computeBoundingBox(QMatrix4x4());

    std::mt19937 random(77);
    auto between = [&random](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
    int skipped = 0;
    int drawnAndSeen = 0;
    const int tests = 400;
    for (int i = 0; i < tests; ++i) {
        // Eyes in and around the model, the lengths and widths of heads, bodies and feet.
        const QVector3D eye(between(box.min.x() - 5, box.max.x() + 5), between(box.min.y() - 5, box.max.y() + 5),
                            between(0.5f, box.max.z() + 5));
        QVector3D direction(between(-1, 1), between(-1, 1), between(-1, 1));
        if (i % 3 == 0)
            direction = QVector3D(between(-0.2f, 0.2f), between(-0.2f, 0.2f), -1);
        direction.normalize();
        const float length = i % 3 == 0 ? eye.z() : between(0.5f, 20);
        const float width = between(0.5f, 3);
        const auto conflictMode = i % 2 ? KivoConflictVisitor::ORTHO_MODE : KivoConflictVisitor::PERSPECTIVE_MODE;
        const auto rayMode = i % 2 ? KivoIntersectFaceVisitor::ORTHO_MODE : KivoIntersectFaceVisitor::PERSPECTIVE_MODE;

        KivoConflictVisitor segment;
        segment.setGlCullFace(false);
        segment.setViewPort(width);
        segment.setProjectMode(conflictMode);
        segment.setEyesAndDirectionAndLength(eye, direction, length, 0.001f);
        model->accept(segment);
        KivoIntersectFaceVisitor ray;
        ray.setViewPort(width);
        ray.setProjectMode(rayMode);
        ray.setEyesAndDirectionAndLength(eye, direction, length, 0.1f);
        model->accept(ray);

        const bool segmentMet = grid.meetsViewBox(eye, direction, length + 0.001f, width);
        const bool rayMet = grid.meetsViewBox(eye, direction, length + 0.1f, width);
        skipped += !segmentMet;
        drawnAndSeen += segment.conflict;
        if (!segmentMet) {
            EXPECT_FALSE(segment.conflict) << "segment " << i << " from " << eye.x() << ", " << eye.y() << ", "
                                           << eye.z() << " length " << length << " width " << width;
        }
        if (!rayMet) {
            EXPECT_FALSE(ray.Intersection()) << "ray " << i;
            EXPECT_FALSE(ray.getBInvalidPoint()) << "ray " << i;
        }
    }
    // Neither side of the comparison may be empty for it to show anything.
    EXPECT_GT(skipped, tests / 5) << "tests into empty space are skipped";
    EXPECT_GT(drawnAndSeen, tests / 10) << "the drawn tests see the model";
}

} // namespace

namespace {

// The grid is made for every generation and lives through its slowest steps. Holding each
// vertex once and three numbers per triangle, it takes half of what three corners per
// triangle take on a closed mesh (about two triangles per vertex).
TEST(TriangleGrid, HoldsEachVertexOnceAndNumbersPerTriangle)
{
    const QSharedPointer<KivoModelInstance> model = GenerationTest::spotAt60mm();
    ASSERT_TRUE(model) << "corpus spot.obj missing";
    const KivoTriangleGrid grid(*model);
    const qint64 vertices = model->getModelData()->getVertexArray()->size();
    const qint64 triangles = grid.triangleCount();
    EXPECT_LE(grid.geometryBytes(), vertices * qint64(sizeof(QVector3D)) + triangles * 3 * qint64(sizeof(unsigned int)))
        << vertices << " vertices, " << triangles << " triangles";
}

// The model's sections chain a layer's cut along the edges the grid numbers from the meshes'
// half edges: both triangles at an edge must give it the same number, and only that edge that
// number. Half edges that do not follow the triangles leave the edges unknown.
TEST(TriangleGrid, NumbersEachEdgeAsTheHalfEdgesPairIt)
{
    using FacePassTest::box;
    using FacePassTest::merged;
    const auto placedWith = [](const KivoTest::Meshes::IndexedMesh& m,
                               const std::function<void(std::vector<HalfEdge>&)>& spoil) {
        QSharedPointer<KivoModelInstance> model = FacePassTest::place(m, QVector3D(0, 0, 1), 2);
        if (spoil) {
            KivoModelData* mesh = model->getModelData();
            auto copy = QSharedPointer<std::vector<HalfEdge>>::create(*mesh->getHalfEdgeArray());
            spoil(*copy);
            mesh->setHalfEdgeArray(copy);
        }
        return model;
    };
    const struct
    {
        const char* name;
        KivoTest::Meshes::IndexedMesh mesh;
        std::function<void(std::vector<HalfEdge>&)> spoil;
        bool known;
        int open;                               // edges only one triangle gives
        KivoTest::Meshes::IndexedMesh second{}; // a second mesh under the instance
    } rows[] = {
        {"a closed box", box({0, 0, 0}, {10, 10, 10}), {}, true, 0},
        {"two closed boxes", merged(box({0, 0, 0}, {10, 10, 10}), box({20, 0, 0}, {25, 5, 5})), {}, true, 0},
        {"a closed box and an open one, two meshes",
         box({0, 0, 0}, {10, 10, 10}),
         {},
         true,
         4,
         KivoTest::Meshes::openBox(5.0f)},
        {"a box without its top", KivoTest::Meshes::openBox(10.0f), {}, true, 4},
        {"half edges ending elsewhere", box({0, 0, 0}, {10, 10, 10}),
         [](std::vector<HalfEdge>& h) { std::swap(h[0].vertex, h[1].vertex); }, false, 0},
        {"a twin not pointing back", box({0, 0, 0}, {10, 10, 10}),
         [](std::vector<HalfEdge>& h) { h[h[0].twin].twin = HalfEdge::kNone; }, false, 0},
        {"a half edge short", box({0, 0, 0}, {10, 10, 10}), [](std::vector<HalfEdge>& h) { h.pop_back(); }, false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QSharedPointer<KivoModelInstance> model = placedWith(row.mesh, row.spoil);
        if (!row.second.indices.isEmpty())
            model->addChild(KivoTest::complete(row.second));
        const KivoTriangleGrid grid(*model);
        ASSERT_EQ(grid.edgesKnown(), row.known);
        if (!row.known)
            continue;
        // Each number, and the corners it joins.
        std::map<int, std::vector<std::pair<unsigned int, unsigned int>>> uses;
        for (int t = 0; t < grid.triangleCount(); ++t)
            for (int i = 0; i < 3; ++i) {
                const int e = grid.edge(size_t(t), i);
                ASSERT_GE(e, 0);
                ASSERT_LT(e, grid.edgeCount());
                const unsigned int a = grid.corners()[size_t(3 * t + i)];
                const unsigned int b = grid.corners()[size_t(3 * t + (i + 1) % 3)];
                uses[e].push_back({std::min(a, b), std::max(a, b)});
            }
        int open = 0;
        for (const auto& use : uses) {
            EXPECT_LE(use.second.size(), 2u) << "edge " << use.first;
            if (use.second.size() == 2) {
                EXPECT_EQ(use.second[0], use.second[1]) << "edge " << use.first << " joins different corners";
            }
            open += use.second.size() == 1;
        }
        EXPECT_EQ(open, row.open);
        EXPECT_EQ(int(uses.size()), (3 * grid.triangleCount() + row.open) / 2);
    }
    EXPECT_FALSE(KivoTriangleGrid(QVector<QVector3D>{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}).edgesKnown())
        << "corners alone name no edges";
}

} // namespace
