#pragma once
#include <cstdint>

// One directed edge of a triangle. As the loader builds a mesh, half edge 3k+d runs from
// corner d-1 (cyclically) to corner d of triangle k.
struct HalfEdge
{
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    std::uint32_t vertex = 0;    // the vertex the half edge ends at
    std::uint32_t twin = kNone;  // the opposite half edge; kNone on a border or for a repeated edge
    std::uint32_t next = 0;      // the next half edge of the same triangle
    std::uint8_t flag = 0;       // working mark of the consumers; 0 when built
};
