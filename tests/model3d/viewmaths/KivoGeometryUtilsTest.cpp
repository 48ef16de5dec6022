/*
 * Checks the geometry helpers on small cases that can be verified by hand. The two
 * point-in-triangle tests must agree on the same table, in which borders count as inside. The
 * plane and line intersection is tried with a plane equation, a point and normal, and three
 * points, including what is left in the output when the call returns false.
 */
#include "KivoGeometryUtils.h"

#include <gtest/gtest.h>

struct TriangleCase
{
    const char* name;
    QVector3D p;
    bool inside;
};

class KivoPointInTriangleTest : public ::testing::TestWithParam<TriangleCase>
{
};

TEST_P(KivoPointInTriangleTest, BothTestsAgree)
{
    // The hypotenuse is x + y = 4, so (2, 2) lies on it and counts as inside, while (2.5, 2.5)
    // adds up to 5 and is outside.
    const QVector3D a(0, 0, 0), b(4, 0, 0), c(0, 4, 0);
    const TriangleCase& t = GetParam();
    EXPECT_EQ(KivoGeometryUtils::isPointinTriangle(a, b, c, t.p), t.inside) << t.name;
    EXPECT_EQ(KivoGeometryUtils::isPointinTriangle1(a, b, c, t.p), t.inside) << t.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, KivoPointInTriangleTest,
                         ::testing::Values(TriangleCase{"vertex a", {0, 0, 0}, true},
                                           TriangleCase{"vertex c", {0, 4, 0}, true},
                                           TriangleCase{"edge ab", {2, 0, 0}, true},
                                           TriangleCase{"hypotenuse", {2, 2, 0}, true},
                                           TriangleCase{"inside", {1, 1, 0}, true},
                                           TriangleCase{"beyond hypotenuse", {2.5f, 2.5f, 0}, false},
                                           TriangleCase{"left of ac", {-0.5f, 1, 0}, false}));

// The three corners lie on one line and span no plane. Even the corner (1, 1, 1) is not contained,
// and the intersection fails with checkInside off.
TEST(KivoGeometryUtils, DegenerateTriangleContainsNothing)
{
    EXPECT_FALSE(KivoGeometryUtils::isPointinTriangle({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {1, 1, 1}));
    QVector3D out;
    EXPECT_FALSE(KivoGeometryUtils::getPlaneLineIntersection({0, 0, 0}, {1, 1, 1}, {2, 2, 2},
                                                             {0, 0, 5}, {0, 0, -5}, out, false));
}

TEST(KivoGeometryUtils, PlaneLineIntersectionForms)
{
    QVector3D out(9, 9, 9);
    // The line direction is (1, 0, 0.0005), whose product with the normal is 0.0005 and thus below
    // the 0.001 limit. The output keeps its preset value.
    EXPECT_FALSE(KivoGeometryUtils::getPlaneLineIntersection(QVector4D(0, 0, 1, 0), {0, 0, 1},
                                                             {1, 0, 1.0005f}, out))
        << "within 0.001 of parallel";
    EXPECT_EQ(out, QVector3D(9, 9, 9));
    EXPECT_TRUE(KivoGeometryUtils::getPlaneLineIntersection(QVector4D(0, 0, 1, -1), {2, 3, 5},
                                                            {2, 3, -5}, out));
    EXPECT_EQ(out, QVector3D(2, 3, 1));
    // This form takes a point on the plane and then the normal, so the plane is z = 2.
    EXPECT_TRUE(KivoGeometryUtils::getPlaneLineIntersection(QVector3D(0, 0, 2), QVector3D(0, 0, 1),
                                                            {1, 1, 5}, {1, 1, -5}, out));
    EXPECT_EQ(out, QVector3D(1, 1, 2));

    const QVector3D a(0, 0, 1), b(4, 0, 1), c(0, 4, 1);
    EXPECT_TRUE(KivoGeometryUtils::getPlaneLineIntersection(a, b, c, {1, 1, 5}, {1, 1, -5}, out, true));
    EXPECT_EQ(out, QVector3D(1, 1, 1));
    // The hit (3, 3, 1) has x + y = 6, beyond the hypotenuse at 4. The output is written before
    // the inside test decides, so a changed output doesn't mean success and callers must look at
    // the return value.
    EXPECT_FALSE(KivoGeometryUtils::getPlaneLineIntersection(a, b, c, {3, 3, 5}, {3, 3, -5}, out, true))
        << "outside the triangle with checkInside";
    EXPECT_EQ(out, QVector3D(3, 3, 1)) << "the plane hit is still written";
    EXPECT_TRUE(KivoGeometryUtils::getPlaneLineIntersection(a, b, c, {3, 3, 5}, {3, 3, -5}, out, false));
}

TEST(KivoGeometryUtils, SameSide)
{
    // The first two points give the line, here the X axis, and the other two are compared: y = 1
    // and y = 3 lie on one side, y = -3 on the other.
    EXPECT_TRUE(KivoGeometryUtils::isSameSide({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 3, 0}));
    EXPECT_FALSE(KivoGeometryUtils::isSameSide({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, -3, 0}));
    EXPECT_TRUE(KivoGeometryUtils::isSameSide({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 0, 0}))
        << "on the line counts";
}
