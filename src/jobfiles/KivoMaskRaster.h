#pragma once
// The layer mask's fill without an image: the white spans of every pixel row, a pixel being
// white when its centre (x + 0.5, y + 0.5) lies inside the layer's polygons by the non-zero
// winding rule, aliased; the same region QPainter fills for the mask. Polygons are in mask pixels
// (x to the right, y downwards) and closed implicitly (last point to first).
//
// Cost: one entry per row an edge crosses, sorted; no per-pixel work. Points that are not finite
// are skipped with their edges; everything outside the mask is clipped. Safe on any thread.
#include "KivoMaskPng.h"

#include <QPolygonF>
#include <QVector>

#include <vector>

class KivoMaskRaster
{
public:
    typedef std::vector<std::vector<KivoMaskPng::Span>> Rows;

    static Rows spans(const QVector<QPolygonF>& polygons, int width, int height);

    // The mask `rows` (of a `width`-pixel image) with a black outline of `outline` pixels centred
    // on its edges, round at the corners: a white pixel stays white when no black pixel's centre
    // lies within outline / 2 + 0.5 of its own (the edge runs halfway between the two centres).
    // The image's border is no edge: what lies past it does not erode. A subset of `rows` by
    // construction; `rows` itself for an outline of 0 or less (or not a number). Cost: per row,
    // one pass over the spans of each row within the outline's reach.
    static Rows eroded(const Rows& rows, double outline, int width);
};
