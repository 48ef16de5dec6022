/*
 * Paints a shadow frame from eight images, and two dialog backgrounds built on it. The cached path
 * loads the images once, turns each edge into a long strip per depth k and then only blits; the
 * uncached path repeats the loading and scaling on each call. Both leave the sides out when they
 * have no length and paint the corners last. The dialog painters layer frame, white body and blue
 * band in that order, each covering part of the one before.
 */
#include "KivoShadowPainter.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QVector>
#include <QWidget>

namespace {

// The order must match the names in loadTiles, because these values index the loaded images;
// TileCount stays last since it sizes that array.
enum Tile { LeftTop, Top, RightTop, Right, RightBottom, Bottom, LeftBottom, Left, TileCount };

QVector<QImage> loadTiles()
{
    // No suffixes: the image reader finds the PNG resources by trying the known ones.
    static const char* const names[TileCount] = {
        ":/image/shadow_left_top", ":/image/shadow_top",    ":/image/shadow_right_top",
        ":/image/shadow_right",    ":/image/shadow_right_bottom", ":/image/shadow_bottom",
        ":/image/shadow_left_bottom", ":/image/shadow_left"};
    QVector<QImage> tiles;
    tiles.reserve(TileCount);
    for (const char* name : names)
        tiles.append(QImage(QString::fromLatin1(name)));
    return tiles;
}

// Forces the exact size without keeping proportions: with k = 12 a top edge becomes 1 x 12 and a
// right edge 12 x 1. A null image stays null.
QImage squeezed(const QImage& tile, int w, int h)
{
    return tile.isNull() ? QImage() : tile.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Edge strips repeated to this length, so a long side is a few tiled blits, not one per pixel.
constexpr int kRunLength = 256;

struct CachedFrame
{
    // Clockwise from the left top; draw picks them by position 0 to 3, so the order here and there
    // must agree.
    QVector<QPixmap> corners;
    QPixmap top, right, bottom, left;
};

QPixmap repeated(const QImage& strip, bool horizontal)
{
    if (strip.isNull())
        return QPixmap();
    // With k = 12 a horizontal run is 256 x 12 and a vertical one 12 x 256.
    QImage run(horizontal ? kRunLength : strip.width(), horizontal ? strip.height() : kRunLength,
               QImage::Format_ARGB32_Premultiplied);
    run.fill(Qt::transparent);
    QPainter p(&run);
    // Source copies the strip's pixels with their alpha instead of blending them.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (int i = 0; i < kRunLength; ++i)
        p.drawImage(horizontal ? QPoint(i, 0) : QPoint(0, i), strip);
    // The painter must let go of the image before it is converted.
    p.end();
    return QPixmap::fromImage(run);
}

const CachedFrame& cachedFrame(int k)
{
    static QHash<int, CachedFrame> frames;
    auto it = frames.find(k);
    if (it != frames.end())
        return *it;
    // Loaded on the first miss and shared by all depths; an image missing then stays missing for
    // the process.
    static const QVector<QImage> tiles = loadTiles();
    CachedFrame frame;
    for (const Tile corner : {LeftTop, RightTop, RightBottom, LeftBottom})
        frame.corners.append(QPixmap::fromImage(tiles[corner]));
    frame.top = repeated(squeezed(tiles[Top], 1, k), true);
    frame.bottom = repeated(squeezed(tiles[Bottom], 1, k), true);
    frame.right = repeated(squeezed(tiles[Right], k, 1), false);
    frame.left = repeated(squeezed(tiles[Left], k, 1), false);
    // The reference points into the hash; draw is done with it before another depth can be
    // inserted.
    return *frames.insert(k, frame);
}

void tile(QPainter& painter, const QRect& area, const QPixmap& run)
{
    // A side shorter than both corners has a negative length (20 - 2 * 12 = -4) and is skipped.
    if (!run.isNull() && area.width() > 0 && area.height() > 0)
        painter.drawTiledPixmap(area, run);
}

} // namespace

int KivoShadowPainter::frameWidth()
{
    static const int width = QImage(QStringLiteral(":/image/shadow_left_top1")).width();
    return width > 0 ? width : 0;
}

void KivoShadowPainter::draw(QPainter& painter, const QSize& size, int k)
{
    if (k <= 0)
        return;
    const int w = size.width();
    const int h = size.height();
    const CachedFrame& frame = cachedFrame(k);
    // For 200 x 100 and k = 12 the top run covers x 12 to 187, 176 pixels, and the corners fill
    // the 12 left at each end.
    tile(painter, QRect(k, 0, w - 2 * k, k), frame.top);
    tile(painter, QRect(w - k, k, k, h - 2 * k), frame.right);
    tile(painter, QRect(k, h - k, w - 2 * k, k), frame.bottom);
    tile(painter, QRect(0, k, k, h - 2 * k), frame.left);
    painter.drawPixmap(QRect(0, 0, k, k), frame.corners[0]);
    painter.drawPixmap(QRect(w - k, 0, k, k), frame.corners[1]);
    painter.drawPixmap(QRect(w - k, h - k, k, k), frame.corners[2]);
    painter.drawPixmap(QRect(0, h - k, k, k), frame.corners[3]);
}

void KivoShadowPainter::drawUncached(QPainter& painter, const QSize& size, int k)
{
    if (k <= 0)
        return;
    const int w = size.width();
    const int h = size.height();
    const QVector<QImage> tiles = loadTiles();
    const QImage top = squeezed(tiles[Top], 1, k);
    const QImage right = squeezed(tiles[Right], k, 1);
    const QImage bottom = squeezed(tiles[Bottom], 1, k);
    const QImage left = squeezed(tiles[Left], k, 1);
    // The same 176 columns for a width of 200 and k = 12, one call each.
    for (int x = k; x < w - k; ++x)
        painter.drawImage(QRect(x, 0, 1, k), top);
    for (int y = k; y < h - k; ++y)
        painter.drawImage(QRect(w - k, y, k, 1), right);
    for (int x = k; x < w - k; ++x)
        painter.drawImage(QRect(x, h - k, 1, k), bottom);
    for (int y = k; y < h - k; ++y)
        painter.drawImage(QRect(0, y, k, 1), left);
    painter.drawImage(QRect(0, 0, k, k), tiles[LeftTop]);
    painter.drawImage(QRect(w - k, 0, k, k), tiles[RightTop]);
    painter.drawImage(QRect(w - k, h - k, k, k), tiles[RightBottom]);
    painter.drawImage(QRect(0, h - k, k, k), tiles[LeftBottom]);
}

void KivoShadowPainter::paintBandedDialog(QWidget* dialog, int k)
{
    const int w = dialog->width();
    const int h = dialog->height();
    {
        // The block ends this painter before the next one begins, as a widget takes one active
        // painter at a time.
        QPainter painter(dialog);
        draw(painter, dialog->size(), k);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QBrush(Qt::white, Qt::SolidPattern));
        painter.drawRect(12, 12, w - 24, h - 24);
    }
    QPainter band(dialog);
    band.setPen(QPen(QColor(0, 0, 0, 50), 1));
    band.setBrush(QBrush(QColor(0, 161, 222), Qt::SolidPattern));
    // The pen adds a pixel: the lower outline lies on row 50, the right one on column w, outside
    // the dialog and clipped.
    band.drawRect(0, 0, w, 50);
}

void KivoShadowPainter::paintMeasuredDialog(QWidget* dialog, int titleHeight)
{
    const int w = dialog->width();
    const int h = dialog->height();
    QPainter painter(dialog);
    draw(painter, dialog->size(), frameWidth());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(Qt::white, Qt::SolidPattern));
    painter.drawRect(12, 12, w - 24, h - 24);
    // A 1-pixel pen strokes a rectangle one pixel wider and higher than its size.
    painter.setPen(QPen(QColor(0, 0, 0, 50), 1));
    painter.setBrush(QBrush(QColor(0, 161, 222), Qt::SolidPattern));
    // For w = 400 and titleHeight = 50 the outline runs from (1, 1) to (399, 50).
    painter.drawRect(1, 1, w - 2, titleHeight - 1);
}
