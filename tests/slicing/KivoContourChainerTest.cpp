// Joining the open pieces of a plane into loops: exact joins whatever their length, each open end
// to the start plainly nearest it whatever the gap, any pairing where every end lies on one line,
// nothing where the pairing is in doubt, and nothing of a piece that closes onto no area.
#include "KivoContourChainer.h"

#include <gtest/gtest.h>

#include <QPolygonF>

namespace {

using Piece = KivoContourChainer::Piece;
constexpr std::uint32_t kNone = KivoContourChainer::kNone;

double chainedLoopArea(const QPolygonF& p)
{
    double sum = 0;
    for (int i = 0; i + 1 < p.size(); ++i)
        sum += p[i].x() * p[i + 1].y() - p[i + 1].x() * p[i].y();
    return sum / 2;
}

TEST(ContourChainer, PiecesJoinIntoLoopsWhereThePairingIsPlain)
{
    // The 10 mm square, counter-clockwise, cut into pieces in several ways.
    const struct
    {
        const char* name;
        std::vector<Piece> pieces;
        bool reverse;
        int loops, open;
        double area;
    } rows[] = {
        {"two pieces that run into each other's start: one ring, however far apart the ends",
         {{{{10, 0}, {10, 10}, {0, 10}, {0, 5}}, 3, 7}, {{{0, 5}, {0, 0}, {10, 0}}, 7, 3}},
         false,
         1,
         0,
         100.0},
        {"a 1.5 mm gap at a hole's rim is bridged",
         {{{{1.5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 1, kNone}},
         false,
         1,
         0,
         100.0},
        {"bridged, then turned for a mirrored mesh",
         {{{{1.5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 1, kNone}},
         true,
         1,
         0,
         -100.0},
        {"a 3 mm gap whose end has no other start to go to is bridged too",
         {{{{3, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 1, kNone}},
         false,
         1,
         0,
         100.0},
        {"so is an open base as wide as the model, one rim to the other",
         {{{{10, 0}, {10, 10}, {0, 10}, {0, 0}}, 1, kNone}},
         false,
         1,
         0,
         100.0},
        {"two holes in one outline: each end goes to the start across its own hole",
         {{{{10, 4}, {10, 10}, {0, 10}, {0, 7}}, 1, kNone}, {{{0, 3}, {0, 0}, {10, 0}, {10, 1}}, 2, kNone}},
         false,
         1,
         0,
         100.0},
        {"two walls whose ends are as near their own starts as each other's: left open",
         {{{{0, 0}, {10, 0}}, 1, kNone}, {{{10, 10}, {0, 10}}, 2, kNone}},
         false,
         0,
         2,
         0.0},
        {"a lid on the rim of an opening: every end on the rim's line, so any pairing fills the same",
         {{{{0, 10}, {0, 0}, {10, 0}, {10, 10}}, 1, kNone}, {{{7, 10}, {7, 12}, {3, 12}, {3, 10}}, 2, kNone}},
         false,
         1,
         0,
         108.0},
        {"ends a threshold off the line count as on it",
         {{{{0, 10}, {0, 0}, {10, 0}, {10, 10.03}}, 1, kNone}, {{{7, 10}, {7, 12}, {3, 12}, {3, 10.02}}, 2, kNone}},
         false,
         1,
         0,
         108.0 + 0.5 * (0.03 * 3 + 0.02 * 3)},
        {"the lid's ends lifted off the rim: in doubt, left open",
         {{{{0, 10}, {0, 0}, {10, 0}, {10, 10}}, 1, kNone}, {{{7, 10.5}, {7, 12}, {3, 12}, {3, 10.5}}, 2, kNone}},
         false,
         0,
         2,
         0.0},
        {"an exact join and a bridged rim together",
         {{{{0, 8}, {0, 0}, {10, 0}}, 5, kNone}, {{{10, 1}, {10, 10}, {0, 10}}, 9, 5}},
         false,
         1,
         0,
         100.0},
        {"a 5 mm wall cut across, whose faces on both sides are missing, closes onto nothing: open",
         {{{{0, 0}, {0, 2.5}, {0, 5}}, 1, kNone}},
         false,
         0,
         1,
         0.0},
        {"so do two such walls far apart",
         {{{{0, 0}, {0, 2.5}, {0, 5}}, 1, kNone}, {{{40, 5}, {40, 2.5}, {40, 0}}, 2, kNone}},
         false,
         0,
         2,
         0.0},
        // Two triangles of 4 mm² that meet at the origin, traced as one figure-eight: their signed
        // areas cancel, yet the loop encloses both, each kept as a loop of its own.
        {"a figure-eight whose lobes cancel is kept as its two lobes",
         {{{{0, 0}, {2, 2}, {2, -2}, {-2, 2}, {-2, -2}, {-1, -1}}, 1, kNone}},
         false,
         2,
         0,
         4.0},
        {"so it is for a mirrored mesh, each lobe counter-clockwise",
         {{{{0, 0}, {2, 2}, {2, -2}, {-2, 2}, {-2, -2}, {-1, -1}}, 1, kNone}},
         true,
         2,
         0,
         4.0},
        {"a 0.2 mm sliver at a ragged rim beside a ring that closes is dropped, not open",
         {{{{10, 0}, {10, 10}, {0, 10}, {0, 5}}, 3, 7},
          {{{0, 5}, {0, 0}, {10, 0}}, 7, 3},
          {{{20, 0}, {20, 0.2}}, 9, kNone}},
         false,
         1,
         0,
         100.0},
    };
    for (const auto& row : rows) {
        QVector<QPolygonF> loops;
        EXPECT_EQ(KivoContourChainer::chain(row.pieces, 0.035, row.reverse, loops), row.open) << row.name;
        ASSERT_EQ(loops.size(), row.loops) << row.name;
        if (loops.isEmpty())
            continue;
        for (const QPolygonF& loop : loops)
            EXPECT_EQ(loop.first(), loop.last()) << row.name << ": the first point repeated last";
        for (const QPolygonF& loop : loops)
            EXPECT_NEAR(chainedLoopArea(loop), row.area, 1e-9) << row.name;
    }
}

} // namespace

TEST(ContourChainer, AWideChordIsAGuessUnlessItFollowsAFlatRim)
{
    // The 10 mm square open along its base, closed by one chord from (0, 0) to the start at
    // (x, 0); the rim edges at the two ends decide whether the chord runs where a flat rim's
    // missing surface would.
    const auto base = [](double x, const QVector3D& startRim, const QVector3D& endRim) {
        Piece piece{{{x, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 1, kNone};
        piece.startRim = startRim;
        piece.endRim = endRim;
        return std::vector<Piece>{piece};
    };
    const struct
    {
        const char* name;
        std::vector<Piece> pieces;
        int guessed;
    } rows[] = {
        {"a rim cut flat, slanted across the plane: no guess", base(10, {-1, 0, 1}, {1, 0, 2}), 0},
        {"a rim edge a few degrees off that plane still follows it", base(10, {-1, 0.05f, 1}, {1, 0, 2}), 0},
        {"a ragged rim, its edges leaning each its own way", base(10, {0, 1, 1}, {1, 0, 2}), 1},
        {"a rim the tracer did not see (damaged topology)", base(10, {}, {}), 1},
        {"a gap narrow enough to bridge shortest first is never a guess", base(1.5, {0, 1, 1}, {1, 0, 2}), 0},
    };
    for (const auto& row : rows) {
        QVector<QPolygonF> loops;
        int guessed = -1;
        EXPECT_EQ(KivoContourChainer::chain(row.pieces, 0.035, false, loops, &guessed), 0) << row.name;
        EXPECT_EQ(loops.size(), 1) << row.name << ": closed either way";
        EXPECT_EQ(guessed, row.guessed) << row.name;
    }
}
