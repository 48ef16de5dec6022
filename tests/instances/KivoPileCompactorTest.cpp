// Closing the gaps of a nested pile: parts slide together to exactly twice the clearance, toward
// whichever corner is asked, slanted sides meet where the outlines do (not where their boxes do),
// and a part sticking out of the pile is put back into the room the others leave.
#include "KivoPileCompactor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using PileOutline = KivoPileCompactor::Outline;
using PileBox = KivoPileCompactor::Box;

PileOutline pileRectangle(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// A square turned by 45 degrees, its corners `r` from the centre.
PileOutline pileDiamond(double cx, double cy, double r)
{
    return {{cx + r, cy}, {cx, cy + r}, {cx - r, cy}, {cx, cy - r}};
}

void expectPileBox(const PileBox& got, const PileBox& want, const char* what)
{
    EXPECT_EQ(got.minX, want.minX) << what;
    EXPECT_EQ(got.minY, want.minY) << what;
    EXPECT_EQ(got.maxX, want.maxX) << what;
    EXPECT_EQ(got.maxY, want.maxY) << what;
}

} // namespace

// Three squares of 100 with wide gaps, clearance 5: each slides until it is 10 from its
// neighbour or meets the near side of the pile's box; the box never grows.
TEST(KivoPileCompactor, partsSlideTogetherToTwiceTheClearanceTowardTheCorner)
{
    const std::vector<PileOutline> row = {pileRectangle(0, 0, 100, 100), pileRectangle(150, 30, 250, 130),
                                          pileRectangle(400, -20, 500, 80)};
    struct Corner
    {
        const char* name;
        bool minX, minY;
        PileBox box;
        double shifts[3][2];
    };
    for (const Corner& c :
         {Corner{"toward min x, min y", true, true, {0, -20, 320, 80}, {{0, -20}, {-40, -50}, {-180, 0}}},
          Corner{"toward max x, max y", false, false, {180, 30, 500, 130}, {{180, 30}, {140, 0}, {0, 50}}}}) {
        KivoPileCompactor pile(row, 5.0);
        EXPECT_TRUE(pile.compact(c.minX, c.minY)) << c.name << ": three squares settle in a few rounds";
        expectPileBox(pile.box(), c.box, c.name);
        // At rest: sliding toward the same corner again moves nothing.
        EXPECT_TRUE(pile.compact(c.minX, c.minY)) << c.name;
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(pile.shiftX(i), c.shifts[i][0]) << c.name << ", square " << i;
            EXPECT_EQ(pile.shiftY(i), c.shifts[i][1]) << c.name << ", square " << i;
        }
    }
}

// Diamonds whose facing sides are parallel: the part slides until the sides, grown by the
// clearance, touch, 900 - 2 * 10 * sqrt(2) to the unit below, which is farther than their boxes
// would let it.
TEST(KivoPileCompactor, slantedSidesMeetWhereTheOutlinesDo)
{
    for (const double clearance : {0.0, 10.0}) {
        KivoPileCompactor pile({pileDiamond(0, 0, 100), pileDiamond(1000, 100, 100)}, clearance);
        pile.compact(true, true);
        const double expected = -std::floor(900.0 - 2.0 * clearance * std::sqrt(2.0));
        EXPECT_EQ(pile.shiftX(1), expected) << "clearance " << clearance;
        EXPECT_EQ(pile.shiftY(1), 0.0) << "clearance " << clearance << ": the lower sides already touch";
        EXPECT_EQ(pile.shiftX(0), 0.0) << "the part at the corner stays";
    }
}

// An L of two bars leaves a hole; a square beside the pile cannot slide into it (the lower bar is
// in its way), but taken out and slid back in from beyond the far side it settles in the hole,
// 10 from both bars, and the pile's box shrinks to the L's.
TEST(KivoPileCompactor, aPartStickingOutIsRefittedIntoTheRoomTheOthersLeave)
{
    KivoPileCompactor pile(
        {pileRectangle(0, 0, 100, 40), pileRectangle(0, 50, 40, 100), pileRectangle(110, 0, 150, 40)}, 5.0);
    pile.compact(true, true);
    expectPileBox(pile.box(), PileBox{0, 0, 150, 100}, "sliding alone finds no room");
    EXPECT_TRUE(pile.refit(true, true));
    expectPileBox(pile.box(), PileBox{0, 0, 100, 100}, "after the refit");
    EXPECT_EQ(pile.shiftX(2), -60.0);
    EXPECT_EQ(pile.shiftY(2), 50.0);
}
