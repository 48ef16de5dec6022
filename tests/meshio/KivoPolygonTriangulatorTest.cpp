// The sweep that cuts a face too large for the ear search: simple polygons of every shape are
// tiled exactly once, and polygons that are not simple are refused.
#include "KivoMeshFixtures.h"
#include "KivoPolygonTriangulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>

using KivoPolygonTriangulator::Point;

namespace {

const double kPi = 3.14159265358979323846;

std::vector<Point> points(const QVector<std::pair<double, double>>& outline)
{
    std::vector<Point> p;
    for (const auto& q : outline)
        p.push_back({q.first, q.second});
    return p;
}

double cross(const Point& a, const Point& b, const Point& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// What a triangulation of a simple polygon is: n - 2 triangles, each counter-clockwise, that use
// every edge of the polygon once in its own direction and every other edge (a diagonal) twice,
// once each way, and whose areas add up to the polygon's.
void expectTiling(const std::vector<Point>& p, const std::vector<std::uint32_t>& t, std::size_t corners,
                  const std::string& what)
{
    ASSERT_EQ(t.size(), 3 * (corners - 2)) << what;
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> directed;
    double covered = 0, polygon = 0;
    for (std::size_t i = 0; i < t.size(); i += 3) {
        const double twice = cross(p[t[i]], p[t[i + 1]], p[t[i + 2]]);
        ASSERT_GE(twice, 0) << what << ": triangle " << i / 3 << " turns clockwise";
        covered += twice / 2;
        for (int k = 0; k < 3; ++k)
            ++directed[{t[i + k], t[i + (k + 1) % 3]}];
    }
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Point& a = p[i];
        const Point& b = p[(i + 1) % p.size()];
        polygon += (a.x * b.y - b.x * a.y) / 2;
    }
    for (const auto& edge : directed) {
        const std::uint32_t a = edge.first.first, b = edge.first.second;
        const bool boundary = (a + 1) % p.size() == b;
        ASSERT_EQ(edge.second, 1) << what << ": edge " << a << "-" << b << " used twice the same way";
        if (!boundary) {
            ASSERT_EQ(directed.count({b, a}), 1u) << what << ": diagonal " << a << "-" << b << " has one side only";
        }
    }
    for (std::size_t i = 0; i < p.size(); ++i)
        if (p[i].x != p[(i + 1) % p.size()].x || p[i].y != p[(i + 1) % p.size()].y) {
            ASSERT_EQ(directed.count({std::uint32_t(i), std::uint32_t((i + 1) % p.size())}), 1u)
                << what << ": the polygon's edge " << i << " is on no triangle";
        }
    EXPECT_NEAR(covered, polygon, 1e-9 * polygon) << what;
}

// Corners about the origin at increasing angles with random radii: always simple, mostly jagged.
std::vector<Point> randomStar(int n, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> radius(1.0, 100.0);
    std::vector<Point> p;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * kPi * i / n, r = radius(random);
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return p;
}

// A comb: a bar along the bottom with `teeth` teeth standing up, each one wide and ten tall, the
// gaps as wide. Most corners see nothing of the others, and a sweep line crosses every tooth.
std::vector<Point> comb(int teeth)
{
    std::vector<Point> p{{0, 0}, {2.0 * teeth, 0}};
    for (int k = teeth; k-- > 0;) {
        p.push_back({2.0 * k + 1, 10});
        p.push_back({2.0 * k, 10});
        if (k > 0) {
            p.push_back({2.0 * k, 1});
            p.push_back({2.0 * k - 1, 1});
        }
    }
    p.back() = {0, 10};
    p.erase(p.begin() + 2); // the first tooth's outer corner is the bar's end
    p.insert(p.begin() + 2, {2.0 * teeth, 10});
    p[3] = {2.0 * teeth - 1, 10};
    return p;
}

// A spiral strip wound three times: every corner reflex or convex along a long corridor.
std::vector<Point> spiral(int perSide)
{
    std::vector<Point> p;
    for (int i = 0; i < perSide; ++i) {
        const double a = 6 * kPi * i / perSide, r = 10 + 10 * a;
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    for (int i = perSide; i-- > 0;) {
        const double a = 6 * kPi * i / perSide, r = 10 + 10 * a + 5;
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    // Out along the inner side and back along the outer one runs clockwise.
    std::reverse(p.begin(), p.end());
    return p;
}

} // namespace

TEST(KivoPolygonTriangulator, simplePolygonsAreTiledOnce)
{
    const struct
    {
        const char* what;
        std::vector<Point> p;
    } rows[] = {
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}},
        {"square with collinear corners on its sides", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}},
        {"L shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}},
        {"horizontal steps", {{0, 0}, {4, 0}, {4, 1}, {3, 1}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}},
        {"gear of 6,000 corners", points(KivoTest::Meshes::gearOutline(1500, 14, 15))},
        {"comb of 5,000 teeth", comb(5000)},
        {"spiral strip", spiral(3000)},
        {"random star of 100,000 corners", randomStar(100000, 7)},
    };
    for (const auto& row : rows) {
        std::vector<std::uint32_t> t;
        ASSERT_TRUE(KivoPolygonTriangulator::triangulate(row.p, t)) << row.what;
        expectTiling(row.p, t, row.p.size(), row.what);
    }
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        const std::vector<Point> p = randomStar(5 + int(seed * 37 % 300), seed);
        std::vector<std::uint32_t> t;
        ASSERT_TRUE(KivoPolygonTriangulator::triangulate(p, t)) << "seed " << seed;
        expectTiling(p, t, p.size(), "random star, seed " + std::to_string(seed));
    }
}

namespace {

// `corners` points on a circle about (cx, cy), counter-clockwise, or clockwise for a hole.
std::vector<Point> circle(double cx, double cy, double r, int corners, bool clockwise)
{
    std::vector<Point> p;
    for (int i = 0; i < corners; ++i) {
        const double a = 2 * kPi * (clockwise ? corners - i : i) / corners;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return p;
}

// The ring `p` continued from its last corner over to `hole` (clockwise), round it and back, as a
// keyhole face is written: the corner it leaves from and the hole's first corner come twice.
void bridgeTo(std::vector<Point>& p, std::size_t from, const std::vector<Point>& hole)
{
    std::vector<Point> inserted(hole);
    inserted.push_back(hole.front());
    inserted.push_back(p[from]);
    p.insert(p.begin() + std::ptrdiff_t(from) + 1, inserted.begin(), inserted.end());
}

bool insideRing(const std::vector<Point>& ring, double x, double y)
{
    bool inside = false;
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
        if ((ring[i].y > y) != (ring[j].y > y)
            && x < (ring[j].x - ring[i].x) * (y - ring[i].y) / (ring[j].y - ring[i].y) + ring[i].x)
            inside = !inside;
    return inside;
}

} // namespace

// A face with holes written as one ring, each hole reached over a bridge edge that the ring runs
// both ways: cut into the corners' count less two plus two a hole, all counter-clockwise, covering
// the outline but no hole.
TEST(KivoPolygonTriangulator, keyholeFacesAreTiledAroundTheirHoles)
{
    const std::vector<Point> outline = circle(0, 0, 30, 3000, false);
    const std::vector<Point> left = circle(-12, 0, 6, 700, true), right = circle(12, 0, 6, 800, true);
    struct Row
    {
        const char* what;
        std::vector<Point> p;
        std::vector<std::vector<Point>> holes;
    };
    std::vector<Row> rows;
    {
        Row r{"a square with a square hole", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{{1, 1}, {1, 3}, {3, 3}, {3, 1}}}};
        bridgeTo(r.p, 0, r.holes[0]);
        rows.push_back(r);
    }
    {
        Row r{"a circle of 3,000 corners with a hole of 1,500", outline, {circle(0, 0, 10, 1500, true)}};
        bridgeTo(r.p, 0, r.holes[0]);
        rows.push_back(r);
    }
    {
        Row r{"two holes bridged from one corner of the outline", outline, {left, right}};
        bridgeTo(r.p, 1500, left);
        bridgeTo(r.p, 1500, right);
        rows.push_back(r);
    }
    {
        Row r{"a hole bridged from another hole", outline, {left, right}};
        std::vector<Point> second = left;
        bridgeTo(second, 0, right);
        bridgeTo(r.p, 1500, second);
        rows.push_back(r);
    }
    for (const Row& row : rows) {
        std::vector<std::uint32_t> t;
        ASSERT_TRUE(KivoPolygonTriangulator::triangulate(row.p, t)) << row.what;
        // Each bridge repeats two corners.
        const std::size_t distinct = row.p.size() - 2 * row.holes.size();
        ASSERT_EQ(t.size(), 3 * (distinct - 2 + 2 * row.holes.size())) << row.what;
        double covered = 0, want = 0;
        for (std::size_t i = 0; i < row.p.size(); ++i) {
            const Point& a = row.p[i];
            const Point& b = row.p[(i + 1) % row.p.size()];
            want += (a.x * b.y - b.x * a.y) / 2;
        }
        for (std::size_t i = 0; i < t.size(); i += 3) {
            const double twice = cross(row.p[t[i]], row.p[t[i + 1]], row.p[t[i + 2]]);
            ASSERT_GT(twice, 0) << row.what << ": triangle " << i / 3;
            covered += twice / 2;
            const double cx = (row.p[t[i]].x + row.p[t[i + 1]].x + row.p[t[i + 2]].x) / 3;
            const double cy = (row.p[t[i]].y + row.p[t[i + 1]].y + row.p[t[i + 2]].y) / 3;
            for (const auto& hole : row.holes)
                ASSERT_FALSE(insideRing(hole, cx, cy)) << row.what << ": triangle " << i / 3 << " in a hole";
        }
        EXPECT_NEAR(covered, want, 1e-9 * want) << row.what;
    }
}

TEST(KivoPolygonTriangulator, aCornerRepeatedInTurnIsSkipped)
{
    const std::vector<Point> p{{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    std::vector<std::uint32_t> t{99};
    ASSERT_TRUE(KivoPolygonTriangulator::triangulate(p, t));
    ASSERT_EQ(t.size(), 1u + 6u) << "appended after what was there: two triangles of the four distinct corners";
    for (std::size_t i = 1; i < t.size(); ++i)
        EXPECT_TRUE(t[i] == 0 || t[i] == 1 || t[i] == 3 || t[i] == 4) << t[i];
}

TEST(KivoPolygonTriangulator, polygonsThatAreNotSimpleAreRefused)
{
    const struct
    {
        const char* what;
        std::vector<Point> p;
    } rows[] = {
        {"bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}},
        {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
        {"all on one line", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {"a corner touching another edge", {{0, 0}, {4, 0}, {4, 4}, {2, 0}, {0, 4}}},
        {"a corner visited twice", {{0, 0}, {2, 0}, {2, 2}, {1, 1}, {2, 1}, {1, 1}, {0, 2}}},
        {"a spike folding back on its edge", {{0, 0}, {2, 0}, {2, 2}, {3, 2}, {2, 2}, {0, 2}}},
        {"ring wound twice", [] {
             std::vector<Point> p;
             for (int i = 0; i < 20000; ++i)
                 p.push_back({100 * std::cos(4 * kPi * i / 20000), 100 * std::sin(4 * kPi * i / 20000)});
             return p;
         }()},
        {"two corners", {{0, 0}, {1, 0}}},
        {"not a number", {{0, 0}, {1, 0}, {std::nan(""), 1}}},
    };
    for (const auto& row : rows) {
        std::vector<std::uint32_t> t{7};
        EXPECT_FALSE(KivoPolygonTriangulator::triangulate(row.p, t)) << row.what;
        EXPECT_EQ(t, std::vector<std::uint32_t>{7}) << row.what << ": nothing appended";
    }
}

// Corners on a small grid, in random order: most such polygons cross themselves, and many of the
// rest have collinear edges, corners on other edges and horizontal runs. Whatever comes back true
// must be a tiling; a polygon of distinct corners that is simple is cut (checked against the
// brute-force test of every pair of edges).
TEST(KivoPolygonTriangulator, randomGridPolygonsAreTiledOrRefused)
{
    std::mt19937 random(2024);
    int cut = 0, simple = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<Point> p;
        for (int i = 3 + int(random() % 9); i > 0; --i) {
            const Point q{double(random() % 6), double(random() % 6)};
            // A corner repeated in turn is skipped by the cut; leave such pairs out here.
            if (p.empty() || p.back().x != q.x || p.back().y != q.y)
                p.push_back(q);
        }
        while (p.size() > 1 && p.back().x == p.front().x && p.back().y == p.front().y)
            p.pop_back();
        const int n = int(p.size());
        if (n < 3)
            continue;
        double twice = 0;
        for (int i = 0; i < n; ++i)
            twice += p[i].x * p[(i + 1) % n].y - p[(i + 1) % n].x * p[i].y;
        if (twice < 0)
            std::reverse(p.begin(), p.end());
        std::vector<std::uint32_t> t;
        const bool done = KivoPolygonTriangulator::triangulate(p, t);
        // Simple by brute force: distinct corners, no two edges meeting but neighbours at their
        // shared corner, neighbours not folding back.
        bool isSimple = twice != 0;
        for (int i = 0; i < n && isSimple; ++i)
            for (int j = i + 1; j < n && isSimple; ++j)
                isSimple = p[i].x != p[j].x || p[i].y != p[j].y;
        auto onSegment = [](const Point& a, const Point& b, const Point& c) {
            return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y
                && c.y <= std::max(a.y, b.y);
        };
        for (int i = 0; i < n && isSimple; ++i)
            for (int j = i + 1; j < n && isSimple; ++j) {
                const Point &a = p[i], &b = p[(i + 1) % n], &c = p[j], &d = p[(j + 1) % n];
                if ((i + 1) % n == j || (j + 1) % n == i) {
                    const Point& s = (i + 1) % n == j ? c : a;
                    const Point& x = (i + 1) % n == j ? a : b;
                    const Point& y = (i + 1) % n == j ? d : c;
                    isSimple = !(cross(s, x, y) == 0 && (x.x - s.x) * (y.x - s.x) + (x.y - s.y) * (y.y - s.y) > 0);
                    continue;
                }
                const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
                const bool proper =
                    ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
                const bool touch = (d1 == 0 && onSegment(c, d, a)) || (d2 == 0 && onSegment(c, d, b))
                    || (d3 == 0 && onSegment(a, b, c)) || (d4 == 0 && onSegment(a, b, d));
                isSimple = !proper && !touch;
            }
        simple += isSimple;
        if (done) {
            ++cut;
            expectTiling(p, t, p.size(), "round " + std::to_string(round));
        }
        EXPECT_EQ(done, isSimple) << "round " << round;
        if (HasFailure())
            return;
    }
    EXPECT_EQ(cut, simple);
    EXPECT_GT(simple, 300) << "enough simple polygons drawn to mean something";
}

TEST(KivoPolygonTriangulator, thePollCanStopALargePolygon)
{
    struct Stop
    {
    };
    int polls = 0;
    std::vector<std::uint32_t> t;
    EXPECT_THROW(KivoPolygonTriangulator::triangulate(randomStar(100000, 3), t,
                                                      [&polls] {
                                                          if (++polls == 3)
                                                              throw Stop();
                                                      }),
                 Stop);
    EXPECT_EQ(polls, 3);
}
