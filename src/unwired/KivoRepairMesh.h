#pragma once
// The working mesh of the standalone repair tool: shared vertices and triangles, with the
// cleaning and hole-filling steps the tool runs. Every step works on live triangles only and
// keeps the arrays compact (no deleted slots), so counts are simply array sizes.
#include <QVector3D>

#include <array>
#include <cstdint>
#include <vector>

class KivoRepairMesh
{
public:
    using Face = std::array<std::uint32_t, 3>;

    std::vector<QVector3D> vertices;
    std::vector<Face> faces;

    // Builds the mesh from a triangle soup or an indexed mesh; triangles naming a vertex past
    // the array are dropped.
    void assign(const std::vector<QVector3D>& points, const std::vector<std::uint32_t>& indices);

    // Vertices with identical coordinates become one; triangles that then have two equal
    // corners are removed. Returns the number of vertices removed.
    int removeDuplicateVertices();
    int removeUnreferencedVertices();
    // Edges with more than two triangles.
    int countNonManifoldEdges() const;
    // On every edge with more than two triangles, removes the smallest until two remain.
    // Returns the number of triangles removed.
    int removeNonManifoldFaces();
    // Triangles whose doubled area is 0 (or not finite).
    int removeZeroAreaFaces();
    // Triangles with the same three vertices as an earlier one, in any order.
    int removeDuplicateFaces();

    // The holes: rims of border edges (edges of one triangle), each listed in the order a
    // filling triangle must run them.
    std::vector<std::vector<std::uint32_t>> holes() const;
    // Fills every hole with fewer than maxEdges rim edges by ear cutting; an ear whose new edge
    // would cross a triangle round the hole is refused, and a hole whose ears are all refused
    // stays (partly) open. Returns the number of holes under the limit.
    int earCuttingFill(int maxEdges);
    // Fills every hole with fewer than maxEdges rim edges with the triangulation of least total
    // area. Returns the number of holes under the limit.
    int minimumAreaFill(int maxEdges);

    static double doubleArea(const QVector3D& a, const QVector3D& b, const QVector3D& c);

private:
    // Whether the segment a-b crosses one of the `nearby` triangles that has neither end.
    bool crossesNearbyFace(std::uint32_t a, std::uint32_t b, const std::vector<std::uint32_t>& nearby) const;
};
