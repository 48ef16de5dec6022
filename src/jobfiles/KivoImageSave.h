#pragma once
// Renders the layer masks of a job package: 8-bit grey PNGs of the printer's resolution, black
// background, the layer's polygons (pixel coordinates, y downwards) filled white by the non-zero
// winding rule, aliased (KivoMaskRaster). A layer with flicker also gets "<n>_f.png", the same
// spans with a black outline of `flickerValue` pixels centred on their edges
// (KivoMaskRaster::eroded), so it never lights a pixel its layer mask leaves dark.
//
// Threading: the package writer moves one worker to each image thread and starts it through the
// queued startgen signal; isFinished, failedCount and cancel may be called from any thread. The
// polygon lists and layer records are shared read-only.
//
// Failure contract: a mask that cannot be written is counted (failedCount) and the worker goes on
// with the next layer; it still reports finished.
#include "KivoSliceWoker.h"

#include <QByteArray>
#include <QObject>
#include <QPolygonF>
#include <QSharedPointer>
#include <QString>
#include <QVector>

#include <atomic>

class KivoImageSave : public QObject
{
    Q_OBJECT

public:
    explicit KivoImageSave(QObject* parent = nullptr);

    void setPath(const QString& folder) { m_path = folder; }
    void setLayersPolygon(QVector<QVector<QPolygonF>> polygons) { m_polygons = std::move(polygons); }
    void setLayersInfo(QSharedPointer<QVector<KivoSliceWoker::LayerInfo>> layers) { m_layers = std::move(layers); }
    void setSize(int width, int height)
    {
        m_width = width;
        m_height = height;
    }
    void setSendProcess(bool send) { m_sendProcess = send; }
    // Renders every stride-th layer of a range (begin, begin + stride, ...); 1 by default. The
    // writer interleaves its workers this way, so each gets thin and thick layers alike.
    void setStride(int stride) { m_stride = stride > 0 ? stride : 1; }

    bool isFinished() const { return m_finished.load(); }
    int failedCount() const { return m_failed.load(); }
    // Stops rendering before the next layer; the worker still reports finished.
    void cancel() { m_cancel.store(true); }

    // Saves layer i's (from 0) mask "<i+1>.png" at the worker's size, and first "<i+1>_f.png"
    // when the layer has flicker. False when a file could not be written.
    bool saveImage(int i, const QVector<QPolygonF>& polygons, const KivoSliceWoker::LayerInfo& layer);

    // The masks of one layer, "<stem>.png" and (first, with flicker) "<stem>_f.png", both from
    // one rasterisation of `polygons` (pixels) and never drawn into an image; false when a file
    // cannot be written completely.
    static bool writeLayerMasks(const QVector<QPolygonF>& polygons, int width, int height,
                                const KivoSliceWoker::LayerInfo& layer, const QString& stem);
    // Writes PNG bytes; false for no bytes or when the file cannot be written completely.
    static bool writeBytes(const QByteArray& png, const QString& file);

public slots:
    // Renders layers begin to end - 1 (every stride-th), then sets the finished flag and emits
    // finishedOneThread.
    void startGenImages(int begin, int end);

signals:
    void startgen(int begin, int end);
    void process(float fraction);
    void finishedOneThread();

private:
    QString m_path;
    QVector<QVector<QPolygonF>> m_polygons;
    QSharedPointer<QVector<KivoSliceWoker::LayerInfo>> m_layers;
    int m_width = 0;
    int m_height = 0;
    std::atomic<bool> m_finished{false};
    bool m_sendProcess = false;
    int m_stride = 1;
    std::atomic<int> m_failed{0};
    std::atomic<bool> m_cancel{false};
};
