#pragma once
#include <QPolygonF>
#include <QVector>

// Turns the contours traced for one layer into the polygons that are exposed.
class IKivoLayerFilter
{
public:
    virtual ~IKivoLayerFilter() = default;
    // The two numbers are accepted and not used.
    virtual QVector<QPolygonF> filterLayer(const QVector<QPolygonF>& polygons, double, double) = 0;
};
