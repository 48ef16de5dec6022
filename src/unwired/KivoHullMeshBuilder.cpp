/*
 * Creates the starting tetrahedron and hands out and takes back face and half-edge slots. New
 * slots come from the free lists first; the vectors grow only when these are empty, which can move
 * the elements and invalidate references to them.
 */
#include "KivoHullMeshBuilder.h"

// Each half-edge stores the vertex it ends at. Half-edge 0 runs from a to b in face 0, and its
// opposite, 6, runs from b to a in face 2.
KivoHullMeshBuilder::KivoHullMeshBuilder(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    // vertex, opposite, face, next
    halfEdges = {{b, 6, 0, 1}, {c, 9, 0, 2}, {a, 3, 0, 0},  {c, 2, 1, 4},  {d, 11, 1, 5}, {a, 7, 1, 3},
                 {a, 0, 2, 7}, {d, 5, 2, 8}, {b, 10, 2, 6}, {b, 1, 3, 10}, {d, 8, 3, 11}, {c, 4, 3, 9}};
    faces.resize(4);
    for (std::uint32_t i = 0; i < 4; ++i)
        faces[i].halfEdge = 3 * i;
}

std::uint32_t KivoHullMeshBuilder::addFace()
{
    if (!disabledFaces.empty()) {
        const std::uint32_t index = disabledFaces.back();
        disabledFaces.pop_back();
        // The other fields keep their old values, so halfEdge still reads as disabled until the
        // caller sets it.
        faces[index].farthestDistance = 0.0f;
        return index;
    }
    faces.emplace_back();
    return std::uint32_t(faces.size() - 1);
}

std::uint32_t KivoHullMeshBuilder::addHalfEdge()
{
    if (!disabledHalfEdges.empty()) {
        const std::uint32_t index = disabledHalfEdges.back();
        disabledHalfEdges.pop_back();
        return index;
    }
    halfEdges.emplace_back();
    return std::uint32_t(halfEdges.size() - 1);
}

std::unique_ptr<std::vector<std::uint32_t>> KivoHullMeshBuilder::disableFace(std::uint32_t index)
{
    Face& face = faces[index];
    face.halfEdge = kDisabled;
    disabledFaces.push_back(index);
    // Ownership of the outside points passes to the caller, and the face is left with a null
    // pointer.
    return std::move(face.outsidePoints);
}

void KivoHullMeshBuilder::disableHalfEdge(std::uint32_t index)
{
    halfEdges[index].vertex = kDisabled;
    disabledHalfEdges.push_back(index);
}

std::array<std::uint32_t, 3> KivoHullMeshBuilder::getVertexIndicesOfFace(const Face& face) const
{
    // The face must be enabled, since kDisabled is no valid index.
    const HalfEdge& first = halfEdges[face.halfEdge];
    const HalfEdge& second = halfEdges[first.next];
    const HalfEdge& third = halfEdges[second.next];
    return {first.vertex, second.vertex, third.vertex};
}
