// The layer job file: hand-checked bytes of both formats, and the index readers reading it back.
#include "KivoFormatOneContours.h"
#include "KivoSliceTestScene.h"
#include "KivoSliceWoker.h"

#include "KivoCrossOS.h"
#include "KivoPrinterTypeMgr.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtEndian>

#include <memory>

using KivoSliceTest::FakeScene;
using KivoSliceTest::JobFile;
using KivoSliceTest::segment;
using KivoSliceTest::sliceMesh;

namespace {

// Passing one of these names to updateType() selects which of the two job formats the worker
// serializes, so a single worker can be tested with both in turn.
const QString kFormatTwo = QStringLiteral("Test Printer");
const QString kFormatOne = QStringLiteral("MORVO PRO");

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// The values are picked so that each conversion shows in the bytes: times and lift become tenths
// (2.5 s gives 25, or 0x19; 15 mm gives 150, or 0x96), and 2.9 tells truncation from rounding.
KivoSliceWoker::LayerInfo layerInfo()
{
    KivoSliceWoker::LayerInfo info;
    info.exposure = 2.5f;
    info.cooldown = 3.0f;
    info.thickness = 0.05f;
    info.speed = 5;
    info.liftHeight = 15;
    info.pause = true;
    info.sliceScale = 1;
    info.flickerValue = 2.9f;
    info.flickerRatio = 1.0f;
    info.ledPower = 250;
    return info;
}

} // namespace

// A range that cuts the cube nowhere would leave a job of only its frame (version and totals),
// which prints nothing: neither format writes it.
TEST_F(JobFile, AJobThatCutsNoModelWritesNoFile)
{
    for (const QString& type : {kFormatTwo, kFormatOne}) {
        worker->updateType(type);
        SliderInfo info;
        // The start lies above the end, so no cutting height falls inside the range.
        info.startHeight = 5.0;
        info.endHeight = 1.0;
        info.segments = {segment(0.05)};
        worker->onSliderInfoChanged(info);
        // The spy is made anew for each type and before the slicing call, since it records only
        // what is emitted during its lifetime; the count of 1 is therefore per format.
        QSignalSpy failed(worker.get(), &KivoSliceWoker::sliceWorkFailed);
        worker->onSlicingModel();
        ASSERT_EQ(failed.count(), 1) << type.toStdString();
        EXPECT_EQ(failed.first().first().toInt(), int(KivoSliceWoker::FlatModel)) << type.toStdString();
        EXPECT_TRUE(KivoSliceTest::historyFiles(QStringLiteral("filetest*")).isEmpty()) << type.toStdString();
    }
}

TEST_F(JobFile, ParameterBlocksOfBothFormats)
{
    worker->updateType(kFormatTwo);
    // The empty first argument leaves only the parameter block in the result. Tags are four bytes
    // wide here and two bytes wide in the other format.
    EXPECT_EQ(worker->serializeLayerParameter({}, layerInfo()),
              hex("0AFFFFFF000000FA" // LED power 250
                  "1BFFFFFF"
                  "19"   // exposure 2.5 s
                  "1E"   // cooldown 3 s
                  "0032" // 0.05 mm in µm
                  "05"   // speed
                  "96"   // lift 15 mm in tenths
                  "01"   // pause
                  "01"   // slice scale
                  "02"   // flicker value, truncated
                  "01"   // flicker ratio
                  "0000" // format 2 padding
                  "EEFFFFFF"));
    worker->updateType(kFormatOne);
    EXPECT_EQ(worker->serializeLayerParameter({}, layerInfo()),
              hex("0AFF00FA"
                  "1BFF"
                  "19"
                  "1E"
                  "0140"
                  "05"
                  "96"
                  "01"
                  "01"
                  "02"
                  "01"
                  "FEFF"))
        << "0.05 mm is 320 Z units";
    // Only two tags remain for a repeated layer: one that says so and the one that ends the block.
    KivoSliceWoker::LayerInfo same = layerInfo();
    same.sameAsPrevious = true;
    EXPECT_EQ(worker->serializeLayerParameter({}, same),
              hex("1AFF"
                  "FEFF"));

    KivoSliceWoker::LayerInfo tooLong = layerInfo();
    // 25.6 s is 256 tenths, one more than a byte holds, so 25.5 s is the longest exposure that
    // fits.
    tooLong.exposure = 25.6f;
    EXPECT_THROW(worker->serializeLayerParameter({}, tooLong), KivoSliceWoker::WorkStatus)
        << "refused instead of wrapping to 0";
    EXPECT_TRUE(worker->lastError().contains(QStringLiteral("exposure")));
}

TEST_F(JobFile, ContourPointsOfBothFormats)
{
    worker->updateType(kFormatTwo);
    // The repeated end point must be written out again in this format, and 0.0004 mm is 0.4 µm,
    // which rounds to 0.
    const QPolygonF triangle({QPointF(1.5, -2.25), QPointF(0.0004, 0), QPointF(1.5, -2.25)});
    EXPECT_EQ(worker->serializePolygonList({triangle}, 1),
              hex("EFFFFFFF"
                  "000005DC"
                  "FFFFF736" // 1500, -2250 µm
                  "00000000"
                  "00000000"
                  "000005DC"
                  "FFFFF736"));

    // 2560 × 1600 pixels of 75 µm: the plate centre is pixel (1280, 800), one pixel 0.075 mm.
    worker->updateType(kFormatOne);
    // These undo transformToScreen() at scale 1, so points can be given as the pixels they should
    // land on: pixelX(6911) is 5631 × 0.075 = 422.325 mm.
    const auto pixelX = [](double px) { return (px - 1280.0) * 0.075; };
    const auto pixelY = [](double px) { return (px - 800.0) * 0.075; };
    // As 16-bit words 6911 is 0x1AFF, 7167 is 0x1BFF and -1 is 0xFFFF, which are all tags of this
    // format. A reader would take such a coordinate for the start of a new block.
    const QPolygonF tags(
        {QPointF(pixelX(6911), pixelY(0)), QPointF(pixelX(-1), pixelY(7167)), QPointF(pixelX(100.4), pixelY(99.6))});
    ASSERT_NEAR(worker->transformToScreen(tags[0], 1).x(), 6911.0, 1e-6);
    // The outlines are written as their union in whole pixels, which may start elsewhere and
    // drops repeated points: a reader sees the same contour in the same direction.
    const QByteArray one = worker->serializePolygonList({tags}, 1);
    EXPECT_TRUE(one.startsWith(hex("FFFF"))) << "a contour opens with its tag";
    QVector<QPolygon> contours;
    ASSERT_TRUE(KivoFormatOne::readContours(one, &contours)) << "tags and whole points of two big-endian words";
    EXPECT_EQ(KivoFormatOne::canonical(contours),
              KivoFormatOne::canonical({QPolygon({QPoint(6912, 0), QPoint(0, 7168), QPoint(100, 100)})}))
        << "6911 is stored as 6912, -1 as 0 and 7167 as 7168 (no point word may read as a tag); 100.4 and "
           "99.6 are rounded to 100";
    EXPECT_NEAR(worker->transformToScreen(QPointF(0, 0), 4).x(), 4 * 1280.0, 1e-6) << "slice scale multiplies";
}

TEST_F(JobFile, OffsetScalesStretchTheContours)
{
    worker->updateType(kFormatTwo);
    const QByteArray plain = contents(run(0.25, 10.0, {segment(0.5)}).filePath);
    // The whole request is copied and set back, so the X scale is the one setting that differs
    // between the two runs.
    KivoSliceRequest request = worker->request();
    request.offsetScaleX = 1.01;
    worker->setRequest(request);
    const QByteArray stretched = contents(run(0.25, 10.0, {segment(0.5)}).filePath);
    // The loop below uses one offset for both files, which works only if they have the same length
    // and layout.
    ASSERT_EQ(plain.size(), stretched.size());
    const int contour = plain.indexOf(hex("EFFFFFFF"));
    ASSERT_GT(contour, 0);
    int points = 0;
    // Points are 8 bytes each, x then y, starting after the 4-byte contour tag. The walk ends at a
    // high byte of 0xEE; a coordinate would have to be near -300 metres to begin with it.
    for (int p = contour + 4; p + 8 <= plain.size() && static_cast<unsigned char>(plain[p]) != 0xEE; p += 8, ++points) {
        const qint32 x = qFromBigEndian<qint32>(plain.constData() + p);
        EXPECT_NEAR(qFromBigEndian<qint32>(stretched.constData() + p), x * 1.01, 1.0) << "x scaled";
        EXPECT_EQ(qFromBigEndian<qint32>(stretched.constData() + p + 4),
                  qFromBigEndian<qint32>(plain.constData() + p + 4))
            << "y kept";
    }
    // Without this the test would pass even if the loop had compared no points.
    EXPECT_GE(points, 5);
}
