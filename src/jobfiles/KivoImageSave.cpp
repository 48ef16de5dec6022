#include "KivoImageSave.h"

#include <QBrush>
#include <QColor>
#include <QImageWriter>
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

bool KivoImageSave::writeMask(const QImage& image, const QString& file)
{
    QImageWriter writer(file, "PNG");
    // Quality 0 and 1 both select zlib's level 9 in the PNG writer.
    writer.setQuality(0);
    return writer.write(image);
}

bool KivoImageSave::saveImage(int i, QImage image, const QPainterPath& background, const QVector<QPolygonF>& polygons,
                              const KivoSliceWoker::LayerInfo& layer)
{
    Q_UNUSED(background);
    const QPainterPath path = layerPath(polygons);
    const QString stem = m_path + QLatin1Char('/') + QString::number(i + 1);
    bool ok = true;
    if (layer.flicker) {
        paintMask(image, path, layer.flickerValue);
        ok = writeMask(image, stem + QStringLiteral("_f.png")) && ok;
    }
    paintMask(image, path, 0.0);
    ok = writeMask(image, stem + QStringLiteral(".png")) && ok;
    return ok;
}

void KivoImageSave::startGenImages(int begin, int end)
{
    m_finished.store(false);
    const QImage base(m_width, m_height, QImage::Format_Grayscale8);
    QPainterPath background;
    background.setFillRule(Qt::WindingFill);
    background.addRect(0, 0, m_width, m_height);
    const KivoSliceWoker::LayerInfo none;
    for (int i = begin; i < end && !m_cancel.load(); ++i) {
        if (m_sendProcess)
            emit process(static_cast<float>(static_cast<double>(i) / end));
        const bool hasLayer = m_layers && i < m_layers->size();
        if (!saveImage(i, base, background, i < m_polygons.size() ? m_polygons.at(i) : QVector<QPolygonF>(),
                       hasLayer ? m_layers->at(i) : none))
            m_failed.fetch_add(1);
    }
    m_finished.store(true);
    emit finishedOneThread();
}
