#pragma once
// A small Bowyer-Watson Delaunay triangulation of plane points, over any point type with x and y.
// Every insertion tests every triangle and compares every pair of cavity edges, so a run is
// quadratic or worse in the point count: meant for the hundreds of feet of one base. Degenerate
// input (repeated or collinear points) gives degenerate or missing triangles, never an error; at
// least one point is needed.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

template <typename T> inline T halfNumber(T x)
{
    return x * static_cast<T>(0.5);
}

// |x - y| within a few units in the last place of x + y, or below the smallest normal float.
template <typename T> inline bool delaunayAlmostEqual(T x, T y)
{
    return std::abs(x - y) <= std::numeric_limits<T>::epsilon() * std::abs(x + y) * 2
        || std::abs(x - y) < std::numeric_limits<T>::min();
}

template <typename P> inline bool delaunayPointAlmostEqual(const P& a, const P& b)
{
    return delaunayAlmostEqual(a.x, b.x) && delaunayAlmostEqual(a.y, b.y);
}

template <typename P> struct DelaunayEdge
{
    DelaunayEdge(const P& first, const P& second)
        : first(first)
        , second(second)
    {
    }
    P first;
    P second;
    bool bad = false;
};

template <typename P> inline bool delaunayEdgeAlmostEqual(const DelaunayEdge<P>& e1, const DelaunayEdge<P>& e2)
{
    return (delaunayPointAlmostEqual(e1.first, e2.first) && delaunayPointAlmostEqual(e1.second, e2.second))
        || (delaunayPointAlmostEqual(e1.first, e2.second) && delaunayPointAlmostEqual(e1.second, e2.first));
}

template <typename P> struct DelaunayTriangle
{
    DelaunayTriangle(const P& a, const P& b, const P& c)
        : a(a)
        , b(b)
        , c(c)
        , e1(a, b)
        , e2(b, c)
        , e3(c, a)
    {
    }

    // Points on the circle count as inside; collinear corners contain nothing.
    bool circumCircleContains(const P& p) const
    {
        typedef decltype(p.x) T;
        const T s1 = a.x * a.x + a.y * a.y;
        const T s2 = b.x * b.x + b.y * b.y;
        const T s3 = c.x * c.x + c.y * c.y;
        const T cx = (s1 * (c.y - b.y) + s2 * (a.y - c.y) + s3 * (b.y - a.y))
            / (a.x * (c.y - b.y) + b.x * (a.y - c.y) + c.x * (b.y - a.y)) / 2;
        const T cy = (s1 * (c.x - b.x) + s2 * (a.x - c.x) + s3 * (b.x - a.x))
            / (a.y * (c.x - b.x) + b.y * (a.x - c.x) + c.y * (b.x - a.x)) / 2;
        const T r2 = (a.x - cx) * (a.x - cx) + (a.y - cy) * (a.y - cy);
        const T d2 = (p.x - cx) * (p.x - cx) + (p.y - cy) * (p.y - cy);
        return d2 <= r2;
    }

    P a;
    P b;
    P c;
    DelaunayEdge<P> e1;
    DelaunayEdge<P> e2;
    DelaunayEdge<P> e3;
    bool bad = false;
};

template <typename P> inline bool delaunayTriangleHasVertex(const DelaunayTriangle<P>& t, const P& p)
{
    return delaunayPointAlmostEqual(t.a, p) || delaunayPointAlmostEqual(t.b, p) || delaunayPointAlmostEqual(t.c, p);
}

template <typename P> class DelaunayTriangulator
{
public:
    // Triangulates the points (at least one) and returns the triangles; afterwards edges() holds
    // e1, e2, e3 of every triangle in triangle order, so an inner edge occurs once each way. Use
    // an object for one triangulation.
    const std::vector<DelaunayTriangle<P>>& delaunayTriangulate(const std::vector<P>& points)
    {
        typedef decltype(P().x) T;
        vertices = points;
        if (points.empty())
            return triangles;
        T minX = points.front().x, minY = points.front().y, maxX = minX, maxY = minY;
        for (const P& p : points) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
        const T d = std::max(maxX - minX, maxY - minY);
        const T midX = halfNumber(minX + maxX);
        const T midY = halfNumber(minY + maxY);
        P p1 = points.front(), p2 = points.front(), p3 = points.front();
        p1.x = midX - 20 * d;
        p1.y = midY - d;
        p2.x = midX;
        p2.y = midY + 20 * d;
        p3.x = midX + 20 * d;
        p3.y = midY - d;
        triangles.emplace_back(p1, p2, p3);

        for (const P& p : points) {
            std::vector<DelaunayEdge<P>> polygon;
            for (DelaunayTriangle<P>& t : triangles) {
                if (t.circumCircleContains(p)) {
                    t.bad = true;
                    polygon.push_back(DelaunayEdge<P>(t.e1.first, t.e1.second));
                    polygon.push_back(DelaunayEdge<P>(t.e2.first, t.e2.second));
                    polygon.push_back(DelaunayEdge<P>(t.e3.first, t.e3.second));
                }
            }
            triangles.erase(
                std::remove_if(triangles.begin(), triangles.end(), [](const DelaunayTriangle<P>& t) { return t.bad; }),
                triangles.end());
            for (size_t i = 0; i < polygon.size(); ++i) {
                for (size_t j = i + 1; j < polygon.size(); ++j) {
                    if (delaunayEdgeAlmostEqual(polygon[i], polygon[j])) {
                        polygon[i].bad = true;
                        polygon[j].bad = true;
                    }
                }
            }
            for (const DelaunayEdge<P>& e : polygon)
                if (!e.bad)
                    triangles.emplace_back(e.first, e.second, p);
        }
        triangles.erase(std::remove_if(triangles.begin(), triangles.end(),
                                       [&](const DelaunayTriangle<P>& t) {
                                           return delaunayTriangleHasVertex(t, p1) || delaunayTriangleHasVertex(t, p2)
                                               || delaunayTriangleHasVertex(t, p3);
                                       }),
                        triangles.end());
        for (const DelaunayTriangle<P>& t : triangles) {
            edges.push_back(t.e1);
            edges.push_back(t.e2);
            edges.push_back(t.e3);
        }
        return triangles;
    }

    const std::vector<DelaunayTriangle<P>>& getTriangles() const { return triangles; }
    const std::vector<DelaunayEdge<P>>& getEdges() const { return edges; }
    const std::vector<P>& getVertices() const { return vertices; }

    std::vector<DelaunayTriangle<P>> triangles;
    std::vector<DelaunayEdge<P>> edges;
    std::vector<P> vertices;
};
