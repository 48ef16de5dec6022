#pragma once
// The layer cutter of the section sweep (KivoSectionIslands): a layer's cut through the triangles
// that cross it, chained along the mesh's edges into loops, the open chains joined across the
// closing gap, each loop boxed for the winding tests; layer after layer it keeps its chains and
// follows them (see Work). Private to supportgen. Its names live in a namespace of their own: the
// build compiles several sources as one, where file-local names of two files would meet.
#include <QVector3D>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

namespace kivo {
namespace sectioncut {

struct Segment
{
    int from, to; // the mesh edges it starts and ends on
    double a[2], b[2];
};

struct Point2
{
    double x, y;
};

inline double gap(const Point2& p, const Point2& q)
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

    void makeBlocks(const std::vector<Point2>& loop) const;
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
    Sliver(const Cuttable& c, double height, const Segment& s);

    // The cut at `height`, its start and end as cutOf() makes them, when it crosses the same two
    // edges (a triangle's plane crosses two edges or none, so then cutOf() finds these two, in
    // this order) and runs the same way between them; false otherwise.
    bool cut(double height, Point2& a, Point2& b) const;
};

// Changes of what crosses a layer are few when they are at most this part of it: then chains are
// kept, and followed across the changes.
constexpr size_t kFewChanges = 8;
// What crosses a layer changed in ways not counted: nothing is kept from the layer before.
constexpr size_t kUncounted = std::numeric_limits<size_t>::max();

// One sweep's (or one layer's) work arrays and what it keeps from the layer before: the layer's
// segments, its loops and their boxes, its open chains before they are joined.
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
    // Whether `chained` and `chainEnds` are the chains of the cut `chainedCut` lists (the chains
    // kept across changes are another layer's).
    bool chainsFollowCut = false;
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
    // Whether no edge number is held by more than two triangles, as cutAcrossChanges needs.
    bool acrossChanges = false;

    explicit Work(int edges);

    // The layer's segments, by the triangles crossing it in their order.
    void cutSegments(double height, const std::vector<Cuttable>& crossing);

    std::vector<Point2>& nextLoop(size_t& made);

    // The layer's chains along those of the last one, cut triangle by triangle in their order;
    // false, with the chains left unfinished, where some triangle runs between other edges.
    bool cutAlongChains(double height, size_t& loopsMade);

    // Keeps the triangles in the order the chains just made at `height` follow them.
    void orderByChains(double height, const std::vector<Cuttable>& crossing);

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
    bool cutAcrossChanges(double height, const std::vector<Cuttable>& crossing, unsigned firstNewSeq,
                          size_t& loopsMade);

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

// One layer's loops, and its cut's segments, into `w`, from the triangles that cross it, in the
// order they entered a sweep (among them perhaps some that it left above, which no layer cuts
// any more). `changes` counts the triangles that entered it or left it since the
// last call on `w` (those that entered have a seq from `firstNewSeq` on): where they are few, the
// chains kept from the last layer are followed, along them where nothing changed, across the
// changes otherwise (Work::cutAcrossChanges), and the layer's segments are left to be cut
// (Work::cutSegments) when they are asked for.
void sliceLayer(double height, const std::vector<Cuttable>& crossing, Work& w, size_t changes = kUncounted,
                unsigned firstNewSeq = 0);

} // namespace sectioncut
} // namespace kivo
