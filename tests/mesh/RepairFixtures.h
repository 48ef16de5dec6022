#pragma once
// Small generated meshes for the repair and loader tests, completed the way the loader completes
// a mesh but without welding or centring, so offsets of a few hundred-thousandths survive.
#include "FacetTri.h"
#include "HalfEdge.h"
#include "KivoMeshBuilder.h"
#include "KivoModelData.h"

#include <QSharedPointer>
#include <QString>
#include <QVector>
#include <QVector3D>

#include <cmath>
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
