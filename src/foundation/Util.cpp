/*
 * Tests a float against zero with a fixed absolute tolerance; NaN gives false.
 */
#include "Util.h"

#include <cmath>

namespace UTIL {

bool Util::isZero(float x) const
{
    return std::fabs(static_cast<double>(x)) < 1e-6;
}

} // namespace UTIL
