#pragma once
// One connected part of a polygon tree: the outer contour first, then the contours of the holes
// directly inside it, as closed integer paths. The slicer's layer filter and the support base
// builder split Clipper trees into the same parts, so both use this one type.
#include <clipper.hpp>

struct PolygonsPart
{
    ClipperLib::Paths paths;
};
