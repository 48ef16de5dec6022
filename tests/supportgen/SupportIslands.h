#pragma once
// Counts the islands a model's layers leave floating, sliced into layers of 0.05 mm on a 0.05 mm
// grid: an island is a connected region of a layer (8-neighbours) with nothing lit under it in the
// layer below (the first layer stands on the plate). Only islands of at least 0.05 mm² count (smaller ones cure onto their neighbours).
//
// Two counts. unheldIslands() slices the model alone and calls an island held when a touch ball
// (of a head or a little support) reaches it. printedIslands() slices the model and its support
// parts together, as the printer meets them: an island is held only when a support is lit in it or
// under it, so a ball that ends short of the island's first layer, or meets it by less than a
// pixel, leaves it in the air.
//
// printedIslands() can also fill the model as a slicer does (addSlicedModel): section by section,
// open sections closed across a narrow mouth, pieces that overlap joined.
//
// A column of the grid is inside the model between a face that looks down and the next face that
// looks up, so an open model (a base cut open) is inside only where its faces close a column. A
// support part is closed and may overlap itself (a head's cone and its ball): a column is inside
// it where the faces crossed below wind round it (nonzero winding).
#include "KivoCreateSupportStrategy.h"
#include "KivoGenerationCheck.h"
#include "KivoSectionIslands.h"
#include "KivoSupportData.h"
#include "KivoSupportInstance.h"
#include "KivoSupportTreeData.h"

#include <QList>
#include <QMatrix4x4>
#include <QSharedPointer>
#include <QVector2D>
#include <QVector3D>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace GenerationTest {

struct Island
{
    float z = 0;    // the layer's slicing height
    float area = 0; // mm²
    QVector3D at;   // a point of it
    QVector3D from; // the corners of its box in plan
    QVector3D to;
};

namespace IslandDetail {

using KivoTest::GenerationCheckDetail::Triangle;

// The lit layers of each column of a grid, as spans [first, last] of layer indices; layer k
// slices at (k + 0.5) step.
class Columns
{
public:
    enum Rule
    {
        OpenSurface,
        Winding
    };

    static constexpr float step = 0.05f;

    Columns(const std::vector<Triangle>& extent)
    {
        low[0] = high[0] = extent.empty() ? 0.0f : extent[0].a.x();
        low[1] = high[1] = extent.empty() ? 0.0f : extent[0].a.y();
        for (const auto& t : extent)
            for (const QVector3D* v : {&t.a, &t.b, &t.c})
                for (int i = 0; i < 2; ++i) {
                    low[i] = std::min(low[i], (*v)[i]);
                    high[i] = std::max(high[i], (*v)[i]);
                }
        nx = int(std::ceil((high[0] - low[0]) / step)) + 1;
        ny = int(std::ceil((high[1] - low[1]) / step)) + 1;
        spans.resize(size_t(nx) * size_t(ny));
    }

    // Lights what `triangles` enclose by `rule`, on top of what is lit already.
    void add(const std::vector<Triangle>& triangles, Rule rule)
    {
        // One flat list sorted by column, then height: a map of lists per column was most of the
        // coverage tests' time, in the allocator.
        struct Crossing
        {
            size_t column;
            float z;
            bool up; // the face looks up
        };
        std::vector<Crossing> crossings;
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
                    crossings.push_back({size_t(y) * size_t(nx) + size_t(x), z, n.z() > 0.0f});
                }
        }
        std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) {
            if (a.column != b.column)
                return a.column < b.column;
            if (a.z != b.z)
                return a.z < b.z;
            return a.up < b.up;
        });
        for (size_t first = 0; first < crossings.size();) {
            const size_t c = crossings[first].column;
            int winding = 0;
            bool inside = false;
            float from = 0;
            size_t i = first;
            for (; i < crossings.size() && crossings[i].column == c; ++i) {
                const Crossing& crossing = crossings[i];
                const bool wasInside = inside;
                if (rule == OpenSurface) {
                    if (!crossing.up)
                        inside = true;
                    else if (inside)
                        inside = false;
                    if (inside && wasInside)
                        continue; // a second face looking down before the way out
                } else {
                    winding += crossing.up ? -1 : 1;
                    inside = winding != 0;
                }
                if (inside && !wasInside)
                    from = crossing.z;
                else if (!inside && wasInside)
                    light(c, from, crossing.z);
            }
            first = i;
        }
    }

    int columns() const { return nx; }
    int rows() const { return ny; }
    float x(int column) const { return low[0] + float(column) * step; }
    float y(int row) const { return low[1] + float(row) * step; }

    // Lights the given pixels (column numbers, each once) in `layer`; layers come lowest first,
    // before any add().
    void addLayer(int layer, const std::vector<size_t>& pixels)
    {
        for (const size_t c : pixels) {
            auto& list = spans[c];
            if (!list.empty() && list.back().second + 1 >= layer)
                list.back().second = std::max(list.back().second, layer);
            else
                list.push_back({layer, layer});
        }
    }

    bool lit(int x, int y, int layer) const
    {
        if (x < 0 || y < 0 || x >= nx || y >= ny)
            return false;
        for (const auto& span : spans[size_t(y) * size_t(nx) + size_t(x)])
            if (span.first <= layer && layer <= span.second)
                return true;
        return false;
    }

    QVector3D at(int column, int layer) const
    {
        return QVector3D(low[0] + float(column % nx) * step, low[1] + float(column / nx) * step,
                         (float(layer) + 0.5f) * step);
    }

    // The islands of at least `smallest` mm² that `held` (given a pixel of one) does not hold,
    // lowest first.
    std::vector<Island> islands(float smallest, const std::function<bool(const QVector3D&)>& held) const
    {
        // Only a pixel where a span starts can make an island: they are taken a layer at a time,
        // marked fresh and seen with the layer's number (sets per layer were most of the time).
        std::vector<std::pair<int, int>> starts; // layer, column
        for (size_t c = 0; c < spans.size(); ++c)
            for (const auto& span : spans[c])
                if (span.first > 0) // on the plate otherwise
                    starts.push_back({span.first, int(c)});
        std::sort(starts.begin(), starts.end());
        std::vector<int> freshIn(spans.size(), std::numeric_limits<int>::min());
        std::vector<int> seenIn(spans.size(), std::numeric_limits<int>::min());
        std::vector<Island> out;
        for (size_t first = 0; first < starts.size();) {
            const int layer = starts[first].first;
            size_t end = first;
            for (; end < starts.size() && starts[end].first == layer; ++end)
                freshIn[size_t(starts[end].second)] = layer;
            for (size_t s = first; s < end; ++s) {
                const int start = starts[s].second;
                if (seenIn[size_t(start)] == layer)
                    continue;
                // The fresh region round `start`; it rests on the layer below when it touches a
                // pixel of this layer that was lit below.
                std::vector<int> stack{start};
                seenIn[size_t(start)] = layer;
                int count = 0;
                bool resting = false;
                bool isHeld = false;
                QVector3D from = at(start, layer);
                QVector3D to = from;
                while (!stack.empty()) {
                    const int c = stack.back();
                    stack.pop_back();
                    ++count;
                    for (int i = 0; i < 2; ++i) {
                        from[i] = std::min(from[i], at(c, layer)[i]);
                        to[i] = std::max(to[i], at(c, layer)[i]);
                    }
                    const int x = c % nx;
                    const int y = c / nx;
                    isHeld = isHeld || (held && held(at(c, layer)));
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const int n = (y + dy) * nx + (x + dx);
                            if ((dx == 0 && dy == 0) || !lit(x + dx, y + dy, layer))
                                continue;
                            if (freshIn[size_t(n)] == layer) {
                                if (seenIn[size_t(n)] != layer) {
                                    seenIn[size_t(n)] = layer;
                                    stack.push_back(n);
                                }
                            } else {
                                resting = true;
                            }
                        }
                }
                const float area = float(count) * step * step;
                if (!resting && !isHeld && area >= smallest)
                    out.push_back({at(start, layer).z(), area, at(start, layer), from, to});
            }
            first = end;
        }
        return out;
    }

private:
    // Lights the layers sliced between `from` and `to` in column c, joining spans that meet.
    void light(size_t c, float from, float to)
    {
        const int first = int(std::ceil(from / step - 0.5f));
        const int last = int(std::floor(to / step - 0.5f));
        if (first > last)
            return;
        auto& list = spans[c];
        list.push_back({first, last});
        std::sort(list.begin(), list.end());
        size_t kept = 0;
        for (size_t i = 1; i < list.size(); ++i) {
            if (list[i].first <= list[kept].second + 1)
                list[kept].second = std::max(list[kept].second, list[i].second);
            else
                list[++kept] = list[i];
        }
        list.resize(kept + 1);
    }

    float low[2];
    float high[2];
    int nx = 0;
    int ny = 0;
    std::vector<std::vector<std::pair<int, int>>> spans;
};

// Lights the model's layers as a slicer fills them where parts overlap and sections are open: each
// layer's closed loops as KivoSectionIslands chains and joins them, filled by nonzero winding, so
// pieces that overlap are joined. Where a piece is open, a layer can start a region in the air
// that no face looks down on (a narrow mouth closed across).
inline void addSlicedModel(Columns& columns, const std::vector<Triangle>& triangles)
{
    std::vector<QVector3D> corners;
    corners.reserve(triangles.size() * 3);
    float bottom = std::numeric_limits<float>::max();
    float top = std::numeric_limits<float>::lowest();
    for (const Triangle& t : triangles)
        for (const QVector3D& v : {t.a, t.b, t.c}) {
            corners.push_back(v);
            bottom = std::min(bottom, v.z());
            top = std::max(top, v.z());
        }
    std::vector<unsigned int> order(corners.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = unsigned(i);
    const KivoSectionIslands sections(corners, order);
    const float step = Columns::step;
    const int nx = columns.columns();
    const int ny = columns.rows();
    std::vector<size_t> lit;
    for (int layer = std::max(0, int(std::floor(bottom / step - 0.5f))); (float(layer) + 0.5f) * step <= top; ++layer) {
        const float z = (float(layer) + 0.5f) * step;
        lit.clear();
        {
            const std::vector<std::vector<QVector2D>> loops = sections.loops(double(z));
            if (loops.empty())
                continue;
            // Nonzero winding, row by row, at the pixels' centres.
            std::unordered_map<int, std::vector<std::pair<float, int>>> rows;
            for (const auto& loop : loops)
                for (size_t i = 0; i < loop.size(); ++i) {
                    const QVector2D& a = loop[i];
                    const QVector2D& b = loop[(i + 1) % loop.size()];
                    if (a.y() == b.y())
                        continue;
                    const int up = b.y() > a.y() ? 1 : -1;
                    const float y0 = std::min(a.y(), b.y());
                    const float y1 = std::max(a.y(), b.y());
                    for (int r = std::max(0, int(std::ceil((y0 - columns.y(0)) / step))); r < ny; ++r) {
                        const float y = columns.y(r);
                        if (y >= y1)
                            break;
                        if (y < y0)
                            continue;
                        rows[r].push_back({a.x() + (y - a.y()) / (b.y() - a.y()) * (b.x() - a.x()), up});
                    }
                }
            for (auto& [r, crossings] : rows) {
                std::sort(crossings.begin(), crossings.end());
                int winding = 0;
                for (size_t i = 0; i + 1 < crossings.size(); ++i) {
                    winding += crossings[i].second;
                    if (winding == 0)
                        continue;
                    const int from = std::max(0, int(std::ceil((crossings[i].first - columns.x(0)) / step)));
                    for (int x = from; x < nx && columns.x(x) < crossings[i + 1].first; ++x)
                        lit.push_back(size_t(r) * size_t(nx) + size_t(x));
                }
            }
        }
        columns.addLayer(layer, lit);
    }
}

// The world triangles of every support part the strategy made, its base left out (the plate's
// business, and the peer's pad is off where the counts are set side by side).
inline std::vector<std::vector<Triangle>> supportParts(const KivoCreateSupportStrategy& s)
{
    std::vector<std::vector<Triangle>> parts;
    for (const QSharedPointer<KivoSupportInstance>& node : *s.supportInstanceList()) {
        const QSharedPointer<KivoSupportTreeData> record = node->treeRelation();
        if (record && record->type == KivoSupportTreeData::SUPPORT_DATA_BASE)
            continue;
        const auto part = node->getChild(0).dynamicCast<KivoSupportData>();
        if (!part || !part->getVertexArray() || !part->getIndexArray())
            continue;
        QMatrix4x4 world;
        node->computeLocalToWorldMatrix(world);
        const QVector<QVector3D>& v = *part->getVertexArray();
        const QVector<unsigned int>& idx = *part->getIndexArray();
        std::vector<Triangle> triangles;
        for (int i = 0; i + 2 < idx.size(); i += 3)
            triangles.push_back({world * v[int(idx[i])], world * v[int(idx[i + 1])], world * v[int(idx[i + 2])]});
        parts.push_back(std::move(triangles));
    }
    return parts;
}

} // namespace IslandDetail

// The islands of the model alone that no touch ball reaches, of at least `smallest` mm², lowest
// first.
inline std::vector<Island> unheldIslands(const KivoModelInstance& model,
                                         const QList<QSharedPointer<KivoSupportTreeData>>& records, float touchRadius,
                                         float smallest = 0.05f)
{
    typedef KivoSupportTreeData R;
    const auto triangles = KivoTest::GenerationCheckDetail::worldTriangles(model);
    if (triangles.empty())
        return {};
    IslandDetail::Columns columns(triangles);
    columns.add(triangles, IslandDetail::Columns::OpenSurface);
    std::vector<QVector3D> balls;
    for (const QSharedPointer<R>& r : records)
        if (r->type == R::SUPPORT_DATA_TOUCH_POINT || r->type == R::SUPPORT_DATA_LITTLE)
            balls.push_back(r->startPoint);
    return columns.islands(smallest, [&](const QVector3D& p) {
        for (const QVector3D& b : balls)
            if (b.distanceToPoint(p) <= touchRadius + IslandDetail::Columns::step)
                return true;
        return false;
    });
}

// The islands of the model and the strategy's support parts printed together, of at least
// `smallest` mm², lowest first; `sliced` fills the model as a slicer does (addSlicedModel), not
// by its faces' columns.
inline std::vector<Island> printedIslands(const KivoModelInstance& model, const KivoCreateSupportStrategy& s,
                                          float smallest = 0.05f, bool sliced = false)
{
    const auto triangles = KivoTest::GenerationCheckDetail::worldTriangles(model);
    if (triangles.empty())
        return {};
    const auto parts = IslandDetail::supportParts(s);
    std::vector<IslandDetail::Triangle> extent = triangles;
    for (const auto& part : parts)
        extent.insert(extent.end(), part.begin(), part.end());
    IslandDetail::Columns columns(extent);
    if (sliced)
        IslandDetail::addSlicedModel(columns, triangles);
    else
        columns.add(triangles, IslandDetail::Columns::OpenSurface);
    for (const auto& part : parts)
        columns.add(part, IslandDetail::Columns::Winding);
    return columns.islands(smallest, {});
}

} // namespace GenerationTest
