#pragma once
// Large generated meshes shared by the benchmarks.
#include "KivoModelData.h"

#include <QSharedPointer>
#include <QVector>
#include <QVector3D>

#include <cmath>

namespace KivoBench {

// A gently waved grid of n x n quads at 0.1 mm pitch, two triangles each (2n² triangles), with
// no normals or other arrays: what the interactive paths see before anything is derived.
inline QSharedPointer<KivoModelData> wavyGrid(int n)
{
    QSharedPointer<QVector<QVector3D>> vertices = QSharedPointer<QVector<QVector3D>>::create();
    vertices->reserve((n + 1) * (n + 1));
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            vertices->append(QVector3D(x * 0.1f, y * 0.1f, 0.5f * std::sin(x * 0.05f) * std::cos(y * 0.05f)));
    QSharedPointer<QVector<unsigned int>> indices = QSharedPointer<QVector<unsigned int>>::create();
    indices->reserve(n * n * 6);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const unsigned int a = y * (n + 1) + x;
            const unsigned int b = a + 1;
            const unsigned int c = a + n + 1;
            const unsigned int d = c + 1;
            *indices << a << b << d << a << d << c;
        }
    }
    QSharedPointer<KivoModelData> mesh = QSharedPointer<KivoModelData>::create();
    mesh->setVertexArray(vertices);
    mesh->setIndiceArray(indices);
    return mesh;
}

} // namespace KivoBench
