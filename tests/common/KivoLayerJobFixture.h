#pragma once
// A layer job file (either format) of a given size, as the slicer writes one for a MORVO+: one
// elliptic ring per layer, the records after the first repeating one same-parameters record, and
// the summary that ends the file. Written to a device as it goes, so a job of hundreds of
// megabytes is never held in memory. Header-only: for suites and benches that link kivo_slicing.
#include "KivoLayerFileWriter.h"
#include "KivoPrinterProperty.h"
#include "KivoSliceWoker.h"

#include <QBuffer>
#include <QFile>
#include <QIODevice>
#include <QPolygonF>

#include <cmath>

namespace KivoTest {

// False when the writer refused a record or the device a write.
inline bool writeLayerJob(QIODevice& out, qint64 size, bool formatOne = false)
{
    KivoLayerFileWriter::Layout layout;
    layout.formatOne = formatOne;
    layout.printerType = QStringLiteral("MORVO+");
    layout.property = KivoPrinterProperty(2560, 1600, 200, 75.0f);
    const KivoLayerFileWriter writer(layout);
    QPolygonF ring;
    for (int i = 0; i <= 64; ++i)
        ring << QPointF(20.0 * std::cos(i * M_PI / 32), 15.0 * std::sin(i * M_PI / 32));
    KivoSliceWoker::LayerInfo layer;
    layer.thickness = 0.05f;
    layer.exposure = 2.5f;
    layer.sliceScale = 1;
    layer.ledPower = 300;
    const QByteArray head = formatOne ? QByteArray() : writer.version(2.0f);
    qint64 written = 0;
    if (out.write(head) != head.size())
        return false;
    written += head.size();
    QByteArray record;
    int layers = 0;
    // The summary's own bytes count towards the size.
    while (written + (formatOne ? 18 : 24) < size) {
        if (layers < 2) {
            QString error;
            record = writer.layer({ring}, layer, &error);
            if (!error.isEmpty() || record.isEmpty())
                return false;
            layer.sameAsPrevious = true;
        }
        if (out.write(record) != record.size())
            return false;
        written += record.size();
        ++layers;
    }
    const QByteArray summary = writer.summary(60.0 * layers, 12.5, layers);
    return out.write(summary) == summary.size();
}

// A format-two job of writeLayerJob's kind, stretched to `size` bytes (past 2 GiB, say) by a
// sparse gap of zero bytes inside the first layer's data, just ahead of its layer-end record: the
// file takes a few kilobytes of disk, and a reader of the records still walks every layer to the
// summary. The gap is a multiple of four bytes, so every record keeps its alignment. False when a
// write or the seek past the gap failed.
inline bool writeSparseLayerJob(QFile& out, qint64 size)
{
    QByteArray job;
    {
        QBuffer buffer(&job);
        buffer.open(QIODevice::WriteOnly);
        if (!writeLayerJob(buffer, 20000))
            return false;
    }
    // The second layer opens with the same-parameters tag; the first one's end tag is just before.
    int second = -1;
    for (int p = 8; p + 4 <= job.size() && second < 0; p += 4)
        if (job.mid(p, 4) == QByteArray("\x1A\xFF\xFF\xFF", 4))
            second = p;
    if (second < 0 || size < job.size())
        return false;
    const int gapAt = second - 4;
    const qint64 gap = (size - job.size()) / 4 * 4;
    if (out.write(job.left(gapAt)) != gapAt || !out.seek(gapAt + gap))
        return false;
    const QByteArray rest = job.mid(gapAt);
    return out.write(rest) == rest.size();
}

} // namespace KivoTest
