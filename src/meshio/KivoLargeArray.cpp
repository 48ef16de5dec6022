/*
 * Shrinks a byte range to whole 2 MiB blocks and gives the kernel a huge-page hint for them.
 */
#include "KivoLargeArray.h"

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace KivoLargeArray {

void adviseHugePages(const void* data, std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (!data || bytes < kHugePageMinimum)
        return;
    constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // For a range from 3 to 9 MiB, first becomes 4 MiB and last 8 MiB.
    const std::uintptr_t first = (start + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t last = (start + bytes) & ~(kHuge - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

} // namespace KivoLargeArray
