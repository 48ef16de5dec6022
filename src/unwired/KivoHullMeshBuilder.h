/*
 * Half-edges refer to faces and to each other by index, not by pointer, so the links survive
 * growth of the vectors. Following next three times returns to the start of a triangle, and
 * opposite leads to the neighbouring face.
 */
#pragma once
// Face and half-edge store of the convex hull under construction. Removed faces and half-edges are
// disabled and recycled through free lists so indices stay stable during an iteration.
#include <QVector3D>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class KivoHullMeshBuilder
{
public:
    // Marks a free slot: in a face through halfEdge, in a half-edge through vertex.
    static constexpr std::uint32_t kDisabled = 0xFFFFFFFFu;

    struct HalfEdge
    {
        // The vertex the half-edge ends at; it starts at the end vertex of the half-edge before
        // it.
        std::uint32_t vertex = 0;
        std::uint32_t opposite = 0;
        std::uint32_t face = 0;
        std::uint32_t next = 0;
    };

    struct Face
    {
        std::uint32_t halfEdge = kDisabled;
        QVector3D normal;
        float offset = 0.0f;
        float farthestDistance = 0.0f;
        std::uint32_t farthestPoint = 0;
        std::uint64_t checkedIteration = 0;
        std::uint8_t flags = 0;
        std::unique_ptr<std::vector<std::uint32_t>> outsidePoints;

        bool isDisabled() const { return halfEdge == kDisabled; }
    };

    // Separate bits, so a face can carry several at once: Visible with Horizon1 is 9.
    enum FaceFlag : std::uint8_t
    {
        Visible = 1,
        InQueue = 2,
        Horizon0 = 4,
        Horizon1 = 8,
        Horizon2 = 16,
    };

    KivoHullMeshBuilder() = default;
    KivoHullMeshBuilder(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);

    std::uint32_t addFace();
    std::uint32_t addHalfEdge();
    std::unique_ptr<std::vector<std::uint32_t>> disableFace(std::uint32_t index);
    void disableHalfEdge(std::uint32_t index);
    std::array<std::uint32_t, 3> getVertexIndicesOfFace(const Face& face) const;

    std::vector<Face> faces;
    std::vector<HalfEdge> halfEdges;
    // Free slots, reused last in, first out. An index may be listed only once, or two users would
    // get the same slot.
    std::vector<std::uint32_t> disabledFaces;
    std::vector<std::uint32_t> disabledHalfEdges;
};
