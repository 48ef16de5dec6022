/*
 * Checks how a cursor position is turned into a point on a sphere, or, when the ray misses, on a
 * plane through the sphere's centre facing the eye. Both cases return true, so the result alone
 * does not tell a hit from a miss. The static helpers are checked separately on lines with simple
 * numbers.
 */
#include "KivoSpherePlaneProjector.h"
#include "ProjectorTestSupport.h"

#include <gtest/gtest.h>

TEST(KivoSpherePlaneProjector, HitGivesTheFrontSurface)
{
    KivoSpherePlaneProjector projector(KivoSphere({0, 0, 0}, 10.0f));
    projector.setMVPWMatrix(ProjectorTest::mvpw({0, 0, 100}, {0, 0, 0}, {0, 1, 0}));
    QVector3D out;
    EXPECT_TRUE(projector.project(QPoint(100, 100), out));
    EXPECT_NEAR(out.x(), 0.0f, 1e-3f);
    EXPECT_NEAR(out.y(), 0.0f, 1e-3f);
    EXPECT_NEAR(out.z(), 10.0f, 1e-3f) << "the surface facing the eye";
}

TEST(KivoSpherePlaneProjector, MissProjectsOntoThePlaneThroughTheCentreFacingTheEye)
{
    const QMatrix4x4 m = ProjectorTest::mvpw({0, 0, 100}, {0, 0, 0}, {0, 1, 0});
    const QVector3D centre(5, -3, 2);
    KivoSpherePlaneProjector projector(KivoSphere(centre, 4.0f));
    projector.setMVPWMatrix(m);

    QVector3D out;
    EXPECT_TRUE(projector.project(QPoint(10, 190), out)) << "the sphere projector always answers";
    // Window depths 0 and 1 are the two ends of the ray under the cursor.
    const QVector3D nearPoint = m.inverted().map(QVector3D(10, 190, 0));
    const QVector3D farPoint = m.inverted().map(QVector3D(10, 190, 1));
    const QVector3D dir = (farPoint - nearPoint).normalized();
    EXPECT_NEAR(QVector3D::dotProduct(out - centre, dir), 0.0f, 1e-2f)
        << "the point lies on the plane through the centre across the ray";
    // As dir has length 1, the cross product's length is the distance from out to the ray.
    EXPECT_NEAR(QVector3D::crossProduct(out - nearPoint, dir).length(), 0.0f, 0.05f)
        << "and on the ray under the cursor";
    EXPECT_GT((out - centre).length(), 4.0f) << "outside the silhouette";
}

TEST(KivoSpherePlaneProjector, StaticHelpers)
{
    QVector3D first;
    QVector3D second;
    // The line x = y = 5 passes about 7.07 from the centre, well beyond the radius of 1.
    EXPECT_FALSE(KivoSpherePlaneProjector::getSphereLineIntersection(
        KivoSphere({0, 0, 0}, 1.0f), {5, 5, 10}, {5, 5, -10}, first, second));
    // The line runs from z = 10 downwards, so first is the crossing nearer its start, z = 2.
    ASSERT_TRUE(KivoSpherePlaneProjector::getSphereLineIntersection(
        KivoSphere({0, 0, 0}, 2.0f), {0, 0, 10}, {0, 0, -10}, first, second));
    EXPECT_EQ(first, QVector3D(0, 0, 2));
    EXPECT_EQ(second, QVector3D(0, 0, -2));

    QVector3D out(1, 1, 1);
    EXPECT_FALSE(KivoSpherePlaneProjector::getPlaneLineIntersection({0, 0, 1, 0}, {0, 0, 1},
                                                                    {1, 0, 1}, out));
    EXPECT_EQ(out, QVector3D(1, 1, 1)) << "a parallel line leaves out unchanged";
    // The plane is z = 2 and the points are at z = 0 and 1: the line is extended beyond them.
    EXPECT_TRUE(KivoSpherePlaneProjector::getPlaneLineIntersection({0, 0, 1, -2}, {3, 4, 0},
                                                                   {3, 4, 1}, out));
    EXPECT_EQ(out, QVector3D(3, 4, 2));
    // The offset is minus the dot product of normal and point: -(1 * 3) = -3.
    EXPECT_EQ(KivoSpherePlaneProjector::getOrientedEyePlane({0, 0, 1}, {1, 2, 3}),
              QVector4D(0, 0, 1, -3));
}
