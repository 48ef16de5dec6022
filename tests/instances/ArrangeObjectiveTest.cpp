// The nesting layer on its own: item orientation, each branch of the placement score and the
// overrun penalty, with a 2000 × 2000 unit bin (norm 2000) and 100-unit squares whose scores
// are worked out by hand.
#include "AutoArranger.h"

#include <gtest/gtest.h>

#include <vector>

using namespace KivoArrange;

namespace {

const Box kBin(Point(-1000, -1000), Point(1000, 1000));
constexpr double kBinArea = 4.0e6;
constexpr double kNorm = 2000.0;

// A square of side `size` with its minimum corner at (x, y), counter-clockwise unless asked.
Item square(Coord x, Coord y, Coord size = 100, bool clockwise = false)
{
    std::vector<Point> path = {Point(0, 0), Point(size, 0), Point(size, size), Point(0, size)};
    if (clockwise)
        std::reverse(path.begin(), path.end());
    Item item = makeItem(path);
    item.translation(Point(x, y));
    return item;
}

struct Pile
{
    std::vector<Item> packed;
    Shapes merged;
    Box box = emptyBox();
    ItemGroup group;
    SpatIndex big;
    SpatIndex all;

    void add(const Item& item) { packed.push_back(item); }
    void index()
    {
        for (unsigned i = 0; i < packed.size(); ++i) {
            merged.push_back(packed[i].transformedShape());
            group.push_back(std::ref(packed[i]));
            box = boxUnion(box, packed[i].boundingBox());
            if (isBig(packed[i].area(), kBinArea))
                big.insert(SpatElement(packed[i].boundingBox(), i));
            all.insert(SpatElement(packed[i].boundingBox(), i));
        }
    }
    double score(const Item& candidate, const ItemGroup& remaining) const
    {
        return std::get<0>(objfunc(kBin, 1.0, merged, box, group, candidate, kBinArea, kNorm, big, all, remaining));
    }
};

} // namespace

TEST(ArrangeObjective, itemsOfEitherOrientationHavePositiveArea)
{
    for (const bool clockwise : {false, true}) {
        const Item item = square(0, 0, 100, clockwise);
        EXPECT_DOUBLE_EQ(item.area(), 10000.0) << "a " << (clockwise ? "clockwise" : "counter-clockwise")
                                               << " square must keep its area so the nester places it";
    }
    EXPECT_LE(makeItem({Point(0, 0), Point(10, 10)}).area(), 0.0) << "a degenerate outline has no area";
}

TEST(ArrangeObjective, scoreBranchesOfThePile)
{
    Pile pile;
    pile.add(square(0, 0));
    pile.index();
    Item remainingItem = square(0, 0);
    const ItemGroup remaining = {std::ref(remainingItem)};

    // No neighbour: half distance, half density (the pile's larger side over the square bin's). Anchors nearest to the full box's centre
    // (200, 50) are the left corners at 111.80; the item's centre lies 353.55 from the bin's.
    const double dist = 0.8 * (std::sqrt(12500.0) / kNorm) + 0.2 * (std::sqrt(125000.0) / kNorm);
    EXPECT_NEAR(pile.score(square(300, 0), remaining), 0.5 * dist + 0.5 * 0.2, 1e-9)
        << "a candidate touching nothing scores by distance and density only";

    // An equal neighbour filling the common box: alignment 0, so only 0.4 of distance and density.
    const double nearDist = 0.8 * (50.0 / kNorm) + 0.2 * (std::sqrt(25000.0) / kNorm);
    EXPECT_NEAR(pile.score(square(100, 0), remaining), 0.4 * nearDist + 0.4 * 0.1, 1e-9)
        << "two touching equal squares align perfectly";

    // A touching neighbour of another area adds the full alignment weight.
    const double unequal = pile.score(square(100, 0, 50), remaining);
    EXPECT_GT(unequal, 0.2) << "alignment counts only between items of equal area";

    // The last item: hull and box perimeters of the 200 × 100 pile, 600 units each.
    EXPECT_NEAR(pile.score(square(100, 0), ItemGroup()), 0.5 * 0.3 + 0.5 * 0.3, 1e-9)
        << "the last item is scored by the pile's outline only";
}

TEST(ArrangeObjective, smallItemsGatherAroundTheBigOnes)
{
    Pile pile;
    pile.add(square(-500, -500, 300)); // 90 000 units², above 0.02 of the bin
    pile.add(square(0, 0));
    pile.index();
    ASSERT_EQ(pile.big.size(), 1u);
    Item remainingItem = square(0, 0);
    const ItemGroup remaining = {std::ref(remainingItem)};
    // Centre (350, 50) to the big item's centre (-350, -350).
    EXPECT_NEAR(pile.score(square(300, 0), remaining), std::sqrt(700.0 * 700.0 + 400.0 * 400.0) / kNorm, 1e-9)
        << "a small candidate is scored by its distance to the big items' bounds";
}

TEST(ArrangeObjective, overrunningTheBinCostsTheSquareOfTheMiss)
{
    AutoArranger<Box> arranger(kBin, 0, nullptr, nullptr);
    Pile pile;
    pile.add(square(-1000, 0));
    pile.index();
    Item remainingItem = square(0, 0);
    const ItemGroup remaining = {std::ref(remainingItem)};
    arranger.snapshot(pile.merged, pile.group, remaining);

    const Item inside = square(800, 0);
    EXPECT_NEAR(arranger.objective(kBin, inside), pile.score(inside, remaining), 1e-12)
        << "no penalty while the pile fits the bin";
    const Item outside = square(1000, 0); // full box 2100 wide: 100 units too wide
    EXPECT_NEAR(arranger.objective(kBin, outside) - pile.score(outside, remaining), 100.0 * 100.0, 1e-6)
        << "a pile 100 units wider than the bin adds 100²";
}

TEST(ArrangeObjective, theLastItemIsScoredAlikeFromThePilesHull)
{
    // Points inside the pile's hull and on its edges are dropped from the hull the score reads;
    // the score must not move by a bit, or the arrangement would.
    Pile pile;
    for (Coord x : {0, 100, 200})
        for (Coord y : {0, 100})
            pile.add(square(x, y));
    pile.add(makeItem({Point(300, 0), Point(371, 13), Point(333, 177)}));
    pile.index();
    const std::vector<Point> hull = shapesHull(pile.merged);
    EXPECT_LT(hull.size(), 20u) << "the hull keeps the pile's outer corners only";
    for (const Item& candidate : {square(-100, 250, 50), square(150, 40, 20), square(390, 90, 70)}) {
        const double fromShapes =
            std::get<0>(objfunc(kBin, 1.0, pile.merged, pile.box, pile.group, candidate, kBinArea, kNorm, pile.big,
                                pile.all, ItemGroup()));
        const double fromHull = std::get<0>(objfunc(kBin, 1.0, pile.merged, pile.box, pile.group, candidate, kBinArea,
                                                    kNorm, pile.big, pile.all, ItemGroup(), &hull));
        EXPECT_EQ(fromHull, fromShapes) << "candidate at " << candidate.boundingBox().minCorner().X;
    }
}
