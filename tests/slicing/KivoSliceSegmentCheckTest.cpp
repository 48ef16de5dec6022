// The slicer's entry check of the segments it is sent: values that would run a job without end
// (a thickness of 1e-12, ratios of 1e8 or inf), print nothing (an exposure of 0) or draw an
// inverted band are refused with a reason before any plane is made, for layer files and packages.
#include "KivoSliceTestScene.h"
#include "KivoSliceWoker.h"

#include "KivoCrossOS.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>

using KivoSliceTest::FakeScene;
using KivoSliceTest::sliceMesh;

namespace {

struct RefusedSegments
{
    const char* name;
    double thickness;
    double upRatio;
    double downRatio;
    float exposure;
    const char* reason; // a word the message must hold
};

// gtest prints a row by its name, not by its bytes.
void PrintTo(const RefusedSegments& row, std::ostream* out)
{
    *out << row.name;
}

const double kInf = std::numeric_limits<double>::infinity();

// Each row is the first segment of a two-segment list over a 10 mm cube.
const RefusedSegments kRows[] = {
    {"ThicknessOfOnePicometre", 1e-12, 0.5, 0.0, 2.0f, "thickness"},
    {"ThicknessBelowTheTables", 0.005, 0.5, 0.0, 2.0f, "thickness"},
    {"ThicknessAboveTheFields", 0.6, 0.5, 0.0, 2.0f, "thickness"},
    {"ThicknessNotANumber", std::nan(""), 0.5, 0.0, 2.0f, "thickness"},
    {"ThicknessInfinite", kInf, 0.5, 0.0, 2.0f, "thickness"},
    {"UpRatioOfOneHundredMillion", 0.1, 1e8, 0.0, 2.0f, "1e+08"},
    {"UpRatioInfinite", 0.1, kInf, 0.0, 2.0f, "inf"},
    {"UpRatioNegative", 0.1, -0.5, 0.0, 2.0f, "-0.5"},
    {"LowerEndAboveUpperEnd", 0.1, 0.5, 0.6, 2.0f, "0.6"},
    {"NoExposure", 0.1, 0.5, 0.0, 0.0f, "exposure"},
    {"ExposureBelowATenth", 0.1, 0.5, 0.0, 0.05f, "exposure"},
};

class SliceSegmentCheck : public testing::TestWithParam<RefusedSegments>
{
protected:
    void SetUp() override
    {
        worker = std::make_unique<KivoSliceWoker>();
        auto source = std::make_unique<FakeScene>();
        source->input.models = {sliceMesh(KivoTest::Meshes::cube(10.0f))};
        worker->setSliceSource(std::move(source));
        worker->nameChanged(QStringLiteral("checked"));
        worker->setThreadCount(2);
    }

    // One job on this thread; the failure code, 0 when it finished.
    int run(const QVector<SliceSegment>& segments)
    {
        SliderInfo info;
        info.startHeight = segments.first().thickness / 2.0;
        info.endHeight = 10.0;
        info.segments = segments;
        worker->onSliderInfoChanged(info);
        QSignalSpy failed(worker.get(), &KivoSliceWoker::sliceWorkFailed);
        QSignalSpy finished(worker.get(), &KivoSliceWoker::sliceWorkFinished);
        worker->onSlicingModel();
        return failed.isEmpty() ? 0 : failed.first().first().toInt();
    }

    static QVector<SliceSegment> segments(const RefusedSegments& row)
    {
        SliceSegment first = KivoSliceTest::segment(row.thickness);
        first.upRatio = row.upRatio;
        first.downRatio = row.downRatio;
        first.exposure = row.exposure;
        SliceSegment second = KivoSliceTest::segment(0.1);
        second.downRatio = 0.5;
        second.upRatio = 1.0;
        return {first, second};
    }

    std::unique_ptr<KivoSliceWoker> worker;
};

TEST_P(SliceSegmentCheck, IsRefusedWithAReasonAndNoFile)
{
    const RefusedSegments& row = GetParam();
    const QStringList before = KivoSliceTest::historyFiles();
    for (const char* printer : {"MORVO PLUS", "MORVO 2 PRO"}) {
        worker->updateType(QString::fromLatin1(printer));
        QSignalSpy errors(worker.get(), &KivoSliceWoker::sliceWorkError);
        EXPECT_EQ(run(segments(row)), KivoSliceWoker::InvalidParameter) << row.name << " on " << printer;
        ASSERT_EQ(errors.count(), 1) << row.name;
        const QString message = errors.first().first().toString();
        EXPECT_TRUE(message.contains(QString::fromLatin1(row.reason))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("segment 1"))) << "names the segment: " << message.toStdString();
    }
    EXPECT_EQ(KivoSliceTest::historyFiles(), before) << "a refused job leaves no file";
}

INSTANTIATE_TEST_SUITE_P(Rows, SliceSegmentCheck, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<RefusedSegments>& info) { return info.param.name; });

TEST(SliceSegmentChecks, AJobOfTooManyLayersIsRefusedBeforeItsPlanes)
{
    KivoSliceWoker worker;
    auto source = std::make_unique<FakeScene>();
    // A model 2 m high at the thinnest layer: 200,000 planes.
    source->input.models = {sliceMesh(KivoSliceTest::box(0, 0, 0, 10, 10, 2000))};
    worker.setSliceSource(std::move(source));
    worker.nameChanged(QStringLiteral("tall"));
    SliderInfo info;
    info.startHeight = 0.005;
    info.endHeight = 2000.0;
    info.segments = {KivoSliceTest::segment(0.01)};
    worker.onSliderInfoChanged(info);
    QSignalSpy failed(&worker, &KivoSliceWoker::sliceWorkFailed);
    worker.onSlicingModel();
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.first().first().toInt(), KivoSliceWoker::InvalidParameter);
    EXPECT_TRUE(worker.lastError().contains(QStringLiteral("100000"))) << worker.lastError().toStdString();
    EXPECT_TRUE(worker.planeHeights().isEmpty()) << "no plane was made";
}

} // namespace
