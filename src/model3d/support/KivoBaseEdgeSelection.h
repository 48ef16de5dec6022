#pragma once
// Which edges of the feet's Delaunay triangulation the base bands follow, as two-point paths in
// integer units of 0.01 mm. Triangle selection (Triangular, Full) keeps whole triangles except long
// inner ones whose corners other kept triangles serve; spanning-tree selection (Linear) keeps a
// minimum spanning tree of the edges without the long edges between inner vertices. Both compare
// every edge with every other: quadratic in the number of feet.
#include "DelaunayTriangulator.h"
#include "Vector2.h"

#include <clipper.hpp>

#include <vector>

namespace KivoBaseEdgeSelection {

typedef Vector2<float> Point;

// (floor(x * 100), floor(y * 100)), the product in single precision.
ClipperLib::IntPoint toIntPoint(float x, float y);

// Never fails; nothing without triangles.
ClipperLib::Paths selectTriangles(const std::vector<DelaunayTriangle<Point>>& triangles,
                                  const std::vector<DelaunayEdge<Point>>& edges);

// False, with nothing appended, when no edge survives the duplicate step or the tree takes none.
bool selectSpanningTree(const std::vector<DelaunayEdge<Point>>& edges, ClipperLib::Paths& paths);

} // namespace KivoBaseEdgeSelection
