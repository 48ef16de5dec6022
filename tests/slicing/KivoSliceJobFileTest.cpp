// The layer job file: hand-checked bytes of both formats, and the index readers reading it back.
#include "KivoSliceTestScene.h"
#include "KivoSliceWoker.h"

#include "KivoAdvanceSettingModel.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoSliceSettingManager.h"
#include "KivoUtils.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QtEndian>

#include <memory>

using KivoSliceTest::FakeScene;
using KivoSliceTest::sliceMesh;

namespace {

const QString kFormatTwo = QStringLiteral("Test Printer");
const QString kFormatOne = QStringLiteral("MORVO PRO");

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

SliceSegment segment(double thickness)
{
    SliceSegment s;
    s.thickness = thickness;
    s.exposure = 2.5f;
    s.cooldown = 3;
    s.speed = 5;
    s.height = 15;
    s.infill = 10;
    s.ledPower = 250;
    return s;
}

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

class JobFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        worker = std::make_unique<KivoSliceWoker>();
        auto source = std::make_unique<FakeScene>();
        scene = source.get();
        worker->setSliceSource(std::move(source));
        worker->nameChanged(QStringLiteral("filetest"));
        worker->setThreadCount(2);
        scene->input.models = {sliceMesh(KivoTest::Meshes::cube(10.0f))};
    }

    KivoSliceWoker::SliceTaskInfo run(double start, double end, QVector<SliceSegment> segments)
    {
        SliderInfo info;
        info.startHeight = start;
        info.endHeight = end;
        info.segments = segments;
        worker->onSliderInfoChanged(info);
        QSignalSpy finished(worker.get(), &KivoSliceWoker::sliceWorkFinished);
        worker->onSlicingModel();
        EXPECT_EQ(finished.count(), 1) << worker->lastError().toStdString();
        if (finished.isEmpty())
            return {};
        return finished.first().first().value<KivoSliceWoker::SliceTaskInfo>();
    }

    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }

    std::unique_ptr<KivoSliceWoker> worker;
    FakeScene* scene = nullptr;
};

} // namespace

TEST_F(JobFile, ZeroLayerJobsHoldOnlyTheirFrame)
{
    worker->updateType(kFormatTwo);
    const auto two = run(5.0, 1.0, {segment(0.05)});
    EXPECT_TRUE(two.filePath.endsWith(QStringLiteral("/filetest.kstl"))) << two.filePath.toStdString();
    EXPECT_EQ(contents(two.filePath),
              hex("0BFFFFFF00000014"
                  "2AFFFFFF00000000"
                  "2BFFFFFF00000000"
                  "2CFFFFFF00000000"));
    worker->updateType(kFormatOne);
    const auto one = run(5.0, 1.0, {segment(0.05)});
    EXPECT_TRUE(one.filePath.endsWith(QStringLiteral("/filetest(1).kstl"))) << "the first free name";
    EXPECT_EQ(contents(one.filePath),
              hex("2AFF00000000"
                  "2BFF00000000"
                  "2CFF00000000"));
}

TEST_F(JobFile, ParameterBlocksOfBothFormats)
{
    worker->updateType(kFormatTwo);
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
    KivoSliceWoker::LayerInfo same = layerInfo();
    same.sameAsPrevious = true;
    EXPECT_EQ(worker->serializeLayerParameter({}, same),
              hex("1AFF"
                  "FEFF"));

    KivoSliceWoker::LayerInfo tooLong = layerInfo();
    tooLong.exposure = 25.6f;
    EXPECT_THROW(worker->serializeLayerParameter({}, tooLong), KivoSliceWoker::WorkStatus)
        << "refused instead of wrapping to 0";
    EXPECT_TRUE(worker->lastError().contains(QStringLiteral("exposure")));
}

TEST_F(JobFile, ContourPointsOfBothFormats)
{
    worker->updateType(kFormatTwo);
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
    const auto pixelX = [](double px) { return (px - 1280.0) * 0.075; };
    const auto pixelY = [](double px) { return (px - 800.0) * 0.075; };
    const QPolygonF tags(
        {QPointF(pixelX(6911), pixelY(0)), QPointF(pixelX(-1), pixelY(7167)), QPointF(pixelX(100.4), pixelY(99.6))});
    ASSERT_NEAR(worker->transformToScreen(tags[0], 1).x(), 6911.0, 1e-6);
    EXPECT_EQ(worker->serializePolygonList({tags}, 1),
              hex("FFFF"
                  "1B00"
                  "0000" // 6911 is stored as 6912
                  "0000"
                  "1C00" // -1 as 0, 7167 as 7168
                  "0064"
                  "0064")) // rounded to 100
        << "no point word may read as a tag";
    EXPECT_NEAR(worker->transformToScreen(QPointF(0, 0), 4).x(), 4 * 1280.0, 1e-6) << "slice scale multiplies";
}

TEST_F(JobFile, LayersReadBackThroughTheIndexReaders)
{
    struct Case
    {
        const char* name;
        QString printer;
        bool (*reader)(const QString&, QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>);
        int tagBytes;
    };
    const Case cases[] = {{"format 2", kFormatTwo, &KivoUtils::genSliceFileIndex2, 4},
                          {"format 1", kFormatOne, &KivoUtils::genSliceFileIndex, 2}};
    const QString before = KivoPrinterTypeMgr::getInstance()->getPrinterType();
    for (const Case& c : cases) {
        // The readers take the thickness unit from the current printer type.
        KivoPrinterTypeMgr::getInstance()->updatePrinterType(c.printer);
        worker->updateType(c.printer);
        SliceSegment top = segment(0.05);
        top.exposure = 8.0f;
        SliceSegment bottom = segment(0.05);
        bottom.upRatio = 0.5;
        const auto task = run(0.025, 10.0, {bottom, top});
        ASSERT_EQ(task.layerCount, 200) << c.name;
        const QByteArray bytes = contents(task.filePath);
        const auto read = QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>::create();
        ASSERT_TRUE(c.reader(task.filePath, read)) << c.name;
        ASSERT_EQ(read->size(), 200) << c.name;
        for (int i = 0; i < 200; ++i) {
            const KivoSliceWoker::LayerInfo& written = task.layers->at(i);
            const KivoSliceWoker::LayerInfo& back = read->at(i);
            // After the LED power record (its tag and a 2- or 4-byte value) when the layer has one.
            const int paramsAt = written.sameAsPrevious ? written.fileOffset : written.fileOffset + 2 * c.tagBytes;
            EXPECT_EQ(static_cast<unsigned char>(bytes[paramsAt]), written.sameAsPrevious ? 0x1A : 0x1B)
                << c.name << " layer " << i;
            EXPECT_FLOAT_EQ(back.exposure, written.exposure) << c.name << " layer " << i;
            EXPECT_NEAR(back.thickness, 0.05, 1e-6) << c.name << " layer " << i;
            EXPECT_EQ(back.liftHeight, 15) << c.name;
            if (!written.sameAsPrevious) {
                EXPECT_EQ(static_cast<unsigned char>(bytes[written.fileOffset]), 0x0A) << "LED power first";
            }
        }
        EXPECT_FALSE(task.layers->at(0).sameAsPrevious);
        EXPECT_TRUE(task.layers->at(1).sameAsPrevious);
        EXPECT_FALSE(task.layers->at(100).sameAsPrevious) << "the exposure changes with the second segment";
        EXPECT_TRUE(bytes.endsWith(c.tagBytes == 4 ? hex("2CFFFFFF000000C8") : hex("2CFF000000C8")));
    }
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(before.isNull() ? QString() : before);
}

TEST_F(JobFile, OffsetScalesStretchTheContours)
{
    KivoAdvanceSettingModel* advanced = KivoSliceSettingManager::getInstance()->getSliceAdvanceSettingModel();
    worker->updateType(kFormatTwo);
    const QByteArray plain = contents(run(0.5, 10.0, {segment(1.0)}).filePath);
    advanced->setOffsetXScale(1.01);
    const QByteArray stretched = contents(run(0.5, 10.0, {segment(1.0)}).filePath);
    advanced->setOffsetXScale(1.0);
    ASSERT_EQ(plain.size(), stretched.size());
    const int contour = plain.indexOf(hex("EFFFFFFF"));
    ASSERT_GT(contour, 0);
    int points = 0;
    for (int p = contour + 4; p + 8 <= plain.size() && static_cast<unsigned char>(plain[p]) != 0xEE; p += 8, ++points) {
        const qint32 x = qFromBigEndian<qint32>(plain.constData() + p);
        EXPECT_NEAR(qFromBigEndian<qint32>(stretched.constData() + p), x * 1.01, 1.0) << "x scaled";
        EXPECT_EQ(qFromBigEndian<qint32>(stretched.constData() + p + 4),
                  qFromBigEndian<qint32>(plain.constData() + p + 4))
            << "y kept";
    }
    EXPECT_GE(points, 5);
}
