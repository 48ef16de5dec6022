#include "KivoPolygonTriangulator.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>
#include <set>
#include <tuple>

namespace KivoPolygonTriangulator {
namespace {

using Corner = std::uint32_t;
constexpr std::size_t kPollEvery = 4096;

// The polygon's corners with the order of the sweep and the predicates both sweeps share. Edge
// e runs from corner e to the corner after it. The corners may form several rings: the outline
// counter-clockwise and its holes clockwise, so that the inside lies left of every edge.
class Ring
{
public:
    Ring(std::vector<Point> points, std::vector<Corner> after)
        : p(std::move(points))
        , n(Corner(p.size()))
        , m_next(std::move(after))
        , m_prev(n)
    {
        for (Corner i = 0; i < n; ++i)
            m_prev[m_next[i]] = i;
    }

    Corner next(Corner i) const { return m_next[i]; }
    Corner prev(Corner i) const { return m_prev[i]; }
    // Sweep order: higher first, and from left to right at one height, as if the sweep line
    // were turned a hair.
    bool above(Corner a, Corner b) const { return p[a].y > p[b].y || (p[a].y == p[b].y && p[a].x < p[b].x); }
    // Positive when c lies to the left of a -> b (a counter-clockwise turn).
    double orient(Corner a, Corner b, Corner c) const
    {
        return (p[b].x - p[a].x) * (p[c].y - p[a].y) - (p[b].y - p[a].y) * (p[c].x - p[a].x);
    }
    Corner upper(Corner e) const { return above(e, next(e)) ? e : next(e); }
    Corner lower(Corner e) const { return above(e, next(e)) ? next(e) : e; }

    // Whether edge a lies left of edge b where both cross the sweep line. A key of n + v stands
    // for corner v itself. Edges of a simple polygon never cross, so the side on which the later
    // edge's upper end lies of the other edge is their order; orient(u, l, q) > 0 puts q to the
    // right of an edge from its upper end u down to l.
    bool leftOf(Corner a, Corner b) const
    {
        if (a == b)
            return false;
        if (a >= n)
            return orient(upper(b), lower(b), a - n) < 0;
        if (b >= n)
            return orient(upper(a), lower(a), b - n) > 0;
        const Corner ua = upper(a), la = lower(a), ub = upper(b), lb = lower(b);
        double s;
        if (ua == ub) {
            s = orient(ub, lb, la);
            return s != 0 ? s < 0 : a < b;
        }
        if (above(ub, ua)) {
            s = orient(ub, lb, ua);
            if (s == 0)
                s = orient(ub, lb, la);
            return s != 0 ? s < 0 : a < b;
        }
        s = orient(ua, la, ub);
        if (s == 0)
            s = orient(ua, la, lb);
        return s != 0 ? s > 0 : a < b;
    }

    bool adjacent(Corner e, Corner f) const { return next(e) == f || next(f) == e; }
    bool onSegment(Corner a, Corner b, Corner c) const
    {
        return std::min(p[a].x, p[b].x) <= p[c].x && p[c].x <= std::max(p[a].x, p[b].x)
            && std::min(p[a].y, p[b].y) <= p[c].y && p[c].y <= std::max(p[a].y, p[b].y);
    }
    // Whether two edges meet anywhere but at the corner that neighbours share.
    bool meet(Corner e, Corner f) const
    {
        if (e == f)
            return false;
        if (adjacent(e, f)) {
            const Corner shared = next(e) == f ? f : e;
            const Corner x = shared == f ? e : next(e);
            const Corner y = shared == f ? next(f) : f;
            const double dot = (p[x].x - p[shared].x) * (p[y].x - p[shared].x)
                + (p[x].y - p[shared].y) * (p[y].y - p[shared].y);
            return orient(shared, x, y) == 0 && dot > 0;
        }
        const Corner a = e, b = next(e), c = f, d = next(f);
        const double d1 = orient(c, d, a), d2 = orient(c, d, b), d3 = orient(a, b, c), d4 = orient(a, b, d);
        if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
            return true;
        return (d1 == 0 && onSegment(c, d, a)) || (d2 == 0 && onSegment(c, d, b)) || (d3 == 0 && onSegment(a, b, c))
            || (d4 == 0 && onSegment(a, b, d));
    }

    std::vector<Point> p;
    Corner n;

private:
    std::vector<Corner> m_next;
    std::vector<Corner> m_prev;
};

bool samePoint(const Point& a, const Point& b)
{
    return a.x == b.x && a.y == b.y;
}

// A face with holes written as one ring (a keyhole: the outline, an edge over to a hole, the hole,
// and the same edge back) is split into its rings: every edge that the ring also runs the other
// way is a bridge, and both of its runs go, joining the corners at either end. Corners of one
// bridge may be those of others (several holes reached from one corner). `next` is the ring's
// order, changed in place; `kept` gets whether each corner is still a corner of some ring. False
// for an edge that folds straight back on itself (a spike), which bounds nothing.
bool splitBridges(const std::vector<Point>& p, std::vector<Corner>& next, std::vector<char>& kept)
{
    const Corner n = Corner(p.size());
    kept.assign(n, 1);
    const auto key = [&](Corner e) { return std::make_tuple(p[e].x, p[e].y, p[next[e]].x, p[next[e]].y); };
    std::vector<Corner> edges(n);
    std::iota(edges.begin(), edges.end(), Corner(0));
    std::sort(edges.begin(), edges.end(), [&](Corner a, Corner b) { return key(a) < key(b); });
    std::vector<char> paired(n, 0);
    std::vector<std::pair<Corner, Corner>> bridges;
    for (Corner e = 0; e < n; ++e) {
        if (paired[e])
            continue;
        const auto back = std::make_tuple(p[next[e]].x, p[next[e]].y, p[e].x, p[e].y);
        auto it = std::lower_bound(edges.begin(), edges.end(), back,
                                   [&](Corner f, const decltype(back)& k) { return key(f) < k; });
        for (; it != edges.end() && key(*it) == back; ++it)
            if (!paired[*it] && *it != e) {
                paired[e] = paired[*it] = 1;
                bridges.emplace_back(e, *it);
                break;
            }
    }
    if (bridges.empty())
        return true;
    // A corner joined to another stands for it: the edge that left the dropped one leaves it now.
    std::vector<Corner> alias(n);
    std::iota(alias.begin(), alias.end(), Corner(0));
    const auto find = [&alias](Corner c) {
        while (alias[c] != c)
            c = alias[c] = alias[alias[c]];
        return c;
    };
    for (const auto& bridge : bridges) {
        const Corner a = find(bridge.first), c = find(bridge.second);
        const Corner b = next[a], d = next[c];
        if (!samePoint(p[b], p[c]) || !samePoint(p[d], p[a]))
            return false;
        if (a == d || b == c || a == c)
            return false;
        next[a] = next[d];
        next[c] = next[b];
        kept[b] = kept[d] = 0;
        alias[b] = c;
        alias[d] = a;
    }
    return true;
}

struct EdgeOrder
{
    const Ring* ring;
    bool operator()(Corner a, Corner b) const { return ring->leftOf(a, b); }
};
using Status = std::set<Corner, EdgeOrder>;

class Poller
{
public:
    explicit Poller(const std::function<void()>& poll) : m_poll(poll) {}
    void step()
    {
        if (m_poll && ++m_count % kPollEvery == 0)
            m_poll();
    }

private:
    const std::function<void()>& m_poll;
    std::size_t m_count = 0;
};

// Shamos and Hoey's sweep: a crossing or touching pair of edges is next to each other in the
// sweep's order when the first of them is found, so only neighbours are tested.
bool isSimple(const Ring& ring, const std::vector<Corner>& order, Poller& poller)
{
    Status status(EdgeOrder{&ring});
    std::vector<Status::iterator> where(ring.n, status.end());
    for (const Corner v : order) {
        poller.step();
        const Corner edges[2] = {ring.prev(v), v};
        for (const Corner e : edges) {
            if (ring.lower(e) != v)
                continue;
            const auto it = where[e];
            if (it == status.end())
                return false;
            const auto after = std::next(it);
            if (it != status.begin() && after != status.end() && ring.meet(*std::prev(it), *after))
                return false;
            status.erase(it);
            where[e] = status.end();
        }
        for (const Corner e : edges) {
            if (ring.upper(e) != v)
                continue;
            const auto inserted = status.insert(e);
            if (!inserted.second)
                return false;
            const auto it = inserted.first;
            where[e] = it;
            if (it != status.begin() && ring.meet(*std::prev(it), e))
                return false;
            const auto after = std::next(it);
            if (after != status.end() && ring.meet(e, *after))
                return false;
        }
    }
    return true;
}

enum class Kind : unsigned char
{
    Start,
    End,
    Split,
    Merge,
    Regular
};

// The diagonals that split the polygon into pieces monotone in y, by the helper rule.
bool monotoneDiagonals(const Ring& ring, const std::vector<Corner>& order,
                       std::vector<std::pair<Corner, Corner> >& diagonals, Poller& poller)
{
    const Corner n = ring.n;
    std::vector<Kind> kind(n);
    for (Corner v = 0; v < n; ++v) {
        const bool prevBelow = ring.above(v, ring.prev(v));
        const bool nextBelow = ring.above(v, ring.next(v));
        const bool convex = ring.orient(ring.prev(v), v, ring.next(v)) > 0;
        kind[v] = prevBelow && nextBelow ? (convex ? Kind::Start : Kind::Split)
            : !prevBelow && !nextBelow   ? (convex ? Kind::End : Kind::Merge)
                                         : Kind::Regular;
    }
    Status status(EdgeOrder{&ring});
    std::vector<Status::iterator> where(n, status.end());
    std::vector<Corner> helper(n, 0);
    auto insert = [&](Corner e) {
        const auto inserted = status.insert(e);
        where[e] = inserted.first;
        helper[e] = e;
        return inserted.second;
    };
    // Ends edge e at corner v: a merge corner left as its helper is joined to v.
    auto finish = [&](Corner e, Corner v) {
        if (where[e] == status.end())
            return false;
        if (kind[helper[e]] == Kind::Merge)
            diagonals.emplace_back(v, helper[e]);
        status.erase(where[e]);
        where[e] = status.end();
        return true;
    };
    // The edge directly left of corner v; status.end() when there is none.
    auto leftEdge = [&](Corner v) {
        auto it = status.lower_bound(n + v);
        return it == status.begin() ? status.end() : std::prev(it);
    };
    // Corner v becomes the helper of the edge directly left of it, joined first to a merge corner
    // that was the helper there.
    auto becomeLeftHelper = [&](Corner v) {
        const auto left = leftEdge(v);
        if (left == status.end())
            return false;
        if (kind[helper[*left]] == Kind::Merge)
            diagonals.emplace_back(v, helper[*left]);
        helper[*left] = v;
        return true;
    };
    for (const Corner v : order) {
        poller.step();
        switch (kind[v]) {
        case Kind::Start:
            if (!insert(v))
                return false;
            break;
        case Kind::End:
            if (!finish(ring.prev(v), v))
                return false;
            break;
        case Kind::Split: {
            const auto left = leftEdge(v);
            if (left == status.end())
                return false;
            diagonals.emplace_back(v, helper[*left]);
            helper[*left] = v;
            if (!insert(v))
                return false;
            break;
        }
        case Kind::Merge: {
            if (!finish(ring.prev(v), v))
                return false;
            if (!becomeLeftHelper(v))
                return false;
            break;
        }
        case Kind::Regular:
            if (ring.above(ring.prev(v), v)) {
                // On the left boundary, going down: the interior lies to its right.
                if (!finish(ring.prev(v), v) || !insert(v))
                    return false;
            } else if (!becomeLeftHelper(v)) {
                return false;
            }
            break;
        }
    }
    return status.empty();
}

// Cuts one y-monotone piece (its corners counter-clockwise) by the stack walk down its chains.
bool cutMonotone(const Ring& ring, const std::vector<Corner>& piece, std::vector<Corner>& out)
{
    const std::size_t k = piece.size();
    auto addTriangle = [&](Corner a, Corner b, Corner c) {
        if (ring.orient(a, b, c) < 0)
            std::swap(b, c);
        out.push_back(a);
        out.push_back(b);
        out.push_back(c);
    };
    if (k == 3) {
        addTriangle(piece[0], piece[1], piece[2]);
        return true;
    }
    std::size_t top = 0, bottom = 0;
    for (std::size_t i = 1; i < k; ++i) {
        if (ring.above(piece[i], piece[top]))
            top = i;
        if (ring.above(piece[bottom], piece[i]))
            bottom = i;
    }
    // Counter-clockwise, the corners after the top run down the left chain to the bottom, those
    // before it down the right chain; each chain must keep going down.
    auto forward = [k](std::size_t i) { return i + 1 == k ? 0 : i + 1; };
    auto backward = [k](std::size_t i) { return i == 0 ? k - 1 : i - 1; };
    for (std::size_t i = top; i != bottom; i = forward(i))
        if (!ring.above(piece[i], piece[forward(i)]))
            return false;
    for (std::size_t i = top; i != bottom; i = backward(i))
        if (!ring.above(piece[i], piece[backward(i)]))
            return false;
    std::vector<std::pair<Corner, bool> > sorted; // corner, on the left chain
    sorted.reserve(k);
    sorted.emplace_back(piece[top], true);
    std::size_t l = forward(top), r = backward(top);
    while (l != bottom || r != bottom) {
        if (l != bottom && (r == bottom || ring.above(piece[l], piece[r]))) {
            sorted.emplace_back(piece[l], true);
            l = forward(l);
        } else {
            sorted.emplace_back(piece[r], false);
            r = backward(r);
        }
    }
    sorted.emplace_back(piece[bottom], true);

    std::vector<std::pair<Corner, bool> > stack{sorted[0], sorted[1]};
    for (std::size_t j = 2; j + 1 < k; ++j) {
        const auto u = sorted[j];
        if (u.second != stack.back().second) {
            for (std::size_t t = 0; t + 1 < stack.size(); ++t)
                addTriangle(u.first, stack[t].first, stack[t + 1].first);
            const auto last = stack.back();
            stack.assign({last, u});
        } else {
            auto last = stack.back();
            stack.pop_back();
            while (!stack.empty()) {
                const Corner s = stack.back().first;
                const bool convex = u.second ? ring.orient(s, last.first, u.first) > 0
                                             : ring.orient(u.first, last.first, s) > 0;
                if (!convex)
                    break;
                addTriangle(u.first, last.first, s);
                last = stack.back();
                stack.pop_back();
            }
            stack.push_back(last);
            stack.push_back(u);
        }
    }
    const Corner last = sorted[k - 1].first;
    for (std::size_t t = 0; t + 1 < stack.size(); ++t)
        addTriangle(last, stack[t].first, stack[t + 1].first);
    return true;
}

// The pieces the polygon's edges and the diagonals bound, each cut into triangles: around every
// corner its neighbours are sorted by angle, and a piece is walked by turning, at each corner, to
// the neighbour next clockwise from the one it came from.
bool cutPieces(const Ring& ring, std::vector<std::pair<Corner, Corner> >& diagonals, std::vector<Corner>& out,
               Poller& poller)
{
    const Corner n = ring.n;
    for (auto& d : diagonals)
        if (d.first > d.second)
            std::swap(d.first, d.second);
    std::sort(diagonals.begin(), diagonals.end());
    diagonals.erase(std::unique(diagonals.begin(), diagonals.end()), diagonals.end());
    diagonals.erase(std::remove_if(diagonals.begin(), diagonals.end(),
                                   [&ring](const std::pair<Corner, Corner>& d) {
                                       return d.first == d.second || ring.adjacent(d.first, d.second);
                                   }),
                    diagonals.end());
    std::vector<std::size_t> first(std::size_t(n) + 1, 0);
    for (Corner v = 0; v < n; ++v)
        first[v + 1] = 2;
    for (const auto& d : diagonals) {
        ++first[d.first + 1];
        ++first[d.second + 1];
    }
    std::partial_sum(first.begin(), first.end(), first.begin());
    std::vector<Corner> neighbour(first[n]);
    std::vector<std::size_t> fill(first.begin(), first.end() - 1);
    for (Corner v = 0; v < n; ++v) {
        neighbour[fill[v]++] = ring.prev(v);
        neighbour[fill[v]++] = ring.next(v);
    }
    for (const auto& d : diagonals) {
        neighbour[fill[d.first]++] = d.second;
        neighbour[fill[d.second]++] = d.first;
    }
    std::vector<double> angle(neighbour.size());
    std::vector<char> walked(neighbour.size(), 0);
    for (Corner v = 0; v < n; ++v) {
        auto angleOf = [&ring, v](Corner w) {
            return std::atan2(ring.p[w].y - ring.p[v].y, ring.p[w].x - ring.p[v].x);
        };
        if (first[v + 1] - first[v] > 2)
            std::sort(neighbour.begin() + std::ptrdiff_t(first[v]), neighbour.begin() + std::ptrdiff_t(first[v + 1]),
                      [&angleOf](Corner a, Corner b) { return angleOf(a) < angleOf(b); });
        for (std::size_t s = first[v]; s < first[v + 1]; ++s) {
            angle[s] = angleOf(neighbour[s]);
            // The way back along the polygon's own edge runs outside it.
            if (neighbour[s] == ring.prev(v))
                walked[s] = 1;
        }
    }
    auto slotOf = [&](Corner v, Corner w) {
        const double a = std::atan2(ring.p[w].y - ring.p[v].y, ring.p[w].x - ring.p[v].x);
        auto begin = angle.begin() + std::ptrdiff_t(first[v]), end = angle.begin() + std::ptrdiff_t(first[v + 1]);
        for (auto it = std::lower_bound(begin, end, a); it != end && *it == a; ++it)
            if (neighbour[std::size_t(it - angle.begin())] == w)
                return std::size_t(it - angle.begin());
        for (std::size_t s = first[v]; s < first[v + 1]; ++s)
            if (neighbour[s] == w)
                return s;
        return neighbour.size();
    };
    std::vector<Corner> piece;
    for (Corner v = 0; v < n; ++v)
        for (std::size_t start = first[v]; start < first[v + 1]; ++start) {
            if (walked[start])
                continue;
            piece.clear();
            Corner from = v;
            std::size_t slot = start;
            do {
                poller.step();
                if (walked[slot] || piece.size() > n)
                    return false;
                walked[slot] = 1;
                piece.push_back(from);
                const Corner to = neighbour[slot];
                const std::size_t back = slotOf(to, from);
                if (back == neighbour.size())
                    return false;
                slot = back == first[to] ? first[to + 1] - 1 : back - 1;
                from = to;
            } while (slot != start);
            if (piece.size() < 3 || !cutMonotone(ring, piece, out))
                return false;
        }
    return true;
}

} // namespace

bool triangulate(const std::vector<Point>& points, std::vector<std::uint32_t>& triangles,
                 const std::function<void()>& poll)
{
    // The ring without corners repeated one after the other; `number` leads back to `points`.
    std::vector<Point> kept;
    std::vector<Corner> number;
    kept.reserve(points.size());
    number.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y))
            return false;
        if (!kept.empty() && kept.back().x == points[i].x && kept.back().y == points[i].y)
            continue;
        kept.push_back(points[i]);
        number.push_back(Corner(i));
    }
    while (kept.size() > 1 && kept.back().x == kept.front().x && kept.back().y == kept.front().y) {
        kept.pop_back();
        number.pop_back();
    }
    if (kept.size() < 3)
        return false;
    std::vector<Corner> after(kept.size());
    std::iota(after.begin(), after.end(), Corner(1));
    after.back() = 0;
    std::vector<char> alive;
    if (!splitBridges(kept, after, alive))
        return false;
    Corner holes = 0;
    if (std::find(alive.begin(), alive.end(), 0) != alive.end()) {
        // The rings of the corners left, numbered afresh; each must still bound something.
        std::vector<Corner> renumber(kept.size(), 0);
        std::vector<Point> ringPoints;
        std::vector<Corner> ringNumber;
        for (Corner i = 0; i < Corner(kept.size()); ++i)
            if (alive[i]) {
                renumber[i] = Corner(ringPoints.size());
                ringPoints.push_back(kept[i]);
                ringNumber.push_back(number[i]);
            }
        std::vector<Corner> ringAfter(ringPoints.size());
        std::vector<char> seen(kept.size(), 0);
        Corner rings = 0;
        for (Corner i = 0; i < Corner(kept.size()); ++i) {
            if (!alive[i] || seen[i])
                continue;
            std::size_t length = 0;
            for (Corner c = i; !seen[c]; c = after[c]) {
                if (!alive[c] || !alive[after[c]])
                    return false;
                seen[c] = 1;
                ringAfter[renumber[c]] = renumber[after[c]];
                ++length;
            }
            if (length < 3)
                return false;
            ++rings;
        }
        holes = rings - 1;
        kept = std::move(ringPoints);
        number = std::move(ringNumber);
        after = std::move(ringAfter);
    }
    const Ring ring(std::move(kept), std::move(after));
    const Corner n = ring.n;
    double twiceArea = 0;
    for (Corner i = 0; i < n; ++i)
        twiceArea += ring.p[i].x * ring.p[ring.next(i)].y - ring.p[ring.next(i)].x * ring.p[i].y;
    if (!(twiceArea > 0) || !std::isfinite(twiceArea))
        return false;

    Poller poller(poll);
    std::vector<Corner> order(n);
    std::iota(order.begin(), order.end(), Corner(0));
    std::sort(order.begin(), order.end(), [&ring](Corner a, Corner b) { return ring.above(a, b); });
    for (Corner i = 1; i < n; ++i)
        if (!ring.above(order[i - 1], order[i]))
            return false; // a corner repeated
    if (!isSimple(ring, order, poller))
        return false;
    std::vector<std::pair<Corner, Corner> > diagonals;
    if (!monotoneDiagonals(ring, order, diagonals, poller))
        return false;
    // Each hole adds two triangles to the n - 2 of one ring.
    const std::size_t triangleCount = std::size_t(n) - 2 + 2 * std::size_t(holes);
    std::vector<Corner> cut;
    cut.reserve(3 * triangleCount);
    if (!cutPieces(ring, diagonals, cut, poller) || cut.size() != 3 * triangleCount)
        return false;

    // The triangles must cover the polygon once: their areas add up to its own.
    double covered = 0;
    for (std::size_t t = 0; t < cut.size(); t += 3)
        covered += ring.orient(cut[t], cut[t + 1], cut[t + 2]);
    if (!(std::fabs(covered - twiceArea) <= 1e-7 * twiceArea))
        return false;
    triangles.reserve(triangles.size() + cut.size());
    for (const Corner c : cut)
        triangles.push_back(number[c]);
    return true;
}

} // namespace KivoPolygonTriangulator
