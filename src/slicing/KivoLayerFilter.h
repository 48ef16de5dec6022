#pragma once
// The layer filter: drops degenerate contours and redundant points, erodes contours by the
// segment's pixel shrink, hollows solid model regions and lays the infill lattice into them,
// clips the layer to the exposure area and measures the exposed area.
//
// Coordinates are millimetres in the layer plane, origin at the centre of the build plate; a
// closed polygon repeats its first point last. The configuration fields are plain values the
// slicing worker writes before a call; none is validated. No operation reports an error:
// degenerate input is dropped or passed through unchanged. A filter is used by one thread at a
// time; the worker gives each of its layer threads its own copy.
#include "IKivoLayerFilter.h"
#include "PolygonsPart.h"

#include <clipper.hpp>

#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QVector>

class KivoLayerFilter : public IKivoLayerFilter
{
public:
    KivoLayerFilter() = default;

    // Cleans, hollows (model contours of segments with infill up to 9), clips and measures one
    // layer; the area is left in `area`.
    QVector<QPolygonF> filterLayer(const QVector<QPolygonF>& polygons, double, double) override;

    void reset() { area = 0.0; }
    QVector<QPolygonF> filterPolygonList(const QVector<QPolygonF>& polygons) const;
    // At least 3 points and an area above 1e-5 mm².
    static bool checkPolygonPolygon(const QPolygonF& polygon);
    QVector<QPolygonF> filterLayerPolygon(const QPolygonF& polygon) const;
    static QPolygonF filterSamePoint(const QPolygonF& polygon);
    static QPolygonF filterRedundancePoint(const QPolygonF& polygon);
    QVector<QPolygonF> corrosionLayerPolygon(const QPolygonF& polygon) const;
    // Offsets one closed polygon by `distance` mm (positive grows an outer contour).
    static QVector<QPolygonF> corrosion(const QPolygonF& polygon, float distance);

    // Hollowing and infill of one layer's model contours.
    QVector<QPolygonF> hollowPolygonList(const QVector<QPolygonF>& polygons) const;
    static QList<PolygonsPart> splitIntoParts(const ClipperLib::Paths& paths, bool nonZero);
    static void splitIntoPartsProcessPolyTreenode(const ClipperLib::PolyNode& node, QList<PolygonsPart>& parts);
    // -1: no point of a lies on b (or a is empty); 0: every point does; 1: some do.
    static int comparePaths(const ClipperLib::Path& a, const ClipperLib::Path& b);
    static double distBetweenPoint2Line(const ClipperLib::IntPoint& point, const ClipperLib::IntPoint& start,
                                        const ClipperLib::IntPoint& end);
    // Offsets closed paths by `distance` (0.01 mm units) and reverses the result.
    static ClipperLib::Paths corrosion(const ClipperLib::Paths& paths, float distance);
    static ClipperLib::Paths Convert2Paths(const QPainterPath& path, int scale);
    static QVector<QPolygonF> ConvertPaths2VVPts(const ClipperLib::Paths& paths, int scale);
    // The region minus the lattice cells, followed by the region's own paths.
    static ClipperLib::Paths Fillshape(const ClipperLib::Paths& lattice, const ClipperLib::Paths& region);
    // Cuts parallel slots into the last polygon of the list.
    static QVector<QPolygonF> createHoleInPolygonList(const QVector<QPolygonF>& polygons, const QRectF& area,
                                                      float slotWidth, float spacing);

    // The non-zero union of a whole layer (model and support contours together), the region the
    // masks fill: outer contours counter-clockwise, holes clockwise, none overlapping, each
    // repeating its first point last, so every fill rule exposes the same region and an overlap
    // counts once. `area` receives the union's area in mm². Works in units of 10 nm.
    // Where a row crosses `wideRow` edges or more, Clipper's sweep would cost the square of the
    // corners: outlines that keep clear of each other there are united without it, to the same
    // pixels and area (tests lower the bound to take that way on every layer).
    static constexpr int kWideRow = 64;
    static QVector<QPolygonF> unionLayer(const QVector<QPolygonF>& polygons, double& area, int wideRow = kWideRow);

    QVector<QPolygonF> scissorToTray(const QVector<QPolygonF>& polygons) const;
    QVector<QPolygonF> transformToScreen(const QVector<QPolygonF>& polygons) const;
    QVector<QPolygonF> scissorToScreen(const QVector<QPolygonF>& polygons) const;
    void computePolygonArea(const QVector<QPolygonF>& polygons);
    static float computePathArea(const QPainterPath& path);

    // Configuration, written by the slicing worker.
    int pixelSize = 0; // micrometres, truncated
    int resolutionX = 0;
    int resolutionY = 0;
    int fillStyle = 0;     // 0 triangular, 1 grid, 2 hexagon
    int wallThickness = 0; // mm
    int infillValue = 0;   // 0 hollow, 1 to 9 hollow with lattice, 10 solid
    QPainterPath infillLattice;
    float pixelShrink = 0.0f; // mm
    double layerHeight = 0.0; // mm
    bool supportFlag = false;
    // Output: signed exposed area of the last filtered list, mm².
    double area = 0.0;

private:
    QRectF trayRect() const;
    static float polygonListArea(const QVector<QPolygonF>& polygons);
};
