#pragma once
// Small generated meshes for the repair and loader tests, completed the way the loader completes
// a mesh but without welding or centring, so offsets of a few hundred-thousandths survive.
#include "FacetTri.h"
#include "HalfEdge.h"
#include "KivoMeshBuilder.h"
#include "KivoModelData.h"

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

struct Mesh
{
    QVector<QVector3D> vertices;
    QVector<unsigned int> indices;
};

inline QSharedPointer<KivoModelData> complete(const Mesh& mesh)
{
    auto model = QSharedPointer<KivoModelData>::create();
    model->setVertexArray(QSharedPointer<QVector<QVector3D>>::create(mesh.vertices));
    model->setIndiceArray(QSharedPointer<QVector<unsigned int>>::create(mesh.indices));
    KivoMeshBuilder::generateNormals(*model);
    KivoMeshBuilder::generatePickColors(*model);
    TriangleIndexFunctor<KivoTopologyFunctor> topology;
    KivoMeshBuilder::buildHalfEdges(*model, topology);
    KivoMeshBuilder::generateFaces(*model);
    return model;
}

// Unit cube, 8 vertices, 12 outward triangles.
inline Mesh cube(float size = 10.0f)
{
    Mesh m;
    for (int i = 0; i < 8; ++i)
        m.vertices << QVector3D((i & 1) ? size : 0, (i & 2) ? size : 0, (i & 4) ? size : 0);
    m.indices = {0, 2, 3, 0, 3, 1,  // bottom (z = 0, facing -z)
                 4, 5, 7, 4, 7, 6,  // top
                 0, 1, 5, 0, 5, 4,  // y = 0
                 2, 6, 7, 2, 7, 3,  // y = size
                 0, 4, 6, 0, 6, 2,  // x = 0
                 1, 3, 7, 1, 7, 5}; // x = size
    return m;
}

inline Mesh withoutTriangle(Mesh m, int triangle)
{
    m.indices.remove(3 * triangle, 3);
    return m;
}

// The cube slit open along the edges 0-5 and 0-4: the triangle (0, 5, 4) uses a copy of vertex 0
// moved by `offset` along y, and stays attached to the rest through its edge 5-4.
inline Mesh slitCube(float offset)
{
    Mesh m = cube();
    m.vertices << m.vertices[0] + QVector3D(0, offset, 0);
    m.indices[15] = 8;
    return m;
}

// A cone over a regular n-gon without its base: one planar hole of n edges.
inline Mesh openCone(int n, float radius = 10.0f)
{
    Mesh m;
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < n; ++i)
        m.vertices << QVector3D(float(radius * std::cos(2 * pi * i / n)), float(radius * std::sin(2 * pi * i / n)), 0.0f);
    m.vertices << QVector3D(0, 0, radius);
    for (int i = 0; i < n; ++i)
        m.indices << unsigned(i) << unsigned((i + 1) % n) << unsigned(n);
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

// Every array agrees with the triangle count, every face names half edges whose vertices are
// its index entries, and no index is past the vertex array.
inline QString arraysConsistent(const KivoModelData& model)
{
    const auto& idx = *model.getIndexArray();
    const int triangles = idx.size() / 3;
    if (idx.size() % 3)
        return "index count not a multiple of 3";
    if (model.getNormalArray()->size() != idx.size())
        return "normal count differs from index count";
    if (model.getColorArray()->size() != idx.size())
        return "colour count differs from index count";
    if (int(model.getFaceArray()->size()) != triangles)
        return "face count differs from triangle count";
    const auto& edges = *model.getHalfEdgeArray();
    for (int t = 0; t < triangles; ++t) {
        unsigned int h = (*model.getFaceArray())[t].firstHalfEdge;
        for (int d = 0; d < 3; ++d) {
            if (h >= edges.size())
                return QString("face %1 names a half edge past the array").arg(t);
            if (edges[h].vertex != idx[3 * t + d])
                return QString("face %1 corner %2 disagrees with its half edge").arg(t).arg(d);
            h = edges[h].next;
        }
        for (int d = 0; d < 3; ++d)
            if (int(idx[3 * t + d]) >= model.getVertexArray()->size())
                return QString("triangle %1 names a vertex past the array").arg(t);
    }
    return QString();
}

} // namespace RepairFixtures
