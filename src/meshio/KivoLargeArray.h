#pragma once
// Helpers for the big per-corner arrays a load builds (tens of megabytes each). On first touch
// every fresh 4 KiB page costs a kernel fault, and under virtualisation those faults were a
// quarter of a load; asking for huge pages turns 512 of them into one. Only a hint: the arrays
// and their contents are the same with or without it.
#include <cstddef>

namespace KivoLargeArray {

// Below this an array is left to the allocator as it is.
constexpr std::size_t kHugePageMinimum = std::size_t(4) << 20;

// Asks the kernel to back the whole 2 MiB-aligned pages inside [data, data + bytes) with huge
// pages when they are first touched; nothing for small ranges or where the system has no such
// hint.
void adviseHugePages(const void* data, std::size_t bytes);

// Reserves room for `count` elements in a QVector or std::vector and gives the fresh storage the
// hint above.
template <class Vector> void reserve(Vector& vector, std::size_t count)
{
    vector.reserve(static_cast<decltype(vector.size())>(count));
    if (count * sizeof(*vector.data()) >= kHugePageMinimum)
        adviseHugePages(vector.data(), count * sizeof(*vector.data()));
}

// Reserves room for as many elements as `restBytes` of text could hold at `bytesEach` bytes each
// (`per` entries each), at most `limit` elements, unless the vector has that room already. Growing
// a dense mesh's arrays element by element copied them again and again into fresh pages (half of
// the page faults of an XML mesh load); room never written to costs address space only, so a
// reader takes it once per document, not for every list. The size of an archive's entry is the
// archive's word, so no more than kTextReserveMaximum bytes are taken ahead.
constexpr std::size_t kTextReserveMaximum = std::size_t(256) << 20;
template <class Vector>
void reserveForText(Vector& vector, long long restBytes, long long bytesEach, long long limit, std::size_t per)
{
    const long long fits = restBytes > 0 ? restBytes / bytesEach : 0;
    std::size_t count = std::size_t(fits < limit ? fits : limit) * per;
    if (count > kTextReserveMaximum / sizeof(*vector.data()))
        count = kTextReserveMaximum / sizeof(*vector.data());
    if (count > std::size_t(vector.capacity()))
        reserve(vector, count);
}

} // namespace KivoLargeArray
