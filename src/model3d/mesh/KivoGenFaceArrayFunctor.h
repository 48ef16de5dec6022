#pragma once
// Operator of TriangleIndexFunctor that appends one face per triangle, face k starting at half
// edge 3k. It does not skip degenerate triangles, so it matches the half edges only for a
// triangle list without repeated corners.
#include "FacetTri.h"

#include <QSharedPointer>

#include <cstdint>
#include <vector>

class KivoGenFaceArrayFunctor
{
public:
    std::uint64_t faceCount = 0;
    QSharedPointer<std::vector<FacetTri>> faces;

    void operator()(unsigned int, unsigned int, unsigned int)
    {
        faces->push_back(FacetTri{static_cast<std::uint32_t>(3 * faceCount)});
        ++faceCount;
    }
};
