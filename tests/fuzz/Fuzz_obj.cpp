// libFuzzer target of the OBJ reader.
#include "KivoOBJParser.h"
#include "FuzzReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return KivoFuzz::parseInput<KivoOBJParser>(data, size);
}
