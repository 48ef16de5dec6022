#pragma once
// The triangles a model instance draws, in world coordinates, binned in a uniform grid, to answer
// the segment and ray tests of generation without drawing. Each such test looks from a point
// along a segment into a tiny off-screen image and reads a few pixels near its centre; under a
// software renderer a draw costs the vertex work of every triangle, while a test only ever sees
// the few triangles in its narrow view box. The grid tells whether any triangle meets that box
// (a test whose box no triangle meets draws nothing but background), and works out which
// triangle each read pixel shows.
//
// The view box of a test from `eye` along the unit `direction` is the square prism that starts
// at the eye, ends `depth` along the direction and spans `width` across it, its sides along the
// view's right and up vectors. It holds the test's view volume whatever its projection: the
// orthographic box of that width, and the perspective that opens to the width at the far end.
// The box test is exact up to a small margin that errs on the side of drawing.
//
// Cost: a test visits the cells of the box's bounding box (each passed over unless the box
// meets it) and the triangles binned in the cells it meets, each once. Building lists each
// triangle in the cells it crosses, so time and memory follow the cells the surface passes
// through, not the triangles' bounding boxes; the cells are about one per triangle, larger where
// the triangles are long (a fan of slivers), so that a triangle crosses a few cells on average
// and the lists grow with the triangles.
// Lists past what an int counts leave the model unjudged: every test then draws.
//
// Immutable once built; read from any thread.
#include "HalfEdge.h"
#include "KivoRayPass.h"

#include <QSharedPointer>
#include <QVector3D>
#include <QVector>

#include <vector>

class KivoModelInstance;

class KivoTriangleGrid
{
public:
    KivoTriangleGrid() = default;
    // Every triangle the instance's meshes draw, mapped by the instance's world matrix. Built on
    // up to `threads` threads (the caller's one of them); the grid is the same on any number.
    explicit KivoTriangleGrid(KivoModelInstance& instance, int threads = 1);
    // Triangles given as three world corners each (for tests).
    explicit KivoTriangleGrid(const QVector<QVector3D>& corners, int threads = 1);

    int triangleCount() const { return int(m_corners.size() / 3); }
    // Bytes the triangles' geometry takes (the cells' lists left out).
    qint64 geometryBytes() const
    {
        return qint64(m_points.capacity()) * qint64(sizeof(QVector3D))
            + qint64(m_corners.capacity()) * qint64(sizeof(unsigned int));
    }

    // Bytes the cells' lists take.
    qint64 listBytes() const
    {
        return qint64(m_items.capacity()) * qint64(sizeof(int)) + qint64(m_cellStart.capacity()) * qint64(sizeof(int));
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

    // What the 9 x 9 sample pixels (KivoRayPass::gridOrder) of an orthographic test image would
    // show, worked out the way a rasterizer decides it instead of drawn: each corner snapped to
    // 1/256 of a pixel, a pixel shown by a triangle whose snapped edges hold its centre (a centre
    // on an edge goes to the triangle on its left or top side), its depth between the near and
    // the far plane, the nearest triangle over it winning and the earlier one on equal depth.
    // The view is the test's: from `eye` along the unit `direction`, `width` across, up +Y (see
    // KivoRayPass::viewMatrix), the planes `nearZ` and `farZ` along the direction. The image
    // the driver draws can differ only where a pixel centre lies within rounding of a triangle's
    // edge. False (nothing written) when the grid cannot say: a model it cannot judge, a view it
    // cannot judge (as in meetsViewBox), or, for sampledFaces, triangles whose numbers are not
    // the id colours the test draws (see drawnFacesKnown).
    //
    // Whether any triangle, either way round, shows at a sample pixel (a segment test that culls
    // nothing).
    bool showsAtSample(const QVector3D& eye, const QVector3D& direction, float width, float nearZ, float farZ,
                       bool& shows) const;
    // The triangle that shows at each sample pixel, in grid order, -1 where none does, among the
    // triangles whose corners turn counter-clockwise on the image (`counterClockwise`) or
    // clockwise (the other side culled).
    bool sampledFaces(const QVector3D& eye, const QVector3D& direction, float width, float nearZ, float farZ,
                      bool counterClockwise, KivoRayPass::GridFaces& faces) const;
    // Whether the triangles are numbered as the test pass colours them: one mesh, every one of
    // its triangles kept, and an id colour for each of its drawn corners.
    bool drawnFacesKnown() const { return m_drawnFacesKnown; }
    // Whether the grid answers every orthographic test of a view it can judge (sampledFaces and
    // showsAtSample), so that such tests need no context.
    bool answersOrthographicTests() const { return m_drawnFacesKnown && !m_unjudged; }

private:
    void bin(int threads);
    // Calls cell(index) once for every cell triangle t crosses (a few more near its edges); true
    // when it cut the triangle to find them, false when it listed its small bounding box.
    template <typename Cell> bool forEachCrossedCell(int t, Cell cell) const;
    // Calls visit(t) once for every triangle binned in a cell the view box meets, in increasing
    // order of t, until visit returns true; true when it did. The box is that of meetsViewBox.
    template <typename Visit>
    bool forEachNear(const QVector3D& centre, const QVector3D axes[3], const double half[3], Visit visit) const;
    // The view box's frame for a test from `eye` along `direction`, false when it cannot be judged.
    bool viewFrame(const QVector3D& eye, const QVector3D& direction, float depth, float width, QVector3D axes[3],
                   QVector3D& centre, double half[3]) const;
    bool sample(const QVector3D& eye, const QVector3D& direction, float width, float nearZ, float farZ, int side,
                KivoRayPass::GridFaces& faces) const;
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
    bool m_drawnFacesKnown = false;
};
