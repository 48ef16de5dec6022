/*
 * Checks how a cursor position is turned into a point on a plane through the inverse of the view's
 * matrix mapping. The matrix has to be set before projecting. A plate seen from its front gives
 * true and the hit; seen from behind or edge-on it gives false, and the out point is then the view
 * line's point nearest the origin. Parallel lines and a singular matrix must still give finite
 * numbers.
 */
#include "KivoPlaneProjector.h"
#include "ProjectorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The plane z = 0 as normal and offset; the normal's +z side is the front.
const QVector4D kPlate(0.0f, 0.0f, 1.0f, 0.0f);

bool isFinite(const QVector3D& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

} // namespace

TEST(KivoPlaneProjector, PlateSeenFromAboveGivesThePointUnderTheCursor)
{
    const QMatrix4x4 m = ProjectorTest::mvpw({0, 0, 100}, {0, 0, 0}, {0, 1, 0});
    KivoPlaneProjector projector(kPlate);
    projector.setMVPWMatrix(m);

    for (const QPoint p : {QPoint(100, 100), QPoint(150, 100), QPoint(20, 170)}) {
        QVector3D out;
        ASSERT_TRUE(projector.project(p, out)) << "a plate seen from above is hit at " << p.x();
        EXPECT_NEAR(out.z(), 0.0f, 1e-3f) << "the hit lies on the plate";
        // Mapping the hit forward again must land on the cursor, which checks x and y without a
        // second copy of the inverse calculation.
        const QVector3D back = m.map(out);
        EXPECT_NEAR(back.x(), p.x(), 0.05f) << "the hit maps back under the cursor";
        EXPECT_NEAR(back.y(), p.y(), 0.05f);
    }
    QVector3D centre;
    projector.project(QPoint(100, 100), centre);
    EXPECT_NEAR(centre.x(), 0.0f, 1e-3f);
    EXPECT_NEAR(centre.y(), 0.0f, 1e-3f);
}

TEST(KivoPlaneProjector, PlateSeenFromBelowGivesFalseAndTheLinePointNearestTheOrigin)
{
    KivoPlaneProjector projector(kPlate);
    projector.setMVPWMatrix(ProjectorTest::mvpw({0, 0, -100}, {0, 0, 0}, {0, 1, 0}));

    QVector3D out;
    EXPECT_FALSE(projector.project(QPoint(150, 120), out)) << "the plate is seen from behind";
    EXPECT_TRUE(isFinite(out));
    // The nearest point of a line to the origin is perpendicular to the line.
    QVector3D hit;
    QVector3D nearest;
    projector.project(QPoint(150, 120), hit, nearest);
    EXPECT_NEAR((out - nearest).length(), 0.0f, 1e-3f)
        << "both overloads agree on the nearest point";
    EXPECT_FALSE(projector.project(QPoint(150, 120), hit, nearest))
        << "an upward ray is refused by the three-argument overload";
    // The refusal comes from the ray's direction, not from a missing intersection, so hit still
    // lies on z = 0.
    EXPECT_NEAR(hit.z(), 0.0f, 1e-3f) << "the hit is computed all the same";
}

TEST(KivoPlaneProjector, EdgeOnRayIsNoHitAndNeverNaN)
{
    KivoPlaneProjector projector(kPlate);
    projector.setMVPWMatrix(ProjectorTest::mvpw({0, -100, 0}, {0, 0, 0}, {0, 0, 1}));

    // Starting at 7 shows that out is overwritten even on a refusal: its length must drop to about
    // 0.
    QVector3D out(7, 7, 7);
    EXPECT_FALSE(projector.project(QPoint(100, 100), out)) << "a ray in the plate's plane";
    EXPECT_TRUE(isFinite(out));
    EXPECT_NEAR(out.length(), 0.0f, 1e-2f) << "the centre ray passes through the origin";

    QVector3D hit(7, 7, 7);
    QVector3D nearest;
    EXPECT_FALSE(projector.project(QPoint(100, 100), hit, nearest));
    EXPECT_TRUE(isFinite(hit)) << "an exactly parallel line leaves no NaN in hit";
    EXPECT_EQ(projector.project(QPoint(100, 100)), QVector3D()) << "intersect of a parallel line";
}

TEST(KivoPlaneProjector, IntersectAndSingularMatrixStayFinite)
{
    EXPECT_EQ(KivoPlaneProjector::intersect(kPlate, {1, 2, 10}, {1, 2, -10}), QVector3D(1, 2, 0));
    // Both points have z = 3, so the line never meets the plate. The zero vector returned looks
    // the same as a real hit at the origin.
    EXPECT_EQ(KivoPlaneProjector::intersect(kPlate, {1, 2, 3}, {5, 2, 3}), QVector3D());

    KivoPlaneProjector projector(kPlate);
    // The zero third row drops z, so the matrix has no inverse; only finiteness is checked here,
    // not the return value.
    projector.setMVPWMatrix(QMatrix4x4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1));
    QVector3D out;
    projector.project(QPoint(3, 4), out);
    EXPECT_TRUE(isFinite(out));
}
