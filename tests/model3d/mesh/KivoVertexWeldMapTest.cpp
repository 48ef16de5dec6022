/*
 * Holds the weld map's fast cell computation to the grid cell rule, first on values already
 * divided into cells, then on plain coordinates that still need scaling.
 */
#include "KivoGridCell.h"
#include "KivoVertexWeldMap.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

TEST(KivoVertexWeldMap, InlineCellNumbersFollowTheGridCellRule)
{
    // The weld computes cells without std::floor in the common range; every cell must still be
    // KivoGridCell's, or stored positions would be searched in the wrong buckets.
    const double exact = 4503599627370496.0; // 2^52
    // Values where a shortcut through integer truncation could go wrong: -1.5 belongs in cell -2,
    // not -1, and -1e-300 in -1, not 0. From 2^52 on a double has no fraction, so the inputs
    // straddle that bound on both sides.
    const double values[] = {0.0,
                             -0.0,
                             0.25,
                             -0.25,
                             1.0,
                             -1.0,
                             -1.5,
                             999.9999999,
                             -1e-300,
                             std::numeric_limits<double>::denorm_min(),
                             -std::numeric_limits<double>::denorm_min(),
                             1e15 + 0.5,
                             -1e15 - 0.5,
                             exact - 0.5,
                             -exact + 0.5,
                             exact,
                             -exact,
                             exact + 2.0,
                             -exact - 2.0,
                             1e300,
                             -1e300,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    for (const double v : values)
        EXPECT_EQ(KivoVertexWeldMap::cellOfScaled(v), KivoGridCell::of(v)) << v;
    // The expected side multiplies by the reciprocal, since a division could round differently
    // near a border. With a 1e-3 cell, 0.0123 scales to about 12.3.
    for (const double v : {0.0123, -0.0123, 12.345678, -12.345678})
        EXPECT_EQ(KivoVertexWeldMap::cellOf(v), KivoGridCell::of(v * (1.0 / KivoVertexWeldMap::kCellSize))) << v;
}
