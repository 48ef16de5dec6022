#pragma once
#include "HalfEdge.h"
#include "KivoDrawable.h"

#include <QSharedPointer>
#include <QVector>
#include <QVector3D>

#include <vector>

// The mesh of one support part, in the part's own coordinates.
class KivoSupportData : public KivoDrawable
{
public:
    KivoSupportData();

    void accept(KivoNodeVistor& visitor) override;
    // The vertices under the matrix; the empty box without vertices.
    KivoBoundingBoxf computeBoundingBox(const QMatrix4x4& matrix) const override;

    void setVertexArray(QSharedPointer<QVector<QVector3D>> vertices);
    // Null when none is set.
    QVector<QVector3D>* getVertexArray() const { return m_vertices.data(); }
    // One normal per triangle corner.
    void setNormalArray(QSharedPointer<QVector<QVector3D>> normals) { m_normals = std::move(normals); }
    QVector<QVector3D>* getNormalArray() const { return m_normals.data(); }
    // Three vertex indices per triangle.
    void setIndexArray(QSharedPointer<QVector<unsigned int>> indices) { m_indices = std::move(indices); }
    QVector<unsigned int>* getIndexArray() const { return m_indices.data(); }
    void setHalfEdges(QSharedPointer<std::vector<HalfEdge>> halfEdges) { m_halfEdges = std::move(halfEdges); }
    // Null when none is set.
    std::vector<HalfEdge>* getHalfEdges() const { return m_halfEdges.data(); }

private:
    QSharedPointer<QVector<QVector3D>> m_vertices;
    QSharedPointer<QVector<QVector3D>> m_normals;
    QSharedPointer<QVector<unsigned int>> m_indices;
    QSharedPointer<std::vector<HalfEdge>> m_halfEdges;
};
