#pragma once
// The byte layout of the layer job file (".kstl"), written by the slicer and by the SLC
// conversion. Every record comes back as the bytes to append; the caller owns the file.
//
// Two formats: format one (first-series printers) has two-byte tags, 16-bit values and contour
// points in printer pixels; format two has four-byte tags, 32-bit values, points in micrometres
// and a version record. All numbers are big-endian.
//
// A format-one layer is written as the union of its outlines, which winds 0 or 1 times around
// every point, so that a reader filling it by the non-zero or by the even-odd rule reads one pixel
// set. At an even slice scale its points lie on every other unit, of the parity that no pixel
// centre's row or column has, so that no corner sits where a rasteriser samples.
//
// Failure contract: a value that its field cannot hold (a one-byte field outside 0 to 255, a
// thickness outside 16 bits, an LED power outside 16 bits in format one, a point outside 32 bits
// or not finite) is refused, never wrapped: the call returns an empty array and sets `error` to a
// sentence naming the value. An exposure of 25.6 s would otherwise print as 0.
#include "KivoPrinterProperty.h"
#include "KivoSliceWoker.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QPointF>
#include <QPolygonF>
#include <QString>
#include <QVector>

class KivoLayerFileWriter
{
    Q_DECLARE_TR_FUNCTIONS(KivoLayerFileWriter)

public:
    // How points are rounded: the slicer's contours in double precision, the SLC file's float
    // vertices in single precision.
    enum class Precision
    {
        Double,
        Single,
    };

    struct Layout
    {
        bool formatOne = false;
        QString printerType; // the thickness field of format one is in this printer's Z units
        KivoPrinterProperty property{0, 0, 0, 0.0f};
        double offsetScaleX = 1.0; // the advanced settings' contour scales
        double offsetScaleY = 1.0;
        QPointF scaleCentre; // the offset scales act about this point
        Precision precision = Precision::Double;
    };

    explicit KivoLayerFileWriter(Layout layout);

    const Layout& layout() const { return m_layout; }

    QByteArray tag(unsigned char value) const;
    // Version × 10: int16 in format one, int32 in format two.
    QByteArray version(float version) const;
    QByteArray ledPower(int power, QString* error) const;
    // The parameters record (tag and block) of a layer; `thickness` in mm.
    QByteArray parameters(const KivoSliceWoker::LayerInfo& layer, double thickness, QString* error) const;
    // Contour starts and points of one layer.
    QByteArray contours(const QVector<QPolygonF>& polygons, int sliceScale, QString* error) const;
    // A whole layer record: LED power and parameters (or the same-parameters tag when
    // sameAsPrevious), contours, layer end.
    QByteArray layer(const QVector<QPolygonF>& polygons, const KivoSliceWoker::LayerInfo& layer, QString* error) const;
    // The three summary records: print time (s) and volume (mm³), truncated toward zero (0 when
    // past 32 bits), and the layer count; summary() is the three in that order.
    QByteArray printTime(double seconds) const;
    QByteArray volume(double cubicMillimetres) const;
    QByteArray layerCount(int count) const;
    QByteArray summary(double printTime, double volume, int layerCount) const;

    // The pixel of a point in millimetres (format one's mapping), before rounding.
    QPointF toScreen(const QPointF& point, int sliceScale) const;

private:
    struct ScreenMapping
    {
        double halfWidth = 0.0;
        double halfHeight = 0.0;
        double pixelsPerMm = 0.0;
    };
    ScreenMapping screenMapping(int sliceScale) const;

    Layout m_layout;
};
