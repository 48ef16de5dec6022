// The layer slider's segment list without events: first-three insertion and upkeep, adding,
// deleting, resin and thickness changes, selection and what the slider publishes, in order.
#include "KivoBoundingBoxf.h"
#include "KivoColorSlider.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoSliceConfigureModel.h"
#include "KivoSliceSettingManager.h"
#include "KivoSliderSettingsOwner.h"
#include "SliceInfo.h"
#include "SliderInfo.h"
#include "SliderShowInfo.h"

#include <QSignalSpy>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>

namespace {

// The slider and the expected values both come from this one model, so most checks hold whatever
// numbers the resin tables contain.
KivoSliceConfigureModel* configModel()
{
    return KivoSliceSettingManager::getInstance()->getSliceConfigModel();
}

// Records the names of the slider's signals in emission order, with the last payloads.
struct SignalLog : QObject
{
    // A fixture's owner is connected before any log, so it hears a proposal first. What the slider
    // emits while the owner shows the settings is therefore logged ahead of the proposal itself,
    // which is why "showInfo" can stand before "info". With the log as context object, the
    // connections end when it is destroyed, before the slider.
    explicit SignalLog(KivoColorSlider* slider)
    {
        connect(slider, &KivoColorSlider::changeUpViewParameter, this, [this](SliceInfo info, bool flag) {
            names << QStringLiteral("up");
            lastUp = info;
            upFlag = flag;
        });
        connect(slider, &KivoColorSlider::changeDownViewParameter, this, [this](SliceInfo info, bool flag) {
            names << QStringLiteral("down");
            lastDown = info;
            downFlag = flag;
        });
        connect(slider, &KivoColorSlider::showConfigureView, this, [this] { names << QStringLiteral("show"); });
        connect(slider, &KivoColorSlider::hideConfigureView, this, [this] { names << QStringLiteral("hide"); });
        connect(slider, &KivoColorSlider::handlePositionChanged, this,
                [this](int) { names << QStringLiteral("position"); });
        connect(slider, &KivoColorSlider::handleHeightChanged, this, [this](double height) {
            names << QStringLiteral("height");
            lastHeight = height;
        });
        connect(slider, &KivoColorSlider::sliderInfoChanged, this, [this](SliderInfo info) {
            names << QStringLiteral("info");
            lastInfo = info;
        });
        connect(slider, &KivoColorSlider::sliderShowInfoChanged, this, [this](SliderShowInfo info) {
            names << QStringLiteral("showInfo");
            lastShow = info;
        });
    }
    // Whole names are compared, so counting "info" does not include "showInfo".
    int count(const QString& name) const { return names.count(name); }

    // Tests clear this list between steps but leave the payloads below as they are, so a payload
    // proves something about a step only together with its name or a changed value.
    QStringList names;
    SliceInfo lastUp, lastDown;
    // The flag sent with each panel's record, true for the panel that edits the first-three
    // segment. Both start as false, so a test that expects true also proves that the signal came.
    bool upFlag = false, downFlag = false;
    double lastHeight = 0.0;
    SliderInfo lastInfo;
    SliderShowInfo lastShow;
};

// Each test gets a slider that has no model height yet and an owner that takes proposals at once,
// so a test can call a method and read the resulting list on the next line.
class ColorSliderSegments : public testing::Test
{
protected:
    void SetUp() override
    {
        // One test below switches the singleton to another printer, so each test sets the type it
        // needs and does not rely on the order of the tests.
        KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO PLUS"));
        slider = std::make_unique<KivoColorSlider>(nullptr, configModel());
        SliceUiTest::takeEveryProposal(slider.get());
        slider->resize(43, 410);
    }

    // A 20 mm model whose first-three segment has layers of `firstThree` mm.
    void heightWithFirstThree(double height, double firstThree)
    {
        // The first height inserts the first-three segment and selects handle 1, which the lower
        // panel's change needs to reach segment 0. Handle 1 stays selected afterwards, so a test
        // that wants another selection has to set it.
        slider->setModelHeight(height);
        SliceInfo info = slider->spawnSliceInfo(0);
        info.thickness = firstThree;
        slider->onDownChangeParameter(info);
    }

    std::unique_ptr<KivoColorSlider> slider;
};

TEST_F(ColorSliderSegments, StartsWithOneSegmentOfResinZeroAndPublishesNothing)
{
    // The log is connected to a finished slider, so it covers only the calls made in this test.
    SignalLog log(slider.get());
    const ResinSetting resin = configModel()->getResinSetting(0);
    const QVector<SliceSegment> segments = slider->getSegmentList();
    ASSERT_EQ(segments.size(), 1);
    EXPECT_EQ(segments[0].upRatio, 1.0);
    EXPECT_EQ(segments[0].downRatio, 0.0);
    EXPECT_EQ(segments[0].resinType, 0);
    EXPECT_EQ(segments[0].preferenceName, QStringLiteral("Default"));
    // Before there is a height the only segment takes the defaults for the other layers, not those
    // for the first three.
    EXPECT_EQ(segments[0].thickness, resin.othersPreference.parameter.thickness);
    EXPECT_EQ(segments[0].exposure, resin.othersPreference.parameter.exposure);
    EXPECT_EQ(slider->getSelected(), -1);
    // Neither a height of zero nor a box built without corners may count as a model, or ratios
    // would be worked out against no height.
    slider->setModelHeight(0.0);
    slider->onChanged(KivoBoundingBoxf());
    EXPECT_TRUE(log.names.isEmpty()) << "no height yet, nothing published: " << log.names.join(',').toStdString();
}

TEST_F(ColorSliderSegments, MorvoCStartsWithFlickeringAndLowSpeed)
{
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO C"));
    // The fixture's slider was built for the other printer, and the starting values are taken when
    // a slider is built, so this test makes its own after the switch.
    KivoColorSlider morvoC(nullptr, configModel());
    SliceUiTest::takeEveryProposal(&morvoC);
    morvoC.setModelHeight(20.0);
    ASSERT_EQ(morvoC.getSegmentList().size(), 2);
    // The loop covers the first-three segment too, which was inserted after construction and must
    // start with the same flicker values and speed.
    for (const SliceSegment& segment : morvoC.getSegmentList()) {
        EXPECT_TRUE(segment.flicker);
        EXPECT_FLOAT_EQ(segment.flickerValue, 4.0f);
        EXPECT_FLOAT_EQ(segment.flickerRatio, 5.0f);
        EXPECT_EQ(segment.speed, 10);
    }
    // The panels fix the speed of this printer; the defaults of a resin with another speed (a
    // user's resin, say) do not move it.
    const int dentalCast = 17;
    // Guards the premise: if this resin's own speed were 10, the check after the resin change
    // would pass without showing anything.
    ASSERT_NE(configModel()->getResinSetting(dentalCast).othersPreference.parameter.speed, 10);
    morvoC.onResinTypeChanged(dentalCast);
    for (const SliceSegment& segment : morvoC.getSegmentList()) {
        EXPECT_EQ(segment.resinType, dentalCast);
        EXPECT_EQ(segment.speed, 10);
    }
}

TEST_F(ColorSliderSegments, FirstHeightInsertsFirstThreeAndSelectsHandleOne)
{
    SignalLog log(slider.get());
    // The box spans 0 to 20 in z, which gives the model height of 20 mm used in the ratios below.
    slider->onChanged(KivoBoundingBoxf(QVector3D(-5, -5, 0), QVector3D(5, 5, 20)));
    const QVector<SliceSegment> segments = slider->getSegmentList();
    ASSERT_EQ(segments.size(), 2);
    const double t = configModel()->getResinSetting(0).firstThreePreference.parameter.thickness;
    EXPECT_DOUBLE_EQ(segments[0].upRatio, 3 * t / 20.0);
    EXPECT_DOUBLE_EQ(segments[1].downRatio, segments[0].upRatio);
    EXPECT_EQ(slider->getSelected(), 1);
    EXPECT_TRUE(log.downFlag) << "the lower panel edits the first-three segment";
    EXPECT_FALSE(log.upFlag);
    // The owner of the settings takes the proposal and shows it before a later listener hears of
    // it; the selection of handle 1 follows what is shown.
    EXPECT_EQ(log.names, (QStringList{"showInfo", "info", "up", "down", "position", "height"}))
        << "the insertion with the height is one proposal: " << log.names.join(',').toStdString();
    EXPECT_DOUBLE_EQ(log.lastHeight, 3 * t);

    // Later heights keep the boundaries' ratios but refit the first-three top.
    slider->addSegment(0.5);
    // Doubling the height leaves the added boundary at ratio 0.5, so it moves from 10 to 20 mm.
    // The first-three top must stay at three layers in millimetres, so its ratio halves instead.
    slider->setModelHeight(40.0);
    const QVector<SliceSegment> after = slider->getSegmentList();
    ASSERT_EQ(after.size(), 3);
    EXPECT_DOUBLE_EQ(after[0].upRatio, 3 * t / 40.0);
    EXPECT_DOUBLE_EQ(after[2].downRatio, 0.5);
}

TEST_F(ColorSliderSegments, TwentyMillimetreModelWithFiveHundredthsFirstLayers)
{
    SignalLog log(slider.get());
    heightWithFirstThree(20.0, 0.05);
    const QVector<SliceSegment> segments = slider->getSegmentList();
    // Three layers of 0.05 mm end at 0.15 mm, ratio 0.0075 of 20 mm. Both neighbours must hold the
    // same value, since one's upper end is the other's lower end.
    EXPECT_DOUBLE_EQ(segments[0].upRatio, 0.15 / 20.0) << "handle 1 at three layers of 0.05 mm";
    EXPECT_DOUBLE_EQ(segments[1].downRatio, 0.15 / 20.0);
    EXPECT_DOUBLE_EQ(log.lastInfo.startHeight, 0.025) << "the first plane lies half a layer up";
    EXPECT_DOUBLE_EQ(log.lastInfo.endHeight, 20.0);
    EXPECT_EQ(log.lastInfo.segments.size(), 2);
    EXPECT_DOUBLE_EQ(slider->getFirstLayerHeight(), 0.025);
    // Handle 1 is still selected from the insertion, and the number counts the layers below it:
    // 0.15 / 0.05 = 3.
    EXPECT_EQ(slider->getHandleLayerNumber(), 3);
    ASSERT_EQ(log.lastShow.segments.size(), 2);
    EXPECT_NEAR(log.lastShow.segments[0].upperHeight, 0.15, 1e-12);
    EXPECT_NEAR(log.lastShow.segments[1].lowerHeight, 0.15, 1e-12);
    EXPECT_DOUBLE_EQ(log.lastShow.segments[1].upperHeight, 20.0);
    // The same colour as colorOfThickness() gives for 0.05 mm, so the view's bands match the
    // slider's.
    EXPECT_EQ(log.lastShow.segments[0].color, QColor(128, 84, 192));
}

TEST_F(ColorSliderSegments, ThickerFirstLayersSwallowTwoSegmentsInOneStep)
{
    heightWithFirstThree(20.0, 0.1); // top at 0.3 mm
    // The bands are now 0 to 0.3, 0.3 to 0.4, 0.4 to 0.5 and 0.5 to 20 mm.
    slider->addSegment(0.4 / 20.0);
    slider->addSegment(0.5 / 20.0);
    ASSERT_EQ(slider->getSegmentList().size(), 4);
    slider->setSelected(1);

    SignalLog log(slider.get());
    SliceInfo info = slider->spawnSliceInfo(0);
    info.thickness = 0.2; // top at 0.6 mm, above both added boundaries
    slider->onDownChangeParameter(info);

    const QVector<SliceSegment> segments = slider->getSegmentList();
    ASSERT_EQ(segments.size(), 2);
    EXPECT_DOUBLE_EQ(segments[0].upRatio, 0.6 / 20.0);
    EXPECT_DOUBLE_EQ(segments[1].downRatio, 0.6 / 20.0);
    // A deleted boundary leaves its height to the segment below. Segment 1 therefore takes over
    // both upper bands and reaches 1.0, while its lower end moves up from 0.3 to 0.6 mm.
    EXPECT_EQ(segments[1].upRatio, 1.0) << "the merged segment keeps the top";
    // Two boundaries go and a third moves, yet listeners must not be sent the states in between.
    EXPECT_EQ(log.count("info"), 1) << "one publication for the whole change";
    EXPECT_EQ(slider->getSelected(), 1);
}

TEST_F(ColorSliderSegments, UpkeepThatDeletesBelowTheSelectionClearsIt)
{
    heightWithFirstThree(20.0, 0.1); // top at 0.3 mm = ratio 0.015
    slider->addSegment(0.02);
    slider->addSegment(0.5);
    slider->setSelected(3);
    SignalLog log(slider.get());
    // The first three layers still end at 0.3 mm, and 0.3 / 10 = 0.03 lies above the boundary at
    // 0.02, which is deleted. The one at 0.5 stays.
    slider->setModelHeight(10.0); // the top now lies at ratio 0.03, above boundary 2
    EXPECT_EQ(slider->getSegmentList().size(), 3);
    // Index 3 names no boundary in a list of three, so keeping it would leave the selection
    // pointing past the end.
    EXPECT_EQ(slider->getSelected(), -1) << "boundary 3 moved down to index 2: no selection";
    EXPECT_TRUE(log.names.contains("hide"));
}

TEST_F(ColorSliderSegments, ModelLowerThanThreeFirstLayers)
{
    heightWithFirstThree(0.2, 0.1);
    const QVector<SliceSegment> segments = slider->getSegmentList();
    ASSERT_EQ(segments.size(), 2);
    // Three layers of 0.1 mm would end at 1.5 times the model's height, the second segment then
    // running from 1.5 down to 1: an inverted band. The first-three segment ends at the top.
    EXPECT_DOUBLE_EQ(segments[0].upRatio, 1.0) << "the first-three segment ends at the model's top";
    EXPECT_DOUBLE_EQ(segments[1].downRatio, 1.0);
    EXPECT_EQ(segments[1].upRatio, 1.0) << "the second segment is empty, not inverted";
    // Handle 1 is selected, and its range shows the empty segment above it by a maximum below the
    // handle's own number.
    EXPECT_LT(slider->getHandleMaximum(), slider->getHandleLayerNumber()) << "the second segment has no layers";
}

// Lists and parameters from outside (a project, a preset through a panel) that no job could slice
// stay out of the slider: none reaches its layer count (run on the GUI thread) or the slicer.
struct RefusedList
{
    // Also used as the name of the generated test, so it must be unique and made of letters,
    // digits and underscores.
    const char* name;
    int segment; // which segment of the good list is changed
    // Applied to one segment of a copy of the good list, so each row breaks a single rule.
    std::function<void(SliceSegment&)> change;
};

// GoogleTest finds this overload by argument type; without it a failing row would be printed as
// the raw bytes of the struct.
void PrintTo(const RefusedList& row, std::ostream* out)
{
    *out << row.name;
}

class ColorSliderRefusedLists : public ColorSliderSegments, public testing::WithParamInterface<RefusedList>
{
};

// One bad segment must make the slider refuse the whole list. Taking over the good segments and
// dropping the rest would leave bands that do not meet.
TEST_P(ColorSliderRefusedLists, LeaveTheSliderAsItWas)
{
    heightWithFirstThree(20.0, 0.05);
    slider->addSegment(0.5);
    const QVector<SliceSegment> good = slider->getSegmentList();
    ASSERT_EQ(good.size(), 3);
    QVector<SliceSegment> bad = good;
    GetParam().change(bad[GetParam().segment]);
    SignalLog log(slider.get());
    slider->setSegmentList(bad);
    slider->setSelected(2); // what the page does next with a project's selection
    EXPECT_EQ(log.count("info"), 0) << "nothing was published";
    // The owner would have taken any proposal at once, so the list read here shows whether
    // something slipped through.
    const QVector<SliceSegment> kept = slider->getSegmentList();
    ASSERT_EQ(kept.size(), good.size());
    for (int i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].thickness, good[i].thickness) << i;
        EXPECT_EQ(kept[i].upRatio, good[i].upRatio) << i;
    }
}

// The good list ends at ratios 0.0075, 0.5 and 1. A thickness of 1e-12 mm in segment 2, 10 mm
// high, would mean 1e13 layers to count. NaN has a row of its own because every ordered comparison
// with it is false, so a check for "too small" or "too large" alone lets it pass. The lower end of
// 0.6 lies above segment 1's upper end of 0.5.
INSTANTIATE_TEST_SUITE_P(
    Rows, ColorSliderRefusedLists,
    testing::Values(RefusedList{"ThicknessOfOnePicometre", 2, [](SliceSegment& s) { s.thickness = 1e-12; }},
                    RefusedList{"ThicknessBelowTheTables", 2, [](SliceSegment& s) { s.thickness = 0.005; }},
                    RefusedList{"ThicknessNotANumber", 1, [](SliceSegment& s) { s.thickness = std::nan(""); }},
                    RefusedList{"UpRatioOfOneHundredMillion", 2, [](SliceSegment& s) { s.upRatio = 1e8; }},
                    RefusedList{"UpRatioInfinite", 2,
                                [](SliceSegment& s) { s.upRatio = std::numeric_limits<double>::infinity(); }},
                    RefusedList{"LowerEndAboveUpperEnd", 1, [](SliceSegment& s) { s.downRatio = 0.6; }},
                    RefusedList{"NoExposure", 1, [](SliceSegment& s) { s.exposure = 0.0f; }}),
    [](const testing::TestParamInfo<RefusedList>& info) { return info.param.name; });

TEST_F(ColorSliderSegments, PanelValuesNoJobCouldPrintAreNotTaken)
{
    heightWithFirstThree(20.0, 0.05);
    slider->addSegment(0.5);
    // With handle 2 selected the upper panel edits segment 2 and the lower one segment 1, so each
    // value below is tried through both paths.
    slider->setSelected(2);
    const QVector<SliceSegment> before = slider->getSegmentList();
    SignalLog log(slider.get());
    for (const double thickness : {1e-12, 0.005, 0.6, std::numeric_limits<double>::infinity()}) {
        // The record starts from the segment's present values, so the thickness is the one thing
        // that can cause the refusal.
        SliceInfo up = slider->spawnSliceInfo(2);
        up.thickness = thickness;
        slider->onUpChangeParameter(up);
        SliceInfo down = slider->spawnSliceInfo(1);
        down.thickness = thickness;
        slider->onDownChangeParameter(down);
    }
    SliceInfo dark = slider->spawnSliceInfo(2);
    dark.exposure = 0.0f;
    slider->onUpChangeParameter(dark);
    // Nine changes were tried, four thicknesses through two panels and one exposure, and none may
    // lead to a proposal.
    EXPECT_EQ(log.count("info"), 0);
    EXPECT_EQ(slider->getSegmentList()[2].thickness, before[2].thickness);
    EXPECT_EQ(slider->getSegmentList()[1].thickness, before[1].thickness);
    EXPECT_EQ(slider->getSegmentList()[2].exposure, before[2].exposure);
}

TEST_F(ColorSliderSegments, AddingSplitsStrictlyInsideAndAlwaysPublishes)
{
    heightWithFirstThree(20.0, 0.05);
    slider->setSelected(1);
    SignalLog log(slider.get());
    slider->addSegment(0.5);
    QVector<SliceSegment> segments = slider->getSegmentList();
    ASSERT_EQ(segments.size(), 3);
    // The ratio must be stored exactly as given and be the same in both segments, so this is a
    // plain comparison without tolerance.
    EXPECT_EQ(segments[1].upRatio, 0.5);
    EXPECT_EQ(segments[2].downRatio, 0.5);
    EXPECT_EQ(segments[2].upRatio, 1.0);
    EXPECT_EQ(segments[2].exposure, segments[1].exposure) << "the new segment copies the split one";
    // The new boundary gets index 2, above the selected handle, so index 1 still names the same
    // boundary and the selection can stay.
    EXPECT_EQ(slider->getSelected(), 1);

    const struct
    {
        const char* name;
        double ratio;
    } unchanged[] = {{"on a boundary", 0.5}, {"at the top", 1.0}, {"above the model", 1.2}, {"at the plate", 0.0}};
    // Splitting at a boundary or at an end would create a segment of no height, and 1.2 lies in no
    // segment. The list stays as it is, but one proposal goes out each time all the same.
    for (const auto& row : unchanged) {
        log.names.clear();
        slider->addSegment(row.ratio);
        EXPECT_EQ(slider->getSegmentList().size(), 3) << row.name;
        EXPECT_EQ(log.count("info"), 1) << row.name << ": publishes anyway";
    }
}

TEST_F(ColorSliderSegments, DeletingMergesIntoTheSegmentBelow)
{
    heightWithFirstThree(20.0, 0.05);
    slider->addSegment(0.5);
    slider->setSelected(2);
    SignalLog log(slider.get());
    slider->deleteSegment(2);
    const QVector<SliceSegment> segments = slider->getSegmentList();
    ASSERT_EQ(segments.size(), 2);
    // Segment 1 ended at 0.5 and now runs to the top, taking the height of the segment deleted
    // above it.
    EXPECT_EQ(segments[1].upRatio, 1.0);
    EXPECT_EQ(slider->getSelected(), -1);
    // Only the first two names are compared. The selection has to go before the rest of the
    // deletion is announced, or listeners would hear of a handle that no longer exists.
    EXPECT_EQ(log.names.mid(0, 2), (QStringList{"height", "hide"})) << "selection cleared first";

    // Index 0 is the plate and not a boundary between two segments; 5 lies beyond the list of two.
    slider->deleteSegment(0);
    slider->deleteSegment(5);
    EXPECT_EQ(slider->getSegmentList().size(), 2) << "indices that name no boundary are ignored";
}

TEST_F(ColorSliderSegments, ResinChangeTakesTheResinDefaultsEverywhere)
{
    heightWithFirstThree(20.0, 0.1);
    slider->addSegment(0.5);
    SliceInfo named = slider->spawnSliceInfo(2);
    // A name other than the default is set first, so that the return to "Default" after the resin
    // change can be seen.
    named.preferenceName = QStringLiteral("Mine");
    slider->setSelected(2);
    slider->onUpChangeParameter(named);
    ASSERT_EQ(slider->getSegmentList()[2].preferenceName, QStringLiteral("Mine"));

    const int dentalCast = 17;
    const ResinSetting resin = configModel()->getResinSetting(dentalCast);
    SignalLog log(slider.get());
    slider->onResinTypeChanged(dentalCast);
    const QVector<SliceSegment> segments = slider->getSegmentList();
    for (int i = 0; i < segments.size(); ++i) {
        // The first-three segment has defaults of its own in each resin; the segments above it
        // share the others.
        const SliceParameter& expected =
            i == 0 ? resin.firstThreePreference.parameter : resin.othersPreference.parameter;
        EXPECT_EQ(segments[i].resinType, dentalCast) << "segment " << i;
        EXPECT_EQ(segments[i].preferenceName, QStringLiteral("Default")) << "segment " << i;
        EXPECT_EQ(segments[i].thickness, expected.thickness) << "segment " << i;
        EXPECT_EQ(segments[i].exposure, expected.exposure) << "segment " << i;
    }
    EXPECT_EQ(segments[2].downRatio, 0.5) << "ratios are not touched";
    EXPECT_EQ(log.count("info"), 1) << "one proposal for every segment: " << log.names.join(',').toStdString();
    // Only the finished change may reach the panels, not one update for each segment.
    EXPECT_EQ(log.count("up"), 1) << "the panels are shown the records in use once";
    EXPECT_EQ(log.lastUp.resinId, dentalCast);

    log.names.clear();
    slider->onResinTypeChanged(dentalCast);
    EXPECT_TRUE(log.names.isEmpty()) << "the same resin again changes nothing";
}

TEST_F(ColorSliderSegments, AllThicknessTakesTheRowOfTheResin)
{
    heightWithFirstThree(20.0, 0.1);
    slider->addSegment(0.5);
    const QVector<ThicknessItem> rows = configModel()->getRecommendExposureList(0);
    // Stops the test when the table is empty, because last() needs at least one row.
    ASSERT_FALSE(rows.isEmpty());
    const ThicknessItem row = rows.last();
    // The thickness is passed as text, in the form the table holds it, and the slider looks up the
    // exposure that belongs to it.
    slider->onChangedAllThickness(row.thickness);
    const QVector<SliceSegment> segments = slider->getSegmentList();
    // Only the thickness is checked for segment 0; the row's exposure is expected from segment 1
    // upwards.
    EXPECT_EQ(segments[0].thickness, row.thickness.toDouble());
    for (int i = 1; i < segments.size(); ++i) {
        EXPECT_EQ(segments[i].thickness, row.thickness.toDouble()) << i;
        EXPECT_EQ(segments[i].exposure, row.exposure.toFloat()) << i;
    }
    // A thickness that the resin has no row for is still taken, with a fixed exposure in place of
    // a recommended one.
    slider->onChangedAllThickness(QStringLiteral("0.0123"));
    EXPECT_EQ(slider->getSegmentList()[1].exposure, 1.0f) << "no row: exposure 1.0";
}

TEST_F(ColorSliderSegments, SegmentListOfOneIsIgnoredAndBadSelectionsBecomeNone)
{
    heightWithFirstThree(20.0, 0.05);
    slider->addSegment(0.5);
    const QVector<SliceSegment> before = slider->getSegmentList();
    SignalLog log(slider.get());
    // A usable list has at least the first-three segment and one above it, so a single segment is
    // dropped without any signal.
    slider->setSegmentList({SliceSegment()});
    EXPECT_EQ(slider->getSegmentList().size(), before.size());
    EXPECT_TRUE(log.names.isEmpty());

    // With three segments only 1 and 2 name boundaries. 0 is the plate, 3 is the first index past
    // the end, and a project could hold any number.
    for (int bad : {0, 3, 7, -4}) {
        // A valid handle is selected before each bad one, so that -1 must come from the refusal
        // and not from the step before.
        slider->setSelected(2);
        log.names.clear();
        slider->setSelected(bad);
        EXPECT_EQ(slider->getSelected(), -1) << "stored index " << bad;
        EXPECT_DOUBLE_EQ(log.lastHeight, -500.0) << "stored index " << bad;
        EXPECT_EQ(slider->getHandleLayerNumber(), 0) << "stored index " << bad;
    }

    // A stored list shorter than the selection clears it; a stored list is not given another
    // first-three segment by a later height.
    slider->setSelected(2);
    QVector<SliceSegment> two = before.mid(0, 2);
    // The first two segments end at 0.5, so the upper one is stretched to make the shortened list
    // reach the model's top again.
    two[1].upRatio = 1.0;
    slider->setSegmentList(two);
    EXPECT_EQ(slider->getSelected(), -1);
    // The stored list already has its first-three segment. Were it taken for a fresh slider, this
    // height would insert another and the size would be 3.
    slider->setModelHeight(30.0);
    EXPECT_EQ(slider->getSegmentList().size(), 2);
}

TEST_F(ColorSliderSegments, SelectingPublishesInOrder)
{
    heightWithFirstThree(20.0, 0.05);
    slider->addSegment(0.5);
    // The configure view is announced only in slice mode, so without this the last name below
    // would be absent.
    slider->onOperationModeChanged(7);
    SignalLog log(slider.get());
    slider->setSelected(2);
    // Both panels receive their records before "show", so they never open with the values of
    // another handle.
    EXPECT_EQ(log.names, (QStringList{"up", "down", "position", "height", "show"}));
    EXPECT_FALSE(log.downFlag);
    // Ratio 0.5 of the 20 mm model; the signal carries millimetres and not the ratio.
    EXPECT_DOUBLE_EQ(log.lastHeight, 10.0);
    log.names.clear();
    slider->setSelected(-1);
    EXPECT_EQ(log.names, (QStringList{"height", "hide"}));
    EXPECT_DOUBLE_EQ(log.lastHeight, -500.0) << "the white line goes below the plate";

    slider->onOperationModeChanged(3);
    slider->setSelected(2);
    // The names were cleared before the last deselection, so a "show" found here could come only
    // from selecting in the other mode.
    EXPECT_FALSE(log.names.contains("show")) << "panels only in slice mode";
}

TEST_F(ColorSliderSegments, ResetKeepsFirstAndTopTwoWithoutGaps)
{
    heightWithFirstThree(20.0, 0.05);
    for (double ratio : {0.2, 0.4, 0.6})
        slider->addSegment(ratio);
    ASSERT_EQ(slider->getSegmentList().size(), 5);
    slider->setSelected(4);
    SignalLog log(slider.get());
    slider->resetSegments();
    const QVector<SliceSegment> segments = slider->getSegmentList();
    ASSERT_EQ(segments.size(), 3);
    EXPECT_DOUBLE_EQ(segments[0].upRatio, 0.15 / 20.0);
    // The boundaries at 0.2 and 0.4 go. The middle segment then has to reach down to the
    // first-three top, so it runs from 0.0075 to 0.6.
    EXPECT_DOUBLE_EQ(segments[1].downRatio, segments[0].upRatio) << "no height is left without a segment";
    EXPECT_EQ(segments[1].upRatio, 0.6);
    EXPECT_EQ(segments[2].downRatio, 0.6);
    // The boundary at 0.6 had index 4 and now has index 2. The selection is an index, so it is
    // cleared and not carried over.
    EXPECT_EQ(slider->getSelected(), -1) << "the selected boundary moved down";
    EXPECT_EQ(log.count("info"), 1);

    // The reset result is itself three segments, so a second call must find nothing to do and send
    // nothing.
    log.names.clear();
    slider->resetSegments();
    EXPECT_TRUE(log.names.isEmpty()) << "three segments: nothing to reset";
}

TEST_F(ColorSliderSegments, ParameterChangesNeedASelection)
{
    heightWithFirstThree(20.0, 0.05);
    slider->addSegment(0.5);
    slider->setSelected(-1);
    SignalLog log(slider.get());
    SliceInfo info = slider->spawnSliceInfo(1);
    info.exposure = 9.5f;
    slider->onUpChangeParameter(info);
    slider->onDownChangeParameter(info);
    EXPECT_TRUE(log.names.isEmpty());

    slider->setSelected(2);
    log.names.clear();
    // The record was made from segment 1 but lands in segment 2: the selected handle and the panel
    // decide the target, not the segment that the record came from.
    slider->onUpChangeParameter(info);
    EXPECT_EQ(slider->getSegmentList()[2].exposure, 9.5f);
    EXPECT_EQ(log.count("info"), 1) << log.names.join(',').toStdString();
    EXPECT_EQ(log.count("showInfo"), 1);
    EXPECT_FLOAT_EQ(log.lastUp.exposure, 9.5f) << "the panel is shown the value in use";

    // Only the flicker fields are filled in, and they go to every segment, not just to the two
    // beside the selected handle.
    SliceInfo flicker;
    flicker.flicker = true;
    flicker.flickerValue = 3.0f;
    flicker.flickerRatio = 2.0f;
    log.names.clear();
    slider->onInitFrinkValue(flicker);
    EXPECT_EQ(log.count("info"), 1) << "flicker values are proposed at once: the slider keeps no copy of its own";
    for (const SliceSegment& segment : slider->getSegmentList())
        EXPECT_TRUE(segment.flicker && segment.flickerValue == 3.0f && segment.flickerRatio == 2.0f);
}

// Without an owner taking its proposals the slider shows what it was last given: an edit is a
// proposal only, and the settings in use are shown without being proposed back.
TEST(ColorSliderProposals, EditsProposeAndOnlyTheSettingsInUseAreShown)
{
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO PLUS"));
    // No owner is attached here, so nothing calls showSettings() in answer to a proposal until the
    // test does so itself.
    KivoColorSlider slider(nullptr, configModel());
    SignalLog log(&slider);
    slider.setModelHeight(20.0);
    ASSERT_EQ(log.count("info"), 1);
    // Copied because the log overwrites its last proposal with the next one.
    const SliderInfo proposal = log.lastInfo;
    ASSERT_EQ(proposal.segments.size(), 2) << "the first-three segment is asked for";
    EXPECT_EQ(slider.getSegmentList().size(), 1) << "and not shown until it is in use";
    EXPECT_EQ(log.count("showInfo"), 0);

    log.names.clear();
    // The test now plays the owner. If showing settings proposed them again, an owner that answers
    // each proposal by showing it would go round in a circle.
    slider.showSettings(proposal);
    EXPECT_EQ(log.count("info"), 0) << "showing proposes nothing";
    EXPECT_EQ(log.count("showInfo"), 1) << "the 3D view gets the bands in use";
    ASSERT_EQ(slider.getSegmentList().size(), 2);
    // Parameter changes need a selection; with handle 1 selected the upper panel edits segment 1.
    slider.setSelected(1);

    SliceInfo edited = slider.spawnSliceInfo(1);
    edited.exposure = 9.5f;
    log.names.clear();
    slider.onUpChangeParameter(edited);
    ASSERT_EQ(log.count("info"), 1);
    EXPECT_FLOAT_EQ(log.lastInfo.segments[1].exposure, 9.5f);
    // The panel's value has gone out in the proposal but not into the shown list, so an owner can
    // refuse it and the slider needs no undo.
    EXPECT_NE(slider.getSegmentList()[1].exposure, 9.5f) << "a refused or pending edit leaves the shown value";

    log.names.clear();
    slider.showSettings(log.lastInfo);
    EXPECT_EQ(log.count("info"), 0);
    EXPECT_EQ(log.count("up"), 1) << "the panels are shown the segments in use";
    EXPECT_FLOAT_EQ(log.lastUp.exposure, 9.5f);
    EXPECT_FLOAT_EQ(slider.getSegmentList()[1].exposure, 9.5f);
}

TEST(ColorSliderColours, TableAndInterpolation)
{
    KivoColorSlider slider(nullptr, configModel());
    // At a key of the table the colour must come out exactly, with no rounding from the HSV
    // conversion.
    const struct
    {
        double thickness;
        QColor colour;
    } exact[] = {{0.01, {176, 96, 36}}, {0.025, {158, 94, 135}}, {0.05, {128, 84, 192}}, {0.075, {60, 49, 213}},
                 {0.1, {1, 148, 200}},  {0.15, {17, 196, 178}},  {0.2, {148, 161, 83}},  {0.3, {61, 151, 76}}};
    for (const auto& row : exact)
        EXPECT_EQ(slider.colorOfThickness(row.thickness), row.colour) << row.thickness;

    // Between two keys: HSV interpolation from the lower entry by the thickness's share.
    const auto hsvMix = [](QColor from, QColor to, float f) {
        // Each channel is mixed linearly and cut to an integer before the conversion back to RGB.
        // The slider's result is compared exactly, so rounding instead of cutting could already
        // differ by one step.
        const QColor a = from.toHsv(), b = to.toHsv();
        return QColor::fromHsv(int((b.hsvHue() - a.hsvHue()) * f + a.hsvHue()),
                               int((b.hsvSaturation() - a.hsvSaturation()) * f + a.hsvSaturation()),
                               int((b.value() - a.value()) * f + a.value()))
            .toRgb();
    };
    // 0.0375 lies halfway between the keys 0.025 and 0.05, as 0.25 does between 0.2 and 0.3, so
    // the share is 0.5 in both cases.
    EXPECT_EQ(slider.colorOfThickness(0.0375), hsvMix({158, 94, 135}, {128, 84, 192}, 0.5f));
    EXPECT_EQ(slider.colorOfThickness(0.25), hsvMix({148, 161, 83}, {61, 151, 76}, 0.5f));
    // The last key is 0.3 and the colour beyond it belongs to 0.5, which puts 0.4 halfway: (0.4 -
    // 0.3) / (0.5 - 0.3) = 0.5.
    EXPECT_EQ(slider.colorOfThickness(0.4), hsvMix({61, 151, 76}, {112, 176, 82}, 0.5f))
        << "above the last key the upper colour is 112, 176, 82 at 0.5";
    // There is no lower entry to mix with here, so the colour of the smallest key, 0.01, is used
    // unchanged.
    EXPECT_EQ(slider.colorOfThickness(0.005), QColor(176, 96, 36)) << "below the smallest key";
    // Does not rely on the helper above: a slider that simply took the lower key's colour would
    // fail here.
    EXPECT_NE(slider.colorOfThickness(0.0375), slider.colorOfThickness(0.025));
}

} // namespace
