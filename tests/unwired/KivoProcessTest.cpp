// Cross-section outlines traced over half-edge meshes.
#include "KivoProcess.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// Half-edges refer to points by index, so the two arrays belong together; GetOutLine takes them as
// separate arguments.
struct Mesh
{
    std::vector<HalfEdge> halfEdges;
    std::vector<tagPoint3D> points;
};

// Half-edge 3k+d of triangle k runs from corner d-1 to corner d; opposites are matched by their
// end points, a border keeps none.
Mesh makeMesh(const std::vector<tagPoint3D>& points, const std::vector<std::array<std::uint32_t, 3>>& triangles)
{
    Mesh mesh{{}, points};
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> byEnds;
    for (std::uint32_t k = 0; k < triangles.size(); ++k) {
        for (std::uint32_t d = 0; d < 3; ++d) {
            HalfEdge edge;
            edge.vertex = triangles[k][d];
            // The successor stays in the same triangle: for k = 1 the half-edges run 3, 4, 5 and
            // back to 3.
            edge.next = 3 * k + (d + 1) % 3;
            mesh.halfEdges.push_back(edge);
            // The key is the pair of start and end point. (d + 2) % 3 is corner d - 1 with
            // wrap-around, so d = 0 starts at corner 2.
            byEnds[{triangles[k][(d + 2) % 3], triangles[k][d]}] = 3 * k + d;
        }
    }
    // A second pass is needed because the opposite may belong to a triangle that comes later.
    // Neighbours wound the same way run through their common edge in opposite directions, so (a,
    // b) finds its partner under (b, a).
    for (const auto& [ends, index] : byEnds) {
        auto opposite = byEnds.find({ends.second, ends.first});
        if (opposite != byEnds.end())
            mesh.halfEdges[index].twin = opposite->second;
    }
    return mesh;
}

// A 4 x 6 box from Z 0 to 10, faces wound outwards.
Mesh box()
{
    std::vector<tagPoint3D> points;
    // The bits of the index choose the corner: bit 0 sets X, bit 1 sets Y and bit 2 sets Z. Index
    // 5, binary 101, is (4, 0, 10).
    for (int i = 0; i < 8; ++i)
        points.push_back({(i & 1) ? 4.0f : 0.0f, (i & 2) ? 6.0f : 0.0f, (i & 4) ? 10.0f : 0.0f, 0});
    return makeMesh(points,
                    {{0, 2, 1},
                     {1, 2, 3},
                     {4, 5, 6},
                     {5, 7, 6},
                     {0, 1, 5},
                     {0, 5, 4},
                     {2, 6, 7},
                     {2, 7, 3},
                     {0, 4, 6},
                     {0, 6, 2},
                     {1, 3, 7},
                     {1, 7, 5}});
}

// GetOutLine is handed the caller's own half-edges, so a flag still set after a call would stay in
// the mesh. True only if each flag is 0.
bool marksClear(const Mesh& mesh)
{
    for (const HalfEdge& edge : mesh.halfEdges) {
        if (edge.flag != 0)
            return false;
    }
    return true;
}

} // namespace

TEST(KivoProcess, crossZNegatesY)
{
    tagPoint3D out;
    // Z 2.5 lies a quarter of the way from 0 to 10, so X is 0 + 4 / 4 = 1 and Y is 2 + 4 / 4 = 3,
    // which is returned as -3.
    EXPECT_TRUE(KivoProcess::CrossZ({0, 2, 0, 0}, {4, 6, 10, 0}, 2.5f, out));
    EXPECT_FLOAT_EQ(out.X, 1.0f);
    EXPECT_FLOAT_EQ(out.Y, -3.0f);
    EXPECT_FLOAT_EQ(out.Z, 2.5f);
}

TEST(KivoProcess, boxCutInTheMiddleGivesOneClosedOutline)
{
    Mesh mesh = box();
    KivoProcess process(nullptr);
    // The corners lie at Z 0 and 10, so the plane at 5 passes through none of them and only cuts
    // edges between the two levels.
    ASSERT_TRUE(process.GetOutLine(mesh.halfEdges, mesh.points, 5.0f));
    ASSERT_EQ(process.outlines().size(), 1u);
    const auto& outline = process.outlines().front();
    // Four corners and one crossing per side diagonal, then the first point again.
    ASSERT_EQ(outline.size(), 9u);
    EXPECT_NEAR(outline.front().X, outline.back().X, 1e-5);
    EXPECT_NEAR(outline.front().Y, outline.back().Y, 1e-5);
    for (const tagPoint3D& p : outline) {
        EXPECT_EQ(p.Z, 5.0f);
        EXPECT_TRUE(p.X >= 0.0f && p.X <= 4.0f);
        EXPECT_TRUE(p.Y <= 0.0f && p.Y >= -6.0f) << "Y is negated";
        // Compared without a tolerance: both ends of a cut edge lie on the same side of the box
        // and share its X or Y, so the crossing has that very value.
        EXPECT_TRUE(p.X == 0.0f || p.X == 4.0f || p.Y == 0.0f || p.Y == -6.0f) << "on the box's sides";
    }
    EXPECT_TRUE(marksClear(mesh));

    // Outlines accumulate over calls.
    ASSERT_TRUE(process.GetOutLine(mesh.halfEdges, mesh.points, 2.0f));
    EXPECT_EQ(process.outlines().size(), 2u);
}

TEST(KivoProcess, cutThroughAFaceRejectsEverything)
{
    Mesh mesh = box();
    KivoProcess process(nullptr);
    ASSERT_TRUE(process.GetOutLine(mesh.halfEdges, mesh.points, 5.0f));
    // Z 0 is the plane of the bottom faces. The failed call also drops the outline gathered by the
    // successful call before it, so the list is empty and not just unchanged.
    EXPECT_FALSE(process.GetOutLine(mesh.halfEdges, mesh.points, 0.0f));
    EXPECT_TRUE(process.outlines().empty());
    EXPECT_TRUE(marksClear(mesh));
}

TEST(KivoProcess, openBorderKeepsAnOpenOutlineAndEmptyMeshIsFine)
{
    Mesh mesh = box();
    // Without the two faces at X = 4 the walk runs into the border on both sides.
    mesh = makeMesh(
        mesh.points,
        {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 5}, {0, 5, 4}, {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}});
    KivoProcess process(nullptr);
    ASSERT_TRUE(process.GetOutLine(mesh.halfEdges, mesh.points, 5.0f));
    ASSERT_FALSE(process.outlines().empty());
    for (const auto& outline : process.outlines()) {
        // Closed means that the first and last points agree within 1e-5 in X and Y. A single point
        // would meet that trivially, which is why the size is checked as well.
        const bool closed = std::fabs(outline.front().X - outline.back().X) < 1e-5
            && std::fabs(outline.front().Y - outline.back().Y) < 1e-5;
        EXPECT_FALSE(closed && outline.size() > 1);
    }
    EXPECT_TRUE(marksClear(mesh));

    std::vector<HalfEdge> none;
    std::vector<tagPoint3D> noPoints;
    KivoProcess empty(nullptr);
    // An empty mesh counts as success with no outlines, so a result of true does not by itself
    // mean that there is one.
    EXPECT_TRUE(empty.GetOutLine(none, noPoints, 1.0f));
    EXPECT_TRUE(empty.outlines().empty());
}

TEST(KivoProcess, crossedOppositeLinksEndWithoutHanging)
{
    Mesh mesh = box();
    // Point every opposite link back into the first triangle crossing the plane's side faces, so
    // the walk circles without reaching its start.
    for (HalfEdge& edge : mesh.halfEdges) {
        // Half-edge 13 is 3 * 4 + 1, so it belongs to triangle 4 with the points 0, 1, 5 and runs
        // from point 0 to point 1.
        if (edge.twin != HalfEdge::kNone)
            edge.twin = 13;
    }
    KivoProcess process(nullptr);
    // The result is deliberately left open here: the call has to come back, keep some outline and
    // leave the flags cleared.
    process.GetOutLine(mesh.halfEdges, mesh.points, 5.0f);
    EXPECT_FALSE(process.outlines().empty());
    EXPECT_TRUE(marksClear(mesh));
}

TEST(KivoProcess, badIndexRaisesOutOfRange)
{
    Mesh mesh = box();
    // Half-edge 4 is the second one of triangle 1, and the box has only the points 0 to 7. The
    // index must raise an exception instead of being read past the end of the array.
    mesh.halfEdges[4].vertex = 99;
    KivoProcess process(nullptr);
    EXPECT_THROW(process.GetOutLine(mesh.halfEdges, mesh.points, 5.0f), std::out_of_range);
}
