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
    // (layers unchanged) when the file cannot be opened. layers must not be null.
    // Layer job file of the first-series printers (two-byte tags).
    static bool genSliceFileIndex(const QString& path, QSharedPointer<QVector<KivoSliceWoker::LayerInfo>> layers);
    // Layer job file of the other printers (four-byte tags).
    static bool genSliceFileIndex2(const QString& path, QSharedPointer<QVector<KivoSliceWoker::LayerInfo>> layers);
    // Job package: the package reader's result.
    static bool genSliceFileIndexC(const QString& path, QSharedPointer<QVector<KivoSliceWoker::LayerInfo>> layers);
};
