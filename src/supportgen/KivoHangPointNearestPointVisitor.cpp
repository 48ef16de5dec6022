/*
 * Collects the three corners of one chosen face in world coordinates. Visiting an instance stores
 * its matrix and then goes on to its children; visiting the mesh data uses that matrix, so the
 * instance has to come first.
 */
#include "KivoHangPointNearestPointVisitor.h"

#include "KivoModelData.h"
#include "KivoModelInstance.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

KivoHangPointNearestPointVisitor::KivoHangPointNearestPointVisitor()
    : KivoNodeVistor(VisitChildren)
{
}

void KivoHangPointNearestPointVisitor::apply(KivoModelInstance& node)
{
    m_instance = &node;
    node.computeLocalToWorldMatrix(m_worldMatrix);
    traverse(node);
}

void KivoHangPointNearestPointVisitor::apply(KivoModelData& node)
{
    const std::vector<HalfEdge>* halfEdgeArray = node.getHalfEdgeArray();
    const std::vector<FacetTri>* faces = node.getFaceArray();
    const QVector<QVector3D>* vertices = node.getVertexArray();
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    if (!faces || m_faceIndex < 0 || size_t(m_faceIndex) >= faces->size())
        throw std::out_of_range("face index outside the face array");
    if (!halfEdgeArray || !vertices)
        throw std::out_of_range("mesh without half edges or vertices");
    const std::vector<HalfEdge> halfEdges = *halfEdgeArray;
    // The corners are found by following next twice from the face's first half edge; at() throws
    // on a broken link.
    const std::uint32_t e0 = (*faces)[size_t(m_faceIndex)].firstHalfEdge;
    const std::uint32_t e1 = halfEdges.at(e0).next;
    const std::uint32_t e2 = halfEdges.at(e1).next;
    const std::uint32_t corners[3] = {halfEdges.at(e0).vertex, halfEdges.at(e1).vertex, halfEdges.at(e2).vertex};
    // All corners are checked before the append, so a failure leaves m_validPoints as it was.
    for (std::uint32_t v : corners) {
        if (v >= std::uint32_t(vertices->size()))
            throw std::out_of_range("corner outside the vertex array");
    }
    const QVector3D a = (*vertices)[int(corners[0])];
    const QVector3D b = (*vertices)[int(corners[1])];
    const QVector3D c = (*vertices)[int(corners[2])];
    // Points are appended, so repeated visits add up.
    m_validPoints << m_worldMatrix * a << m_worldMatrix * b << m_worldMatrix * c;
}
