// The one rule for layer segments: its bounds (inclusive where the tables and fields are), its
// reasons, and its plane count against the slicer's own walk.
#include "KivoSliceSegmentRules.h"
#include "KivoSliceTestScene.h"
#include "KivoSliceWoker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Checks the bounds, the reasons and the plane count that KivoSliceSegmentRules gives for layer
// segments. The first two tests feed single parameters and whole segment lists to the rules, where
// an empty reason means accepted. The third runs a real KivoSliceWoker over a cube and compares
// its planes with the count the rules predict, so the two must change together. The last covers
// the rounding of ratios for packages and what it does to the number of planes.
SliceSegment ruleSegment(double down, double up, double thickness = 0.1)
{
    SliceSegment s = KivoSliceTest::segment(thickness);
    s.downRatio = down;
    s.upRatio = up;
    return s;
}

// Both ends of each range are accepted: 0.01 and 0.5 mm, 0.1 and 25.5 s. The values just outside,
// such as 0.0099 and 0.501 mm or 0.09 s, are refused, so a bound changed from inclusive to
// exclusive shows here.
TEST(SliceSegmentRules, ParameterBoundsAreTheTablesAndTheFields)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        double thickness;
        float exposure;
        bool accepted;
    } rows[] = {
        {0.01, 0.1f, true},   {0.5, 25.5f, true},   {0.05, 2.0f, true},  {0.0099, 2.0f, false},
        {0.501, 2.0f, false}, {1e-12, 2.0f, false}, {inf, 2.0f, false},  {std::nan(""), 2.0f, false},
        {0.1, 0.0f, false},   {0.1, 0.09f, false},  {0.1, -1.0f, false}, {0.1, float(inf), false},
    };
    for (const auto& row : rows) {
        SliceParameter p;
        p.thickness = row.thickness;
        p.exposure = row.exposure;
        EXPECT_EQ(KivoSliceSegmentRules::parameterError(p).isEmpty(), row.accepted)
            << row.thickness << " mm, " << row.exposure << " s";
    }
    // Thickness and exposure hold accepted values, so the NaN alone can cause the refusal.
    SliceParameter flicker;
    flicker.thickness = 0.1;
    flicker.exposure = 2.0f;
    flicker.flickerRatio = std::nanf("");
    EXPECT_FALSE(KivoSliceSegmentRules::parameterError(flicker).isEmpty()) << "a NaN flicker ratio";
}

// Upper ends must not fall from one segment to the next, though they may be equal. Lower ends may
// overlap the segment below, but none may exceed its own upper end: 0.5025 over 0.502 is refused.
TEST(SliceSegmentRules, RatiosLieInTheModelAndInOrder)
{
    const struct
    {
        const char* what;
        QVector<SliceSegment> segments;
        bool accepted;
    } rows[] = {
        {"one segment", {ruleSegment(0, 1)}, true},
        {"three in order", {ruleSegment(0, 0.2), ruleSegment(0.2, 0.6), ruleSegment(0.6, 1)}, true},
        {"an empty top segment", {ruleSegment(0, 1), ruleSegment(1, 1)}, true},
        {"lower ends the slicer does not read", {ruleSegment(0, 0.5), ruleSegment(0, 1)}, true},
        {"an inverted segment", {ruleSegment(0, 0.502), ruleSegment(0.5025, 0.502), ruleSegment(0.502, 1)}, false},
        {"an upper end below the one under it", {ruleSegment(0, 0.6), ruleSegment(0.2, 0.4)}, false},
        {"above the model", {ruleSegment(0, 1.5), ruleSegment(1.5, 1)}, false},
        {"below the plate", {ruleSegment(-0.1, 1)}, false},
        {"not a number", {ruleSegment(0, std::nan(""))}, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(KivoSliceSegmentRules::segmentListError(row.segments).isEmpty(), row.accepted) << row.what;
    EXPECT_TRUE(KivoSliceSegmentRules::segmentListError({}).isEmpty());
    // One segment too many is refused for the length of the list: the repeated upper end of 1 is
    // allowed by the rows above.
    EXPECT_FALSE(KivoSliceSegmentRules::segmentListError(
                     QVector<SliceSegment>(KivoSliceSegmentRules::kMaxSegments + 1, ruleSegment(0, 1)))
                     .isEmpty());
}

TEST(SliceSegmentRules, PlaneCountIsTheSlicersAndStopsPastTheLimit)
{
    KivoSliceWoker worker;
    auto scene = std::make_unique<KivoSliceTest::FakeScene>();
    scene->input.models = {KivoSliceTest::sliceMesh(KivoTest::Meshes::cube(10.0f))};
    worker.setSliceSource(std::move(scene));
    // On the 10 mm range the thickness changes at 3.3 and 5 mm, so the count has to follow the
    // walk across two boundaries.
    const QVector<SliceSegment> segments = {ruleSegment(0, 0.33, 0.05), ruleSegment(0.33, 0.5, 0.5),
                                            ruleSegment(0.5, 1, 0.025)};
    SliderInfo info;
    info.startHeight = 0.025;
    info.endHeight = 10.0;
    info.segments = segments;
    worker.onSliderInfoChanged(info);
    worker.spawnPreprocessLayers(nullptr);
    // The limit of 1000000 lies far above the real count, so nothing is cut off in this
    // comparison.
    EXPECT_EQ(KivoSliceSegmentRules::countPlanes(segments, 0.025, 10.0, 1000000), worker.planeHeights().size());
    EXPECT_EQ(KivoSliceSegmentRules::countPlanes(segments, 0.025, 10.0, 10), 11) << "stops at the limit + 1";
    // A range that starts at its end holds no plane.
    EXPECT_EQ(KivoSliceSegmentRules::countPlanes(segments, 10.0, 10.0, 10), 0);
    EXPECT_TRUE(KivoSliceSegmentRules::jobError(segments, 0.025, 10.0).isEmpty());
    // From 0.005 to 1001 mm in steps of 0.01 mm is just over the limit of 100000 planes.
    EXPECT_FALSE(KivoSliceSegmentRules::jobError({ruleSegment(0, 1, 0.01)}, 0.005, 1001.0).isEmpty())
        << "100,100 planes";
    EXPECT_FALSE(KivoSliceSegmentRules::jobError({}, 0.05, 1e9).isEmpty()) << "a billion 1 mm buckets";
}

TEST(SliceSegmentRules, PackageRatiosWidenToThreeDecimals)
{
    const struct
    {
        const char* name;
        double ratio;
        double written;
    } rows[] = {
        {"three decimals already", 0.002, 0.002},   {"between two: widened", 0.0025, 0.003},
        {"binary 0.29 is not widened", 0.29, 0.29}, {"a hair above: widened", 0.2900001, 0.291},
        {"the bottom", 0.0, 0.0},                   {"the top", 1.0, 1.0},
        {"never past the top", 0.9999, 1.0},
    };
    // Ratios go up to the next thousandth, so 0.2900001 becomes 0.291. Any tolerance that keeps
    // 0.29 in place must stay below that excess of 1e-7.
    for (const auto& row : rows)
        EXPECT_DOUBLE_EQ(KivoSliceSegmentRules::packageRatio(row.ratio), row.written) << row.name;

    // Three decimals on a 60 mm model at 0.05 mm: 0.0025 makes 3 bottom planes, "0.002" would
    // describe 2; the widened ratio gives 4, and those are the planes the package is cut at.
    const double written = KivoSliceSegmentRules::packageRatio(0.0025);
    // The ratio 0.003 ends at 0.18 mm, which takes in the planes at 0.025, 0.075, 0.125 and 0.175
    // mm.
    EXPECT_EQ(KivoSliceSegmentRules::countPlanes({ruleSegment(0, written, 0.05)}, 0.025, 60.0, 1000), 4);
}

} // namespace
