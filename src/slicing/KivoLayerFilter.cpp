#include "KivoLayerFilter.h"

#include <QLineF>
#include <QTransform>
#include <QVector2D>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <utility>

using namespace ClipperLib;

namespace {

// Twice the signed area, the running sum kept in single precision like the rest of the layer
// arithmetic so that areas agree with the print-time and volume figures users compare.
float shoelace(const QPolygonF& polygon)
{
    const int n = polygon.size();
    float sum = 0.0f;
    for (int i = 0; i < n; ++i) {
        const QPointF& a = polygon[i];
        const QPointF& b = polygon[(i + 1) % n];
        sum = static_cast<float>(static_cast<double>(sum) + (a.x() * b.y() - b.x() * a.y()));
    }
    return sum;
}

bool sameCoordinate(double a, double b)
{
    const float fa = static_cast<float>(a);
    const float fb = static_cast<float>(b);
    return std::fabs(fa - fb) * 100000.0f <= std::min(std::fabs(fa), std::fabs(fb));
}

cInt toHundredths(double v)
{
    return static_cast<cInt>(static_cast<std::int32_t>(static_cast<std::int64_t>(std::floor(v * 100.0))));
}

void closePolygon(QPolygonF& polygon)
{
    if (polygon.isEmpty())
        return;
    const QPointF& first = polygon.first();
    const QPointF& last = polygon.last();
    if (std::fabs(first.x() - last.x()) > 1e-12 || std::fabs(first.y() - last.y()) > 1e-12)
        polygon.append(first);
}

struct IntBox
{
    cInt minX = 0, minY = 0, maxX = -1, maxY = -1; // empty until a point is added

    explicit IntBox(const Path& path)
    {
        for (const IntPoint& p : path) {
            if (minX > maxX) {
                minX = maxX = p.X;
                minY = maxY = p.Y;
                continue;
            }
            minX = std::min(minX, p.X);
            maxX = std::max(maxX, p.X);
            minY = std::min(minY, p.Y);
            maxY = std::max(maxY, p.Y);
        }
    }
    bool meets(const IntBox& other) const
    {
        return minX <= maxX && other.minX <= other.maxX && minX <= other.maxX && other.minX <= maxX
            && minY <= other.maxY && other.minY <= maxY;
    }
};

QRectF boundsOf(const QVector<QPolygonF>& polygons, bool& any)
{
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    any = false;
    for (const QPolygonF& polygon : polygons) {
        for (const QPointF& p : polygon) {
            if (!any) {
                minX = maxX = p.x();
                minY = maxY = p.y();
                any = true;
                continue;
            }
            minX = std::min(minX, p.x());
            maxX = std::max(maxX, p.x());
            minY = std::min(minY, p.y());
            maxY = std::max(maxY, p.y());
        }
    }
    return QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
}

QVector<QPolygonF> clipTo(const QVector<QPolygonF>& polygons, const QRectF& rect)
{
    bool any = false;
    const QRectF bounds = boundsOf(polygons, any);
    if (!any
        || (bounds.left() >= rect.left() && bounds.right() <= rect.right() && bounds.top() >= rect.top()
            && bounds.bottom() <= rect.bottom()))
        return polygons;
    QPainterPath path;
    for (const QPolygonF& polygon : polygons)
        path.addPolygon(polygon);
    QPainterPath window;
    window.addRect(rect);
    const QList<QPolygonF> pieces = path.intersected(window).toSubpathPolygons(QTransform());
    return QVector<QPolygonF>(pieces.begin(), pieces.end());
}

} // namespace

QVector<QPolygonF> KivoLayerFilter::filterLayer(const QVector<QPolygonF>& polygons, double, double)
{
    reset();
    QVector<QPolygonF> result = filterPolygonList(polygons);
    if (infillValue <= 9 && !supportFlag)
        result = hollowPolygonList(result);
    result = scissorToTray(result);
    area = polygonListArea(result);
    return result;
}

namespace {

// The corners Clipper keeps of a closed path: repeated points and corners on a straight line
// through their neighbours (a spike included) go, again and again until none is left. Works on
// the cycle as a stack, so each point is pushed and popped at most once.
Path withoutStraightCorners(const Path& path)
{
    Path kept;
    kept.reserve(path.size());
    const auto straight = [](const IntPoint& a, const IntPoint& b, const IntPoint& c) {
        // Exact for the 10 nm units of a layer (|coordinate| < 2^31, so products below 2^63).
        return (b.Y - a.Y) * (c.X - b.X) == (b.X - a.X) * (c.Y - b.Y);
    };
    for (const IntPoint& p : path) {
        if (!kept.empty() && kept.back() == p)
            continue;
        while (kept.size() >= 2 && straight(kept[kept.size() - 2], kept.back(), p))
            kept.pop_back();
        if (!kept.empty() && kept.back() == p)
            continue;
        kept.push_back(p);
    }
    // The seam: the first and last points are neighbours too.
    bool changed = true;
    while (changed && kept.size() >= 3) {
        changed = false;
        if (kept.front() == kept.back()) {
            kept.pop_back();
            changed = true;
            continue;
        }
        if (straight(kept[kept.size() - 2], kept.back(), kept.front())) {
            kept.pop_back();
            changed = true;
        } else if (straight(kept.back(), kept.front(), kept[1])) {
            kept.erase(kept.begin());
            changed = true;
        }
    }
    if (kept.size() < 3)
        kept.clear();
    return kept;
}

// Whether closed paths (no repeated or straight corners, as withoutStraightCorners leaves them)
// keep clear of each other and of themselves, so that Clipper's union of them is made of the
// paths themselves: no two edges come within kClearance units of each other but neighbours on a
// path at their shared corner, and no corner comes that close to the edge beyond its neighbour. Clipper rounds where its rows cross edges, so edges closer than a
// unit may swap or meet there (a sliver a tenth of a unit wide vanishes); such paths, and paths
// that cross or touch, are left to Clipper.
//
// A sweep over the corners upwards (Shamos and Hoey): edges ordered left to right where the
// sweep stands, and only edges that become neighbours in that order are measured. Two edges that
// come close at some height have only closer ones between them there, and every pair of
// neighbours is measured over its whole length when it forms, so O(n log n) finds any approach.
// The points are sheared (y' = y * 2^28 + x) so that no edge is level and the sweep's order is
// the lexicographic one; the order is decided by exact signs, the distances on the plain points.
constexpr double kClearance = 2.0;

bool isClear(const std::vector<const Path*>& cluster)
{
    constexpr cInt kBound = cInt(1) << 27;
    std::size_t total = 0;
    for (const Path* path : cluster) {
        if (path->size() < 3)
            return false;
        total += path->size();
        for (const IntPoint& p : *path)
            if (p.X <= -kBound || p.X >= kBound || p.Y <= -kBound || p.Y >= kBound)
                return false;
    }
    using Wide = __int128;
    struct Sheared
    {
        Wide u, v; // u along the sweep, v across it
    };
    const auto sheared = [](const IntPoint& p) { return Sheared{Wide(p.Y) * (Wide(1) << 28) + p.X, Wide(p.X)}; };
    const auto side = [](const Sheared& o, const Sheared& a, const Sheared& b) {
        const Wide c = (a.u - o.u) * (b.v - o.v) - (a.v - o.v) * (b.u - o.u);
        return c > 0 ? 1 : (c < 0 ? -1 : 0);
    };
    // Exact crossing or touching of two edges, then their distance.
    const auto cross64 = [](const IntPoint& o, const IntPoint& a, const IntPoint& b) {
        const cInt c = (a.X - o.X) * (b.Y - o.Y) - (a.Y - o.Y) * (b.X - o.X);
        return c > 0 ? 1 : (c < 0 ? -1 : 0);
    };
    const auto pointToEdge = [](const IntPoint& p, const IntPoint& a, const IntPoint& b) {
        const double dx = double(b.X - a.X), dy = double(b.Y - a.Y);
        const double px = double(p.X - a.X), py = double(p.Y - a.Y);
        const double t = std::max(0.0, std::min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)));
        return std::hypot(px - t * dx, py - t * dy);
    };
    const auto near = [&](const IntPoint& a, const IntPoint& b, const IntPoint& c, const IntPoint& d) {
        const int d1 = cross64(c, d, a), d2 = cross64(c, d, b), d3 = cross64(a, b, c), d4 = cross64(a, b, d);
        if (d1 * d2 <= 0 && d3 * d4 <= 0)
            return true; // crossing, touching or on one line and overlapping (caught by the distances)
        return std::min({pointToEdge(a, c, d), pointToEdge(b, c, d), pointToEdge(c, a, b), pointToEdge(d, a, b)})
            < kClearance;
    };
    for (const Path* path : cluster) {
        const std::size_t n = path->size();
        for (std::size_t i = 0; i < n; ++i) {
            const IntPoint& a = (*path)[(i + n - 1) % n];
            const IntPoint& b = (*path)[i];
            const IntPoint& c = (*path)[(i + 1) % n];
            if (pointToEdge(a, b, c) < kClearance || pointToEdge(c, a, b) < kClearance)
                return false;
        }
    }

    struct Edge
    {
        Sheared lo, hi;    // lo.u < hi.u
        std::size_t index; // over all paths, for a strict order
        const Path* path;
        std::size_t at; // its first corner on the path
    };
    std::vector<Edge> edges;
    edges.reserve(total);
    for (const Path* path : cluster)
        for (std::size_t i = 0; i < path->size(); ++i) {
            const Sheared a = sheared((*path)[i]), b = sheared((*path)[(i + 1) % path->size()]);
            if (a.u == b.u)
                return false; // a repeated corner
            const std::size_t index = edges.size();
            edges.push_back(a.u < b.u ? Edge{a, b, index, path, i} : Edge{b, a, index, path, i});
        }
    const std::size_t n = edges.size();
    // Left to right where the later-starting edge starts: its start against the other's line,
    // then its end; on one line, by index so that the order is strict.
    const auto leftOf = [&side](const Edge* s, const Edge* t) {
        if (s == t)
            return false;
        const bool tLater = t->lo.u >= s->lo.u;
        const Edge* base = tLater ? s : t;
        const Edge* other = tLater ? t : s;
        int where = side(base->lo, base->hi, other->lo);
        if (where == 0)
            where = side(base->lo, base->hi, other->hi);
        if (where == 0)
            return s->index < t->index;
        // where > 0: `other` lies to the right of `base` (at a larger x).
        const bool otherRight = where > 0;
        return tLater ? otherRight : !otherRight;
    };
    const auto apart = [&](const Edge& s, const Edge& t) {
        const std::size_t size = s.path->size();
        const std::size_t d = s.at > t.at ? s.at - t.at : t.at - s.at;
        if (s.path == t.path && (d == 1 || d == size - 1))
            return true; // neighbours on the path: measured corner by corner above
        const Path& sp = *s.path;
        const Path& tp = *t.path;
        return !near(sp[s.at], sp[(s.at + 1) % size], tp[t.at], tp[(t.at + 1) % tp.size()]);
    };
    struct Event
    {
        Wide u;
        bool leaves;
        const Edge* edge;
    };
    std::vector<Event> events;
    events.reserve(2 * n);
    for (const Edge& e : edges) {
        events.push_back({e.lo.u, false, &e});
        events.push_back({e.hi.u, true, &e});
    }
    // At one point the edges that start there come in before those that end there leave.
    std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        if (a.u != b.u)
            return a.u < b.u;
        return a.leaves < b.leaves;
    });
    std::set<const Edge*, decltype(leftOf)> active(leftOf);
    std::vector<std::set<const Edge*, decltype(leftOf)>::iterator> at(n, active.end());
    for (const Event& e : events) {
        if (!e.leaves) {
            const auto inserted = active.insert(e.edge);
            if (!inserted.second)
                return false;
            const auto it = inserted.first;
            at[e.edge->index] = it;
            if (it != active.begin() && !apart(**std::prev(it), *e.edge))
                return false;
            if (std::next(it) != active.end() && !apart(**std::next(it), *e.edge))
                return false;
        } else {
            const auto it = at[e.edge->index];
            if (it != active.begin() && std::next(it) != active.end() && !apart(**std::prev(it), **std::next(it)))
                return false;
            active.erase(it);
        }
    }
    return true;
}

// How many times `path` winds around `p`, which lies on none of its edges (exact).
int windingAround(const Path& path, const IntPoint& p)
{
    int winding = 0;
    const std::size_t n = path.size();
    for (std::size_t i = 0; i < n; ++i) {
        const IntPoint& a = path[i];
        const IntPoint& b = path[(i + 1) % n];
        const __int128 side = __int128(b.X - a.X) * (p.Y - a.Y) - __int128(p.X - a.X) * (b.Y - a.Y);
        if (a.Y <= p.Y && b.Y > p.Y && side > 0)
            ++winding;
        else if (a.Y > p.Y && b.Y <= p.Y && side < 0)
            --winding;
    }
    return winding;
}

// The most edges of the paths `members` names one row crosses, of 32 rows spread over their
// height: Clipper's sweep costs about the corners times that, so it is fast while it is small.
int widestRow(const ClipperLib::Paths& all, const std::vector<std::size_t>& members)
{
    constexpr int kRows = 32;
    cInt low = 0, high = -1;
    for (const std::size_t m : members)
        for (const IntPoint& p : all[m]) {
            if (low > high) {
                low = high = p.Y;
                continue;
            }
            low = std::min(low, p.Y);
            high = std::max(high, p.Y);
        }
    if (low >= high)
        return 0;
    const double step = double(high - low) / kRows;
    int crossings[kRows] = {};
    for (const std::size_t m : members) {
        const Path& path = all[m];
        for (std::size_t i = 0; i < path.size(); ++i) {
            const cInt a = path[i].Y, b = path[(i + 1) % path.size()].Y;
            // Rows at low + (k + 0.5) * step within [min, max) of the edge.
            const double from = (double(std::min(a, b) - low)) / step - 0.5;
            const double to = (double(std::max(a, b) - low)) / step - 0.5;
            const int first = std::max(0, int(std::ceil(from)));
            const int last = std::min(kRows - 1, int(std::ceil(to)) - 1);
            for (int k = first; k <= last; ++k)
                ++crossings[k];
        }
    }
    return *std::max_element(crossings, crossings + kRows);
}

// How many times the paths turn from going down to going up: a row crosses at most twice that
// many edges, so a handful of them bounds Clipper's sweep without looking at any row.
std::size_t lowestTurns(const ClipperLib::Paths& paths)
{
    std::size_t turns = 0;
    for (const Path& path : paths) {
        const std::size_t n = path.size();
        int first = 0, last = 0; // the ways the first and the last edge that are not level go
        for (std::size_t i = 0; i < n; ++i) {
            const cInt dy = path[(i + 1) % n].Y - path[i].Y;
            if (dy == 0)
                continue;
            const int way = dy > 0 ? 1 : -1;
            if (first == 0)
                first = way;
            turns += last < 0 && way > 0;
            last = way;
        }
        turns += last < 0 && first > 0; // around the seam
    }
    return turns;
}

// Root of `i` in a union-find forest, halving the path on the way.
std::size_t rootOf(std::vector<std::size_t>& parent, std::size_t i)
{
    while (parent[i] != i) {
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}

constexpr double kUnionScale = 1e5; // the union's units: 10 nm

ClipperLib::Paths uniteWithClipper(const ClipperLib::Paths& paths)
{
    ClipperLib::Clipper clipper;
    clipper.AddPaths(paths, ClipperLib::ptSubject, true);
    ClipperLib::Paths united;
    clipper.Execute(ClipperLib::ctUnion, united, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return united;
}

// The union's paths as closed polygons in mm, and their area in mm².
QVector<QPolygonF> fromPaths(const ClipperLib::Paths& paths, double& area)
{
    QVector<QPolygonF> result;
    result.reserve(static_cast<int>(paths.size()));
    area = 0.0;
    for (const ClipperLib::Path& path : paths) {
        if (path.size() < 3)
            continue;
        area += ClipperLib::Area(path);
        QPolygonF polygon;
        polygon.reserve(static_cast<int>(path.size()) + 1);
        for (const ClipperLib::IntPoint& p : path)
            polygon.append(QPointF(p.X / kUnionScale, p.Y / kUnionScale));
        polygon.append(polygon.first());
        result.append(polygon);
    }
    area /= kUnionScale * kUnionScale;
    return result;
}

} // namespace

QVector<QPolygonF> KivoLayerFilter::unionLayer(const QVector<QPolygonF>& polygons, double& area, int wideRow)
{
    constexpr double kScale = kUnionScale;
    ClipperLib::Paths paths;
    paths.reserve(static_cast<std::size_t>(polygons.size()));
    for (const QPolygonF& polygon : polygons) {
        if (polygon.size() < 3)
            continue;
        ClipperLib::Path path;
        path.reserve(static_cast<std::size_t>(polygon.size()));
        for (const QPointF& p : polygon)
            path.emplace_back(static_cast<ClipperLib::cInt>(std::llround(p.x() * kScale)),
                              static_cast<ClipperLib::cInt>(std::llround(p.y() * kScale)));
        paths.push_back(std::move(path));
    }
    area = 0.0;
    if (paths.empty())
        return {};

    // Clipper's sweep costs the square of a layer's corners where many edges are crossed by one
    // row (a ring of fine teeth), even for outlines that meet nothing. Outlines are grouped by
    // meeting boxes; a group with such rows whose outlines keep clear of each other and of
    // themselves is its own union: each keeps its corners, minus those Clipper drops, and the
    // union is read from the windings. The other groups go to Clipper. Where rows cross few
    // edges Clipper is quick, and its result is kept as it always was.
    if (2 * lowestTurns(paths) < std::size_t(std::max(0, wideRow)))
        return fromPaths(uniteWithClipper(paths), area);

    std::vector<IntBox> boxes;
    boxes.reserve(paths.size());
    for (const Path& path : paths)
        boxes.emplace_back(path);
    std::vector<std::size_t> byLeft(paths.size());
    for (std::size_t i = 0; i < byLeft.size(); ++i)
        byLeft[i] = i;
    std::sort(byLeft.begin(), byLeft.end(),
              [&boxes](std::size_t u, std::size_t v) { return boxes[u].minX < boxes[v].minX; });
    // A sweep over the boxes by their left side: each is compared with those still open, and
    // outlines whose boxes meet join one group.
    std::vector<std::size_t> parent(paths.size());
    for (std::size_t i = 0; i < parent.size(); ++i)
        parent[i] = i;
    std::vector<std::size_t> open;
    for (const std::size_t i : byLeft) {
        std::size_t kept = 0;
        for (const std::size_t j : open) {
            if (boxes[j].maxX < boxes[i].minX)
                continue;
            open[kept++] = j;
            if (boxes[i].meets(boxes[j]))
                parent[rootOf(parent, i)] = rootOf(parent, j);
        }
        open.resize(kept);
        open.push_back(i);
    }
    std::vector<std::vector<std::size_t>> groups(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i)
        groups[rootOf(parent, i)].push_back(i);

    ClipperLib::Paths together;
    ClipperLib::Paths solution;
    for (const std::vector<std::size_t>& group : groups) {
        if (group.empty())
            continue;
        if (widestRow(paths, group) < wideRow) {
            for (const std::size_t i : group)
                together.push_back(std::move(paths[i]));
            continue;
        }
        std::vector<Path> cleaned;
        cleaned.reserve(group.size());
        for (const std::size_t i : group) {
            Path kept = withoutStraightCorners(paths[i]);
            if (!kept.empty())
                cleaned.push_back(std::move(kept));
        }
        std::vector<const Path*> cluster;
        for (const Path& path : cleaned)
            cluster.push_back(&path);
        // A group of many outlines is left to Clipper: telling which lie inside which costs
        // the square of their number here.
        constexpr std::size_t kMostNested = 64;
        // Outlines that cross, touch or nearly touch (themselves or each other) are left to
        // Clipper.
        if (cluster.size() > kMostNested || !isClear(cluster)) {
            for (const std::size_t i : group)
                together.push_back(std::move(paths[i]));
            continue;
        }
        // Outlines that keep clear of each other are nested or apart: each bounds the union
        // where the winding around it is 0 on one side and not 0 on the other, and it is turned
        // so that the filled side lies on its left.
        std::vector<int> keep(cleaned.size(), 0); // +1 counter-clockwise, -1 clockwise, 0 dropped
        for (std::size_t k = 0; k < cleaned.size(); ++k) {
            const IntBox box(cleaned[k]);
            int outside = 0;
            for (std::size_t m = 0; m < cleaned.size(); ++m) {
                if (m == k)
                    continue;
                const IntBox around(cleaned[m]);
                if (around.minX <= box.minX && box.maxX <= around.maxX && around.minY <= box.minY
                    && box.maxY <= around.maxY)
                    outside += windingAround(cleaned[m], cleaned[k].front());
            }
            const int inside = outside + (ClipperLib::Orientation(cleaned[k]) ? 1 : -1);
            if ((outside == 0) != (inside == 0))
                keep[k] = inside != 0 ? 1 : -1;
        }
        for (std::size_t k = 0; k < cleaned.size(); ++k) {
            if (keep[k] == 0)
                continue;
            if (ClipperLib::Orientation(cleaned[k]) != (keep[k] > 0))
                std::reverse(cleaned[k].begin(), cleaned[k].end());
            solution.push_back(std::move(cleaned[k]));
        }
    }
    if (!together.empty())
        for (ClipperLib::Path& path : uniteWithClipper(together))
            solution.push_back(std::move(path));
    return fromPaths(solution, area);
}

QVector<QPolygonF> KivoLayerFilter::filterPolygonList(const QVector<QPolygonF>& polygons) const
{
    QVector<QPolygonF> result;
    result.reserve(polygons.size());
    for (const QPolygonF& polygon : polygons) {
        if (!checkPolygonPolygon(polygon))
            continue;
        const QVector<QPolygonF> cleaned = filterLayerPolygon(polygon);
        for (const QPolygonF& piece : cleaned)
            result.append(piece);
    }
    return result;
}

bool KivoLayerFilter::checkPolygonPolygon(const QPolygonF& polygon)
{
    if (polygon.size() < 3)
        return false;
    return std::fabs(0.5 * shoelace(polygon)) > 1e-5;
}

QVector<QPolygonF> KivoLayerFilter::filterLayerPolygon(const QPolygonF& polygon) const
{
    const QPolygonF cleaned = filterRedundancePoint(filterSamePoint(polygon));
    if (std::fabs(pixelShrink) < 1e-5f || supportFlag)
        return {cleaned};
    return corrosionLayerPolygon(cleaned);
}

QPolygonF KivoLayerFilter::filterSamePoint(const QPolygonF& polygon)
{
    QPolygonF result;
    if (polygon.isEmpty())
        return result;
    result.reserve(polygon.size());
    result.append(polygon.first());
    for (int i = 1; i < polygon.size(); ++i) {
        const QPointF& last = result.last();
        const QPointF& p = polygon[i];
        if (sameCoordinate(p.x(), last.x()) && sameCoordinate(p.y(), last.y()))
            continue;
        result.append(p);
    }
    return result;
}

QPolygonF KivoLayerFilter::filterRedundancePoint(const QPolygonF& polygon)
{
    const int n = polygon.size();
    if (n < 3)
        return polygon;
    QPolygonF result;
    result.reserve(n);
    result.append(polygon.first());
    for (int i = 1; i < n - 1; ++i) {
        const QVector2D d1 = QVector2D(polygon[i] - polygon[i - 1]).normalized();
        const QVector2D d2 = QVector2D(polygon[(i + 1) % n] - polygon[i]).normalized();
        if (std::fabs(d1.x() * d2.y() - d1.y() * d2.x()) < 1e-5f)
            continue;
        result.append(polygon[i]);
    }
    result.append(polygon.last());
    return result;
}

QVector<QPolygonF> KivoLayerFilter::corrosionLayerPolygon(const QPolygonF& polygon) const
{
    const int n = polygon.size();
    if (n == 0)
        return {};
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int i = 1; i < n; ++i) {
        if (polygon[i].x() < polygon[minX].x())
            minX = i;
        else if (polygon[i].x() > polygon[maxX].x())
            maxX = i;
        if (polygon[i].y() < polygon[minY].y())
            minY = i;
        else if (polygon[i].y() > polygon[maxY].y())
            maxY = i;
    }
    std::set<int> unique{minX, maxX, minY, maxY};
    const std::vector<int> indices(unique.begin(), unique.end());

    auto crossAt = [&](int a, int b, int c) {
        const float x1 = static_cast<float>(polygon[b].x()) - static_cast<float>(polygon[a].x());
        const float y1 = static_cast<float>(polygon[b].y()) - static_cast<float>(polygon[a].y());
        const float x2 = static_cast<float>(polygon[c].x()) - static_cast<float>(polygon[b].x());
        const float y2 = static_cast<float>(polygon[c].y()) - static_cast<float>(polygon[b].y());
        return x1 * y2 - y1 * x2;
    };
    int orientation = 1;
    if (indices.size() == 2) {
        const int c = indices[0];
        const int predecessor = c == 0 ? std::max(0, n - 2) : c - 1;
        orientation = crossAt(predecessor, c, c + 1) > 0.0f ? 1 : -1;
    } else if (indices.size() >= 3) {
        orientation = crossAt(indices[0], indices[1], indices[2]) > 0.0f ? 1 : -1;
    }
    return corrosion(polygon, orientation < 0 ? pixelShrink : -pixelShrink);
}

QVector<QPolygonF> KivoLayerFilter::corrosion(const QPolygonF& polygon, float distance)
{
    if (polygon.size() <= 2)
        return {polygon};
    Path path;
    path.reserve(polygon.size());
    for (const QPointF& p : polygon)
        path.emplace_back(toHundredths(p.x()), toHundredths(p.y()));
    ClipperOffset offset(2.0, 0.25);
    offset.AddPath(path, jtMiter, etClosedPolygon);
    Paths solution;
    offset.Execute(solution, static_cast<double>(distance * 100.0f));
    return ConvertPaths2VVPts(solution, 100);
}

QVector<QPolygonF> KivoLayerFilter::hollowPolygonList(const QVector<QPolygonF>& polygons) const
{
    QVector<QPolygonF> result = polygons;

    Paths paths;
    paths.reserve(polygons.size());
    for (const QPolygonF& polygon : polygons) {
        Path path;
        if (polygon.size() >= 2) {
            path.reserve(polygon.size() - 1);
            for (int i = 0; i < polygon.size() - 1; ++i)
                path.emplace_back(toHundredths(polygon[i].x()), toHundredths(polygon[i].y()));
        }
        paths.push_back(std::move(path));
    }

    const QList<PolygonsPart> parts = splitIntoParts(paths, true);
    int partPaths = 0;
    for (const PolygonsPart& part : parts)
        partPaths += int(part.paths.size());

    // Contours that the union merged into others are replaced by the merged outlines. This is
    // quadratic in the points of the layer, so it runs only when the union changed anything.
    if (static_cast<int>(paths.size()) != partPaths && !paths.empty()) {
        QVector<int> marks;
        std::set<std::pair<int, int>> keys;
        // A point can only lie on a path inside the path's box, so paths whose boxes do not
        // meet are unrelated (comparePaths would say -1) without looking at their points.
        QVector<QVector<IntBox>> partBoxes;
        for (const PolygonsPart& part : parts) {
            QVector<IntBox> boxes;
            for (const Path& path : part.paths)
                boxes.append(IntBox(path));
            partBoxes.append(boxes);
        }
        for (int p = 0; p < static_cast<int>(paths.size()); ++p) {
            bool onPart = false;
            const IntBox box(paths[p]);
            for (int partIndex = 0; partIndex < parts.size(); ++partIndex) {
                const PolygonsPart& part = parts[partIndex];
                for (int q = 0; q < int(part.paths.size()); ++q) {
                    if (!box.meets(partBoxes[partIndex][q]))
                        continue;
                    const int relation = comparePaths(paths[p], part.paths[q]);
                    if (relation == 0)
                        onPart = true;
                    else if (relation == 1)
                        keys.insert({partIndex, q});
                }
            }
            if (!onPart)
                marks.append(p);
        }
        for (int m = marks.size() - 1; m >= 0; --m)
            result.remove(marks[m]);
        for (const auto& key : keys) {
            QPolygonF polygon;
            for (const IntPoint& point : parts[key.first].paths[key.second])
                polygon.append(QPointF(static_cast<float>(point.X) / 100.0f, static_cast<float>(point.Y) / 100.0f));
            closePolygon(polygon);
            result.append(polygon);
        }
    }

    if (parts.isEmpty())
        return result;

    Paths lattice;
    if (infillValue != 0 && !infillLattice.isEmpty()) {
        float f = 21.0f / static_cast<float>(infillValue);
        if (fillStyle == 0 || fillStyle == 1)
            f = static_cast<float>(f * 0.67);
        else if (fillStyle == 2)
            f = static_cast<float>(f * 0.41);
        // The lattice circles once around its place for every 10 mm of height, so struts of
        // successive layers do not stack into walls.
        const double angle = std::fmod(layerHeight * 10.0, 100.0) * 3.6 * M_PI / 180.0;
        const float dx = static_cast<float>(0.65 * f * std::cos(angle));
        const float dy = static_cast<float>(0.65 * f * std::sin(angle));
        lattice = Convert2Paths(infillLattice.translated(dx, dy), 100);
    }

    const float wall = -100.0f * static_cast<float>(wallThickness);
    for (const PolygonsPart& part : parts) {
        if (part.paths.empty())
            continue;
        Paths inner;
        if (part.paths.size() == 1) {
            inner = corrosion(Paths{part.paths.front()}, wall);
        } else {
            Clipper clipper;
            clipper.AddPath(part.paths.front(), ptSubject, true);
            for (size_t h = 1; h < part.paths.size(); ++h)
                clipper.AddPath(part.paths[h], ptClip, true);
            Paths between;
            if (clipper.Execute(ctDifference, between, pftNonZero, pftNonZero))
                inner = corrosion(between, wall);
        }
        const QVector<QPolygonF> added = ConvertPaths2VVPts(infillValue == 0 ? inner : Fillshape(lattice, inner), 100);
        for (const QPolygonF& polygon : added)
            result.append(polygon);
    }
    return result;
}

QList<PolygonsPart> KivoLayerFilter::splitIntoParts(const Paths& paths, bool nonZero)
{
    Clipper clipper;
    clipper.AddPaths(paths, ptSubject, true);
    PolyTree tree;
    const PolyFillType fill = nonZero ? pftNonZero : pftEvenOdd;
    clipper.Execute(ctUnion, tree, fill, fill);
    QList<PolygonsPart> parts;
    splitIntoPartsProcessPolyTreenode(tree, parts);
    return parts;
}

void KivoLayerFilter::splitIntoPartsProcessPolyTreenode(const PolyNode& node, QList<PolygonsPart>& parts)
{
    for (const PolyNode* outline : node.Childs) {
        PolygonsPart part;
        part.paths.push_back(outline->Contour);
        for (const PolyNode* hole : outline->Childs) {
            part.paths.push_back(hole->Contour);
            splitIntoPartsProcessPolyTreenode(*hole, parts);
        }
        parts.append(part);
    }
}

int KivoLayerFilter::comparePaths(const Path& a, const Path& b)
{
    if (a.empty())
        return -1;
    std::size_t off = 0;
    const std::size_t m = b.size();
    for (const IntPoint& point : a) {
        double distance = 999.0;
        for (std::size_t k = 0; k < m; ++k) {
            const IntPoint& start = b[k];
            const IntPoint& end = b[(k + 1) % m];
            // With integer points a distance below 1e-5 means the point lies on the edge, so
            // edges whose box misses the point cannot be the nearest one below that limit.
            if (point.X < std::min(start.X, end.X) || point.X > std::max(start.X, end.X)
                || point.Y < std::min(start.Y, end.Y) || point.Y > std::max(start.Y, end.Y))
                continue;
            distance = std::min(distance, distBetweenPoint2Line(point, start, end));
            if (distance < 1e-5)
                break;
        }
        if (distance > 1e-5)
            ++off;
    }
    if (off == a.size())
        return -1;
    return off == 0 ? 0 : 1;
}

double KivoLayerFilter::distBetweenPoint2Line(const IntPoint& point, const IntPoint& start, const IntPoint& end)
{
    auto length = [](std::int64_t x, std::int64_t y) { return std::sqrt(static_cast<double>(x * x + y * y)); };
    const std::int64_t ex = end.X - start.X, ey = end.Y - start.Y;
    const std::int64_t vx = point.X - start.X, vy = point.Y - start.Y;
    if (ex == 0 && ey == 0)
        return length(vx, vy);
    if (ex * vx + ey * vy < 0)
        return length(vx, vy);
    const std::int64_t wx = point.X - end.X, wy = point.Y - end.Y;
    if (ex * wx + ey * wy <= 0)
        return std::fabs(static_cast<double>(ex * vy - ey * vx)) / length(ex, ey);
    return length(wx, wy);
}

Paths KivoLayerFilter::corrosion(const Paths& paths, float distance)
{
    ClipperOffset offset(2.0, 0.25);
    offset.AddPaths(paths, jtMiter, etClosedPolygon);
    Paths solution;
    offset.Execute(solution, static_cast<double>(distance));
    ReversePaths(solution);
    return solution;
}

Paths KivoLayerFilter::Convert2Paths(const QPainterPath& path, int scale)
{
    Paths paths;
    const QList<QPolygonF> polygons = path.toSubpathPolygons(QTransform());
    paths.reserve(polygons.size());
    for (const QPolygonF& polygon : polygons) {
        Path converted;
        converted.reserve(polygon.size());
        for (const QPointF& p : polygon)
            converted.emplace_back(static_cast<cInt>(p.x() * scale), static_cast<cInt>(p.y() * scale));
        paths.push_back(std::move(converted));
    }
    return paths;
}

QVector<QPolygonF> KivoLayerFilter::ConvertPaths2VVPts(const Paths& paths, int scale)
{
    QVector<QPolygonF> polygons;
    polygons.reserve(static_cast<int>(paths.size()));
    for (const Path& path : paths) {
        QPolygonF polygon;
        polygon.reserve(static_cast<int>(path.size()) + 1);
        for (const IntPoint& p : path)
            polygon.append(QPointF(static_cast<double>(p.X) / scale, static_cast<double>(p.Y) / scale));
        closePolygon(polygon);
        polygons.append(polygon);
    }
    return polygons;
}

Paths KivoLayerFilter::Fillshape(const Paths& lattice, const Paths& region)
{
    Clipper clipper;
    clipper.AddPaths(region, ptSubject, true);
    clipper.AddPaths(lattice, ptClip, true);
    Paths solution;
    clipper.Execute(ctDifference, solution, pftEvenOdd, pftEvenOdd);
    solution.insert(solution.end(), region.begin(), region.end());
    return solution;
}

QVector<QPolygonF> KivoLayerFilter::createHoleInPolygonList(const QVector<QPolygonF>& polygons, const QRectF& area,
                                                            float slotWidth, float spacing)
{
    Paths subject;
    if (!polygons.isEmpty()) {
        const QPolygonF& last = polygons.last();
        Path path;
        for (int i = 0; i + 1 < last.size(); ++i)
            path.emplace_back(toHundredths(last[i].x()), toHundredths(last[i].y()));
        subject.push_back(path);
    }
    Paths cuts;
    const double y = area.y();
    const double height = area.height();
    const float right = static_cast<float>(area.right()) - spacing;
    // A non-positive spacing would never leave the loop.
    if (spacing > 0.0f) {
        for (float x = static_cast<float>(area.left()) + spacing; x < right; x += spacing) {
            auto at = [](double v) { return static_cast<cInt>(v * 100.0); };
            const double half = slotWidth / 2.0;
            cuts.push_back({{at(x - half), at(y + height)},
                            {at(x + half), at(y + height)},
                            {at(x + half), at(y)},
                            {at(x - half), at(y)}});
        }
    }
    Clipper clipper;
    clipper.AddPaths(subject, ptSubject, true);
    clipper.AddPaths(cuts, ptClip, true);
    Paths solution;
    clipper.Execute(ctDifference, solution, pftEvenOdd, pftEvenOdd);
    return ConvertPaths2VVPts(solution, 100);
}

QRectF KivoLayerFilter::trayRect() const
{
    const float w = static_cast<float>(static_cast<double>(pixelSize * resolutionX) * 0.001);
    const float h = static_cast<float>(static_cast<double>(pixelSize * resolutionY) * 0.001);
    return QRectF(-w / 2.0, -h / 2.0, w, h);
}

QVector<QPolygonF> KivoLayerFilter::scissorToTray(const QVector<QPolygonF>& polygons) const
{
    return clipTo(polygons, trayRect());
}

QVector<QPolygonF> KivoLayerFilter::transformToScreen(const QVector<QPolygonF>& polygons) const
{
    const QRectF tray = trayRect();
    const double scale = pixelSize != 0 ? 1000.0 / pixelSize : 0.0;
    QVector<QPolygonF> result;
    result.reserve(polygons.size());
    for (const QPolygonF& polygon : polygons) {
        QPolygonF mapped;
        mapped.reserve(polygon.size());
        for (const QPointF& p : polygon)
            mapped.append(QPointF((p.x() + tray.width() / 2.0) * scale, (p.y() + tray.height() / 2.0) * scale));
        result.append(mapped);
    }
    return result;
}

QVector<QPolygonF> KivoLayerFilter::scissorToScreen(const QVector<QPolygonF>& polygons) const
{
    return clipTo(polygons, QRectF(0.0, 0.0, resolutionX, resolutionY));
}

void KivoLayerFilter::computePolygonArea(const QVector<QPolygonF>& polygons)
{
    area = polygonListArea(polygons);
}

float KivoLayerFilter::computePathArea(const QPainterPath& path)
{
    const QList<QPolygonF> polygons = path.toSubpathPolygons(QTransform());
    return polygonListArea(QVector<QPolygonF>(polygons.begin(), polygons.end()));
}

float KivoLayerFilter::polygonListArea(const QVector<QPolygonF>& polygons)
{
    float total = 0.0f;
    for (const QPolygonF& polygon : polygons)
        total += 0.5f * shoelace(polygon);
    return total;
}
