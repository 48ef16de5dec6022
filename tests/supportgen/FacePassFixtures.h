#pragma once
// Placed models for the off-screen pass tests: a finished mesh (normals, id colours, half edges,
// faces, no welding) under a fresh instance.
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoTestModels.h"

#include <QSharedPointer>
#include <QVector3D>

namespace FacePassTest {

inline QSharedPointer<KivoModelInstance> place(const KivoTest::Meshes::IndexedMesh& mesh,
                                               const QVector3D& position = QVector3D(), int mirror = 0)
{
    auto instance = QSharedPointer<KivoModelInstance>::create();
    instance->addChild(KivoTest::complete(mesh));
    instance->setPosition(position);
    instance->setMirrorFlag(mirror);
    return instance;
}

// A box from `low` to `high`, outward: the cube fixture stretched.
inline KivoTest::Meshes::IndexedMesh box(const QVector3D& low, const QVector3D& high)
{
    KivoTest::Meshes::IndexedMesh m = KivoTest::Meshes::cube(1.0f);
    for (QVector3D& v : m.vertices)
        v = low + v * (high - low);
    return m;
}

// The box turned inside out: its faces look into it (the walls of a cavity).
inline KivoTest::Meshes::IndexedMesh inward(KivoTest::Meshes::IndexedMesh m)
{
    for (int i = 0; i + 2 < m.indices.size(); i += 3)
        std::swap(m.indices[i + 1], m.indices[i + 2]);
    return m;
}

// Two meshes as one: the second's indices shifted past the first's vertices.
inline KivoTest::Meshes::IndexedMesh merged(KivoTest::Meshes::IndexedMesh a, const KivoTest::Meshes::IndexedMesh& b)
{
    const unsigned int offset = unsigned(a.vertices.size());
    a.vertices += b.vertices;
    for (unsigned int i : b.indices)
        a.indices << i + offset;
    return a;
}

} // namespace FacePassTest
