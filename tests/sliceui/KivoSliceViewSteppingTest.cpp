// Stepping the layer preview fast, as a held arrow key or a dragged handle does, on the page it
// opens on (3D, the work area gives models) and on the 2D page: the layer shown at the end is the
// one stopped at, whichever way the user went; only the page on screen is fed; and over hundreds
// of steps the decoded layers and the slab's texture stay as many as they were.
#include "KivoClipGroup.h"
#include "KivoImageViewer.h"
#include "KivoPackageLayerReader.h"
#include "KivoPrinterType.h"
#include "KivoSlice3DViewer.h"
#include "KivoSliceLayer.h"
#include "KivoSliceView.h"
#include "KivoSliderHandle.h"
#include "KivoStateSet.h"
#include "SliceUiTestSupport.h"
#include "Texture2D.h"

#include <QApplication>

#include <QFile>
#include <QGraphicsPixmapItem>
#include <QMouseEvent>
#include <QOpenGLTexture>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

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

// The handle dragged as a hand drags it, a different number of pixels at each move and several
// layers a move, down and then back up, without waiting for any layer: once the handle is let
// go, the 3D page shows the layer it stopped on, its mask as the slab at that layer's height.
TEST_F(SliceViewSteppingTest, AnUnevenDragShowsTheLayerTheHandleStopsOnBothWays)
{
    auto records = QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>::create(kSteppedLayers);
    for (int n = 1; n <= kSteppedLayers; ++n)
        (*records)[n - 1].planeHeight = 0.05f * float(n);
    view->setLayerInfo(records);
    view->slider()->setValue(kSteppedLayers - 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->shownLayer() == kSteppedLayers - 2; }));
    QSlider* slider = view->slider();
    const int perLayer = std::max(1, slider->height() / kSteppedLayers);
    const struct
    {
        const char* way;
        int direction; // +1 up the slider (more layers), -1 down
        QVector<int> pixels;
    } drags[] = {{"down", -1, {2 * perLayer, 7 * perLayer + 3, perLayer, 12 * perLayer - 2, 3 * perLayer}},
                 {"up", 1, {5 * perLayer + 1, perLayer, 9 * perLayer, 2 * perLayer + 4}}};
    for (const auto& drag : drags) {
        QPoint mouse = KivoTest::sliderHandleCentre(slider);
        QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, mouse);
        ASSERT_TRUE(slider->isSliderDown()) << drag.way;
        const int from = slider->value();
        QVector<int> values;
        for (int pixels : drag.pixels) {
            mouse.ry() -= drag.direction * pixels; // the top of a vertical slider is its maximum
            QMouseEvent move(QEvent::MouseMove, mouse, slider->mapToGlobal(mouse), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(slider, &move);
            values << slider->value();
        }
        QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, mouse);
        const int n = slider->value();
        ASSERT_NE(n, from) << drag.way;
        EXPECT_EQ(std::set<int>(values.begin(), values.end()).size(), size_t(values.size()))
            << drag.way << ": every move went to another layer";
        EXPECT_GE(std::abs(n - from), 2 * drag.pixels.size()) << drag.way << ": by several layers a move";
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->shownLayer() == n; })) << drag.way;
        QTest::qWait(30); // a layer read for a position passed must not replace it
        view->slice3DViewer()->repaint();
        EXPECT_EQ(view->shownLayer(), n) << drag.way;
        EXPECT_EQ(view->slice3DViewer()->sliceLayer()->getImage(), decoded(n).mirrored(false, true))
            << drag.way << ": the slab holds layer " << n;
        EXPECT_EQ(view->slice3DViewer()->clipGroup()->getClipPlane(), QVector4D(0, 0, -1, 0.05f * float(n)))
            << drag.way << ": the models are cut at layer " << n;
    }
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

// A package at the printer's own resolution, layer n black with one exposed pixel at (97 n, 61 n).
// Zoomed out, the 3D page's slab holds fewer texels than the screen has pixels, yet each still
// shows the layer stepped to (the exposed pixel kept, in its flipped place); zooming in far enough
// to need more texels reads the layers again rather than showing the coarse ones it kept.
TEST(SliceViewPackageSlab, TheSlabTakesTheTexelsThePageShowsAndFollowsTheZoom)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr int kWidth = 3840;
    constexpr int kHeight = 2400;
    constexpr int kLayers = 6;
    const auto exposed = [](int n) { return QPoint(97 * n, 61 * n); };
    QVector<QPair<QString, QByteArray>> entries;
    for (int n = 1; n <= kLayers; ++n) {
        QImage mask(kWidth, kHeight, QImage::Format_Grayscale8);
        mask.fill(0);
        mask.setPixelColor(exposed(n), Qt::white);
        entries.append({QString::number(n) + QStringLiteral(".png"), png(mask)});
    }
    const QString package = dir.filePath(QStringLiteral("screen.kcode"));
    ASSERT_TRUE(writePackage(package, entries));
    KivoSliceView view;
    view.resize(1024, 720);
    view.setSliceFileName(package);
    view.setPrinterType(KivoPrinterType::MORVO_C);
    view.setSliceInstances({});
    view.setSliceSupports({});
    view.setLayerInfo(QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>::create(kLayers));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    KivoSlice3DViewer* viewer = view.slice3DViewer();

    // The slab shows layer n: one exposed texel, where the layer's pixel falls once reduced and
    // flipped, and enough texels for the build area's pixels on screen.
    const auto showsLayer = [&](int n, const char* when) {
        const QImage slab = viewer->sliceLayer()->getImage();
        const QSize shown = viewer->slabPixels();
        EXPECT_GE(slab.width(), std::min(kWidth, shown.width())) << when;
        EXPECT_GE(slab.height(), std::min(kHeight, shown.height())) << when;
        const int factor = kWidth / slab.width();
        const QPoint texel(exposed(n).x() / factor, slab.height() - 1 - exposed(n).y() / factor);
        EXPECT_EQ(qGray(slab.pixel(texel)), 255) << when << ": layer " << n << "'s pixel, reduced " << factor;
        int lit = 0;
        for (int y = 0; y < slab.height(); ++y)
            for (int x = 0; x < slab.width(); ++x)
                lit += qGray(slab.pixel(x, y)) > 0;
        EXPECT_EQ(lit, 1) << when << ": only layer " << n << "'s pixel";
        return factor;
    };

    ASSERT_TRUE(QTest::qWaitFor([&] { return view.shownLayer() == 1; }, 20000));
    const QSize zoomedOut = viewer->sliceLayer()->getImage().size();
    EXPECT_LT(zoomedOut.width(), kWidth) << "zoomed out, the slab is not the whole screen's 9 MB";
    showsLayer(1, "opened");
    for (int n : {2, 3, 4, 5, 6, 4, 2}) {
        view.slider()->setValue(n);
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.shownLayer() == n; }, 20000)) << "layer " << n;
        showsLayer(n, "stepping");
        viewer->repaint();
        const QSharedPointer<Texture2D> texture = slabTexture(viewer);
        ASSERT_TRUE(texture && texture->getTexture());
        EXPECT_EQ(texture->getTexture()->width(), zoomedOut.width()) << "layer " << n << ": the texture is the slab's";
    }

    // Zoomed in toward the plate until the build area spans more pixels than the slab has texels.
    const QPoint centre = viewer->rect().center();
    QMouseEvent move(QEvent::MouseMove, centre, viewer->mapToGlobal(centre), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewer, &move);
    for (int i = 0; i < 200 && viewer->slabPixels().width() <= zoomedOut.width(); ++i) {
        QWheelEvent wheel(QPointF(centre), QPointF(viewer->mapToGlobal(centre)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewer, &wheel);
    }
    ASSERT_GT(viewer->slabPixels().width(), zoomedOut.width());
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->sliceLayer()->getImage().width() > zoomedOut.width(); }, 20000))
        << "the slab kept its coarse texels after the zoom";
    EXPECT_EQ(view.shownLayer(), 2);
    showsLayer(2, "zoomed in");
    view.slider()->setValue(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.shownLayer() == 3; }, 20000));
    EXPECT_LT(showsLayer(3, "zoomed in, stepped"), kWidth / zoomedOut.width()) << "stepping keeps the finer slab";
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
        // Every one of them: two workers finish them in no fixed order.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            for (int n = 4; n <= 5 + KivoLayerCache::kAhead; ++n) {
                if (!view.layerCache()->isCached(n))
                    return false;
            }
            return true;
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
                EXPECT_EQ(view.slice3DViewer()->sliceLayer()->getIndexArray()->size(), 6)
                    << row.page << ": layer " << n << "'s square, two triangles";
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
