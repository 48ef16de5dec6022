#pragma once
// Outlines where a horizontal plane cuts a half-edge triangle mesh, traced face to face across
// the opposite links. Every outline point carries the negated Y of the mesh.
#include "HalfEdge.h"

#include <cstdint>
#include <vector>

class KivoModelInstance;

struct tagPoint3D
{
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
    std::uint8_t mark = 0;
};

class KivoProcess
{
public:
    explicit KivoProcess(KivoModelInstance* instance);

    static bool CrossZ(const tagPoint3D& a, const tagPoint3D& b, float h, tagPoint3D& out);
    // Appends the outlines at height h. False, with every outline dropped, when a triangle edge
    // lies in the plane. The visited marks of the half-edges are clear again on return.
    bool GetOutLine(std::vector<HalfEdge>& halfEdges, std::vector<tagPoint3D>& points, float h);

    const std::vector<std::vector<tagPoint3D>>& outlines() const { return m_outlines; }

private:
    std::vector<std::vector<tagPoint3D>> m_outlines;
    KivoModelInstance* m_instance = nullptr;
};
