#include "KivoOBJFaceCutter.h"

#include "KivoLogCategories.h"
#include "KivoPolygonTriangulator.h"
#include "KivoReadControl.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Point2 = KivoPolygonTriangulator::Point;

// Whether the fan from the last corner is a triangulation of the polygon: seen from that corner,
// the others advance in one sense of turning, never back by more than a rounding of their
// coordinates moves them, and sweep less than one turn (so no fan triangle overlaps another). It
// holds for every convex polygon and every other one that is star-shaped about its last corner,
// a shallow zigzag included; a star, a comb of hairpins or a ring wound twice fails it, however
// small or large their turns are. Linear in the corners.
bool fanFromLastCornerFits(const std::vector<Point2>& p)
{
    constexpr double kPi = 3.14159265358979323846;
    const std::size_t m = p.size();
    const Point2 apex = p[m - 1];
    auto atApex = [&apex](const Point2& q) { return q.x == apex.x && q.y == apex.y; };
    // A corner repeated next to the apex only adds an empty triangle; elsewhere the polygon passes
    // through its own corner, which no fan can cut.
    std::size_t first = 0, last = m - 2;
    while (first < last && atApex(p[first]))
        ++first;
    while (last > first && atApex(p[last]))
        --last;
    double extent = 0;
    for (const Point2& q : p)
        extent = std::max({extent, std::fabs(q.x), std::fabs(q.y)});
    // Six significant digits of text, or single precision, move a corner by up to this much.
    const double slack = 1e-6 * extent;
    double swept = 0;
    for (std::size_t i = first; i < last; ++i) {
        if (atApex(p[i + 1]))
            return false;
        const double ax = p[i].x - apex.x, ay = p[i].y - apex.y, bx = p[i + 1].x - apex.x, by = p[i + 1].y - apex.y;
        const double cross = ax * by - ay * bx;
        const double step = std::atan2(cross, ax * bx + ay * by);
        // A step back is allowed as far as moving its three corners by the slack could cause it.
        if (step < -kPi / 4
            || -cross > slack * (std::hypot(ax, ay) + std::hypot(bx, by) + std::hypot(bx - ax, by - ay)))
            return false;
        swept += step;
    }
    return swept < 1.5 * kPi;
}
} // namespace

KivoOBJFaceCutter::KivoOBJFaceCutter(const KivoReadControl& control)
    : m_control(control)
{
}

void KivoOBJFaceCutter::reset()
{
    m_earFailures = 0;
    m_fannedFaces = 0;
    m_sweptFaces = 0;
    m_insideTests = 0;
}

void KivoOBJFaceCutter::cutQuad(const quint32* f, const QVector<QVector3D>& vertices, QVector<unsigned int>& out) const
{
    int chosen = 0;
    for (int k = 0; k < 4; ++k) {
        const QVector3D c = vertices[int(f[k])];
        const QVector3D toPrevious = (vertices[int(f[(k + 3) % 4])] - c).normalized();
        const QVector3D toOpposite = (vertices[int(f[(k + 2) % 4])] - c).normalized();
        const QVector3D toNext = (vertices[int(f[(k + 1) % 4])] - c).normalized();
        const float s = std::acos(QVector3D::dotProduct(toPrevious, toOpposite))
            + std::acos(QVector3D::dotProduct(toNext, toOpposite));
        if (double(s) > 3.1415926535) {
            chosen = k;
            break;
        }
    }
    const int k = chosen;
    out.append(f[k]);
    out.append(f[(k + 1) % 4]);
    out.append(f[(k + 2) % 4]);
    out.append(f[k]);
    out.append(f[(k + 2) % 4]);
    out.append(f[(k + 3) % 4]);
}

bool KivoOBJFaceCutter::clipEars(const quint32* f, std::size_t m, const QVector<QVector3D>& vertices,
                             QVector<unsigned int>& out)
{
    // Newell normal, single precision.
    float nx = 0.0f, ny = 0.0f, nz = 0.0f;
    for (std::size_t i = 0; i < m; ++i) {
        const QVector3D& a = vertices[int(f[i])];
        const QVector3D& b = vertices[int(f[(i + 1) % m])];
        nx += (a.y() - b.y()) * (a.z() + b.z());
        ny += (a.z() - b.z()) * (a.x() + b.x());
        nz += (a.x() - b.x()) * (a.y() + b.y());
    }
    // Project along the dominant axis so that the polygon runs counter-clockwise.
    const float ax = std::fabs(nx), ay = std::fabs(ny), az = std::fabs(nz);
    int u, v;
    float dominant;
    if (ax > ay && ax > az) {
        u = 1, v = 2, dominant = nx;
    } else if (ay >= ax && ay > az) {
        u = 2, v = 0, dominant = ny;
    } else {
        u = 0, v = 1, dominant = nz;
    }
    if (dominant < 0.0f)
        std::swap(u, v);
    std::vector<Point2> p(m);
    for (std::size_t i = 0; i < m; ++i) {
        const QVector3D& q = vertices[int(f[i])];
        p[i] = {double(q[u]), double(q[v])};
    }

    // Past the jagged limit no ear search runs: its cost grows with the square of the corners. The
    // sweep cuts any simple polygon; one that is not (it touches itself, repeats a corner) is still
    // cut as a fan where the fan covers it once.
    if (m > kMaxJaggedCorners) {
        m_cut.clear();
        if (KivoPolygonTriangulator::triangulate(p, m_cut, [this] { m_control.pollCancel("task is canceled!"); })) {
            for (const std::uint32_t corner : m_cut)
                out.append(f[corner]);
            ++m_sweptFaces;
            return true;
        }
        if (!fanFromLastCornerFits(p))
            return false;
        for (std::size_t i = 0; i + 2 < m; ++i) {
            if ((i & 0x3FF) == 0x3FF)
                m_control.pollCancel("task is canceled!");
            out.append(f[m - 1]);
            out.append(f[i]);
            out.append(f[i + 1]);
        }
        ++m_fannedFaces;
        return true;
    }

    // The polygon as a ring of linked corners, so that stepping to the next remaining corner
    // costs nothing however many were clipped.
    std::vector<std::size_t> nextOf(m), prevOf(m);
    for (std::size_t i = 0; i < m; ++i) {
        nextOf[i] = (i + 1) % m;
        prevOf[i] = (i + m - 1) % m;
    }
    // Only a corner that does not turn left can lie inside an ear of a simple polygon, so the
    // inside test looks at these alone: a convex polygon clips in linear time. A corner's turn
    // changes only when a neighbour is clipped.
    constexpr std::size_t kNoSlot = std::numeric_limits<std::size_t>::max();
    std::vector<std::size_t> reflex;
    std::vector<std::size_t> slot(m, kNoSlot);
    // Whether P, A, B turn left, in double precision with a small margin: along a finely divided
    // arc a single-precision turn is mostly rounding, and the walk would circle the polygon
    // looking for an ear it cannot see.
    auto leftTurn = [&](std::size_t P, std::size_t A, std::size_t B) {
        const double px = p[P].x - p[A].x, py = p[P].y - p[A].y, bx = p[B].x - p[A].x, by = p[B].y - p[A].y;
        const double cross = py * bx - px * by;
        return cross > 1e-9 * (std::fabs(py * bx) + std::fabs(px * by));
    };
    auto classify = [&](std::size_t i) {
        const bool isReflex = !leftTurn(prevOf[i], i, nextOf[i]);
        if (isReflex && slot[i] == kNoSlot) {
            slot[i] = reflex.size();
            reflex.push_back(i);
        } else if (!isReflex && slot[i] != kNoSlot) {
            const std::size_t last = reflex.back();
            reflex[slot[i]] = last;
            slot[last] = slot[i];
            reflex.pop_back();
            slot[i] = kNoSlot;
        }
    };
    for (std::size_t i = 0; i < m; ++i)
        classify(i);
    std::vector<char> present(m, 1);
    auto emitRemaining = [&]() {
        int taken = 0;
        for (std::size_t i = 0; i < m && taken < 3; ++i)
            if (present[i]) {
                out.append(f[i]);
                ++taken;
            }
    };
    auto near = [](const Point2& a, const Point2& b) {
        return std::fabs(a.x - b.x) < 0.000005 && std::fabs(a.y - b.y) < 0.000005;
    };

    std::size_t prev = m - 1, cur = 0, remaining = m;
    std::size_t tests = 0;
    while (remaining > 3) {
        int wraps = 0;
        std::size_t next = 0;
        bool found = false;
        for (;;) {
            if ((++tests & 0x3FF) == 0)
                m_control.pollCancel("task is canceled!");
            next = nextOf[cur];
            if (next < cur && ++wraps >= 2)
                break;
            const Point2 A = p[cur], B = p[next], P = p[prev];
            if (!leftTurn(prev, cur, next)) {
                prev = cur;
                cur = next;
                continue;
            }
            const double apx = A.x - P.x, apy = A.y - P.y, bpx = B.x - P.x, bpy = B.y - P.y;
            const float d00 = float(apx * apx + apy * apy);
            const float d11 = float(bpx * bpx + bpy * bpy);
            const float d01 = float(bpx * apx + bpy * apy);
            const double inv = 1.0 / (double(d11) * double(d00) - double(d01) * double(d01));
            bool inside = false;
            for (std::size_t k = 0; k < reflex.size() && !inside; ++k) {
                ++m_insideTests;
                const Point2& Q = p[reflex[k]];
                if (near(Q, A) || near(Q, B) || near(Q, P))
                    continue;
                const double qpx = Q.x - P.x, qpy = Q.y - P.y;
                const float dot02 = float(qpx * apx + qpy * apy);
                const float dot12 = float(qpx * bpx + qpy * bpy);
                const double s = (double(d11) * dot02 - double(d01) * dot12) * inv;
                const double t = (double(d00) * dot12 - double(d01) * dot02) * inv;
                inside = s > 0.0 && t > 0.0 && s + t < 1.0;
            }
            if (inside) {
                prev = cur;
                cur = next;
                continue;
            }
            found = true;
            break;
        }
        if (!found) {
            // Counted outside the message: a switched-off category does not evaluate its arguments.
            const int failures = m_earFailures++;
            qCDebug(kivoMesh) << "find ear is fail.." << failures << "corners:" << m;
            emitRemaining();
            return true;
        }
        out.append(f[prev]);
        out.append(f[cur]);
        out.append(f[next]);
        present[cur] = 0;
        nextOf[prev] = next;
        prevOf[next] = prev;
        if (slot[cur] != kNoSlot) {
            const std::size_t last = reflex.back();
            reflex[slot[cur]] = last;
            slot[last] = slot[cur];
            reflex.pop_back();
            slot[cur] = kNoSlot;
        }
        classify(prev);
        classify(next);
        --remaining;
        if (remaining > 3)
            cur = next;
    }
    emitRemaining();
    return true;
}
