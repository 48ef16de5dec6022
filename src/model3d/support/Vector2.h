#pragma once
// A plane point of the Delaunay triangulation of base feet.
#include <cmath>

template <typename T> struct Vector2
{
    Vector2() = default;
    Vector2(T x, T y)
        : x(x)
        , y(y)
    {
    }

    T dist(const Vector2& other) const { return std::hypot(x - other.x, y - other.y); }

    T x = 0;
    T y = 0;
};
