#pragma once
// Kept for one more round so tests written against it still build; new tests use
// KivoMeshFixtures.h (KivoTest::Meshes).
#include "KivoMeshFixtures.h"

namespace MeshSoup {

using KivoTest::Meshes::identityIndices;
using KivoTest::Meshes::jitter;
using KivoTest::Meshes::torus;

inline QVector<QVector3D> sphere(int slices, int stacks, float radius = 25.0f)
{
    return KivoTest::Meshes::soup(KivoTest::Meshes::uvSphere(slices, stacks, radius));
}

} // namespace MeshSoup
