#pragma once
#include "KivoTransform.h"

#include <QMatrix4x4>
#include <QQuaternion>
#include <QVector3D>

// The camera node of the work view: everything below it is turned about a movable pivot (pitch
// about the screen's horizontal axis, yaw about the scene's vertical axis) and panned. Its
// matrix is T(position) T(pivot) R(attitude) T(-pivot) rotationMatrix, where rotationMatrix
// holds the turns baked in by earlier pivot changes. A pitch that would show the scene upside
// down is reduced by halves, or refused.
class KivoWorldViewTransfrom : public KivoTransform
{
public:
    KivoWorldViewTransfrom();

    void computeLocalToWorldMatrix(QMatrix4x4& matrix) const override;
    // matrix x the inverse of the node's matrix.
    void computeWorldToLocalMatrix(QMatrix4x4& matrix) const override;

    // Back to the default attitude with no pivot, pan or baked turns.
    void reset();
    void setPosition(const QVector3D& position) { m_position = position; }
    const QVector3D& getPosition() const { return m_position; }
    // The attitude alone (about the origin) describes the view: pivot and baked turns go.
    void setAttitude(const QQuaternion& attitude);
    const QQuaternion& getAttitude() const { return m_attitude; }
    void move(const QVector3D& offset) { m_position += offset; }
    // Degrees; reduced by halves up to ten times until the scene's up axis still points up on
    // the screen, otherwise nothing changes.
    void rotatePitch(float angle);
    // Degrees about the scene's z axis through the pivot; no limit.
    void rotateYaw(float angle);
    // Makes the scene point the centre of later turns without moving the picture.
    void setPivotPoint(const QVector3D& point);
    const QVector3D& getPivotPoint() const { return m_pivotPoint; }
    const QMatrix4x4& getRotationMatrix() const { return m_rotationMatrix; }
    // T(pivot) R(attitude) T(-pivot).
    QMatrix4x4 obtainCurrentRotMatrix() const;

    static QQuaternion defaultAttitude();

private:
    QMatrix4x4 localMatrix() const;

    QVector3D m_pivotPoint;
    QMatrix4x4 m_rotationMatrix;
    QVector3D m_position;
    QQuaternion m_attitude;
};
