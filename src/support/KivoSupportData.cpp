/*
 * Holds the mesh of a support part, works out its bounding box and presents it to visitors.
 */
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
    if (m_vertices) {
        // Each vertex is mapped before the box grows, so a turned part gets a box round its turned
        // vertices, not a looser one round a turned box.
        for (const QVector3D& vertex : *m_vertices)
            box.expandBy(matrix.map(vertex));
    }
    return box;
}

void KivoSupportData::setVertexArray(QSharedPointer<QVector<QVector3D>> vertices)
{
    m_vertices = std::move(vertices);
    // The box depends on the vertices, so replacing them has to mark the bound as out of date.
    dirtyBound();
}
