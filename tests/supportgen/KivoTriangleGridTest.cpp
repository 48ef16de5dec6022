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
#include "KivoRayPass.h"
#include "KivoRendSupportFilterFaceVisitor.h"
#include "KivoTriangleGrid.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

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

// Where the view box meets the triangle but no grid pixel's centre lies over it, nothing shows.
// Looking down, the grid's pixel centres lie from 0.4297 (left) and 0.4453 (below) of the width
// off the eye's line, right along +X and up along +Y.
TEST(TriangleGrid, SampleTestAgainstOneTriangle)
{
    // The triangle x >= 0, y >= 0, x + y <= 10 in the plane z = 0.
    const KivoTriangleGrid grid(QVector<QVector3D>{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}});
    const QVector3D down(0, 0, -1);
    const struct
    {
        const char* what;
        QVector3D eye;
        float nearZ;
        float farZ;
        bool shows;
    } rows[] = {
        {"down onto its inside", {2, 2, 5}, 0.001f, 10, true},
        {"the box's corner over the long edge, no pixel centre", {5.45f, 5.45f, 5}, 0.001f, 10, false},
        {"the lowest left pixel centre just inside", {5.2f, 5.2f, 5}, 0.001f, 10, true},
        {"the far plane above it", {2, 2, 5}, 0.001f, 4.9f, false},
        {"the near plane below it", {2, 2, 5}, 5.1f, 10, false},
        {"beside its right angle, the image's left column over it", {-0.4f, 2, 5}, 0.001f, 10, true},
        {"beside its right angle, every column left of it", {-0.5f, 2, 5}, 0.001f, 10, false},
    };
    for (const auto& row : rows) {
        bool shows = !row.shows;
        ASSERT_TRUE(grid.showsAtSample(row.eye, down, 1, row.nearZ, row.farZ, shows)) << row.what;
        EXPECT_EQ(shows, row.shows) << row.what;
        EXPECT_TRUE(grid.meetsViewBox(row.eye, down, row.farZ, 1) || !row.shows) << row.what;
    }
    KivoRayPass::GridFaces faces;
    EXPECT_FALSE(grid.sampledFaces({2, 2, 5}, down, 1, 0.001f, 10, true, faces))
        << "triangles given as corners are not numbered as any drawing numbers them";
    bool shows = false;
    EXPECT_FALSE(grid.showsAtSample({2, 2, 5}, QVector3D(0, 0, 0), 1, 0.001f, 10, shows))
        << "a direction that is no unit vector is left to the drawing";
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

// A finely cut cone's side and base are fans of long slivers, each listed only in the cells it
// crosses: the box test near its surface answers as a test of every triangle does (here grids of
// eight triangles each, whose few cells list their triangles whole).
TEST(TriangleGrid, AFanOfSliversAnswersAsEveryTriangleDoes)
{
    const KivoTest::Meshes::IndexedMesh cone = KivoTest::Meshes::fanCone(2000, 20.0f, 30.0f);
    QVector<QVector3D> corners;
    for (unsigned int index : cone.indices)
        corners << cone.vertices[int(index)];
    const KivoTriangleGrid grid(corners);
    std::vector<KivoTriangleGrid> eights;
    for (int from = 0; from < corners.size(); from += 24)
        eights.emplace_back(corners.mid(from, 24));

    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    int met = 0;
    for (int i = 0; i < 400; ++i) {
        // Eyes about the side and the base, looking every way.
        const float angle = 3.14159265f * unit(random);
        const float r = 20.0f * (0.5f + 0.5f * std::fabs(unit(random))) + 2.0f * unit(random);
        const QVector3D eye(r * std::cos(angle), r * std::sin(angle), 15.0f + 16.0f * unit(random));
        QVector3D direction(unit(random), unit(random), unit(random));
        if (direction.lengthSquared() < 1e-4f)
            continue;
        direction.normalize();
        const float depth = 1.0f + 4.0f * std::fabs(unit(random));
        const float width = 0.05f + 0.5f * std::fabs(unit(random));
        bool any = false;
        for (const KivoTriangleGrid& few : eights)
            any = any || few.meetsViewBox(eye, direction, depth, width);
        met += any;
        EXPECT_EQ(grid.meetsViewBox(eye, direction, depth, width), any) << "box " << i;
    }
    EXPECT_GT(met, 40) << "enough boxes meet the surface";
    EXPECT_LT(met, 360) << "enough boxes miss it";
}

// A fan's n slivers run the model's length: in cells of one per triangle each crossed some
// n^(1/3) of them, and the lists grew faster than the triangles (35 million entries for a 400k
// fan cone). Four times the triangles must take about four times the lists, a few entries each.
TEST(TriangleGrid, AFanOfSliversTakesListsInProportionToItsTriangles)
{
    qint64 bytes[2] = {0, 0};
    const int triangles[2] = {20000, 80000};
    for (int i = 0; i < 2; ++i) {
        const KivoTest::Meshes::IndexedMesh cone = KivoTest::Meshes::fanCone(triangles[i] / 2, 20.0f, 30.0f);
        QVector<QVector3D> corners;
        for (unsigned int index : cone.indices)
            corners << cone.vertices[int(index)];
        bytes[i] = KivoTriangleGrid(corners).listBytes();
        EXPECT_LE(bytes[i], 20 * qint64(sizeof(int)) * triangles[i]) << triangles[i] << " triangles";
    }
    EXPECT_LE(double(bytes[1]) / double(bytes[0]), 4.4) << bytes[0] << " then " << bytes[1] << " bytes";
}

// Generation builds the grid on every core it may use, each range of triangles listing itself in
// its own part of each cell's list: the grid must list the same triangles in the same order as one
// built on one thread, or a test's answer (the first triangle below a point where thousands of a
// fan's slivers meet, ties taken by list order) would depend on the number of cores.
TEST(TriangleGrid, BuiltOnSeveralThreadsItAnswersAsBuiltOnOne)
{
    const KivoTest::Meshes::IndexedMesh cone = KivoTest::Meshes::fanCone(12300, 20.0f, 30.0f);
    QVector<QVector3D> corners;
    for (unsigned int index : cone.indices)
        corners << cone.vertices[int(index)];
    const KivoTriangleGrid one(corners, 1);
    const KivoTriangleGrid three(corners, 3);

    // Down onto the apex and the base's centre, where the fans meet, then anywhere.
    std::vector<QVector3D> from{{0, 0, 40}, {0, 0, 0.5f}, {0.001f, 0, 40}, {20, 0, 1}};
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (int i = 0; i < 300; ++i)
        from.push_back(QVector3D(22.0f * unit(random), 22.0f * unit(random), 16.0f + 18.0f * unit(random)));
    int hits = 0;
    for (size_t i = 0; i < from.size(); ++i) {
        QVector3D point[2];
        QVector3D normal[2];
        const bool found[2] = {one.firstBelow(from[i], 40.0f, point[0], normal[0]),
                               three.firstBelow(from[i], 40.0f, point[1], normal[1])};
        ASSERT_EQ(found[0], found[1]) << "down from point " << i;
        hits += found[0];
        if (found[0]) {
            EXPECT_EQ(point[0], point[1]) << "down from point " << i;
            EXPECT_EQ(normal[0], normal[1]) << "down from point " << i;
        }
        QVector3D direction(unit(random), unit(random), unit(random));
        if (direction.lengthSquared() < 1e-4f)
            continue;
        direction.normalize();
        const float width = 0.05f + 0.5f * std::fabs(unit(random));
        EXPECT_EQ(one.meetsViewBox(from[i], direction, 6.0f, width),
                  three.meetsViewBox(from[i], direction, 6.0f, width))
            << "box " << i;
        bool shows[2] = {false, false};
        ASSERT_TRUE(one.showsAtSample(from[i], direction, width, 0.0f, 6.0f, shows[0]));
        ASSERT_TRUE(three.showsAtSample(from[i], direction, width, 0.0f, 6.0f, shows[1]));
        EXPECT_EQ(shows[0], shows[1]) << "sample " << i;
    }
    EXPECT_GT(hits, 100) << "enough points stand over the cone";
}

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

namespace {

// The grid's answers beside the drawn ones, for random orthographic tests from points in and
// around a model, of the lengths and widths generation uses: the face every grid pixel shows,
// with each side culled, and the full segment and ray tests.
struct Agreement
{
    int pixelsShown = 0;  // grid pixels showing a face in the drawn images
    int pixelsDiffer = 0; // grid pixels where the grid names another face (or none)
    int pixelsApart = 0;  // of those, where the two faces share no corner
    int conflicts = 0;    // drawn segment tests in conflict
    int conflictsDiffer = 0;
    int hits = 0;           // drawn ray tests with a hit or an invalid start
    int raysDiffer = 0;     // ray tests whose hit, invalid flag, point or normal differ
    int answeredByGrid = 0; // tests the grid answered (vs. drew after all)
};

bool shareACorner(const KivoTriangleGrid& grid, int a, int b)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (grid.points()[grid.corners()[size_t(3 * a + i)]] == grid.points()[grid.corners()[size_t(3 * b + j)]])
                return true;
    return false;
}

Agreement compareWithDrawn(KivoModelInstance& model, int tests, unsigned seed)
{
    const KivoTriangleGrid grid(model);
    EXPECT_TRUE(grid.answersOrthographicTests()) << "a loaded mesh is numbered as it is drawn";
    const KivoBoundingBoxf box = model.computeBoundingBox(QMatrix4x4());
    std::mt19937 random(seed);
    auto between = [&random](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    const bool mirrored = KivoRendSupportFilterFaceVisitor::isMirrored(model);
    QOpenGLFramebufferObject* fbo = KivoRayPass::framebuffer();
    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
    Agreement result;
    for (int i = 0; i < tests; ++i) {
        const QVector3D eye(between(box.min.x(), box.max.x()), between(box.min.y(), box.max.y()),
                            between(box.min.z(), box.max.z() + 2));
        // Half the tests look down, as the bodies' ways down do; the rest anywhere, as heads,
        // branches and knees do.
        QVector3D direction(between(-1, 1), between(-1, 1), between(-1, 1));
        if (i % 2 == 0)
            direction = QVector3D(between(-0.1f, 0.1f), between(-0.1f, 0.1f), -1);
        if (i % 10 == 0)
            direction = QVector3D(0, 0, -1);
        direction.normalize();
        const float length = i % 2 == 0 ? eye.z() : between(0.5f, 20);
        const float width = between(0.3f, 3);
        const float farZ = length + 0.1f;

        for (const bool counterClockwise : {false, true}) {
            fbo->bind();
            gl->glClearColor(1, 1, 1, 1);
            gl->glViewport(0, 0, KivoRayPass::kImageSize, KivoRayPass::kImageSize);
            gl->glEnable(GL_DEPTH_TEST);
            KivoRendSupportFilterFaceVisitor faces;
            faces.setViewMatrix(KivoRayPass::viewMatrix(eye, direction, farZ));
            faces.setProjectionMatrix(KivoRayPass::projectionMatrix(true, width, 0, 0.1f, farZ));
            // Culling front faces leaves the clockwise ones (counter-clockwise on a mirrored model).
            KivoRendSupportFilterFaceVisitor::cullFaces(mirrored, counterClockwise == mirrored);
            gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            model.accept(faces);
            KivoRayPass::GridFaces drawn;
            KivoRayPass::gridFaces(fbo->toImage(), drawn);
            fbo->release();
            gl->glDisable(GL_CULL_FACE);
            KivoRayPass::GridFaces sampled;
            EXPECT_TRUE(grid.sampledFaces(eye, direction, width, 0.001f, farZ, counterClockwise, sampled));
            for (size_t n = 0; n < drawn.size(); ++n) {
                result.pixelsShown += drawn[n] >= 0;
                if (drawn[n] == sampled[n])
                    continue;
                ++result.pixelsDiffer;
                if (drawn[n] < 0 || sampled[n] < 0 || !shareACorner(grid, drawn[n], sampled[n])) {
                    ++result.pixelsApart;
                    ADD_FAILURE() << "test " << i << " visit " << n << ": drawn face " << drawn[n] << ", grid face "
                                  << sampled[n];
                }
            }
        }

        KivoConflictVisitor drawnSegment;
        KivoConflictVisitor gridSegment;
        gridSegment.setTriangleGrid(&grid);
        for (KivoConflictVisitor* segment : {&drawnSegment, &gridSegment}) {
            segment->setGlCullFace(false);
            segment->setViewPort(width);
            segment->setProjectMode(KivoConflictVisitor::ORTHO_MODE);
            segment->setEyesAndDirectionAndLength(eye, direction, length, 0.001f);
            model.accept(*segment);
        }
        result.conflicts += drawnSegment.conflict;
        if (drawnSegment.conflict != gridSegment.conflict) {
            ++result.conflictsDiffer;
            ADD_FAILURE() << "segment " << i << ": drawn " << drawnSegment.conflict;
        }

        KivoIntersectFaceVisitor drawnRay;
        KivoIntersectFaceVisitor gridRay;
        gridRay.setTriangleGrid(&grid);
        for (KivoIntersectFaceVisitor* ray : {&drawnRay, &gridRay}) {
            ray->setViewPort(width);
            ray->setProjectMode(KivoIntersectFaceVisitor::ORTHO_MODE);
            ray->setEyesAndDirectionAndLength(eye, direction, length, 0.1f);
            model.accept(*ray);
        }
        result.hits += drawnRay.Intersection() || drawnRay.getBInvalidPoint();
        result.raysDiffer += drawnRay.Intersection() != gridRay.Intersection()
            || drawnRay.getBInvalidPoint() != gridRay.getBInvalidPoint()
            || drawnRay.getIntersectPoint() != gridRay.getIntersectPoint()
            || drawnRay.hitFaceNormal() != gridRay.hitFaceNormal();
    }
    return result;
}

class GridAnswersTest : public KivoTest::GLTest
{
};

// The grid answers as the drawn image does but where a grid pixel's centre lies within rounding
// of the edge two faces share (the driver's transform rounds otherwise than ours, and clips
// triangles far larger than the image): those pixels then show the neighbouring face. A wrong
// pixel mapping, side, depth range or winding would show thousands of pixels apart.
TEST_F(GridAnswersTest, TheGridShowsWhatTheDrawnImageShows)
{
    const struct
    {
        const char* model;
        int mirror;
    } rows[] = {
        {"spot.obj", 0},
        {"spot.obj", KivoModelInstance::MirrorX},
        {"spot.obj", KivoModelInstance::MirrorX | KivoModelInstance::MirrorY},
        {"rocker-arm.obj", 0},
        {"ogre.obj", 0},
        {"teapot.obj", KivoModelInstance::MirrorZ},
    };
    for (const auto& row : rows) {
        const QSharedPointer<KivoModelInstance> model = GenerationTest::corpusAt60mm(QString::fromLatin1(row.model));
        ASSERT_TRUE(model) << "corpus " << row.model << " missing";
        if (row.mirror)
            model->setMirrorFlag(row.mirror);
        const Agreement a = compareWithDrawn(*model, 150, 11);
        const std::string what = std::string(row.model) + " mirror " + std::to_string(row.mirror);
        EXPECT_EQ(a.pixelsApart, 0) << what;
        EXPECT_LE(a.pixelsDiffer * 2000, a.pixelsShown) << what << ": pixels on a shared edge, of " << a.pixelsShown;
        EXPECT_EQ(a.conflictsDiffer, 0) << what;
        EXPECT_LE(a.raysDiffer * 50, a.hits) << what << ": rays whose face differs, of " << a.hits;
        // Neither side of the comparison may be empty for it to show anything.
        EXPECT_GT(a.pixelsShown, 2000) << what;
        EXPECT_GT(a.conflicts, 20) << what;
        EXPECT_GT(a.hits, 20) << what;
        std::printf("%s: pixels shown %d differ %d; conflicts %d differ %d; rays hit %d differ %d\n", what.c_str(),
                    a.pixelsShown, a.pixelsDiffer, a.conflicts, a.conflictsDiffer, a.hits, a.raysDiffer);
    }
}

} // namespace
