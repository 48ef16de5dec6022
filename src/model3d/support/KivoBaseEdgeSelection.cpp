/*
 * Picks which edges of a triangulation become two-point Clipper paths, by one of two independent
 * routes. Both skip an edge that repeats an earlier one in reverse, so a side shared by two
 * triangles gives one path, and both measure length against 1.5 times a mean. The triangle route
 * relies on the edges lying three per triangle, in triangle order; the tree route uses the edge
 * list alone and numbers the points itself.
 */
#include "KivoBaseEdgeSelection.h"

#include "Kruskal.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace KivoBaseEdgeSelection {

namespace {

bool samePoint(const Point& a, const Point& b)
{
    return a.x == b.x && a.y == b.y;
}

float lengthOf(const DelaunayEdge<Point>& e)
{
    const float dx = e.second.x - e.first.x;
    const float dy = e.second.y - e.first.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Differences are taken in double and just the result is rounded to float, unlike lengthOf, so the
// two can differ in the last digits for the same edge.
float treeLength(const Point& a, const Point& b)
{
    const double dx = double(b.x) - double(a.x);
    const double dy = double(b.y) - double(a.y);
    return float(std::sqrt(dx * dx + dy * dy));
}

ClipperLib::Path segment(const Point& a, const Point& b)
{
    return ClipperLib::Path{toIntPoint(a.x, a.y), toIntPoint(b.x, b.y)};
}

// Exact coordinates as hash keys; -0 and +0 are one value, as == sees them.
float keyOf(float v)
{
    return v == 0.0f ? 0.0f : v;
}

struct EdgeKey
{
    float x1, y1, x2, y2;
    bool operator==(const EdgeKey& o) const { return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2; }
};

struct EdgeKeyHash
{
    size_t operator()(const EdgeKey& k) const
    {
        size_t h = 0;
        for (float v : {k.x1, k.y1, k.x2, k.y2})
            h = h * 1000003u ^ std::hash<float>()(v);
        return h;
    }
};

EdgeKey forward(const DelaunayEdge<Point>& e)
{
    return EdgeKey{keyOf(e.first.x), keyOf(e.first.y), keyOf(e.second.x), keyOf(e.second.y)};
}

EdgeKey backward(const DelaunayEdge<Point>& e)
{
    return EdgeKey{keyOf(e.second.x), keyOf(e.second.y), keyOf(e.first.x), keyOf(e.first.y)};
}

// Every later edge equal to an earlier one in reverse, among those `take` admits. Exact equality
// makes a hash of the earlier edges equivalent to comparing every pair.
template <class Admit> std::vector<bool> reversedDuplicates(const std::vector<DelaunayEdge<Point>>& edges, Admit take)
{
    std::vector<bool> duplicate(edges.size(), false);
    std::unordered_set<EdgeKey, EdgeKeyHash> earlier;
    earlier.reserve(edges.size());
    for (size_t j = 0; j < edges.size(); ++j) {
        if (!take(j))
            continue;
        // Looked up before the insertion below, so an edge from a point to itself does not match
        // its own entry. Equal edges in the same direction are not marked.
        if (earlier.count(backward(edges[j])))
            duplicate[j] = true;
        earlier.insert(forward(edges[j]));
    }
    return duplicate;
}

} // namespace

// Floor rounds towards minus infinity, also below zero: 1.239 gives 123 and -0.004 gives -1. The
// scaled value must fit 32 bits, so coordinates have to stay within about 21 million either way.
ClipperLib::IntPoint toIntPoint(float x, float y)
{
    const float sx = x * 100.0f;
    const float sy = y * 100.0f;
    return ClipperLib::IntPoint(ClipperLib::cInt(std::int32_t(std::floor(sx))),
                                ClipperLib::cInt(std::int32_t(std::floor(sy))));
}

ClipperLib::Paths selectTriangles(const std::vector<DelaunayTriangle<Point>>& triangles,
                                  const std::vector<DelaunayEdge<Point>>& edges)
{
    ClipperLib::Paths paths;
    if (triangles.empty() || edges.empty())
        return paths;
    std::vector<bool> keptTriangle(triangles.size(), false);
    std::vector<bool> keptEdge(edges.size(), false);
    float sum = 0.0f;
    std::vector<float> length(edges.size());
    for (size_t i = 0; i < edges.size(); ++i) {
        length[i] = lengthOf(edges[i]);
        sum += length[i];
    }
    // A side shared by two triangles enters this mean twice. Entries of 10, 10 and 16 give a mean
    // of 12 and a limit of 18.
    const double limit = double(sum / float(edges.size())) * 1.5;
    // How often each directed edge occurs, exactly: counting every pair would be quadratic.
    std::unordered_map<EdgeKey, int, EdgeKeyHash> occurrences;
    occurrences.reserve(edges.size());
    for (const DelaunayEdge<Point>& e : edges)
        ++occurrences[forward(e)];
    auto keep = [&](size_t t) {
        keptTriangle[t] = true;
        for (size_t k = 0; k < 3 && 3 * t + k < edges.size(); ++k)
            keptEdge[3 * t + k] = true;
    };
    for (size_t t = 0; t < triangles.size() && 3 * t + 2 < edges.size(); ++t) {
        int count = 0;
        for (size_t k = 0; k < 3; ++k) {
            const DelaunayEdge<Point>& e = edges[3 * t + k];
            // An edge from a point to itself is its own reverse: count its entries once.
            count += occurrences[forward(e)];
            if (!samePoint(e.first, e.second))
                count += occurrences[backward(e)];
        }
        bool shortEdges = true;
        for (size_t k = 0; k < 3; ++k)
            shortEdges = shortEdges && double(length[3 * t + k]) < limit;
        // In a regular triangulation a triangle with neighbours on all three sides counts 2 + 2 +
        // 2 = 6, with one outer side 5, with two 4. So two outer sides keep it whatever its
        // lengths; otherwise all three sides must be under the limit.
        if (count < 5 || shortEdges)
            keep(t);
    }
    // Second pass: a dropped triangle comes back when one of its corners touches no other kept
    // triangle, so that the corner keeps its edges. This takes effect at once, and the triangle
    // can then serve corners of those later in the list.
    for (size_t t = 0; t < triangles.size() && 3 * t + 2 < edges.size(); ++t) {
        if (keptTriangle[t])
            continue;
        bool unserved = false;
        for (const Point& corner : {triangles[t].a, triangles[t].b, triangles[t].c}) {
            bool served = false;
            for (size_t u = 0; u < triangles.size() && !served; ++u)
                served = u != t && keptTriangle[u] && delaunayTriangleHasVertex(triangles[u], corner);
            unserved = unserved || !served;
        }
        if (unserved)
            keep(t);
    }
    // Admits kept edges only; otherwise a shared side could be discarded as the reverse of an edge
    // whose own triangle was dropped, and vanish.
    const std::vector<bool> duplicate = reversedDuplicates(edges, [&](size_t i) { return bool(keptEdge[i]); });
    for (size_t i = 0; i < edges.size(); ++i)
        if (keptEdge[i] && !duplicate[i])
            paths.push_back(segment(edges[i].first, edges[i].second));
    return paths;
}

bool selectSpanningTree(const std::vector<DelaunayEdge<Point>>& edges, ClipperLib::Paths& paths)
{
    // All edges take part here, so a shared side weighs once in the mean and reaches Kruskal once.
    const std::vector<bool> duplicate = reversedDuplicates(edges, [](size_t) { return true; });
    std::vector<Point> vertices;
    std::unordered_map<EdgeKey, int, EdgeKeyHash> positions;
    // Numbers points from 0 in order of first sight; the number is both the Kruskal vertex and the
    // index into vertices. Zeros fill the unused half of the key.
    auto positionOf = [&vertices, &positions](const Point& p) {
        const EdgeKey key{keyOf(p.x), keyOf(p.y), 0.0f, 0.0f};
        const auto found = positions.find(key);
        if (found != positions.end())
            return found->second;
        vertices.push_back(p);
        positions.emplace(key, int(vertices.size() - 1));
        return int(vertices.size() - 1);
    };
    std::vector<Kruskal::Edge> candidates;
    float sum = 0.0f;
    for (size_t i = 0; i < edges.size(); ++i) {
        if (duplicate[i])
            continue;
        const int u = positionOf(edges[i].first);
        const int v = positionOf(edges[i].second);
        const float length = treeLength(edges[i].first, edges[i].second);
        // Weights are whole tenths of a unit, truncated: 12.31 and 12.38 both become 123 and tie.
        candidates.push_back({int(length * 10.0f), {u, v}});
        sum += length;
    }
    if (candidates.empty())
        return false;
    std::sort(candidates.begin(), candidates.end());
    Kruskal kruskal;
    kruskal.setNumberOfVertex(int(vertices.size()));
    kruskal.setNumberOfEdge(int(candidates.size()));
    kruskal.setGpaph(candidates);
    std::vector<std::pair<int, int>> tree;
    kruskal.execute(tree);
    if (tree.empty())
        return false;
    const double limit = double(sum / float(candidates.size())) * 1.5;

    typedef std::pair<int, int> TreeEdge;
    std::multimap<int, TreeEdge> incidence;
    for (const TreeEdge& e : tree) {
        incidence.insert({e.first, e});
        incidence.insert({e.second, e});
    }
    std::map<TreeEdge, float> longEdges;
    for (const TreeEdge& e : tree) {
        const float length = treeLength(vertices[size_t(e.first)], vertices[size_t(e.second)]);
        if (double(length) > limit)
            longEdges[e] = length;
    }
    auto degree = [&incidence](int vertex) { return int(incidence.count(vertex)); };
    // A long edge at a vertex of degree 1 is that point's sole link in the tree, so it loses its
    // long mark and is output below like a short one.
    for (const TreeEdge& e : tree)
        if (longEdges.count(e) && (degree(e.first) == 1 || degree(e.second) == 1))
            longEdges.erase(e);
    auto removeIncidence = [&incidence](const TreeEdge& e) {
        for (int end : {e.first, e.second}) {
            auto range = incidence.equal_range(end);
            for (auto it = range.first; it != range.second; ++it) {
                if (it->second == e) {
                    incidence.erase(it);
                    break;
                }
            }
        }
    };
    // The greatest other tree edge at the vertex, by (u, v); false when there is none.
    auto lastOther = [&incidence](int vertex, const TreeEdge& e, TreeEdge& last) {
        bool found = false;
        auto range = incidence.equal_range(vertex);
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second == e)
                continue;
            if (!found || last < it->second)
                last = it->second;
            found = true;
        }
        return found;
    };
    for (const TreeEdge& e : tree) {
        const Point& a = vertices[size_t(e.first)];
        const Point& b = vertices[size_t(e.second)];
        auto isLong = longEdges.find(e);
        if (isLong == longEdges.end()) {
            paths.push_back(segment(a, b));
            continue;
        }
        const float length = isLong->second;
        TreeEdge lu, lv;
        const bool hasLu = lastOther(e.first, e, lu);
        const bool hasLv = lastOther(e.second, e, lv);
        const auto luLong = hasLu ? longEdges.find(lu) : longEdges.end();
        const auto lvLong = hasLv ? longEdges.find(lv) : longEdges.end();
        // Neither neighbour looked up is long, so the edge is dropped. Taking it out of incidence
        // hides it from the lookups of later edges.
        if (luLong == longEdges.end() && lvLong == longEdges.end()) {
            removeIncidence(e);
            continue;
        }
        // Long edges that meet compete, and tree order matters. Say 25 and 30 meet, each the one
        // long neighbour the other looks up. If 25 comes first it stays, as 30 is not shorter, and
        // 30 is then dropped. If 30 comes first it is dropped, and 25, now without a long
        // neighbour, goes too.
        if ((luLong != longEdges.end() && luLong->second < length)
            || (lvLong != longEdges.end() && lvLong->second < length)) {
            longEdges.erase(e);
            removeIncidence(e);
            continue;
        }
        paths.push_back(segment(a, b));
    }
    return true;
}

} // namespace KivoBaseEdgeSelection
