#pragma once
// Which pixel centres one triangle covers, decided the way a rasterizer decides it, so that the
// off-screen passes of generation can be worked out instead of drawn: the corners, in window
// coordinates (pixels, rows from the bottom), are snapped to 1/256 of a pixel, a pixel is covered
// when its centre lies inside the snapped edges, and a centre on an edge goes to the triangle on
// the edge's left or top side (so that of two triangles sharing an edge exactly one covers it).
// The depth at a covered centre is interpolated over the snapped triangle. A drawn image can
// differ only where a centre lies within the driver's rounding of an edge.
//
// The pixels looked at are an evenly spaced set on each axis (`Axis`): every pixel of a
// framebuffer, or the few a test reads.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

class KivoRasterTriangle
{
public:
    // Pixels first, first + stride, ..., count of them.
    struct Axis
    {
        int first = 0;
        int stride = 1;
        int count = 0;
    };

    // `side` 1 keeps a triangle only if its corners turn counter-clockwise on the window (a front
    // face as drawn), -1 only if clockwise, 0 either way. False for a triangle left out (edge on,
    // or the other side).
    bool setUp(const double windowX[3], const double windowY[3], const double depth[3], int side)
    {
        for (int v = 0; v < 3; ++v) {
            m_x[v] = std::llround(windowX[v] * kSub);
            m_y[v] = std::llround(windowY[v] * kSub);
            m_z[v] = depth[v];
        }
        m_area = (m_x[1] - m_x[0]) * (m_y[2] - m_y[0]) - (m_x[2] - m_x[0]) * (m_y[1] - m_y[0]);
        if (m_area == 0 || (side > 0 && m_area < 0) || (side < 0 && m_area > 0))
            return false;
        if (m_area < 0) {
            std::swap(m_x[1], m_x[2]);
            std::swap(m_y[1], m_y[2]);
            std::swap(m_z[1], m_z[2]);
            m_area = -m_area;
        }
        // Edge k runs from corner k + 1 to corner k + 2 (counter-clockwise now): its function is
        // positive inside. Left edges run down, top edges run left.
        for (int k = 0; k < 3; ++k) {
            const int a = (k + 1) % 3;
            const int b = (k + 2) % 3;
            m_ex[k] = m_x[b] - m_x[a];
            m_ey[k] = m_y[b] - m_y[a];
            m_takesEdge[k] = m_ey[k] < 0 || (m_ey[k] == 0 && m_ex[k] < 0);
        }
        return true;
    }

    // Calls covered(i, j, depth) for each pixel (xs.first + i xs.stride, ys.first + j ys.stride)
    // whose centre the triangle covers.
    template <typename Covered>
    void cover(const Axis& xs, const Axis& ys, Covered covered) const
    {
        int fromI, toI, fromJ, toJ;
        if (!range(xs, m_x, fromI, toI) || !range(ys, m_y, fromJ, toJ))
            return;
        for (int i = fromI; i <= toI; ++i) {
            const std::int64_t px = std::int64_t(xs.first + i * xs.stride) * kSub + kSub / 2;
            for (int j = fromJ; j <= toJ; ++j) {
                const std::int64_t py = std::int64_t(ys.first + j * ys.stride) * kSub + kSub / 2;
                std::int64_t weight[3];
                bool inside = true;
                for (int k = 0; k < 3 && inside; ++k) {
                    const int a = (k + 1) % 3;
                    weight[k] = m_ex[k] * (py - m_y[a]) - m_ey[k] * (px - m_x[a]);
                    inside = weight[k] > 0 || (weight[k] == 0 && m_takesEdge[k]);
                }
                if (inside)
                    covered(i, j,
                            (double(weight[0]) * m_z[0] + double(weight[1]) * m_z[1] + double(weight[2]) * m_z[2])
                                / double(m_area));
            }
        }
    }

private:
    static constexpr std::int64_t kSub = 256;

    // The indices of the axis's pixels whose centres lie within the snapped corners' span.
    static bool range(const Axis& axis, const std::int64_t c[3], int& from, int& to)
    {
        if (axis.count <= 0 || axis.stride <= 0)
            return false;
        const std::int64_t low = std::min({c[0], c[1], c[2]});
        const std::int64_t high = std::max({c[0], c[1], c[2]});
        // Centre of pixel p: p * kSub + kSub / 2.
        const std::int64_t span = std::int64_t(axis.stride) * kSub;
        const std::int64_t start = std::int64_t(axis.first) * kSub + kSub / 2;
        const std::int64_t lowIndex = low <= start ? 0 : (low - start + span - 1) / span;
        const std::int64_t highIndex = high < start ? -1 : (high - start) / span;
        from = int(std::max<std::int64_t>(lowIndex, 0));
        to = int(std::min<std::int64_t>(highIndex, axis.count - 1));
        return from <= to;
    }

    std::int64_t m_x[3] = {0, 0, 0};
    std::int64_t m_y[3] = {0, 0, 0};
    double m_z[3] = {0, 0, 0};
    std::int64_t m_area = 0;
    std::int64_t m_ex[3] = {0, 0, 0};
    std::int64_t m_ey[3] = {0, 0, 0};
    bool m_takesEdge[3] = {false, false, false};
};
