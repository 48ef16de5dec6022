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

    void setVertexArray(QSharedPointer<QVector<QVector3D>> vertices) { m_vertices = std::move(vertices); }
    // Null when none is set.
    QVector<QVector3D>* getVertexArray() const { return m_vertices.data(); }
    void setHalfEdges(QSharedPointer<std::vector<HalfEdge>> halfEdges) { m_halfEdges = std::move(halfEdges); }
    // Null when none is set.
    std::vector<HalfEdge>* getHalfEdges() const { return m_halfEdges.data(); }

private:
    QSharedPointer<QVector<QVector3D>> m_vertices;
    QSharedPointer<std::vector<HalfEdge>> m_halfEdges;
};
