/*
 * Flattens the scene into world-space meshes for slicing. Entering a model or support instance
 * pushes its local-to-world matrix, the meshes below are transformed by the top of that stack, and
 * leaving pops it. Results pile up over several visits until reset().
 */
#include "KivoCollectSliceInfoVisitor.h"

#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoSupportData.h"
#include "KivoSupportInstance.h"

KivoCollectSliceInfoVisitor::KivoCollectSliceInfoVisitor()
    : KivoNodeVistor(VisitChildren)
{
    m_modelMatrixStack.append(QMatrix4x4());
}

void KivoCollectSliceInfoVisitor::apply(KivoModelInstance& instance)
{
    // Set before the children are walked, because the mesh below reads its mirror flag and owner
    // from here.
    m_currentInstance = &instance;
    QMatrix4x4 matrix = m_modelMatrixStack.last();
    instance.computeLocalToWorldMatrix(matrix);
    m_modelMatrixStack.append(matrix);
    traverse(instance);
    // Restores the parent's matrix, so the next sibling does not inherit this instance's
    // placement.
    m_modelMatrixStack.removeLast();
}

void KivoCollectSliceInfoVisitor::apply(KivoSupportInstance& instance)
{
    QMatrix4x4 matrix = m_modelMatrixStack.last();
    instance.computeLocalToWorldMatrix(matrix);
    m_modelMatrixStack.append(matrix);
    traverse(instance);
    m_modelMatrixStack.removeLast();
}

SliceMeshInfo KivoCollectSliceInfoVisitor::collect(const QVector<QVector3D>* vertices,
                                                   const std::vector<HalfEdge>* halfEdges) const
{
    const QMatrix4x4& matrix = m_modelMatrixStack.last();
    SliceMeshInfo info;
    // Created even without source vertices, so users of the result get an empty array and not a
    // null pointer.
    info.vertices = QSharedPointer<QVector<QVector3D>>::create();
    if (vertices) {
        info.vertices->reserve(vertices->size());
        for (const QVector3D& v : *vertices)
            info.vertices->append(matrix * v);
    }
    info.halfEdges = halfEdges;
    return info;
}

void KivoCollectSliceInfoVisitor::apply(KivoModelData& model)
{
    SliceMeshInfo info = collect(model.getVertexArray(), model.getHalfEdgeArray());
    // Mirroring one or three axes turns the triangle winding inside out, while two mirrors cancel
    // out; the half edges keep the mesh's original order either way.
    info.mirrored = m_currentInstance && KivoModelInstance::isOddMirror(m_currentInstance->getMirrorFlag());
    info.instance = m_currentInstance;
    m_info.modelMeshes.append(info);
}

void KivoCollectSliceInfoVisitor::apply(KivoSupportData& part)
{
    m_info.supportMeshes.append(collect(part.getVertexArray(), part.getHalfEdges()));
}

void KivoCollectSliceInfoVisitor::reset()
{
    m_info.modelMeshes.clear();
    m_info.supportMeshes.clear();
}
