// The placer's points on a no-fit outline: each is the point the nesting library's own cache
// gives (its edge angle's cosine and sine, rounded to the unit), so the arrangement does not move,
// and no local search starts twice from the same share of the outline.
#include "AutoArranger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace KivoArrange;

namespace {

using Cache = libnest2d::placers::EdgeCache<libnest2d::PolygonImpl>;

// The point the library's cache gave for `share` of the path: the edge found by its running
// length, the edge's angle to x, its cosine and sine taken on every call.
Point libraryPoint(const ClipperLib::Path& path, double share)
{
    std::vector<double> ends;
    double length = 0.0;
    for (size_t i = 1; i < path.size(); ++i) {
        length += std::sqrt(libnest2d::_Segment<Point>(path[i - 1], path[i]).sqlength<double>());
        ends.push_back(length);
    }
    const double d = share * length;
    const auto it = std::lower_bound(ends.begin(), ends.end(), d);
    const size_t idx = static_cast<size_t>(it - ends.begin());
    const libnest2d::_Segment<Point> edge(path[idx], path[idx + 1]);
    const double along = d - (idx > 0 ? *std::prev(it) : 0.0);
    const auto angle = edge.angleToXaxis();
    Point p = edge.first();
    p += {static_cast<Coord>(std::round(along * std::cos(angle))), static_cast<Coord>(std::round(along * std::sin(angle)))};
    return p;
}

struct OutlineCase
{
    const char* name;
    libnest2d::PolygonImpl shape;
};

// A no-fit outline of uneven edges running in every direction, closed, clockwise as the
// library keeps them, with a hole as a merged pile may leave.
std::vector<OutlineCase> outlines()
{
    ClipperLib::Path ring;
    for (int k = 0; k < 37; ++k) {
        const double a = -2.0 * M_PI * k / 37.0;
        const double r = 91234.0 + 4321.0 * std::sin(5.0 * a);
        ring.emplace_back(std::llround(r * std::cos(a)), std::llround(r * std::sin(a)));
    }
    ring.push_back(ring.front());
    libnest2d::PolygonImpl holed(ClipperLib::Path{{-500000, -300000},
                                                   {-500000, 300000},
                                                   {123457, 310001},
                                                   {500000, -300000},
                                                   {-500000, -300000}});
    holed.Holes.push_back({{-1000, -1000}, {2000, -1000}, {700, 3001}, {-1000, -1000}});
    return {{"a triangle", libnest2d::PolygonImpl(ClipperLib::Path{{0, 0}, {0, 70001}, {30303, 0}, {0, 0}})},
            {"a ring of 37 uneven edges", libnest2d::PolygonImpl(ring)},
            {"a quadrilateral with a hole", holed}};
}

} // namespace

TEST(KivoNfpEdgeCache, givesTheLibrarysPointAtEveryShareOfTheOutline)
{
    for (const OutlineCase& c : outlines()) {
        const Cache cache(c.shape);
        ASSERT_EQ(cache.holeCount(), c.shape.Holes.size()) << c.name;
        for (int step = 0; step <= 1000; ++step) {
            const double share = step / 1000.0;
            const Point want = libraryPoint(c.shape.Contour, share);
            const Point got = cache.coords(share);
            ASSERT_TRUE(got == want) << c.name << " at " << share << ": (" << got.X << ", " << got.Y
                                     << ") instead of (" << want.X << ", " << want.Y << ")";
            for (unsigned h = 0; h < cache.holeCount(); ++h) {
                const Point hole = cache.coords(h, share);
                ASSERT_TRUE(hole == libraryPoint(c.shape.Holes[h], share)) << c.name << ", hole " << h << " at " << share;
            }
        }
    }
}

TEST(KivoNfpEdgeCache, startsEachLocalSearchFromADifferentShare)
{
    for (const OutlineCase& c : outlines()) {
        Cache cache(c.shape);
        // As the placer does; the evaluation limit it stands for must not thin out the starts.
        cache.accuracy(0.035);
        const std::vector<double>& starts = cache.corners();
        ASSERT_FALSE(starts.empty()) << c.name;
        EXPECT_EQ(starts.front(), 0.0) << c.name << ": the first vertex is a start";
        for (size_t i = 1; i < starts.size(); ++i)
            EXPECT_LT(starts[i - 1], starts[i]) << c.name << ": start " << i << " repeats or goes back";
        EXPECT_LT(starts.back(), 1.0) << c.name << ": the closing vertex is the first one again";
    }
    // Every vertex of a triangle starts a search; the 37 edges of the ring, every other one.
    EXPECT_EQ(Cache(outlines()[0].shape).corners().size(), 3u);
    EXPECT_EQ(Cache(outlines()[1].shape).corners().size(), 19u);
}
