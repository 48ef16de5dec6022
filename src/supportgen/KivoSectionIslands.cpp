#include "KivoSectionIslands.h"

#include "KivoSectionCutter.h"
#include "KivoSideBySide.h"
#include "KivoTriangleGrid.h"

#include <clipper.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <limits>
#include <queue>
#include <unordered_map>
#include <utility>

// The sweep's own helpers; the cutter's names are read from its namespace. Named, as the cutter's
// are, so that no name here meets another source's in a batch the build compiles as one.
namespace kivo {
namespace sectionislands {

using namespace sectioncut;

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

// Clipper works on integers: nanometres keep a section's corners apart and a plate's worth of
// them far inside the 64-bit range.
constexpr double kScale = 1e6;

IntPoint toInt(double x, double y)
{
    return IntPoint(cInt(std::llround(x * kScale)), cInt(std::llround(y * kScale)));
}

QVector2D toPlan(const IntPoint& p)
{
    return QVector2D(float(double(p.X) / kScale), float(double(p.Y) / kScale));
}

// A filled region of a layer: its outer outline first, then its holes.
struct Region
{
    Paths outlines;
    cInt low[2] = {0, 0};
    cInt high[2] = {0, 0};
    double area = 0; // mm²

    bool boxMeets(const Region& other) const
    {
        return low[0] <= other.high[0] && other.low[0] <= high[0] && low[1] <= other.high[1] && other.low[1] <= high[1];
    }
    // On the outline counts as inside: a region that only touches one below rests on it.
    bool holds(const IntPoint& p) const
    {
        if (ClipperLib::PointInPolygon(p, outlines[0]) == 0)
            return false;
        for (size_t h = 1; h < outlines.size(); ++h)
            if (ClipperLib::PointInPolygon(p, outlines[h]) == 1)
                return false;
        return true;
    }
};

void collectRegions(const ClipperLib::PolyNode& node, std::vector<Region>& out)
{
    for (const ClipperLib::PolyNode* outer : node.Childs) {
        if (outer->Contour.size() < 3)
            continue;
        Region r;
        r.outlines.push_back(outer->Contour);
        double area = std::fabs(ClipperLib::Area(outer->Contour));
        for (const ClipperLib::PolyNode* hole : outer->Childs) {
            r.outlines.push_back(hole->Contour);
            area -= std::fabs(ClipperLib::Area(hole->Contour));
            collectRegions(*hole, out);
        }
        r.area = area / (kScale * kScale);
        r.low[0] = r.high[0] = outer->Contour[0].X;
        r.low[1] = r.high[1] = outer->Contour[0].Y;
        for (const IntPoint& p : outer->Contour) {
            r.low[0] = std::min(r.low[0], p.X);
            r.high[0] = std::max(r.high[0], p.X);
            r.low[1] = std::min(r.low[1], p.Y);
            r.high[1] = std::max(r.high[1], p.Y);
        }
        out.push_back(std::move(r));
    }
}

// Whether `r` meets any of `below`. Neighbouring layers differ little, so a few of one outline's
// corners inside the other settle nearly every region; the rest are intersected.
bool meetsAny(const Region& r, const std::vector<Region>& below)
{
    const auto someCornerHeld = [](const Path& corners, const Region& by) {
        const size_t n = corners.size();
        const size_t stride = std::max<size_t>(1, n / 16);
        for (size_t i = 0; i < n; i += stride)
            if (by.holds(corners[i]))
                return true;
        return false;
    };
    std::vector<const Region*> near;
    for (const Region& b : below) {
        if (!r.boxMeets(b))
            continue;
        if (someCornerHeld(r.outlines[0], b) || someCornerHeld(b.outlines[0], r))
            return true;
        near.push_back(&b);
    }
    if (near.empty())
        return false;
    ClipperLib::Clipper clipper;
    clipper.AddPaths(r.outlines, ClipperLib::ptSubject, true);
    for (const Region* b : near)
        clipper.AddPaths(b->outlines, ClipperLib::ptClip, true);
    Paths common;
    clipper.Execute(ClipperLib::ctIntersection, common, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return !common.empty();
}

// The layer's filled regions: its loops filled by nonzero winding.
std::vector<Region> fill(const std::vector<std::vector<Point2>>& loops)
{
    std::vector<Region> regions;
    if (loops.empty())
        return regions;
    Paths paths;
    paths.reserve(loops.size());
    for (const auto& loop : loops) {
        Path path;
        path.reserve(loop.size());
        for (const Point2& p : loop)
            path.push_back(toInt(p.x, p.y));
        paths.push_back(std::move(path));
    }
    ClipperLib::Clipper clipper;
    clipper.AddPaths(paths, ClipperLib::ptSubject, true);
    ClipperLib::PolyTree filled;
    clipper.Execute(ClipperLib::ctUnion, filled, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    collectRegions(filled, regions);
    return regions;
}

// How many times the loops wind round `p` (by their direction).
int winding(const Point2& p, const std::vector<std::vector<Point2>>& loops, const std::vector<LoopBox>& boxes)
{
    int total = 0;
    for (size_t l = 0; l < loops.size(); ++l) {
        if (!boxes[l].holds(p))
            continue;
        const auto& loop = loops[l];
        boxes[l].forEdgesAt(loop, p.y, [&](size_t i, size_t j) {
            const Point2& a = loop[j];
            const Point2& b = loop[i];
            const double side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
            if (a.y <= p.y) {
                if (b.y > p.y && side > 0)
                    ++total;
            } else if (b.y <= p.y && side < 0) {
                --total;
            }
        });
    }
    return total;
}

// Whether `p` lies inside the one loop (even-odd); `box` is the loop's.
bool insideLoop(const Point2& p, const std::vector<Point2>& loop, const LoopBox& box)
{
    bool in = false;
    box.forEdgesAt(loop, p.y, [&](size_t i, size_t j) {
        const Point2& a = loop[i];
        const Point2& b = loop[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    });
    return in;
}

// Up to 16 corners of the loop, spread along it.
template <typename F> bool anySampledCorner(const std::vector<Point2>& loop, F&& f)
{
    const size_t stride = std::max<size_t>(1, loop.size() / 16);
    for (size_t i = 0; i < loop.size(); i += stride)
        if (f(loop[i]))
            return true;
    return false;
}

// The loops as plan points.
KivoSectionIslands::Loops inPlan(const std::vector<std::vector<Point2>>& loops)
{
    KivoSectionIslands::Loops out;
    for (const auto& loop : loops) {
        std::vector<QVector2D> plan;
        plan.reserve(loop.size());
        for (const Point2& p : loop)
            plan.push_back(QVector2D(float(p.x), float(p.y)));
        out.push_back(std::move(plan));
    }
    return out;
}

// Ends a range's sweep once another range has failed.
struct Stopped
{
};

// Fewer layers than this are not worth a thread of their own.
constexpr int kLayersARange = 64;

// Adds to `found` the regions of a layer, sliced into `w`, that nothing lit in the layer below
// meets.
void settle(int layer, double height, float smallest, const std::vector<Cuttable>& crossing, Work& w,
            const std::vector<std::vector<Point2>>& belowLoops, const std::vector<LoopBox>& belowBoxes,
            std::vector<KivoSectionIslands::Island>& found)
{
    // Neighbouring layers differ little: a loop rests on the layer below when some of its
    // corners lie in what that layer fills, or when some corners of a loop below lie inside
    // it where this layer fills. Only what that cannot settle, if large enough to count, is
    // filled and intersected with the layer below.
    double unsettled = 0;
    if (layer > 0)
        for (size_t l = 0; l < w.loops.size(); ++l) {
            const std::vector<Point2>& loop = w.loops[l];
            if (anySampledCorner(loop, [&](const Point2& p) { return winding(p, belowLoops, belowBoxes) != 0; }))
                continue;
            bool under = false;
            for (size_t b = 0; !under && b < belowLoops.size(); ++b)
                under = belowBoxes[b].meets(w.boxes[l]) && anySampledCorner(belowLoops[b], [&](const Point2& p) {
                            return w.boxes[l].holds(p) && insideLoop(p, loop, w.boxes[l])
                                && winding(p, w.loops, w.boxes) != 0;
                        });
            if (!under)
                unsettled += std::fabs(LoopBox::areaOf(loop));
        }
    if (unsettled >= double(smallest)) {
        if (w.segmentsStale)
            w.cutSegments(height, crossing);
        const std::vector<Region> below = fill(belowLoops);
        for (const Region& r : fill(w.loops)) {
            if (r.area < double(smallest) || meetsAny(r, below))
                continue;
            KivoSectionIslands::Island island;
            island.z = float(height);
            island.area = float(r.area);
            for (const Path& ring : r.outlines) {
                std::vector<QVector2D> plan;
                plan.reserve(ring.size());
                for (const IntPoint& p : ring)
                    plan.push_back(toPlan(p));
                island.outlines.push_back(std::move(plan));
            }
            // The outline's corners sorted, each marked once a segment's end met it (a fan's base
            // is one island of as many corners as slivers: a hash set of them took longer than the
            // union).
            std::vector<IntPoint> outline;
            for (const Path& ring : r.outlines)
                outline.insert(outline.end(), ring.begin(), ring.end());
            const auto less = [](const IntPoint& a, const IntPoint& b) {
                return a.X < b.X || (a.X == b.X && a.Y < b.Y);
            };
            std::sort(outline.begin(), outline.end(), less);
            outline.erase(std::unique(outline.begin(), outline.end()), outline.end());
            std::vector<char> seen(outline.size(), 0);
            for (const Segment& s : w.segments)
                for (const double* end : {s.a, s.b}) {
                    const IntPoint p = toInt(end[0], end[1]);
                    const auto at = std::lower_bound(outline.cbegin(), outline.cend(), p, less);
                    if (at == outline.cend() || !(*at == p) || seen[size_t(at - outline.cbegin())])
                        continue;
                    seen[size_t(at - outline.cbegin())] = 1;
                    island.onSurface.push_back(QVector3D(float(end[0]), float(end[1]), float(height)));
                }
            found.push_back(std::move(island));
        }
    }
}

} // namespace sectionislands
} // namespace kivo

float KivoSectionIslands::Island::planDistance(const QVector2D& p) const
{
    if (outlines.empty())
        return std::numeric_limits<float>::max();
    const auto crossings = [&](const std::vector<QVector2D>& ring) {
        bool in = false;
        for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
            const QVector2D& a = ring[i];
            const QVector2D& b = ring[j];
            if ((a.y() > p.y()) != (b.y() > p.y())
                && p.x() < (b.x() - a.x()) * (p.y() - a.y()) / (b.y() - a.y()) + a.x())
                in = !in;
        }
        return in;
    };
    bool inside = crossings(outlines[0]);
    for (size_t h = 1; inside && h < outlines.size(); ++h)
        inside = !crossings(outlines[h]);
    if (inside)
        return 0.0f;
    float best = std::numeric_limits<float>::max();
    for (const auto& ring : outlines)
        for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
            const QVector2D ab = ring[i] - ring[j];
            const float length2 = QVector2D::dotProduct(ab, ab);
            const float t =
                length2 > 0 ? std::clamp(QVector2D::dotProduct(p - ring[j], ab) / length2, 0.0f, 1.0f) : 0.0f;
            best = std::min(best, (p - (ring[j] + t * ab)).length());
        }
    return best;
}

KivoSectionIslands::KivoSectionIslands(std::shared_ptr<const KivoTriangleGrid> grid)
{
    if (!grid)
        return;
    if (!grid->edgesKnown()) {
        weld(grid->points(), grid->corners());
        index();
        return;
    }
    m_grid = std::move(grid);
    m_points = &m_grid->points();
    m_corners = &m_grid->corners();
    index();
}

KivoSectionIslands::KivoSectionIslands(const std::vector<QVector3D>& points, const std::vector<unsigned int>& corners)
{
    weld(points, corners);
    index();
}

void KivoSectionIslands::weld(const std::vector<QVector3D>& points, const std::vector<unsigned int>& corners)
{
    struct Key
    {
        long long v[3];
        bool operator==(const Key& o) const { return v[0] == o.v[0] && v[1] == o.v[1] && v[2] == o.v[2]; }
    };
    struct KeyHash
    {
        size_t operator()(const Key& k) const
        {
            return std::hash<long long>()((k.v[0] * 73856093LL) ^ (k.v[1] * 19349663LL) ^ (k.v[2] * 83492791LL));
        }
    };
    // Corners within a tenth of a micrometre are one: what a mesh file's seams leave apart. A
    // corner that is no point stays apart (its triangles are left out).
    std::unordered_map<Key, unsigned int, KeyHash> ids;
    std::vector<unsigned int> welded(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const QVector3D& p = points[i];
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(p.z())) {
            welded[i] = unsigned(m_ownPoints.size());
            m_ownPoints.push_back(p);
            continue;
        }
        Key k;
        for (int c = 0; c < 3; ++c)
            k.v[c] = std::llround(double(p[c]) * 1e4);
        const auto found = ids.emplace(k, unsigned(m_ownPoints.size()));
        if (found.second)
            m_ownPoints.push_back(p);
        welded[i] = found.first->second;
    }
    std::unordered_map<unsigned long long, int> edges;
    const size_t triangles = corners.size() / 3;
    m_ownCorners.reserve(triangles * 3);
    m_ownEdges.reserve(triangles * 3);
    for (size_t t = 0; t < triangles; ++t) {
        unsigned int c[3];
        bool valid = true;
        for (int i = 0; i < 3; ++i) {
            valid = valid && corners[3 * t + size_t(i)] < points.size();
            c[i] = valid ? welded[corners[3 * t + size_t(i)]] : 0;
        }
        if (!valid)
            continue;
        for (int i = 0; i < 3; ++i) {
            const unsigned int p = c[i];
            const unsigned int q = c[(i + 1) % 3];
            const unsigned long long key = (static_cast<unsigned long long>(std::min(p, q)) << 32) | std::max(p, q);
            m_ownCorners.push_back(c[i]);
            m_ownEdges.push_back(edges.emplace(key, int(edges.size())).first->second);
        }
    }
    m_ownEdgeCount = int(edges.size());
    // Corners welded by position join every triangle on an edge, three or more where sheets meet.
    std::vector<unsigned char> holders(edges.size(), 0);
    for (const int e : m_ownEdges)
        if (++holders[size_t(e)] > 2)
            m_edgesPaired = false;
}

void KivoSectionIslands::index()
{
    const size_t triangles = m_corners->size() / 3;
    std::vector<float> lowest(triangles);
    for (size_t t = 0; t < triangles; ++t) {
        if (!usable(t))
            continue;
        lowest[t] = lowestOf(t);
        if (highestOf(t) - lowest[t] > kShort)
            m_tall.push_back(unsigned(t));
        else
            m_shortByLowest.push_back(unsigned(t));
    }
    std::sort(m_shortByLowest.begin(), m_shortByLowest.end(),
              [&](unsigned int a, unsigned int b) { return lowest[a] < lowest[b]; });
    m_shortLowest.reserve(m_shortByLowest.size());
    for (const unsigned int t : m_shortByLowest)
        m_shortLowest.push_back(lowest[t]);
    m_shortByLowest.shrink_to_fit();
    m_tall.shrink_to_fit();
}

bool KivoSectionIslands::usable(size_t t) const
{
    for (size_t k = 0; k < 3; ++k) {
        const QVector3D& p = (*m_points)[(*m_corners)[3 * t + k]];
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(p.z()))
            return false;
    }
    return true;
}

int KivoSectionIslands::edge(size_t t, int i) const
{
    return m_grid ? m_grid->edge(t, i) : m_ownEdges[3 * t + size_t(i)];
}

int KivoSectionIslands::edgeCount() const
{
    return m_grid ? m_grid->edgeCount() : m_ownEdgeCount;
}

qint64 KivoSectionIslands::heldBytes() const
{
    const auto bytes = [](const auto& v) { return qint64(v.capacity()) * qint64(sizeof(v[0])); };
    return bytes(m_ownPoints) + bytes(m_ownCorners) + bytes(m_ownEdges) + bytes(m_shortByLowest) + bytes(m_shortLowest)
        + bytes(m_tall);
}

std::vector<size_t> KivoSectionIslands::crossing(double height) const
{
    // Short triangles are looked up by their lowest corner, in the window a short one can reach
    // down from; the few tall ones are all tried.
    std::vector<size_t> out;
    const auto first = std::lower_bound(m_shortLowest.cbegin(), m_shortLowest.cend(), float(height - kShort));
    const auto last = std::upper_bound(first, m_shortLowest.cend(), float(height));
    for (auto it = first; it != last; ++it) {
        const size_t t = m_shortByLowest[size_t(it - m_shortLowest.cbegin())];
        if (double(highestOf(t)) >= height)
            out.push_back(t);
    }
    for (const size_t t : m_tall)
        if (double(lowestOf(t)) <= height && double(highestOf(t)) >= height)
            out.push_back(t);
    return out;
}

float KivoSectionIslands::lowestOf(size_t t) const
{
    const std::vector<QVector3D>& p = *m_points;
    const std::vector<unsigned int>& c = *m_corners;
    return std::min({p[c[3 * t]].z(), p[c[3 * t + 1]].z(), p[c[3 * t + 2]].z()});
}

float KivoSectionIslands::highestOf(size_t t) const
{
    const std::vector<QVector3D>& p = *m_points;
    const std::vector<unsigned int>& c = *m_corners;
    return std::max({p[c[3 * t]].z(), p[c[3 * t + 1]].z(), p[c[3 * t + 2]].z()});
}

bool KivoSectionIslands::fills(const QVector3D& p) const
{
    using namespace kivo::sectionislands;
    if (m_corners->empty() || !std::isfinite(p.z()))
        return false;
    const double height = (std::floor(double(p.z()) / double(kLayerHeight) - 0.5) + 0.5) * double(kLayerHeight);
    Work w(edgeCount());
    sliceLayer(height,
               cuttables(
                   *m_points, *m_corners, [this](size_t t, int i) { return edge(t, i); }, crossing(height)),
               w);
    return winding({double(p.x()), double(p.y())}, w.loops, w.boxes) != 0;
}

KivoSectionIslands::Loops KivoSectionIslands::loops(double height) const
{
    using namespace kivo::sectionislands;
    if (m_corners->empty())
        return {};
    Work w(edgeCount());
    sliceLayer(height,
               cuttables(
                   *m_points, *m_corners, [this](size_t t, int i) { return edge(t, i); }, crossing(height)),
               w);
    return inPlan(w.loops);
}

std::vector<KivoSectionIslands::Island>
KivoSectionIslands::islands(float smallest, const std::function<void()>& layerDone,
                            const std::function<void(double height, const Loops& loops)>& sliced, int threads) const
{
    using namespace kivo::sectionislands;
    std::vector<Island> out;
    const size_t triangles = m_corners->size() / 3;
    // Heights as the corners give them: a float compares with a layer's double height as it
    // would widened.
    std::vector<unsigned int> byLowest;
    byLowest.reserve(triangles);
    std::vector<float> lowest(triangles);
    std::vector<float> highest(triangles);
    float top = std::numeric_limits<float>::lowest();
    float bottom = std::numeric_limits<float>::max();
    for (size_t t = 0; t < triangles; ++t) {
        if (!usable(t))
            continue;
        byLowest.push_back(unsigned(t));
        lowest[t] = lowestOf(t);
        highest[t] = highestOf(t);
        top = std::max(top, highest[t]);
        bottom = std::min(bottom, lowest[t]);
    }
    if (byLowest.empty())
        return out;
    std::sort(byLowest.begin(), byLowest.end(), [&](unsigned int a, unsigned int b) { return lowest[a] < lowest[b]; });

    const double step = kLayerHeight;
    const int firstLayer = std::max(0, int(std::ceil(double(bottom) / step - 0.5)));
    int endLayer = firstLayer;
    while ((double(endLayer) + 0.5) * step <= double(top))
        ++endLayer;
    const auto edgeOf = [this](size_t t, int i) { return edge(t, i); };
    // Sweeps the layers [from, to), after slicing the layer below `from` (when there is one) only
    // to stand on. The sweep keeps what crosses in the order it came in, so a range started
    // part way holds its triangles in the order one sweep from the bottom would.
    const auto sweep = [&](int from, int to, std::vector<Island>& found, const std::function<void()>& done) {
        const int start = from > firstLayer ? from - 1 : from;
        const double startHeight = (double(start) + 0.5) * step;
        std::vector<Cuttable> active;
        // The tops of what crosses, lowest first, so that those a layer leaves above are counted
        // without reading all that crosses. They stay in `active` (no layer cuts them, and they
        // keep its order) until they are a part of it worth taking out.
        std::priority_queue<std::pair<float, unsigned>, std::vector<std::pair<float, unsigned>>,
                            std::greater<std::pair<float, unsigned>>>
            tops;
        size_t left = 0;
        // The triangles that entered `active` or left it since the last layer was sliced, and the
        // seq the first one that entered since has (the first layer counts none).
        size_t changes = kUncounted;
        unsigned nextSeq = 0;
        unsigned firstNewSeq = 0;
        const auto enter = [&](size_t t) {
            active.push_back(cuttableOf(*m_points, *m_corners, edgeOf, t));
            active.back().seq = nextSeq++;
            tops.push({active.back().highest, active.back().seq});
            if (changes != kUncounted)
                ++changes;
        };
        size_t next = 0;
        for (; next < byLowest.size() && double(lowest[byLowest[next]]) <= startHeight; ++next)
            if (double(highest[byLowest[next]]) >= startHeight)
                enter(byLowest[next]);
        Work w(edgeCount());
        w.acrossChanges = m_edgesPaired;
        std::vector<std::vector<Point2>> belowLoops;
        std::vector<LoopBox> belowBoxes;
        for (int layer = start; layer < to; ++layer) {
            const double height = (double(layer) + 0.5) * step;
            while (next < byLowest.size() && double(lowest[byLowest[next]]) <= height)
                enter(byLowest[next++]);
            for (; !tops.empty() && double(tops.top().first) < height; tops.pop()) {
                ++left;
                if (changes != kUncounted)
                    ++changes;
            }
            if (left * kFewChanges > active.size()) {
                active.erase(std::remove_if(active.begin(), active.end(),
                                            [&](const Cuttable& c) { return double(c.highest) < height; }),
                             active.end());
                left = 0;
            }
            sliceLayer(height, active, w, changes, firstNewSeq);
            changes = 0;
            firstNewSeq = nextSeq;
            if (layer >= from) {
                if (sliced)
                    sliced(height, inPlan(w.loops));
                settle(layer, height, smallest, active, w, belowLoops, belowBoxes, found);
            }
            std::swap(belowLoops, w.loops);
            std::swap(belowBoxes, w.boxes);
            if (done)
                done();
        }
    };
    // Each layer's islands depend only on it and the layer below, so ranges of layers are swept
    // side by side and their islands joined in order: the same on one core as on many.
    const int layers = endLayer - firstLayer;
    const int ranges = sliced ? 1 : std::max(1, std::min(threads, layers / kLayersARange));
    if (ranges == 1) {
        sweep(firstLayer, endLayer, out, layerDone);
        return out;
    }
    std::vector<std::vector<Island>> found(static_cast<size_t>(ranges));
    KivoSideBySide::run(ranges, [&](int r, const std::atomic<bool>& stopped) {
        try {
            sweep(firstLayer + int(qint64(layers) * r / ranges), firstLayer + int(qint64(layers) * (r + 1) / ranges),
                  found[size_t(r)], [&] {
                      if (stopped.load(std::memory_order_relaxed))
                          throw Stopped();
                      if (layerDone)
                          layerDone();
                  });
        } catch (const Stopped&) {
        }
    });
    for (std::vector<Island>& part : found)
        std::move(part.begin(), part.end(), std::back_inserter(out));
    return out;
}
