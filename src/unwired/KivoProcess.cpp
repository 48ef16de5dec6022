/*
 * Slices a triangle mesh by walking from face to face. Each walk enters a triangle over an edge
 * that falls through the plane, leaves over one that rises through it, and crosses to the
 * neighbour by the twin link. The flags on the half-edges keep an outline from being traced twice;
 * they must be clear on entry. A final pass over the unvisited edges decides whether the result is
 * kept.
 */
#include "KivoProcess.h"

#include <cmath>

namespace {
constexpr std::uint32_t kNone = 0xFFFFFFFFu;
constexpr double kPlaneTolerance = 1e-5;
} // namespace

KivoProcess::KivoProcess(KivoModelInstance* instance)
    : m_instance(instance)
{
}

// Interpolates linearly and negates Y. From (0, 0, 0) to (10, 4, 2) at h = 0.5, t is 0.25 and the
// point is (2.5, -1, 0.5). The two Z values must differ, which the callers' above-and-below tests
// ensure.
bool KivoProcess::CrossZ(const tagPoint3D& a, const tagPoint3D& b, float h, tagPoint3D& out)
{
    const float t = (h - a.Z) / (b.Z - a.Z);
    out.X = a.X + (b.X - a.X) * t;
    out.Y = -(a.Y + (b.Y - a.Y) * t);
    out.Z = h;
    out.mark = 0;
    return true;
}

bool KivoProcess::GetOutLine(std::vector<HalfEdge>& halfEdges, std::vector<tagPoint3D>& points, float h)
{
    std::vector<std::uint32_t> visited;
    auto visit = [&](std::uint32_t index) {
        halfEdges.at(index).flag = 1;
        visited.push_back(index);
    };
    auto endOf = [&](std::uint32_t index) -> const tagPoint3D& { return points.at(halfEdges.at(index).vertex); };
    // A half-edge stores only its end vertex. In a triangle its start is the end of the edge two
    // steps on.
    auto startOf = [&](std::uint32_t index) -> const tagPoint3D& {
        return endOf(halfEdges.at(halfEdges.at(index).next).next);
    };
    auto crossing = [&](std::uint32_t index) {
        tagPoint3D out;
        CrossZ(endOf(index), startOf(index), h, out);
        return out;
    };

    const std::size_t count = halfEdges.size();
    for (std::uint32_t n = 0; n < count; ++n) {
        if (halfEdges[n].flag != 0 || halfEdges[n].next == kNone || !(startOf(n).Z > h && endOf(n).Z < h))
            continue;
        std::vector<tagPoint3D> outline{crossing(n)};
        visit(n);
        std::uint32_t p = n;
        // Inconsistent opposite links could lead the walk round a cycle that misses its start:
        // no consistent outline takes more steps than there are half-edges.
        for (std::size_t steps = 0; steps < count; ++steps) {
            const std::uint32_t first = halfEdges.at(p).next;
            if (first == kNone)
                break;
            const std::uint32_t second = halfEdges.at(first).next;
            std::uint32_t exit = kNone;
            for (std::uint32_t candidate : {first, second}) {
                // The end may lie exactly on the plane, so a vertex at height h still gives an
                // exit.
                if (startOf(candidate).Z < h && endOf(candidate).Z >= h) {
                    exit = candidate;
                    break;
                }
            }
            if (exit == kNone)
                break;
            if (halfEdges.at(exit).flag == 0) {
                const tagPoint3D point = crossing(exit);
                const tagPoint3D& last = outline.back();
                // Around a vertex on the plane several edges yield the same point; it is stored
                // once.
                if (std::hypot(std::hypot(point.X - last.X, point.Y - last.Y), point.Z - last.Z) > 1e-5)
                    outline.push_back(point);
                visit(exit);
            }
            p = halfEdges.at(exit).twin;
            // At a border of the mesh there is no neighbour, and the outline stays open.
            if (p == kNone)
                break;
            visit(p);
            if (p == n)
                break;
        }
        m_outlines.push_back(std::move(outline));
    }

    auto nearPlane = [&](const tagPoint3D& point) { return std::fabs(double(h) - double(point.Z)) < kPlaneTolerance; };
    bool rejected = false;
    for (std::uint32_t j = 0; j < count && !rejected; ++j) {
        if (halfEdges[j].flag != 0)
            continue;
        const std::uint32_t next = halfEdges[j].next;
        if (next == kNone)
            continue;
        // Two corners on the plane and the third off it mean an edge lying in the plane. A
        // triangle with all its corners on the plane does not count by itself.
        rejected = nearPlane(endOf(j)) && nearPlane(endOf(next)) && !nearPlane(endOf(halfEdges.at(next).next));
    }
    for (std::uint32_t index : visited)
        halfEdges[index].flag = 0;
    if (rejected) {
        // This also drops outlines gathered by earlier calls.
        m_outlines.clear();
        return false;
    }
    return true;
}
