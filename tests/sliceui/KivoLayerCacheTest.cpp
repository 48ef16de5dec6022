// Layers read off the GUI thread: the cache stays within its count while stepping,
// prefetches the layers ahead, and the preview ends on the layer the user stopped at however
// fast the slider moved.
#include "KivoImageViewer.h"
#include "KivoLayerCache.h"
#include "KivoPrinterType.h"
#include "KivoSliceView.h"
#include "SliceUiTestSupport.h"

#include <QApplication>
#include <QGraphicsPixmapItem>
#include <QSet>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

using namespace SliceUiTest;

namespace {

constexpr int kLayers = 40;

// Layer n is black with one white pixel at (n, n % 7): each layer tells itself apart.
QPoint marker(int n)
{
    return QPoint(n, n % 7);
}

class LayerCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        package = dir.filePath(QStringLiteral("steps.kcode"));
        QVector<QPair<QString, QByteArray>> entries;
        for (int n = 1; n <= kLayers; ++n)
            entries.append({QString::number(n) + QStringLiteral(".png"),
                            png(layerImage(kLayers + 8, 8, QRect(marker(n), QSize(1, 1))))});
        ASSERT_TRUE(writePackage(package, entries));
    }

    static bool showsLayer(const QImage& image, int n)
    {
        return !image.isNull() && image.pixelColor(marker(n)) == QColor(Qt::white)
            && image.pixelColor(marker(n == 1 ? 2 : n - 1)) == QColor(Qt::black);
    }

    // The preview opened on the package and shown.
    bool open(KivoSliceView& view) const
    {
        view.resize(1024, 720);
        view.setSliceFileName(package);
        view.setPrinterType(KivoPrinterType::MORVO_C);
        view.setLayerInfo(QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>::create(kLayers));
        view.show();
        return QTest::qWaitForWindowExposed(&view);
    }

    QTemporaryDir dir;
    QString package;
};

TEST_F(LayerCacheTest, DecodesOffTheCallerPrefetchesAheadAndStaysBounded)
{
    const auto packageReader = [](const QString& path) {
        return [reader = KivoPackageLayerReader(path)](int n) {
            KivoLayerCache::Layer layer;
            layer.result = reader.readLayer(n, &layer.image);
            return layer;
        };
    };
    KivoLayerCache cache;
    cache.setReader(packageReader(package));
    cache.setLayerCount(kLayers);
    QSignalSpy ready(&cache, &KivoLayerCache::layerReady);
    KivoLayerCache::Layer layer;
    const QImage& image = layer.image;
    const KivoPackageLayerReader::Result& result = layer.result;
    EXPECT_FALSE(cache.layer(10, &layer)) << "a layer never decoded is not read by the caller";
    EXPECT_TRUE(QTest::qWaitFor([&] { return ready.count() == 2 + KivoLayerCache::kAhead; }))
        << "each decoded layer is reported";
    EXPECT_TRUE(cache.isCached(9)) << "the layer behind follows";
    for (int n = 10; n <= 10 + KivoLayerCache::kAhead; ++n)
        EXPECT_TRUE(cache.isCached(n)) << "the layers ahead follow the one asked for: " << n;
    ASSERT_TRUE(cache.layer(11, &layer)) << "a prefetched layer is there at once";
    EXPECT_EQ(result, KivoPackageLayerReader::Shown);
    EXPECT_TRUE(showsLayer(image, 11));

    for (int n = 12; n <= kLayers; ++n) {
        if (!cache.layer(n, &layer)) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return cache.isCached(n); })) << "layer " << n;
            ASSERT_TRUE(cache.layer(n, &layer)) << "layer " << n;
        }
        EXPECT_TRUE(showsLayer(image, n)) << "layer " << n;
        EXPECT_LE(cache.cachedCount(), KivoLayerCache::kCapacity) << "after layer " << n;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return cache.isCached(kLayers - 1); }));
    QTest::qWait(50); // nothing beyond the last layer is asked for
    EXPECT_LE(cache.cachedCount(), KivoLayerCache::kCapacity);
    EXPECT_FALSE(cache.isCached(kLayers + 1));

    cache.setReader(packageReader(dir.filePath(QStringLiteral("other.kcode"))));
    EXPECT_EQ(cache.cachedCount(), 0) << "another reader drops the layers read";
    ASSERT_FALSE(cache.layer(3, &layer));
    ASSERT_TRUE(QTest::qWaitFor([&] { return cache.layer(3, &layer); }));
    EXPECT_EQ(result, KivoPackageLayerReader::NoPackage);
}

// The layer asked for and the one after it are read at the same time, by two workers, and no
// layer is read twice.
TEST(LayerCacheWorkers, TwoLayersAreReadAtOnceAndNoneTwice)
{
    std::mutex mutex;
    std::condition_variable changed;
    int reading = 0;
    int most = 0;
    QVector<int> read;
    KivoLayerCache cache;
    cache.setLayerCount(kLayers);
    cache.setReader([&](int n) {
        std::unique_lock<std::mutex> lock(mutex);
        read << n;
        most = std::max(most, ++reading);
        changed.notify_all();
        // Held until another read runs beside it, or long enough to say none will.
        changed.wait_for(lock, std::chrono::seconds(2), [&] { return most >= 2; });
        --reading;
        return KivoLayerCache::Layer();
    });
    KivoLayerCache::Layer layer;
    cache.layer(10, &layer);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (int n = 9; n <= 10 + KivoLayerCache::kAhead; ++n) {
                if (!cache.isCached(n))
                    return false;
            }
            return true;
        },
        30000));
    const std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(most, std::thread::hardware_concurrency() > 1 ? 2 : 1)
        << "layers read at the same time";
    std::sort(read.begin(), read.end());
    EXPECT_EQ(read, (QVector<int>{9, 10, 11, 12, 13})) << "each layer read once";
}

// The view asks for a layer it was waiting for again once layerReady says it is read: on a walk
// down that second ask must keep reading ahead below it, not turn the read-ahead upward. Reads
// are held until the test lets each through, so what is read in what order does not depend on
// the workers' pace.
TEST(LayerCacheDirection, AskingAgainForAReadLayerKeepsReadingAheadDownward)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool open = true;
    QSet<int> let;
    QVector<int> read;
    KivoLayerCache cache;
    cache.setLayerCount(kLayers);
    cache.setReader([&](int n) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return open || let.contains(n); });
        read << n;
        return KivoLayerCache::Layer();
    });
    const auto setOpen = [&](bool value) {
        const std::lock_guard<std::mutex> lock(mutex);
        open = value;
        changed.notify_all();
    };
    const auto readLayers = [&] {
        const std::lock_guard<std::mutex> lock(mutex);
        return read;
    };
    KivoLayerCache::Layer layer;
    cache.layer(20, &layer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cache.isCached(19) && cache.isCached(20 + KivoLayerCache::kAhead); }));

    setOpen(false);
    EXPECT_FALSE(cache.layer(15, &layer)) << "a jump down to a layer not read";
    {
        const std::lock_guard<std::mutex> lock(mutex);
        let.insert(15);
        changed.notify_all();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return cache.isCached(15); }));
    EXPECT_TRUE(cache.layer(15, &layer)) << "asked again once read, as the view does";
    setOpen(true);
    for (int n = 15 - KivoLayerCache::kAhead; n < 15; ++n)
        EXPECT_TRUE(QTest::qWaitFor([&] { return readLayers().contains(n); }))
            << "the layers below the one shown are read ahead: " << n;
    QTest::qWait(50);
    for (int n = 17; n <= 15 + KivoLayerCache::kAhead; ++n)
        EXPECT_FALSE(readLayers().contains(n)) << "nothing above the layer behind is read: " << n;
}

TEST_F(LayerCacheTest, FastSteppingEndsOnTheLayerStoppedAt)
{
    KivoSliceView view;
    ASSERT_TRUE(open(view));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.shownLayer() == 1; }));

    view.slider()->setValue(30);
    EXPECT_NE(view.shownLayer(), 30) << "a layer not decoded yet does not hold up the slider";
    // A drag up and back down without a pause, as fast as the events come.
    for (int n = 2; n <= kLayers; ++n)
        view.slider()->setValue(n);
    for (int n = kLayers; n >= 17; --n) {
        view.slider()->setValue(n);
        EXPECT_LE(view.layerCache()->cachedCount(), KivoLayerCache::kCapacity);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.shownLayer() == 17; }));
    QTest::qWait(50); // a late layer from the drag must not replace it
    EXPECT_EQ(view.shownLayer(), 17);
    EXPECT_EQ(view.slider()->value(), 17);
    EXPECT_TRUE(showsLayer(view.imageViewer()->pixmapItem()->pixmap().toImage(), 17));
    EXPECT_LE(view.layerCache()->cachedCount(), KivoLayerCache::kCapacity);
}

// The first PageDown on the slider already reads ahead by pages: the second page step's layer
// was the one a run of them waited for.
TEST_F(LayerCacheTest, TheFirstPageKeyReadsAheadByPages)
{
    KivoSliceView view;
    ASSERT_TRUE(open(view));
    view.slider()->setValue(38);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.shownLayer() == 38; }));
    QApplication::setActiveWindow(&view);
    view.slider()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == view.slider(); }));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    ASSERT_EQ(view.slider()->value(), 38 - view.slider()->pageStep());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.shownLayer() == 28; }));
    for (const int n : {18, 8})
        EXPECT_TRUE(QTest::qWaitFor([&] { return view.layerCache()->isCached(n); }))
            << "a page below the layer shown, before the next key: " << n;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    EXPECT_EQ(view.shownLayer(), 18) << "the second page step shows its layer at once";
}

} // namespace

// PageDown steps a page of layers: from the second such step on, the layers read ahead are the
// pages below, so the next steps find their layers read; a single jump reads ahead by layers.
TEST(LayerCacheDirection, StepsOfAPageReadAheadByPages)
{
    KivoLayerCache cache;
    cache.setLayerCount(kLayers);
    cache.setReader([](int) { return KivoLayerCache::Layer(); });
    KivoLayerCache::Layer layer;
    const auto shown = [&](int n) {
        if (!cache.layer(n, &layer)) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return cache.isCached(n); })) << "layer " << n;
        }
    };
    shown(39);
    shown(34);
    EXPECT_TRUE(QTest::qWaitFor([&] { return cache.isCached(31); })) << "after one jump, the layers below it";
    shown(29);
    for (const int n : {24, 19, 14})
        EXPECT_TRUE(QTest::qWaitFor([&] { return cache.isCached(n); })) << "a page step ahead: " << n;
    EXPECT_TRUE(cache.layer(24, &layer)) << "the next page down is there at once";
    EXPECT_TRUE(cache.layer(19, &layer)) << "and the one after it";
}

// A hand drags by uneven moves: after two moves down, every layer the longest of them may reach
// next is read ahead below the one shown, so that a shorter or as long move finds its layer read;
// nothing above it but the one behind. Single neighbours left every move of more than a few
// layers waiting for its own.
TEST(LayerCacheDirection, AnUnevenDragReadsAheadAsFarAsItsPace)
{
    std::mutex mutex;
    QSet<int> read;
    KivoLayerCache cache;
    cache.setLayerCount(kLayers);
    cache.setReader([&](int n) {
        const std::lock_guard<std::mutex> lock(mutex);
        read.insert(n);
        return KivoLayerCache::Layer();
    });
    KivoLayerCache::Layer layer;
    const auto shown = [&](int n) {
        if (!cache.layer(n, &layer)) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return cache.isCached(n); })) << "layer " << n;
            cache.layer(n, &layer); // asked again once read, as the view does
        }
    };
    shown(36);
    shown(31); // five down
    // What a single move reads ahead, read before the next move.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cache.isCached(28) && cache.isCached(32); }));
    QTest::qWait(20);
    {
        const std::lock_guard<std::mutex> lock(mutex);
        read.clear();
    }
    shown(24); // seven down
    for (int n = 23; n >= 24 - 7; --n)
        EXPECT_TRUE(QTest::qWaitFor([&] { return cache.isCached(n); })) << "within the pace below: " << n;
    QTest::qWait(50);
    const std::lock_guard<std::mutex> lock(mutex);
    EXPECT_FALSE(read.contains(24 - 8)) << "nothing past the pace";
    for (int n = 26; n <= 36; ++n)
        EXPECT_FALSE(read.contains(n)) << "nothing above the layer behind: " << n;
}
