// libFuzzer target of the 3MF reader.
#include "Kivo3MFParser.h"
#include "FuzzReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return KivoFuzz::parseInput<Kivo3MFParser>(data, size);
}
