// libFuzzer target of the STL reader.
#include "KivoSTLParser.h"
#include "FuzzReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return KivoFuzz::parseInput<KivoSTLParser>(data, size);
}
