#pragma once
// The weld of a large soup on two threads, giving exactly the numbers of the sequential weld
// (KivoVertexWeldMap::findOrInsert over the corners in order, skipping every triangle with an
// index past the vertices and a trailing incomplete triangle).
//
// The sequential weld numbers vertices in order of first appearance, and a corner gets what the
// first corner with the bit-identical position got: a later stored position never wins over an
// earlier one. Most positions, besides, have no other position within the tolerance. So:
//  1. Two threads each take half of the triangles and find, for every corner, the first corner
//     of their half with the same position bits, keeping their half's distinct positions in a hash
//     table keyed by grid cell. Then, both tables complete, the later half's distinct positions are
//     looked up among the earlier half's, and every distinct position with a position of other
//     bits within the tolerance is marked "near".
//  2. One pass in corner order: a repeat takes its first corner's number, a position that is not
//     near takes the next number, and only near positions go through the tolerant weld map. A
//     position that is not near can never match one, so a map holding only near positions
//     answers them as the full map would.
// The per-corner work is written into the output array, so the scratch memory is the two tables
// (16-byte slots, at most 70% full), freed before the ordered pass.
#include "KivoPrimitiveWalk.h"
#include "PrimitiveFunctor.h"

#include <QVector3D>
#include <QVector>

#include <atomic>

class KivoVertexWeldMap;

class KivoParallelWeld
{
public:
    // Below this many corners (about 175,000 triangles) two threads were measured to save nothing.
    static constexpr int kMinCorners = 1 << 19;

    using Checkpoint = KivoPrimitiveWalk::Checkpoint<PrimitiveFunctor::ProcessStatus>;

    // Welds the triangles of `indices` (indexCount entries naming `positions`, vertexCount of
    // them): writes the vertex number of every corner of every walked triangle to `out`, which may
    // be `indices` itself, sets `vertices` to the welded positions and returns the count written.
    // `map` must be empty; it is left holding the near positions. `before` is called with corner
    // positions from 0 to indexCount as the work goes (progress and cancellation).
    // Returns -1, with nothing written and `map` untouched, when a coordinate is not finite (the
    // tolerant order is no order then, and only the sequential weld gives its answer) or when
    // there are 2^30 corners or vertices or more. Throws what `before` throws, and ProcessStatus 0
    // when `cancelFlag` stopped the second thread, after both threads have stopped; `out` may then
    // be partly written.
    // `distinctCorners` tells that the corners name different vertices (mostly at different
    // positions), where a soup repeats each position about six times: the tables are sized for it.
    // `finite` states that every position is finite, so that the weld need not look.
    static int weld(const QVector3D* positions, unsigned int vertexCount, const unsigned int* indices, int indexCount,
                    unsigned int* out, QVector<QVector3D>& vertices, KivoVertexWeldMap& map, Checkpoint& before,
                    const std::atomic<bool>& cancelFlag, bool distinctCorners = false, bool finite = false);
};
