/*
 * Builds a ball around the origin by computing the rings of points first and then joining pole,
 * rings and pole with triangles. There must be at least one ring. The steps are angles in radians:
 * the ball closes evenly when slices * sliceStep is a full turn and (rings + 1) * ringStep is half
 * a turn, as with 3 rings a quarter of pi apart.
 */
#include "KivoSupportBallMesh.h"

#include "KivoSupportData.h"

#include <QVector3D>
#include <QVector>

#include <cmath>

namespace KivoSupportBallMesh {

QSharedPointer<KivoSupportData> make(float radius, int slices, float sliceStep, int rings, float ringStep)
{
    QVector<QVector<QVector3D>> ring(rings);
    for (int i = 1; i <= rings; ++i) {
        const float phi = float(i) * ringStep;
        for (int j = 0; j < slices; ++j) {
            const float theta = float(j) * sliceStep;
            ring[i - 1].append(QVector3D(radius * std::cos(theta) * std::sin(phi),
                                         radius * std::sin(theta) * std::sin(phi), radius * std::cos(phi)));
        }
    }
    const QVector3D top(0.0f, 0.0f, radius);
    const QVector3D bottom(0.0f, 0.0f, -radius);
    auto vertices = QSharedPointer<QVector<QVector3D>>::create();
    auto indices = QSharedPointer<QVector<unsigned int>>::create();
    // Each triangle gets three vertices of its own, so none are shared: 8 slices and 3 rings give
    // 48 triangles and 144 vertices.
    auto triangle = [&](const QVector3D& a, const QVector3D& b, const QVector3D& c) {
        for (const QVector3D& p : {a, b, c}) {
            indices->append(unsigned(vertices->size()));
            vertices->append(p);
        }
    };
    const QVector<QVector3D>& first = ring.first();
    for (int j = 0; j < slices; ++j)
        triangle(top, first[j], first[(j + 1) % slices]);
    for (int r = 0; r + 1 < rings; ++r) {
        const QVector<QVector3D>& upper = ring[r];
        const QVector<QVector3D>& lower = ring[r + 1];
        for (int j = 0; j < slices; ++j) {
            const int k = (j + 1) % slices;
            triangle(lower[j], lower[k], upper[j]);
            triangle(lower[k], upper[k], upper[j]);
        }
    }
    const QVector<QVector3D>& last = ring.last();
    // The neighbour comes first here, the reverse of the top cap, because this fan is seen from
    // below.
    for (int j = 0; j < slices; ++j)
        triangle(bottom, last[(j + 1) % slices], last[j]);
    auto mesh = QSharedPointer<KivoSupportData>::create();
    mesh->setVertexArray(vertices);
    mesh->setIndiceArray(indices);
    mesh->finishMesh();
    return mesh;
}

} // namespace KivoSupportBallMesh
