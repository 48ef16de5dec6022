#pragma once
// Cell numbers of the hash grids of the mesh layer (welding, repair's nearby searches).
#include <cmath>
#include <cstdint>
#include <cstring>

namespace KivoGridCell {

// The cell of a coordinate already divided by the cell size: floor(scaled) while that is exact
// in a double (below 2^52); beyond, each double value gets a number of its own, in order, so
// neighbouring cells stay neighbours and huge coordinates do not all share one cell (which
// turns every grid search into a scan). Infinities get the outermost numbers, NaN cell 0; every
// number is at least 2^62 away from overflowing.
inline std::int64_t of(double scaled)
{
    if (std::isnan(scaled))
        return 0;
    const double f = std::floor(scaled);
    constexpr double kExact = 4503599627370496.0; // 2^52
    if (std::fabs(f) < kExact)
        return static_cast<std::int64_t>(f);
    const double magnitude = std::fabs(f);
    std::uint64_t bits, exactBits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    std::memcpy(&exactBits, &kExact, sizeof exactBits);
    const std::int64_t k = static_cast<std::int64_t>(kExact) + static_cast<std::int64_t>(bits - exactBits);
    return f < 0 ? -k : k;
}

} // namespace KivoGridCell
