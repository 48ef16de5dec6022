#pragma once
// Which triangles of a model's mesh a render pass draws, for a page that knows most of them add
// nothing to its frame (the layer preview draws a band of heights over a kept scene). Set on the
// render visitor for the passes it concerns and taken off afterwards; null draws every triangle.
//
// Called by the mesh's draw on the GUI thread with the view's context current, once the mesh's
// arrays are bound to the pass's program: triangle t of the mesh is vertices 3t .. 3t + 2 of
// them, and `vertices` are bound. drawTriangles either draws those it chooses and returns true,
// or draws nothing and returns false, and the mesh then draws all of them. It must leave the
// array bindings as it found them and release any element buffer it bound.
class KivoModelData;
class KivoModelInstance;

class IKivoMeshTriangleFilter
{
public:
    virtual ~IKivoMeshTriangleFilter() = default;
    // `instance` places `mesh` (null when the mesh hangs under no instance).
    virtual bool drawTriangles(const KivoModelInstance* instance, const KivoModelData& mesh, int vertices) = 0;
};
