// Snap rounding against snap rounding by its definition, done the slow way: every pair of edges
// tested for a crossing, every hot cell tested against every edge. The sweeps may find crossings
// and cells in any order, but not miss one nor invent one: the rounded edges must agree, count
// for count.
#include "KivoMeshFixtures.h"
#include "KivoSnapRounding.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using EdgeCounts = std::map<std::pair<std::pair<cInt, cInt>, std::pair<cInt, cInt>>, int>;

// Each undirected edge with its count taken from its lesser end to its greater; zero counts left
// out, so that edges given twice, or split among shapes that coincide, compare alike.
EdgeCounts counted(const std::vector<KivoSnapRounding::CountedEdge>& edges)
{
    EdgeCounts out;
    for (const auto& e : edges) {
        const auto from = std::make_pair(e.from.X, e.from.Y);
        const auto to = std::make_pair(e.to.X, e.to.Y);
        if (from == to)
            continue;
        if (from < to)
            out[{from, to}] += e.count;
        else
            out[{to, from}] -= e.count;
    }
    for (auto it = out.begin(); it != out.end();)
        it = it->second == 0 ? out.erase(it) : std::next(it);
    return out;
}

// ⌊n / d⌋ for d > 0.
__int128 floorDiv(__int128 n, __int128 d)
{
    const __int128 q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}

EdgeCounts bySlowDefinition(const ClipperLib::Paths& paths)
{
    std::vector<std::pair<IntPoint, IntPoint>> segments;
    for (const ClipperLib::Path& path : paths)
        for (std::size_t i = 0; i < path.size(); ++i)
            if (!(path[i] == path[(i + 1) % path.size()]))
                segments.emplace_back(path[i], path[(i + 1) % path.size()]);
    const auto cross = [](const IntPoint& o, const IntPoint& a, const IntPoint& b) {
        return static_cast<__int128>(a.X - o.X) * (b.Y - o.Y) - static_cast<__int128>(a.Y - o.Y) * (b.X - o.X);
    };
    std::set<std::pair<cInt, cInt>> hot;
    for (const auto& s : segments) {
        hot.insert({s.first.X, s.first.Y});
        hot.insert({s.second.X, s.second.Y});
    }
    for (std::size_t i = 0; i < segments.size(); ++i)
        for (std::size_t j = i + 1; j < segments.size(); ++j) {
            const IntPoint &a = segments[i].first, &b = segments[i].second;
            const IntPoint &c = segments[j].first, &d = segments[j].second;
            const __int128 d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
            if (!(((d1 > 0) != (d2 > 0)) && d1 != 0 && d2 != 0 && ((d3 > 0) != (d4 > 0)) && d3 != 0 && d4 != 0))
                continue;
            // a + t (b - a) with t = d1 / (d1 - d2), rounded to the nearest unit, halves up.
            const __int128 den = d1 - d2;
            const __int128 sign = den < 0 ? -1 : 1;
            const auto rounded = [&](cInt from, cInt to) {
                const __int128 n = sign * (static_cast<__int128>(from) * den + static_cast<__int128>(to - from) * d1);
                return static_cast<cInt>(floorDiv(2 * n + sign * den, 2 * sign * den));
            };
            hot.insert({rounded(a.X, b.X), rounded(a.Y, b.Y)});
        }
    std::vector<KivoSnapRounding::CountedEdge> edges;
    for (const auto& s : segments) {
        std::vector<IntPoint> bends;
        for (const auto& h : hot) {
            const IntPoint cell(h.first, h.second);
            if (!(cell == s.first) && !(cell == s.second) && KivoSnapRounding::meetsCell(s.first, s.second, cell))
                bends.push_back(cell);
        }
        const auto along = [&s](const IntPoint& h) {
            return static_cast<__int128>(h.X - s.first.X) * (s.second.X - s.first.X)
                + static_cast<__int128>(h.Y - s.first.Y) * (s.second.Y - s.first.Y);
        };
        std::sort(bends.begin(), bends.end(),
                  [&](const IntPoint& u, const IntPoint& v) { return along(u) < along(v); });
        IntPoint from = s.first;
        for (const IntPoint& bend : bends) {
            edges.push_back({from, bend, 1});
            from = bend;
        }
        edges.push_back({from, s.second, 1});
    }
    return counted(edges);
}

ClipperLib::Path gearInUnits(int teeth, double unitMm, double rotation)
{
    ClipperLib::Path path;
    for (const auto& corner : KivoTest::Meshes::gearOutline(teeth, 14.0, 15.0)) {
        const double x = corner.first * std::cos(rotation) - corner.second * std::sin(rotation);
        const double y = corner.first * std::sin(rotation) + corner.second * std::cos(rotation);
        path.emplace_back(static_cast<cInt>(std::llround(x / unitMm)) + 1000,
                          static_cast<cInt>(std::llround(y / unitMm)) + 1000);
    }
    return path;
}

// A few outlines of random corners on a grid of up to 3 + `spread` units a side.
ClipperLib::Paths randomOutlines(QRandomGenerator& random, int spread)
{
    ClipperLib::Paths paths(1 + random.bounded(4));
    const int size = 3 + random.bounded(spread);
    for (ClipperLib::Path& p : paths)
        for (int i = 3 + random.bounded(10); i > 0; --i)
            p.emplace_back(random.bounded(size), random.bounded(size));
    return paths;
}

} // namespace

TEST(SnapRounding, GearsFinerThanAUnitRoundAsByDefinition)
{
    // Teeth a fraction of a unit across: rounded, their edges coincide, fan out of shared corners
    // and cross each other on and between rows thousands of times.
    const struct
    {
        int teeth;
        double unitMm;
    } gears[] = {{300, 0.075}, {1500, 0.075}, {300, 0.0118}, {700, 0.05}};
    for (const auto& gear : gears) {
        const ClipperLib::Paths paths = {gearInUnits(gear.teeth, gear.unitMm, 0.3)};
        EXPECT_EQ(counted(KivoSnapRounding::snapRounded(paths)), bySlowDefinition(paths))
            << gear.teeth << " teeth, units of " << gear.unitMm << " mm";
    }
}

TEST(SnapRounding, CrowdedOutlinesRoundAsByDefinition)
{
    const auto path = [](std::initializer_list<IntPoint> corners) { return ClipperLib::Path(corners); };
    const struct
    {
        const char* name;
        ClipperLib::Paths paths;
    } rows[] = {
        {"two edges crossing on a row", {path({{0, 0}, {4, 4}, {0, 4}}), path({{4, 0}, {0, 4}, {4, 4}})}},
        {"an edge along a row crossed between its ends",
         {path({{0, 5}, {10, 5}, {10, 6}, {0, 6}}), path({{3, 0}, {7, 11}, {2, 11}})}},
        {"a star of edges through one point between corners",
         {path({{-5, -3}, {5, 3}, {5, 4}}), path({{-5, 3}, {5, -3}, {6, -3}}), path({{0, -7}, {0, 7}, {1, 7}}),
          path({{-5, 0}, {5, 0}, {5, 1}})}},
        {"an outline and its copy turned the other way",
         {path({{0, 0}, {9, 1}, {4, 7}}), path({{4, 7}, {9, 1}, {0, 0}})}},
        {"a spike out and back along one edge", {path({{0, 0}, {8, 0}, {8, 3}, {14, 9}, {8, 3}, {0, 3}})}},
        {"edges passing within half a unit of corners",
         {path({{0, 0}, {20, 1}, {20, 2}}), path({{7, 0}, {8, 5}, {9, 0}})}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(counted(KivoSnapRounding::snapRounded(row.paths)), bySlowDefinition(row.paths)) << row.name;

    // Random outlines on a small grid: ties everywhere, on rows, along edges and at corners.
    QRandomGenerator random(125);
    for (int layer = 0; layer < 300; ++layer) {
        const ClipperLib::Paths paths = randomOutlines(random, 14);
        EXPECT_EQ(counted(KivoSnapRounding::snapRounded(paths)), bySlowDefinition(paths)) << "layer " << layer;
    }
}

// The rounding works from the outlines' lowest corner in 64-bit products, and with a bitmap of
// hot cells, only where the outlines' box is small enough; elsewhere in 128-bit products and a
// search of each row's cells. Every way must round alike.
TEST(SnapRounding, OutlinesFarOutOrSpreadWideRoundAsByDefinition)
{
    const auto moved = [](ClipperLib::Paths paths, cInt dx, cInt dy) {
        for (ClipperLib::Path& path : paths)
            for (IntPoint& p : path)
                p = IntPoint(p.X + dx, p.Y + dy);
        return paths;
    };
    const auto withSquareAt = [](ClipperLib::Paths paths, cInt at) {
        paths.push_back({{at, at}, {at + 3, at}, {at + 3, at + 3}, {at, at + 3}});
        return paths;
    };
    const ClipperLib::Paths gear = {gearInUnits(300, 0.075, 0.3)};
    // Far enough that x times the heights of two tall edges passes 2^63 between them.
    const cInt far = 5764319300;
    const struct
    {
        const char* name;
        ClipperLib::Paths paths;
    } rows[] = {
        {"a gear far from the origin", moved(gear, cInt(1) << 40, -(cInt(3) << 38))},
        {"a gear beside a square 6,000 units away", withSquareAt(gear, 7000)},
        {"a gear beside a square a million units away", withSquareAt(gear, 1000000)},
        {"a gear beside a square 5.8 billion units away", withSquareAt(gear, far)},
        {"tall edges crossing 5.8 billion units from a square",
         withSquareAt({{{far, 0}, {far + 6, 40001}, {far, 40001}, {far + 6, 0}}}, 0)},
    };
    for (const auto& row : rows)
        EXPECT_EQ(counted(KivoSnapRounding::snapRounded(row.paths)), bySlowDefinition(row.paths)) << row.name;

    // Random outlines on a small grid, ties everywhere, with a square far enough away to take
    // each of the other ways.
    QRandomGenerator random(1252);
    for (int layer = 0; layer < 200; ++layer) {
        const ClipperLib::Paths paths = withSquareAt(randomOutlines(random, 14), layer % 2 == 0 ? 7000 : 1000000);
        EXPECT_EQ(counted(KivoSnapRounding::snapRounded(paths)), bySlowDefinition(paths)) << "layer " << layer;
    }
}

namespace {

std::vector<KivoSnapRounding::CountedEdge> edgesOf(const ClipperLib::Paths& paths)
{
    std::vector<KivoSnapRounding::CountedEdge> edges;
    for (const ClipperLib::Path& path : paths)
        for (std::size_t i = 0; i < path.size(); ++i)
            edges.push_back({path[i], path[(i + 1) % path.size()], 1});
    return edges;
}

} // namespace

// The writer trusts the union's word that its result winds once and skips its own check: the word
// must never be given where the check would fail, on snap-rounded outlines or on outlines the
// union's premise does not hold for.
TEST(SnapRounding, UnionSaysItWindsOnceOnlyWhereItDoes)
{
    bool windsOnce = false;
    for (const int teeth : {300, 1500, 6000}) {
        const ClipperLib::Paths paths = {gearInUnits(teeth, 0.075, 0.3)};
        const ClipperLib::Paths united =
            KivoSnapRounding::unionOfNonCrossing(KivoSnapRounding::snapRounded(paths), windsOnce);
        EXPECT_TRUE(windsOnce) << teeth << " teeth";
        EXPECT_TRUE(KivoSnapRounding::windOnceAtMost(united)) << teeth << " teeth";
    }

    const ClipperLib::Paths crossingSquares = {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{2, 1}, {7, 2}, {6, 6}, {1, 5}}};
    KivoSnapRounding::unionOfNonCrossing(edgesOf(crossingSquares), windsOnce);
    EXPECT_FALSE(windsOnce) << "edges crossing between corners";
    // Edges that swap on a row keep their order inside every band, but not their sides' windings.
    const ClipperLib::Paths crossingOnARow = {{{0, 0}, {6, 6}, {0, 6}}, {{6, 0}, {1, 6}, {7, 6}}};
    KivoSnapRounding::unionOfNonCrossing(edgesOf(crossingOnARow), windsOnce);
    EXPECT_FALSE(windsOnce) << "edges crossing on a row";

    // Random outlines, rounded and not: ties on rows, corners on edges, crossings everywhere.
    QRandomGenerator random(1251);
    int trusted = 0;
    for (int layer = 0; layer < 400; ++layer) {
        const ClipperLib::Paths paths = randomOutlines(random, 30);
        const auto edges = layer % 2 == 0 ? KivoSnapRounding::snapRounded(paths) : edgesOf(paths);
        const ClipperLib::Paths united = KivoSnapRounding::unionOfNonCrossing(edges, windsOnce);
        if (!windsOnce)
            continue;
        ++trusted;
        EXPECT_TRUE(KivoSnapRounding::windOnceAtMost(united)) << "layer " << layer;
    }
    EXPECT_GT(trusted, 100);
}

namespace {

std::vector<KivoSnapRounding::CountedEdge> movedBy(std::vector<KivoSnapRounding::CountedEdge> edges, cInt dx, cInt dy)
{
    for (auto& e : edges) {
        e.from = {e.from.X + dx, e.from.Y + dy};
        e.to = {e.to.X + dx, e.to.Y + dy};
    }
    return edges;
}

ClipperLib::Paths movedBy(ClipperLib::Paths paths, cInt dx, cInt dy)
{
    for (ClipperLib::Path& path : paths)
        for (IntPoint& p : path)
            p = {p.X + dx, p.Y + dy};
    return paths;
}

// The edges of closed paths, each from a corner to the next.
std::multiset<std::pair<std::pair<cInt, cInt>, std::pair<cInt, cInt>>> directedEdges(const ClipperLib::Paths& paths)
{
    std::multiset<std::pair<std::pair<cInt, cInt>, std::pair<cInt, cInt>>> out;
    for (const ClipperLib::Path& path : paths)
        for (std::size_t i = 0; i < path.size(); ++i) {
            const IntPoint& to = path[(i + 1) % path.size()];
            out.insert({{path[i].X, path[i].Y}, {to.X, to.Y}});
        }
    return out;
}

} // namespace

// Far from the origin, or spread over more units than one word packs, the union sorts, sweeps and
// chains in wider integers; it must come out as it does near the origin: moved whole, path for
// path, and beside a far copy of itself, with the same edges as the two apart.
TEST(SnapRounding, UnionComesOutAlikeFarFromTheOrigin)
{
    const cInt far = cInt{1} << 56;  // products of positions and denominators pass 64 bits
    const cInt wide = cInt{1} << 30; // beyond the narrow sweep, within 32-bit keys
    QRandomGenerator random(1252);
    for (int layer = 0; layer < 200; ++layer) {
        const ClipperLib::Paths paths =
            layer == 0 ? ClipperLib::Paths{gearInUnits(1500, 0.075, 0.3)} : randomOutlines(random, 30);
        const auto edges = layer % 2 == 0 ? KivoSnapRounding::snapRounded(paths) : edgesOf(paths);
        bool nearOnce = false;
        const ClipperLib::Paths near = KivoSnapRounding::unionOfNonCrossing(edges, nearOnce);
        for (const cInt offset : {wide, far}) {
            bool movedOnce = !nearOnce;
            EXPECT_EQ(KivoSnapRounding::unionOfNonCrossing(movedBy(edges, -offset, 3 * offset), movedOnce),
                      movedBy(near, -offset, 3 * offset))
                << "layer " << layer << ", moved by " << offset;
            EXPECT_EQ(movedOnce, nearOnce) << "layer " << layer << ", moved by " << offset;

            auto both = edges;
            const auto copy = movedBy(edges, offset, -offset);
            both.insert(both.end(), copy.begin(), copy.end());
            bool bothOnce = !nearOnce;
            const ClipperLib::Paths united = KivoSnapRounding::unionOfNonCrossing(both, bothOnce);
            EXPECT_EQ(bothOnce, nearOnce) << "layer " << layer << ", copied at " << offset;
            // Contours start where their first corner comes by row, then x, as they do near the origin.
            EXPECT_TRUE(std::is_sorted(united.begin(), united.end(),
                                       [](const ClipperLib::Path& u, const ClipperLib::Path& v) {
                                           return u[0].Y < v[0].Y || (u[0].Y == v[0].Y && u[0].X < v[0].X);
                                       }))
                << "layer " << layer << ", copied at " << offset;
            if (!nearOnce)
                continue; // chains that break off may take other edges at a corner
            auto apart = directedEdges(near);
            const auto copied = directedEdges(movedBy(near, offset, -offset));
            apart.insert(copied.begin(), copied.end());
            EXPECT_EQ(directedEdges(united), apart) << "layer " << layer << ", copied at " << offset;
        }
    }
}
