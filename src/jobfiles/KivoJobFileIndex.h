#pragma once
// The per-layer index of a saved print job, rebuilt for the library's layer preview from the job
// file itself: the two layer-file layouts and the job package.
#include "KivoSliceWoker.h"

#include <QSharedPointer>
#include <QString>
#include <QVector>

class KivoJobFileIndex
{
public:
    // Per-layer index of a saved job, appended to layers in file order. Each returns false
    // (layers unchanged) when the file cannot be opened, or is larger than INT_MAX bytes (the
    // index's offsets are 32-bit). layers must not be null.
    // Layer job file of the first-series printers (two-byte tags).
    static bool genSliceFileIndex(const QString& path, QSharedPointer<QVector<KivoSliceWoker::LayerInfo>> layers);
    // Layer job file of the other printers (four-byte tags).
    static bool genSliceFileIndex2(const QString& path, QSharedPointer<QVector<KivoSliceWoker::LayerInfo>> layers);
    // Whether the file is a whole layer job file, of either layout: format two opens with the
    // version record (0B FF FF FF, version 2.0 or later) and has four-byte tags, format one has no
    // version record and two-byte tags. Its first record is a layer's LED power (or, in a job
    // without layers, the print time), the walk of its layer records ends at the three summary
    // records that end the file, and their layer count is the number of layers walked. An HTML
    // page, an archive, zeroed or cut data, or a file that cannot be opened are not. Any size, past
    // 2 GiB too: reads the file once, in windows of 64 MiB mapped where they can be, and counts
    // the layers without keeping them; safe on any thread.
    static bool isWholeLayerFile(const QString& path);
    // Job package: the package reader's result.
    static bool genSliceFileIndexC(const QString& path, QSharedPointer<QVector<KivoSliceWoker::LayerInfo>> layers);
};
