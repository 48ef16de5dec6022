#pragma once
// Pictures as a server would send them: a plain picture of one colour, encoded as PNG.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

namespace KivoTest {

inline QByteArray pngBytes(const QSize& size, const QColor& colour = Qt::red)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace KivoTest
