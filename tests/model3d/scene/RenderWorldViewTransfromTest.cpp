// The camera node: start attitude, pitch guard, pivot invariance, yaw wrap, setters.
#include "KivoWorldViewTransfrom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The matrix starts as identity, so the result is the camera's own matrix whether the call
// multiplies into its argument or overwrites it.
QMatrix4x4 matrixOf(const KivoWorldViewTransfrom& camera)
{
    QMatrix4x4 m;
    camera.computeLocalToWorldMatrix(m);
    return m;
}

// The tolerance is absolute and shared by all sixteen entries. Rotation entries stay within -1..1,
// but the translation column can reach about 100, so cases with a distant camera or several
// chained turns pass a looser value.
void expectMatrixNear(const QMatrix4x4& a, const QMatrix4x4& b, float tolerance, const char* what)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(a(row, column), b(row, column), tolerance) << what << " at (" << row << ", " << column << ")";
}

// The scene's up axis as the screen sees it.
QVector3D screenUp(const KivoWorldViewTransfrom& camera)
{
    // mapVector leaves out the translation, so position and pivot have no influence here. A y
    // above zero means the up axis points up the screen.
    return matrixOf(camera).mapVector(QVector3D(0, 0, 1));
}

} // namespace

TEST(KivoWorldViewTransfrom, StartsAtTheDefaultAttitudeWithoutTranslation)
{
    KivoWorldViewTransfrom camera;
    QMatrix4x4 expected;
    // The right-hand quaternion acts first: 25 degrees about z, then 295 about x. The z turn
    // leaves the up axis alone, and the x turn gives it y = -sin 295 = sin 65.
    expected.rotate(QQuaternion::fromAxisAndAngle(1, 0, 0, 295) * QQuaternion::fromAxisAndAngle(0, 0, 1, 25));
    expectMatrixNear(matrixOf(camera), expected, 1e-6f, "new camera");

    camera.move(QVector3D(4, 5, 6));
    camera.setPivotPoint(QVector3D(10, 0, 0));
    camera.rotateYaw(30);
    camera.reset();
    expectMatrixNear(matrixOf(camera), expected, 1e-6f, "reset camera");
}

TEST(KivoWorldViewTransfrom, PitchIsHalvedUntilTheSceneStaysUpright)
{
    // The default view tilts the plate 65 degrees back: a further 90 would show it from below
    // (up axis pointing down the screen), so the tilt is halved to 45, leaving 20 degrees.
    KivoWorldViewTransfrom camera;
    camera.rotatePitch(90);
    const float rad = float(M_PI) / 180.0f;
    EXPECT_NEAR(screenUp(camera).y(), std::sin(20 * rad), 1e-4f);
    EXPECT_NEAR(screenUp(camera).z(), std::cos(20 * rad), 1e-4f);

    KivoWorldViewTransfrom fits;
    fits.rotatePitch(30);
    EXPECT_NEAR(screenUp(fits).y(), std::sin(35 * rad), 1e-4f) << "a tilt that fits is taken whole";
    // The 35 degrees left grow to 35 + 60 = 95. That is past the edge-on view at 90, so z turns
    // negative while y stays positive.
    fits.rotatePitch(-60);
    EXPECT_NEAR(screenUp(fits).y(), std::sin(95 * rad), 1e-4f) << "tilting back has no guard of its own";
}

TEST(KivoWorldViewTransfrom, PitchAtTheLimitChangesNothing)
{
    // Looking straight down: the up axis points out of the screen, so every forward tilt and
    // all its halvings would turn it downwards.
    KivoWorldViewTransfrom camera;
    // With the identity attitude the up axis has y = 0. A pitch of 10 makes it -sin 10, and 5, 2.5
    // and so on stay negative too, while -10 gives +sin 10.
    camera.setAttitude(QQuaternion());
    camera.rotatePitch(10);
    EXPECT_EQ(camera.getAttitude(), QQuaternion()) << "ten failed tries leave the attitude";
    camera.rotatePitch(-10);
    EXPECT_NE(camera.getAttitude(), QQuaternion()) << "tilting back is allowed";
    EXPECT_GT(screenUp(camera).y(), 0.0f);
}

TEST(KivoWorldViewTransfrom, YawOfAFullTurnReturnsTheView)
{
    KivoWorldViewTransfrom camera;
    camera.setPivotPoint(QVector3D(20, -10, 5));
    camera.rotatePitch(12);
    const QMatrix4x4 before = matrixOf(camera);
    // Matrices are compared because a full turn can flip the sign of a quaternion without changing
    // the rotation it stands for.
    camera.rotateYaw(360);
    expectMatrixNear(matrixOf(camera), before, 1e-4f, "after 360 degrees");
    camera.rotateYaw(120);
    camera.rotateYaw(120);
    camera.rotateYaw(120);
    expectMatrixNear(matrixOf(camera), before, 1e-3f, "after three thirds");
}

TEST(KivoWorldViewTransfrom, PivotChangeKeepsThePictureAndTheScreenPositionOfThePivot)
{
    KivoWorldViewTransfrom camera;
    camera.setPosition(QVector3D(3, -2, -100));
    camera.rotateYaw(40);
    const QMatrix4x4 before = matrixOf(camera);
    const QVector3D pivot(25, 15, 0);
    camera.setPivotPoint(pivot);
    expectMatrixNear(matrixOf(camera), before, 1e-4f, "setPivotPoint alone");

    const QVector3D pivotOnScreen = matrixOf(camera).map(pivot);
    camera.rotateYaw(73);
    const QVector3D afterYaw = matrixOf(camera).map(pivot);
    EXPECT_NEAR((afterYaw - pivotOnScreen).length(), 0.0f, 1e-3f) << "yaw turns about the pivot";
    camera.rotatePitch(15);
    EXPECT_NEAR((matrixOf(camera).map(pivot) - pivotOnScreen).length(), 0.0f, 1e-3f) << "pitch too";
    // The origin lies about 29 units from the pivot, so real turns must carry it along. Without
    // this check a camera that ignored both rotations would pass.
    EXPECT_GT((matrixOf(camera).map(QVector3D(0, 0, 0)) - before.map(QVector3D(0, 0, 0))).length(), 1.0f)
        << "other points do move";
}

TEST(KivoWorldViewTransfrom, SetAttitudeDiscardsPivotAndBakedTurns)
{
    KivoWorldViewTransfrom camera;
    // Pivot and yaw are set first so that there is something to discard. No position is set, hence
    // the expected matrix is a pure rotation.
    camera.setPivotPoint(QVector3D(10, 10, 0));
    camera.rotateYaw(30);
    const QQuaternion q = QQuaternion::fromAxisAndAngle(0, 1, 0, 20);
    camera.setAttitude(q);
    EXPECT_EQ(camera.getPivotPoint(), QVector3D());
    EXPECT_TRUE(camera.getRotationMatrix().isIdentity());
    QMatrix4x4 expected;
    expected.rotate(q);
    expectMatrixNear(matrixOf(camera), expected, 1e-6f, "attitude alone");
}

TEST(KivoWorldViewTransfrom, MovesAddUpAndTheInverseUndoesTheMatrix)
{
    KivoWorldViewTransfrom a;
    a.setPosition(QVector3D(1, 2, 3));
    a.move(QVector3D(1, 0, 0));
    a.move(QVector3D(1, 0, 0));
    KivoWorldViewTransfrom b;
    b.setPosition(QVector3D(3, 2, 3));
    expectMatrixNear(matrixOf(a), matrixOf(b), 1e-6f, "two moves");

    a.setPivotPoint(QVector3D(5, 5, 5));
    a.rotatePitch(20);
    QMatrix4x4 m = matrixOf(a);
    // The call multiplies the inverse into the matrix it is given, so passing the camera's own
    // matrix must leave the identity.
    a.computeWorldToLocalMatrix(m);
    expectMatrixNear(m, QMatrix4x4(), 1e-5f, "matrix times its inverse");
}
