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

// n / d against m / e for positive denominators, exactly, where Int holds the products.
template <typename Int> bool fractionLess(Int n, Int d, Int m, Int e)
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
// shape passes through are then looked up by row, in the rows it spans (in a bitmap where the
// outlines' box is small, as a format-one layer's is). Cost: about the shapes' extent in rows
// times a logarithm, plus the crossings and the cells passed through. The result is the rounded
// outlines' edges, each shape's once with its count, in no particular order: a union reads no
// more, and teeth finer than a unit would otherwise hand it the same edge many times.
std::vector<CountedEdge> snapRounded(const ClipperLib::Paths& paths);

// Whether `paths` (corners on whole units of the lattice) wind around every point off their edges
// either 0 times or once in the direction of an outline of a union. Only then do the non-zero and
// the even-odd rule read one area, whatever a rasteriser does with a sample point on an edge or a
// corner, at any sampling. Exact: the plane is cut into bands between whole rows, in which no
// corner lies; an edge spanning a band is a straight piece whose ends on the two rows are rationals
// compared by cross-multiplication. Two edges cross inside a band when their order on one row is
// the reverse of their order on the other; without such crossings every area between two
// neighbouring edges in a band is a trapezoid of one winding, which is checked. Cost: per band, a
// sort of the edges spanning it, so about the outlines' height times the number of edges a row
// crosses.
bool windOnceAtMost(const ClipperLib::Paths& paths);

// The non-zero union of outlines, given as counted edges, that meet only at their corners (no
// edge crosses another or passes through a corner, as snap rounding leaves them), without
// Clipper: its sweep orders edges
// by rounded positions and, where edges come within a unit of each other, finds crossings that are
// not there and rounds points it invents, so its union of such outlines may wind twice again. Here
// the edges are merged where they coincide, the winding on each side of every edge is counted
// exactly on the band of rows it starts in (no corner lies inside a band, so the sides keep their
// winding along the edge), and the edges between a region wound some number of times, either way,
// and one wound none are kept, turned so that the region lies on their left. Those edges bound the
// union exactly: they wind once around it and nowhere else, whichever way they are chained at a
// shared corner. Cost: a sort of the edges (a radix sort where a layer's corners pack into a word),
// then per row a pass over the edges it crosses, whose order carries on from the row before.
// Outlines that break the premise come out wrong, and the exact check of the caller finds them. That check sweeps the bands once
// more, so the union tells it, in `windsOnce`, where its own sweep already shows the premise held:
// no two edges change order inside any band, every edge has the windings on its sides that it was
// kept or dropped by in every band it spans, not only its first, and the kept edges chain into
// closed contours. Then the result winds once around what it covers and nowhere else.
ClipperLib::Paths unionOfNonCrossing(const std::vector<CountedEdge>& given, bool& windsOnce);

} // namespace KivoSnapRounding
