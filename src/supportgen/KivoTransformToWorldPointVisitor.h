#pragma once
// Turns every vertex of the visited model's mesh into world coordinates, in vertex order. Accept
// it on a model instance (the instance's transform is composed onto the matrix, which is never
// reset: visiting two instances composes both) or on a mesh directly (vertices unchanged).
#include "FacetTri.h"
#include "KivoNodeVistor.h"

#include <QMatrix4x4>
#include <QVector3D>
#include <QVector>

#include <vector>

class KivoTransformToWorldPointVisitor : public KivoNodeVistor
{
public:
    KivoTransformToWorldPointVisitor();

    QVector<QVector3D> getWorldPoints() { return m_worldPoints; }
    std::vector<FacetTri>* getFaceArray() const { return m_faceArray; }
    void setFaceArray(std::vector<FacetTri>* faces) { m_faceArray = faces; }

    void reset() override {}
    using KivoNodeVistor::apply;
    void apply(KivoModelInstance& node) override;
    void apply(KivoModelData& node) override;

private:
    QVector<QVector3D> m_worldPoints;
    std::vector<FacetTri>* m_faceArray = nullptr;
    QMatrix4x4 m_worldMatrix;
    KivoModelInstance* m_instance = nullptr;
};
