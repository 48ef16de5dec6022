// The Delaunay triangulation of feet and of support positions.
#include "DelaunayTriangulator.h"
#include "KivoDelaunayTrianglePoint.h"
#include "KivoSupportTreeData.h"
#include "Vector2.h"

#include <gtest/gtest.h>

namespace {

typedef Vector2<float> P;

// Signed area, half the cross product of the sides from a: positive for counter-clockwise corners.
// (0,0), (4,0), (0,3) gives 0.5 * (4 * 3 - 0) = 6, and swapping b and c gives -6.
float area(const DelaunayTriangle<P>& t)
{
    return 0.5f * ((t.b.x - t.a.x) * (t.c.y - t.a.y) - (t.c.x - t.a.x) * (t.b.y - t.a.y));
}

// True when f runs along e in the opposite direction. Coordinates are compared exactly, without a
// tolerance.
bool reversed(const DelaunayEdge<P>& e, const DelaunayEdge<P>& f)
{
    return e.first.x == f.second.x && e.first.y == f.second.y && e.second.x == f.first.x && e.second.y == f.first.y;
}

} // namespace

TEST(DelaunayTriangulator, ThreePointsAndASquare)
{
    DelaunayTriangulator<P> three;
    EXPECT_EQ(three.delaunayTriangulate({{0, 0}, {4, 0}, {0, 3}}).size(), 1u);
    EXPECT_EQ(three.edges.size(), 3u);
    EXPECT_EQ(three.vertices.size(), 3u);

    DelaunayTriangulator<P> square;
    const auto& triangles = square.delaunayTriangulate({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    ASSERT_EQ(triangles.size(), 2u);
    ASSERT_EQ(square.edges.size(), 6u) << "three edges per triangle, in triangle order";
    int diagonalPairs = 0;
    // Starting j at i + 1 visits each of the 15 pairs once. A square's corners lie on one circle,
    // so either diagonal is a valid result; counting reversed pairs accepts both.
    for (size_t i = 0; i < 6; ++i)
        for (size_t j = i + 1; j < 6; ++j)
            diagonalPairs += reversed(square.edges[i], square.edges[j]) ? 1 : 0;
    EXPECT_EQ(diagonalPairs, 1) << "the shared diagonal appears twice, once each way";
    // The product is positive only if both areas have the same sign, whichever winding that is.
    EXPECT_GT(area(triangles[0]) * area(triangles[1]), 0.0f) << "both keep one winding";
}

TEST(DelaunayTriangulator, DegenerateInputEndsNormally)
{
    DelaunayTriangulator<P> line;
    // Passes for an empty result as well as for flat triangles.
    for (const auto& t : line.delaunayTriangulate({{0, 0}, {1, 0}, {2, 0}, {5, 0}}))
        EXPECT_FLOAT_EQ(area(t), 0.0f) << "collinear points give no triangle of non-zero area";

    DelaunayTriangulator<P> repeated;
    // The point (4, 0) is given twice.
    const auto& triangles = repeated.delaunayTriangulate({{0, 0}, {4, 0}, {0, 3}, {4, 0}});
    EXPECT_FALSE(triangles.empty()) << "a repeated point ends normally";
    EXPECT_EQ(repeated.edges.size(), 3 * triangles.size());
}

TEST(DelaunayTriangulator, StrategyPointsCompareByPositionOnly)
{
    KivoSupportTreeData first;
    KivoSupportTreeData second;
    typedef KivoDelaunayTrianglePoint<float> S;
    const S a(1.5f, 2.0f, &first);
    const S b(1.5f, 2.0f, &second);
    EXPECT_TRUE(delaunayPointAlmostEqual(a, b)) << "records play no part";
    // Differences of 3 and 4 give a distance of 5.
    EXPECT_FLOAT_EQ(a.dist(S(4.5f, 6.0f)), 5.0f);
    DelaunayTriangulator<S> delaunay;
    const auto& triangles = delaunay.delaunayTriangulate({S(0, 0, &first), S(4, 0, &second), S(0, 3, &first)});
    ASSERT_EQ(triangles.size(), 1u);
    for (const S* corner : {&triangles[0].a, &triangles[0].b, &triangles[0].c})
        EXPECT_NE(corner->record, nullptr) << "each corner carries its record";
}
