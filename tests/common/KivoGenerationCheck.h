#pragma once
// Measures one model's generated supports against the model itself, independently of the steps
// that made them: what became of the candidates, how much of the downward-facing surface lies
// near a touch point, and the invariants every generation must keep (no support's centre line
// through the model, every foot standing at Z 0, every chain from a touch point ending on a foot
// or a seat on the model). A little support counts as a touch point at its upper end standing on
// a seat at its lower end. Header-only; for the suites and benchmarks that link the generation.
//
// Overhang: every model triangle whose normal lies within a given angle of straight down (60
// degrees unless told: the faces the generation samples for touch points), measured by area.
// Distances are 3D, millimetres.
#include "KivoCreateSupportStrategy.h"
#include "KivoGeneralSupportFactory1.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoSupportTreeData.h"

#include <QList>
#include <QMatrix4x4>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVector3D>
#include <QVector>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace KivoTest {

struct GenerationReport
{
    // Counts.
    int candidates = 0; // touch points handed to the chain step
    int rejected = 0;   // candidates the chain step made no chain for
    int supports = 0;   // touch points holding the model at the end
    int feet = 0;       // feet on the plate
    int struts = 0;     // connections between bodies
    int seats = 0;      // bodies standing on the model
    // Coverage.
    int lowestVertices = 0;  // hanging vertices of the model
    int lowestUncovered = 0; // of those, farther than s from every touch point
    double overhangArea = 0; // mm²
    double withinS = 0;      // share of the overhang area within s of a touch point
    double within2S = 0;     // ... within 2 s
    float farthest = 0;      // largest distance from an overhang point to its nearest touch point
    QVector3D farthestPoint;
    // Invariants: each entry says what broke.
    QStringList crossings;    // support centre lines through the model
    QStringList floatingFeet; // feet not ending at Z 0
    QStringList openChains;   // chains that end neither on a foot nor on a seat

    bool invariantsHold() const { return crossings.isEmpty() && floatingFeet.isEmpty() && openChains.isEmpty(); }
};

namespace GenerationCheckDetail {

typedef KivoSupportTreeData Record;

struct Triangle
{
    QVector3D a, b, c;
};

inline std::vector<Triangle> worldTriangles(const KivoModelInstance& instance)
{
    std::vector<Triangle> out;
    const KivoModelData* mesh = instance.getModelData();
    if (!mesh || !mesh->getVertexArray() || !mesh->getIndexArray())
        return out;
    QMatrix4x4 world;
    instance.computeLocalToWorldMatrix(world);
    const QVector<QVector3D>& v = *mesh->getVertexArray();
    const QVector<unsigned int>& idx = *mesh->getIndexArray();
    out.reserve(size_t(idx.size() / 3));
    for (int i = 0; i + 2 < idx.size(); i += 3)
        out.push_back({world * v[int(idx[i])], world * v[int(idx[i + 1])], world * v[int(idx[i + 2])]});
    return out;
}

// The distance from p to the nearest point of the triangle (its plane inside it, else its edges).
inline float distanceToTriangle(const QVector3D& p, const Triangle& t)
{
    const QVector3D n = QVector3D::crossProduct(t.b - t.a, t.c - t.a);
    const float area2 = n.length();
    const QVector3D corners[3] = {t.a, t.b, t.c};
    if (area2 > 1e-12f) {
        const QVector3D unit = n / area2;
        const float plane = QVector3D::dotProduct(p - t.a, unit);
        const QVector3D q = p - plane * unit;
        bool inside = true;
        for (int i = 0; i < 3 && inside; ++i)
            inside =
                QVector3D::dotProduct(QVector3D::crossProduct(corners[(i + 1) % 3] - corners[i], q - corners[i]), unit)
                >= 0.0f;
        if (inside)
            return std::fabs(plane);
    }
    float edge = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
        const QVector3D a = corners[i];
        const QVector3D ab = corners[(i + 1) % 3] - a;
        const float f = std::clamp(QVector3D::dotProduct(p - a, ab) / std::max(1e-12f, ab.lengthSquared()), 0.0f, 1.0f);
        edge = std::min(edge, p.distanceToPoint(a + f * ab));
    }
    return edge;
}

// Möller-Trumbore: does the segment p q pass through the triangle's interior?
inline bool segmentCrosses(const QVector3D& p, const QVector3D& q, const Triangle& t)
{
    const QVector3D d = q - p;
    const QVector3D e1 = t.b - t.a;
    const QVector3D e2 = t.c - t.a;
    const QVector3D h = QVector3D::crossProduct(d, e2);
    const float det = QVector3D::dotProduct(e1, h);
    if (std::fabs(det) < 1e-12f)
        return false;
    const float f = 1.0f / det;
    const QVector3D s = p - t.a;
    const float u = f * QVector3D::dotProduct(s, h);
    if (u < 0.0f || u > 1.0f)
        return false;
    const QVector3D qv = QVector3D::crossProduct(s, e1);
    const float w = f * QVector3D::dotProduct(d, qv);
    if (w < 0.0f || u + w > 1.0f)
        return false;
    const float along = f * QVector3D::dotProduct(e2, qv);
    return along > 0.0f && along < 1.0f;
}

// The triangles by the cells of a plan grid their plan boxes cover: a segment meets only the
// triangles filed under its own plan box. A scanned model carries tens of thousands of triangles
// and a generation thousands of parts, nearly all of them upright.
class PlanGrid
{
public:
    explicit PlanGrid(const std::vector<Triangle>& triangles, float cell = 2.0f)
        : m_triangles(triangles)
        , m_cell(cell)
        , m_seen(triangles.size(), 0)
    {
        const float big = std::numeric_limits<float>::max();
        m_lowX = m_lowY = big;
        float highX = -big;
        float highY = -big;
        for (const Triangle& t : triangles)
            for (const QVector3D* v : {&t.a, &t.b, &t.c}) {
                m_lowX = std::min(m_lowX, v->x());
                m_lowY = std::min(m_lowY, v->y());
                highX = std::max(highX, v->x());
                highY = std::max(highY, v->y());
            }
        if (triangles.empty())
            m_lowX = m_lowY = highX = highY = 0.0f;
        m_nx = std::max(1, int(std::ceil((highX - m_lowX) / m_cell)) + 1);
        m_ny = std::max(1, int(std::ceil((highY - m_lowY) / m_cell)) + 1);
        m_cells.resize(size_t(m_nx) * size_t(m_ny));
        for (size_t k = 0; k < triangles.size(); ++k) {
            const Triangle& t = triangles[k];
            forCells(std::min({t.a.x(), t.b.x(), t.c.x()}), std::max({t.a.x(), t.b.x(), t.c.x()}),
                     std::min({t.a.y(), t.b.y(), t.c.y()}), std::max({t.a.y(), t.b.y(), t.c.y()}),
                     [&](std::vector<int>& cell) { cell.push_back(int(k)); });
        }
    }

    // Does the segment p q pass through any triangle's interior?
    bool crossed(const QVector3D& p, const QVector3D& q)
    {
        ++m_stamp;
        bool hit = false;
        forCells(std::min(p.x(), q.x()), std::max(p.x(), q.x()), std::min(p.y(), q.y()), std::max(p.y(), q.y()),
                 [&](std::vector<int>& cell) {
                     for (int k : cell) {
                         if (hit || m_seen[size_t(k)] == m_stamp)
                             continue;
                         m_seen[size_t(k)] = m_stamp;
                         hit = segmentCrosses(p, q, m_triangles[size_t(k)]);
                     }
                 });
        return hit;
    }

private:
    template <typename F> void forCells(float x0, float x1, float y0, float y1, F&& f)
    {
        const int i0 = cellOf(x0, m_lowX, m_nx), i1 = cellOf(x1, m_lowX, m_nx);
        const int j0 = cellOf(y0, m_lowY, m_ny), j1 = cellOf(y1, m_lowY, m_ny);
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i)
                f(m_cells[size_t(j) * size_t(m_nx) + size_t(i)]);
    }
    int cellOf(float value, float low, int count) const
    {
        return std::clamp(int(std::floor((value - low) / m_cell)), 0, count - 1);
    }

    const std::vector<Triangle>& m_triangles;
    float m_cell;
    float m_lowX = 0, m_lowY = 0;
    int m_nx = 1, m_ny = 1;
    std::vector<std::vector<int>> m_cells;
    std::vector<unsigned> m_seen;
    unsigned m_stamp = 0;
};

// Distance from p to the nearest of the points; infinity without points. A plain scan: a model
// carries hundreds of touch points, and the samples number in the tens of thousands.
inline float nearest(const QVector<QVector3D>& points, const QVector3D& p)
{
    float best = std::numeric_limits<float>::infinity();
    for (const QVector3D& q : points)
        best = std::min(best, (p - q).lengthSquared());
    return std::sqrt(best);
}

// The nearest of a fixed set of points, found through a grid of cubes: the same distance as the
// scan above (the same float, from the same point), in a fraction of its time once the points
// number in the thousands and the samples in the millions (a fan's slivers).
class NearestPoint
{
public:
    NearestPoint(const QVector<QVector3D>& points, float cell)
        : m_points(points)
        , m_cell(cell)
    {
        if (points.isEmpty())
            return;
        QVector3D low = points.first();
        QVector3D high = low;
        for (const QVector3D& q : points)
            for (int a = 0; a < 3; ++a) {
                low[a] = std::min(low[a], q[a]);
                high[a] = std::max(high[a], q[a]);
            }
        m_low = low;
        for (int a = 0; a < 3; ++a)
            m_count[a] = std::max(1, std::min(256, int(std::floor((high[a] - low[a]) / cell)) + 1));
        m_cells.resize(size_t(m_count[0]) * size_t(m_count[1]) * size_t(m_count[2]));
        for (int i = 0; i < points.size(); ++i)
            m_cells[index(cellOf(points[i]))].push_back(i);
    }

    float distance(const QVector3D& p) const
    {
        if (m_points.isEmpty())
            return std::numeric_limits<float>::infinity();
        const std::array<int, 3> centre = cellOf(p);
        float best = std::numeric_limits<float>::infinity();
        for (int ring = 0;; ++ring) {
            visitRing(centre, ring, [&](size_t cell) {
                for (const int i : m_cells[cell])
                    best = std::min(best, (p - m_points[i]).lengthSquared());
            });
            // The points outside the cubes searched lie at least this far from p; with a margin
            // for rounding, so that no point left out could round below the best.
            float outside = std::numeric_limits<float>::infinity();
            for (int a = 0; a < 3; ++a) {
                if (centre[a] - ring > 0)
                    outside = std::min(outside, p[a] - (m_low[a] + float(centre[a] - ring) * m_cell));
                if (centre[a] + ring < m_count[a] - 1)
                    outside = std::min(outside, m_low[a] + float(centre[a] + ring + 1) * m_cell - p[a]);
            }
            if (outside == std::numeric_limits<float>::infinity())
                break; // every cell searched
            if (outside > 0.0f && best < outside * outside * (1.0f - 1e-4f))
                break;
        }
        return std::sqrt(best);
    }

private:
    std::array<int, 3> cellOf(const QVector3D& p) const
    {
        std::array<int, 3> c{};
        for (int a = 0; a < 3; ++a)
            c[a] = std::clamp(int(std::floor((p[a] - m_low[a]) / m_cell)), 0, m_count[a] - 1);
        return c;
    }
    size_t index(const std::array<int, 3>& c) const
    {
        return (size_t(c[2]) * size_t(m_count[1]) + size_t(c[1])) * size_t(m_count[0]) + size_t(c[0]);
    }
    // The cells at Chebyshev distance `ring` from `centre`, within the grid.
    template <typename Visit> void visitRing(const std::array<int, 3>& centre, int ring, const Visit& visit) const
    {
        std::array<int, 3> from{};
        std::array<int, 3> to{};
        for (int a = 0; a < 3; ++a) {
            from[a] = std::max(0, centre[a] - ring);
            to[a] = std::min(m_count[a] - 1, centre[a] + ring);
        }
        for (int z = from[2]; z <= to[2]; ++z)
            for (int y = from[1]; y <= to[1]; ++y)
                for (int x = from[0]; x <= to[0]; ++x) {
                    const bool onRing = std::abs(x - centre[0]) == ring || std::abs(y - centre[1]) == ring
                        || std::abs(z - centre[2]) == ring;
                    if (onRing)
                        visit(index({x, y, z}));
                }
    }

    const QVector<QVector3D>& m_points;
    float m_cell;
    QVector3D m_low;
    std::array<int, 3> m_count{{1, 1, 1}};
    std::vector<std::vector<int>> m_cells;
};

inline QString where(const Record& r)
{
    return QStringLiteral("type %1 from (%2, %3, %4) to (%5, %6, %7)")
        .arg(int(r.type))
        .arg(double(r.startPoint.x()))
        .arg(double(r.startPoint.y()))
        .arg(double(r.startPoint.z()))
        .arg(double(r.endPoint.x()))
        .arg(double(r.endPoint.y()))
        .arg(double(r.endPoint.z()));
}

} // namespace GenerationCheckDetail

// Places a model as a user would for printing: longest side `size` mm, centred on the plate's
// origin in plan, lowest point `lift` mm above the plate.
inline void placeForPrinting(KivoModelInstance& instance, float size, float lift)
{
    const QVector<QVector3D>& vertices = *instance.getModelData()->getVertexArray();
    QVector3D low(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                  std::numeric_limits<float>::max());
    QVector3D high = -low;
    for (const QVector3D& v : vertices) {
        for (int i = 0; i < 3; ++i) {
            low[i] = std::min(low[i], v[i]);
            high[i] = std::max(high[i], v[i]);
        }
    }
    const QVector3D extent = high - low;
    const float scale = size / std::max(extent.x(), std::max(extent.y(), extent.z()));
    const QVector3D centre = (low + high) * 0.5f * scale;
    instance.setScale(QVector3D(scale, scale, scale));
    instance.setPosition(QVector3D(-centre.x(), -centre.y(), lift - low.z() * scale));
}

// What a whole generation run by runGeneration hands to checkGeneration.
struct GenerationRun
{
    QVector<QVector3D> lowest; // the hanging vertices, before any filter
    int candidates = 0;        // touch points handed to the chain step
    int chained = 0;           // chains and little supports it made
};

// Every step of a generation on the strategy's current model, in the worker's order (Tree
// structure with connections), nodes and base included. `step`, when given, is called after each
// stage with its name (for timing).
inline GenerationRun runGeneration(KivoCreateSupportStrategy& s, const std::function<void(const char*)>& step = {})
{
    auto done = [&step](const char* name) {
        if (step)
            step(name);
    };
    GenerationRun run;
    s.getWorldPoints();
    s.generateLowestPoints();
    for (const auto& h : s.hangPoints())
        run.lowest << h->point();
    s.filterLowestPoints();
    s.generateHangLinePoints();
    done("hang");
    s.generateFacePoints();
    done("faces");
    s.filterAllPoint();
    done("points");
    run.candidates = s.touchPoints().size();
    s.generateSupportTreeDatas();
    done("chains");
    for (const auto& r : s.treeDataList())
        run.chained += r->type == KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT
            || r->type == KivoSupportTreeData::SUPPORT_DATA_LITTLE;
    s.makeTree();
    done("trees");
    s.generateSupportFootTreeData();
    done("feet");
    s.generateSupportConnectionTreeData();
    done("struts");
    KivoGeneralSupportFactory1 factory;
    s.GenerateSupportsFromTreeData(&factory, true);
    done("nodes");
    return run;
}

// `records`: the strategy's final records; `lowestVertices`: the hanging vertices as the collector
// found them (before any filter); `candidates` and `chained`: the touch points handed to the chain
// step and the chains and little supports it made; `spacing`: s; `touchRadius`: r (the head's first r lies in the
// touch ball, inside the model's surface by design, and is not tested); `overhangBelow`: a face
// overhangs when its unit normal's Z lies below minus this (0.5: within 60 degrees of down; cos 45°
// for the narrower measure).
inline GenerationReport checkGeneration(const KivoModelInstance& model,
                                        const QList<QSharedPointer<KivoSupportTreeData>>& records,
                                        const QVector<QVector3D>& lowestVertices, int candidates, int chained,
                                        float spacing, float touchRadius, float overhangBelow = 0.5f)
{
    using namespace GenerationCheckDetail;
    GenerationReport report;
    report.candidates = candidates;
    report.rejected = candidates - chained;
    const std::vector<Triangle> triangles = worldTriangles(model);

    QVector<QVector3D> touches;
    for (const QSharedPointer<Record>& r : records) {
        switch (r->type) {
        case Record::SUPPORT_DATA_TOUCH_POINT:
            touches << r->startPoint;
            break;
        case Record::SUPPORT_DATA_LITTLE:
            // A pin from the model down onto the model: it holds its upper point and stands on
            // the lower one.
            touches << r->startPoint;
            ++report.seats;
            break;
        case Record::SUPPORT_DATA_FOOT:
            ++report.feet;
            if (std::fabs(r->endPoint.z()) > 1e-4f)
                report.floatingFeet << where(*r);
            break;
        case Record::SUPPORT_DATA_CONNECTION:
            ++report.struts;
            break;
        case Record::SUPPORT_DATA_MODEL_TOUCH_POINT:
            ++report.seats;
            break;
        default:
            break;
        }
    }
    report.supports = touches.size();

    // Every chain from a touch point runs down to a foot or a seat, without a loop.
    for (const QSharedPointer<Record>& r : records) {
        if (r->type != Record::SUPPORT_DATA_TOUCH_POINT)
            continue;
        QSharedPointer<Record> at = r;
        int steps = 0;
        while (at->nextSupport() && steps < 10000) {
            at = at->nextSupport();
            ++steps;
        }
        if (at->type != Record::SUPPORT_DATA_FOOT && at->type != Record::SUPPORT_DATA_MODEL_TOUCH_POINT)
            report.openChains << where(*r) + QStringLiteral(" ends on ") + where(*at);
    }

    PlanGrid grid(triangles);
    // Centre lines against the model. Heads start on the surface (a touch point, or a seat for a
    // head on the model), so their first r is not tested.
    for (const QSharedPointer<Record>& r : records) {
        QVector3D p = r->startPoint;
        QVector3D q = r->endPoint;
        switch (r->type) {
        case Record::SUPPORT_DATA_HEAD:
        case Record::SUPPORT_DATA_MODEL_HEAD: {
            const float length = p.distanceToPoint(q);
            if (length <= touchRadius)
                continue;
            p += (q - p) * (touchRadius / length);
            break;
        }
        case Record::SUPPORT_DATA_LITTLE: {
            // Both ends lie on the surface.
            const float length = p.distanceToPoint(q);
            const float trim = std::min(touchRadius, 0.25f * length);
            const QVector3D along = length > 0 ? (q - p) / length : QVector3D();
            p += along * trim;
            q -= along * trim;
            break;
        }
        case Record::SUPPORT_DATA_BODY:
        case Record::SUPPORT_DATA_FOOT:
        case Record::SUPPORT_DATA_CONNECTION:
            break;
        default:
            continue;
        }
        if (grid.crossed(p, q))
            report.crossings << where(*r);
    }

    const NearestPoint nearestTouch(touches, std::max(spacing, 0.5f));
    report.lowestVertices = lowestVertices.size();
    for (const QVector3D& v : lowestVertices)
        report.lowestUncovered += nearestTouch.distance(v) > spacing ? 1 : 0;

    // Overhang area, sampled on a barycentric grid of about 0.25 mm.
    double within = 0;
    double within2 = 0;
    for (const Triangle& t : triangles) {
        const QVector3D cross = QVector3D::crossProduct(t.b - t.a, t.c - t.a);
        const float twiceArea = cross.length();
        if (twiceArea <= 0.0f || -cross.z() / twiceArea <= overhangBelow)
            continue;
        const double area = 0.5 * double(twiceArea);
        const float longest = std::max((t.b - t.a).length(), std::max((t.c - t.b).length(), (t.a - t.c).length()));
        const int n = std::max(1, std::min(200, int(std::ceil(longest / 0.25f))));
        int samples = 0;
        double near1 = 0;
        double near2 = 0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; i + j < n; ++j) {
                // Centres of the n² small triangles of the subdivision (upright ones suffice).
                const float u = (float(i) + 1.0f / 3.0f) / float(n);
                const float v = (float(j) + 1.0f / 3.0f) / float(n);
                const QVector3D p = t.a + u * (t.b - t.a) + v * (t.c - t.a);
                const float d = nearestTouch.distance(p);
                ++samples;
                near1 += d <= spacing ? 1 : 0;
                near2 += d <= 2.0f * spacing ? 1 : 0;
                if (d > report.farthest) {
                    report.farthest = d;
                    report.farthestPoint = p;
                }
            }
        report.overhangArea += area;
        within += area * near1 / samples;
        within2 += area * near2 / samples;
    }
    if (report.overhangArea > 0) {
        report.withinS = within / report.overhangArea;
        report.within2S = within2 / report.overhangArea;
    }
    return report;
}

} // namespace KivoTest
