/*
 * Collects mesh vertices in world space, using the matrix of the instance they are reached
 * through.
 */
#include "KivoTransformToWorldPointVisitor.h"

#include "KivoModelData.h"
#include "KivoModelInstance.h"

KivoTransformToWorldPointVisitor::KivoTransformToWorldPointVisitor()
    : KivoNodeVistor(VisitChildren)
{
}

void KivoTransformToWorldPointVisitor::apply(KivoModelInstance& node)
{
    m_instance = &node;
    // Must come before the traversal, whose mesh visits read this matrix.
    node.computeLocalToWorldMatrix(m_worldMatrix);
    traverse(node);
}

void KivoTransformToWorldPointVisitor::apply(KivoModelData& node)
{
    const QVector<QVector3D>* vertices = node.getVertexArray();
    if (vertices) {
        // Points are appended, so a second mesh's follow the first's.
        m_worldPoints.reserve(m_worldPoints.size() + vertices->size());
        for (const QVector3D& v : *vertices)
            m_worldPoints.append(m_worldMatrix * v);
    }
    m_faceArray = node.getFaceArray();
}
