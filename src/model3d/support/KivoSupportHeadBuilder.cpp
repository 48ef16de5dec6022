/*
 * Writes a closed ten-sided frustum into the mesh handed in earlier, as loose triangles whose
 * corners are not shared. The centres, radii and mesh have to be set before FormSupportData runs,
 * because it reads them at that moment.
 */
#include "KivoSupportHeadBuilder.h"

#include "KivoSupportData.h"

#include <QVector>

#include <cmath>

KivoSupportHeadBuilder::KivoSupportHeadBuilder() = default;

QSharedPointer<KivoSupportData> KivoSupportHeadBuilder::FormSupportData(KivoSupportParam::SupportShape)
{
    if (!m_mesh)
        return m_mesh;
    const int sides = 10;
    // Only the distance between the centres shapes the mesh; the node places and turns it.
    const float h = 0.5f * (m_upCenter - m_downCenter).length();
    QVector3D up[sides];
    QVector3D down[sides];
    for (int k = 0; k < sides; ++k) {
        // The step is a full turn divided by ten, so it has to change together with `sides`.
        const float theta = float(k) * 0.62831855f;
        up[k] = QVector3D(std::cos(theta) * m_upRadius, std::sin(theta) * m_upRadius, h);
        down[k] = QVector3D(std::cos(theta) * m_downRadius, std::sin(theta) * m_downRadius, -h);
    }
    const QVector3D upCenter(0.0f, 0.0f, h);
    const QVector3D downCenter(0.0f, 0.0f, -h);

    auto vertices = QSharedPointer<QVector<QVector3D>>::create();
    auto indices = QSharedPointer<QVector<unsigned int>>::create();
    // Each side needs four triangles, one in each cap and two in the wall: 12 corners, 120 in all.
    vertices->reserve(sides * 12);
    indices->reserve(sides * 12);
    auto triangle = [&](const QVector3D& a, const QVector3D& b, const QVector3D& c) {
        for (const QVector3D& p : {a, b, c}) {
            indices->append(unsigned(vertices->size()));
            vertices->append(p);
        }
    };
    for (int k = 0; k < sides; ++k)
        triangle(upCenter, up[k], up[(k + 1) % sides]);
    // The ring runs backwards here so that the lower cap faces -Z; the other triangles also wind
    // counter-clockwise seen from outside.
    for (int k = 0; k < sides; ++k)
        triangle(downCenter, down[(k + 1) % sides], down[k]);
    for (int k = 0; k < sides; ++k) {
        // The modulo closes the ring: side 9 joins corner 9 to corner 0.
        const int n = (k + 1) % sides;
        triangle(down[k], down[n], up[k]);
        triangle(down[n], up[n], up[k]);
    }
    m_mesh->setVertexArray(vertices);
    m_mesh->setIndiceArray(indices);
    m_mesh->finishMesh();
    return m_mesh;
}
