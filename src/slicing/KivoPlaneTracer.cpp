#include "KivoPlaneTracer.h"

#include <algorithm>
#include <cmath>

int KivoPlaneTracer::trace(double z, const std::vector<std::uint32_t>& edges, QVector<QPolygonF>& contours,
                           int& guessed)
{
    guessed = 0;
    const int before = contours.size();
    const float zf = static_cast<float>(z);
    for (const std::uint32_t e : edges) {
        if (m_marks[e])
            continue;
        std::uint32_t b = 0, a = 0;
        if (!ends(e, b, a))
            continue;
        const QVector3D& va = m_vertices[a];
        const QVector3D& vb = m_vertices[b];
        std::uint32_t start = 0;
        QVector3D startRim;
        if (va.z() > vb.z()) {
            mark(e);
            start = e;
            if (m_edges[e].twin >= m_edgeCount)
                startRim = va - vb;
        } else if (va.z() < vb.z()) {
            const std::uint32_t twin = m_edges[e].twin;
            // A marked opposite is the start of a piece already traced (on an open mesh the
            // piece before it comes later and ends there); tracing from it again would only
            // repeat its first point.
            if (twin >= m_edgeCount || m_marks[twin])
                continue;
            mark(twin);
            start = twin;
        } else {
            continue;
        }
        m_points.clear();
        const float t = (zf - vb.z()) / (va.z() - vb.z());
        m_points.push_back(QPointF(vb.x() + t * (va.x() - vb.x()), vb.y() + t * (va.y() - vb.y())));
        const End end = follow(z, zf, start);
        if (!end.closed) {
            // Joined into loops once the plane is done: the piece it runs into may come later.
            m_pieces.push_back({m_points, start, end.joinEdge, startRim, end.rim});
            continue;
        }
        if (m_mirrored)
            std::reverse(m_points.begin(), m_points.end());
        contours.append(QPolygonF(QVector<QPointF>(m_points.begin(), m_points.end())));
    }
    for (const std::uint32_t e : m_touched)
        m_marks[e] = 0;
    m_touched.clear();
    int open = 0;
    if (!m_pieces.empty()) {
        int lost = 0;
        open = KivoContourChainer::chain(m_pieces, threshold(), m_mirrored, contours, &guessed, &lost);
        m_pieces.clear();
        // A plane that loses all it traced of the mesh to loops that enclose nothing is open.
        if (contours.size() == before)
            open += lost;
    }
    return open;
}

void KivoPlaneTracer::mark(std::uint32_t e)
{
    m_marks[e] = 1;
    m_touched.push_back(e);
}

void KivoPlaneTracer::addPoint(const QPointF& p)
{
    const double threshold = this->threshold();
    const QPointF& reference = m_points.back();
    const double dx = std::fabs(p.x() - reference.x());
    const double dy = std::fabs(p.y() - reference.y());
    if (dx <= 1e-12 && dy <= 1e-12)
        return;
    if (dx > threshold || dy > threshold)
        m_points.push_back(p);
}

KivoPlaneTracer::End KivoPlaneTracer::follow(double z, float zf, std::uint32_t start)
{
    std::uint32_t current = start;
    // A closed triangle mesh always finds its exit edge; the bound only guards against
    // damaged topology looping for ever.
    std::size_t steps = 0;
    const std::size_t maxSteps = 2 * m_edgeCount + 4;
    while (steps++ < maxSteps) {
        for (int s = 0; s < 2; ++s) {
            const std::uint32_t next = m_edges[current].next;
            if (next >= m_edgeCount)
                return {};
            current = next;
            std::uint32_t h = 0, t = 0;
            if (!ends(current, h, t))
                continue;
            const QVector3D& vh = m_vertices[h];
            const QVector3D& vt = m_vertices[t];
            if (!(z < vh.z() && vt.z() <= z))
                continue;
            if (m_marks[current])
                return {};
            const float f = (zf - vh.z()) / (vt.z() - vh.z());
            addPoint(QPointF(vh.x() + f * (vt.x() - vh.x()), vh.y() + f * (vt.y() - vh.y())));
            mark(current);
            const std::uint32_t twin = m_edges[current].twin;
            if (twin >= m_edgeCount)
                return {false, KivoContourChainer::kNone, vt - vh};
            // A marked opposite that is not the start is where an earlier piece began (a
            // crossing marks both of its half edges, and this one was not marked).
            if (m_marks[twin])
                return twin == start ? End{true, KivoContourChainer::kNone, {}} : End{false, twin, {}};
            mark(twin);
            current = twin;
            break;
        }
        if (current == start)
            return {true, KivoContourChainer::kNone, {}};
    }
    return {};
}
