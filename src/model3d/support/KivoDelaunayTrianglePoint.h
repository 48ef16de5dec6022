#pragma once
// A plane point of the Delaunay triangulation of support positions, carrying the record it stands
// for into every triangle and edge; the record plays no part in any comparison.
#include <cmath>

class KivoSupportTreeData;

template <typename T> struct KivoDelaunayTrianglePoint
{
    KivoDelaunayTrianglePoint() = default;
    KivoDelaunayTrianglePoint(T x, T y, KivoSupportTreeData* record = nullptr)
        : x(x)
        , y(y)
        , record(record)
    {
    }

    T dist(const KivoDelaunayTrianglePoint& other) const { return std::hypot(x - other.x, y - other.y); }

    T x = 0;
    T y = 0;
    KivoSupportTreeData* record = nullptr;
};
