// The G-code of a package job before encryption: macros, bracket arithmetic, flicker lines.
#include "KivoJobPackageOutput.h"

#include <gtest/gtest.h>

namespace {

// The LED power of 120 differs from the 300 expected in the lines, so a writer that passed it on
// would fail.
SliceSegment plainSegment()
{
    SliceSegment s;
    s.thickness = 0.05;
    s.exposure = 2.5f;
    s.ledPower = 120;
    return s;
}

KivoSliceWoker::LayerInfo layerRecord()
{
    KivoSliceWoker::LayerInfo layer;
    layer.planeHeight = 0.025f;
    layer.thickness = 0.05f;
    layer.liftHeight = 8;
    layer.speed = 5;
    layer.cooldown = 3.0f;
    layer.exposure = 2.5f;
    return layer;
}

TEST(JobGcode, WorkedExampleOfTheFirstLayer)
{
    // The return height is the plane height plus the last argument, 0.025 + 0.025 = 0.050, and the
    // lift adds 8 to it. Layer index 0 names mask 1.
    const QStringList lines = KivoJobPackageOutput::layerLines(0, layerRecord(), plainSegment(), 0.025);
    EXPECT_EQ(lines,
              QStringList({"M6054 \"1.png\"", "G0 Z8.050 F5", "G0 Z0.050 F5", "G4 P3000", "M106 S300", "G4 P2500",
                           "M106 S0", ""}))
        << "LED power is always 300; the trailing | leaves an empty part that is not written";
}

TEST(JobGcode, FlickerSplitsTheExposureBetweenTheTwoMasks)
{
    SliceSegment s = plainSegment();
    s.flicker = true;
    s.flickerRatio = 1.0f;
    s.exposure = 4.0f;
    // The "_f" mask gets ratio / (ratio + 1) of the exposure and the plain mask the rest: 4 s at
    // ratio 1 gives 2 s and 2 s, at ratio 3 it gives 3 s and 1 s. Element 5 is the exposure pause.
    const QStringList lines = KivoJobPackageOutput::layerLines(11, layerRecord(), s, 0.025);
    EXPECT_EQ(lines.first(), "M6054 \"12_f.png\"");
    EXPECT_EQ(lines.at(5), "G4 P2000");
    EXPECT_EQ(KivoJobPackageOutput::flickerLines(11, s),
              QStringList({"M6054 \"12.png\"", "M106 S300", "G4 P2000", "M106 S0", ""}));
    s.flickerRatio = 3.0f;
    EXPECT_EQ(KivoJobPackageOutput::layerLines(0, layerRecord(), s, 0.025).at(5), "G4 P3000");
    EXPECT_EQ(KivoJobPackageOutput::flickerLines(0, s).at(2), "G4 P1000");
}

TEST(JobGcode, BracketGroupsShorterThanFiveCharactersStopTheEvaluation)
{
    // With its brackets this group has five characters and stays as it is; {x+yy} below has six
    // and is evaluated. Results are written with three decimals.
    EXPECT_EQ(KivoJobPackageOutput::evaluateExpressions("G0 Z{1+2} F5"), "G0 Z{1+2} F5");
    EXPECT_EQ(KivoJobPackageOutput::evaluateExpressions("G0 Z{1+2} {10+20}"), "G0 Z{1+2} {10+20}")
        << "evaluation stops at the first short group";
    EXPECT_EQ(KivoJobPackageOutput::evaluateExpressions("A{10+20} B{2*2.5}"), "A30.000 B5.000");
    EXPECT_EQ(KivoJobPackageOutput::evaluateExpressions("A{x+yy}"), "A0.000") << "an unreplaced macro gives 0";
    EXPECT_EQ(KivoJobPackageOutput::evaluateExpressions("no groups"), "no groups");
}

} // namespace
