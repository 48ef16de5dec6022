#include "KivoSectionIslands.h"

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

namespace {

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

struct Segment
{
    int from, to; // the mesh edges it starts and ends on
    double a[2], b[2];
};

struct Point2
{
    double x, y;
};

double gap(const Point2& p, const Point2& q)
{
    return std::hypot(p.x - q.x, p.y - q.y);
}

struct LoopBox
{
    double low[2] = {0, 0}, high[2] = {0, 0};

    LoopBox() = default;
    explicit LoopBox(const std::vector<Point2>& loop) { reset(loop); }
    // Made anew for `loop`, in the memory the last loop's blocks took.
    void reset(const std::vector<Point2>& loop)
    {
        open(loop.front());
        for (const Point2& corner : loop)
            take(corner);
    }
    // The same made corner by corner, as a loop is written: open() with its first corner, take()
    // for every corner, in any order. Only minima and maxima are taken, so the order changes
    // nothing.
    void open(const Point2& front)
    {
        low[0] = high[0] = front.x;
        low[1] = high[1] = front.y;
        m_tests = 0;
        m_blockLow.clear();
        m_groupLow.clear();
    }
    void take(const Point2& corner)
    {
        low[0] = std::min(low[0], corner.x);
        low[1] = std::min(low[1], corner.y);
        high[0] = std::max(high[0], corner.x);
        high[1] = std::max(high[1], corner.y);
    }
    // The loop's area by its direction, summed as the loop runs. Only a loop the quick tests
    // leave unsettled asks for it.
    static double areaOf(const std::vector<Point2>& loop)
    {
        double area = 0;
        for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++)
            area += (loop[j].x - loop[i].x) * (loop[j].y + loop[i].y) / 2;
        return area;
    }
    bool holds(const Point2& p) const { return low[0] <= p.x && p.x <= high[0] && low[1] <= p.y && p.y <= high[1]; }
    bool meets(const LoopBox& o) const
    {
        return low[0] <= o.high[0] && o.low[0] <= high[0] && low[1] <= o.high[1] && o.low[1] <= high[1];
    }

    // Calls `f(i, j)` for the edges (loop[j], loop[i]), j the corner before i, that a horizontal
    // line at `y` may cross: every edge whose ends lie on both sides of it or on it, perhaps more.
    // A point's winding and parity need only those, in any order. A fan's layer is one loop of
    // half its triangles, tested at up to 48 points against its own and the next layer's: a long
    // loop's edges are taken in blocks of consecutive ones, and groups of blocks, each with the
    // heights its edges span (found in one reading once a second test comes), so that a test
    // reads the groups, then the blocks and edges of the few that span its point.
    template <typename F> void forEdgesAt(const std::vector<Point2>& loop, double y, F&& f) const
    {
        const size_t n = loop.size();
        if (n >= kBlockedLoop && ++m_tests == kTestsBeforeBlocks)
            makeBlocks(loop);
        if (m_groupLow.empty()) {
            for (size_t i = 0, j = n - 1; i < n; j = i++)
                f(i, j);
            return;
        }
        for (size_t g = 0; g < m_groupLow.size(); ++g) {
            if (!(m_groupLow[g] <= y && y <= m_groupHigh[g]))
                continue;
            const size_t lastBlock = std::min(m_blockLow.size(), (g + 1) * kGroup);
            for (size_t b = g * kGroup; b < lastBlock; ++b) {
                if (!(m_blockLow[b] <= y && y <= m_blockHigh[b]))
                    continue;
                const size_t last = std::min(n, (b + 1) * kBlock);
                for (size_t i = b * kBlock; i < last; ++i)
                    f(i, i == 0 ? n - 1 : i - 1);
            }
        }
    }

private:
    // Shorter loops are read whole: blocks cost more than they save.
    static constexpr size_t kBlockedLoop = 256;
    // Most loops are tested once, and blocks cost about a reading.
    static constexpr int kTestsBeforeBlocks = 2;

    void makeBlocks(const std::vector<Point2>& loop) const
    {
        const size_t n = loop.size();
        constexpr double inf = std::numeric_limits<double>::infinity();
        const size_t blocks = (n + kBlock - 1) / kBlock;
        m_blockLow.resize(blocks);
        m_blockHigh.resize(blocks);
        for (size_t b = 0; b < blocks; ++b) {
            // The block's corners and the corner before them: the ends of its edges. A corner not
            // a number is left out (no test counts an edge that has one).
            const size_t first = b * kBlock;
            const size_t last = std::min(n, first + kBlock);
            const double before = loop[first == 0 ? n - 1 : first - 1].y;
            double low = before < inf ? before : inf;
            double high = before > -inf ? before : -inf;
            for (size_t i = first; i < last; ++i) {
                const double y = loop[i].y;
                low = y < low ? y : low;
                high = y > high ? y : high;
            }
            m_blockLow[b] = low;
            m_blockHigh[b] = high;
        }
        m_groupLow.assign((m_blockLow.size() + kGroup - 1) / kGroup, inf);
        m_groupHigh.assign(m_groupLow.size(), -inf);
        for (size_t b = 0; b < m_blockLow.size(); ++b) {
            m_groupLow[b / kGroup] = std::min(m_groupLow[b / kGroup], m_blockLow[b]);
            m_groupHigh[b / kGroup] = std::max(m_groupHigh[b / kGroup], m_blockHigh[b]);
        }
    }
    static constexpr size_t kBlock = 32; // edges
    static constexpr size_t kGroup = 32; // blocks

    // Per block of kBlock edges (edge i ends at corner i), the lowest and highest y of its ends;
    // per group of kGroup blocks, those of its blocks.
    mutable int m_tests = 0;
    mutable std::vector<double> m_blockLow, m_blockHigh;
    mutable std::vector<double> m_groupLow, m_groupHigh;
};

// What slicing reads of one triangle, gathered in one place: a triangle that stays in the sweep
// across many layers (a long sliver of a fan) is read from here, in order, instead of through its
// corner indices and its mesh's half edges every layer.
struct Cuttable
{
    QVector3D corner[3];
    int edge[3]; // from corner i to i + 1
    float normalX, normalY;
    float highest;
    // The order it entered the sweep in (what crosses is kept in that order); 0 outside a sweep.
    unsigned seq = 0;
};

// The segment a triangle's cut at `height` gives, its outside on the right, into `s`; false when
// the cut is no segment (the plane only meets a corner, or misses).
inline __attribute__((always_inline)) bool cutOf(const Cuttable& c, double height, Segment& s)
{
    const bool above[3] = {double(c.corner[0].z()) >= height, double(c.corner[1].z()) >= height,
                           double(c.corner[2].z()) >= height};
    // Worked out aside and written once: turning a segment just written costs a stall.
    double ends[2][2];
    int edges[2];
    int cuts = 0;
    for (int i = 0; i < 3; ++i) {
        const int j = i == 2 ? 0 : i + 1;
        if (above[i] == above[j])
            continue;
        const QVector3D& p = c.corner[i];
        const QVector3D& q = c.corner[j];
        const double f = (height - double(p.z())) / (double(q.z()) - double(p.z()));
        if (cuts < 2) {
            ends[cuts][0] = double(p.x()) + f * (double(q.x()) - double(p.x()));
            ends[cuts][1] = double(p.y()) + f * (double(q.y()) - double(p.y()));
            edges[cuts] = c.edge[i];
        }
        ++cuts;
    }
    if (cuts != 2)
        return false;
    const int first =
        (ends[1][0] - ends[0][0]) * double(-c.normalY) + (ends[1][1] - ends[0][1]) * double(c.normalX) < 0 ? 1 : 0;
    s.from = edges[first];
    s.to = edges[1 - first];
    s.a[0] = ends[first][0];
    s.a[1] = ends[first][1];
    s.b[0] = ends[1 - first][0];
    s.b[1] = ends[1 - first][1];
    return true;
}

// A triangle whose cut runs between the same two edges layer after layer, laid out for that cut:
// the ends of the two edges it crosses, in the order cutOf() meets them, so that a layer's cut
// skips finding them. Its figures are the triangle's own floats, worked as cutOf() works them.
struct Sliver
{
    float p[2][3], q[2][3]; // each crossed edge's first and second corner
    float normalX, normalY;
    int from, to; // the mesh edges its segment starts and ends on
    unsigned seq; // its triangle's Cuttable::seq
    bool turned;  // whether its segment ran from the second edge to the first

    // `c` as cut at `height` into `s`.
    Sliver(const Cuttable& c, double height, const Segment& s)
        : normalX(c.normalX)
        , normalY(c.normalY)
        , from(s.from)
        , to(s.to)
        , seq(c.seq)
    {
        int cuts = 0;
        int first = 0;
        for (int i = 0; i < 3 && cuts < 2; ++i) {
            const int j = i == 2 ? 0 : i + 1;
            if ((double(c.corner[i].z()) >= height) == (double(c.corner[j].z()) >= height))
                continue;
            for (int k = 0; k < 3; ++k) {
                p[cuts][k] = c.corner[i][k];
                q[cuts][k] = c.corner[j][k];
            }
            if (cuts == 0)
                first = c.edge[i];
            ++cuts;
        }
        // Two edges of one number run either way alike: taken as not turned.
        turned = s.from != first;
    }

    // The cut at `height`, its start and end as cutOf() makes them, when it crosses the same two
    // edges (a triangle's plane crosses two edges or none, so then cutOf() finds these two, in
    // this order) and runs the same way between them; false otherwise.
    bool cut(double height, Point2& a, Point2& b) const
    {
        if ((double(p[0][2]) >= height) == (double(q[0][2]) >= height)
            || (double(p[1][2]) >= height) == (double(q[1][2]) >= height))
            return false;
        const double f0 = (height - double(p[0][2])) / (double(q[0][2]) - double(p[0][2]));
        const double f1 = (height - double(p[1][2])) / (double(q[1][2]) - double(p[1][2]));
        const Point2 e0{double(p[0][0]) + f0 * (double(q[0][0]) - double(p[0][0])),
                        double(p[0][1]) + f0 * (double(q[0][1]) - double(p[0][1]))};
        const Point2 e1{double(p[1][0]) + f1 * (double(q[1][0]) - double(p[1][0])),
                        double(p[1][1]) + f1 * (double(q[1][1]) - double(p[1][1]))};
        const bool second = (e1.x - e0.x) * double(-normalY) + (e1.y - e0.y) * double(normalX) < 0;
        if (second != turned)
            return false;
        a = second ? e1 : e0;
        b = second ? e0 : e1;
        return true;
    }
};

// Changes of what crosses a layer are few when they are at most this part of it: then chains are
// kept, and followed across the changes.
constexpr size_t kFewChanges = 8;
// What crosses a layer changed in ways not counted: nothing is kept from the layer before.
constexpr size_t kUncounted = std::numeric_limits<size_t>::max();

struct Work
{
    std::vector<Segment> segments;
    std::vector<int> startingOn; // per mesh edge, the segment that starts on it, or -1
    std::vector<char> endingOn;  // per mesh edge, whether a segment ends on it
    std::vector<char> used;
    std::vector<std::vector<Point2>> loops;
    std::vector<std::vector<Point2>> open;
    std::vector<LoopBox> boxes; // one per loop
    // The chains depend only on the edges each segment runs between, in their order: a layer whose
    // cut runs between the same edges as the last one chained (a layer between the same corners
    // of the same triangles) follows the chains kept from it, by segment number, the open ones
    // first.
    std::vector<std::pair<int, int>> chainedCut;
    std::vector<int> chained;
    std::vector<size_t> chainEnds;
    size_t openChains = 0;
    // The triangle each segment was cut from, by its place among those crossing.
    std::vector<unsigned int> cutFrom;
    // While much the same triangles cross layer after layer, a copy of those that gave a segment,
    // with the edges each segment ran between, the chains through them (`chainOrder` lists their
    // places in `kept` chain after chain, `chainEnds` where each chain ends there), and the ones
    // that gave no segment: the next layer is cut along these chains, each corner written where
    // it goes, as long as every triangle still runs between the same edges (then the layer is
    // one the chains above would follow). Where a few triangles changed (a tilted fan's slivers
    // entering and leaving), the chains are cut where they no longer run and joined again with
    // the few segments cut afresh (cutAcrossChanges).
    std::vector<Sliver> kept;
    std::vector<unsigned> chainOrder;
    std::vector<unsigned> freePlaces; // places in `kept` no chain runs through
    std::vector<Cuttable> uncut;
    bool chainOrdered = false;
    // The loops boxed as they were cut, the first ones.
    size_t boxedLoops = 0;
    // Whether `segments` is not the last layer's cut (a layer cut along its chains writes none).
    bool segmentsStale = false;

    explicit Work(int edges)
        : startingOn(size_t(edges), -1)
        , endingOn(size_t(edges), 0)
    {
    }

    // The layer's segments, by the triangles crossing it in their order.
    void cutSegments(double height, const std::vector<Cuttable>& crossing)
    {
        segments.resize(crossing.size());
        cutFrom.resize(crossing.size());
        size_t cut = 0;
        for (size_t t = 0; t < crossing.size(); ++t)
            if (cutOf(crossing[t], height, segments[cut]))
                cutFrom[cut++] = unsigned(t);
        segments.resize(cut);
        cutFrom.resize(cut);
        segmentsStale = false;
    }

    std::vector<Point2>& nextLoop(size_t& made)
    {
        if (made == loops.size())
            loops.emplace_back();
        return loops[made++];
    }

    // The layer's chains along those of the last one, cut triangle by triangle in their order;
    // false, with the chains left unfinished, where some triangle runs between other edges.
    bool cutAlongChains(double height, size_t& loopsMade)
    {
        Segment s;
        for (const Cuttable& c : uncut)
            if (cutOf(c, height, s))
                return false;
        open.clear();
        size_t begin = 0;
        for (size_t c = 0; c < chainEnds.size(); ++c) {
            const size_t end = chainEnds[c];
            if (c < openChains)
                open.emplace_back();
            std::vector<Point2>& chain = c < openChains ? open.back() : nextLoop(loopsMade);
            chain.resize(end - begin + 1);
            // A loop is boxed as it is written.
            LoopBox* box = nullptr;
            if (c >= openChains) {
                if (boxes.size() < loopsMade)
                    boxes.resize(loopsMade);
                box = &boxes[loopsMade - 1];
            }
            Point2 start;
            for (size_t k = begin; k < end; ++k) {
                const size_t i = k - begin + 1;
                if (!kept[chainOrder[k]].cut(height, start, chain[i]))
                    return false;
                if (k == begin) {
                    chain[0] = start;
                    if (box)
                        box->open(chain[0]);
                }
                if (box)
                    box->take(chain[i]);
            }
            begin = end;
        }
        return true;
    }

    // Keeps the triangles in the order the chains just made at `height` follow them.
    void orderByChains(double height, const std::vector<Cuttable>& crossing)
    {
        kept.clear();
        kept.reserve(chained.size());
        chainOrder.resize(chained.size());
        freePlaces.clear();
        std::vector<char> cutting(crossing.size(), 0);
        for (size_t k = 0; k < chained.size(); ++k) {
            const size_t i = size_t(chained[k]);
            kept.emplace_back(crossing[cutFrom[i]], height, segments[i]);
            chainOrder[k] = unsigned(k);
            cutting[cutFrom[i]] = 1;
        }
        uncut.clear();
        for (size_t t = 0; t < crossing.size(); ++t)
            if (!cutting[t] && double(crossing[t].highest) >= height)
                uncut.push_back(crossing[t]);
        chainOrdered = true;
        // The layers cut along the chains leave the segments to be cut when asked for: their
        // memory is given back meanwhile (a fan's sweeps would hold it on every thread).
        std::vector<Segment>().swap(segments);
        std::vector<unsigned int>().swap(cutFrom);
        segmentsStale = true;
    }

    // The layer's chains across a few changes of what crosses it since the chains kept were made
    // (those that entered since have a seq from `firstNewSeq` on): each kept chain is cut into
    // runs where a triangle no longer runs between its edges (or no longer crosses), those that
    // changed, entered or now cut are cut afresh, and runs and fresh segments are joined again by
    // the edges they end on. Each edge is held by two triangles at most, so a run's inner edges
    // join only its own segments, and where no two pieces start or end on one edge the chains
    // are those that chaining every segment makes: open ones from each start, by the order their
    // first triangle entered in, then the loops, by their first-entered triangle, each started
    // there. The chains then kept are these. False, nothing kept changed and the chains left
    // unfinished, where the changes are not few or two pieces start or end on one edge.
    bool cutAcrossChanges(double height, const std::vector<Cuttable>& crossing, unsigned firstNewSeq, size_t& loopsMade)
    {
        cutEnds.resize(chainOrder.size());
        pieces.clear();
        failed.clear();
        size_t begin = 0;
        for (size_t c = 0; c < chainEnds.size(); ++c) {
            const size_t end = chainEnds[c];
            const size_t firstPiece = pieces.size();
            size_t run = kNoPiece;
            for (size_t k = begin; k < end; ++k) {
                const Sliver& s = kept[chainOrder[k]];
                Point2 start;
                if (!s.cut(height, start, cutEnds[k])) {
                    run = kNoPiece;
                    failed.push_back(chainOrder[k]);
                    continue;
                }
                if (run == kNoPiece) {
                    run = pieces.size();
                    pieces.emplace_back();
                    Piece& p = pieces.back();
                    p.begin = k;
                    p.from = s.from;
                    p.firstSeq = p.leastSeq = s.seq;
                    p.leastAt = k;
                    p.head = start;
                }
                Piece& p = pieces[run];
                p.end = k + 1;
                p.to = s.to;
                if (s.seq < p.leastSeq) {
                    p.leastSeq = s.seq;
                    p.leastAt = k;
                }
            }
            // A loop cut open: its last run runs on into its first.
            if (c >= openChains && pieces.size() >= firstPiece + 2 && pieces[firstPiece].begin == begin
                && pieces.back().end == end && pieces.back().to == pieces[firstPiece].from) {
                Piece& last = pieces.back();
                const Piece& first = pieces[firstPiece];
                last.wrapBegin = first.begin;
                last.wrapEnd = first.end;
                last.to = first.to;
                if (first.leastSeq < last.leastSeq) {
                    last.leastSeq = first.leastSeq;
                    last.leastAt = first.leastAt;
                }
                pieces[firstPiece] = last;
                pieces.pop_back();
            }
            begin = end;
        }

        freshCuts.clear();
        stillUncut.clear();
        Segment cut;
        const auto take = [&](const Cuttable& t) {
            if (double(t.highest) < height)
                return;
            if (cutOf(t, height, cut))
                freshCuts.push_back({cut, t});
            else
                stillUncut.push_back(t);
        };
        const auto before = [](const Cuttable& t, unsigned seq) { return t.seq < seq; };
        for (const unsigned place : failed) {
            const unsigned seq = kept[place].seq;
            const auto found = std::lower_bound(crossing.cbegin(), crossing.cend(), seq, before);
            if (found != crossing.cend() && found->seq == seq)
                take(*found);
        }
        for (const Cuttable& t : uncut)
            take(t);
        for (auto t = std::lower_bound(crossing.cbegin(), crossing.cend(), firstNewSeq, before); t != crossing.cend();
             ++t)
            take(*t);
        if ((failed.size() + freshCuts.size()) * kFewChanges > crossing.size())
            return false;
        for (size_t f = 0; f < freshCuts.size(); ++f) {
            pieces.emplace_back();
            Piece& p = pieces.back();
            const Segment& s = freshCuts[f].segment;
            p.fresh = f;
            p.from = s.from;
            p.to = s.to;
            p.firstSeq = p.leastSeq = freshCuts[f].triangle.seq;
            p.head = {s.a[0], s.a[1]};
        }

        // Joined by their end edges.
        bool joinable = true;
        for (size_t i = 0; i < pieces.size(); ++i) {
            int& starting = startingOn[size_t(pieces[i].from)];
            char& ending = endingOn[size_t(pieces[i].to)];
            joinable = joinable && starting < 0 && !ending;
            if (starting < 0)
                starting = int(i);
            ending = 1;
        }
        for (Piece& p : pieces) {
            p.next = startingOn[size_t(p.to)];
            p.follows = endingOn[size_t(p.from)] != 0;
        }
        for (const Piece& p : pieces) {
            startingOn[size_t(p.from)] = -1;
            endingOn[size_t(p.to)] = 0;
        }
        if (!joinable)
            return false;
        heads.clear();
        for (size_t i = 0; i < pieces.size(); ++i)
            if (!pieces[i].follows)
                heads.push_back(i);
        std::sort(heads.begin(), heads.end(),
                  [this](size_t a, size_t b) { return pieces[a].firstSeq < pieces[b].firstSeq; });
        for (const size_t h : heads)
            for (int i = int(h); i >= 0; i = pieces[size_t(i)].next)
                pieces[size_t(i)].used = true;
        // Every piece left has one before it: they close into loops.
        loopStarts.clear();
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (pieces[i].used)
                continue;
            size_t least = i;
            size_t j = i;
            do {
                pieces[j].used = true;
                if (pieces[j].leastSeq < pieces[least].leastSeq)
                    least = j;
                if (pieces[j].next < 0)
                    return false;
                j = size_t(pieces[j].next);
            } while (j != i);
            loopStarts.push_back(least);
        }
        std::sort(loopStarts.begin(), loopStarts.end(),
                  [this](size_t a, size_t b) { return pieces[a].leastSeq < pieces[b].leastSeq; });

        // Written, and the chains kept anew: fresh segments take the places failed ones left.
        freePlaces.insert(freePlaces.end(), failed.begin(), failed.end());
        nextOrder.clear();
        nextEnds.clear();
        LoopBox* box = nullptr;
        std::vector<Point2>* chain = nullptr;
        const auto put = [&](const Point2& corner) {
            chain->push_back(corner);
            if (box)
                box->take(corner);
        };
        const auto putRange = [&](size_t from, size_t to) {
            for (size_t k = from; k < to; ++k) {
                put(cutEnds[k]);
                nextOrder.push_back(chainOrder[k]);
            }
        };
        const auto putFresh = [&](size_t f) {
            const FreshCut& fresh = freshCuts[f];
            put({fresh.segment.b[0], fresh.segment.b[1]});
            unsigned place = unsigned(kept.size());
            if (freePlaces.empty()) {
                kept.emplace_back(fresh.triangle, height, fresh.segment);
            } else {
                place = freePlaces.back();
                freePlaces.pop_back();
                kept[place] = Sliver(fresh.triangle, height, fresh.segment);
            }
            nextOrder.push_back(place);
        };
        const auto putPiece = [&](const Piece& p) {
            if (p.fresh != kNoPiece) {
                putFresh(p.fresh);
                return;
            }
            putRange(p.begin, p.end);
            putRange(p.wrapBegin, p.wrapEnd);
        };
        const auto startChain = [&](std::vector<Point2>& into, LoopBox* intoBox, const Point2& front) {
            chain = &into;
            box = intoBox;
            chain->clear();
            chain->push_back(front);
            if (box)
                box->open(front);
        };
        open.clear();
        for (const size_t h : heads) {
            open.emplace_back();
            startChain(open.back(), nullptr, pieces[h].head);
            for (int i = int(h); i >= 0; i = pieces[size_t(i)].next)
                putPiece(pieces[size_t(i)]);
            nextEnds.push_back(nextOrder.size());
        }
        for (const size_t l : loopStarts) {
            const Piece& p = pieces[l];
            std::vector<Point2>& loop = nextLoop(loopsMade);
            if (boxes.size() < loopsMade)
                boxes.resize(loopsMade);
            // Started at its first-entered triangle, in the middle of a run perhaps.
            Point2 front = p.head;
            Point2 unused;
            if (p.fresh == kNoPiece && p.leastAt != p.begin)
                kept[chainOrder[p.leastAt]].cut(height, front, unused);
            startChain(loop, &boxes[loopsMade - 1], front);
            const bool inWrap = p.fresh == kNoPiece && p.leastAt >= p.wrapBegin && p.leastAt < p.wrapEnd;
            if (p.fresh != kNoPiece) {
                putFresh(p.fresh);
            } else if (inWrap) {
                putRange(p.leastAt, p.wrapEnd);
            } else {
                putRange(p.leastAt, p.end);
                putRange(p.wrapBegin, p.wrapEnd);
            }
            for (int i = p.next; i != int(l); i = pieces[size_t(i)].next)
                putPiece(pieces[size_t(i)]);
            if (inWrap) {
                putRange(p.begin, p.end);
                putRange(p.wrapBegin, p.leastAt);
            } else if (p.fresh == kNoPiece) {
                putRange(p.begin, p.leastAt);
            }
            nextEnds.push_back(nextOrder.size());
        }
        chainOrder.swap(nextOrder);
        chainEnds.swap(nextEnds);
        openChains = heads.size();
        uncut.swap(stillUncut);
        return true;
    }

private:
    static constexpr size_t kNoPiece = std::numeric_limits<size_t>::max();
    // A run of a kept chain, [begin, end) in chainOrder then [wrapBegin, wrapEnd) (a loop cut open
    // runs on from its end into its start), or one fresh segment.
    struct Piece
    {
        size_t begin = 0, end = 0, wrapBegin = 0, wrapEnd = 0;
        size_t fresh = kNoPiece; // into freshCuts
        int from = 0, to = 0;    // the edges it starts and ends on
        unsigned firstSeq = 0;   // its first triangle's seq
        unsigned leastSeq = 0;   // the least seq of its triangles, at leastAt in chainOrder
        size_t leastAt = 0;
        Point2 head{0, 0}; // where its first segment starts
        int next = -1;     // the piece that starts where it ends
        bool follows = false;
        bool used = false;
    };
    struct FreshCut
    {
        Segment segment;
        Cuttable triangle;
    };
    std::vector<Piece> pieces;
    std::vector<Point2> cutEnds; // per place in chainOrder, where its segment ends
    std::vector<FreshCut> freshCuts;
    std::vector<Cuttable> stillUncut;
    std::vector<unsigned> failed; // places in `kept`
    std::vector<size_t> heads, loopStarts;
    std::vector<unsigned> nextOrder;
    std::vector<size_t> nextEnds;
};

// Triangle t as slicing reads it; `edgeOf(t, i)` numbers its edge from corner i to i + 1.
template <typename EdgeOf>
Cuttable cuttableOf(const std::vector<QVector3D>& points, const std::vector<unsigned int>& corners,
                    const EdgeOf& edgeOf, size_t t)
{
    Cuttable c;
    for (int i = 0; i < 3; ++i) {
        c.corner[i] = points[corners[3 * t + size_t(i)]];
        c.edge[i] = edgeOf(t, i);
    }
    const QVector3D n = QVector3D::crossProduct(c.corner[1] - c.corner[0], c.corner[2] - c.corner[0]);
    c.normalX = n.x();
    c.normalY = n.y();
    c.highest = std::max({c.corner[0].z(), c.corner[1].z(), c.corner[2].z()});
    return c;
}

template <typename EdgeOf>
std::vector<Cuttable> cuttables(const std::vector<QVector3D>& points, const std::vector<unsigned int>& corners,
                                const EdgeOf& edgeOf, const std::vector<size_t>& triangles)
{
    std::vector<Cuttable> out;
    out.reserve(triangles.size());
    for (const size_t t : triangles)
        out.push_back(cuttableOf(points, corners, edgeOf, t));
    return out;
}

// The cut and its chains, made afresh or followed from the last ones chained where the cut runs
// between the same edges.
void sliceCut(double height, const std::vector<Cuttable>& crossing, Work& w, size_t& loopsMade)
{
    w.cutSegments(height, crossing);
    bool sameEdges = !w.chainEnds.empty() && w.segments.size() == w.chainedCut.size();
    for (size_t i = 0; sameEdges && i < w.segments.size(); ++i)
        sameEdges = w.chainedCut[i].first == w.segments[i].from && w.chainedCut[i].second == w.segments[i].to;
    // Chains along the mesh's edges; those that end at an open edge are joined below. The loops
    // are written over the vectors of the layer before last (their memory kept).
    const auto nextLoop = [&]() -> std::vector<Point2>& { return w.nextLoop(loopsMade); };
    w.open.clear();
    if (sameEdges) {
        size_t begin = 0;
        for (size_t c = 0; c < w.chainEnds.size(); ++c) {
            const size_t end = w.chainEnds[c];
            if (c < w.openChains)
                w.open.emplace_back();
            std::vector<Point2>& chain = c < w.openChains ? w.open.back() : nextLoop();
            chain.resize(end - begin + 1);
            const Segment& first = w.segments[size_t(w.chained[begin])];
            chain[0] = {first.a[0], first.a[1]};
            for (size_t k = begin; k < end; ++k) {
                const Segment& s = w.segments[size_t(w.chained[k])];
                chain[k - begin + 1] = {s.b[0], s.b[1]};
            }
            begin = end;
        }
    } else {
        for (size_t i = 0; i < w.segments.size(); ++i) {
            if (w.startingOn[size_t(w.segments[i].from)] < 0)
                w.startingOn[size_t(w.segments[i].from)] = int(i);
            w.endingOn[size_t(w.segments[i].to)] = 1;
        }
        w.used.assign(w.segments.size(), 0);
        w.chained.clear();
        w.chainEnds.clear();
        const auto follow = [&](size_t i, std::vector<Point2>& chain) {
            chain.clear();
            chain.push_back({w.segments[i].a[0], w.segments[i].a[1]});
            while (!w.used[i]) {
                w.used[i] = 1;
                w.chained.push_back(int(i));
                chain.push_back({w.segments[i].b[0], w.segments[i].b[1]});
                const int following = w.startingOn[size_t(w.segments[i].to)];
                if (following < 0)
                    break;
                i = size_t(following);
            }
            w.chainEnds.push_back(w.chained.size());
        };
        for (size_t i = 0; i < w.segments.size(); ++i)
            if (!w.used[i] && !w.endingOn[size_t(w.segments[i].from)]) {
                w.open.emplace_back();
                follow(i, w.open.back());
            }
        w.openChains = w.open.size();
        for (size_t i = 0; i < w.segments.size(); ++i)
            if (!w.used[i])
                follow(i, nextLoop());
        w.chainedCut.resize(w.segments.size());
        for (size_t i = 0; i < w.segments.size(); ++i) {
            const Segment& s = w.segments[i];
            w.startingOn[size_t(s.from)] = -1;
            w.endingOn[size_t(s.to)] = 0;
            w.chainedCut[i] = {s.from, s.to};
        }
    }
}

// One layer's loops, and its cut's segments, into `w`, from the triangles that cross it, in the
// order they entered a sweep (among them perhaps some that it left above, which no layer cuts
// any more). `changes` counts the triangles that entered it or left it since the
// last call on `w` (those that entered have a seq from `firstNewSeq` on): where they are few, the
// chains kept from the last layer are followed, along them where nothing changed, across the
// changes otherwise (Work::cutAcrossChanges), and the layer's segments are left to be cut
// (Work::cutSegments) when they are asked for.
void sliceLayer(double height, const std::vector<Cuttable>& crossing, Work& w, size_t changes = kUncounted,
                unsigned firstNewSeq = 0)
{
    size_t loopsMade = 0;
    const bool few = changes != kUncounted && changes * kFewChanges <= crossing.size();
    if (!few)
        w.chainOrdered = false;
    w.boxedLoops = 0;
    bool followed = false;
    if (w.chainOrdered) {
        followed = changes == 0 && w.cutAlongChains(height, loopsMade);
        if (!followed) {
            loopsMade = 0;
            followed = w.cutAcrossChanges(height, crossing, firstNewSeq, loopsMade);
        }
    }
    if (followed) {
        w.segmentsStale = true;
        w.boxedLoops = loopsMade;
    } else {
        loopsMade = 0;
        w.chainOrdered = false;
        sliceCut(height, crossing, w, loopsMade);
        // Two layers in a row between much the same triangles: likely more to come.
        if (few)
            w.orderByChains(height, crossing);
    }
    w.loops.resize(loopsMade);
    // An open chain's end goes to the nearest start within the gap (its own closes it), then,
    // for what is left, also to the nearest end with that chain turned round; what still
    // does not close is dropped.
    for (const bool turning : {false, true}) {
        std::vector<std::vector<Point2>> left;
        std::vector<char> taken(w.open.size(), 0);
        for (size_t i = 0; i < w.open.size(); ++i) {
            if (taken[i])
                continue;
            taken[i] = 1;
            std::vector<Point2> chain = std::move(w.open[i]);
            for (;;) {
                double best = KivoSectionIslands::kClosingGap;
                size_t nearest = w.open.size();
                bool turn = false;
                bool closes = gap(chain.back(), chain.front()) <= best;
                if (closes)
                    best = gap(chain.back(), chain.front());
                for (size_t j = 0; j < w.open.size(); ++j) {
                    if (taken[j])
                        continue;
                    for (const bool reversed : {false, true}) {
                        if (reversed && !turning)
                            continue;
                        const double d = gap(chain.back(), reversed ? w.open[j].back() : w.open[j].front());
                        if (d < best) {
                            best = d;
                            nearest = j;
                            turn = reversed;
                            closes = false;
                        }
                    }
                }
                if (closes) {
                    w.loops.push_back(std::move(chain));
                    break;
                }
                if (nearest == w.open.size()) {
                    left.push_back(std::move(chain));
                    break;
                }
                taken[nearest] = 1;
                if (turn)
                    chain.insert(chain.end(), w.open[nearest].rbegin(), w.open[nearest].rend());
                else
                    chain.insert(chain.end(), w.open[nearest].begin(), w.open[nearest].end());
            }
        }
        w.open = std::move(left);
    }

    w.boxes.resize(w.loops.size());
    for (size_t l = w.boxedLoops; l < w.loops.size(); ++l)
        w.boxes[l].reset(w.loops[l]);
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

} // namespace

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
