#include "KivoMaskPngDecoder.h"

#include <QByteArray>

#include <libdeflate.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Above this the general decoder decides (QImage itself stops near 2 GiB).
constexpr std::int64_t kMostBytes = std::int64_t(1) << 30;

inline std::uint32_t pngUint32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

inline bool isType(const unsigned char* p, const char* type)
{
    return std::memcmp(p, type, 4) == 0;
}

inline unsigned char paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return static_cast<unsigned char>(a);
    return static_cast<unsigned char>(pb <= pc ? b : c);
}

// One row from its filtered bytes `s` to `d`, `up` the row above as decoded (null for the first).
// d lies before s in the same buffer, so each byte is read before anything is written over it.
bool unfilter(int filter, const unsigned char* s, unsigned char* d, const unsigned char* up, int width)
{
    switch (filter) {
    case 0:
        std::memmove(d, s, size_t(width));
        return true;
    case 1:
        d[0] = s[0];
        for (int x = 1; x < width; ++x)
            d[x] = static_cast<unsigned char>(s[x] + d[x - 1]);
        return true;
    case 2:
        if (!up) {
            std::memmove(d, s, size_t(width));
            return true;
        }
        for (int x = 0; x < width; ++x)
            d[x] = static_cast<unsigned char>(s[x] + up[x]);
        return true;
    case 3:
        d[0] = static_cast<unsigned char>(s[0] + (up ? up[0] >> 1 : 0));
        for (int x = 1; x < width; ++x)
            d[x] = static_cast<unsigned char>(s[x] + ((d[x - 1] + (up ? up[x] : 0)) >> 1));
        return true;
    case 4:
        if (!up) {
            // Above the first row everything is zero: Paeth picks the left neighbour.
            d[0] = s[0];
            for (int x = 1; x < width; ++x)
                d[x] = static_cast<unsigned char>(s[x] + d[x - 1]);
            return true;
        }
        d[0] = static_cast<unsigned char>(s[0] + up[0]);
        for (int x = 1; x < width; ++x)
            d[x] = static_cast<unsigned char>(s[x] + paeth(d[x - 1], up[x], up[x - 1]));
        return true;
    default:
        return false;
    }
}

struct DecompressorFree
{
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

} // namespace

KivoMaskPngDecoder::Result KivoMaskPngDecoder::decode(const char* data, std::size_t size, QImage* image)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    if (size < 8 || std::memcmp(bytes, kPngSignature, 8) != 0)
        return NotDecoded;

    int width = 0;
    int height = 0;
    // The image data: one chunk's bytes in place, or several joined.
    const unsigned char* stream = nullptr;
    std::size_t streamSize = 0;
    QByteArray joined;
    int idatChunks = 0;
    bool idatRunOver = false;
    bool ended = false;
    std::size_t pos = 8;
    for (bool first = true; !ended; first = false) {
        if (size - pos < 12)
            return NotDecoded;
        const std::uint32_t length = pngUint32(bytes + pos);
        if (length > 0x7FFFFFFFu || size - pos - 12 < length)
            return NotDecoded;
        const unsigned char* type = bytes + pos + 4;
        const unsigned char* body = type + 4;
        if (libdeflate_crc32(0, type, length + 4) != pngUint32(body + length))
            return NotDecoded;
        const bool idat = isType(type, "IDAT");
        if (first) {
            // 8-bit grey (type 0), deflate, adaptive filtering, no interlace.
            if (!isType(type, "IHDR") || length != 13 || body[8] != 8 || body[9] != 0 || body[10] != 0
                || body[11] != 0 || body[12] != 0)
                return NotDecoded;
            const std::uint32_t w = pngUint32(body);
            const std::uint32_t h = pngUint32(body + 4);
            if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu)
                return NotDecoded;
            width = int(w);
            height = int(h);
        } else if (idat) {
            if (idatRunOver)
                return NotDecoded;
            if (++idatChunks == 1) {
                stream = body;
                streamSize = length;
            } else {
                if (idatChunks == 2)
                    joined = QByteArray(reinterpret_cast<const char*>(stream), int(streamSize));
                if (qint64(joined.size()) + length > 0x7FFFFFFF)
                    return NotDecoded;
                joined.append(reinterpret_cast<const char*>(body), int(length));
            }
        } else if (isType(type, "IEND")) {
            ended = true;
        } else if ((type[0] & 0x20) == 0 || isType(type, "tRNS")) {
            // A critical chunk (a palette, say) or transparency changes what the image becomes.
            return NotDecoded;
        }
        if (!idat && idatChunks > 0)
            idatRunOver = true;
        pos += 12 + std::size_t(length);
    }
    if (idatChunks == 0)
        return NotDecoded;
    if (idatChunks > 1) {
        stream = reinterpret_cast<const unsigned char*>(joined.constData());
        streamSize = std::size_t(joined.size());
    }

    const std::int64_t rawRow = std::int64_t(width) + 1;
    const std::int64_t stride = (rawRow + 3) & ~std::int64_t(3);
    const std::int64_t raw = rawRow * height;
    const std::int64_t total = stride * height;
    if (total > kMostBytes)
        return NotDecoded;

    QImage target;
    const bool reused = image->isDetached() && image->size() == QSize(width, height) && image->format() == QImage::Format_Grayscale8
        && image->bytesPerLine() >= rawRow;
    if (reused) {
        target = std::move(*image);
        *image = QImage();
    } else {
        void* buffer = std::malloc(size_t(total));
        if (!buffer)
            return NotDecoded;
        target = QImage(static_cast<uchar*>(buffer), width, height, int(stride), QImage::Format_Grayscale8, std::free,
                        buffer);
    }
    const auto restore = [&] {
        if (reused)
            *image = std::move(target);
        return NotDecoded;
    };
    unsigned char* base = target.bits();
    const std::int64_t lineBytes = target.bytesPerLine();
    // The raw rows go to the buffer's end, so that each row's pixels, written from its start,
    // land on bytes already unfiltered.
    unsigned char* rawStart = base + (lineBytes * height - raw);

    const std::unique_ptr<libdeflate_decompressor, DecompressorFree> inflater(libdeflate_alloc_decompressor());
    if (!inflater)
        return restore();
    size_t used = 0;
    // Exactly the rows: a stream short of them or going past them is not a mask of this size.
    if (libdeflate_zlib_decompress_ex(inflater.get(), stream, streamSize, rawStart, size_t(raw), &used, nullptr)
            != LIBDEFLATE_SUCCESS
        || used != streamSize)
        return restore();

    const unsigned char* up = nullptr;
    for (int y = 0; y < height; ++y) {
        const unsigned char* s = rawStart + rawRow * y;
        unsigned char* d = base + lineBytes * y;
        if (!unfilter(s[0], s + 1, d, up, width))
            return restore();
        up = d;
    }
    *image = std::move(target);
    return Decoded;
}
