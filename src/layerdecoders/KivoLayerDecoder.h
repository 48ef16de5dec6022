#pragma once
// Reading one layer of a tagged layer job file (".kstl") and turning its polygon bytes into a
// path. GUI-free apart from the path and image types, so the fuzz target and the benchmark use it
// without a dialog.
//
// Two encodings, told apart by the file's version record: below 2.0 the layer holds 2-byte tags and
// unsigned 16-bit big-endian points in printer pixels x sliceScale; from 2.0 on 4-byte tags and
// signed 32-bit big-endian points in micrometres of the build area (centre 0). The decoders never
// read past the bytes they are given: a truncated point ends the layer like the end of the bytes.
#include "KivoPrinterProperty.h"
#include "KivoSliceWoker.h"

#include <QByteArray>
#include <QImage>
#include <QPainterPath>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <QVector>

class KivoLayerDecoder
{
public:
    // First encoding; coordinates divided by `divisor` (taken as 1 when not positive, so a record
    // without a supersampling factor still gives finite points).
    static QPainterPath parsePainterPath(const QByteArray& bytes, int divisor);
    // Second encoding; millimetre points mapped through `mmToPixel` and multiplied by `factor`
    // (taken as 1 when not positive).
    static QPainterPath parsePainterPath2(const QByteArray& bytes, int factor, const QTransform& mmToPixel);

    // Pixel = (millimetres + build size / 2) x 1000 / pixel size, per axis, and its inverse.
    static QTransform mmToPixelTransform(const KivoPrinterProperty& property);
    static QTransform pixelToMmTransform(const KivoPrinterProperty& property);

    // The version of an open job file: the value of a leading 0B FF FF FF record x 0.1, else 1.0.
    static float readVersion(const QByteArray& head);

    // One layer's bytes (layer n, 1-based) of the job file and the file's version. The last layer
    // reads up to 18 bytes before the file's end. False only when the file cannot be opened or n
    // has no record; an offset outside the file gives empty bytes.
    static bool readTaggedLayer(const QString& path, const QVector<KivoSliceWoker::LayerInfo>& records, int n,
                                QByteArray* bytes, float* version);

    // Decodes layer bytes as the version and detail flag ask; the path is in pixels x the returned
    // factor, fill rule winding.
    static QPainterPath decodeLayer(const QByteArray& bytes, float version, bool detail, int sliceScale,
                                    const QTransform& mmToPixel, int* factor);

    // Edge row crossings past which a layer is not filled by the slicer's fill (see renderLayer).
    static constexpr double kMaxFillCrossings = 4e6;
    // White layer on black, (resolutionX x factor) by (resolutionY x factor), row 0 at the build
    // area's -y edge: the mask the printer exposes, filled as the slicer fills it (KivoMaskRaster:
    // 8-bit grey, a pixel lit when its centre is inside, no antialiasing). A null image when the
    // size cannot be allocated.
    static QImage renderLayer(const QPainterPath& path, const KivoPrinterProperty& property, int factor);

    // The path's sub-paths in millimetres at `height`.
    static QVector<QVector<QVector3D>> layerPolygons(const QPainterPath& path, int factor, const QTransform& pixelToMm,
                                                     float height);
};
