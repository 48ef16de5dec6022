/*
 * Checks, one table row per test, how constrain clamps an offset in place so that a box stays
 * within an area. The row's area is set first, then the box and the wished offset are passed. A
 * box that starts outside, or an area with max below min, leaves the offset alone.
 */
#include "KivoPlaneConstraint.h"

#include <gtest/gtest.h>

struct ConstrainCase
{
    const char* name;
    // Max comes before min in each pair, the order both calls below take.
    QVector2D areaMax, areaMin, boxMax, boxMin, offset, expected;
};

class KivoPlaneConstraintTest : public ::testing::TestWithParam<ConstrainCase>
{
};

TEST_P(KivoPlaneConstraintTest, ClampsTheOffset)
{
    const ConstrainCase& c = GetParam();
    KivoPlaneConstraint constraint;
    constraint.setConstraintArea(c.areaMax, c.areaMin);
    QVector2D offset = c.offset;
    constraint.constrain(c.boxMax, c.boxMin, offset);
    EXPECT_EQ(offset, c.expected) << c.name;
}

// The offset is cut to the room left: 60 - 10 gives 50, so 70 becomes 50, while a box max already
// at 60 leaves 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, KivoPlaneConstraintTest,
    ::testing::Values(
        ConstrainCase{"inside stays", {60, 40}, {-60, -40}, {10, 10}, {-10, -10}, {5, -5}, {5, -5}},
        ConstrainCase{"max side clamps", {60, 40}, {-60, -40}, {10, 10}, {-10, -10}, {70, 50}, {50, 30}},
        ConstrainCase{"min side clamps", {60, 40}, {-60, -40}, {10, 10}, {-10, -10}, {-70, -50}, {-50, -30}},
        ConstrainCase{"tight area", {10, 10}, {-10, -10}, {9, 9}, {-9, -9}, {40, -40}, {1, -1}},
        ConstrainCase{"box wider than area cannot be inside", {5, 5}, {-5, -5}, {9, 9}, {-9, -9}, {40, 0}, {40, 0}},
        ConstrainCase{"box partly outside unchanged", {60, 40}, {-60, -40}, {70, 10}, {50, -10}, {20, 0}, {20, 0}},
        ConstrainCase{"invalid area unchanged", {-60, 40}, {60, -40}, {10, 10}, {-10, -10}, {99, 0}, {99, 0}},
        ConstrainCase{"box touching the edge", {60, 40}, {-60, -40}, {60, 10}, {40, -10}, {1, 0}, {0, 0}}));
