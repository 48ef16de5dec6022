#pragma once
#include "KivoDrawable.h"

#include <QVector3D>
#include <QVector>

// The mesh of one support part, in the part's own coordinates.
class KivoSupportData : public KivoDrawable
{
public:
    KivoSupportData();

    void accept(KivoNodeVistor& visitor) override;
    // The vertices under the matrix; empty without vertices.
    KivoBoundingBoxf computeBoundingBox(const QMatrix4x4& matrix) const override;

    const QVector<QVector3D>& getVertexArray() const { return m_vertices; }
    // One normal per triangle corner.
    const QVector<QVector3D>& getNormalArray() const { return m_normals; }
    // Three entries per triangle.
    const QVector<unsigned int>& getIndexArray() const { return m_indices; }
    // Replaces the mesh and marks the bound stale.
    void setMesh(const QVector<QVector3D>& vertices, const QVector<unsigned int>& indices,
                 const QVector<QVector3D>& normals = QVector<QVector3D>());

private:
    QVector<QVector3D> m_vertices;
    QVector<QVector3D> m_normals;
    QVector<unsigned int> m_indices;
};
