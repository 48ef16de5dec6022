// CRC-32 over a 64 MB buffer: the byte-wise table fold, the eight-byte fold that FullCRC uses,
// and zlib's crc32 as the yardstick. Every variant must give zlib's value, or the run fails.
#include "KivoCCRC32.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace {

// 64 shifted left by 20 is 67,108,864 bytes, which fits zlib's 32-bit uInt, so the length casts
// below lose nothing.
constexpr unsigned long kBytes = 64ul << 20;

// Filled on the first call and shared by the benchmarks; the fixed seed gives the same bytes in
// each run.
const std::vector<unsigned char>& buffer()
{
    static const std::vector<unsigned char> data = [] {
        std::vector<unsigned char> d(kBytes);
        std::mt19937 random(64u);
        for (unsigned char& b : d)
            b = static_cast<unsigned char>(random());
        return d;
    }();
    return data;
}

unsigned int zlibCrc()
{
    // The inner call with Z_NULL returns zlib's starting value, which the outer call continues
    // from.
    static const unsigned int value = static_cast<unsigned int>(
        crc32(crc32(0L, Z_NULL, 0), buffer().data(), static_cast<uInt>(buffer().size())));
    return value;
}

template <typename Fn>
void run(benchmark::State& state, Fn checksum)
{
    // Fetched before the loop so that filling the buffer and computing the reference stay out of
    // the timing.
    const unsigned int expected = zlibCrc();
    unsigned int value = 0;
    for (auto _ : state) {
        value = checksum();
        benchmark::DoNotOptimize(value);
    }
    // Checks the last iteration's result, after timing has ended.
    if (value != expected)
        state.SkipWithError("checksum differs from zlib's crc32");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}

void BM_ByteTable(benchmark::State& state)
{
    KivoCCRC32 crc;
    run(state, [&] {
        // PartialCRC updates a raw register, so the all-ones start and the final inversion are
        // done here to match zlib's convention.
        unsigned int value = 0xFFFFFFFFu;
        crc.PartialCRC(&value, buffer().data(), kBytes);
        return ~value;
    });
}

void BM_FullCRC(benchmark::State& state)
{
    KivoCCRC32 crc;
    run(state, [&] { return crc.FullCRC(buffer().data(), kBytes); });
}

void BM_ZlibCrc32(benchmark::State& state)
{
    run(state, [] {
        return static_cast<unsigned int>(crc32(crc32(0L, Z_NULL, 0), buffer().data(), static_cast<uInt>(kBytes)));
    });
}

BENCHMARK(BM_ByteTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullCRC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibCrc32)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
