// The layer preview on jobs the slicer itself wrote (not on jobs made by the tests' writer), in
// both layer-file formats: a layer shows the model's cross-section at its true size on the mask.
#include "KivoImageViewer.h"
#include "KivoSliceTestScene.h"
#include "KivoSliceView.h"
#include "KivoSliceWoker.h"

#include <QFile>
#include <QGraphicsPixmapItem>
#include <QImage>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

int litPixels(const QImage& image)
{
    int lit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            lit += qGray(image.pixel(x, y)) > 127;
    return lit;
}

TEST(SliceViewOfSlicerJobs, ALayerLightsTheCrossSectionOfTheModel)
{
    const struct
    {
        const char* printer;
        double pixelMm; // the printer table's pixel edge
        const char* format;
    } rows[] = {{"MORVO", 0.075, "format one (pixels)"}, {"MORVO 2 PRO", 0.05, "format two (micrometres)"}};
    for (const auto& row : rows) {
        KivoSliceWoker worker;
        auto scene = std::make_unique<KivoSliceTest::FakeScene>();
        // A 12 x 8 mm block, 3 mm high, off the plate's centre.
        scene->input.models = {KivoSliceTest::sliceMesh(KivoSliceTest::box(-2, 1, 0, 10, 9, 3))};
        worker.setSliceSource(std::move(scene));
        worker.updateType(QString::fromLatin1(row.printer));
        worker.nameChanged(QStringLiteral("ownjob"));
        worker.setThreadCount(2);
        SliderInfo range;
        range.startHeight = 0.05;
        range.endHeight = 3.0;
        range.segments = {KivoSliceTest::segment(0.1)};
        worker.onSliderInfoChanged(range);
        QSignalSpy finished(&worker, &KivoSliceWoker::sliceWorkFinished);
        worker.onSlicingModel();
        ASSERT_EQ(finished.count(), 1) << row.printer << ": " << worker.lastError().toStdString();
        const auto task = finished.first().first().value<KivoSliceWoker::SliceTaskInfo>();
        ASSERT_EQ(task.layerCount, 30);

        KivoSliceView view;
        view.resize(1024, 720);
        view.setSliceFileName(task.filePath);
        view.setPrinterType(QString::fromLatin1(row.printer));
        view.setLayerInfo(task.layers);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.slider()->setValue(15);
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.shownLayer() == 15; })) << "read off the GUI thread";
        const QImage mask = view.imageViewer()->pixmapItem()->pixmap().toImage();
        const double expected = (12.0 / row.pixelMm) * (8.0 / row.pixelMm);
        EXPECT_NEAR(litPixels(mask), expected, expected * 0.03) << row.format;
        view.close();
        QFile::remove(task.filePath);
    }
}

} // namespace
