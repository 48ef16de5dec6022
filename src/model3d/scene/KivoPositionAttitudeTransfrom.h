#pragma once
#include "KivoTransform.h"

#include <QQuaternion>
#include <QVector3D>

// A transform given by position, attitude and scale: local = T(position) R(attitude) S(scale).
class KivoPositionAttitudeTransfrom : public KivoTransform
{
public:
    KivoPositionAttitudeTransfrom();
    KivoPositionAttitudeTransfrom(const KivoPositionAttitudeTransfrom& other);

    void computeLocalToWorldMatrix(QMatrix4x4& matrix) const override;
    // Discards the incoming matrix: it becomes the inverse of the (possibly overridden) local
    // matrix.
    void computeWorldToLocalMatrix(QMatrix4x4& matrix) const override;

    // Shifts the cached bound by the move instead of recomputing it, then dirties the parents.
    void setPosition(const QVector3D& position);
    const QVector3D& getPosition() const { return m_position; }
    // Dirties the bound.
    void setAttitude(const QQuaternion& attitude);
    const QQuaternion& getAttitude() const { return m_attitude; }
    // Dirties the bound.
    void setScale(const QVector3D& scale);
    const QVector3D& getScale() const { return m_scale; }

protected:
    QVector3D m_position{0.0f, 0.0f, 0.0f};
    QQuaternion m_attitude;
    QVector3D m_scale{1.0f, 1.0f, 1.0f};
};
