/*
 * Fills the mesh handed in with an empty vertex array and returns that same mesh, whatever shape
 * is asked for.
 */
#include "KivoSupportBaseBuilder.h"

#include "KivoSupportData.h"

KivoSupportBaseBuilder::KivoSupportBaseBuilder() = default;

QSharedPointer<KivoSupportData> KivoSupportBaseBuilder::FormSupportData(KivoSupportParam::SupportShape)
{
    if (!m_mesh)
        return m_mesh;
    // A new array replaces the old one, so no vertices of an earlier mesh remain.
    m_mesh->setVertexArray(QSharedPointer<QVector<QVector3D>>::create());
    m_mesh->setIndiceArray(QSharedPointer<QVector<unsigned int>>::create());
    m_mesh->finishMesh();
    return m_mesh;
}
