#include "KivoPositionAttitudeTransfrom.h"

KivoPositionAttitudeTransfrom::KivoPositionAttitudeTransfrom() = default;

KivoPositionAttitudeTransfrom::KivoPositionAttitudeTransfrom(
    const KivoPositionAttitudeTransfrom& other) = default;

void KivoPositionAttitudeTransfrom::computeLocalToWorldMatrix(QMatrix4x4& matrix) const
{
    matrix.translate(m_position);
    matrix.rotate(m_attitude);
    matrix.scale(m_scale);
}

void KivoPositionAttitudeTransfrom::computeWorldToLocalMatrix(QMatrix4x4& matrix) const
{
    QMatrix4x4 local;
    computeLocalToWorldMatrix(local);
    matrix = local.inverted();
}

void KivoPositionAttitudeTransfrom::setPosition(const QVector3D& position)
{
    // The bound lives in the parent's coordinates, so a move shifts it exactly; interactive
    // drags call this on every mouse step and must not walk the mesh.
    const QVector3D delta = position - m_position;
    if (m_boundingBox.isValid()) {
        m_boundingBox.min += delta;
        m_boundingBox.max += delta;
    }
    m_position = position;
    dirtyParentBound();
}

void KivoPositionAttitudeTransfrom::setAttitude(const QQuaternion& attitude)
{
    m_attitude = attitude;
    dirtyBound();
}

void KivoPositionAttitudeTransfrom::setScale(const QVector3D& scale)
{
    m_scale = scale;
    dirtyBound();
}
