#pragma once
// A fast road for the one PNG kind the layer masks are: 8-bit grey, not interlaced, no
// transparency. The whole zlib stream is inflated in one call (libdeflate) straight into the
// image's own buffer, then the rows are unfiltered in place. zlib, as libpng drives it, inflates
// a row at a time and copies the distance-1 back references the masks are made of byte by byte;
// a 3840 x 2400 mask cost it tens of milliseconds, this road a few.
//
// Contract: decode() gives Decoded only for a well-formed PNG of that kind: signature, header
// chunk first, every chunk complete with a correct CRC, image data chunks in one run, a zlib
// stream that inflates (Adler-32 checked) to exactly the rows the header states and not a byte
// more, filter types 0 to 4, and the end chunk. Anything else gives NotDecoded, *image untouched,
// so that the caller hands the bytes to the general decoder, which accepts or refuses them as it
// always did: this road only ever agrees with it, faster.
//
// The decoded image is Format_Grayscale8 with rows of at least width + 1 bytes (the raw stream
// is inflated into the same buffer ahead of the rows). An unshared *image of the same size and
// format with such rows is decoded into, its buffer kept; else a new one is made.
//
// Cost: one pass of the inflater and one over the pixels; no allocation when the buffer is kept,
// none besides the image otherwise (several image data chunks are joined into one copy). No
// state; safe on any thread.
#include <QImage>

#include <cstddef>

class KivoMaskPngDecoder
{
public:
    enum Result
    {
        Decoded,
        NotDecoded,
    };

    static Result decode(const char* data, std::size_t size, QImage* image);
};
