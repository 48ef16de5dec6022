#pragma once
// Small writers of the job files the layer preview reads: tagged layer files in both encodings
// and job packages, written into a test's temporary folder.
#include "KivoSliceWoker.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPoint>
#include <QPolygon>
#include <QSharedPointer>
#include <QString>
#include <QVector>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace SliceUiTest {

inline void be16(QByteArray& out, int value)
{
    out.append(char((value >> 8) & 0xFF));
    out.append(char(value & 0xFF));
}

inline void be32(QByteArray& out, qint32 value)
{
    const quint32 v = quint32(value);
    out.append(char(v >> 24));
    out.append(char((v >> 16) & 0xFF));
    out.append(char((v >> 8) & 0xFF));
    out.append(char(v & 0xFF));
}

inline QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// One layer of the first encoding: a parameter record, then each polygon (points in stored
// units), then the end token.
inline QByteArray layer1(const QVector<QPolygon>& polygons)
{
    QByteArray out = hex("1BFF") + QByteArray(8, '\x01');
    for (const QPolygon& polygon : polygons) {
        out += hex("FFFF");
        for (const QPoint& p : polygon) {
            be16(out, p.x());
            be16(out, p.y());
        }
    }
    return out + hex("FEFF");
}

// One layer of the second encoding; points in micrometres.
inline QByteArray layer2(const QVector<QPolygon>& polygons)
{
    QByteArray out = hex("1BFFFFFF") + QByteArray(8, '\x01');
    for (const QPolygon& polygon : polygons) {
        out += hex("EFFFFFFF");
        for (const QPoint& p : polygon) {
            be32(out, p.x());
            be32(out, p.y());
        }
    }
    return out + hex("EEFFFFFF");
}

struct Job
{
    QByteArray bytes;
    QSharedPointer<QVector<KivoSliceWoker::LayerInfo>> records =
        QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>::create();
};

// A tagged job: a version record (when version10 > 0), the layers, the summary (18 bytes without
// a version record, 24 with one). Every record gets the given supersampling factor.
inline Job taggedJob(const QVector<QByteArray>& layers, int version10 = 0, int sliceScale = 1)
{
    Job job;
    if (version10 > 0) {
        job.bytes += hex("0BFFFFFF");
        be32(job.bytes, version10);
    }
    float height = 0.05f;
    for (const QByteArray& layer : layers) {
        KivoSliceWoker::LayerInfo record;
        record.fileOffset = job.bytes.size();
        record.planeHeight = height;
        record.thickness = 0.05f;
        record.exposure = 8.0f;
        record.cooldown = 2.0f;
        record.speed = 3;
        record.liftHeight = 5;
        record.sliceScale = sliceScale;
        job.records->append(record);
        job.bytes += layer;
        height += 0.05f;
    }
    job.bytes += QByteArray(version10 > 0 ? 24 : 18, '\x07');
    return job;
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A job package with the given entries (name, bytes).
inline bool writePackage(const QString& path, const QVector<QPair<QString, QByteArray>>& entries)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const auto& entry : entries) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.first)))
            return false;
        file.write(entry.second);
        file.close();
    }
    zip.close();
    return zip.getZipError() == 0;
}

// A layer image: black with a white square in the given corner area.
inline QImage layerImage(int width, int height, const QRect& white)
{
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(Qt::black);
    for (int y = white.top(); y <= white.bottom(); ++y)
        for (int x = white.left(); x <= white.right(); ++x)
            image.setPixelColor(x, y, Qt::white);
    return image;
}

} // namespace SliceUiTest
