#pragma once
// Counts the islands a model's layers leave unheld by its supports, as a printer would meet them:
// the model sliced into layers of 0.05 mm on a 0.05 mm grid, an island is a connected region of a
// layer (8-neighbours) with nothing of the model under it in the layer below, and it is held when
// a touch ball (of a head or a little support) reaches it in that layer. Only islands of at least
// 0.05 mm² count (smaller ones cure onto their neighbours).
//
// A column of the grid is inside the model between a face that looks down and the next face that
// looks up, so an open model (a base cut open) is inside only where its faces close a column.
#include "KivoGenerationCheck.h"
#include "KivoSupportTreeData.h"

#include <QList>
#include <QSharedPointer>
#include <QVector3D>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace GenerationTest {

struct Island
{
    float z = 0;    // the layer's slicing height
    float area = 0; // mm²
    QVector3D at;   // a point of it
};

// The unheld islands of at least `smallest` mm², lowest first.
inline std::vector<Island> unheldIslands(const KivoModelInstance& model,
                                         const QList<QSharedPointer<KivoSupportTreeData>>& records, float touchRadius,
                                         float smallest = 0.05f)
{
    typedef KivoSupportTreeData R;
    const float step = 0.05f; // grid and layer
    const auto triangles = KivoTest::GenerationCheckDetail::worldTriangles(model);
    if (triangles.empty())
        return {};
    float low[2] = {triangles[0].a.x(), triangles[0].a.y()};
    float high[2] = {low[0], low[1]};
    for (const auto& t : triangles)
        for (const QVector3D* v : {&t.a, &t.b, &t.c})
            for (int i = 0; i < 2; ++i) {
                low[i] = std::min(low[i], (*v)[i]);
                high[i] = std::max(high[i], (*v)[i]);
            }
    const int nx = int(std::ceil((high[0] - low[0]) / step)) + 1;
    const int ny = int(std::ceil((high[1] - low[1]) / step)) + 1;

    // Each column's inside spans, in layers: [first, last].
    std::vector<std::vector<std::pair<int, int>>> spans(size_t(nx) * size_t(ny));
    {
        std::vector<std::vector<std::pair<float, bool>>> crossings(spans.size()); // z, looks up
        for (const auto& t : triangles) {
            const QVector3D n = QVector3D::crossProduct(t.b - t.a, t.c - t.a);
            if (std::fabs(n.z()) < 1e-12f)
                continue;
            const int x0 = std::max(0, int(std::ceil((std::min({t.a.x(), t.b.x(), t.c.x()}) - low[0]) / step)));
            const int x1 = std::min(nx - 1, int(std::floor((std::max({t.a.x(), t.b.x(), t.c.x()}) - low[0]) / step)));
            const int y0 = std::max(0, int(std::ceil((std::min({t.a.y(), t.b.y(), t.c.y()}) - low[1]) / step)));
            const int y1 = std::min(ny - 1, int(std::floor((std::max({t.a.y(), t.b.y(), t.c.y()}) - low[1]) / step)));
            const float d = (t.b.x() - t.a.x()) * (t.c.y() - t.a.y()) - (t.c.x() - t.a.x()) * (t.b.y() - t.a.y());
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const float px = low[0] + float(x) * step - t.a.x();
                    const float py = low[1] + float(y) * step - t.a.y();
                    const float u = (px * (t.c.y() - t.a.y()) - (t.c.x() - t.a.x()) * py) / d;
                    const float v = ((t.b.x() - t.a.x()) * py - px * (t.b.y() - t.a.y())) / d;
                    if (u < 0.0f || v < 0.0f || u + v > 1.0f)
                        continue;
                    const float z = t.a.z() + u * (t.b.z() - t.a.z()) + v * (t.c.z() - t.a.z());
                    crossings[size_t(y) * size_t(nx) + size_t(x)].push_back({z, n.z() > 0.0f});
                }
        }
        for (size_t c = 0; c < crossings.size(); ++c) {
            auto& list = crossings[c];
            std::sort(list.begin(), list.end());
            bool inside = false;
            float from = 0;
            for (const auto& crossing : list) {
                if (!crossing.second && !inside) {
                    inside = true;
                    from = crossing.first;
                } else if (crossing.second && inside) {
                    inside = false;
                    // Layer k slices at (k + 0.5) step.
                    const int first = int(std::ceil(from / step - 0.5f));
                    const int last = int(std::floor(crossing.first / step - 0.5f));
                    if (first <= last)
                        spans[c].push_back({first, last});
                }
            }
        }
    }
    const auto lit = [&](int x, int y, int layer) {
        if (x < 0 || y < 0 || x >= nx || y >= ny)
            return false;
        for (const auto& span : spans[size_t(y) * size_t(nx) + size_t(x)])
            if (span.first <= layer && layer <= span.second)
                return true;
        return false;
    };

    // The pixels where a span starts, by layer: only they can make an island.
    std::unordered_map<int, std::vector<int>> starts;
    for (size_t c = 0; c < spans.size(); ++c)
        for (const auto& span : spans[c])
            starts[span.first].push_back(int(c));

    std::vector<QVector3D> balls;
    for (const QSharedPointer<R>& r : records)
        if (r->type == R::SUPPORT_DATA_TOUCH_POINT || r->type == R::SUPPORT_DATA_LITTLE)
            balls.push_back(r->startPoint);

    std::vector<Island> out;
    for (auto& [layer, pixels] : starts) {
        std::unordered_set<int> fresh;
        for (int c : pixels)
            if (!lit(c % nx, c / nx, layer - 1))
                fresh.insert(c);
        std::unordered_set<int> seen;
        for (int start : fresh) {
            if (seen.count(start))
                continue;
            // The fresh region round `start`; it rests on the layer below when it touches a
            // pixel of this layer that was lit below.
            std::vector<int> stack{start};
            seen.insert(start);
            int count = 0;
            bool resting = false;
            bool held = false;
            const float z = (float(layer) + 0.5f) * step;
            while (!stack.empty()) {
                const int c = stack.back();
                stack.pop_back();
                ++count;
                const int x = c % nx;
                const int y = c / nx;
                const QVector3D p(low[0] + float(x) * step, low[1] + float(y) * step, z);
                for (const QVector3D& b : balls)
                    held = held || b.distanceToPoint(p) <= touchRadius + step;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int n = (y + dy) * nx + (x + dx);
                        if ((dx == 0 && dy == 0) || !lit(x + dx, y + dy, layer))
                            continue;
                        if (fresh.count(n)) {
                            if (seen.insert(n).second)
                                stack.push_back(n);
                        } else {
                            resting = true;
                        }
                    }
            }
            const float area = float(count) * step * step;
            if (!resting && !held && area >= smallest)
                out.push_back(
                    {z, area, QVector3D(low[0] + float(start % nx) * step, low[1] + float(start / nx) * step, z)});
        }
    }
    std::sort(out.begin(), out.end(), [](const Island& a, const Island& b) { return a.z < b.z; });
    return out;
}

} // namespace GenerationTest
