#pragma once
// The slicer's tracing of one plane through a mesh's half-edge topology: each closed contour the
// plane cuts, in the mesh's winding (a mirrored mesh's run the other way), with points closer
// than a threshold to the one before dropped. On a mesh with holes the plane is traced in pieces,
// which KivoContourChainer joins once the plane is done. It stands apart from KivoSliceWoker,
// which decides the planes and spreads them over threads, because it is the walk itself: one
// tracer per thread, reused plane after plane.
//
// Marks are the caller's visited flags, one byte per half edge and all clear, owned by the thread
// that traces; every mark set by trace() is cleared again before it returns. Damaged topology
// (an index out of range, a walk that never comes back to its start) ends the piece, not the plane.
#include "KivoContourChainer.h"
#include "KivoSliceSceneSource.h"

#include <QPointF>
#include <QPolygonF>
#include <QVector3D>
#include <QVector>

#include <cstddef>
#include <cstdint>
#include <vector>

class KivoPlaneTracer
{
public:
    // `marks` holds one clear byte per half edge of `mesh`; `touched` is the tracer's scratch.
    // Both, and the mesh, must outlive the tracer.
    KivoPlaneTracer(const KivoSliceMesh& mesh, std::vector<std::uint8_t>& marks, std::vector<std::uint32_t>& touched)
        : m_vertices(mesh.vertices->constData())
        , m_vertexCount(static_cast<std::size_t>(mesh.vertices->size()))
        , m_edges(mesh.halfEdges->data())
        , m_edgeCount(mesh.halfEdges->size())
        , m_mirrored(mesh.mirrored)
        , m_marks(marks)
        , m_touched(touched)
    {
    }

    // The vertices half edge `e` runs from (`tail`, the end of its face's edge before it) and to
    // (`head`); false where the topology is out of range. Inline: the slicer asks it of every edge
    // of a bucket for every plane in it.
    bool ends(std::uint32_t e, std::uint32_t& head, std::uint32_t& tail) const
    {
        if (e >= m_edgeCount)
            return false;
        const std::uint32_t n1 = m_edges[e].next;
        if (n1 >= m_edgeCount)
            return false;
        const std::uint32_t n2 = m_edges[n1].next;
        if (n2 >= m_edgeCount)
            return false;
        head = m_edges[e].vertex;
        tail = m_edges[n2].vertex;
        return head < m_vertexCount && tail < m_vertexCount;
    }

    // Appends the plane's closed contours at height `z` to `contours`, tracing from the half
    // edges `edges` (those that cross the plane), and returns how many chains of the plane could
    // not be closed or closed onto nothing (left out); `guessed` gets how many loops were closed by
    // a wide chord that follows no flat rim (see KivoContourChainer).
    int trace(double z, const std::vector<std::uint32_t>& edges, QVector<QPolygonF>& contours, int& guessed);

private:
    void mark(std::uint32_t e);
    // Mirrored meshes run the other way; their points are collected backwards and the list is
    // reversed at the end, which is the same as inserting every point at the front.
    double threshold() const { return m_mirrored ? 0.02 : 0.035; }
    void addPoint(const QPointF& p);
    // How a traced piece ended: back at its start, at the start of a piece traced before it
    // (joinEdge), or open (at the rim of a hole, whose edge there is `rim`, or on damaged
    // topology).
    struct End
    {
        bool closed = false;
        std::uint32_t joinEdge = KivoContourChainer::kNone;
        QVector3D rim;
    };

    End follow(double z, float zf, std::uint32_t start);

    const QVector3D* m_vertices;
    std::size_t m_vertexCount;
    const KivoSliceHalfEdge* m_edges;
    std::size_t m_edgeCount;
    bool m_mirrored;
    std::vector<std::uint8_t>& m_marks;
    std::vector<std::uint32_t>& m_touched;
    std::vector<QPointF> m_points;
    std::vector<KivoContourChainer::Piece> m_pieces;
};
