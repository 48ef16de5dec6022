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
    static std::vector<std::vector<KivoMaskPng::Span>> spans(const QVector<QPolygonF>& polygons, int width, int height);
};
