#pragma once
// Cuts a simple polygon of any size into triangles in O(n log n), for the faces too large for an
// ear search (whose cost grows with the square of a jagged face's corners). A face with holes
// written as one ring (a keyhole: the outline, an edge over to a hole, the hole the other way
// round, the same edge back) is taken too: every edge the ring runs both ways is such a bridge,
// and without the bridges the corners form the outline and its holes, which the sweeps take as
// they are.
//
// Strategy: one sweep from the top down checks that no two edges meet except neighbours at their
// shared corner (the polygon is simple); a second sweep adds the diagonals that split it into
// pieces monotone in y (each helper rule of the textbook sweep: a corner whose neighbours are both
// below or both above, and reflex, is joined to the nearest corner seen between its neighbouring
// edges); each piece is then cut by the linear stack walk down its two chains. Ties in y go by x,
// so horizontal edges need no case of their own.
//
// Cost: three sorts (one finds the bridges) and two balanced-tree sweeps over the corners, then
// linear work; about 170 bytes a corner at the peak. Not thread-safe per call's data only: calls on distinct data may
// run at once.
//
// Failure contract: false, with `triangles` unchanged, when the polygon is not simple (two edges
// cross or touch, a corner repeats other than at the ends of a bridge, a spike folds back on
// itself), has no area, or when the result does not check out (its triangles must number as
// above and cover the polygon's area). Then the caller decides what to do with the face.
#include <cstdint>
#include <functional>
#include <vector>

namespace KivoPolygonTriangulator {

struct Point
{
    double x;
    double y;
};

// Appends the triangles of the polygon `points` (counter-clockwise, no corner repeated at its
// end), three corner numbers each, counter-clockwise: the corners less two, and two more for
// each hole reached over a bridge. A corner equal to the one before it is
// skipped. `poll` (may be empty) is called every few thousand steps and may throw to stop.
bool triangulate(const std::vector<Point>& points, std::vector<std::uint32_t>& triangles,
                 const std::function<void()>& poll = {});

} // namespace KivoPolygonTriangulator
