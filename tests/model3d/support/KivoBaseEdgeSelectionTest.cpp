// Which triangulation edges the base bands follow.
#include "KivoBaseEdgeSelection.h"

#include <gtest/gtest.h>

using namespace KivoBaseEdgeSelection;

namespace {

struct Triangulated
{
    explicit Triangulated(const std::vector<Point>& points) { delaunay.delaunayTriangulate(points); }
    DelaunayTriangulator<Point> delaunay;
};

double pathLength(const ClipperLib::Path& p)
{
    return std::hypot(double(p[1].X - p[0].X), double(p[1].Y - p[0].Y)) / 100.0;
}

} // namespace

TEST(BaseEdgeSelection, TrianglesOfASquareGiveFiveEdges)
{
    Triangulated square({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    const ClipperLib::Paths paths = selectTriangles(square.delaunay.triangles, square.delaunay.edges);
    EXPECT_EQ(paths.size(), 5u) << "four sides and the diagonal once";
    Triangulated triangle({{0, 0}, {10, 0}, {0, 7}});
    EXPECT_EQ(selectTriangles(triangle.delaunay.triangles, triangle.delaunay.edges).size(), 3u);
    EXPECT_TRUE(selectTriangles({}, {}).empty()) << "no triangles, nothing";
}

TEST(BaseEdgeSelection, SpanningTreeOfThreeFeetTakesTheTwoShorterEdges)
{
    Triangulated three({{0, 0}, {10, 0}, {0, 6}});
    ClipperLib::Paths paths;
    ASSERT_TRUE(selectSpanningTree(three.delaunay.edges, paths));
    ASSERT_EQ(paths.size(), 2u);
    std::vector<double> lengths{pathLength(paths[0]), pathLength(paths[1])};
    std::sort(lengths.begin(), lengths.end());
    EXPECT_NEAR(lengths[0], 6.0, 0.02);
    EXPECT_NEAR(lengths[1], 10.0, 0.02);
    ClipperLib::Paths none;
    EXPECT_FALSE(selectSpanningTree({}, none)) << "no edges: failure";
}

TEST(BaseEdgeSelection, OutlierStaysJoinedAndDistantClustersSplit)
{
    // A grid of feet 2 mm apart and one foot 30 mm off: its long tree edge reaches a leaf.
    std::vector<Point> outlier;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            outlier.push_back({2.0f * i, 2.0f * j + 0.01f * i});
    outlier.push_back({34.0f, 2.0f});
    Triangulated joined(outlier);
    ClipperLib::Paths paths;
    ASSERT_TRUE(selectSpanningTree(joined.delaunay.edges, paths));
    EXPECT_EQ(paths.size(), outlier.size() - 1) << "a tree over every foot: the outlier stays joined";

    // Two clusters 28 mm apart; the points facing each other are inner vertices of the tree
    // (each joins two others), so the long edge between them is dropped.
    const std::vector<Point> clusters = {{2, 0}, {0, 1.5f}, {0, -1.5f}, {30, 0}, {32, 1.5f}, {32, -1.5f}};
    Triangulated split(clusters);
    ClipperLib::Paths two;
    ASSERT_TRUE(selectSpanningTree(split.delaunay.edges, two));
    EXPECT_EQ(two.size(), 4u) << "the long inner edge is dropped";
    for (const ClipperLib::Path& p : two)
        EXPECT_LT(pathLength(p), 5.0) << "no band crosses the gap";
}

TEST(BaseEdgeSelection, EqualWeightsFallToPositions)
{
    // A unit square's four sides weigh the same: the tree takes them in (u, v) order, the
    // first three of the order of first appearance.
    Triangulated square({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    ClipperLib::Paths first;
    ASSERT_TRUE(selectSpanningTree(square.delaunay.edges, first));
    ClipperLib::Paths again;
    Triangulated same({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    ASSERT_TRUE(selectSpanningTree(same.delaunay.edges, again));
    EXPECT_EQ(first, again) << "deterministic";
    ASSERT_EQ(first.size(), 3u);
    for (const ClipperLib::Path& p : first)
        EXPECT_NEAR(pathLength(p), 10.0, 0.02) << "sides, not the diagonal";
}
