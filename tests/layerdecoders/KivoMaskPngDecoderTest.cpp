// The mask PNG road against Qt's PNG reader: the same pixels on the slicer's own masks and on grey
// PNGs that use every filter and several data chunks, and no image where the bytes are not a
// complete, honest grey PNG (the general reader then decides, so it must never be one Qt refuses).
#include "KivoMaskPng.h"
#include "KivoMaskPngDecoder.h"
#include "SliceUiTestSupport.h"

#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A chunk is a four-byte length, the type, the body and a CRC, with both numbers big-endian. An
// empty body therefore gives 12 bytes, which is why the tests below take 12 off the end of a file
// to remove its end chunk. Four bytes are read from type, whatever its length.
QByteArray chunk(const char* type, const QByteArray& body)
{
    QByteArray out(4, '\0');
    qToBigEndian(quint32(body.size()), out.data());
    out += QByteArray(type, 4) + body;
    // The CRC covers the type and the body but not the length, so it starts at offset 4 and runs
    // for the body's size plus 4.
    const uLong crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(out.constData() + 4),
                            uInt(body.size() + 4));
    QByteArray tail(4, '\0');
    qToBigEndian(quint32(crc), tail.data());
    return out + tail;
}

// Bytes 10 and 11, the compression and filter methods, stay 0, the only value PNG defines for
// them. With its framing the header chunk takes 25 bytes.
QByteArray header(quint32 width, quint32 height, int depth = 8, int colorType = 0, int interlace = 0)
{
    QByteArray body(13, '\0');
    qToBigEndian(width, body.data());
    qToBigEndian(height, body.data() + 4);
    body[8] = char(depth);
    body[9] = char(colorType);
    body[12] = char(interlace);
    return chunk("IHDR", body);
}

QByteArray zlibOf(const QByteArray& raw)
{
    // compressBound gives room for the worst case, and compress2 then replaces size with the
    // length really used. Without the truncate below, the unused zeros would follow the stream,
    // which is one of the refused cases.
    uLongf size = compressBound(uLong(raw.size()));
    QByteArray out(int(size), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.constData()),
              uLong(raw.size()), Z_BEST_COMPRESSION);
    out.truncate(int(size));
    return out;
}

// A grey PNG of the given raw rows (filter byte first), the stream split over `pieces` data
// chunks, with `extra` chunks between the header and the data.
QByteArray greyPng(int width, int height, const QByteArray& raw, int pieces = 1, const QByteArray& extra = {},
                   const QByteArray& stream = {})
{
    // A default QByteArray is null, so leaving stream out compresses raw. When a stream is given
    // it is used as it stands and raw is ignored, which lets a test pass a damaged one inside
    // well-formed chunks.
    const QByteArray z = stream.isNull() ? zlibOf(raw) : stream;
    QByteArray out = QByteArray("\x89PNG\r\n\x1a\n", 8) + header(quint32(width), quint32(height)) + extra;
    // Rounded up, so that no more than `pieces` chunks come out: 10 bytes in 3 pieces give a step
    // of 4 and chunks of 4, 4 and 2. The cuts take no notice of where a row ends.
    const int step = (z.size() + pieces - 1) / pieces;
    for (int at = 0; at < z.size(); at += step)
        out += chunk("IDAT", z.mid(at, step));
    return out + chunk("IEND", {});
}

// Random rows, row y filtered with type y % 5 (the filter byte is what matters to a decoder: any
// bytes after it are a valid row).
QByteArray everyFilterRows(int width, int height)
{
    // The fixed seed gives the same bytes in every run, so a failure can be repeated.
    QRandomGenerator random(7);
    QByteArray raw;
    for (int y = 0; y < height; ++y) {
        // Each row takes width + 1 bytes. The type must stay within 0 to 4, and at least five rows
        // are needed to use them all.
        raw.append(char(y % 5));
        for (int x = 0; x < width; ++x)
            raw.append(char(random.bounded(256)));
    }
    return raw;
}

// Circles of white spans, as the rasteriser hands the slicer's mask writer a layer.
QByteArray spanMask(int width, int height)
{
    std::vector<std::vector<KivoMaskPng::Span>> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int c = 0; c < 12; ++c) {
            // The centres run from 160 to 3460 and the radii from 90 to 167, so at 3840 wide each
            // circle fits. The last three overlap their neighbours near the middle row: there
            // circle 10 ends at 3320 and circle 11 starts at 3293.
            const int cx = 160 + c * 300;
            const int cy = height / 2;
            const int r = 90 + 7 * c;
            const int dy = y - cy;
            // Rows the circle does not reach, or only touches, add no span. What is left under the
            // root is at least 1, so half is too.
            if (dy * dy >= r * r)
                continue;
            const int half = int(std::sqrt(double(r * r - dy * dy)));
            rows[size_t(y)].push_back({std::max(0, cx - half), std::min(width, cx + half)});
        }
    }
    return KivoMaskPng::encodeSpans(width, height, rows);
}

// A drawn layer with antialiased edges (grey values between black and white).
QImage drawnLayer(int width, int height)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    // A new QImage holds undefined pixels, so the background has to be filled before anything is
    // drawn.
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(width * 0.1, height * 0.2, width * 0.5, height * 0.7));
    // The rectangle starts at row 3.5 and is 11.25 wide, so its edges fall inside pixels and come
    // out grey.
    painter.drawRect(QRectF(width * 0.65, 3.5, 11.25, height - 7.0));
    return image;
}

struct PngCase
{
    const char* name;
    QByteArray png;
};

TEST(MaskPngDecoderTest, GivesQtsPixelsOnMasksAndFilteredGreyPngs)
{
    const int w = 37;
    const int h = 23;
    const PngCase cases[] = {
        {"the slicer's mask of spans, 3840 wide", spanMask(3840, 480)},
        {"the slicer's mask of a drawn layer, odd width", KivoMaskPng::encodeImage(drawnLayer(641, 401))},
        {"every filter type over three data chunks, ancillary chunks before them",
         greyPng(w, h, everyFilterRows(w, h), 3, chunk("tEXt", QByteArray("Comment\0x", 9)) + chunk("pHYs", QByteArray(9, '\1')))},
        {"one pixel", greyPng(1, 1, QByteArray("\0\x80", 2))},
        {"Qt's own grey PNG", SliceUiTest::png(drawnLayer(130, 70))},
    };
    for (const PngCase& c : cases) {
        // Qt's reading is the reference. It is checked for null first, since two null images would
        // compare equal.
        const QImage expected = QImage::fromData(c.png, "PNG");
        ASSERT_FALSE(expected.isNull()) << c.name << ": Qt reads it";
        QImage image;
        // Answering NotDecoded would be a failure here, even though the general reader could still
        // show the picture.
        ASSERT_EQ(KivoMaskPngDecoder::decode(c.png.constData(), size_t(c.png.size()), &image),
                  KivoMaskPngDecoder::Decoded)
            << c.name;
        EXPECT_EQ(image.format(), expected.format()) << c.name;
        EXPECT_TRUE(image == expected) << c.name << ": the same pixels as Qt's reader";
    }
}

// Stepping decodes a mask per layer into the buffer of the one before.
TEST(MaskPngDecoderTest, DecodesIntoAnUnsharedImageOfTheSameSize)
{
    const QByteArray first = KivoMaskPng::encodeImage(drawnLayer(64, 48));
    QImage other = drawnLayer(64, 48);
    // No grey value equals its own inverse, so the two masks differ in every pixel and a stale
    // buffer cannot pass for the second mask.
    other.invertPixels();
    const QByteArray second = KivoMaskPng::encodeImage(other);

    QImage image;
    ASSERT_EQ(KivoMaskPngDecoder::decode(first.constData(), size_t(first.size()), &image), KivoMaskPngDecoder::Decoded);
    // Only the address is kept. Holding a QImage copy, or calling bits() on a shared image, would
    // change the sharing this test depends on.
    const uchar* buffer = image.constBits();
    ASSERT_EQ(KivoMaskPngDecoder::decode(second.constData(), size_t(second.size()), &image),
              KivoMaskPngDecoder::Decoded);
    EXPECT_EQ(image.constBits(), buffer) << "the second mask went into the first one's buffer";
    EXPECT_TRUE(image == QImage::fromData(second, "PNG"));

    // The copy shares its pixels with image, so from here the decoder has to give image a buffer
    // of its own or kept would change with it.
    const QImage kept = image;
    ASSERT_EQ(KivoMaskPngDecoder::decode(first.constData(), size_t(first.size()), &image), KivoMaskPngDecoder::Decoded);
    EXPECT_NE(image.constBits(), kept.constBits()) << "a shared image is not written over";
    EXPECT_TRUE(kept == QImage::fromData(second, "PNG"));
    EXPECT_TRUE(image == QImage::fromData(first, "PNG"));
}

TEST(MaskPngDecoderTest, LeavesEverythingButACompleteGreyPngToTheGeneralReader)
{
    const int w = 40;
    const int h = 30;
    const QByteArray rows = everyFilterRows(w, h);
    const QByteArray good = greyPng(w, h, rows);
    const QByteArray stream = zlibOf(rows);
    QByteArray badAdler = stream;
    // The last byte of a zlib stream belongs to its Adler-32. The compressed data is untouched and
    // still inflates to the right rows, so only the checksum tells.
    badAdler[badAdler.size() - 1] = char(badAdler.at(badAdler.size() - 1) ^ 1);
    QByteArray badCrc = good;
    // Offset 40 is 8 bytes of signature, 25 of header chunk and 7 more: the last letter of the
    // data chunk's type, which the CRC covers as well.
    badCrc[40] = char(badCrc.at(40) ^ 0x10); // inside the data chunk
    QByteArray badFilter = rows;
    // The change is made before compression, so every checksum in the file is right and the filter
    // byte alone is at fault.
    badFilter[0] = 5;
    QImage rgb(w, h, QImage::Format_RGB888);
    rgb.fill(Qt::red);
    // Rows here are 41 bytes and the full data 1230, so one row less is 1189 and one more is 1271.
    // Taking 20 bytes off the end removes the end chunk and the last 8 of the data chunk, its CRC
    // and the Adler-32. The late data chunk is empty, so the pixels are complete and only the
    // order is wrong.
    const PngCase cases[] = {
        {"the stream cut short", greyPng(w, h, rows, 1, {}, stream.left(stream.size() / 2))},
        {"rows missing from a whole stream", greyPng(w, h, rows.left(rows.size() - (w + 1)))},
        {"a row more than the header states", greyPng(w, h, rows + QByteArray(w + 1, '\0'))},
        {"bytes after the stream's end", greyPng(w, h, rows, 1, {}, stream + QByteArray(16, '\0'))},
        {"a wrong Adler-32", greyPng(w, h, rows, 1, {}, badAdler)},
        {"a wrong chunk CRC", badCrc},
        {"a filter type past 4", greyPng(w, h, badFilter)},
        {"no end chunk", good.left(good.size() - 12)},
        {"the file cut inside a chunk", good.left(good.size() - 20)},
        {"only the signature", good.left(8)},
        {"not a PNG", QByteArray("GIF89a and more bytes than a signature")},
        {"RGB", SliceUiTest::png(rgb)},
        {"1-bit grey", QByteArray("\x89PNG\r\n\x1a\n", 8) + header(8, 1, 1) + chunk("IDAT", zlibOf(QByteArray(2, '\0')))
                           + chunk("IEND", {})},
        {"interlaced", QByteArray("\x89PNG\r\n\x1a\n", 8) + header(1, 1, 8, 0, 1)
                           + chunk("IDAT", zlibOf(QByteArray(2, '\0'))) + chunk("IEND", {})},
        {"grey with a transparent value", greyPng(w, h, rows, 1, chunk("tRNS", QByteArray(2, '\0')))},
        {"a data chunk after another chunk", good.left(good.size() - 12) + chunk("tEXt", QByteArray("a\0b", 3)) + chunk("IDAT", {})
                                                 + chunk("IEND", {})},
        {"a zero width", greyPng(0, h, rows)},
    };
    for (const PngCase& c : cases) {
        // A new null image for each case, so that anything made by a refused decode shows.
        QImage image;
        EXPECT_EQ(KivoMaskPngDecoder::decode(c.png.constData(), size_t(c.png.size()), &image),
                  KivoMaskPngDecoder::NotDecoded)
            << c.name;
        EXPECT_TRUE(image.isNull()) << c.name << ": nothing made";
    }

    // Into a buffer: a refusal keeps the image's size and format for the general reader.
    QImage image;
    ASSERT_EQ(KivoMaskPngDecoder::decode(good.constData(), size_t(good.size()), &image), KivoMaskPngDecoder::Decoded);
    // Half a stream can fail after some rows are already written, so only the size and format are
    // checked below, not the pixels.
    const QByteArray cut = greyPng(w, h, rows, 1, {}, stream.left(stream.size() / 2));
    EXPECT_EQ(KivoMaskPngDecoder::decode(cut.constData(), size_t(cut.size()), &image), KivoMaskPngDecoder::NotDecoded);
    EXPECT_EQ(image.size(), QSize(w, h));
    EXPECT_EQ(image.format(), QImage::Format_Grayscale8);
}

} // namespace
