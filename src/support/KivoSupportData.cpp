#include "KivoSupportData.h"

#include "KivoNodeVistor.h"

KivoSupportData::KivoSupportData() = default;

void KivoSupportData::accept(KivoNodeVistor& visitor)
{
    visitor.dispatch(*this);
}

KivoBoundingBoxf KivoSupportData::computeBoundingBox(const QMatrix4x4& matrix) const
{
    KivoBoundingBoxf box;
    for (const QVector3D& vertex : m_vertices)
        box.expandBy(matrix.map(vertex));
    return box;
}

void KivoSupportData::setMesh(const QVector<QVector3D>& vertices, const QVector<unsigned int>& indices,
                              const QVector<QVector3D>& normals)
{
    m_vertices = vertices;
    m_indices = indices;
    m_normals = normals;
    dirtyBound();
}
