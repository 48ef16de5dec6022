/*
 * Holds the view as a shift, a current rotation about a pivot and a matrix of earlier rotations,
 * which localMatrix() multiplies together. Pitch and yaw change just the current attitude;
 * setPivotPoint() folds that attitude into the matrix so that turning can go on about another
 * point.
 */
#include "KivoWorldViewTransfrom.h"

namespace {

constexpr int kPitchTries = 10;

QMatrix4x4 rotation(const QQuaternion& q)
{
    QMatrix4x4 m;
    m.rotate(q);
    return m;
}

} // namespace

KivoWorldViewTransfrom::KivoWorldViewTransfrom()
    : m_attitude(defaultAttitude())
{
}

QQuaternion KivoWorldViewTransfrom::defaultAttitude()
{
    // The right-hand factor acts first: 25 degrees about z, then 295 about x.
    return QQuaternion::fromAxisAndAngle(QVector3D(1, 0, 0), 295.0f)
        * QQuaternion::fromAxisAndAngle(QVector3D(0, 0, 1), 25.0f);
}

void KivoWorldViewTransfrom::reset()
{
    m_pivotPoint = QVector3D();
    m_rotationMatrix.setToIdentity();
    m_position = QVector3D();
    m_attitude = defaultAttitude();
}

// Clears the pivot and the earlier rotations so that the given attitude is the whole rotation; the
// position stays.
void KivoWorldViewTransfrom::setAttitude(const QQuaternion& attitude)
{
    m_attitude = attitude;
    m_pivotPoint = QVector3D();
    m_rotationMatrix.setToIdentity();
}

QMatrix4x4 KivoWorldViewTransfrom::obtainCurrentRotMatrix() const
{
    QMatrix4x4 m;
    m.translate(m_pivotPoint);
    m.rotate(m_attitude);
    m.translate(-m_pivotPoint);
    return m;
}

QMatrix4x4 KivoWorldViewTransfrom::localMatrix() const
{
    QMatrix4x4 m;
    m.translate(m_position);
    return m * obtainCurrentRotMatrix() * m_rotationMatrix;
}

void KivoWorldViewTransfrom::computeLocalToWorldMatrix(QMatrix4x4& matrix) const
{
    matrix = matrix * localMatrix();
}

void KivoWorldViewTransfrom::computeWorldToLocalMatrix(QMatrix4x4& matrix) const
{
    matrix = matrix * localMatrix().inverted();
}

void KivoWorldViewTransfrom::rotatePitch(float angle)
{
    const QMatrix4x4 current = obtainCurrentRotMatrix() * m_rotationMatrix;
    float a = angle;
    // Halves the angle until the model's z axis still points up on the screen (y > 0). From the
    // default attitude, 80 degrees would give 295 + 80 = 375 and y of about -0.26, so 40 is tried:
    // 335 gives 0.42 and is taken. If all ten tries fail, the attitude stays as it was.
    for (int i = 0; i < kPitchTries; ++i, a /= 2.0f) {
        const QQuaternion q = QQuaternion::fromAxisAndAngle(QVector3D(1, 0, 0), a);
        const QVector3D up = (rotation(q) * current).mapVector(QVector3D(0, 0, 1));
        if (up.y() > 0.0f) {
            m_attitude = q * m_attitude;
            return;
        }
    }
}

void KivoWorldViewTransfrom::rotateYaw(float angle)
{
    // Turning about the model's own z axis, as it now lies in the view, leaves its tilt unchanged,
    // so no check like the one in rotatePitch() is needed.
    const QVector3D axis = (obtainCurrentRotMatrix() * m_rotationMatrix).mapVector(QVector3D(0, 0, 1));
    m_attitude = QQuaternion::fromAxisAndAngle(axis, angle) * m_attitude;
}

void KivoWorldViewTransfrom::setPivotPoint(const QVector3D& point)
{
    // The fold must come first, while the old pivot and attitude are still in place. With the
    // attitude then reset to identity, the local matrix is the same as before and the view does
    // not jump.
    m_rotationMatrix = obtainCurrentRotMatrix() * m_rotationMatrix;
    m_pivotPoint = m_rotationMatrix.map(point);
    m_attitude = QQuaternion();
}
