#pragma once
// Models and parameter handling for the generation tests: a square pyramid standing on its apex,
// a triangular prism lying on an edge, outward orientation for convex meshes, corpus models
// placed for printing (the scanned bunny also open at its base), and a guard that puts the
// process-wide support parameters back after a test.
#include "KivoGenerationCheck.h"
#include "KivoMeshBuilder.h"
#include "KivoMeshFixtures.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoOBJImporter.h"
#include "KivoSupportSettings.h"
#include "KivoTestSupport.h"

#include <QSharedPointer>
#include <QVector3D>

#include <algorithm>
#include <utility>

namespace GenerationTest {

using KivoTest::Meshes::IndexedMesh;

// Turns every triangle of a convex mesh so that its normal points away from the mesh's centre.
inline IndexedMesh outward(IndexedMesh m)
{
    QVector3D centre;
    for (const QVector3D& v : m.vertices)
        centre += v;
    centre /= float(m.vertices.size());
    for (int i = 0; i + 2 < m.indices.size(); i += 3) {
        const QVector3D a = m.vertices[int(m.indices[i])];
        const QVector3D b = m.vertices[int(m.indices[i + 1])];
        const QVector3D c = m.vertices[int(m.indices[i + 2])];
        const QVector3D n = QVector3D::crossProduct(b - a, c - a);
        if (QVector3D::dotProduct(n, (a + b + c) / 3.0f - centre) < 0)
            std::swap(m.indices[i + 1], m.indices[i + 2]);
    }
    return m;
}

// Apex at `apex`, a square base of half width `half` `height` above it: four side faces first
// (apex first in each), then the base.
inline IndexedMesh pyramidOnApex(const QVector3D& apex = QVector3D(0, 0, 10), float half = 5.0f, float height = 10.0f)
{
    IndexedMesh m;
    m.vertices << apex;
    const float z = apex.z() + height;
    m.vertices << QVector3D(apex.x() + half, apex.y() - half, z) << QVector3D(apex.x() + half, apex.y() + half, z)
               << QVector3D(apex.x() - half, apex.y() + half, z) << QVector3D(apex.x() - half, apex.y() - half, z);
    m.indices = {0, 2, 1, 0, 3, 2, 0, 4, 3, 0, 1, 4, 1, 2, 3, 1, 3, 4};
    return outward(m);
}

// The same pyramid standing on its base.
inline IndexedMesh pyramidOnBase()
{
    IndexedMesh m = pyramidOnApex();
    for (QVector3D& v : m.vertices)
        v.setZ(30.0f - v.z());
    return outward(m);
}

// A prism along X lying on its bottom edge (from (0, 0, z) to (length, 0, z)), the two upper
// edges 5 mm higher and 5 mm to each side.
inline IndexedMesh prismOnEdge(float z = 10.0f, float length = 10.0f)
{
    IndexedMesh m;
    for (float x : {0.0f, length})
        m.vertices << QVector3D(x, 0, z) << QVector3D(x, -5, z + 5) << QVector3D(x, 5, z + 5);
    m.indices = {0, 3, 5, 0, 5, 2,  // slope to +Y
                 0, 1, 4, 0, 4, 3,  // slope to -Y
                 1, 2, 5, 1, 5, 4,  // top
                 0, 2, 1, 3, 4, 5}; // ends
    return outward(m);
}

// Every triangle with corners of its own (positions repeated bit for bit).
inline IndexedMesh unwelded(const IndexedMesh& m)
{
    IndexedMesh out;
    for (unsigned int i : m.indices) {
        out.indices << unsigned(out.vertices.size());
        out.vertices << m.vertices[int(i)];
    }
    return out;
}

// The generation parameters a test's strategies and workers are given: the store's starting
// values until the test changes them. Nothing reads the panels' store.
struct GenerationParams
{
    KivoSupportSettings s;
};

// A model file scaled to 60 mm and lifted 5 mm, as a user would place it; null when the file is
// missing.
inline QSharedPointer<KivoModelInstance> objAt60mm(const QString& path)
{
    auto mesh = QSharedPointer<KivoModelData>::create();
    KivoOBJImporter importer;
    importer.readFile(path, mesh.data());
    if (!mesh->getVertexArray() || mesh->getVertexArray()->isEmpty())
        return {};
    KivoMeshBuilder::build(*mesh);
    auto instance = QSharedPointer<KivoModelInstance>::create();
    instance->addChild(mesh);
    KivoTest::placeForPrinting(*instance, 60.0f, 5.0f);
    return instance;
}

// A corpus model so placed.
inline QSharedPointer<KivoModelInstance> corpusAt60mm(const QString& objName)
{
    return objAt60mm(KivoTest::corpusDir() + QStringLiteral("/obj/") + objName);
}

// The Stanford bunny, 69,666 triangles closed, as the Debian package glmark2-data ships it
// (scripts/setup installs it), so placed.
const char* const kBunnyFile = "/usr/share/glmark2/models/bunny.obj";
inline QSharedPointer<KivoModelInstance> bunnyAt60mm()
{
    return objAt60mm(QString::fromLatin1(kBunnyFile));
}

// The scanned bunny left open at its base, as scans come: every triangle with a corner less than
// `cut` (a share of its height) above its lowest point goes, then it is placed as above.
inline QSharedPointer<KivoModelInstance> openBunnyAt60mm(float cut = 0.02f)
{
    auto mesh = QSharedPointer<KivoModelData>::create();
    KivoOBJImporter importer;
    importer.readFile(QString::fromLatin1(kBunnyFile), mesh.data());
    if (!mesh->getVertexArray() || mesh->getVertexArray()->isEmpty() || !mesh->getIndexArray())
        return {};
    const QVector<QVector3D>& vertices = *mesh->getVertexArray();
    float low = vertices.first().z();
    float high = low;
    for (const QVector3D& v : vertices) {
        low = std::min(low, v.z());
        high = std::max(high, v.z());
    }
    const float floor = low + cut * (high - low);
    const QVector<unsigned int>& indices = *mesh->getIndexArray();
    auto kept = QSharedPointer<QVector<unsigned int>>::create();
    for (int i = 0; i + 2 < indices.size(); i += 3) {
        if (vertices[int(indices[i])].z() < floor || vertices[int(indices[i + 1])].z() < floor
            || vertices[int(indices[i + 2])].z() < floor)
            continue;
        *kept << indices[i] << indices[i + 1] << indices[i + 2];
    }
    mesh->setIndiceArray(kept);
    KivoMeshBuilder::build(*mesh);
    auto instance = QSharedPointer<KivoModelInstance>::create();
    instance->addChild(mesh);
    KivoTest::placeForPrinting(*instance, 60.0f, 5.0f);
    return instance;
}

// The corpus "spot" so placed.
inline QSharedPointer<KivoModelInstance> spotAt60mm()
{
    return corpusAt60mm(QStringLiteral("spot.obj"));
}

} // namespace GenerationTest
