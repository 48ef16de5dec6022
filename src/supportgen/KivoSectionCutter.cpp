/*
 * Cuts a triangle mesh with level planes, one height at a time, into closed loops of 2D corners
 * with a box for each. sliceLayer tries the cheaper ways first: it recuts the last layer's
 * triangles along their chains, or patches those chains where a few triangles changed, and
 * otherwise cuts and chains every crossing triangle anew. Whichever way was taken, open chains are
 * then joined across small gaps. Work carries the chains, the kept triangles and the scratch
 * tables from call to call, so it serves one mesh on one thread at a time, with heights rising
 * while chains are kept and `crossing` sorted by `seq`.
 */
#include "KivoSectionCutter.h"

#include "KivoSectionIslands.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace kivo {
namespace sectioncut {

// Stores the y range of each run of kBlock edges, and of each kGroup such runs. Edge i runs from
// corner i - 1 to corner i, so a block also takes in the corner before its first, which for block
// 0 is the loop's last corner. Without it the edge leading into the block could reach outside the
// stored range. An empty loop gives no blocks and no groups.
void LoopBox::makeBlocks(const std::vector<Point2>& loop) const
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

// The segment a triangle's cut at `height` gives, its outside on the right, into `s`; false when
// the cut is no segment (the plane only meets a corner, or misses).
inline __attribute__((always_inline)) bool cutOf(const Cuttable& c, double height, Segment& s)
{
    // A corner exactly at the height counts as above. Corner heights 0, 5, 5 cut at 5 give a
    // segment along the top edge, while 5, 5, 9 give none, so a triangle below and one above a
    // shared level edge yield it once.
    const bool above[3] = {double(c.corner[0].z()) >= height, double(c.corner[1].z()) >= height,
                           double(c.corner[2].z()) >= height};
    // Worked out aside and written once: turning a segment just written costs a stall.
    double ends[2][2];
    int edges[2];
    int cuts = 0;
    for (int i = 0; i < 3; ++i) {
        const int j = i == 2 ? 0 : i + 1;
        // Going round three corners the side changes either not at all or twice, so `cuts` ends as
        // 0 or 2. Differing sides also mean differing heights, so the divisor below is not zero.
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
    // The wanted direction is the normal turned a quarter left, (-normalY, normalX): for a normal
    // of (1, 0) the segment runs towards +y, which leaves +x on its right. A negative dot product
    // swaps the ends; zero keeps them as found.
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

// Keeps the two edges the plane crosses at `height` and the way the segment ran between them, so
// that cut() can move it to another height without the third edge. `s` must be the segment cutOf
// gave for this triangle and height, as `turned` is read from its starting edge.
Sliver::Sliver(const Cuttable& c, double height, const Segment& s)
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

// Recuts the triangle at another height, start in `a` and end in `b`. It fails when a kept edge is
// no longer crossed, or when the ends would swap, since `from` and `to` would then not describe
// the segment. While both kept edges are crossed the third cannot be, as crossings come in pairs.
inline bool Sliver::cut(double height, Point2& a, Point2& b) const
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

// The two tables have an entry for each mesh edge and are blank, -1 and 0, between uses. Whoever
// fills them clears just the entries touched, so a cut costs time by its segments and not by the
// whole mesh.
Work::Work(int edges)
    : startingOn(size_t(edges), -1)
    , endingOn(size_t(edges), 0)
{
}

void Work::cutSegments(double height, const std::vector<Cuttable>& crossing)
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

std::vector<Point2>& Work::nextLoop(size_t& made)
{
    if (made == loops.size())
        loops.emplace_back();
    return loops[made++];
}

// Cuts the same triangles at a new height along the kept chains, with no search for neighbours.
// This holds only if each kept triangle still gives a segment between its two edges and no
// triangle in `uncut` begins to give one. On false, the loops and loopsMade may be partly written,
// so the caller starts again from 0.
bool Work::cutAlongChains(double height, size_t& loopsMade)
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

// Copies the triangles just cut into `kept`, in chain order, for the next layers to follow.
// `chained`, `segments` and `cutFrom` must come from the cut at this very height, so this runs
// straight after sliceCut.
void Work::orderByChains(double height, const std::vector<Cuttable>& crossing)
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
    // A crossing triangle without a segment may gain one higher up, so it is watched. One whose
    // top lies below the height is left out, which holds only while heights rise.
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

// Patches the kept chains where a few triangles changed. Kept triangles that still cut form runs,
// the pieces; those that failed, were uncut or are new are cut afresh into pieces of one segment.
// Pieces are then joined where one ends on the edge another starts on. A false return comes before
// the kept chains are altered, so sliceCut can still use them. firstNewSeq must lie above the
// `seq` of every kept or watched triangle, or one would be cut twice.
bool Work::cutAcrossChanges(double height, const std::vector<Cuttable>& crossing, unsigned firstNewSeq,
                            size_t& loopsMade)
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
                // A failed triangle ends the run: with position 2 of 0 to 5 failing, the pieces
                // are [0, 2) and [3, 6).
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
            // With pieces [0, 2) and [3, 6), the second gets the first as its wrap and covers 3,
            // 4, 5, 0, 1 as one run. It keeps its own head and moves into the first one's slot, so
            // the last slot can go.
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
    for (auto t = std::lower_bound(crossing.cbegin(), crossing.cend(), firstNewSeq, before); t != crossing.cend(); ++t)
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
    // Two pieces starting on one edge, or two ending on one, leave no single way to join, and the
    // patch is given up. The marks are cleared before that return, because sliceCut needs the
    // tables blank.
    for (size_t i = 0; i < pieces.size(); ++i) {
        int& starting = startingOn[size_t(pieces[i].from)];
        char& ending = endingOn[size_t(pieces[i].to)];
        joinable = joinable && starting < 0 && !ending;
        if (starting < 0)
            starting = int(i);
        ending = 1;
    }
    // A piece that starts and ends on one edge, as a loop left whole does, becomes its own `next`
    // and counts as followed.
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
    // Open chains go by the `seq` of their first triangle and loops by their least one. That is
    // the order in which sliceCut meets them when it walks the segments, so a patched layer lists
    // its chains as a fresh cut would.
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
        // cutEnds holds segment ends alone, so a start inside a run is worked out by cutting that
        // triangle again. It was already cut at this height, so it does not fail.
        if (p.fresh == kNoPiece && p.leastAt != p.begin)
            kept[chainOrder[p.leastAt]].cut(height, front, unused);
        startChain(loop, &boxes[loopsMade - 1], front);
        // The loop is written from leastAt round to leastAt. For the run [3, 6) with the wrap [0,
        // 2), leastAt 4 writes 4, 5, 0, 1, the other pieces, then 3; leastAt 1 writes 1, the other
        // pieces, then 3, 4, 5, 0.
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
    // The chains kept are no longer those of the last cut chained whole.
    chainsFollowCut = false;
    // chainEnds now belongs to the new order, so `chained` can no longer be read with it; sliceCut
    // checks chainsFollowCut first and chains anew.
    std::vector<std::pair<int, int>>().swap(chainedCut);
    std::vector<int>().swap(chained);
    // The heads were written first, so the open chains lead chainEnds, as cutAlongChains expects.
    openChains = heads.size();
    uncut.swap(stillUncut);
    return true;
}

// The cut and its chains, made afresh or followed from the last ones chained where the cut runs
// between the same edges.
void sliceCut(double height, const std::vector<Cuttable>& crossing, Work& w, size_t& loopsMade)
{
    w.cutSegments(height, crossing);
    // Chaining depends on the edges alone, so equal (from, to) pairs in equal order mean the
    // recorded segment indexes still chain, and just the corner positions need writing.
    bool sameEdges = w.chainsFollowCut && !w.chainEnds.empty() && w.segments.size() == w.chainedCut.size();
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
        // Where several segments start on one edge the first keeps the entry, and the others
        // become starts of their own chains further down.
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
            // Stops at a segment already used, so a loop ends when it comes back to its start and
            // no segment is written twice.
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
        // Chains with nothing before them go first: begun in the middle, one would be split in
        // two. What remains is taken as loops.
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
        w.chainsFollowCut = true;
    }
}

// With `changes` 0 the kept chains are first cut as they stand, and patched if that fails and
// acrossChanges allows it. With a few changes they are patched straight away; otherwise the layer
// is cut anew. A failed attempt may have counted loops, hence the resets of loopsMade.
void sliceLayer(double height, const std::vector<Cuttable>& crossing, Work& w, size_t changes, unsigned firstNewSeq)
{
    size_t loopsMade = 0;
    // Chains are followed across changes only where an edge has two triangles at most.
    const bool keep =
        changes != kUncounted && changes * kFewChanges <= crossing.size() && (changes == 0 || w.acrossChanges);
    if (!keep)
        w.chainOrdered = false;
    w.boxedLoops = 0;
    bool followed = false;
    if (w.chainOrdered) {
        followed = changes == 0 && w.cutAlongChains(height, loopsMade);
        if (!followed && w.acrossChanges) {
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
        if (keep)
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
                // Its own start wins a tie, as another chain must be strictly nearer. Within
                // kClosingGap, a chain with an own gap of 0.2 closes although another starts 0.2
                // away, but is joined first to one that starts 0.1 away.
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
                // Nothing is in reach: the first pass hands the chain on to the turning pass, and
                // the second leaves it out of the loops.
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

    // Loops written along the kept chains were boxed as they were made; the rest, from boxedLoops
    // on, are boxed here, so that boxes[l] belongs to loops[l].
    w.boxes.resize(w.loops.size());
    for (size_t l = w.boxedLoops; l < w.loops.size(); ++l)
        w.boxes[l].reset(w.loops[l]);
}

} // namespace sectioncut
} // namespace kivo
