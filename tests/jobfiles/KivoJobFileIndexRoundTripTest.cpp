// The slicer's layer job files read back by the library's job-file index: both layouts, every
// layer's parameters where the slicer wrote them.
#include "KivoJobFileIndex.h"
#include "KivoLayerJobFixture.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoSliceTestScene.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

using KivoSliceTest::JobFile;
using KivoSliceTest::segment;

namespace {

const QString kIndexFormatTwo = QStringLiteral("Test Printer");
const QString kIndexFormatOne = QStringLiteral("MORVO PRO");

} // namespace

TEST_F(JobFile, LayersReadBackThroughTheIndexReaders)
{
    struct Case
    {
        const char* name;
        QString printer;
        bool (*reader)(const QString&, QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>);
        int tagBytes;
    };
    const Case cases[] = {{"format 2", kIndexFormatTwo, &KivoJobFileIndex::genSliceFileIndex2, 4},
                          {"format 1", kIndexFormatOne, &KivoJobFileIndex::genSliceFileIndex, 2}};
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
        EXPECT_TRUE(bytes.endsWith(c.tagBytes == 4 ? QByteArray::fromHex("2CFFFFFF000000C8") : QByteArray::fromHex("2CFF000000C8")));

        // The slicer's file is a whole layer job; the same bytes cut short, or with a layer count
        // that the layers do not make, are not.
        EXPECT_TRUE(KivoJobFileIndex::isWholeLayerFile(task.filePath)) << c.name;
        const QString spoilt = task.filePath + QStringLiteral(".spoilt");
        for (const QByteArray& variant :
             {bytes.left(bytes.size() - 1), bytes.left(bytes.size() / 2), bytes.left(bytes.size() - 1) + char(0xC9)}) {
            QFile file(spoilt);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(variant);
            file.close();
            EXPECT_FALSE(KivoJobFileIndex::isWholeLayerFile(spoilt)) << c.name << ", " << variant.size() << " bytes";
        }
        QFile::remove(spoilt);
    }
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(before.isNull() ? QString() : before);
}

// A job of any size is read as one: across the end of the reader's first window (its layer
// records on both sides) and past INT_MAX. The files are sparse: the gap of zeros inside the
// first layer's data takes no disk. The same file with a layer count the layers do not make, or
// cut by one byte, is no job; the preview's index, whose offsets are 32-bit, refuses a file past
// INT_MAX. (Each walk of the large file reads 2 GiB: it is walked once.)
TEST(JobFileOfAnySize, IsReadAsAWholeLayerJob)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("large.kstl"));
    const auto write = [&path](qint64 size) {
        QFile out(path);
        return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && KivoTest::writeSparseLayerJob(out, size)
            && out.size() == size;
    };

    const qint64 acrossAWindow = qint64(64) * 1024 * 1024 + 10000;
    ASSERT_TRUE(write(acrossAWindow));
    EXPECT_TRUE(KivoJobFileIndex::isWholeLayerFile(path));
    const auto layers = QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>::create();
    EXPECT_TRUE(KivoJobFileIndex::genSliceFileIndex2(path, layers));
    {
        // The last byte of the layer count, one more.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(acrossAWindow - 1));
        const char last = file.read(1).at(0);
        ASSERT_TRUE(file.seek(acrossAWindow - 1));
        file.write(QByteArray(1, char(last + 1)));
    }
    EXPECT_FALSE(KivoJobFileIndex::isWholeLayerFile(path)) << "another layer count";
    ASSERT_TRUE(QFile::resize(path, acrossAWindow - 1));
    EXPECT_FALSE(KivoJobFileIndex::isWholeLayerFile(path)) << "cut by one byte";

    const qint64 pastIntMax = (qint64(1) << 31) + 4096;
    ASSERT_TRUE(write(pastIntMax));
    EXPECT_TRUE(KivoJobFileIndex::isWholeLayerFile(path)) << "a job past INT_MAX";
    EXPECT_FALSE(KivoJobFileIndex::genSliceFileIndex2(path, layers)) << "past the preview's offsets";
    QFile::remove(path);
}
