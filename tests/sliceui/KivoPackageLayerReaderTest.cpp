// Package layers: direct lookup, decoding from memory with nothing written to disk, a missing
// entry, an unreadable package, and entries that inflate far beyond any screen-sized PNG.
#include "KivoPackageLayerReader.h"
#include "SliceUiTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <zlib.h>

#include <sys/resource.h>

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

    QStringList folderEntries() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
    QString package;
};

TEST_F(PackageReaderTest, FindsTheLayerEntryAndWritesNothing)
{
    const KivoPackageLayerReader reader(package, QSize(8, 6));
    QImage image;
    ASSERT_EQ(reader.readLayer(2, &image), KivoPackageLayerReader::Shown);
    EXPECT_EQ(image.size(), QSize(8, 6)) << "the PNG's own size";
    EXPECT_EQ(image.pixelColor(4, 4), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    ASSERT_EQ(reader.readLayer(12, &image), KivoPackageLayerReader::Shown);
    EXPECT_EQ(image.size(), QSize(4, 4)) << "12.png, not 1.png or 2.png";
    ASSERT_EQ(reader.readLayer(1, &image), KivoPackageLayerReader::Shown);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("job.kcode")}) << "nothing written beside the package";
}

// The first read notes where every entry lies; the reader's copies (one per worker) share that.
// A package written again under the same name, its entries elsewhere and in another order, is
// still read by the names: each layer its own, a layer no longer there none, a duplicate name's
// first entry as before.
TEST_F(PackageReaderTest, EntriesNotedOnceStillFollowThePackageWrittenAgain)
{
    const KivoPackageLayerReader reader(package, QSize(8, 6));
    const KivoPackageLayerReader copy = reader;
    QImage image;
    ASSERT_EQ(reader.readLayer(2, &image), KivoPackageLayerReader::Shown);
    EXPECT_EQ(image.pixelColor(4, 4), QColor(Qt::white));
    ASSERT_EQ(copy.readLayer(1, &image), KivoPackageLayerReader::Shown);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white)) << "a copy finds its layer in the shared list";

    ASSERT_TRUE(QFile::remove(package));
    ASSERT_TRUE(writePackage(package,
                             {{QStringLiteral("task.xml"), QByteArray(5000, 'x')},
                              {QStringLiteral("2.png"), png(layerImage(8, 6, QRect(6, 0, 2, 2)))},
                              {QStringLiteral("3.png"), png(layerImage(8, 6, QRect(0, 4, 2, 2)))},
                              {QStringLiteral("2.png"), png(layerImage(8, 6, QRect(0, 0, 2, 2)))},
                              {QStringLiteral("lcd.gcode"), QByteArray("G28\n")}}));
    for (const KivoPackageLayerReader* r : {&reader, &copy}) {
        ASSERT_EQ(r->readLayer(2, &image), KivoPackageLayerReader::Shown);
        EXPECT_EQ(image.pixelColor(6, 0), QColor(Qt::white)) << "the first 2.png of the new package";
        EXPECT_EQ(image.pixelColor(4, 4), QColor(Qt::black));
        ASSERT_EQ(r->readLayer(3, &image), KivoPackageLayerReader::Shown);
        EXPECT_EQ(image.pixelColor(0, 4), QColor(Qt::white)) << "a layer the first package did not hold";
        EXPECT_EQ(r->readLayer(12, &image), KivoPackageLayerReader::Shown);
        EXPECT_TRUE(image.isNull()) << "a layer the new package does not hold";
    }
}

// Stepping decodes a screen-sized mask per layer: an image of the same size handed back is
// decoded into, never a new buffer per layer; one that is shared keeps its pixels.
TEST_F(PackageReaderTest, DecodesIntoTheBufferItIsHanded)
{
    const KivoPackageLayerReader reader(package, QSize(8, 6));
    QImage image;
    ASSERT_EQ(reader.readLayer(1, &image), KivoPackageLayerReader::Shown);
    const uchar* buffer = image.constBits();
    ASSERT_EQ(reader.readLayer(2, &image), KivoPackageLayerReader::Shown);
    EXPECT_EQ(image.constBits(), buffer) << "layer 2 decoded into layer 1's buffer";
    EXPECT_EQ(image.pixelColor(4, 4), QColor(Qt::white)) << "and it holds layer 2";
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));

    const QImage kept = image;
    ASSERT_EQ(reader.readLayer(1, &image), KivoPackageLayerReader::Shown);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(kept.pixelColor(4, 4), QColor(Qt::white)) << "a copy the caller kept still holds layer 2";
    EXPECT_EQ(kept.pixelColor(0, 0), QColor(Qt::black));

    EXPECT_EQ(reader.readLayer(7, &image), KivoPackageLayerReader::Shown);
    EXPECT_TRUE(image.isNull()) << "no entry: no image, whatever was handed in";
}

// The slicer's masks are 8-bit grey: they take the mask decoder's road, which must show what Qt's
// reader shows, reuse the buffer as well, and refuse what Qt's reader refuses.
TEST_F(PackageReaderTest, GreyMasksShowWhatQtsReaderShows)
{
    QImage mask(40, 24, QImage::Format_Grayscale8);
    mask.fill(Qt::black);
    for (int y = 3; y < 20; ++y)
        for (int x = y; x < 36; x += 3)
            mask.setPixel(x, y, qRgb(255, 255, 255));
    QImage other = mask.mirrored(true, false);
    const QByteArray first = png(mask);
    QByteArray cut = png(other);
    cut.truncate(cut.size() - 20); // inside the image data: the stream ends short of the rows
    const QString path = dir.filePath(QStringLiteral("grey.kcode"));
    ASSERT_TRUE(writePackage(path, {{QStringLiteral("1.png"), first},
                                    {QStringLiteral("2.png"), png(other)},
                                    {QStringLiteral("3.png"), cut}}));
    ASSERT_TRUE(QImage::fromData(cut, "PNG").isNull()) << "Qt's reader refuses the cut mask";

    const KivoPackageLayerReader reader(path, QSize(40, 24));
    QImage image;
    ASSERT_EQ(reader.readLayer(1, &image), KivoPackageLayerReader::Shown);
    EXPECT_EQ(image.format(), QImage::Format_Grayscale8);
    EXPECT_TRUE(image == mask);
    const uchar* buffer = image.constBits();
    ASSERT_EQ(reader.readLayer(2, &image), KivoPackageLayerReader::Shown);
    EXPECT_EQ(image.constBits(), buffer) << "layer 2 decoded into layer 1's buffer";
    EXPECT_TRUE(image == other);
    EXPECT_EQ(reader.readLayer(3, &image), KivoPackageLayerReader::Refused);
    EXPECT_TRUE(image.isNull());
}

TEST_F(PackageReaderTest, MissingEntryAndUnreadablePackage)
{
    const KivoPackageLayerReader reader(package);
    QImage image(2, 2, QImage::Format_RGB888);
    EXPECT_EQ(reader.readLayer(3, &image), KivoPackageLayerReader::Shown);
    EXPECT_TRUE(image.isNull()) << "no entry: an empty image";

    const QString junk = dir.filePath(QStringLiteral("junk.kcode"));
    ASSERT_TRUE(writeFile(junk, QByteArray("not an archive")));
    const KivoPackageLayerReader bad(junk);
    EXPECT_EQ(bad.readLayer(1, &image), KivoPackageLayerReader::NoPackage);
}

// Raw deflate of `bytes`, ending on a full flush so such pieces can follow one another.
QByteArray deflatePiece(const QByteArray& bytes)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&stream, uLong(bytes.size()))) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FULL_FLUSH);
    out.truncate(int(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// A package whose "1.png" starts with `head` and goes on with `zeroMiB` MiB of zeros, written as
// an honest deflated entry (declared size and CRC match) of about 1 KB per MiB.
bool writeInflatingPackage(const QString& path, const QByteArray& head, int zeroMiB)
{
    const QByteArray mib(1 << 20, '\0');
    const QByteArray zeros = deflatePiece(mib);
    QByteArray data = deflatePiece(head);
    for (int i = 0; i < zeroMiB; ++i)
        data += zeros;
    data += QByteArray::fromHex("0300"); // the final, empty block
    uLong crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(head.constData()), uInt(head.size()));
    const uLong mibCrc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(mib.constData()), uInt(mib.size()));
    for (int i = 0; i < zeroMiB; ++i)
        crc = crc32_combine(crc, mibCrc, z_off_t(mib.size()));

    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    QuaZipNewInfo info(QStringLiteral("1.png"));
    info.uncompressedSize = ulong(head.size()) + ulong(zeroMiB) * ulong(mib.size());
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::WriteOnly, info, nullptr, quint32(crc), Z_DEFLATED, Z_DEFAULT_COMPRESSION, true))
        return false;
    file.write(data);
    file.close();
    zip.close();
    return zip.getZipError() == 0;
}

// The PNG signature and header chunk of an 8-bit grey image of the given size.
QByteArray pngHead(quint32 width, quint32 height)
{
    QByteArray head = png(QImage(8, 8, QImage::Format_Grayscale8)).left(33);
    qToBigEndian(width, head.data() + 16);
    qToBigEndian(height, head.data() + 20);
    return head;
}

long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST_F(PackageReaderTest, RefusesEntriesLargerThanAScreenSizedPng)
{
    struct Case
    {
        const char* name;
        QByteArray head;
        int zeroMiB;
    };
    const Case cases[] = {
        {"zeros inflating to 1 GiB", QByteArray(), 1024},
        {"a screen-sized header, then 1 GiB of zeros", pngHead(3840, 2400), 1024},
        {"a small header, then 64 MiB of zeros", pngHead(40, 24), 64},
        {"a header naming 100000 x 100000", pngHead(100000, 100000), 1},
    };
    for (const Case& c : cases) {
        QTemporaryDir own;
        ASSERT_TRUE(own.isValid());
        const QString path = own.filePath(QStringLiteral("bomb.kcode"));
        ASSERT_TRUE(writeInflatingPackage(path, c.head, c.zeroMiB)) << c.name;
        ASSERT_LT(QFileInfo(path).size(), 2 * 1024 * 1024) << c.name << ": a small package";
        const long before = peakKiB();
        const KivoPackageLayerReader reader(path, QSize(3840, 2400));
        QImage image;
        EXPECT_EQ(reader.readLayer(1, &image), KivoPackageLayerReader::Refused) << c.name;
        EXPECT_TRUE(image.isNull()) << c.name;
        EXPECT_LT(peakKiB() - before, 128 * 1024) << c.name << ": the entry is never held whole";
        EXPECT_EQ(QDir(own.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("bomb.kcode")})
            << c.name << ": nothing written beside the package";
    }
}

TEST_F(PackageReaderTest, RefusesAnImageBeyondTheScreen)
{
    const KivoPackageLayerReader small(package, QSize(6, 8));
    QImage image;
    EXPECT_EQ(small.readLayer(2, &image), KivoPackageLayerReader::Shown) << "8 x 6 fits a 6 x 8 screen turned";
    const KivoPackageLayerReader tiny(package, QSize(4, 4));
    EXPECT_EQ(tiny.readLayer(2, &image), KivoPackageLayerReader::Refused) << "8 x 6 on a 4 x 4 screen";
    EXPECT_TRUE(image.isNull());
    EXPECT_EQ(tiny.readLayer(12, &image), KivoPackageLayerReader::Shown) << "4 x 4 fits";
}

} // namespace
