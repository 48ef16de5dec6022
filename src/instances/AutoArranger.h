#pragma once
// The nesting layer over libnest2d: configuration, the pile snapshot taken before each item is
// placed, and the score the placer minimises. Coordinates are Clipper integer units (10 000 per
// millimetre), areas square units. Only the arrangement sources and their tests include this
// header: it brings in the whole template library.
// The nester's threads come from TBB, which names a function `emit`: Qt's keyword macro of that
// name is set aside while its headers are read.
#pragma push_macro("emit")
#undef emit
#include <libnest2d/libnest2d.hpp>
#include <libnest2d/utils/boost_alg.hpp>
#pragma pop_macro("emit")
#include "KivoNfpEdgeCache.h"

#include <boost/geometry/index/rtree.hpp>
#include <boost/iterator/function_output_iterator.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

namespace KivoArrange {

using Item = libnest2d::Item;
using Box = libnest2d::Box;
using Point = libnest2d::Point;
using Coord = libnest2d::Coord;
using ItemGroup = std::vector<std::reference_wrapper<Item>>;
using Shapes = libnest2d::nfp::Shapes<libnest2d::PolygonImpl>;
using SpatElement = std::pair<Box, unsigned>;
using SpatIndex = boost::geometry::index::rtree<SpatElement, boost::geometry::index::rstar<16, 4, 4, 32>>;

// Evaluations each local search of the placer may take. Let run (the library's 650), a search
// along a no-fit outline took about 80 on average to settle to the unit; cut at 35, the piles of
// the recipe sets tuned on were as dense, the placements cost less than half as much, and two
// near-limit sets landed whole in the first passes where they had needed the retries.
constexpr unsigned kSearchEvaluations = 35;

// An item is big above this share of the bin's area.
constexpr double kBigItemShare = 0.02;

// Centre truncated toward zero.
inline Point boxCenter(const Box& b)
{
    return Point(static_cast<Coord>((b.minCorner().X + b.maxCorner().X) * 0.5),
                 static_cast<Coord>((b.minCorner().Y + b.maxCorner().Y) * 0.5));
}

// The box no union enlarges: the pile box before anything is packed.
inline Box emptyBox()
{
    const Coord hi = std::numeric_limits<Coord>::max();
    const Coord lo = std::numeric_limits<Coord>::lowest();
    return Box(Point(hi, hi), Point(lo, lo));
}

inline Box boxUnion(const Box& a, const Box& b)
{
    return Box(Point(std::min(a.minCorner().X, b.minCorner().X), std::min(a.minCorner().Y, b.minCorner().Y)),
               Point(std::max(a.maxCorner().X, b.maxCorner().X), std::max(a.maxCorner().Y, b.maxCorner().Y)));
}

inline double boxWidth(const Box& b)
{
    return static_cast<double>(b.maxCorner().X - b.minCorner().X);
}

inline double boxHeight(const Box& b)
{
    return static_cast<double>(b.maxCorner().Y - b.minCorner().Y);
}

inline double pointDistance(const Point& a, const Point& b)
{
    const double dx = static_cast<double>(a.X - b.X);
    const double dy = static_cast<double>(a.Y - b.Y);
    return std::sqrt(dx * dx + dy * dy);
}

inline bool isBig(double area, double binArea)
{
    return area / binArea > kBigItemShare;
}

// Bounding box of every contour point of the shapes; emptyBox() for none.
inline Box shapesBox(const Shapes& shapes)
{
    Box box = emptyBox();
    for (const libnest2d::PolygonImpl& shape : shapes)
        for (const Point& p : shape.Contour)
            box = boxUnion(box, Box(p, p));
    return box;
}

// The convex hull of the points (monotone chain): its corners from the lowest x (then y) around
// counter-clockwise and back to the first, without points on its edges. Points inside the hull
// of others may be left out of `points` without changing it.
inline std::vector<Point> convexHull(std::vector<Point> points)
{
    if (points.size() < 2)
        return points;
    std::sort(points.begin(), points.end(),
              [](const Point& a, const Point& b) { return a.X < b.X || (a.X == b.X && a.Y < b.Y); });
    const auto cross = [](const Point& o, const Point& a, const Point& b) {
        return static_cast<double>(a.X - o.X) * static_cast<double>(b.Y - o.Y)
            - static_cast<double>(a.Y - o.Y) * static_cast<double>(b.X - o.X);
    };
    std::vector<Point> hull;
    hull.reserve(points.size() + 1);
    for (const Point& p : points) {
        while (hull.size() >= 2 && cross(hull[hull.size() - 2], hull.back(), p) <= 0)
            hull.pop_back();
        hull.push_back(p);
    }
    const size_t lower = hull.size() + 1;
    for (size_t i = points.size() - 1; i-- > 0;) {
        while (hull.size() >= lower && cross(hull[hull.size() - 2], hull.back(), points[i]) <= 0)
            hull.pop_back();
        hull.push_back(points[i]);
    }
    return hull;
}

// Perimeter of the convex hull of the points.
inline double hullPerimeter(std::vector<Point> points)
{
    if (points.size() < 2)
        return 0.0;
    const std::vector<Point> hull = convexHull(std::move(points));
    double length = 0.0;
    for (size_t i = 1; i < hull.size(); ++i)
        length += pointDistance(hull[i - 1], hull[i]);
    return length;
}

// The corners of the hull of the shapes' contours: the pile's part of every last item's hull,
// worked out once per placement instead of once per candidate position.
inline std::vector<Point> shapesHull(const Shapes& shapes)
{
    std::vector<Point> points;
    for (const libnest2d::PolygonImpl& shape : shapes)
        points.insert(points.end(), shape.Contour.begin(), shape.Contour.end());
    return convexHull(std::move(points));
}

// A nesting item from an outline in integer units, in either orientation: the library packs
// clockwise contours only (it drops items of area 0 or below), so a counter-clockwise outline is
// reversed, and the contour is closed. An outline of fewer than three points gives an item of
// area 0, which the library leaves unplaced.
inline Item makeItem(std::vector<Point> path)
{
    if (path.size() >= 3) {
        if (path.front() != path.back())
            path.push_back(path.front());
        double twiceArea = 0.0;
        for (size_t i = 1; i < path.size(); ++i)
            twiceArea += static_cast<double>(path[i - 1].X) * static_cast<double>(path[i].Y)
                - static_cast<double>(path[i].X) * static_cast<double>(path[i - 1].Y);
        if (twiceArea > 0.0)
            std::reverse(path.begin(), path.end());
    }
    return Item(libnest2d::PolygonImpl(std::move(path)));
}

// Score of the candidate item at its current translation (lower is better) and the union of
// the pile box with the candidate's box. `pileAspect` is the width over depth the pile is
// measured against: the pile's size in the score is the larger of its width and depth scaled to
// that shape; with a `pileAspect` of 0 it is the square root of the pile box's area, which lets
// the pile take whatever proportions pack tightest. Reads its arguments only, so the placer may
// call it from several threads at once. `pileHull`, when given, is shapesHull(mergedPile).
inline std::tuple<double, Box> objfunc(const Box& bin, double pileAspect, const Shapes& mergedPile, const Box& pileBox,
                                       const ItemGroup& items, const Item& item, double binArea, double norm,
                                       const SpatIndex& bigItemIndex, const SpatIndex& allItemIndex,
                                       const ItemGroup& remaining, const std::vector<Point>* pileHull = nullptr)
{
    const Box ibb = item.boundingBox();
    const Box full = boxUnion(pileBox, ibb);
    const Point binCenter = boxCenter(bin);
    const double itemArea = item.area();
    const bool big = isBig(itemArea, binArea);
    double score = 0.0;

    if (big || bigItemIndex.empty()) {
        const Point c = boxCenter(full);
        const Point anchors[5] = {ibb.minCorner(), ibb.maxCorner(), boxCenter(ibb),
                                  Point(ibb.minCorner().X, ibb.maxCorner().Y),
                                  Point(ibb.maxCorner().X, ibb.minCorner().Y)};
        double nearest = std::numeric_limits<double>::max();
        for (const Point& a : anchors)
            nearest = std::min(nearest, pointDistance(a, c));
        double dist = nearest / norm;
        const double binDist = pointDistance(boxCenter(ibb), binCenter) / norm;
        dist = 0.8 * dist + 0.2 * binDist;

        if (remaining.empty()) {
            // The last item: keep the whole pile's outline short.
            std::vector<Point> points;
            if (pileHull)
                points = *pileHull;
            else
                for (const libnest2d::PolygonImpl& shape : mergedPile)
                    points.insert(points.end(), shape.Contour.begin(), shape.Contour.end());
            const libnest2d::PolygonImpl& own = item.transformedShape();
            points.insert(points.end(), own.Contour.begin(), own.Contour.end());
            const double circ = hullPerimeter(std::move(points)) / norm;
            const double boxCirc = 2.0 * (boxWidth(full) + boxHeight(full)) / norm;
            score = 0.5 * circ + 0.5 * boxCirc;
        } else {
            const double shape = std::sqrt(pileAspect);
            const double density = pileAspect > 0.0 ? std::max(boxWidth(full) / shape, boxHeight(full) * shape) / norm
                                                    : std::sqrt(boxWidth(full) * boxHeight(full)) / norm;
            // Visited in place: a list of the hits would be allocated on every evaluation.
            size_t hits = 0;
            double alignment = 1.0;
            const SpatIndex& index = big ? bigItemIndex : allItemIndex;
            index.query(boost::geometry::index::intersects(ibb),
                        boost::make_function_output_iterator([&](const SpatElement& hit) {
                            ++hits;
                            const Item& p = items[hit.second];
                            const double packedArea = p.area();
                            if (std::fabs(1.0 - packedArea / itemArea) < 1e-6) {
                                const Box bb = boxUnion(p.boundingBox(), ibb);
                                const double bbArea = boxWidth(bb) * boxHeight(bb);
                                alignment = std::min(alignment, 1.0 - (itemArea + packedArea) / bbArea);
                            }
                        }));
            score = hits == 0 ? 0.5 * dist + 0.5 * density : 0.4 * dist + 0.4 * density + 0.2 * alignment;
        }
    } else {
        // A small item while big ones stand: keep it close to the big ones.
        const auto bounds = bigItemIndex.bounds();
        const Box bigBox(Point(boost::geometry::get<boost::geometry::min_corner, 0>(bounds),
                               boost::geometry::get<boost::geometry::min_corner, 1>(bounds)),
                         Point(boost::geometry::get<boost::geometry::max_corner, 0>(bounds),
                               boost::geometry::get<boost::geometry::max_corner, 1>(bounds)));
        score = pointDistance(boxCenter(ibb), boxCenter(bigBox)) / norm;
    }
    return std::make_tuple(score, full);
}

// The nester with its configuration and the snapshot of the pile the objective reads. Not
// copyable: the hooks it installs point back at it.
template <class TBin> class _ArrBase
{
public:
    using Placer = libnest2d::_NfpPlacer<TBin>;
    using Packer = libnest2d::_Nester<Placer, libnest2d::FirstFitSelection>;
    using PConfig = typename Placer::Config;

    _ArrBase(const TBin& bin, Coord distance, double pileAspect, std::function<void(unsigned)> progress,
             std::function<bool()> stop)
        : packer(TBin(bin), distance)
        , pileAspect(pileAspect)
        , binArea(boxWidth(bin) * boxHeight(bin))
        , norm(std::sqrt(binArea))
        , pileBox(emptyBox())
        , stopRequested(stop)
    {
        placementConfig.rotations = {0.0};
        placementConfig.alignment = PConfig::Alignment::CENTER;
        placementConfig.starting_point = PConfig::Alignment::CENTER;
        // Read as the evaluation limit of each local search only (NfpEdgeCache spaces the
        // starts); the half keeps the library's floor of 1000 × accuracy off a rounding edge.
        placementConfig.accuracy = (kSearchEvaluations + 0.5f) / 1000.0f;
        placementConfig.explore_holes = false;
        placementConfig.parallel = true;
        placementConfig.before_packing = [this](const Shapes& merged, const ItemGroup& packed,
                                                const ItemGroup& remaining) { snapshot(merged, packed, remaining); };
        if (progress)
            packer.progressIndicator(std::move(progress));
        if (stop)
            packer.stopCondition(std::move(stop));
    }
    _ArrBase(const _ArrBase&) = delete;
    _ArrBase& operator=(const _ArrBase&) = delete;

    // Packs the items in place (translation and binId() of each) and returns the number of bins.
    template <class It> size_t operator()(It from, It to)
    {
        bigItemIndex.clear();
        return packer.execute(from, to);
    }

    // The pile as the objective sees it before the next item is placed.
    void snapshot(const Shapes& merged, const ItemGroup& packed, const ItemGroup& remaining)
    {
        mergedPile = merged;
        packedItems = packed;
        remainingItems = remaining;
        pileBox = shapesBox(mergedPile);
        // Only the last item's score reads it.
        pileHull = remaining.empty() ? shapesHull(mergedPile) : std::vector<Point>();
        bigItemIndex.clear();
        allItemIndex.clear();
        for (unsigned i = 0; i < packedItems.size(); ++i) {
            const Item& item = packedItems[i];
            const Box bb = item.boundingBox();
            if (isBig(item.area(), binArea))
                bigItemIndex.insert(SpatElement(bb, i));
            allItemIndex.insert(SpatElement(bb, i));
        }
    }

protected:
    Packer packer;
    double pileAspect;
    PConfig placementConfig;
    double binArea;
    SpatIndex bigItemIndex;
    SpatIndex allItemIndex;
    double norm;
    Shapes mergedPile;
    Box pileBox;
    std::vector<Point> pileHull;
    ItemGroup remainingItems;
    ItemGroup packedItems;
    // Also asked by the objective, on the placer's threads.
    std::function<bool()> stopRequested;
};

template <class TBin> class AutoArranger;

// The arranger for the rectangular bin: the pile's score plus the square of how far its box
// would overrun the bin. The pile is measured in `pileAspect` proportions (width over depth), by
// its area when that is 0 (objfunc), and in the bin's own proportions when it is left out.
template <> class AutoArranger<Box> : public _ArrBase<Box>
{
public:
    AutoArranger(const Box& bin, Coord distance, std::function<void(unsigned)> progress, std::function<bool()> stop,
                 double pileAspect = -1.0)
        : _ArrBase<Box>(bin, distance, pileAspect < 0.0 ? boxWidth(bin) / boxHeight(bin) : pileAspect,
                        std::move(progress), std::move(stop))
    {
        placementConfig.object_function = [this, bin](const Item& item) { return objective(bin, item); };
        packer.configure(placementConfig);
    }

    double objective(const Box& bin, const Item& item) const
    {
        // The nester asks for a stop only between items, and the search for one item's place
        // runs hundreds of local searches of up to kSearchEvaluations evaluations each. A
        // constant score ends each of them within a few evaluations, so a cancel is seen inside
        // that search.
        if (stopRequested && stopRequested())
            return 0.0;
        double score = 0.0;
        Box full;
        std::tie(score, full) = objfunc(bin, pileAspect, mergedPile, pileBox, packedItems, item, binArea, norm,
                                        bigItemIndex, allItemIndex, remainingItems, &pileHull);
        const double miss =
            std::max(0.0, boxWidth(full) - boxWidth(bin)) + std::max(0.0, boxHeight(full) - boxHeight(bin));
        if (miss > 0.0)
            score += miss * miss;
        return score;
    }
};

} // namespace KivoArrange
