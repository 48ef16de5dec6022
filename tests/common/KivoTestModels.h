#pragma once
// The named meshes (KivoMeshFixtures.h) as the mesh library's classes, and the invariants every
// built model must keep. Header-only: include it only from suites that link kivo_mesh.
#include "KivoMeshFixtures.h"

#include "FacetTri.h"
#include "HalfEdge.h"
#include "KivoMeshBuilder.h"
#include "KivoModelData.h"

#include <QSharedPointer>
#include <QString>

namespace KivoTest {

// The mesh's arrays as they stand: no welding, no normals.
inline QSharedPointer<KivoModelData> modelData(const Meshes::IndexedMesh& mesh)
{
    auto model = QSharedPointer<KivoModelData>::create();
    model->setVertexArray(QSharedPointer<QVector<QVector3D>>::create(mesh.vertices));
    model->setIndiceArray(QSharedPointer<QVector<unsigned int>>::create(mesh.indices));
    return model;
}

// Completed the way the loader completes a mesh but without welding or centring, so offsets of
// a few hundred-thousandths survive.
inline QSharedPointer<KivoModelData> complete(const Meshes::IndexedMesh& mesh)
{
    auto model = modelData(mesh);
    KivoMeshBuilder::generateNormals(*model);
    KivoMeshBuilder::generatePickColors(*model);
    TriangleIndexFunctor<KivoTopologyFunctor> topology;
    KivoMeshBuilder::buildHalfEdges(*model, topology);
    KivoMeshBuilder::generateFaces(*model);
    return model;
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

} // namespace KivoTest
