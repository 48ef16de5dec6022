#include "KivoPileCompactor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

using PilePoint = KivoPileCompactor::Point;
using PileOutline = KivoPileCompactor::Outline;
using PileBox = KivoPileCompactor::Box;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Units by which two grown outlines may seem to overlap through rounding of the mitred corners
// and still count as touching.
constexpr double kTouching = 1e-3;
// A refit takes out the parts within this share of the box's extent from its far sides: a side
// that several parts reach shrinks only once all have drawn back from it.
constexpr double kFarBand = 0.1;
// How much nearer the corner (by the sum of the part's far x and far y) a refit must bring a part
// that leaves the box as it was, as a share of the box's width plus depth: about a millimetre on
// a plate, so that parts do not shuffle by hairs.
constexpr double kDrawBack = 1.0 / 300.0;

PileBox boxOf(const PileOutline& outline)
{
    PileBox b{kInfinity, kInfinity, -kInfinity, -kInfinity};
    for (const PilePoint& p : outline) {
        b.minX = std::min(b.minX, p.x), b.maxX = std::max(b.maxX, p.x);
        b.minY = std::min(b.minY, p.y), b.maxY = std::max(b.maxY, p.y);
    }
    return b;
}

PileBox unite(const PileBox& a, const PileBox& b)
{
    return PileBox{std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX),
                   std::max(a.maxY, b.maxY)};
}

bool within(const PileBox& inner, const PileBox& outer)
{
    return inner.minX >= outer.minX && inner.maxX <= outer.maxX && inner.minY >= outer.minY && inner.maxY <= outer.maxY;
}

// The outline grown by `by` with mitred corners; corners sharper than a right angle and a half
// are squared off, still outside the round offset.
PileOutline grow(PileOutline outline, double by)
{
    const size_t n = outline.size();
    if (n < 3)
        return outline;
    double twiceArea = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const PilePoint& a = outline[i];
        const PilePoint& b = outline[(i + 1) % n];
        twiceArea += a.x * b.y - b.x * a.y;
    }
    if (twiceArea < 0.0)
        std::reverse(outline.begin(), outline.end());
    // Outward normal and direction of each edge i -> i+1 of the counter-clockwise outline.
    std::vector<PilePoint> normal(n), along(n);
    for (size_t i = 0; i < n; ++i) {
        const PilePoint& a = outline[i];
        const PilePoint& b = outline[(i + 1) % n];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        along[i] = len > 0.0 ? PilePoint{(b.x - a.x) / len, (b.y - a.y) / len} : PilePoint{1.0, 0.0};
        normal[i] = PilePoint{along[i].y, -along[i].x};
    }
    PileOutline grown;
    grown.reserve(n + 4);
    for (size_t i = 0; i < n; ++i) {
        const PilePoint& v = outline[i];
        const PilePoint& n1 = normal[(i + n - 1) % n];
        const PilePoint& n2 = normal[i];
        const double dot = n1.x * n2.x + n1.y * n2.y;
        if (dot >= -0.5) {
            const double k = by / (1.0 + dot);
            grown.push_back(PilePoint{v.x + k * (n1.x + n2.x), v.y + k * (n1.y + n2.y)});
        } else {
            const PilePoint& t1 = along[(i + n - 1) % n];
            const PilePoint& t2 = along[i];
            grown.push_back(PilePoint{v.x + by * (n1.x + t1.x), v.y + by * (n1.y + t1.y)});
            grown.push_back(PilePoint{v.x + by * (n2.x - t2.x), v.y + by * (n2.y - t2.y)});
        }
    }
    return grown;
}

// Coordinates in which a slide runs toward smaller u, v across it: the sides of a box in them.
struct Frame
{
    bool alongX;
    bool towardMin;

    double uMin(const PileBox& b) const
    {
        return alongX ? (towardMin ? b.minX : -b.maxX) : (towardMin ? b.minY : -b.maxY);
    }
    double uMax(const PileBox& b) const
    {
        return alongX ? (towardMin ? b.maxX : -b.minX) : (towardMin ? b.maxY : -b.minY);
    }
    double vMin(const PileBox& b) const { return alongX ? b.minY : b.minX; }
    double vMax(const PileBox& b) const { return alongX ? b.maxY : b.maxX; }
};

// The side of a convex outline as a function along the other axis: the corners (v, u) of its lower
// hull for the side of least u, of its upper hull for the side of most u, by increasing v, one
// per v.
std::vector<PilePoint> sideChain(const PileOutline& outline, bool alongX, bool least)
{
    std::vector<PilePoint> points;
    points.reserve(outline.size());
    for (const PilePoint& p : outline) {
        const double u = alongX ? p.x : p.y, v = alongX ? p.y : p.x;
        points.push_back(PilePoint{v, least ? u : -u});
    }
    std::sort(points.begin(), points.end(),
              [](const PilePoint& a, const PilePoint& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<PilePoint> hull;
    for (const PilePoint& p : points) {
        if (!hull.empty() && hull.back().x == p.x)
            continue; // the least u of that v is kept
        while (hull.size() >= 2) {
            const PilePoint& o = hull[hull.size() - 2];
            const PilePoint& a = hull.back();
            if ((a.x - o.x) * (p.y - o.y) - (a.y - o.y) * (p.x - o.x) > 0.0)
                break;
            hull.pop_back();
        }
        hull.push_back(p);
    }
    if (!least)
        for (PilePoint& p : hull)
            p.y = -p.y;
    return hull;
}

// The chain's u at v, which lies within its range.
double chainAt(const std::vector<PilePoint>& chain, double v)
{
    auto it = std::upper_bound(chain.begin(), chain.end(), v, [](double x, const PilePoint& p) { return x < p.x; });
    if (it == chain.begin())
        return chain.front().y;
    if (it == chain.end())
        return chain.back().y;
    const PilePoint& b = *it;
    const PilePoint& a = *(it - 1);
    return a.y + (v - a.x) / (b.x - a.x) * (b.y - a.y);
}

// The least of a(v) - b(v) over [lo, hi], both chains shifted by (u, v) offsets, in one walk over
// the corners of both within that range: the difference is linear between them.
double leastDifference(const std::vector<PilePoint>& a, double au, double av, const std::vector<PilePoint>& b,
                       double bu, double bv, double lo, double hi)
{
    const auto seek = [](const std::vector<PilePoint>& c, double off, size_t k, double v) {
        while (k + 1 < c.size() && c[k + 1].x + off <= v)
            ++k;
        return k;
    };
    const auto at = [](const std::vector<PilePoint>& c, double uOff, double vOff, size_t k, double v) {
        if (k + 1 >= c.size())
            return c.back().y + uOff;
        const PilePoint& p = c[k];
        const PilePoint& q = c[k + 1];
        const double t = std::clamp((v - vOff - p.x) / (q.x - p.x), 0.0, 1.0);
        return p.y + t * (q.y - p.y) + uOff;
    };
    // The walk starts at the corner before lo, found by halving: the band is often a short stretch
    // of a long side. Same test as `seek`, so the same corner.
    const auto start = [lo](const std::vector<PilePoint>& c, double off) {
        if (c.size() < 2)
            return size_t(0);
        const auto past =
            std::partition_point(c.begin() + 1, c.end(), [&](const PilePoint& p) { return p.x + off <= lo; });
        return static_cast<size_t>(past - c.begin()) - 1;
    };
    size_t i = start(a, av), j = start(b, bv);
    double least = kInfinity;
    for (double v = lo;;) {
        i = seek(a, av, i, v);
        j = seek(b, bv, j, v);
        least = std::min(least, at(a, au, av, i, v) - at(b, bu, bv, j, v));
        if (v >= hi)
            break;
        double next = hi;
        if (i + 1 < a.size())
            next = std::min(next, a[i + 1].x + av);
        if (j + 1 < b.size())
            next = std::min(next, b[j + 1].x + bv);
        v = next > v ? next : hi;
    }
    return least;
}

} // namespace

KivoPileCompactor::KivoPileCompactor(const std::vector<PileOutline>& outlines, double clearance)
    : m_clearance(clearance)
{
    m_parts.reserve(outlines.size());
    auto sides = std::make_shared<std::vector<Sides>>(outlines.size());
    for (size_t i = 0; i < outlines.size(); ++i) {
        const PileOutline grown = grow(outlines[i], clearance);
        Part part;
        part.box = boxOf(outlines[i]);
        part.grownBox = boxOf(grown);
        for (int c = 0; c < 4; ++c)
            (*sides)[i].chains[c] = sideChain(grown, c < 2, c % 2 == 0);
        m_parts.push_back(part);
    }
    m_sides = std::move(sides);
}

PileBox KivoPileCompactor::box() const
{
    return boxOfPresent();
}

PileBox KivoPileCompactor::boxOfPresent() const
{
    PileBox b{kInfinity, kInfinity, -kInfinity, -kInfinity};
    for (const Part& part : m_parts)
        if (part.present)
            b = unite(b, part.box);
    return b;
}

void KivoPileCompactor::move(size_t index, double dx, double dy)
{
    Part& part = m_parts[index];
    for (PileBox* b : {&part.box, &part.grownBox}) {
        b->minX += dx, b->maxX += dx;
        b->minY += dy, b->maxY += dy;
    }
    part.shiftX += dx;
    part.shiftY += dy;
}

// The least gap of a convex outline to another along u: (the other lying toward smaller u, toward
// larger u), infinite for the side the other does not lie on, both -infinity when they overlap
// in the middle of their band. Over the band the gap is linear between the corners of the two
// sides that face each other.
std::pair<double, double> KivoPileCompactor::gaps(size_t movingIndex, size_t otherIndex, Direction dir) const
{
    const Part& moving = m_parts[movingIndex];
    const Part& other = m_parts[otherIndex];
    const Frame f{dir.alongX, dir.towardMin};
    const double lo = std::max(f.vMin(moving.grownBox), f.vMin(other.grownBox));
    const double hi = std::min(f.vMax(moving.grownBox), f.vMax(other.grownBox));
    if (hi <= lo)
        return {kInfinity, kInfinity};
    // Chains are stored where the part stood at the start: shift by where it is now.
    const double mu = dir.alongX ? moving.shiftX : moving.shiftY, mv = dir.alongX ? moving.shiftY : moving.shiftX;
    const double ou = dir.alongX ? other.shiftX : other.shiftY, ov = dir.alongX ? other.shiftY : other.shiftX;
    const int base = dir.alongX ? 0 : 2;
    const std::vector<PilePoint>* mChains = (*m_sides)[movingIndex].chains;
    const std::vector<PilePoint>* oChains = (*m_sides)[otherIndex].chains;
    const std::vector<PilePoint>& mLeast = mChains[base];
    const std::vector<PilePoint>& mMost = mChains[base + 1];
    const std::vector<PilePoint>& oLeast = oChains[base];
    const std::vector<PilePoint>& oMost = oChains[base + 1];
    // Outlines apart keep one order on every line of their band: one line in the middle tells
    // which side the other lies on, and only that side's gap is worked out. Boxes apart along u
    // tell it without that line.
    const Frame plain{dir.alongX, true};
    bool before = plain.uMax(other.grownBox) <= plain.uMin(moving.grownBox);
    bool after = !before && plain.uMin(other.grownBox) >= plain.uMax(moving.grownBox);
    if (!before && !after) {
        const double mid = (lo + hi) / 2.0;
        const double mLo = chainAt(mLeast, mid - mv) + mu, mHi = chainAt(mMost, mid - mv) + mu;
        const double oLo = chainAt(oLeast, mid - ov) + ou, oHi = chainAt(oMost, mid - ov) + ou;
        before = oHi <= mLo + kTouching;
        after = !before && oLo >= mHi - kTouching;
    }
    double first = -kInfinity, second = -kInfinity; // the other toward smaller x (or y), larger
    if (before)
        first = leastDifference(mLeast, mu, mv, oMost, ou, ov, lo, hi), second = kInfinity;
    else if (after)
        second = leastDifference(oLeast, ou, ov, mMost, mu, mv, lo, hi), first = kInfinity;
    return dir.towardMin ? std::make_pair(first, second) : std::make_pair(second, first);
}

double KivoPileCompactor::gap(size_t moving, size_t other, Direction dir) const
{
    const std::pair<double, double> g = gaps(moving, other, dir);
    if (g.first == kInfinity)
        return kInfinity;          // behind, or out of the band
    return std::max(0.0, g.first); // ahead; 0 when they overlap
}

double KivoPileCompactor::slideRoom(size_t index, Direction dir, const PileBox& limits) const
{
    const Frame f{dir.alongX, dir.towardMin};
    const Part& moving = m_parts[index];
    double room = f.uMin(moving.box) - f.uMin(limits);
    if (room <= 0.0)
        return 0.0;
    // Nearest first by their boxes: a part whose box lies farther than the room found cannot
    // shorten it.
    std::vector<std::pair<double, size_t>>& near = m_near;
    near.clear();
    for (size_t j = 0; j < m_parts.size(); ++j) {
        const Part& other = m_parts[j];
        if (j == index || !other.present)
            continue;
        if (f.vMax(other.grownBox) <= f.vMin(moving.grownBox) || f.vMin(other.grownBox) >= f.vMax(moving.grownBox))
            continue;
        if (f.uMin(other.grownBox) >= f.uMax(moving.grownBox))
            continue;
        near.emplace_back(f.uMin(moving.grownBox) - f.uMax(other.grownBox), j);
    }
    std::sort(near.begin(), near.end());
    for (const auto& candidate : near) {
        if (candidate.first >= room)
            break;
        room = std::min(room, gap(index, candidate.second, dir));
        if (room <= 0.0)
            return 0.0;
    }
    return room;
}

double KivoPileCompactor::slide(size_t index, Direction dir, const PileBox& limits)
{
    const double room = std::floor(slideRoom(index, dir, limits));
    if (room < 1.0 || !std::isfinite(room))
        return 0.0;
    const double step = dir.towardMin ? -room : room;
    move(index, dir.alongX ? step : 0.0, dir.alongX ? 0.0 : step);
    return room;
}

bool KivoPileCompactor::compact(bool towardMinX, bool towardMinY)
{
    const PileBox limits = boxOfPresent();
    const Frame fx{true, towardMinX}, fy{false, towardMinY};
    std::vector<size_t> order;
    for (size_t i = 0; i < m_parts.size(); ++i)
        if (m_parts[i].present)
            order.push_back(i);
    // A part moved far lets the ones behind it follow in the next round; a handful of rounds
    // settles the piles of a plate.
    for (int round = 0; round < 8; ++round) {
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return fx.uMin(m_parts[a].box) + fy.uMin(m_parts[a].box)
                < fx.uMin(m_parts[b].box) + fy.uMin(m_parts[b].box);
        });
        double moved = 0.0;
        for (size_t i : order) {
            moved = std::max(moved, slide(i, Direction{true, towardMinX}, limits));
            moved = std::max(moved, slide(i, Direction{false, towardMinY}, limits));
        }
        if (moved < 1.0)
            return true;
    }
    return false;
}

bool KivoPileCompactor::refit(bool towardMinX, bool towardMinY)
{
    const Frame fx{true, towardMinX}, fy{false, towardMinY};
    bool moved = false;
    std::vector<size_t> far;
    {
        const PileBox b = boxOfPresent();
        const double bandX = kFarBand * (fx.uMax(b) - fx.uMin(b)), bandY = kFarBand * (fy.uMax(b) - fy.uMin(b));
        for (size_t i = 0; i < m_parts.size(); ++i)
            if (m_parts[i].present
                && (fx.uMax(m_parts[i].box) >= fx.uMax(b) - 1.0 - bandX
                    || fy.uMax(m_parts[i].box) >= fy.uMax(b) - 1.0 - bandY))
                far.push_back(i);
    }
    for (size_t p : far) {
        const PileBox before = boxOfPresent();
        const double drawBack = kDrawBack * (before.maxX - before.minX + before.maxY - before.minY);
        Part& part = m_parts[p];
        const double homeX = part.shiftX, homeY = part.shiftY;
        part.present = false;
        const PileBox rest = boxOfPresent();
        if (!(rest.minX <= rest.maxX)) {
            part.present = true;
            continue;
        }
        double grownFar[2] = {-kInfinity, -kInfinity};
        for (const Part& other : m_parts)
            if (other.present) {
                grownFar[0] = std::max(grownFar[0], fx.uMax(other.grownBox));
                grownFar[1] = std::max(grownFar[1], fy.uMax(other.grownBox));
            }
        double bestArea = before.area();
        double bestX = homeX, bestY = homeY;
        // Among places that leave the box as small, the one whose far corner lies nearest the
        // pile's corner: parts that draw back from the far sides let a later refit shrink them.
        const auto reach = [&] { return fx.uMax(part.box) + fy.uMax(part.box); };
        double bestReach = reach();
        const auto consider = [&](const PileBox& after) {
            if (!within(after, before))
                return;
            const double area = after.area();
            const bool smaller = area < bestArea * (1.0 - 1e-9);
            const bool asSmall = area <= bestArea * (1.0 + 1e-9);
            if (smaller || (asSmall && reach() < bestReach - drawBack)) {
                bestArea = std::min(bestArea, area);
                bestReach = reach();
                bestX = part.shiftX, bestY = part.shiftY;
            }
        };
        // Enters from beyond the far side across one axis, at a line that lines its near side up
        // with the rest's near side or with a side of another part, then slides in and toward the
        // corner until it stops.
        for (int across = 0; across < 2; ++across) {
            const Frame& in = across == 0 ? fx : fy;   // the axis it enters along
            const Frame& side = across == 0 ? fy : fx; // the axis its line is chosen on
            std::vector<double> lines = {side.uMin(rest)};
            for (const Part& other : m_parts)
                if (other.present) {
                    lines.push_back(side.uMin(other.box));
                    lines.push_back(side.uMax(other.box) + 2.0 * m_clearance);
                }
            std::sort(lines.begin(), lines.end());
            lines.erase(std::unique(lines.begin(), lines.end(), [](double a, double b) { return b - a < 1.0; }),
                        lines.end());
            const double extent = side.uMax(part.box) - side.uMin(part.box);
            for (double line : lines) {
                if (line + extent > side.uMax(before))
                    continue;
                // Put the part there, clear of every other part.
                const double inShift = grownFar[across] + 1.0 - in.uMin(part.grownBox);
                const double sideShift = std::round(line - side.uMin(part.box));
                const double du = std::ceil(inShift), dv = sideShift;
                // Frame shifts back to x and y.
                const double sx = in.alongX ? (in.towardMin ? du : -du) : (side.towardMin ? dv : -dv);
                const double sy = in.alongX ? (side.towardMin ? dv : -dv) : (in.towardMin ? du : -du);
                move(p, sx, sy);
                part.present = true;
                const Direction first{in.alongX, in.towardMin}, second{side.alongX, side.towardMin};
                slide(p, first, before);
                slide(p, second, before);
                slide(p, first, before);
                consider(boxOfPresent());
                part.present = false;
                move(p, homeX - part.shiftX, homeY - part.shiftY);
            }
        }
        move(p, bestX - part.shiftX, bestY - part.shiftY);
        part.present = true;
        moved = moved || bestX != homeX || bestY != homeY;
    }
    return moved;
}
