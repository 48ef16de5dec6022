#pragma once
// The PNG writer of the layer masks: 8-bit grey, filter 0 on every row, one IDAT chunk holding a
// zlib stream of a single dynamic-Huffman deflate block made of runs. A mask is a few long runs
// of black and white per row, so the encoder works on runs instead of bytes: a run is one literal
// and back references of distance 1, and the stream's Adler-32 is summed per run in closed form.
// A 3840 × 2400 mask costs time in proportion to its edges, not its 9.2 million pixels, and
// comes out about as small as zlib's strongest run-length setting makes it.
//
// Two ways in: a mask given as white spans per row (the rasteriser's output, never drawn into an
// image), or any 8-bit grey image (the second masks, drawn with a pen); an image with other grey
// values than 0 and 255 is encoded correctly too, only less compactly.
//
// Failure contract: an empty byte array for a size of zero or below, or one whose raw rows would
// not fit the format's 32-bit lengths; nothing else fails. No state; safe on any thread.
#include "KivoMaskRaster.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <vector>

class KivoMaskPng
{
public:
    // White pixels [begin, end) of one row, sorted and not overlapping: the rasteriser's spans.
    typedef KivoMaskRaster::Span Span;
    // rows[y] holds the spans of row y; rows past the vector's end are black.
    static QByteArray encodeSpans(int width, int height, const std::vector<std::vector<Span>>& rows);
    // The image's pixels, converted to 8-bit grey first when in another format.
    static QByteArray encodeImage(const QImage& image);

    // The runs of a mask's raw stream (filter bytes included) as the block encodes them.
    struct Run
    {
        std::uint8_t value;
        std::uint32_t length;
    };
    static QByteArray encodeRuns(int width, int height, const std::vector<Run>& runs);
};
