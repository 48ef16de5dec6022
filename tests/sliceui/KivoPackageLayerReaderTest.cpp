// Package layers: direct lookup, extraction once per layer, a missing entry, an unreadable
// package, and removal of only the reader's own folder.
#include "KivoPackageLayerReader.h"
#include "SliceUiTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace SliceUiTest;

namespace {

class PackageReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        package = dir.filePath(QStringLiteral("job.kcode"));
        ASSERT_TRUE(writePackage(package,
                                 {{QStringLiteral("lcd.gcode"), QByteArray("G28\n")},
                                  {QStringLiteral("1.png"), png(layerImage(8, 6, QRect(0, 0, 2, 2)))},
                                  {QStringLiteral("2.png"), png(layerImage(8, 6, QRect(4, 4, 2, 2)))},
                                  {QStringLiteral("12.png"), png(layerImage(4, 4, QRect(0, 0, 1, 1)))}}));
    }

    QTemporaryDir dir;
    QString package;
};

TEST_F(PackageReaderTest, FindsTheLayerEntryAndExtractsItOnce)
{
    KivoPackageLayerReader reader(package);
    QImage image;
    ASSERT_EQ(reader.readLayer(2, &image), KivoPackageLayerReader::Shown);
    EXPECT_EQ(image.size(), QSize(8, 6)) << "the PNG's own size";
    EXPECT_EQ(image.pixelColor(4, 4), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(reader.extractedCount(), 1);
    EXPECT_TRUE(QFileInfo::exists(reader.extractionFolder() + QStringLiteral("/2.png")));

    ASSERT_EQ(reader.readLayer(2, &image), KivoPackageLayerReader::Shown);
    EXPECT_EQ(reader.extractedCount(), 1) << "the second view comes from the extracted file";
    EXPECT_EQ(image.pixelColor(4, 4), QColor(Qt::white));

    ASSERT_EQ(reader.readLayer(12, &image), KivoPackageLayerReader::Shown);
    EXPECT_EQ(image.size(), QSize(4, 4)) << "12.png, not 1.png or 2.png";
    ASSERT_EQ(reader.readLayer(1, &image), KivoPackageLayerReader::Shown);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
}

TEST_F(PackageReaderTest, MissingEntryAndUnreadablePackage)
{
    KivoPackageLayerReader reader(package);
    QImage image(2, 2, QImage::Format_RGB888);
    EXPECT_EQ(reader.readLayer(3, &image), KivoPackageLayerReader::Shown);
    EXPECT_TRUE(image.isNull()) << "no entry: an empty image";
    EXPECT_EQ(reader.extractedCount(), 0);

    const QString junk = dir.filePath(QStringLiteral("junk.kcode"));
    ASSERT_TRUE(writeFile(junk, QByteArray("not an archive")));
    KivoPackageLayerReader bad(junk);
    EXPECT_EQ(bad.readLayer(1, &image), KivoPackageLayerReader::NoPackage);
    EXPECT_TRUE(bad.extractionFolder().isEmpty()) << "nothing created for an unreadable package";
}

TEST_F(PackageReaderTest, RemovesOnlyItsOwnFolder)
{
    // A folder named like the job, holding the user's data, was there before.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("job")));
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("job/1.png")), QByteArray("mine")));

    KivoPackageLayerReader reader(package);
    QImage image;
    ASSERT_EQ(reader.readLayer(1, &image), KivoPackageLayerReader::Shown);
    EXPECT_FALSE(image.isNull()) << "the user's job/1.png is not taken for the layer";
    const QString folder = reader.extractionFolder();
    EXPECT_NE(QFileInfo(folder).absoluteFilePath(), QFileInfo(dir.filePath(QStringLiteral("job"))).absoluteFilePath());
    EXPECT_EQ(QFileInfo(folder).absolutePath(), QFileInfo(package).absolutePath()) << "beside the package";

    reader.removeExtractionFolder();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(reader.extractionFolder().isEmpty());
    QFile mine(dir.filePath(QStringLiteral("job/1.png")));
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly)) << "the user's folder is untouched";
    EXPECT_EQ(mine.readAll(), QByteArray("mine"));
    EXPECT_TRUE(QFileInfo::exists(package));
}

} // namespace
