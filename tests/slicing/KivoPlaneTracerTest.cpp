// The tracing of one plane through half edges, without the worker: closed boxes give their
// squares in one winding (mirrored meshes too), a hole is traced in pieces and closed, damaged
// topology ends a piece and never the walk, and the caller's marks come back clear.
#include "KivoPlaneTracer.h"
#include "KivoSliceTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace PlaneTracerTest {

using namespace KivoSliceTest;

// The half edges a plane at z crosses, picked as the slicer picks them.
std::vector<std::uint32_t> crossing(const KivoSliceMesh& mesh, double z)
{
    std::vector<std::uint8_t> marks(mesh.halfEdges->size(), 0);
    std::vector<std::uint32_t> touched;
    const KivoPlaneTracer tracer(mesh, marks, touched);
    std::vector<std::uint32_t> edges;
    for (std::uint32_t e = 0; e < mesh.halfEdges->size(); ++e) {
        std::uint32_t head = 0, tail = 0;
        if (!tracer.ends(e, head, tail))
            continue;
        const double lo = std::min((*mesh.vertices)[head].z(), (*mesh.vertices)[tail].z());
        const double hi = std::max((*mesh.vertices)[head].z(), (*mesh.vertices)[tail].z());
        if (lo <= z && z < hi)
            edges.push_back(e);
    }
    return edges;
}

struct Traced
{
    QVector<QPolygonF> contours;
    int open = 0;
    int guessed = 0;
    bool marksClear = false;
};

Traced trace(const KivoSliceMesh& mesh, double z)
{
    std::vector<std::uint8_t> marks(mesh.halfEdges->size(), 0);
    std::vector<std::uint32_t> touched;
    KivoPlaneTracer tracer(mesh, marks, touched);
    Traced t;
    t.open = tracer.trace(z, crossing(mesh, z), t.contours, t.guessed);
    t.marksClear = std::all_of(marks.cbegin(), marks.cend(), [](std::uint8_t m) { return m == 0; }) && touched.empty();
    return t;
}

TEST(KivoPlaneTracer, ClosedMeshesGiveTheirSectionsInOneWinding)
{
    const auto twoBoxes = [] {
        KivoTest::Meshes::IndexedMesh a = box(0, 0, 0, 10, 10, 10);
        const KivoTest::Meshes::IndexedMesh b = box(20, 0, 0, 25, 4, 10);
        const unsigned offset = unsigned(a.vertices.size());
        a.vertices += b.vertices;
        for (unsigned i : b.indices)
            a.indices << i + offset;
        return a;
    };
    const struct
    {
        const char* what;
        KivoSliceMesh mesh;
        double z;
        std::vector<double> areas; // absolute, largest first
    } rows[] = {
        {"a box through its middle", sliceMesh(box(0, 0, 0, 10, 10, 10)), 5.0, {100}},
        {"a box near its floor", sliceMesh(box(0, 0, 0, 10, 10, 10)), 0.5, {100}},
        {"a box mirrored in x, marked mirrored", sliceMesh(mirroredX(box(0, 0, 0, 10, 10, 10)), true), 5.0, {100}},
        {"two boxes side by side", sliceMesh(twoBoxes()), 3.0, {100, 20}},
        {"a box above the plane", sliceMesh(box(0, 0, 6, 10, 10, 9)), 5.0, {}},
    };
    for (const auto& row : rows) {
        const Traced t = trace(row.mesh, row.z);
        EXPECT_EQ(t.open, 0) << row.what;
        EXPECT_EQ(t.guessed, 0) << row.what;
        EXPECT_TRUE(t.marksClear) << row.what << ": every mark is cleared again";
        ASSERT_EQ(t.contours.size(), int(row.areas.size())) << row.what;
        std::vector<double> areas;
        for (const QPolygonF& c : t.contours) {
            EXPECT_GT(KivoSliceTest::signedArea(c), 0.0) << row.what << ": sections wind counter-clockwise";
            areas.push_back(std::fabs(KivoSliceTest::signedArea(c)));
        }
        std::sort(areas.rbegin(), areas.rend());
        for (std::size_t i = 0; i < areas.size(); ++i)
            EXPECT_NEAR(areas[i], row.areas[i], 1e-4) << row.what << ", contour " << i;
    }
}

TEST(KivoPlaneTracer, AHoleIsTracedInPiecesAndClosedAcrossIt)
{
    // A side face of the box missing: the plane runs from the hole's one rim to the other.
    for (int missing = 0; missing < 12; ++missing) {
        const KivoSliceMesh mesh = sliceMesh(KivoTest::Meshes::withoutTriangle(box(0, 0, 0, 10, 10, 10), missing));
        const Traced t = trace(mesh, 5.0);
        EXPECT_TRUE(t.marksClear) << "triangle " << missing << " missing";
        EXPECT_EQ(t.open, 0) << "triangle " << missing << " missing: the plain gap is closed";
        ASSERT_EQ(t.contours.size(), 1) << "triangle " << missing << " missing";
        EXPECT_NEAR(std::fabs(KivoSliceTest::signedArea(t.contours[0])), 100.0, 1e-4)
            << "triangle " << missing << " missing";
    }
}

TEST(KivoPlaneTracer, DamagedTopologyEndsAPieceNotTheWalk)
{
    const struct
    {
        const char* what;
        void (*damage)(std::vector<KivoSliceHalfEdge>&);
    } rows[] = {
        {"a next out of range", [](std::vector<KivoSliceHalfEdge>& e) { e[4].next = 100000; }},
        {"a vertex out of range", [](std::vector<KivoSliceHalfEdge>& e) { e[7].vertex = 100000; }},
        {"a twin out of range", [](std::vector<KivoSliceHalfEdge>& e) { e[10].twin = 100000; }},
        {"every twin cut",
         [](std::vector<KivoSliceHalfEdge>& e) {
             for (KivoSliceHalfEdge& h : e)
                 h.twin = KivoSliceHalfEdge::kNone;
         }},
        {"a face whose edges loop among two", [](std::vector<KivoSliceHalfEdge>& e) { e[1].next = 0; }},
    };
    for (const auto& row : rows) {
        KivoSliceMesh mesh = sliceMesh(box(0, 0, 0, 10, 10, 10));
        auto edges = QSharedPointer<std::vector<KivoSliceHalfEdge>>::create(*mesh.halfEdges);
        row.damage(*edges);
        mesh.halfEdges = edges;
        const Traced t = trace(mesh, 5.0);
        EXPECT_TRUE(t.marksClear) << row.what;
        for (const QPolygonF& c : t.contours)
            for (const QPointF& p : c)
                EXPECT_TRUE(p.x() >= -1e-3 && p.x() <= 10.001 && p.y() >= -1e-3 && p.y() <= 10.001)
                    << row.what << ": a point off the box at " << p.x() << ", " << p.y();
    }
}

} // namespace PlaneTracerTest
