#pragma once

namespace UTIL {

class Util
{
public:
    Util() = default;

    // True when |x|, widened to double, is below 1e-6 (strictly): the float closest to 1e-6 is
    // just below the bound and counts as zero.
    bool isZero(float x) const;
};

} // namespace UTIL
