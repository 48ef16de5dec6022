// The masks' PNG writer and rasteriser: what they write decodes to the pixels meant (any grey
// values, long and short runs, sizes up to the package printer's), and the rasteriser fills the
// pixels QPainter fills for the same polygons.
#include "KivoMaskPng.h"
#include "KivoMaskRaster.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

namespace {

// Converting to one grey byte per pixel lets differingPixels() compare the images whatever format
// the decoder chose.
QImage decoded(const QByteArray& png)
{
    QImage image;
    EXPECT_TRUE(image.loadFromData(png, "PNG")) << "a PNG that decodes";
    return image.convertToFormat(QImage::Format_Grayscale8);
}

// Both images must have 8 bits per pixel, as the scan lines are indexed by x. Different sizes give
// -1, so a comparison with 0 fails without reading past the smaller image.
int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.constScanLine(y)[x] != b.constScanLine(y)[x];
    return differing;
}

TEST(MaskPng, EncodedImagesDecodeToTheirPixels)
{
    // The fixed seed draws the same images in each run, so a failure can be repeated.
    QRandomGenerator random(7);
    const struct
    {
        const char* name;
        int width, height;
        int values; // distinct grey values drawn from
        int runLength;
    } rows[] = {
        {"one black pixel", 1, 1, 1, 1},
        {"the package screen, all black", 3840, 2400, 1, 1 << 30},
        {"two levels, long runs", 640, 480, 2, 300},
        {"two levels, runs of 1 to 4", 97, 61, 2, 4},
        {"every grey value, short runs", 256, 64, 256, 3},
    };
    for (const auto& row : rows) {
        QImage image(row.width, row.height, QImage::Format_Grayscale8);
        image.fill(0);
        // Rows with a single value skip the drawing and stay black; their run length is not used.
        for (int y = 0; y < row.height && row.values > 1; ++y)
            for (int x = 0; x < row.width;) {
                // Two values mean the extremes 0 and 255; a larger number draws from all 256.
                const uchar value = uchar(row.values == 2 ? 255 * random.bounded(2) : random.bounded(256));
                // bounded(n) stops at n - 1, so a limit of 4 gives runs of 1 to 4. The inner loop
                // moves x on and cuts a run at the end of the row.
                const int length = 1 + random.bounded(row.runLength);
                for (int k = 0; k < length && x < row.width; ++k, ++x)
                    image.scanLine(y)[x] = value;
            }
        const QByteArray png = KivoMaskPng::encodeImage(image);
        ASSERT_FALSE(png.isEmpty()) << row.name;
        const QImage back = decoded(png);
        EXPECT_EQ(back.size(), image.size()) << row.name;
        EXPECT_EQ(differingPixels(back, image), 0) << row.name;
    }
    EXPECT_TRUE(KivoMaskPng::encodeImage(QImage()).isEmpty()) << "no pixels, no file";
    // One byte per pixel would be 9,216,000 bytes; the limit of 12,288 asks for a factor of 750.
    EXPECT_LT(KivoMaskPng::encodeSpans(3840, 2400, {}).size(), 12 * 1024) << "an all-black mask stays small";
}

TEST(MaskPng, SpansFillThePixelsThePainterFills)
{
    // Random polygons, self-crossing ones and holes included; pixel centres by the winding rule.
    QRandomGenerator random(11);
    const int width = 300, height = 200;
    for (int round = 0; round < 20; ++round) {
        QVector<QPolygonF> polygons;
        const int count = 1 + random.bounded(4);
        for (int p = 0; p < count; ++p) {
            QPolygonF polygon;
            const int points = 3 + random.bounded(12);
            // Points fall up to 20 pixels outside the image on each side, so clipping at the
            // borders is exercised too.
            for (int i = 0; i < points; ++i)
                polygon << QPointF(random.bounded(width + 40.0) - 20.0, random.bounded(height + 40.0) - 20.0);
            polygons << polygon;
        }
        QPainterPath path;
        // The path's default is the odd-even rule, which would leave overlapping areas unlit.
        path.setFillRule(Qt::WindingFill);
        for (const QPolygonF& polygon : polygons) {
            path.addPolygon(polygon);
            path.closeSubpath();
        }
        QImage painted(width, height, QImage::Format_Grayscale8);
        painted.fill(0);
        QPainter painter(&painted);
        // An outline would light pixels whose centres lie outside the polygon.
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawPath(path);
        painter.end();
        const QImage rasterised =
            decoded(KivoMaskPng::encodeSpans(width, height, KivoMaskRaster::spans(polygons, width, height)));
        // Edges through a pixel centre may round either way in the painter's fixed point.
        double boundary = 0;
        for (const QPolygonF& polygon : polygons)
            for (int i = 0; i < polygon.size(); ++i)
                boundary += QLineF(polygon[i], polygon[(i + 1) % polygon.size()]).length();
        // The allowance grows with the outline, since only pixels on an edge may differ: 1000
        // pixels of edge allow 1000 / 50 + 2 = 22.
        EXPECT_LE(differingPixels(rasterised, painted), int(boundary / 50) + 2) << "round " << round;
    }
}

} // namespace
