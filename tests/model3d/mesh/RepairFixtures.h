#pragma once
// The repair and loader tests' meshes: the shared named meshes (KivoMeshFixtures.h) and the
// damaged variants only these tests need.
#include "KivoTestModels.h"

#include <QHash>
#include <QPair>
#include <QSharedPointer>
#include <QString>
#include <QVector>
#include <QVector3D>

#include <cmath>
#include <utility>
#include <vector>

namespace RepairFixtures {

using Mesh = KivoTest::Meshes::IndexedMesh;

using KivoTest::arraysConsistent;
using KivoTest::complete;
using KivoTest::Meshes::cube;
using KivoTest::Meshes::openCone;
using KivoTest::Meshes::withoutTriangle;

// The cube slit open along the edges 0-5 and 0-4: the triangle (0, 5, 4) uses a copy of vertex 0
// moved by `offset` along y, and stays attached to the rest through its edge 5-4.
inline Mesh slitCube(float offset)
{
    Mesh m = cube();
    m.vertices << m.vertices[0] + QVector3D(0, offset, 0);
    m.indices[15] = 8;
    return m;
}

// A closed UV sphere, wound outward: poles 0 and the last vertex, rings of `slices` between.
inline Mesh sphere(int slices, int stacks, float radius = 10.0f)
{
    Mesh m;
    const double pi = 3.14159265358979323846;
    m.vertices << QVector3D(0, 0, radius);
    for (int i = 1; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            const double theta = pi * i / stacks, phi = 2 * pi * j / slices;
            m.vertices << QVector3D(float(radius * std::sin(theta) * std::cos(phi)),
                                    float(radius * std::sin(theta) * std::sin(phi)), float(radius * std::cos(theta)));
        }
    const unsigned int south = unsigned(m.vertices.size());
    m.vertices << QVector3D(0, 0, -radius);
    auto ring = [&](int i, int j) { return unsigned(1 + (i - 1) * slices + j % slices); };
    for (int j = 0; j < slices; ++j)
        m.indices << 0u << ring(1, j) << ring(1, j + 1);
    for (int i = 1; i + 1 < stacks; ++i)
        for (int j = 0; j < slices; ++j)
            m.indices << ring(i, j) << ring(i + 1, j) << ring(i + 1, j + 1) << ring(i, j) << ring(i + 1, j + 1)
                      << ring(i, j + 1);
    for (int j = 0; j < slices; ++j)
        m.indices << south << ring(stacks - 1, j + 1) << ring(stacks - 1, j);
    return m;
}

// The mesh with every triangle for which `pick(t)` holds wound backwards.
template <class Pick>
Mesh flipped(Mesh m, Pick pick)
{
    for (int t = 0; 3 * t + 2 < m.indices.size(); ++t)
        if (pick(t))
            std::swap(m.indices[3 * t + 1], m.indices[3 * t + 2]);
    return m;
}

// Directed edges that occur more than once among the triangles (0 in a consistently wound
// manifold).
inline int repeatedDirectedEdges(const KivoModelData& model)
{
    QHash<QPair<unsigned int, unsigned int>, int> seen;
    int repeated = 0;
    const auto& idx = *model.getIndexArray();
    for (int t = 0; t + 2 < idx.size(); t += 3)
        for (int d = 0; d < 3; ++d)
            repeated += seen[qMakePair(idx[t + d], idx[t + (d + 1) % 3])]++ > 0;
    return repeated;
}

// The volume the triangles enclose, positive when they are wound outward.
inline double signedVolume(const KivoModelData& model)
{
    const auto& v = *model.getVertexArray();
    const auto& idx = *model.getIndexArray();
    double volume = 0;
    for (int t = 0; t + 2 < idx.size(); t += 3)
        volume += QVector3D::dotProduct(v[int(idx[t])], QVector3D::crossProduct(v[int(idx[t + 1])], v[int(idx[t + 2])]))
            / 6.0;
    return volume;
}


} // namespace RepairFixtures
