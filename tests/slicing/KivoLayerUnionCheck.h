#pragma once
// What a layer's union must equal: Clipper's non-zero union of every outline at once, in the
// same 10 nm units, compared by the mask it fills and by its area, to the last bit.
#include "KivoLayerFilter.h"
#include "KivoMaskRaster.h"

#include <QImage>
#include <QPolygonF>
#include <QRectF>
#include <QVector>

#include <clipper.hpp>

#include <cmath>

namespace KivoLayerUnionCheck {

// Clipper's union of the outlines, and its area in mm².
inline QVector<QPolygonF> clipperUnion(const QVector<QPolygonF>& polygons, double& area)
{
    constexpr double kScale = 1e5;
    ClipperLib::Clipper clipper;
    for (const QPolygonF& polygon : polygons) {
        if (polygon.size() < 3)
            continue;
        ClipperLib::Path path;
        for (const QPointF& p : polygon)
            path.emplace_back(std::llround(p.x() * kScale), std::llround(p.y() * kScale));
        clipper.AddPath(path, ClipperLib::ptSubject, true);
    }
    ClipperLib::Paths solution;
    clipper.Execute(ClipperLib::ctUnion, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    area = 0.0;
    QVector<QPolygonF> out;
    for (const ClipperLib::Path& path : solution) {
        area += ClipperLib::Area(path);
        QPolygonF polygon;
        for (const ClipperLib::IntPoint& p : path)
            polygon << QPointF(p.X / kScale, p.Y / kScale);
        out << polygon;
    }
    area /= kScale * kScale;
    return out;
}

// The mask of `polygons` over `frame` (mm) at `perMm` pixels a millimetre.
inline QImage mask(const QVector<QPolygonF>& polygons, const QRectF& frame, double perMm)
{
    QVector<QPolygonF> pixels;
    for (const QPolygonF& polygon : polygons) {
        QPolygonF moved;
        for (const QPointF& p : polygon)
            moved << (p - frame.topLeft()) * perMm;
        pixels << moved;
    }
    return KivoMaskRaster::image(pixels, int(std::ceil(frame.width() * perMm)), int(std::ceil(frame.height() * perMm)));
}

struct Difference
{
    int pixels = 0;       // pixels the two masks fill differently
    double areaGap = 0.0; // unionLayer's area less Clipper's
};

// unionLayer (its shortcut taken from rows that cross `wideRow` edges) against Clipper on one
// layer.
inline Difference compare(const QVector<QPolygonF>& polygons, double perMm, int wideRow = KivoLayerFilter::kWideRow)
{
    double area = 0.0, expectedArea = 0.0;
    const QVector<QPolygonF> got = KivoLayerFilter::unionLayer(polygons, area, wideRow);
    const QVector<QPolygonF> expected = clipperUnion(polygons, expectedArea);
    QRectF frame;
    for (const QPolygonF& polygon : polygons)
        frame |= polygon.boundingRect();
    frame.adjust(-1, -1, 1, 1);
    const QImage a = mask(got, frame, perMm), b = mask(expected, frame, perMm);
    Difference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            d.pixels += a.constScanLine(y)[x] != b.constScanLine(y)[x];
    d.areaGap = area - expectedArea;
    return d;
}

} // namespace KivoLayerUnionCheck
