// The grid that lets a segment or ray test go without drawing: the box test on its own, and,
// against the real off-screen tests on the corpus "spot", that a test whose view box no triangle
// meets shows nothing (so skipping its draw changes no answer), while it still skips most tests
// that look into empty space.
#include "GenerationFixtures.h"
#include "KivoConflictVisitor.h"
#include "KivoGLTest.h"
#include "KivoIntersectFaceVisitor.h"
#include "KivoTriangleGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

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

} // namespace
