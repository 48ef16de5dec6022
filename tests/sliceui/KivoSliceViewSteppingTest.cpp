// Stepping the layer preview fast, as a held arrow key or a dragged handle does, on the page it
// opens on (3D, the work area gives models) and on the 2D page: the layer shown at the end is the
// one stopped at, whichever way the user went; only the page on screen is fed; and over hundreds
// of steps the decoded layers and the slab's texture stay as many as they were.
#include "KivoImageViewer.h"
#include "KivoPackageLayerReader.h"
#include "KivoPrinterType.h"
#include "KivoSlice3DViewer.h"
#include "KivoSliceLayer.h"
#include "KivoSliceView.h"
#include "KivoStateSet.h"
#include "SliceUiTestSupport.h"
#include "Texture2D.h"

#include <QApplication>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QOpenGLTexture>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace SliceUiTest;

namespace {

constexpr int kSteppedLayers = 40;

// Layer n of the package: grey, as the job writer stores masks, black with a white pixel at
// (n, n % 5), so every layer and its orientation tell themselves apart.
QImage steppedMask(int n)
{
    QImage mask(kSteppedLayers + 8, 12, QImage::Format_Grayscale8);
    mask.fill(0);
    mask.setPixel(n, n % 5, 255);
    return mask;
}

QSharedPointer<Texture2D> slabTexture(KivoSlice3DViewer* viewer)
{
    return viewer->sliceLayer()
        ->getOrCreateStateSet()
        ->getTextureAttributeList()
        .value(0)
        .value(KivoStateSet::AttributeKey(KivoStateAttribute::TypeTexture2D, 0))
        .first.dynamicCast<Texture2D>();
}

class SliceViewSteppingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        package = dir.filePath(QStringLiteral("steps.kcode"));
        QVector<QPair<QString, QByteArray>> entries;
        for (int n = 1; n <= kSteppedLayers; ++n)
            entries.append({QString::number(n) + QStringLiteral(".png"), png(steppedMask(n))});
        ASSERT_TRUE(writePackage(package, entries));
        view = std::make_unique<KivoSliceView>();
        view->resize(1024, 720);
        view->setSliceFileName(package);
        view->setPrinterType(KivoPrinterType::MORVO_C);
        view->setSliceInstances({}); // as the work area opens it: the 3D page first
        view->setSliceSupports({});
        view->setLayerInfo(QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>::create(kSteppedLayers));
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->shownLayer() == 1; }));
        ASSERT_EQ(view->stack()->currentIndex(), 1);
    }

    // Moves the slider through `values` without waiting, then waits for the last one.
    bool stepThrough(const QVector<int>& values)
    {
        for (int n : values)
            view->slider()->setValue(n);
        return QTest::qWaitFor([&] { return view->shownLayer() == values.last(); });
    }

    QImage decoded(int n) const
    {
        QImage image;
        KivoPackageLayerReader(package).readLayer(n, &image);
        return image;
    }

    QTemporaryDir dir;
    QString package;
    std::unique_ptr<KivoSliceView> view;
};

QVector<int> range(int from, int to)
{
    QVector<int> values;
    for (int n = from; n != to; n += from < to ? 1 : -1)
        values << n;
    return values << to;
}

TEST_F(SliceViewSteppingTest, FastSteppingOnThe3DPageEndsOnTheLayerStoppedAtAndFeedsOnlyThatPage)
{
    const qint64 hiddenPixmap = view->imageViewer()->pixmapItem()->pixmap().cacheKey();
    const struct
    {
        const char* way;
        QVector<int> values;
    } rows[] = {{"up to the top", range(2, kSteppedLayers)},
                {"down past the middle", range(kSteppedLayers, 17)},
                {"up again by a few", range(18, 25)},
                {"a jump down", {3}}};
    for (const auto& row : rows) {
        ASSERT_TRUE(stepThrough(row.values)) << row.way;
        QTest::qWait(30); // a layer decoded for a value passed must not replace it
        const int n = row.values.last();
        EXPECT_EQ(view->shownLayer(), n) << row.way;
        EXPECT_EQ(view->slice3DViewer()->sliceLayer()->getImage(), decoded(n).mirrored(false, true))
            << row.way << ": the slab holds layer " << n << ", flipped for the texture's rows";
        EXPECT_EQ(view->imageViewer()->pixmapItem()->pixmap().cacheKey(), hiddenPixmap)
            << row.way << ": the hidden 2D page is not given a pixmap per step";
        EXPECT_LE(view->layerCache()->cachedCount(), KivoLayerCache::kCapacity) << row.way;
    }

    QTest::mouseClick(view->viewButton(), Qt::LeftButton);
    ASSERT_EQ(view->stack()->currentIndex(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return view->imageViewer()->pixmapItem()->pixmap().toImage().convertToFormat(QImage::Format_Grayscale8)
            == decoded(3);
    })) << "the 2D page shows the layer stopped at, as stored";
    ASSERT_TRUE(stepThrough(range(4, 12)));
    ASSERT_TRUE(stepThrough(range(11, 6)));
    EXPECT_EQ(view->imageViewer()->pixmapItem()->pixmap().toImage().convertToFormat(QImage::Format_Grayscale8),
              decoded(6));
}

TEST_F(SliceViewSteppingTest, TwoHundredStepsKeepOneSlabTextureAndABoundedCache)
{
    KivoSlice3DViewer* viewer = view->slice3DViewer();
    viewer->repaint();
    const QSharedPointer<Texture2D> texture = slabTexture(viewer);
    ASSERT_TRUE(texture && texture->getTexture()) << "the first layer is on a texture";
    const GLuint id = texture->getTexture()->textureId();
    int n = 1;
    int direction = 1;
    for (int step = 0; step < 200; ++step) {
        if (n + direction < 1 || n + direction > kSteppedLayers)
            direction = -direction;
        n += direction;
        view->slider()->setValue(n);
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->shownLayer() == n; })) << "step " << step;
        viewer->repaint();
        ASSERT_EQ(slabTexture(viewer), texture) << "step " << step << ": one texture attribute";
        ASSERT_EQ(texture->getTexture()->textureId(), id) << "step " << step << ": its pixels replaced, not remade";
        ASSERT_LE(view->layerCache()->cachedCount(), KivoLayerCache::kCapacity) << "step " << step;
    }
    EXPECT_EQ(texture->getTexture()->mipLevels(), 1) << "nearest filtering samples no mip levels: none are made";
    EXPECT_EQ(texture->getTexture()->format(), QOpenGLTexture::LuminanceFormat) << "a grey mask stays one byte a texel";
}

// A tagged job (series one, sliceScale 2): layer n holds a square at 10 n pixels. The layers
// around the one shown are read before they are asked for, on either page, so that stepping to
// them reads nothing more: shown here by taking the file away once they are read.
TEST(SliceViewTaggedStepping, TheLayersAroundTheOneShownAreReadAhead)
{
    const struct
    {
        const char* page;
        bool models;
    } rows[] = {{"2D page, no models", false}, {"3D page, models", true}};
    for (const auto& row : rows) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QVector<QByteArray> layers;
        for (int n = 1; n <= 12; ++n) {
            const int at = 20 * n;
            layers << layer1(
                {QPolygon({QPoint(at, at), QPoint(at + 200, at), QPoint(at + 200, at + 200), QPoint(at, at + 200)})});
        }
        const Job job = taggedJob(layers, 0, 2);
        const QString path = dir.filePath(QStringLiteral("job.kstl"));
        ASSERT_TRUE(writeFile(path, job.bytes));
        KivoSliceView view;
        view.resize(1024, 720);
        view.setSliceFileName(path);
        view.setPrinterType(KivoPrinterType::MORVO);
        if (row.models)
            view.setSliceInstances({});
        view.setLayerInfo(job.records);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.slider()->setValue(5);
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.shownLayer() == 5; })) << row.page;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return view.layerCache()->isCached(4) && view.layerCache()->isCached(5 + KivoLayerCache::kAhead);
        })) << row.page
            << ": the layers ahead and the one behind are read";

        ASSERT_TRUE(QFile::remove(path));
        // Every error box is closed and counted, however many come.
        int boxes = 0;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&boxes] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                ++boxes;
                box->close();
            }
        });
        closer.start(10);
        // Up through the layers read ahead, and back down to the one stepped from.
        for (int n : {6, 7, 6, 5}) {
            view.slider()->setValue(n);
            EXPECT_EQ(view.shownLayer(), n) << row.page << ": layer " << n << " is shown at once";
            if (row.models) {
                const auto vertices = view.slice3DViewer()->sliceLayer()->getVertexArray();
                ASSERT_TRUE(vertices && !vertices->isEmpty()) << row.page << ", layer " << n;
                EXPECT_FLOAT_EQ(vertices->first().z(), job.records->at(n - 1).planeHeight)
                    << row.page << ": the slab of layer " << n;
            } else {
                const QImage shown = view.imageViewer()->pixmapItem()->pixmap().toImage();
                EXPECT_EQ(shown.pixelColor(10 * n + 5, 10 * n + 5), QColor(Qt::white))
                    << row.page << ": the square of layer " << n;
                EXPECT_EQ(shown.pixelColor(10 * n - 5, 10 * n - 5), QColor(Qt::black))
                    << row.page << ": not the one of layer " << n - 1;
            }
        }
        EXPECT_EQ(boxes, 0) << row.page << ": no layer was read again from the vanished file";
    }
}

} // namespace
