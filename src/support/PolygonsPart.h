#pragma once
// One connected part of a polygon tree: the outer contour first, then the contours of the holes
// directly inside it, as closed integer paths.
#include <clipper.hpp>

struct PolygonsPart
{
    ClipperLib::Paths paths;
};
