#pragma once
// Snap rounding of outlines on whole units, for the format-one layer writer: what it takes to
// turn rounded outlines into edges that cross nowhere between corners, and the exact rational
// comparisons its sweeps share.
#include <clipper.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace KivoSnapRounding {

// n / d against m / e for positive denominators, exactly.
inline bool fractionLess(__int128 n, __int128 d, __int128 m, __int128 e)
{
    return n * e < m * d;
}

// Edges crossing a band between two rows (each crossing at top / den on the upper row and
// bottom / den on the lower), ordered left to right: by the upper row, then by the lower.
template <typename Crossing> void sortAcrossBand(std::vector<Crossing>& crossings)
{
    std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) {
        if (fractionLess(a.top, a.den, b.top, b.den))
            return true;
        if (fractionLess(b.top, b.den, a.top, a.den))
            return false;
        return fractionLess(a.bottom, a.den, b.bottom, b.den);
    });
}

// Sort keys of points: where every coordinate fits in 32 bits, as lattice indices do, a point
// packs into one word ordered by row, then x, and two points into a key ordered by the first, then
// the second. A layer of fine teeth sorts hundreds of thousands of points and edges per layer, and
// comparing coordinates one by one made those sorts most of the writer's cost.
bool packs(const ClipperLib::IntPoint& p);
unsigned __int128 pairKey(const ClipperLib::IntPoint& first, const ClipperLib::IntPoint& second);

// Indices 0 … n − 1 in the order of key(i).
template <typename Key> std::vector<std::size_t> orderedBy(std::size_t n, Key key)
{
    std::vector<std::pair<unsigned __int128, std::size_t>> keys(n);
    for (std::size_t i = 0; i < n; ++i)
        keys[i] = {key(i), i};
    std::sort(keys.begin(), keys.end(), [](const auto& u, const auto& v) { return u.first < v.first; });
    std::vector<std::size_t> order(n);
    for (std::size_t k = 0; k < n; ++k)
        order[k] = keys[k].second;
    return order;
}

// An edge of outlines from one corner to another, `count` times over (negative: the other way).
struct CountedEdge
{
    ClipperLib::IntPoint from, to;
    int count;
};

// Whether the segment a-b meets the unit cell [h - 1/2, h + 1/2)² of `h`, exactly: the segment's
// parameter range inside the cell, in doubled coordinates, with open and closed ends.
bool meetsCell(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b, const ClipperLib::IntPoint& h);

// The outlines snap-rounded: every unit cell that holds a corner or a crossing of two edges is
// hot, and every edge through a hot cell is bent through its centre. Afterwards no two edges
// cross between corners (they meet at corners or run along each other), so a union of the result
// has no crossing to round and is exact. An edge moves by less than a unit. Which cells are hot
// and which of them an edge passes through depend on the edge's two ends only, so edges that
// coincide (a layer of teeth finer than a unit rounds many onto one) are handled once, as one
// shape. Crossings are found by a sweep over the bands between whole rows, in which no corner
// lies: two shapes cross inside a band where their order on its lower row is the reverse of that
// on its upper row, so listing the pairs an insertion by the lower row passes over costs about the
// band's shapes plus its crossings, never a test of every pair of nearby teeth. The hot cells a
// shape passes through are then looked up by row, in the rows it spans. Cost: about the shapes'
// extent in rows times a logarithm, plus the crossings and the cells passed through. The result is
// the rounded outlines' edges, each shape's once with its count: a union reads no more, and teeth
// finer than a unit would otherwise hand it the same edge many times.
std::vector<CountedEdge> snapRounded(const ClipperLib::Paths& paths);

} // namespace KivoSnapRounding
