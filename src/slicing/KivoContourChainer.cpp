#include "KivoContourChainer.h"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

namespace {

bool near(const QPointF& a, const QPointF& b, double threshold)
{
    return std::fabs(a.x() - b.x()) <= threshold && std::fabs(a.y() - b.y()) <= threshold;
}

// Appends `points` to `out`; where they meet, the first point is dropped when it repeats the last.
void appendPoints(std::vector<QPointF>& out, const std::vector<QPointF>& points, double threshold)
{
    auto from = points.begin();
    if (from != points.end() && !out.empty() && near(out.back(), *from, threshold))
        ++from;
    out.insert(out.end(), from, points.end());
}

// How a joined loop ended up: appended, or lost because it encloses nothing (fewer than three
// points, or flat: see kMinWidth). A lost loop that reaches farther than the point spacing came
// back along itself; one that reaches farther than kMaxGap is no sliver at a ragged rim but a wall
// whose faces on both sides are missing, open however it closes.
enum class Loop
{
    Kept,
    LostSliver,
    LostSpan,
    LostWall,
};

// The lobes a loop encloses by the non-zero rule, each its own simple loop (counter-clockwise, a
// hole clockwise), in nanometres. A loop that crosses itself (an open wave closed along its chord)
// has lobes of both senses that cancel in its signed area, so rounding alone would decide whether
// identical sections enclose anything.
constexpr double kLobeScale = 1e6; // nanometres; 1e9 mm still fits Clipper's exact range

ClipperLib::Paths lobesOf(const std::vector<QPointF>& points)
{
    ClipperLib::Path path;
    path.reserve(points.size());
    for (const QPointF& p : points) {
        if (!(std::fabs(p.x()) < 1e9 && std::fabs(p.y()) < 1e9))
            return {};
        path.emplace_back(static_cast<ClipperLib::cInt>(std::llround(p.x() * kLobeScale)),
                          static_cast<ClipperLib::cInt>(std::llround(p.y() * kLobeScale)));
    }
    ClipperLib::Paths lobes;
    ClipperLib::SimplifyPolygon(path, lobes, ClipperLib::pftNonZero);
    return lobes;
}

Loop lostLoop(double perimeter, double threshold)
{
    return perimeter > 2.0 * KivoContourChainer::kMaxGap ? Loop::LostWall
        : perimeter > 2.0 * threshold                    ? Loop::LostSpan
                                                         : Loop::LostSliver;
}

Loop emitLoop(std::vector<QPointF>& points, double threshold, bool reverse, QVector<QPolygonF>& loops)
{
    double perimeter = 0.0;
    double twiceArea = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const QPointF& a = points[i];
        const QPointF& b = points[(i + 1) % points.size()];
        perimeter += std::hypot(b.x() - a.x(), b.y() - a.y());
        twiceArea += a.x() * b.y() - b.x() * a.y();
    }
    const double least = KivoContourChainer::kMinWidth * perimeter;
    if (points.size() < 3)
        return lostLoop(perimeter, threshold);
    if (std::fabs(twiceArea) < least) {
        // Only loops whose lobes cancel pay for the lobes. Those enclosing enough are kept lobe by
        // lobe, so that each is an outline of its own area wherever the layer goes next.
        const ClipperLib::Paths lobes = lobesOf(points);
        double enclosed = 0.0;
        for (const ClipperLib::Path& lobe : lobes)
            enclosed += 2.0 * std::fabs(ClipperLib::Area(lobe)) / (kLobeScale * kLobeScale);
        if (enclosed < least)
            return lostLoop(perimeter, threshold);
        for (const ClipperLib::Path& lobe : lobes) {
            QPolygonF loop;
            loop.reserve(static_cast<int>(lobe.size()) + 1);
            for (const ClipperLib::IntPoint& p : lobe)
                loop.append(QPointF(p.X / kLobeScale, p.Y / kLobeScale));
            loop.append(loop.first());
            loops.append(loop);
        }
        return Loop::Kept;
    }
    if (near(points.back(), points.front(), threshold))
        points.back() = points.front();
    else
        points.push_back(points.front());
    if (reverse)
        std::reverse(points.begin(), points.end());
    loops.append(QPolygonF(QVector<QPointF>(points.begin(), points.end())));
    return Loop::Kept;
}

double distance(const QPointF& a, const QPointF& b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// Whether every point lies within `tolerance` of one straight line (the line through the two that
// lie farthest apart).
bool onOneLine(const std::vector<QPointF>& points, double tolerance)
{
    double widest = -1.0;
    std::size_t a = 0, b = 0;
    for (std::size_t i = 0; i < points.size(); ++i)
        for (std::size_t j = i + 1; j < points.size(); ++j) {
            const double d = distance(points[i], points[j]);
            if (d > widest) {
                widest = d;
                a = i;
                b = j;
            }
        }
    if (widest <= tolerance)
        return true;
    const QPointF along = (points[b] - points[a]) / widest;
    for (const QPointF& p : points) {
        const QPointF off = p - points[a];
        if (std::fabs(off.x() * along.y() - off.y() * along.x()) > tolerance)
            return false;
    }
    return true;
}

// Whether a chord from an end whose rim edge is `endRim` to a start whose rim edge is `startRim`
// (`chord`, in the plane) runs in the plane of a flat rim: the three lie in one plane.
bool followsFlatRim(const QPointF& chord, const QVector3D& endRim, const QVector3D& startRim)
{
    const QVector3D normal = QVector3D::crossProduct(QVector3D(float(chord.x()), float(chord.y()), 0.0f), endRim);
    const float lengths = normal.length() * startRim.length();
    return lengths > 0.0f
        && std::fabs(QVector3D::dotProduct(normal, startRim)) <= KivoContourChainer::kFlatRimSine * lengths;
}

// Links the ends left free by the close gaps to the free starts, nearest pair first, whatever the
// gap, as long as the pairing is plain: no other free start near the end and no other free end
// near the start. At the first pair in doubt the rest stay open, unless every end and start still
// free lies on one line (an outline cut open along a plane: a flat cut, the rim of an opening):
// then every chord runs along that line, and however the ends pair the loops cover the same ground
// (a point off the line is inside or not by the crossings of a ray along the line, which meets
// the chains only), so they are linked nearest first.
// A link wider than kMaxGap whose chord follows no flat rim (endRims and startRims: each chain's)
// is counted in `guessed`.
void closePlainGaps(const std::vector<std::vector<QPointF>>& chains, const std::vector<QVector3D>& startRims,
                    const std::vector<QVector3D>& endRims, double threshold, std::vector<int>& link,
                    std::vector<int>& linked, int& guessed)
{
    std::vector<int> ends, starts;
    for (int i = 0; i < static_cast<int>(chains.size()); ++i) {
        if (link[i] < 0)
            ends.push_back(i);
        if (linked[i] < 0)
            starts.push_back(i);
    }
    // Every pass looks at every pair; a plane with more holes than this is not one to guess on.
    if (ends.empty() || ends.size() > KivoContourChainer::kMaxPlainPairs)
        return;
    bool alongOneLine = false;
    while (!ends.empty()) {
        double best = std::numeric_limits<double>::infinity();
        std::size_t bestEnd = 0, bestStart = 0;
        for (std::size_t e = 0; e < ends.size(); ++e)
            for (std::size_t s = 0; s < starts.size(); ++s) {
                const double d = distance(chains[ends[e]].back(), chains[starts[s]].front());
                if (d < best) {
                    best = d;
                    bestEnd = e;
                    bestStart = s;
                }
            }
        if (!alongOneLine) {
            const double doubt = KivoContourChainer::kPlainRatio * best;
            bool inDoubt = false;
            for (std::size_t s = 0; s < starts.size() && !inDoubt; ++s)
                inDoubt = s != bestStart && distance(chains[ends[bestEnd]].back(), chains[starts[s]].front()) <= doubt;
            for (std::size_t e = 0; e < ends.size() && !inDoubt; ++e)
                inDoubt = e != bestEnd && distance(chains[ends[e]].back(), chains[starts[bestStart]].front()) <= doubt;
            if (inDoubt) {
                // The tracer drops a point closer than `threshold` to the one before, so a chain's
                // last point may stop that far short of the rim.
                std::vector<QPointF> free;
                for (const int e : ends)
                    free.push_back(chains[e].back());
                for (const int s : starts)
                    free.push_back(chains[s].front());
                if (!onOneLine(free, threshold))
                    return;
                alongOneLine = true;
            }
        }
        const int end = ends[bestEnd];
        const int start = starts[bestStart];
        if (best > KivoContourChainer::kMaxGap
            && !followsFlatRim(chains[start].front() - chains[end].back(), endRims[end], startRims[start]))
            ++guessed;
        link[end] = start;
        linked[start] = end;
        ends.erase(ends.begin() + static_cast<std::ptrdiff_t>(bestEnd));
        starts.erase(starts.begin() + static_cast<std::ptrdiff_t>(bestStart));
    }
}

} // namespace

int KivoContourChainer::chain(const std::vector<Piece>& pieces, double threshold, bool reverse,
                              QVector<QPolygonF>& loops, int* guessed, int* lost)
{
    if (guessed)
        *guessed = 0;
    if (lost)
        *lost = 0;
    int spans = 0;
    int open = 0;
    const auto keep = [&](std::vector<QPointF>& points) {
        switch (emitLoop(points, threshold, reverse, loops)) {
        case Loop::LostWall:
            ++open;
            break;
        case Loop::LostSpan:
            ++spans;
            break;
        default:
            break;
        }
    };
    const int n = static_cast<int>(pieces.size());
    if (n == 0)
        return 0;

    // Exact joins: the tracer stopped a piece where the next one starts.
    std::vector<std::pair<std::uint32_t, int>> starts;
    starts.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        if (pieces[i].startEdge != kNone)
            starts.emplace_back(pieces[i].startEdge, i);
    std::sort(starts.begin(), starts.end());
    std::vector<int> next(static_cast<std::size_t>(n), -1);
    std::vector<int> prev(static_cast<std::size_t>(n), -1);
    for (int i = 0; i < n; ++i) {
        const std::uint32_t edge = pieces[i].joinEdge;
        if (edge == kNone)
            continue;
        const auto found = std::lower_bound(starts.begin(), starts.end(), std::make_pair(edge, -1));
        if (found == starts.end() || found->first != edge)
            continue;
        const int j = found->second;
        if (j != i && prev[j] < 0) {
            next[i] = j;
            prev[j] = i;
        }
    }

    // Chains of exactly joined pieces; a ring of them is a loop already.
    std::vector<char> used(static_cast<std::size_t>(n), 0);
    std::vector<std::vector<QPointF>> chains;
    std::vector<QVector3D> startRims, endRims;
    for (int head = 0; head < n; ++head) {
        if (prev[head] >= 0)
            continue;
        std::vector<QPointF> points;
        int tail = head;
        for (int i = head; i >= 0 && !used[i]; i = next[i]) {
            used[i] = 1;
            appendPoints(points, pieces[i].points, threshold);
            tail = i;
        }
        if (!points.empty()) {
            chains.push_back(std::move(points));
            startRims.push_back(pieces[head].startRim);
            endRims.push_back(pieces[tail].endRim);
        }
    }
    for (int start = 0; start < n; ++start) {
        if (used[start])
            continue;
        std::vector<QPointF> points;
        for (int i = start; i >= 0 && !used[i]; i = next[i]) {
            used[i] = 1;
            appendPoints(points, pieces[i].points, threshold);
        }
        keep(points);
    }

    // Gaps: every chain end to every chain start (its own included) within kMaxGap, shortest
    // first. Starts are sorted by x so each end looks at a strip of them only.
    const int m = static_cast<int>(chains.size());
    std::vector<std::pair<double, int>> heads;
    heads.reserve(static_cast<std::size_t>(m));
    for (int j = 0; j < m; ++j)
        heads.emplace_back(chains[j].front().x(), j);
    std::sort(heads.begin(), heads.end());
    std::vector<std::tuple<double, int, int>> gaps;
    for (int i = 0; i < m; ++i) {
        const QPointF& tail = chains[i].back();
        auto it = std::lower_bound(heads.begin(), heads.end(), std::make_pair(tail.x() - kMaxGap, -1));
        for (; it != heads.end() && it->first <= tail.x() + kMaxGap; ++it) {
            const QPointF& head = chains[it->second].front();
            const double d = std::hypot(head.x() - tail.x(), head.y() - tail.y());
            if (d <= kMaxGap)
                gaps.emplace_back(d, i, it->second);
        }
    }
    std::sort(gaps.begin(), gaps.end());
    std::vector<int> link(static_cast<std::size_t>(m), -1);
    std::vector<int> linked(static_cast<std::size_t>(m), -1);
    for (const auto& [d, i, j] : gaps) {
        if (link[i] < 0 && linked[j] < 0) {
            link[i] = j;
            linked[j] = i;
        }
    }

    int wide = 0;
    closePlainGaps(chains, startRims, endRims, threshold, link, linked, wide);

    std::vector<char> done(static_cast<std::size_t>(m), 0);
    for (int head = 0; head < m; ++head) {
        if (linked[head] >= 0)
            continue;
        // A run that starts without a predecessor never comes back to itself: it stays open.
        for (int i = head; i >= 0 && !done[i]; i = link[i])
            done[i] = 1;
        ++open;
    }
    for (int start = 0; start < m; ++start) {
        if (done[start])
            continue;
        std::vector<QPointF> points;
        for (int i = start; i >= 0 && !done[i]; i = link[i]) {
            done[i] = 1;
            appendPoints(points, chains[i], threshold);
        }
        keep(points);
    }
    if (guessed)
        *guessed = wide;
    if (lost)
        *lost = spans;
    return open;
}
