/*
 * Checks how a mouse position is projected for a cylinder and how two projected points become a
 * rotation. The view direction chooses between two modes: near the axis the plane lies across it
 * and the rotation is an angle about the centre, from the side the plane touches the far surface
 * and the rotation grows with the drag distance. That choice is kept in the projector, so project
 * comes before getRotation where a test depends on the view.
 */
#include "KivoCylinderProjector.h"
#include "ProjectorTestSupport.h"

#include <gtest/gtest.h>

#include <QtMath>

#include <cmath>

TEST(KivoCylinderProjector, NearAxisViewSwitchesToThePlaneAcrossTheAxis)
{
    KivoCylinderProjector projector(KivoCylinder({0, 0, 5}, 10.0f, 1.0f));
    projector.setCylinderAxis(KivoCylinderAxes::AXIS_Z);
    // 10 degrees off the axis: inside the 18-degree cone.
    projector.setMVPWMatrix(ProjectorTest::mvpw({0, 17.6f, 100}, {0, 0, 0}, {0, 1, 0}));
    QVector3D out;
    EXPECT_TRUE(projector.project(QPoint(120, 90), out));
    EXPECT_FALSE(projector.isParallelPlane());
    // The plane is stored as normal and offset: z - 5 = 0 passes through the centre (0, 0, 5).
    EXPECT_EQ(projector.getIntersectionPlane(), QVector4D(0, 0, 1, -5));
    EXPECT_NEAR(out.z(), 5.0f, 1e-3f) << "the point lies on the plane through the centre";

    // In this case the rotation is the angle between the centre-to-point vectors.
    const QQuaternion q = projector.getRotation({10, 0, 5}, {0, 10, 5});
    const QQuaternion expected = QQuaternion::fromAxisAndAngle(0, 0, 1, 90);
    // A quaternion and its negative describe the same turn, so the absolute dot product is
    // compared with 1.
    EXPECT_NEAR(std::abs(QQuaternion::dotProduct(q, expected)), 1.0f, 1e-5f);
    // The first point equals the centre, which leaves a zero vector without direction, so the
    // identity is returned.
    EXPECT_EQ(projector.getRotation({0, 0, 5}, {1, 0, 5}), QQuaternion())
        << "a point at the centre gives no turn";
}

TEST(KivoCylinderProjector, SideViewUsesTheFarSurfaceLine)
{
    KivoCylinderProjector projector(KivoCylinder({0, 0, 0}, 10.0f, 1.0f));
    projector.setMVPWMatrix(ProjectorTest::mvpw({0, -100, 0}, {0, 0, 0}, {0, 0, 1}));
    QVector3D out;
    EXPECT_TRUE(projector.project(QPoint(100, 100), out));
    ASSERT_TRUE(projector.isParallelPlane());
    const QVector4D plane = projector.getIntersectionPlane();
    EXPECT_NEAR(plane.y(), 1.0f, 1e-5f) << "facing away from the eye";
    // With the eye at y = -100, the far side of the radius 10 cylinder is y = 10, which gives the
    // plane y - 10 = 0.
    EXPECT_NEAR(plane.w(), -10.0f, 1e-4f) << "through the far surface line y = radius";
    EXPECT_NEAR(out.y(), 10.0f, 1e-3f);

    EXPECT_EQ(projector.getRotation(out, out), QQuaternion()) << "no drag, no turn";
    // A drag of 5 on radius 10 is half a radius, so the turn is -10 degrees and the scalar part is
    // cos(-5 degrees), about 0.996.
    const QQuaternion q = projector.getRotation({0, 10, 0}, {5, 10, 0});
    EXPECT_NEAR(q.scalar(), std::cos(qDegreesToRadians(-20.0 * 5.0 / 10.0) / 2.0), 1e-5)
        << "-20 degrees per radius of drag";
}

TEST(KivoCylinderProjector, AxisNoneKeepsThePreviousAxis)
{
    KivoCylinderProjector projector;
    EXPECT_EQ(projector.getAxis(), QVector3D(0, 0, 1));
    projector.setCylinderAxis(KivoCylinderAxes::AXIS_X);
    projector.setCylinderAxis(KivoCylinderAxes::AXIS_NONE);
    EXPECT_EQ(projector.getAxis(), QVector3D(1, 0, 0));
    projector.setCylinderAxis(KivoCylinderAxes::AXIS_Y);
    EXPECT_EQ(projector.getAxis(), QVector3D(0, 1, 0));
}

TEST(KivoCylinderProjector, ClosestPointOnLine)
{
    QVector3D out(9, 9, 9);
    // Equal end points define no line: the call returns false and leaves out untouched, which the
    // 9, 9, 9 preset reveals.
    EXPECT_FALSE(KivoCylinderProjector::computeClosestPointOnLine({1, 1, 1}, {1, 1, 1}, {0, 0, 0}, out));
    EXPECT_EQ(out, QVector3D(9, 9, 9));
    EXPECT_TRUE(KivoCylinderProjector::computeClosestPointOnLine({0, 0, 0}, {0, 0, 2}, {3, 4, 7}, out));
    // The line is not cut at its end points: z = 7 lies beyond the segment from 0 to 2.
    EXPECT_EQ(out, QVector3D(0, 0, 7));
}

TEST(KivoCylinderProjector, OppositePointsNearAxisGiveAHalfTurnAboutTheAxis)
{
    KivoCylinderProjector projector(KivoCylinder({0, 0, 5}, 10.0f, 1.0f));
    struct Row
    {
        const char* name;
        KivoCylinderAxes::CylinderAxis axis;
        QVector3D p1;
        QVector3D p2;
        QVector3D expectedAxis;
    };
    // Each pair is opposite as seen from the centre (0, 0, 5); the y row gives (0, 0, 4) and (0,
    // 0, -4). The cross product of such vectors is zero, so the cylinder axis has to supply the
    // direction of the turn.
    const Row rows[] = {
        {"about z", KivoCylinderAxes::AXIS_Z, {10, 0, 5}, {-10, 0, 5}, {0, 0, 1}},
        {"about x", KivoCylinderAxes::AXIS_X, {0, 3, 5}, {0, -3, 5}, {1, 0, 0}},
        {"about y", KivoCylinderAxes::AXIS_Y, {0, 0, 9}, {0, 0, 1}, {0, 1, 0}},
    };
    for (const Row& row : rows) {
        projector.setCylinderAxis(row.axis);
        const QQuaternion q = projector.getRotation(row.p1, row.p2);
        EXPECT_NEAR(q.length(), 1.0f, 1e-5f) << row.name << ": the rotation must be a unit quaternion";
        const QQuaternion expected = QQuaternion::fromAxisAndAngle(row.expectedAxis, 180.0f);
        EXPECT_NEAR(std::abs(QQuaternion::dotProduct(q, expected)), 1.0f, 1e-5f) << row.name;
        // Lengths multiply when quaternions are composed, so a result that is not of unit length
        // would carry over into the model's rotation.
        const QQuaternion composed = q * QQuaternion::fromAxisAndAngle(1, 0, 0, 30);
        EXPECT_NEAR(composed.length(), 1.0f, 1e-5f) << row.name << ": composing keeps the model's rotation";
    }
}
