// Layer masks: size, format, two grey values, the winding rule, the eroded flicker mask, and the
// worker's range, progress and finished flag.
#include "KivoImageSave.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>

namespace {

// The flag only reverses the order of the corners. The shape stays the same, but its orientation
// flips, which is what the winding rule looks at.
QPolygonF rect(double x0, double y0, double x1, double y1, bool clockwise = false)
{
    QPolygonF p;
    p << QPointF(x0, y0) << QPointF(x1, y0) << QPointF(x1, y1) << QPointF(x0, y1);
    if (clockwise)
        std::reverse(p.begin(), p.end());
    return p;
}

int litPixels(const QImage& image)
{
    // Reading one byte per pixel requires an 8-bit image. A null image has no rows and counts as
    // 0, so a test that depends on the file's existence has to check for null itself.
    int lit = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            EXPECT_TRUE(line[x] == 0 || line[x] == 255) << "aliased: only black and white";
            lit += line[x] == 255;
        }
    }
    return lit;
}

KivoSliceWoker::LayerInfo flickerLayer(float value)
{
    KivoSliceWoker::LayerInfo layer;
    layer.flicker = true;
    layer.flickerValue = value;
    return layer;
}

class ImageSave : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        worker.setPath(dir.path());
        worker.setSize(40, 30);
    }
    // The mask is read back from disk, so the tests see the written file and not a picture in
    // memory. The index counts from 0 and the file name from 1: index 0 gives 1.png, and its
    // flicker mask is 1_f.png. A repeated index overwrites the earlier file.
    QImage render(const QVector<QPolygonF>& polygons, const KivoSliceWoker::LayerInfo& layer = {}, int index = 0)
    {
        EXPECT_TRUE(worker.saveImage(index, polygons, layer));
        return QImage(dir.filePath(QString::number(index + 1) + ".png"));
    }

    QTemporaryDir dir;
    KivoImageSave worker;
};

TEST_F(ImageSave, MasksAreGreyOfTheGivenSizeWithTheLayerWhite)
{
    const QImage mask = render({rect(5, 5, 15, 15)});
    ASSERT_FALSE(mask.isNull());
    EXPECT_EQ(mask.size(), QSize(40, 30));
    EXPECT_EQ(mask.format(), QImage::Format_Grayscale8) << "8-bit grey PNG";
    // The centres inside the square run from 5.5 to 14.5, ten along each axis, hence 100 pixels.
    EXPECT_EQ(litPixels(mask), 100) << "a pixel is white when its centre lies inside";
    EXPECT_EQ(qGray(mask.pixel(10, 10)), 255);
    EXPECT_EQ(qGray(mask.pixel(20, 20)), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath("1_f.png"))) << "no second mask without flicker";
}

TEST_F(ImageSave, WindingRuleMakesHolesOfOppositeOrientationOnly)
{
    // Inside the inner square the opposite orientations add up to a winding number of 0, which is
    // a hole. With equal orientations the number is 2, which is still filled.
    EXPECT_EQ(litPixels(render({rect(0, 0, 20, 20), rect(5, 5, 15, 15, true)})), 400 - 100) << "hole";
    EXPECT_EQ(litPixels(render({rect(0, 0, 20, 20), rect(5, 5, 15, 15)})), 400) << "same orientation stays filled";
    EXPECT_EQ(litPixels(render({})), 0) << "a layer without polygons is black";
}

TEST_F(ImageSave, FlickerMaskIsErodedByHalfThePenWidth)
{
    // A pen 4 wide, centred on the edge, blackens 2 pixels inwards on each side, so 10 - 4 = 6
    // remain across. The limits of 25 and 49 accept 5 to 7 across, depending on how the pen's
    // border is rounded.
    render({rect(5, 5, 15, 15)}, flickerLayer(4.0f));
    const QImage second(dir.filePath("1_f.png"));
    ASSERT_FALSE(second.isNull());
    const int lit = litPixels(second);
    EXPECT_GE(lit, 25);
    EXPECT_LE(lit, 49) << "about 6 × 6 pixels stay white";
    EXPECT_EQ(qGray(second.pixel(10, 10)), 255);
    EXPECT_EQ(qGray(second.pixel(5, 10)), 0);
    EXPECT_EQ(litPixels(QImage(dir.filePath("1.png"))), 100) << "the layer mask itself is not eroded";

    render({}, flickerLayer(4.0f), 1);
    EXPECT_EQ(litPixels(QImage(dir.filePath("2_f.png"))), 0) << "empty flicker layer: black second mask";

    // The left edge lies at -5, so the pen reaches only to -3 and leaves column 0 white. The upper
    // edge at 5 is inside the image, and row 6 falls within its 2 pixels.
    render({rect(-5, 5, 15, 15)}, flickerLayer(4.0f), 2);
    const QImage atBorder(dir.filePath("3_f.png"));
    EXPECT_EQ(qGray(atBorder.pixel(0, 10)), 255) << "the image's border is no edge";
    EXPECT_EQ(qGray(atBorder.pixel(0, 6)), 0) << "the edges inside it are";
}

QPolygonF circle(QPointF centre, double radius, int corners = 96)
{
    QPolygonF p;
    for (int k = 0; k < corners; ++k) {
        const double a = 2.0 * M_PI * k / corners;
        p << centre + QPointF(radius * std::cos(a), radius * std::sin(a));
    }
    return p;
}

// White pixels of `second` that are black in `first`.
int pixelsOutside(const QImage& second, const QImage& first)
{
    // The count works in one direction: 0 means that the second mask lies within the first, not
    // that they are equal. The first image must be at least as large as the second.
    int outside = 0;
    for (int y = 0; y < second.height(); ++y)
        for (int x = 0; x < second.width(); ++x)
            outside += qGray(second.pixel(x, y)) == 255 && qGray(first.pixel(x, y)) == 0;
    return outside;
}

TEST(ImageSaveFlicker, FlickerMaskLiesWithinItsLayerMaskOnEveryLayerOfASphere)
{
    // The layers of a sphere of 40 pixels' radius off the pixel grid, with thin support columns
    // at the side, under every flicker width the settings offer small.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QSize size(120, 100);
    KivoImageSave worker;
    worker.setPath(dir.path());
    worker.setSize(size.width(), size.height());
    const QPointF centre(60.37, 50.21);
    int layers = 0;
    for (float value : {0.0f, 1.0f, 2.0f, 3.5f}) {
        for (int k = 1; k < 40; k += 2) {
            // The odd k from 1 to 39 keep z within about 0.93 of the middle, so the root stays
            // real and the circle never shrinks to a point: its radius runs from about 15 to just
            // under 40.
            const double z = (k - 20) / 20.5;
            QVector<QPolygonF> polygons = {circle(centre, 40.0 * std::sqrt(1.0 - z * z))};
            // The columns stand about 49 to 58 pixels from the centre, clear of the largest
            // circle. Their radii of 1.3, 1.7 and 2.1 lie on both sides of 1.75, half the widest
            // pen, so some are thin enough to vanish from the flicker mask.
            for (int column = 0; column < 3; ++column)
                polygons << circle(centre + QPointF(-50.0 + column * 0.7, 30.0 - column * 13.1), 1.3 + 0.4 * column,
                                   12);
            KivoSliceWoker::LayerInfo layer = flickerLayer(value);
            ASSERT_TRUE(worker.saveImage(layers, polygons, layer));
            const QString stem = dir.filePath(QString::number(layers + 1));
            const QImage mask(stem + ".png");
            const QImage second(stem + "_f.png");
            ASSERT_EQ(second.size(), size);
            EXPECT_EQ(pixelsOutside(second, mask), 0) << "layer " << k << ", flicker " << value;
            // Being within each other in both directions means that the two masks are identical.
            if (value == 0.0f) {
                EXPECT_EQ(pixelsOutside(mask, second), 0) << "layer " << k << ": no width, the same mask";
            }
            // The counter runs on across all widths, so the 4 * 20 masks get files of their own
            // and none is read back from an earlier width.
            ++layers;
        }
    }
}

TEST_F(ImageSave, RangesReportProgressAndFinish)
{
    QVector<QVector<QPolygonF>> polygons(20, {rect(1, 1, 3, 3)});
    auto layers = QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>::create(20);
    worker.setLayersPolygon(polygons);
    worker.setLayersInfo(layers);
    worker.setSendProcess(true);
    QSignalSpy progress(&worker, &KivoImageSave::process);
    QSignalSpy finished(&worker, &KivoImageSave::finishedOneThread);

    // Even an empty range sends the finished signal, which is why two are expected after the
    // second run.
    worker.startGenImages(3, 3);
    EXPECT_TRUE(worker.isFinished()) << "an empty range finishes at once";
    EXPECT_EQ(progress.count(), 0);
    EXPECT_EQ(QDir(dir.path()).entryList({"*.png"}).size(), 0);

    worker.startGenImages(0, 20);
    ASSERT_EQ(progress.count(), 20);
    // Progress is the layer's index over the total, sent from 0 to 0.95; the value 1 is never
    // sent, so completion has to be taken from the finished signal or flag.
    for (int i = 0; i < 20; ++i)
        EXPECT_FLOAT_EQ(progress.at(i).first().toFloat(), i / 20.0f);
    EXPECT_EQ(finished.count(), 2);
    EXPECT_EQ(QDir(dir.path()).entryList({"*.png"}).size(), 20) << "1.png to 20.png";
    EXPECT_EQ(worker.failedCount(), 0);
}

TEST_F(ImageSave, UnwritableMasksAreCountedAndTheWorkerStillFinishes)
{
    // The folder is never created, so each of the three saves fails. The worker must count them
    // and carry on, since whoever waits for the finished flag would otherwise wait forever.
    worker.setPath(dir.filePath("missing"));
    worker.setLayersPolygon(QVector<QVector<QPolygonF>>(3));
    worker.setLayersInfo(QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>::create(3));
    worker.startGenImages(0, 3);
    EXPECT_TRUE(worker.isFinished());
    EXPECT_EQ(worker.failedCount(), 3);
}

} // namespace
