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

} // namespace KivoLargeArray
