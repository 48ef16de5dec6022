#include "KivoImageSave.h"
#include "KivoMaskPng.h"
#include "KivoMaskRaster.h"

#include <QBrush>
#include <QColor>
#include <QFile>
#include <QPainter>
#include <QPen>


KivoImageSave::KivoImageSave(QObject* parent)
    : QObject(parent)
{
}

QPainterPath KivoImageSave::layerPath(const QVector<QPolygonF>& polygons)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const QPolygonF& polygon : polygons) {
        if (polygon.isEmpty())
            continue;
        path.addPolygon(polygon);
        path.closeSubpath();
    }
    return path;
}

void KivoImageSave::paintMask(QImage& image, const QPainterPath& path, qreal penWidth)
{
    image.fill(0);
    if (path.isEmpty())
        return;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (penWidth > 0)
        painter.setPen(QPen(QBrush(QColor(0, 0, 0, 255)), penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    else
        painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(Qt::white, Qt::SolidPattern));
    painter.drawPath(path);
    painter.end();
}

QByteArray KivoImageSave::encodeMask(const QImage& image)
{
    return KivoMaskPng::encodeImage(image);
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

bool KivoImageSave::writeLayerMask(const QVector<QPolygonF>& polygons, int width, int height, const QString& file)
{
    return writeBytes(KivoMaskPng::encodeSpans(width, height, KivoMaskRaster::spans(polygons, width, height)), file);
}

bool KivoImageSave::writeMask(const QImage& image, const QString& file)
{
    return writeBytes(encodeMask(image), file);
}

bool KivoImageSave::saveImage(int i, QImage& image, const QPainterPath& background, const QVector<QPolygonF>& polygons,
                              const KivoSliceWoker::LayerInfo& layer)
{
    Q_UNUSED(background);
    const QString stem = m_path + QLatin1Char('/') + QString::number(i + 1);
    bool ok = true;
    if (layer.flicker) {
        // The outline needs a pen: drawn, then encoded from the image.
        if (image.size() != QSize(m_width, m_height))
            image = QImage(m_width, m_height, QImage::Format_Grayscale8);
        paintMask(image, layerPath(polygons), layer.flickerValue);
        ok = writeMask(image, stem + QStringLiteral("_f.png")) && ok;
    }
    const int width = image.isNull() ? m_width : image.width();
    const int height = image.isNull() ? m_height : image.height();
    ok = writeLayerMask(polygons, width, height, stem + QStringLiteral(".png")) && ok;
    return ok;
}

void KivoImageSave::startGenImages(int begin, int end)
{
    m_finished.store(false);
    // Layer masks are encoded from their spans; an image is made only for a second mask, once
    // for the whole range, and painted over for every such layer.
    QImage image;
    const QPainterPath background;
    const KivoSliceWoker::LayerInfo none;
    for (int i = begin; i < end && !m_cancel.load(); i += m_stride) {
        if (m_sendProcess)
            emit process(static_cast<float>(static_cast<double>(i) / end));
        const bool hasLayer = m_layers && i < m_layers->size();
        if (!saveImage(i, image, background, i < m_polygons.size() ? m_polygons.at(i) : QVector<QPolygonF>(),
                       hasLayer ? m_layers->at(i) : none))
            m_failed.fetch_add(1);
    }
    m_finished.store(true);
    emit finishedOneThread();
}
