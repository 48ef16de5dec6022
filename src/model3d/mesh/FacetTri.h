#pragma once
#include <cstdint>

// One triangle's record: where its three half edges start in the half-edge array.
struct FacetTri
{
    std::uint32_t firstHalfEdge = 0;
};
