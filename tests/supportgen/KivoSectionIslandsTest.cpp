// The islands of a model's layers as a slicer fills them, and the touch points generation adds on
// those no touch ball reaches.
#include "FacePassFixtures.h"
#include "GenerationFixtures.h"
#include "KivoCreateSupportStrategy.h"
#include "KivoSectionIslands.h"
#include "KivoTriangleGrid.h"
#include "TouchPoint.h"

#include <QQuaternion>
#include <QVector2D>
#include <QVector3D>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using KivoTest::Meshes::IndexedMesh;

// A sheet bent into a U standing on its open side from Z 1 to 3: walls at x = 0, y = 4 and
// x = mouth, open along y = 0. Its faces are upright, so none looks down.
IndexedMesh uSheet(float mouth)
{
    const QVector2D corners[] = {{0, 0}, {0, 4}, {mouth, 4}, {mouth, 0}};
    IndexedMesh m;
    for (const QVector2D& c : corners) {
        m.vertices << QVector3D(c, 1.0f) << QVector3D(c, 3.0f);
    }
    for (unsigned int i = 0; i < 3; ++i) {
        const unsigned int p0 = 2 * i, p1 = 2 * i + 1, q0 = 2 * i + 2, q1 = 2 * i + 3;
        m.indices << p0 << q0 << q1 << p0 << q1 << p1;
    }
    return m;
}

// Every triangle with corners of its own, as a file of separate facets gives them.
IndexedMesh unshared(const IndexedMesh& m)
{
    IndexedMesh out;
    for (const unsigned int i : m.indices) {
        out.indices << unsigned(out.vertices.size());
        out.vertices << m.vertices[int(i)];
    }
    return out;
}

KivoSectionIslands sectionsOf(const IndexedMesh& m)
{
    return KivoSectionIslands(std::vector<QVector3D>(m.vertices.cbegin(), m.vertices.cend()),
                              std::vector<unsigned int>(m.indices.cbegin(), m.indices.cend()));
}

// The same mesh finished as a load finishes it, placed, and read through the triangle grid of
// its instance as generation reads it: the mesh's own half edges join the triangles.
struct PlacedSections
{
    explicit PlacedSections(const IndexedMesh& m)
        : model(FacePassTest::place(m))
        , grid(std::make_shared<const KivoTriangleGrid>(*model))
        , sections(grid)
    {
    }
    QSharedPointer<KivoModelInstance> model;
    std::shared_ptr<const KivoTriangleGrid> grid;
    KivoSectionIslands sections;
};

// One more triangle, away from the rest, with a corner that is no point.
IndexedMesh withAStrayCorner(IndexedMesh m)
{
    const unsigned int first = unsigned(m.vertices.size());
    m.vertices << QVector3D(40, 40, 3) << QVector3D(42, 40, 3)
               << QVector3D(41, std::numeric_limits<float>::quiet_NaN(), 5);
    m.indices << first << first + 1 << first + 2;
    return m;
}

} // namespace

TEST(SectionIslandsTest, RegionsThatStartInTheAir)
{
    using FacePassTest::box;
    using FacePassTest::merged;
    const struct
    {
        const char* name;
        IndexedMesh mesh;
        std::vector<std::pair<float, float>> islands; // first layer's height, area
    } rows[] = {
        {"a box on the plate", box({0, 0, 0}, {10, 10, 10}), {}},
        {"a box in the air", box({0, 0, 2}, {10, 10, 10}), {{2.025f, 100.0f}}},
        {"its facets apart", unshared(box({0, 0, 2}, {10, 10, 10})), {{2.025f, 100.0f}}},
        {"a box standing on another", merged(box({0, 0, 0}, {10, 10, 5}), box({2, 2, 5}, {8, 8, 10})), {}},
        {"a box beside another, in the air",
         merged(box({0, 0, 0}, {10, 10, 5}), box({20, 0, 5}, {25, 5, 10})),
         {{5.025f, 25.0f}}},
        // The slicer closes the U across its mouth: a floor in the air that no face looks down on.
        {"a U with a narrow mouth", uSheet(1.5f), {{1.025f, 6.0f}}},
        // Too wide to close: the open section is dropped and nothing is filled.
        {"a U with a wide mouth", uSheet(3.0f), {}},
        // Only the stray triangle is left out, not the model.
        {"a box in the air, and a triangle with a corner that is no point",
         withAStrayCorner(box({0, 0, 2}, {10, 10, 10})),
         {{2.025f, 100.0f}}},
        {"a U with a narrow mouth, and a triangle with a corner that is no point",
         withAStrayCorner(uSheet(1.5f)),
         {{1.025f, 6.0f}}},
    };
    for (const auto& row : rows) {
        const auto check = [&](const std::vector<KivoSectionIslands::Island>& found) {
            ASSERT_EQ(found.size(), row.islands.size());
            for (size_t i = 0; i < found.size(); ++i) {
                EXPECT_NEAR(found[i].z, row.islands[i].first, 1e-4f);
                EXPECT_NEAR(found[i].area, row.islands[i].second, 0.01f);
                EXPECT_FALSE(found[i].onSurface.empty()) << "an island bounded by faces has points on them";
            }
        };
        {
            SCOPED_TRACE(std::string(row.name) + ", from its corners");
            check(sectionsOf(row.mesh).islands());
        }
        {
            SCOPED_TRACE(std::string(row.name) + ", placed, through its half edges");
            const PlacedSections placed(row.mesh);
            EXPECT_EQ(placed.sections.heldBytes() > 0, !row.mesh.indices.isEmpty());
            check(placed.sections.islands());
        }
    }
}

// Generation slices the model from the triangle grid the off-screen tests already hold, joined
// by the mesh's half edges: what the sections add to it is their index by height, not a second
// copy of the model.
TEST(SectionIslandsTest, PlacedSectionsHoldNoCopyOfTheModel)
{
    const QSharedPointer<KivoModelInstance> model = GenerationTest::spotAt60mm();
    ASSERT_TRUE(model) << "model file missing";
    GenerationTest::GenerationParams params;
    KivoCreateSupportStrategy s;
    s.setSupportSettings(params.s);
    s.setCurrentModel(model.data());
    s.filterAllPoint();
    const qint64 grid = s.triangleGridBytes();
    ASSERT_GT(grid, 0) << "the sections are made from the grid";
    EXPECT_GT(s.sectionIslandsBytes(), 0) << "the sections are held until the chains are made";
    EXPECT_LT(s.sectionIslandsBytes(), grid / 2) << "bytes held besides the grid's " << grid;
}

// The points an island offers for a touch point lie on the model's faces, at the island's layer,
// never on the gap a slicer closed across.
TEST(SectionIslandsTest, AnIslandsSurfacePointsLieOnItsFaces)
{
    const float mouth = 1.5f;
    const auto found = sectionsOf(uSheet(mouth)).islands();
    ASSERT_EQ(found.size(), 1u);
    for (const QVector3D& p : found[0].onSurface) {
        const bool onAWall =
            std::fabs(p.x()) < 1e-4f || std::fabs(p.x() - mouth) < 1e-4f || std::fabs(p.y() - 4.0f) < 1e-4f;
        EXPECT_TRUE(onAWall) << p.x() << ", " << p.y();
        EXPECT_FLOAT_EQ(p.z(), found[0].z);
    }
    EXPECT_FLOAT_EQ(found[0].planDistance(QVector2D(mouth / 2, 2.0f)), 0.0f) << "inside";
    EXPECT_NEAR(found[0].planDistance(QVector2D(mouth / 2, -1.0f)), 1.0f, 1e-4f) << "a millimetre off the mouth";
}

TEST(SectionIslandsTest, FillsWhatASlicerFills)
{
    const struct
    {
        const char* name;
        IndexedMesh mesh;
        QVector3D point;
        bool filled;
    } rows[] = {
        {"inside a box", FacePassTest::box({0, 0, 0}, {10, 10, 10}), {5, 5, 5}, true},
        {"beside a box", FacePassTest::box({0, 0, 0}, {10, 10, 10}), {12, 5, 5}, false},
        {"above a box", FacePassTest::box({0, 0, 0}, {10, 10, 10}), {5, 5, 10.2f}, false},
        {"in a U closed across its mouth", uSheet(1.5f), {0.75f, 2, 2}, true},
        {"in a U too wide to close", uSheet(3.0f), {1.5f, 2, 2}, false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(sectionsOf(row.mesh).fills(row.point), row.filled) << row.name << ", from its corners";
        EXPECT_EQ(PlacedSections(row.mesh).sections.fills(row.point), row.filled)
            << row.name << ", placed, through its half edges";
    }
}

// filterAllPoint adds a touch point on an island no touch ball reaches: on the U's wall at its
// first layer, pointing down; one already there holds it, and a U the slicer leaves open gets
// none.
TEST(SectionIslandsTest, FilterAllPointHoldsAnIslandNoTouchBallReaches)
{
    GenerationTest::GenerationParams params;
    params.s.touchPointRadius = 0.5f;
    params.s.pointSpace = 4.8f;
    const auto touchAt = [](const QVector3D& p) {
        auto t = QSharedPointer<TouchPoint>::create();
        t->setTouchPoint(p);
        t->setNormal(QVector3D(0, 0, -1));
        return t;
    };
    const struct
    {
        const char* name;
        float mouth;
        QVector<QSharedPointer<TouchPoint>> given;
        int added;
    } rows[] = {
        {"nothing reaches it", 1.5f, {}, 1},
        {"a ball far above", 1.5f, {touchAt({0.75f, 4.0f, 2.0f})}, 1},
        {"a ball at its first layer", 1.5f, {touchAt({0.75f, 4.0f, 1.2f})}, 0},
        {"no island", 3.0f, {}, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QSharedPointer<KivoModelInstance> model = FacePassTest::place(uSheet(row.mouth));
        KivoCreateSupportStrategy s;
        s.setSupportSettings(params.s);
        s.setCurrentModel(model.data());
        s.setTouchPoints(row.given);
        s.filterAllPoint();
        ASSERT_EQ(s.touchPoints().size(), row.given.size() + row.added);
        if (row.added == 0)
            continue;
        const TouchPoint& added = *s.touchPoints().last();
        const QVector3D p = added.getTouchPoint();
        EXPECT_NEAR(p.z(), 1.025f, 1e-3f) << "at the island's first layer";
        EXPECT_TRUE(std::fabs(p.x()) < 1e-3f || std::fabs(p.x() - row.mouth) < 1e-3f || std::fabs(p.y() - 4) < 1e-3f)
            << "on a wall, at " << p.x() << ", " << p.y();
        EXPECT_EQ(added.getNormal(), QVector3D(0, 0, -1));
    }
}

namespace {

// An island list written out in full: each island's height, area, outline corners (counted and
// summed) and surface points, the floats as printed to round trip.
std::string described(const std::vector<KivoSectionIslands::Island>& islands)
{
    std::string out;
    char line[200];
    for (const KivoSectionIslands::Island& island : islands) {
        size_t corners = 0;
        double sum = 0;
        for (const auto& ring : island.outlines)
            for (const QVector2D& p : ring) {
                ++corners;
                sum += std::fabs(double(p.x())) + 2.0 * std::fabs(double(p.y()));
            }
        std::snprintf(line, sizeof line, "z %.9g area %.9g rings %zu corners %zu sum %.9g on %zu; ", double(island.z),
                      double(island.area), island.outlines.size(), corners, sum, island.onSurface.size());
        out += line;
    }
    return out;
}

// A layer's loops whatever segment each was started from and in whatever order they were found:
// a closed loop is its chain's ends (its start is the end it closes on, worked out from the other
// triangle), turned to start at its least point; the loops sorted.
std::vector<std::vector<std::pair<float, float>>> unordered(const KivoSectionIslands::Loops& loops)
{
    std::vector<std::vector<std::pair<float, float>>> out;
    for (const auto& loop : loops) {
        std::vector<std::pair<float, float>> ends;
        for (size_t i = 1; i < loop.size(); ++i)
            ends.emplace_back(loop[i].x(), loop[i].y());
        std::rotate(ends.begin(), std::min_element(ends.begin(), ends.end()), ends.end());
        out.push_back(std::move(ends));
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

// The sweep reuses a layer's chains on the next layer when its cut runs between the same edges,
// and reads each triangle it keeps from a copy of its own: every layer it sweeps is the one
// loops() slices alone, and the islands it finds are the ones it found slicing every layer from
// the mesh (the figures below, found by cutting every layer afresh), on a fan cone (every layer
// between the same corners) either way up and tilted (slivers joining and leaving the sweep at
// every layer), and on a scan (nearly every layer between new ones); so are those of ranges of
// layers swept side by side.
TEST(SectionIslandsTest, TheSweepFindsTheIslandsItFoundSlicingEachLayerAfresh)
{
    IndexedMesh upsideDown = KivoTest::Meshes::fanCone(3000, 20.0f, 30.0f);
    for (QVector3D& v : upsideDown.vertices)
        v.setZ(30.0f - v.z());
    for (int i = 0; i < upsideDown.indices.size(); i += 3)
        std::swap(upsideDown.indices[i + 1], upsideDown.indices[i + 2]);
    // Turned 60 degrees about x: its rim crosses hundreds of layers, so that slivers join and
    // leave the sweep at every layer, each layer between other corners.
    IndexedMesh tilted = KivoTest::Meshes::fanCone(3000, 20.0f, 30.0f);
    const QQuaternion turn = QQuaternion::fromAxisAndAngle(1, 0, 0, 60);
    float floor = std::numeric_limits<float>::max();
    for (QVector3D& v : tilted.vertices) {
        v = turn.rotatedVector(v);
        floor = std::min(floor, v.z());
    }
    for (QVector3D& v : tilted.vertices)
        v.setZ(v.z() - floor);
    const QSharedPointer<KivoModelInstance> spot = GenerationTest::spotAt60mm();
    ASSERT_TRUE(spot) << "model file missing";
    const struct
    {
        const char* name;
        QSharedPointer<KivoModelInstance> model;
        std::string islands;
    } rows[] = {
        {"a fan cone in the air",
         FacePassTest::place(KivoTest::Meshes::fanCone(3000, 20.0f, 30.0f), QVector3D(0, 0, 5)),
         "z 5.0250001 area 1254.5426 rings 1 corners 3000 sum 114496.024 on 3000; "},
        {"a fan cone on its apex", FacePassTest::place(upsideDown, QVector3D(0, 0, 5)),
         "z 5.0250001 area 0.000872667297 rings 1 corners 2216 sum 70.6098719 on 2216; "},
        {"a fan cone tilted 60 degrees", FacePassTest::place(tilted, QVector3D(0, 0, 5)),
         "z 5.0250001 area 0.038366586 rings 1 corners 97 sum 1992.28603 on 97; "},
        {"the spot scan", spot,
         "z 5.0250001 area 1.74604368 rings 1 corners 14 sum 217.729285 on 14; "
         "z 24.0249996 area 0.00303801289 rings 1 corners 6 sum 316.374102 on 6; "
         "z 24.0249996 area 0.00303801289 rings 1 corners 6 sum 316.374102 on 6; "},
    };
    for (const auto& row : rows) {
        const KivoSectionIslands sections(std::make_shared<const KivoTriangleGrid>(*row.model));
        int layers = 0;
        int differing = 0;
        double firstDiffering = 0;
        const auto sliced = [&](double height, const KivoSectionIslands::Loops& loops) {
            ++layers;
            if (unordered(loops) != unordered(sections.loops(height)) && differing++ == 0)
                firstDiffering = height;
        };
        // Every island, however small, so that a scan's many small ones count.
        EXPECT_EQ(described(sections.islands(0.0f, {}, sliced)), row.islands) << row.name;
        EXPECT_GT(layers, 500) << row.name;
        EXPECT_EQ(differing, 0) << row.name << ": layers swept to other loops than sliced alone, the first at "
                                << firstDiffering;
        // Ranges of layers swept side by side, each started on a layer sliced alone.
        for (const int threads : {2, 5})
            EXPECT_EQ(described(sections.islands(0.0f, {}, {}, threads)), row.islands)
                << row.name << " in " << threads << " ranges";
    }
}
