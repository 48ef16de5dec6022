// The 2D page on contour jobs the slicer made from a real scan: a layer is shown as the mask the
// printer exposes, that is the slicer's own fill of the layer's contours (8-bit grey, only 0 and
// 255, the same pixels), in both layer-file formats and in the detail image; and stepping the
// dialog through the layers shows each layer's own mask, never a neighbour's.
#include "KivoImageViewer.h"
#include "KivoLayerDecoder.h"
#include "KivoMaskRaster.h"
#include "KivoOpenScan.h"
#include "KivoPrinterPropertyManager.h"
#include "KivoSliceTestScene.h"
#include "KivoSliceView.h"
#include "KivoSliceWoker.h"

#include <QFile>
#include <QGraphicsPixmapItem>
#include <QImage>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

// Named, not anonymous: the test sources of a program are compiled together.
namespace ScanMaskTest {

struct ScanJob
{
    QString printer;
    KivoSliceWoker::SliceTaskInfo task;
};

// The scanned bunny (60 mm tall) sliced by the slicer into the printer's layer job file.
ScanJob sliceScan(const char* printer, double thickness)
{
    ScanJob job;
    job.printer = QString::fromLatin1(printer);
    const KivoTest::Meshes::IndexedMesh bunny = KivoTest::OpenScan::scannedBunny();
    if (bunny.triangleCount() == 0)
        return job;
    KivoSliceWoker worker;
    auto scene = std::make_unique<KivoSliceTest::FakeScene>();
    scene->input.models = {KivoSliceTest::sliceMesh(bunny)};
    worker.setSliceSource(std::move(scene));
    worker.updateType(job.printer);
    worker.nameChanged(QStringLiteral("scanmask"));
    worker.setThreadCount(2);
    SliderInfo range;
    range.startHeight = thickness / 2;
    range.endHeight = 60.0;
    range.segments = {KivoSliceTest::segment(thickness)};
    worker.onSliderInfoChanged(range);
    QSignalSpy finished(&worker, &KivoSliceWoker::sliceWorkFinished);
    worker.onSlicingModel();
    if (!finished.isEmpty())
        job.task = finished.first().first().value<KivoSliceWoker::SliceTaskInfo>();
    return job;
}

// The slicer's mask of layer n as its contours stand in the job file: the file's polygons, in
// pixels x `factor`, filled by the slicer's rasteriser.
QImage slicerMask(const ScanJob& job, int n, bool detail)
{
    const KivoPrinterProperty property = KivoPrinterPropertyManager::getInstance()->getPrinterProperty(job.printer);
    QByteArray bytes;
    float version = 1.0f;
    if (!KivoLayerDecoder::readTaggedLayer(job.task.filePath, *job.task.layers, n, &bytes, &version))
        return QImage();
    int factor = 1;
    const QPainterPath path =
        KivoLayerDecoder::decodeLayer(bytes, version, detail, job.task.layers->at(n - 1).sliceScale,
                                      KivoLayerDecoder::mmToPixelTransform(property), &factor);
    return KivoMaskRaster::image(path.toSubpathPolygons().toVector(), property.resolutionX() * factor,
                                 property.resolutionY() * factor);
}

// Pixels of `shown` that are not exactly `mask`'s value; every pixel when the sizes differ.
qint64 differingPixels(const QImage& shown, const QImage& mask)
{
    if (shown.size() != mask.size())
        return qint64(mask.width()) * mask.height();
    const QImage grey = shown.convertToFormat(QImage::Format_Grayscale8);
    qint64 differing = 0;
    for (int y = 0; y < mask.height(); ++y) {
        const uchar* a = grey.constScanLine(y);
        const uchar* b = mask.constScanLine(y);
        if (std::memcmp(a, b, size_t(mask.width())) == 0)
            continue;
        for (int x = 0; x < mask.width(); ++x)
            differing += a[x] != b[x];
    }
    return differing;
}

qint64 litPixels(const QImage& mask)
{
    qint64 lit = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            lit += mask.constScanLine(y)[x] != 0;
    return lit;
}

std::unique_ptr<KivoSliceView> openPreview(const ScanJob& job)
{
    // As the library opens a job: no models, so the dialog stays on its 2D page.
    auto view = std::make_unique<KivoSliceView>();
    view->resize(1024, 720);
    view->setSliceFileName(job.task.filePath);
    view->setPrinterType(job.printer);
    view->setLayerInfo(job.task.layers);
    view->show();
    return view;
}

QImage shownImage(const KivoSliceView& view)
{
    return view.imageViewer()->pixmapItem()->pixmap().toImage();
}

TEST(SliceView2DOfAScan, ALayerIsTheSlicersMaskOfItInBothFormatsAndInDetail)
{
    const struct
    {
        const char* printer;
        const char* format;
        int sliceScale; // the printer's supersampling: the detail image's factor
    } rows[] = {{"MORVO", "format one (pixels)", 1},
                {"MORVO 2 PRO", "format two (micrometres)", 1},
                {"MORVO J", "format one, supersampled (pixels x 4)", 4}};
    for (const auto& row : rows) {
        const ScanJob job = sliceScan(row.printer, 0.5);
        ASSERT_TRUE(job.task.layers && job.task.layers->size() > 20)
            << row.format << ": the scan " << KivoTest::OpenScan::kBunnyFile << " is sliced";
        const int count = job.task.layers->size();
        std::unique_ptr<KivoSliceView> view = openPreview(job);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        ASSERT_EQ(view->stack()->currentIndex(), 0);
        // Low (the wide body), middle and high (the ears: small islands).
        for (const int n : {count / 5, count / 2, count * 4 / 5}) {
            view->slider()->setValue(n);
            ASSERT_TRUE(QTest::qWaitFor([&] { return view->shownLayer() == n; })) << row.format << " layer " << n;
            const QImage shown = shownImage(*view);
            const QImage mask = slicerMask(job, n, false);
            ASSERT_GT(litPixels(mask), 100) << row.format << " layer " << n << " holds a section";
            EXPECT_EQ(shown.format(), QImage::Format_Grayscale8)
                << row.format << " layer " << n << ": the mask's own format, not a colour copy of it";
            EXPECT_EQ(differingPixels(shown, mask), 0)
                << row.format << " layer " << n << ": the pixels the printer exposes, no more, no fewer, no grey";
        }
        // Zoomed in past three times the fit: the detail image is the mask at the slice scale.
        const int n = view->slider()->value();
        view->changeDetailOrGeneral(true);
        const QImage detail = shownImage(*view);
        const QImage detailMask = slicerMask(job, n, true);
        ASSERT_EQ(job.task.layers->at(n - 1).sliceScale, row.sliceScale) << row.format;
        const KivoPrinterProperty property = KivoPrinterPropertyManager::getInstance()->getPrinterProperty(job.printer);
        EXPECT_EQ(detail.size(), QSize(property.resolutionX(), property.resolutionY()) * row.sliceScale)
            << row.format << ": the detail image is at the slice scale";
        EXPECT_EQ(differingPixels(detail, detailMask), 0) << row.format << ": the detail image of layer " << n;
        view->close();
        QFile::remove(job.task.filePath);
    }
}

TEST(SliceView2DOfAScan, SteppingThroughTwoHundredLayersShowsEachLayersOwnMask)
{
    const ScanJob job = sliceScan("MORVO", 0.3);
    ASSERT_TRUE(job.task.layers && job.task.layers->size() >= 190)
        << "the scan " << KivoTest::OpenScan::kBunnyFile << " is sliced";
    const int count = job.task.layers->size();
    std::unique_ptr<KivoSliceView> view = openPreview(job);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->shownLayer() == 1; }));
    view->slider()->setFocus();
    int wrong = 0;
    int firstWrong = 0;
    for (int n = 2; n <= count; ++n) {
        // The handle's arrow key, as a user steps.
        QTest::keyClick(view->slider(), Qt::Key_Up);
        ASSERT_EQ(view->slider()->value(), n);
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->shownLayer() == n; })) << "layer " << n << " is shown";
        if (differingPixels(shownImage(*view), slicerMask(job, n, false)) != 0 && wrong++ == 0)
            firstWrong = n;
        EXPECT_LE(view->layerCache()->cachedCount(), KivoLayerCache::kCapacity) << "layer " << n;
    }
    EXPECT_EQ(wrong, 0) << "layers not shown as their own mask, the first " << firstWrong << " of " << count;
    view->close();
    QFile::remove(job.task.filePath);
}

} // namespace ScanMaskTest
