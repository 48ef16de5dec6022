// libFuzzer target of the layer preview's decoders: arbitrary bytes as a layer of either
// encoding, with a divisor or factor from the first byte, as the head of a job file, and as a
// package layer's PNG for the mask decoder (into a buffer kept from one input to the next, as
// stepping keeps it).
#include "KivoLayerDecoder.h"
#include "KivoMaskPngDecoder.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int argument = int(data[0] % 5); // 0 included: the decoders must not divide by it
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), int(size - 1));
    static const QTransform toPixel = KivoLayerDecoder::mmToPixelTransform(KivoPrinterProperty(3840, 2400, 200, 50));
    const QPainterPath first = KivoLayerDecoder::parsePainterPath(bytes, argument);
    const QPainterPath second = KivoLayerDecoder::parsePainterPath2(bytes, argument, toPixel);
    volatile int elements = first.elementCount() + second.elementCount();
    (void)elements;
    volatile float version = KivoLayerDecoder::readVersion(bytes);
    (void)version;
    static QImage mask;
    KivoMaskPngDecoder::decode(reinterpret_cast<const char*>(data), size, &mask);
    return 0;
}
