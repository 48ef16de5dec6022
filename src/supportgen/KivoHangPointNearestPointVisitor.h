#pragma once
// Reads the three corners of one triangle of the visited model in world coordinates. Choose the
// triangle by its position in the face array (setFaceIndex) and accept the visitor on the model
// instance; each visited mesh appends three points. A face index outside the face array throws
// std::out_of_range and appends nothing. The mirror flag is not consulted.
#include "KivoNodeVistor.h"

#include <QMatrix4x4>
#include <QVector3D>
#include <QVector>

class KivoHangPointNearestPointVisitor : public KivoNodeVistor
{
public:
    KivoHangPointNearestPointVisitor();

    void setFaceIndex(long index) { m_faceIndex = index; }
    QVector<QVector3D> getValidPoints() const { return m_validPoints; }
    // Never written: the zero vector.
    QVector3D getFaceNormal() const { return m_faceNormal; }

    using KivoNodeVistor::apply;
    void apply(KivoModelInstance& node) override;
    void apply(KivoModelData& node) override;

private:
    QVector<QVector3D> m_validPoints;
    QVector3D m_faceNormal;
    // No triangle before setFaceIndex.
    long m_faceIndex = -1;
    QMatrix4x4 m_worldMatrix;
    KivoModelInstance* m_instance = nullptr;
};
