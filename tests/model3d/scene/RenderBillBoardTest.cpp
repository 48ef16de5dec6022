// The move/scale handles: the screen-facing matrix, the drag in their own plane.
#include "KivoBillBoard.h"

#include <gtest/gtest.h>

namespace {

// Compares component by component, so a failure shows which axis is off; the caller picks a
// tolerance that suits the size of its numbers.
void expectVectorNear(const QVector3D& a, const QVector3D& b, float tolerance, const char* what)
{
    EXPECT_NEAR(a.x(), b.x(), tolerance) << what;
    EXPECT_NEAR(a.y(), b.y(), tolerance) << what;
    EXPECT_NEAR(a.z(), b.z(), tolerance) << what;
}

// The right-hand factor acts first: a point is turned 25 degrees about z, then tilted -65 degrees
// about x, and only then moved 200 units away from the eye.
QMatrix4x4 turnedView()
{
    QMatrix4x4 view;
    view.translate(0, 0, -200);
    view.rotate(QQuaternion::fromAxisAndAngle(1, 0, 0, -65) * QQuaternion::fromAxisAndAngle(0, 0, 1, 25));
    return view;
}

// 100 x 100 window, one plate unit per pixel, seen through the turned view.
QMatrix4x4 mvpw()
{
    // Maps normalised coordinates to pixels: x = -1 gives 50 - 50 = 0 and x = 1 gives 100, while
    // depth goes from -1..1 to 0..1.
    QMatrix4x4 window;
    window.translate(50, 50, 0.5f);
    window.scale(50, 50, 0.5f);
    QMatrix4x4 projection;
    // The width of 100 units over 100 pixels gives the one-to-one scale, and the depth range 1 to
    // 400 encloses the scene 200 units away.
    projection.ortho(-50, 50, -50, 50, 1, 400);
    return window * projection * turnedView();
}

} // namespace

TEST(KivoBillBoard, MatrixFacesTheScreenAndScalesTheLocalOffset)
{
    KivoBillBoard board;
    const QVector3D pivot(12, -7, 3);
    board.setPivotPoint(pivot);
    board.setFrustumFactor(2.0f);
    board.setLocalPosition(QVector3D(10, 0, 0));
    const QMatrix4x4 view = turnedView();
    QMatrix4x4 m = view;
    // The matrix goes in as the view and is changed in place, so the untouched copy in view stays
    // available for working out the expected anchor.
    EXPECT_TRUE(board.computeMatrix(m));

    const QVector3D anchor = view.map(pivot);
    const QVector3D centre = m.map(QVector3D(0, 0, 0));
    // The local offset of 10 times the frustum factor 2 gives 20, measured along the screen's x
    // axis and not the plate's.
    expectVectorNear(centre, anchor + QVector3D(20, 0, 0), 1e-3f, "centre 20 units right of the anchor");
    // Corner (r, r) with r = 5: half-size 2r on the screen.
    expectVectorNear(m.map(QVector3D(5, 5, 0)) - centre, QVector3D(10, 10, 0), 1e-3f, "half-size doubled");
    // The 3 x 3 block of the result is the frustum scale alone: the quad faces the screen.
    QMatrix4x4 rotationOnly = view * board.getBillboardMatrix();
    expectVectorNear(rotationOnly.mapVector(QVector3D(1, 0, 0)), QVector3D(1, 0, 0), 1e-5f, "x faces the screen");
    expectVectorNear(rotationOnly.mapVector(QVector3D(0, 1, 0)), QVector3D(0, 1, 0), 1e-5f, "y faces the screen");
}

TEST(KivoBillBoard, DragFollowsTheCursorUnscaledAndEndReturnsToTheAnchor)
{
    KivoBillBoard board;
    board.setPivotPoint(QVector3D(-20, 15, 0));
    board.setFrustumFactor(3.0f);
    board.setLocalPosition(QVector3D(4, 4, 0));
    QMatrix4x4 m = turnedView();
    board.computeMatrix(m);
    const QVector3D before = m.map(QVector3D(0, 0, 0));

    board.setMVPWMatrix(mvpw());
    board.beginMoving(QPoint(50, 50));
    board.onMoving(QPoint(60, 45));
    // At one unit per pixel the offset is simply the cursor's path: 60 - 50 = 10 and 45 - 50 = -5.
    expectVectorNear(board.getDragOffset(), QVector3D(10, -5, 0), 1e-3f, "offset in screen units");

    m = turnedView();
    board.computeMatrix(m);
    // If the factor 3 were applied to the drag as it is to the local position, the centre would
    // move by (30, -15) and run ahead of the cursor.
    expectVectorNear(m.map(QVector3D(0, 0, 0)) - before, QVector3D(10, -5, 0), 1e-3f,
                     "the drag offset is not scaled by the frustum factor");

    board.onMoving(QPoint(90, 95));
    // Measured from the press at (50, 50), giving 90 - 50 and 95 - 50; adding up from the previous
    // point must not change that result.
    expectVectorNear(board.getDragOffset(), QVector3D(40, 45, 0), 1e-3f, "offset from the first point");
    board.endMoving();
    EXPECT_EQ(board.getDragOffset(), QVector3D());
    m = turnedView();
    board.computeMatrix(m);
    expectVectorNear(m.map(QVector3D(0, 0, 0)), before, 1e-3f, "back at the anchor");
}

TEST(KivoBillBoard, RadiusAndVisibility)
{
    KivoBillBoard board;
    // The half-size is 5 until a radius is set.
    EXPECT_EQ(board.getVertices().first(), QVector3D(-5, 5, 0));
    board.setRadius(6);
    // The corners run top left, bottom left, top right, bottom right, the order in which a
    // triangle strip fills the square.
    EXPECT_EQ(board.getVertices(),
              QVector<QVector3D>({QVector3D(-6, 6, 0), QVector3D(-6, -6, 0), QVector3D(6, 6, 0), QVector3D(6, -6, 0)}));
    EXPECT_FALSE(board.isShown()) << "not visible and nothing selected at first";
    board.setVisible(true);
    board.setHasSelectedInstance(true);
    EXPECT_TRUE(board.isShown());
    board.setGloabalVisible(false);
    EXPECT_FALSE(board.isShown());
}
