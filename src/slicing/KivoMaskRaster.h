#pragma once
// The layer mask's fill without an image: the white spans of every pixel row, a pixel being
// white when its centre (x + 0.5, y + 0.5) lies inside the layer's polygons by the non-zero
// winding rule, aliased; the same region QPainter fills for the mask. Polygons are in mask pixels
// (x to the right, y downwards) and closed implicitly (last point to first).
//
// One fill for every mask a layer is shown or exposed by: the package's PNG masks are written
// from these spans and the layer preview draws contour jobs' layers from them, so what the preview
// shows is, pixel for pixel, what the printer would expose.
//
// Cost: one entry per row an edge crosses, sorted; no per-pixel work. Points that are not finite
// are skipped with their edges; everything outside the mask is clipped. Safe on any thread.
#include <QImage>
#include <QPolygonF>
#include <QVector>

#include <vector>

class KivoMaskRaster
{
public:
    // White pixels [begin, end) of one row, sorted and not overlapping.
    struct Span
    {
        int begin;
        int end;
    };
    typedef std::vector<std::vector<Span>> Rows;

    static Rows spans(const QVector<QPolygonF>& polygons, int width, int height);
    // The entries spans() keeps while it works for these polygons on a mask `height` rows tall:
    // one per row an edge crosses. Cost: one pass over the edges.
    static qint64 crossingCount(const QVector<QPolygonF>& polygons, int height);

    // The mask as an 8-bit grey image of `width` x `height`: 255 on the spans of spans(), 0
    // elsewhere. A null image for a size of zero or below, or when the image cannot be allocated.
    // Cost: one pass to clear the image and one memset per span.
    static QImage image(const QVector<QPolygonF>& polygons, int width, int height);
    // Rows past the image's height, and span ends past its width, are ignored.
    static void paint(const Rows& rows, QImage* mask);

    // The mask `rows` (of a `width`-pixel image) with a black outline of `outline` pixels centred
    // on its edges, round at the corners: a white pixel stays white when no black pixel's centre
    // lies within outline / 2 + 0.5 of its own (the edge runs halfway between the two centres).
    // The image's border is no edge: what lies past it does not erode. A subset of `rows` by
    // construction; `rows` itself for an outline of 0 or less (or not a number). Cost: per row,
    // one pass over the spans of each row within the outline's reach.
    static Rows eroded(const Rows& rows, double outline, int width);
};
