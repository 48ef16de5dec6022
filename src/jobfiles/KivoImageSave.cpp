/*
 * Draws layer masks: polygons become pixel spans, spans become PNG bytes, and bytes become files.
 * startGenImages walks one worker's share of the layers on that worker's thread, while
 * KivoExportSlice also calls writeLayerMasks directly for a single layer. A failed layer is only
 * counted, so the remaining ones are still attempted.
 */
#include "KivoImageSave.h"
#include "KivoMaskPng.h"
#include "KivoMaskRaster.h"

#include <QFile>

KivoImageSave::KivoImageSave(QObject* parent)
    : QObject(parent)
{
}

bool KivoImageSave::writeBytes(const QByteArray& png, const QString& file)
{
    if (png.isEmpty())
        return false;
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (out.write(png) != png.size() || !out.flush()) {
        out.close();
        out.remove();
        return false;
    }
    out.close();
    return out.error() == QFileDevice::NoError;
}

bool KivoImageSave::writeLayerMasks(const QVector<QPolygonF>& polygons, int width, int height,
                                    const KivoSliceWoker::LayerInfo& layer, const QString& stem)
{
    const KivoMaskRaster::Rows rows = KivoMaskRaster::spans(polygons, width, height);
    // The flicker mask's result is kept and joined at the end, so a failure there does not stop
    // the plain mask from being written.
    bool ok = true;
    if (layer.flicker)
        ok =
            writeBytes(KivoMaskPng::encodeSpans(width, height, KivoMaskRaster::eroded(rows, layer.flickerValue, width)),
                       stem + QStringLiteral("_f.png"));
    return writeBytes(KivoMaskPng::encodeSpans(width, height, rows), stem + QStringLiteral(".png")) && ok;
}

bool KivoImageSave::saveImage(int i, const QVector<QPolygonF>& polygons, const KivoSliceWoker::LayerInfo& layer)
{
    return writeLayerMasks(polygons, m_width, m_height, layer, m_path + QLatin1Char('/') + QString::number(i + 1));
}

void KivoImageSave::startGenImages(int begin, int end)
{
    m_finished.store(false);
    const KivoSliceWoker::LayerInfo none;
    // With a stride of 3, begin 1 and end 11 give layers 1, 4, 7 and 10. The cancel flag is read
    // between layers, so a started layer is completed.
    for (int i = begin; i < end && !m_cancel.load(); i += m_stride) {
        if (m_sendProcess)
            emit process(static_cast<float>(static_cast<double>(i) / end));
        const bool hasLayer = m_layers && i < m_layers->size();
        if (!saveImage(i, i < m_polygons.size() ? m_polygons.at(i) : QVector<QPolygonF>(),
                       hasLayer ? m_layers->at(i) : none))
            m_failed.fetch_add(1);
    }
    // Must come before the signal: the waiter woken by it checks whether the worker has finished.
    m_finished.store(true);
    emit finishedOneThread();
}
