#include "KivoSnapRounding.h"

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>

namespace KivoSnapRounding {

namespace {

__int128 cross(const ClipperLib::IntPoint& o, const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b)
{
    return static_cast<__int128>(a.X - o.X) * (b.Y - o.Y) - static_cast<__int128>(a.Y - o.Y) * (b.X - o.X);
}

// ⌊n / d + 1/2⌋ for d > 0: the unit whose cell [h - 1/2, h + 1/2) holds n / d.
ClipperLib::cInt roundedFraction(__int128 n, __int128 d)
{
    const __int128 num = 2 * n + d;
    const __int128 den = 2 * d;
    __int128 q = num / den;
    if (num % den != 0 && num < 0)
        --q;
    return static_cast<ClipperLib::cInt>(q);
}

// False only where the segment a-b surely misses the unit cell of `h`: its bounds do not reach the
// cell, or its line passes farther from the centre than the cell's half diagonal (with a margin
// far above the rounding of doubles). Most candidates of a crowded square end here, before the
// exact test.
inline bool mayMeetCell(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b, const ClipperLib::IntPoint& h)
{
    if (std::max(a.X, b.X) < h.X || std::min(a.X, b.X) > h.X || std::max(a.Y, b.Y) < h.Y || std::min(a.Y, b.Y) > h.Y)
        return false;
    const double dx = static_cast<double>(b.X - a.X);
    const double dy = static_cast<double>(b.Y - a.Y);
    const double across = dx * static_cast<double>(h.Y - a.Y) - dy * static_cast<double>(h.X - a.X);
    return 2.0 * across * across <= (dx * dx + dy * dy) * (1.0 + 1e-6);
}

} // namespace

bool packs(const ClipperLib::IntPoint& p)
{
    const auto fits = [](ClipperLib::cInt v) {
        return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
    };
    return fits(p.X) && fits(p.Y);
}

namespace {

std::uint64_t rowKey(const ClipperLib::IntPoint& p)
{
    const auto bits = [](ClipperLib::cInt v) {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(v) ^ 0x80000000u);
    };
    return bits(p.Y) << 32 | bits(p.X);
}

} // namespace

unsigned __int128 pairKey(const ClipperLib::IntPoint& first, const ClipperLib::IntPoint& second)
{
    return static_cast<unsigned __int128>(rowKey(first)) << 64 | rowKey(second);
}

namespace {

// Whether a-b meets the cell of h, in integers of type Wide, which must hold twice a coordinate
// difference squared.
template <typename Wide>
bool meetsCellAs(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b, const ClipperLib::IntPoint& h)
{
    struct Ratio
    {
        Wide n, d;
        bool operator<(const Ratio& o) const { return n * o.d < o.n * d; }
        bool operator==(const Ratio& o) const { return n * o.d == o.n * d; }
    };
    struct Bound
    {
        Ratio t;
        bool open;
    };
    Bound low{{0, 1}, false};
    Bound high{{1, 1}, false};
    const auto raise = [&low](Ratio t, bool open) {
        if (low.t < t || (t == low.t && open))
            low = {t, open};
    };
    const auto lower = [&high](Ratio t, bool open) {
        if (t < high.t || (t == high.t && open))
            high = {t, open};
    };
    const auto axis = [&](Wide from, Wide to, Wide centre) {
        // 2·from + t·2·(to − from) in [2·centre − 1, 2·centre + 1)
        const Wide start = 2 * from;
        const Wide step = 2 * (to - from);
        const Wide first = 2 * centre - 1;
        const Wide last = 2 * centre + 1;
        if (step == 0)
            return start >= first && start < last;
        if (step > 0) {
            raise({first - start, step}, false);
            lower({last - start, step}, true);
        } else {
            lower({start - first, -step}, false);
            raise({start - last, -step}, true);
        }
        return true;
    };
    if (!axis(a.X, b.X, h.X) || !axis(a.Y, b.Y, h.Y))
        return false;
    return low.t < high.t || (low.t == high.t && !low.open && !high.open);
}

// Words by their bits from `low` up, up to twelve bits at a time; digits that all words share cost
// no pass, and the order of words alike in those bits is left as it falls.
void radixSorted(std::vector<std::uint64_t>& words, int low, int bits)
{
    if (words.size() < 256 || words.size() > std::numeric_limits<std::uint32_t>::max()) {
        std::sort(words.begin(), words.end());
        return;
    }
    if (bits <= 0)
        return; // alike in every bit that counts
    const int passes = (bits + 11) / 12;
    const int digitBits = (bits + passes - 1) / passes;
    const std::size_t digits = std::size_t{1} << digitBits;
    const auto digit = [low, digitBits, digits](std::uint64_t word, int pass) {
        return static_cast<std::size_t>(word >> (low + digitBits * pass) & (digits - 1));
    };
    std::vector<std::uint32_t> counts(static_cast<std::size_t>(passes) * digits, 0);
    for (const std::uint64_t word : words)
        for (int pass = 0; pass < passes; ++pass)
            ++counts[static_cast<std::size_t>(pass) * digits + digit(word, pass)];
    std::vector<std::uint64_t> scratch(words.size());
    for (int pass = 0; pass < passes; ++pass) {
        std::uint32_t* count = &counts[static_cast<std::size_t>(pass) * digits];
        if (count[digit(words.front(), pass)] == words.size())
            continue;
        std::uint32_t at = 0;
        for (std::size_t d = 0; d < digits; ++d) {
            const std::uint32_t n = count[d];
            count[d] = at;
            at += n;
        }
        for (const std::uint64_t word : words)
            scratch[count[digit(word, pass)]++] = word;
        words.swap(scratch);
    }
}

// ⌊v⌋ without a call into the maths library: the lookup of hot cells takes two per row a shape
// spans.
ClipperLib::cInt floorOf(double v)
{
    if (v > -1.0 && v < 2e15)
        return static_cast<ClipperLib::cInt>(v + 1.0) - 1;
    return static_cast<ClipperLib::cInt>(std::floor(v));
}

int bitWidth(std::uint64_t span)
{
    int bits = 0;
    for (; bits < 64 && (span >> bits) != 0; ++bits) {
    }
    return bits;
}

// Extents below this keep every product of the sweeps within 64 bits; format one's coordinates are
// 16-bit words, so its layers always do.
constexpr ClipperLib::cInt kNarrowExtent = ClipperLib::cInt(1) << 19;

// Hot cells are looked up in a bitmap where the outlines' box holds at most this many cells.
constexpr ClipperLib::cInt kMostBitmapCells = ClipperLib::cInt(1) << 24;

// The snap rounding of `paths` moved by −origin, every corner at or above (0, 0) and below
// (width, height); products of the sweeps are taken in Wide.
template <typename Wide>
std::vector<CountedEdge> snapRoundedAs(const ClipperLib::Paths& paths, const ClipperLib::IntPoint& origin,
                                       ClipperLib::cInt width, ClipperLib::cInt height)
{
    using ClipperLib::cInt;
    using ClipperLib::IntPoint;
    struct Shape
    {
        IntPoint a, b; // a before b by x, then y
    };
    struct Bend
    {
        std::size_t shape;
        IntPoint at;
    };
    const auto byPosition = [](const IntPoint& u, const IntPoint& v) { return u.X < v.X || (u.X == v.X && u.Y < v.Y); };
    const auto byRow = [](const IntPoint& u, const IntPoint& v) { return u.Y < v.Y || (u.Y == v.Y && u.X < v.X); };
    // The distinct shapes, each with the count of segments along it forwards less those that run
    // backwards: the union reads no more than that count. Any order of the shapes will do.
    std::vector<Shape> shapes;
    std::vector<int> count;
    {
        std::size_t corners = 0;
        for (const ClipperLib::Path& path : paths)
            corners += path.size();
        std::size_t capacity = 16;
        while (capacity < 2 * corners)
            capacity *= 2;
        constexpr std::uint32_t kEmpty = std::numeric_limits<std::uint32_t>::max();
        std::vector<std::uint32_t> buckets(capacity, kEmpty);
        const auto hashOf = [](const Shape& shape) {
            std::uint64_t h = static_cast<std::uint64_t>(shape.a.X) * 0x9E3779B97F4A7C15ull;
            h ^= static_cast<std::uint64_t>(shape.a.Y) * 0xC2B2AE3D27D4EB4Full;
            h ^= static_cast<std::uint64_t>(shape.b.X) * 0x165667B19E3779F9ull;
            h ^= static_cast<std::uint64_t>(shape.b.Y) * 0x27D4EB2F165667C5ull;
            return h ^ (h >> 31);
        };
        shapes.reserve(corners);
        count.reserve(corners);
        for (const ClipperLib::Path& path : paths)
            for (std::size_t i = 0; i < path.size(); ++i) {
                const IntPoint a(path[i].X - origin.X, path[i].Y - origin.Y);
                const IntPoint& next = path[(i + 1) % path.size()];
                const IntPoint b(next.X - origin.X, next.Y - origin.Y);
                if (a == b)
                    continue;
                const bool reversed = byPosition(b, a);
                const Shape shape = reversed ? Shape{b, a} : Shape{a, b};
                std::size_t slot = hashOf(shape) & (capacity - 1);
                while (buckets[slot] != kEmpty
                       && !(shapes[buckets[slot]].a == shape.a && shapes[buckets[slot]].b == shape.b))
                    slot = (slot + 1) & (capacity - 1);
                if (buckets[slot] == kEmpty) {
                    buckets[slot] = static_cast<std::uint32_t>(shapes.size());
                    shapes.push_back(shape);
                    count.push_back(0);
                }
                count[buckets[slot]] += reversed ? -1 : 1;
            }
    }
    std::vector<IntPoint> hot;
    hot.reserve(2 * shapes.size());
    for (const Shape& shape : shapes) {
        hot.push_back(shape.a);
        hot.push_back(shape.b);
    }
    // Where s and t cross between their corners, the cell of the crossing is hot.
    const auto addCrossing = [&hot](const Shape& s, const Shape& t) {
        const __int128 d1 = cross(t.a, t.b, s.a);
        const __int128 d2 = cross(t.a, t.b, s.b);
        const __int128 d3 = cross(s.a, s.b, t.a);
        const __int128 d4 = cross(s.a, s.b, t.b);
        if (!(((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))))
            return; // no crossing between corners; touching happens at corners, already hot
        __int128 den = d1 - d2;
        __int128 nx = static_cast<__int128>(s.b.X) * d1 - static_cast<__int128>(s.a.X) * d2;
        __int128 ny = static_cast<__int128>(s.b.Y) * d1 - static_cast<__int128>(s.a.Y) * d2;
        if (den < 0) {
            den = -den;
            nx = -nx;
            ny = -ny;
        }
        hot.push_back({roundedFraction(nx, den), roundedFraction(ny, den)});
    };
    {
        // Shapes across the bands, kept ordered by x on the current band's upper row: the order
        // on a band's lower row is the next one's upper order, so a band costs its shapes and the
        // pairs that swap in it, not a sort.
        struct Crossing
        {
            Wide top, bottom; // x on the upper and lower row: top / den, bottom / den
            Wide den, dx;
            cInt y1;
            std::size_t shape;
        };
        std::vector<Crossing> spanning;
        std::vector<std::size_t> level; // shapes along a row, by row and then x
        for (std::size_t s = 0; s < shapes.size(); ++s) {
            const Shape& shape = shapes[s];
            if (shape.a.Y == shape.b.Y) {
                level.push_back(s);
                continue;
            }
            const bool down = shape.a.Y < shape.b.Y;
            const IntPoint& lo = down ? shape.a : shape.b;
            const IntPoint& hi = down ? shape.b : shape.a;
            // Held until its first band: top as x · den on its upper end's row.
            spanning.push_back({static_cast<Wide>(lo.X) * (hi.Y - lo.Y), lo.Y, hi.Y - lo.Y, hi.X - lo.X, hi.Y, s});
        }
        // Waiting shapes keep their upper row in `bottom` until they join: ordered by their upper
        // end, by row and then x, and shapes from one corner by the x they reach on the next row.
        const auto bySlope = [](const Crossing& u, const Crossing& v) {
            return fractionLess<Wide>(u.dx, u.den, v.dx, v.den);
        };
        const int xBits = bitWidth(width);
        const int cornerBits = xBits + bitWidth(height);
        const int indexBits = bitWidth(spanning.size());
        if (cornerBits + indexBits <= 64) {
            std::vector<std::uint64_t> keys(spanning.size());
            for (std::size_t i = 0; i < spanning.size(); ++i) {
                const Crossing& c = spanning[i];
                const auto x = static_cast<std::uint64_t>(c.top / c.den);
                keys[i] = (static_cast<std::uint64_t>(c.bottom) << xBits | x) << indexBits | i;
            }
            radixSorted(keys, 0, cornerBits + indexBits);
            std::vector<Crossing> sorted;
            sorted.reserve(spanning.size());
            const std::uint64_t indexMask = (std::uint64_t(1) << indexBits) - 1;
            for (std::size_t k = 0; k < keys.size();) {
                std::size_t last = k + 1;
                while (last < keys.size() && keys[last] >> indexBits == keys[k] >> indexBits)
                    ++last;
                for (std::size_t j = k; j < last; ++j)
                    sorted.push_back(spanning[keys[j] & indexMask]);
                if (last - k > 1)
                    std::sort(sorted.end() - static_cast<std::ptrdiff_t>(last - k), sorted.end(), bySlope);
                k = last;
            }
            spanning.swap(sorted);
        } else {
            std::sort(spanning.begin(), spanning.end(), [&](const Crossing& u, const Crossing& v) {
                if (u.bottom != v.bottom)
                    return u.bottom < v.bottom;
                if (fractionLess<Wide>(u.top, u.den, v.top, v.den))
                    return true;
                if (fractionLess<Wide>(v.top, v.den, u.top, u.den))
                    return false;
                return bySlope(u, v);
            });
        }
        std::sort(level.begin(), level.end(),
                  [&](std::size_t u, std::size_t v) { return byRow(shapes[u].a, shapes[v].a); });
        std::vector<Crossing> active;
        std::vector<Crossing> merged;
        std::size_t next = 0;
        std::size_t nextLevel = 0;
        cInt row = 0;
        while (next < spanning.size() || nextLevel < level.size() || !active.empty()) {
            if (active.empty()) {
                row = std::numeric_limits<cInt>::max();
                if (next < spanning.size())
                    row = static_cast<cInt>(spanning[next].bottom);
                if (nextLevel < level.size())
                    row = std::min(row, shapes[level[nextLevel]].a.Y);
            }
            // Those that end on this row leave; the others' lower row is now their upper one.
            std::size_t staying = 0;
            for (std::size_t i = 0; i < active.size(); ++i)
                if (active[i].y1 > row) {
                    active[staying] = active[i];
                    active[staying++].top = active[i].bottom;
                }
            active.resize(staying);
            // A shape along this row crosses those that pass through it strictly between its
            // ends: those left from the band above, at an x inside its range.
            for (; nextLevel < level.size() && shapes[level[nextLevel]].a.Y == row; ++nextLevel) {
                const Shape& flat = shapes[level[nextLevel]];
                auto it = std::partition_point(active.begin(), active.end(), [&flat](const Crossing& c) {
                    return c.top <= static_cast<Wide>(flat.a.X) * c.den;
                });
                for (; it != active.end() && it->top < static_cast<Wide>(flat.b.X) * it->den; ++it)
                    addCrossing(flat, shapes[it->shape]);
            }
            // Joining shapes, already in order among themselves, merged in by x on this row.
            std::size_t joining = next;
            while (joining < spanning.size() && spanning[joining].bottom <= row)
                ++joining;
            if (joining > next) {
                merged.clear();
                std::merge(active.begin(), active.end(), spanning.begin() + static_cast<std::ptrdiff_t>(next),
                           spanning.begin() + static_cast<std::ptrdiff_t>(joining), std::back_inserter(merged),
                           [](const Crossing& u, const Crossing& v) {
                               return fractionLess<Wide>(u.top, u.den, v.top, v.den);
                           });
                active.swap(merged);
                next = joining;
            }
            if (active.empty()) {
                ++row;
                continue;
            }
            for (Crossing& c : active)
                c.bottom = c.top + c.dx;
            // Inserted by the lower row, a shape passes over those left of it on the upper row
            // that lie right of it on the lower: those it crosses inside the band (or meets on the
            // upper row, which the exact test tells apart).
            for (std::size_t i = 1; i < active.size(); ++i) {
                if (!fractionLess<Wide>(active[i].bottom, active[i].den, active[i - 1].bottom, active[i - 1].den))
                    continue;
                const Crossing moving = active[i];
                std::size_t j = i;
                for (; j > 0 && fractionLess<Wide>(moving.bottom, moving.den, active[j - 1].bottom, active[j - 1].den);
                     --j) {
                    addCrossing(shapes[active[j - 1].shape], shapes[moving.shape]);
                    active[j] = active[j - 1];
                }
                active[j] = moving;
            }
            // Shapes that pass through one point of the lower row, neither ending there, cross
            // there unless they run along each other.
            for (std::size_t i = 0; i + 1 < active.size(); ++i) {
                if (fractionLess<Wide>(active[i].bottom, active[i].den, active[i + 1].bottom, active[i + 1].den))
                    continue;
                std::size_t last = i + 1;
                while (last < active.size()
                       && !fractionLess<Wide>(active[i].bottom, active[i].den, active[last].bottom, active[last].den))
                    ++last;
                for (std::size_t u = i; u < last; ++u)
                    for (std::size_t v = u + 1; v < last; ++v)
                        if (active[u].y1 > row + 1 && active[v].y1 > row + 1)
                            addCrossing(shapes[active[u].shape], shapes[active[v].shape]);
                i = last - 1;
            }
            ++row;
        }
    }
    // The hot cells by row, then x, once each.
    if (width < (cInt(1) << 31) && height < (cInt(1) << 31)) {
        const int xBits = bitWidth(width);
        std::vector<std::uint64_t> keys(hot.size());
        std::transform(hot.begin(), hot.end(), keys.begin(), [xBits](const IntPoint& h) {
            return static_cast<std::uint64_t>(h.Y) << xBits | static_cast<std::uint64_t>(h.X);
        });
        radixSorted(keys, 0, xBits + bitWidth(height));
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        const std::uint64_t mask = (std::uint64_t(1) << xBits) - 1;
        hot.resize(keys.size());
        std::transform(keys.begin(), keys.end(), hot.begin(), [xBits, mask](std::uint64_t key) {
            return IntPoint(static_cast<cInt>(key & mask), static_cast<cInt>(key >> xBits));
        });
    } else {
        std::sort(hot.begin(), hot.end(), byRow);
        hot.erase(std::unique(hot.begin(), hot.end()), hot.end());
    }
    // Where each row's cells start.
    std::vector<std::pair<cInt, std::size_t>> hotRows;
    for (std::size_t c = 0; c < hot.size(); ++c)
        if (c == 0 || hot[c].Y != hot[c - 1].Y)
            hotRows.emplace_back(hot[c].Y, c);
    hotRows.emplace_back(std::numeric_limits<cInt>::max(), hot.size());
    std::vector<std::uint64_t> hotBits;
    std::vector<std::uint32_t> firstRowFrom; // per row, the first of hotRows at or below it
    if (width <= kMostBitmapCells && height <= kMostBitmapCells / width) {
        hotBits.assign(static_cast<std::size_t>((width * height + 63) / 64), 0);
        for (const IntPoint& h : hot) {
            const auto bit = static_cast<std::size_t>(h.Y * width + h.X);
            hotBits[bit / 64] |= std::uint64_t(1) << (bit % 64);
        }
        firstRowFrom.resize(static_cast<std::size_t>(height));
        std::uint32_t r = 0;
        for (cInt y = 0; y < height; ++y) {
            while (hotRows[r].first < y)
                ++r;
            firstRowFrom[static_cast<std::size_t>(y)] = r;
        }
    }
    // Each shape's hot cells besides its own ends: per row it spans, the cells of that row within
    // a unit of its x range there. A shape whose segments cancel (both sides of a tooth finer than
    // a unit, rounded onto one line) still makes cells hot, but its own bends are never written,
    // so they are not looked for.
    std::vector<Bend> bends;
    std::vector<CountedEdge> out;
    out.reserve(shapes.size() + 2 * hot.size());
    const IntPoint& o = origin;
    const auto addEdge = [&out, &o](const IntPoint& from, const IntPoint& to, int n) {
        out.push_back({IntPoint(from.X + o.X, from.Y + o.Y), IntPoint(to.X + o.X, to.Y + o.Y), n});
    };
    const double slack = 1e-6 + std::ldexp(static_cast<double>(std::max(width, height)), -40);
    for (std::size_t s = 0; s < shapes.size(); ++s) {
        if (count[s] == 0)
            continue;
        const Shape& shape = shapes[s];
        const cInt y0 = std::min(shape.a.Y, shape.b.Y);
        const cInt y1 = std::max(shape.a.Y, shape.b.Y);
        auto r = !firstRowFrom.empty()
            ? hotRows.begin() + firstRowFrom[static_cast<std::size_t>(y0)]
            : std::lower_bound(hotRows.begin(), hotRows.end(), y0,
                               [](const std::pair<cInt, std::size_t>& u, cInt y) { return u.first < y; });
        const double ax = static_cast<double>(shape.a.X);
        const double ay = static_cast<double>(shape.a.Y);
        const double lowest = static_cast<double>(std::min(shape.a.X, shape.b.X));
        const double highest = static_cast<double>(std::max(shape.a.X, shape.b.X));
        const double slope = shape.a.Y == shape.b.Y
            ? 0.0
            : static_cast<double>(shape.b.X - shape.a.X) / static_cast<double>(shape.b.Y - shape.a.Y);
        bends.clear();
        for (; r->first <= y1; ++r) {
            double left = lowest;
            double right = highest;
            if (shape.a.Y != shape.b.Y) {
                const double top = std::max(static_cast<double>(y0), static_cast<double>(r->first) - 0.5);
                const double bottom = std::min(static_cast<double>(y1), static_cast<double>(r->first) + 0.5);
                const double xt = ax + (top - ay) * slope;
                const double xb = ax + (bottom - ay) * slope;
                left = std::max(left, std::min(xt, xb));
                right = std::min(right, std::max(xt, xb));
            }
            // Cells [h − 1/2, h + 1/2) that reach into [left, right], with room for the rounding
            // of doubles; the exact test settles the rest.
            const cInt from = floorOf(left - 0.5 - slack);
            const cInt to = floorOf(right + 0.5 + slack);
            const auto consider = [&](const IntPoint& cell) {
                if (!(cell == shape.a) && !(cell == shape.b) && mayMeetCell(shape.a, shape.b, cell)
                    && meetsCellAs<Wide>(shape.a, shape.b, cell))
                    bends.push_back({s, cell});
            };
            if (!hotBits.empty()) {
                const cInt rowStart = r->first * width;
                for (cInt x = std::max<cInt>(from, 0), last = std::min(to, width - 1); x <= last; ++x) {
                    const auto bit = static_cast<std::size_t>(rowStart + x);
                    if (hotBits[bit / 64] >> (bit % 64) & 1)
                        consider(IntPoint(x, r->first));
                }
                continue;
            }
            const auto end = hot.begin() + static_cast<std::ptrdiff_t>((r + 1)->second);
            auto cell = std::lower_bound(hot.begin() + static_cast<std::ptrdiff_t>(r->second), end, from,
                                         [](const IntPoint& h, cInt x) { return h.X < x; });
            for (; cell != end && cell->X <= to; ++cell)
                consider(*cell);
        }
        // Along the shape from a to b. Two cells an edge passes through lie apart along it, so
        // the order is strict and an edge run from b takes the same bends backwards.
        const auto along = [&shape](const IntPoint& h) {
            return static_cast<Wide>(h.X - shape.a.X) * (shape.b.X - shape.a.X)
                + static_cast<Wide>(h.Y - shape.a.Y) * (shape.b.Y - shape.a.Y);
        };
        if (bends.size() > 1)
            std::sort(bends.begin(), bends.end(),
                      [&along](const Bend& u, const Bend& v) { return along(u.at) < along(v.at); });
        IntPoint from = shape.a;
        for (const Bend& bend : bends) {
            addEdge(from, bend.at, count[s]);
            from = bend.at;
        }
        addEdge(from, shape.b, count[s]);
    }
    return out;
}

} // namespace

bool meetsCell(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b, const ClipperLib::IntPoint& h)
{
    return meetsCellAs<__int128>(a, b, h);
}

std::vector<CountedEdge> snapRounded(const ClipperLib::Paths& paths)
{
    using ClipperLib::cInt;
    cInt minX = std::numeric_limits<cInt>::max(), minY = minX;
    cInt maxX = std::numeric_limits<cInt>::min(), maxY = maxX;
    for (const ClipperLib::Path& path : paths)
        for (const ClipperLib::IntPoint& p : path) {
            minX = std::min(minX, p.X);
            minY = std::min(minY, p.Y);
            maxX = std::max(maxX, p.X);
            maxY = std::max(maxY, p.Y);
        }
    if (minX > maxX)
        return {};
    // Rounding to the nearest unit commutes with moving by whole units, so the work is done from
    // the outlines' lowest corner, where coordinates are small.
    const ClipperLib::IntPoint origin(minX, minY);
    const cInt width = maxX - minX + 1;
    const cInt height = maxY - minY + 1;
    if (width < kNarrowExtent && height < kNarrowExtent)
        return snapRoundedAs<std::int64_t>(paths, origin, width, height);
    return snapRoundedAs<__int128>(paths, origin, width, height);
}

bool windOnceAtMost(const ClipperLib::Paths& paths)
{
    struct Edge
    {
        ClipperLib::cInt x0, y0, x1, y1; // y0 < y1
        int direction;
    };
    struct Crossing
    {
        __int128 top, bottom, den; // x on the band's upper and lower row: top / den, bottom / den
        int direction;
    };
    std::vector<Edge> edges;
    for (const ClipperLib::Path& path : paths) {
        const std::size_t n = path.size();
        for (std::size_t i = 0; i < n; ++i) {
            const ClipperLib::IntPoint& a = path[i];
            const ClipperLib::IntPoint& b = path[(i + 1) % n];
            if (a.Y == b.Y)
                continue;
            if (a.Y < b.Y)
                edges.push_back({a.X, a.Y, b.X, b.Y, -1});
            else
                edges.push_back({b.X, b.Y, a.X, a.Y, 1});
        }
    }
    if (edges.empty())
        return true;
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    std::vector<const Edge*> active;
    std::vector<Crossing> crossings;
    std::size_t next = 0;
    ClipperLib::cInt row = edges.front().y0;
    while (next < edges.size() || !active.empty()) {
        if (active.empty())
            row = std::max(row, edges[next].y0);
        for (; next < edges.size() && edges[next].y0 <= row; ++next)
            active.push_back(&edges[next]);
        crossings.clear();
        for (const Edge* e : active) {
            const __int128 den = e->y1 - e->y0;
            const __int128 dx = e->x1 - e->x0;
            const __int128 top = static_cast<__int128>(e->x0) * den + (row - e->y0) * dx;
            crossings.push_back({top, top + dx, den, e->direction});
        }
        sortAcrossBand(crossings);
        int winding = 0;
        for (std::size_t i = 0; i < crossings.size(); ++i) {
            const Crossing& c = crossings[i];
            winding += c.direction;
            if (i + 1 == crossings.size())
                break;
            const Crossing& d = crossings[i + 1];
            if (fractionLess(d.bottom, d.den, c.bottom, c.den))
                return false; // the two cross inside the band
            const bool apart =
                fractionLess(c.top, c.den, d.top, d.den) || fractionLess(c.bottom, c.den, d.bottom, d.den);
            if (apart && winding != 0 && winding != 1)
                return false;
        }
        ++row;
        active.erase(std::remove_if(active.begin(), active.end(), [row](const Edge* e) { return e->y1 <= row; }),
                     active.end());
    }
    return true;
}

namespace {

// An edge of the union's input, turned so that it runs up, or rightward along a row.
struct UnionEdge
{
    ClipperLib::IntPoint lo, hi; // lo below hi, or left of it on a row
    int direction;               // rising edges count -1, falling +1; on a row, rightward +1
};

struct Directed
{
    ClipperLib::IntPoint from, to;
};

bool rowBefore(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b)
{
    return a.Y < b.Y || (a.Y == b.Y && a.X < b.X);
}

UnionEdge turnedUp(const CountedEdge& edge)
{
    const bool row = edge.from.Y == edge.to.Y;
    if (rowBefore(edge.from, edge.to))
        return {edge.from, edge.to, (row ? 1 : -1) * edge.count};
    return {edge.to, edge.from, (row ? -1 : 1) * edge.count};
}

// Where every corner of a layer packs into one word ordered by row, then x: its offsets from the
// lowest row and the leftmost x, the x in the low `xBits` bits.
struct PointPacking
{
    bool fits = false;
    ClipperLib::cInt minX = 0, minY = 0;
    int xBits = 0;
};

// The given edges turned up, sorted by lower end, then upper (by row, then x), those that coincide
// merged into one with the sum of their counts and those that cancel dropped; edges along a row go
// to `rows`. A layer of fine teeth hands over tens of thousands of edges that merge into a few
// thousand, so where the layer spans few enough units that both ends and the count pack into one
// word the sort is a radix sort of those words.
PointPacking mergedByEnds(const std::vector<CountedEdge>& given, std::vector<UnionEdge>& edges,
                          std::vector<UnionEdge>& rows)
{
    using ClipperLib::cInt;
    using ClipperLib::IntPoint;
    cInt minX = std::numeric_limits<cInt>::max();
    cInt minY = minX;
    cInt maxX = std::numeric_limits<cInt>::min();
    cInt maxY = maxX;
    std::uint64_t maxCount = 0;
    for (const CountedEdge& edge : given) {
        minX = std::min(minX, std::min(edge.from.X, edge.to.X));
        maxX = std::max(maxX, std::max(edge.from.X, edge.to.X));
        minY = std::min(minY, std::min(edge.from.Y, edge.to.Y));
        maxY = std::max(maxY, std::max(edge.from.Y, edge.to.Y));
        maxCount = std::max(maxCount, static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(edge.count))));
    }
    if (given.empty())
        return {};
    const int xBits = bitWidth(static_cast<std::uint64_t>(maxX) - static_cast<std::uint64_t>(minX));
    const int yBits = bitWidth(static_cast<std::uint64_t>(maxY) - static_cast<std::uint64_t>(minY));
    const int keyBits = 2 * (xBits + yBits);
    // An edge's count, offset by the largest to make it positive, rides in the word's low bits
    // (at most 33 of them), so that the sort moves one word per edge.
    const int countBits = bitWidth(2 * maxCount);
    const auto push = [&edges, &rows](const UnionEdge& merged) {
        if (merged.direction != 0)
            (merged.lo.Y == merged.hi.Y ? rows : edges).push_back(merged);
    };
    if (keyBits + countBits <= 64) {
        const auto place = [](cInt v, cInt min) {
            return static_cast<std::uint64_t>(v) - static_cast<std::uint64_t>(min);
        };
        std::vector<std::uint64_t> words;
        words.reserve(given.size());
        for (const CountedEdge& edge : given) {
            if (edge.from == edge.to)
                continue;
            const UnionEdge e = turnedUp(edge);
            const std::uint64_t hi = place(e.hi.Y, minY) << xBits | place(e.hi.X, minX);
            const std::uint64_t lo = place(e.lo.Y, minY) << xBits | place(e.lo.X, minX);
            const std::uint64_t key = lo << (xBits + yBits) | hi;
            const std::uint64_t count = static_cast<std::uint64_t>(static_cast<std::int64_t>(e.direction) + maxCount);
            words.push_back(key << countBits | count);
        }
        radixSorted(words, countBits, keyBits);
        const std::uint64_t xMask = (std::uint64_t{1} << xBits) - 1;
        const std::uint64_t pointMask = (std::uint64_t{1} << (xBits + yBits)) - 1;
        const std::uint64_t countMask = (std::uint64_t{1} << countBits) - 1;
        const auto point = [&](std::uint64_t bits) {
            return IntPoint{static_cast<cInt>(static_cast<std::uint64_t>(minX) + (bits & xMask)),
                            static_cast<cInt>(static_cast<std::uint64_t>(minY) + (bits >> xBits))};
        };
        for (std::size_t i = 0; i < words.size();) {
            const std::uint64_t key = words[i] >> countBits;
            std::int64_t direction = 0;
            for (; i < words.size() && words[i] >> countBits == key; ++i)
                direction += static_cast<std::int64_t>(words[i] & countMask) - static_cast<std::int64_t>(maxCount);
            push({point(key >> (xBits + yBits)), point(key & pointMask), static_cast<int>(direction)});
        }
        return {true, minX, minY, xBits};
    }
    std::vector<UnionEdge> all;
    all.reserve(given.size());
    for (const CountedEdge& edge : given)
        if (!(edge.from == edge.to))
            all.push_back(turnedUp(edge));
    const bool packable =
        std::all_of(all.begin(), all.end(), [](const UnionEdge& e) { return packs(e.lo) && packs(e.hi); });
    if (packable) {
        const std::vector<std::size_t> order =
            orderedBy(all.size(), [&all](std::size_t i) { return pairKey(all[i].lo, all[i].hi); });
        std::vector<UnionEdge> sorted;
        sorted.reserve(all.size());
        for (const std::size_t i : order)
            sorted.push_back(all[i]);
        all = std::move(sorted);
    } else {
        std::sort(all.begin(), all.end(), [](const UnionEdge& u, const UnionEdge& v) {
            if (!(u.lo == v.lo))
                return rowBefore(u.lo, v.lo);
            return rowBefore(u.hi, v.hi);
        });
    }
    for (std::size_t i = 0; i < all.size();) {
        UnionEdge merged = all[i];
        for (++i; i < all.size() && all[i].lo == merged.lo && all[i].hi == merged.hi; ++i)
            merged.direction += all[i].direction;
        push(merged);
    }
    return {};
}

// The sweep of the union over the bands between rows, in integers of type Int, wide enough for
// the products of two crossings' positions and denominators. The band order is carried from one
// band to the next: an edge's position on a band's lower row is its position on the next band's
// upper row, so the edges that go on are already nearly in order (out of it only where two cross)
// and an insertion pass restores it; the edges that start on the row are sorted among themselves
// and merged in. Where two edges tie on both rows (they coincide in the band, so the premise is
// broken) which comes first is up to the sort: the band is then sorted from the edges' own order,
// so that what such outlines come out as depends on them alone, not on the bands above.
template <typename Int>
void sweptUnion(const std::vector<UnionEdge>& edges, const std::vector<UnionEdge>& rows, std::vector<Directed>& kept,
                bool& windsOnce)
{
    using ClipperLib::cInt;
    struct Crossing
    {
        Int top, bottom, den, dx; // x on the band's upper and lower row: top / den, bottom / den
        std::size_t edge;
    };
    const auto less = [](const Crossing& a, const Crossing& b) {
        if (a.top * b.den != b.top * a.den)
            return a.top * b.den < b.top * a.den;
        return a.bottom * b.den < b.bottom * a.den;
    };
    const auto tied = [](const Crossing& a, const Crossing& b) {
        return a.top * b.den == b.top * a.den && a.bottom * b.den == b.bottom * a.den;
    };
    // How each edge was kept on its first band: 0 dropped, 1 filled on its right, 2 on its left.
    std::vector<unsigned char> keptAs(edges.size(), 0);
    std::vector<Crossing> band;
    std::vector<Crossing> starting;
    std::vector<Crossing> merged;
    std::vector<int> windingBefore;
    std::size_t next = 0;
    std::size_t nextRow = 0;
    cInt row = 0;
    while (next < edges.size() || nextRow < rows.size() || !band.empty()) {
        if (band.empty()) {
            // Rows between pieces cross nothing.
            row = std::numeric_limits<cInt>::max();
            if (next < edges.size())
                row = edges[next].lo.Y;
            if (nextRow < rows.size())
                row = std::min(row, rows[nextRow].lo.Y);
        }
        // `band` holds the edges of the band above, moved on to this one. The pass costs the band
        // plus its crossings; a band that outlines cross all over is sorted instead.
        const std::size_t budget = 4 * band.size() + 16;
        std::size_t moves = 0;
        for (std::size_t i = 1; i < band.size() && moves <= budget; ++i) {
            if (!less(band[i], band[i - 1]))
                continue;
            const Crossing c = band[i];
            std::size_t j = i;
            for (; j > 0 && less(c, band[j - 1]); --j, ++moves)
                band[j] = band[j - 1];
            band[j] = c;
        }
        if (moves > budget)
            std::sort(band.begin(), band.end(), less);
        starting.clear();
        for (; next < edges.size() && edges[next].lo.Y <= row; ++next) {
            const UnionEdge& e = edges[next];
            const Int den = static_cast<Int>(e.hi.Y) - e.lo.Y;
            const Int dx = static_cast<Int>(e.hi.X) - e.lo.X;
            const Int top = static_cast<Int>(e.lo.X) * den + (static_cast<Int>(row) - e.lo.Y) * dx;
            starting.push_back({top, top + dx, den, dx, next});
        }
        if (!starting.empty()) {
            std::sort(starting.begin(), starting.end(), less);
            merged.resize(band.size() + starting.size());
            std::merge(band.begin(), band.end(), starting.begin(), starting.end(), merged.begin(), less);
            band.swap(merged);
        }
        if (std::adjacent_find(band.begin(), band.end(), tied) != band.end()) {
            std::sort(band.begin(), band.end(), [](const Crossing& a, const Crossing& b) { return a.edge < b.edge; });
            sortAcrossBand(band);
        }
        windingBefore.assign(band.size() + 1, 0);
        for (std::size_t i = 0; i < band.size(); ++i)
            windingBefore[i + 1] = windingBefore[i] + edges[band[i].edge].direction;
        for (std::size_t i = 0; i < band.size(); ++i) {
            const UnionEdge& e = edges[band[i].edge];
            if (i + 1 < band.size() && band[i + 1].bottom * band[i].den < band[i].bottom * band[i + 1].den)
                windsOnce = false;
            const bool left = windingBefore[i] != 0;
            const bool right = windingBefore[i + 1] != 0;
            const unsigned char as = left == right ? 0 : (right ? 1 : 2);
            unsigned char& first = keptAs[band[i].edge];
            if (e.lo.Y != row) {
                if (as != first)
                    windsOnce = false;
                continue;
            }
            first = as;
            if (left != right)
                kept.push_back(right ? Directed{e.hi, e.lo} : Directed{e.lo, e.hi});
        }
        // An edge on the row: above it, the band's winding at its middle; below, that less its count.
        for (; nextRow < rows.size() && rows[nextRow].lo.Y <= row; ++nextRow) {
            const UnionEdge& e = rows[nextRow];
            const Int middle = static_cast<Int>(e.lo.X) + e.hi.X; // doubled
            const auto at = std::partition_point(band.begin(), band.end(),
                                                 [&](const Crossing& c) { return 2 * c.top < middle * c.den; });
            const int above = windingBefore[static_cast<std::size_t>(at - band.begin())];
            const int below = above - e.direction;
            if ((above != 0) != (below != 0))
                kept.push_back(above != 0 ? Directed{e.lo, e.hi} : Directed{e.hi, e.lo});
        }
        ++row;
        band.erase(std::remove_if(band.begin(), band.end(),
                                  [&edges, row](const Crossing& c) { return edges[c.edge].hi.Y <= row; }),
                   band.end());
        for (Crossing& c : band) {
            c.top = c.bottom;
            c.bottom += c.dx;
        }
    }
}

// Where the first of `sorted` not below `key` lies, by halving without a branch: a chain jumps
// between corners at random, and mispredicted halvings made the search most of the chaining's cost.
template <typename Key> std::size_t firstNotBelow(const std::vector<Key>& sorted, const Key& key)
{
    if (sorted.empty())
        return 0;
    const Key* base = sorted.data();
    for (std::size_t n = sorted.size(); n > 1;) {
        const std::size_t half = n / 2;
        base = base[half] < key ? base + half : base;
        n -= half;
    }
    return static_cast<std::size_t>(base - sorted.data()) + (*base < key ? 1 : 0);
}

// The kept edges chained into contours, each from the first unused edge by its start, on along
// the first unused edge out of the corner it reaches, by keys of the corners ordered by row, then x.
template <typename Key, typename KeyOf>
ClipperLib::Paths chained(const std::vector<Directed>& kept, KeyOf keyOf, bool& windsOnce)
{
    struct Link
    {
        Key from, to;
        const Directed* edge;
    };
    std::vector<Link> links(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i)
        links[i] = {keyOf(kept[i].from), keyOf(kept[i].to), &kept[i]};
    // Not a stable sort, and it must stay this one: at a corner with several edges out, a contour
    // takes the one the sort leaves first, and the layer file's bytes follow from that.
    std::sort(links.begin(), links.end(), [](const Link& u, const Link& v) { return u.from < v.from; });
    std::vector<Key> froms(links.size());
    for (std::size_t i = 0; i < links.size(); ++i)
        froms[i] = links[i].from;
    std::vector<unsigned char> used(links.size(), 0);
    std::vector<std::size_t> cursor(links.size());
    for (std::size_t i = 0; i < links.size(); ++i)
        cursor[i] = i;
    ClipperLib::Paths out;
    ClipperLib::Path path;
    for (std::size_t start = 0; start < links.size(); ++start) {
        if (used[start])
            continue;
        path.clear();
        std::size_t at = start;
        for (;;) {
            used[at] = 1;
            path.push_back(links[at].edge->from);
            const Key to = links[at].to;
            if (to == links[start].from)
                break;
            // Outlines that break the premise may leave a corner with no edge out.
            const std::size_t first = firstNotBelow(froms, to);
            if (first == froms.size()) {
                windsOnce = false;
                break;
            }
            std::size_t& c = cursor[first];
            while (c < froms.size() && froms[c] == to && used[c])
                ++c;
            if (c == froms.size() || froms[c] != to) {
                windsOnce = false;
                break;
            }
            at = c;
        }
        out.emplace_back(path.begin(), path.end());
    }
    return out;
}

} // namespace

ClipperLib::Paths unionOfNonCrossing(const std::vector<CountedEdge>& given, bool& windsOnce)
{
    using ClipperLib::IntPoint;
    std::vector<UnionEdge> edges; // merged, by lower end
    std::vector<UnionEdge> rows;
    const PointPacking packing = mergedByEnds(given, edges, rows);
    std::vector<Directed> kept;
    windsOnce = true;
    // Positions on a row times denominators, and their products, fit 64 bits where every corner
    // lies within 2^20 units of the origin, as lattice indices of 16-bit words do.
    const auto small = [](const UnionEdge& e) {
        const auto near = [](ClipperLib::cInt v) {
            return v >= -(ClipperLib::cInt{1} << 20) && v <= ClipperLib::cInt{1} << 20;
        };
        return near(e.lo.X) && near(e.lo.Y) && near(e.hi.X) && near(e.hi.Y);
    };
    if (std::all_of(edges.begin(), edges.end(), small) && std::all_of(rows.begin(), rows.end(), small))
        sweptUnion<std::int64_t>(edges, rows, kept, windsOnce);
    else
        sweptUnion<__int128>(edges, rows, kept, windsOnce);
    // Chained: each corner has as many kept edges in as out.
    if (packing.fits) {
        return chained<std::uint64_t>(
            kept,
            [&packing](const IntPoint& p) {
                return (static_cast<std::uint64_t>(p.Y) - static_cast<std::uint64_t>(packing.minY)) << packing.xBits
                    | (static_cast<std::uint64_t>(p.X) - static_cast<std::uint64_t>(packing.minX));
            },
            windsOnce);
    }
    return chained<unsigned __int128>(
        kept,
        [](const IntPoint& p) {
            const auto bits = [](ClipperLib::cInt v) {
                return static_cast<std::uint64_t>(v) ^ (std::uint64_t{1} << 63);
            };
            return static_cast<unsigned __int128>(bits(p.Y)) << 64 | bits(p.X);
        },
        windsOnce);
}

} // namespace KivoSnapRounding
