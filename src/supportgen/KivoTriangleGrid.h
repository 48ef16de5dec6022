#pragma once
// The triangles a model instance draws, in world coordinates, binned in a uniform grid, to tell
// whether any of them can show in an off-screen test's image. Each segment and ray test of
// generation draws the whole model into a tiny image seen along the segment; under a software
// renderer that costs the vertex work of every triangle, while most tests look into empty space
// or past a few faces. A test whose view box no triangle meets draws nothing but background, so
// it can be answered without drawing.
//
// The view box of a test from `eye` along the unit `direction` is the square prism that starts
// at the eye, ends `depth` along the direction and spans `width` across it, its sides along the
// view's right and up vectors. It holds the test's view volume whatever its projection: the
// orthographic box of that width, and the perspective that opens to the width at the far end.
// The box test is exact up to a small margin that errs on the side of drawing.
//
// Immutable once built; read from any thread.
#include "HalfEdge.h"

#include <QSharedPointer>
#include <QVector3D>
#include <QVector>

#include <vector>

class KivoModelInstance;

class KivoTriangleGrid
{
public:
    KivoTriangleGrid() = default;
    // Every triangle the instance's meshes draw, mapped by the instance's world matrix.
    explicit KivoTriangleGrid(KivoModelInstance& instance);
    // Triangles given as three world corners each (for tests).
    explicit KivoTriangleGrid(const QVector<QVector3D>& corners);

    int triangleCount() const { return int(m_corners.size() / 3); }
    // Bytes the triangles' geometry takes (the cells' lists left out).
    qint64 geometryBytes() const
    {
        return qint64(m_points.capacity()) * qint64(sizeof(QVector3D))
            + qint64(m_corners.capacity()) * qint64(sizeof(unsigned int));
    }

    // The triangles: three corners per triangle, into the points, as the meshes index them.
    const std::vector<QVector3D>& points() const { return m_points; }
    const std::vector<unsigned int>& corners() const { return m_corners; }

    // The edges between the triangles, as the meshes' half edges pair them: edge(t, i) numbers
    // the edge from corner i to corner i + 1 of triangle t, below edgeCount(), with the number
    // the triangle across it gives the same edge; an open edge, or one a third triangle repeats,
    // has a number of its own. Known only when each mesh's half edges follow its triangles as a
    // load builds them (never for the corner-list constructor); edge() needs them known. Reads
    // the meshes' arrays, which the grid keeps.
    bool edgesKnown() const { return m_edgesKnown; }
    int edgeCount() const { return m_edgeCount; }
    int edge(size_t t, int i) const;

    // Whether some triangle meets the view box (see above). A box it cannot judge (a direction
    // that is not a unit vector, a size that is not a positive finite number) counts as met.
    bool meetsViewBox(const QVector3D& eye, const QVector3D& direction, float depth, float width) const;

    // Where the vertical line through `from` first meets a triangle going down, no lower than
    // `depth` below `from`: the point and that triangle's unit normal by its winding. False when
    // it meets none (or the grid cannot judge the model).
    bool firstBelow(const QVector3D& from, float depth, QVector3D& point, QVector3D& normal) const;

private:
    void bin();
    // The corners of triangle t.
    void corners(size_t t, QVector3D c[3]) const
    {
        for (size_t k = 0; k < 3; ++k)
            c[k] = m_points[m_corners[3 * t + k]];
    }
    int cellIndex(int x, int y, int z) const { return (z * m_dims[1] + y) * m_dims[0] + x; }

    std::vector<QVector3D> m_points;     // the meshes' vertices in world coordinates
    std::vector<unsigned int> m_corners; // three per triangle, into m_points
    QVector3D m_origin;
    float m_cell = 1.0f;
    int m_dims[3] = {0, 0, 0};
    bool m_unjudged = false;
    std::vector<int> m_cellStart; // per cell, into m_items; one more entry at the end
    std::vector<int> m_items;     // triangle numbers, by cell
    // One per mesh: its first triangle here and its first edge number.
    struct EdgeRun
    {
        size_t firstTriangle = 0;
        int firstEdge = 0;
        QSharedPointer<std::vector<HalfEdge>> halfEdges;
    };
    std::vector<EdgeRun> m_edgeRuns;
    int m_edgeCount = 0;
    bool m_edgesKnown = false;
};
