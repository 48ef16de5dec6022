// libFuzzer target of the SLC reader: arbitrary bytes as an SLC file, read to its end marker or
// its first error. Counts beyond the input must be refused before anything is allocated.
#include "KivoSlcReader.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    KivoSlcReader reader(&buffer);
    if (!reader.readHeader())
        return 0;
    KivoSlcReader::Layer layer;
    for (;;) {
        const KivoSlcReader::Status status = reader.readLayer(layer);
        if (reader.consumed() > reader.size())
            std::abort();
        if (status != KivoSlcReader::Status::Layer)
            break;
    }
    return 0;
}
