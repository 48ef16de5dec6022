#pragma once
// The repair and loader tests' meshes: the shared named meshes (KivoMeshFixtures.h) and the
// damaged variants only these tests need.
#include "KivoTestModels.h"

#include <QSharedPointer>
#include <QString>
#include <QVector>
#include <QVector3D>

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

} // namespace RepairFixtures
