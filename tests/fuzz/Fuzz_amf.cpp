// libFuzzer target of the AMF reader.
#include "KivoAMFParser.h"
#include "FuzzReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return KivoFuzz::parseInput<KivoAMFParser>(data, size);
}
