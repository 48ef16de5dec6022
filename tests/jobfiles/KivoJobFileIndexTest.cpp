/*
 * Hand-built layer job files go through the index readers, and the resulting layer list is checked
 * for offsets and parameters. A JobBytes chain collects the records in either tag width, the
 * fixture writes them to a temporary file, and index() or index2() hands that file to the two-byte
 * or the four-byte reader. The package test takes another path: it zips encrypted G-code and needs
 * a key pair installed first. The current printer type is state shared by the whole process and
 * decides the two-byte thickness unit, so the fixture sets it before each test and puts the old
 * one back afterwards.
 */
#include "KivoJobFileIndex.h"
#include "KivoJobKeyFixture.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoRSATools.h"

#include <QFile>
#include <QTemporaryDir>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <gtest/gtest.h>

namespace {

using Layers = QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>;

// Hand-built layer job files. Two-byte layout: tags are the record byte then 0xFF; four-byte
// layout: the record byte then three 0xFF. Numbers are big-endian.
class JobBytes
{
public:
    // Takes 2 or 4. ledPower() and contour() treat anything other than 2 as the four-byte layout,
    // while tag() goes by the number itself, so another width would mix the two.
    explicit JobBytes(int tagBytes) : m_tagBytes(tagBytes) {}

    // The writers return the object itself, so the order of a chain of calls is the byte order in
    // the file.
    JobBytes& tag(quint8 record)
    {
        m_data.append(static_cast<char>(record));
        m_data.append(QByteArray(m_tagBytes - 1, '\xFF'));
        return *this;
    }
    JobBytes& u8(quint8 value)
    {
        m_data.append(static_cast<char>(value));
        return *this;
    }
    // High byte first: 640 is 0x0280 and goes out as 02 80. A negative value keeps its two's
    // complement bytes, so -1500 becomes FA 24.
    JobBytes& be16(qint16 value) { return u8(static_cast<quint8>(quint16(value) >> 8)).u8(static_cast<quint8>(value)); }
    // The narrowing to 16 bits only splits the number; the bits stay the same. 5000 goes out as 00
    // 00 13 88.
    JobBytes& be32(quint32 value) { return be16(static_cast<qint16>(value >> 16)).be16(static_cast<qint16>(value)); }

    // A parameter record: exposure and cooldown in tenths, thickness code, speed, lift in tenths,
    // pause, slice scale, flicker value and ratio (plus two zero bytes in the four-byte layout).
    JobBytes& parameters(quint8 exposure, quint8 cooldown, qint16 thickness, quint8 speed, quint8 lift,
                         quint8 scale = 1, quint8 flickerValue = 0, quint8 flickerRatio = 0)
    {
        tag(0x1B).u8(exposure).u8(cooldown).be16(thickness).u8(speed).u8(lift).u8(0).u8(scale).u8(flickerValue).u8(flickerRatio);
        // With the tag the record takes 12 bytes in the two-byte layout and 16 in the four-byte
        // one, these two zeros included. The expected offsets below depend on those lengths.
        if (m_tagBytes == 4)
            be16(0);
        return *this;
    }
    // The value is as wide as the layout's numbers, which makes the whole record 4 or 8 bytes.
    JobBytes& ledPower(int power) { return m_tagBytes == 2 ? tag(0x0A).be16(static_cast<qint16>(power)) : tag(0x0A).be32(power); }
    JobBytes& marker() { return tag(0x1A); }
    // One contour of one point, then the layer end.
    JobBytes& contour(int x, int y)
    {
        if (m_tagBytes == 2)
            return tag(0xFF).be16(static_cast<qint16>(x)).be16(static_cast<qint16>(y)).tag(0xFE);
        return tag(0xEF).be32(static_cast<quint32>(x)).be32(static_cast<quint32>(y)).tag(0xEE);
    }
    // The numbers have 32 bits in both layouts; only the tags differ in width, so the trailer is
    // 18 or 24 bytes long.
    JobBytes& summary(quint32 seconds, quint32 volume, quint32 layers)
    {
        return tag(0x2A).be32(seconds).tag(0x2B).be32(volume).tag(0x2C).be32(layers);
    }

    // Read between two records, this is the offset at which the next one starts, which is what a
    // reader must report as fileOffset.
    int size() const { return m_data.size(); }
    QByteArray bytes() const { return m_data; }

private:
    int m_tagBytes;
    QByteArray m_data;
};

// The fields a reader sets from a parameter record.
struct ReadLayer
{
    int fileOffset;
    float exposure, cooldown, thickness;
    int speed, liftHeight, sliceScale;
    float flickerValue, flickerRatio;
};

// The parameter record carries no pixel shrink, so the layers compared here must hold -9999 there,
// whatever the record says.
void expectLayer(const KivoSliceWoker::LayerInfo& layer, const ReadLayer& e, const char* what)
{
    EXPECT_EQ(layer.fileOffset, e.fileOffset) << what;
    EXPECT_FLOAT_EQ(layer.exposure, e.exposure) << what;
    EXPECT_FLOAT_EQ(layer.cooldown, e.cooldown) << what;
    EXPECT_FLOAT_EQ(layer.thickness, e.thickness) << what;
    EXPECT_EQ(layer.speed, e.speed) << what;
    EXPECT_EQ(layer.liftHeight, e.liftHeight) << what;
    EXPECT_EQ(layer.sliceScale, e.sliceScale) << what;
    EXPECT_FLOAT_EQ(layer.flickerValue, e.flickerValue) << what;
    EXPECT_FLOAT_EQ(layer.flickerRatio, e.flickerRatio) << what;
    EXPECT_FLOAT_EQ(layer.pixelShrink, -9999.0f) << what;
}

class JobIndex : public testing::Test
{
protected:
    // The old type is read before the new one is set; the other way round TearDown would restore
    // the test's own type.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_savedType = KivoPrinterTypeMgr::getInstance()->getPrinterType();
        KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO PLUS"));
    }
    void TearDown() override { KivoPrinterTypeMgr::getInstance()->updatePrinterType(m_savedType); }

    // The counter gives each call its own file, so one test can index several jobs. The QFile
    // closes and flushes as it goes out of scope, before the caller opens the path.
    QString write(const QByteArray& data)
    {
        const QString path = m_dir.filePath(QStringLiteral("job%1.kstl").arg(m_count++));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    }

    // Runs the two-byte reader. The vector is created here because the reader fills the one it is
    // handed. The check is an EXPECT since a gtest ASSERT cannot be used in a function that
    // returns a value.
    Layers index(const JobBytes& job)
    {
        Layers layers(new QVector<KivoSliceWoker::LayerInfo>);
        EXPECT_TRUE(KivoJobFileIndex::genSliceFileIndex(write(job.bytes()), layers));
        return layers;
    }
    Layers index2(const JobBytes& job)
    {
        Layers layers(new QVector<KivoSliceWoker::LayerInfo>);
        EXPECT_TRUE(KivoJobFileIndex::genSliceFileIndex2(write(job.bytes()), layers));
        return layers;
    }

    QTemporaryDir m_dir;
    int m_count = 0;
    QString m_savedType;
};

TEST_F(JobIndex, TwoByteLayoutReadsParametersAndSameParameterLayers)
{
    // The LED power record takes 4 bytes, so the first layer is at offset 4. Its 12-byte parameter
    // record and 8-byte contour put the marker of the second at 24.
    JobBytes job(2);
    job.ledPower(255);
    const int first = job.size();
    job.parameters(25, 30, 640, 120, 15, 4, 3, 2).contour(100, 200);
    const int second = job.size();
    job.marker().contour(101, 201);
    job.summary(60, 1234, 2);

    Layers layers = index(job);
    ASSERT_EQ(layers->size(), 2);
    // 640 / 6400 mm for the MORVO PLUS; 15 tenths of lift truncate to 1.
    const ReadLayer expected{first, 2.5f, 3.0f, 0.1f, 120, 1, 4, 3.0f, 2.0f};
    expectLayer(layers->at(0), expected, "parameter record");
    // No record holds a plane height, so it stays 0.
    EXPECT_FLOAT_EQ(layers->at(0).planeHeight, 0.0f);
    expectLayer(layers->at(1), {second, 2.5f, 3.0f, 0.1f, 120, 1, 4, 3.0f, 2.0f}, "a marker repeats the last parameters");
}

TEST_F(JobIndex, TwoByteThicknessDependsOnThePrinterType)
{
    // A parameter record alone makes a layer, without contour or trailer. The same 640 must read
    // as 640 / 6400 = 0.1 mm or 640 / 5120 = 0.125 mm depending on the type, and the lower-case
    // "kruva 15" shows that the name is matched with its case.
    JobBytes job(2);
    job.parameters(10, 10, 640, 1, 1);
    const struct
    {
        const char* type;
        float thickness;
    } cases[] = {{"MORVO PLUS", 0.1f}, {"kRUVA 15", 0.125f}, {"kRUVA 13 FF", 0.125f}, {"kRUVA 23", 0.125f},
                 {"OKAP", 0.125f},     {"MORVO", 0.1f},      {"kruva 15", 0.1f}};
    for (const auto& c : cases) {
        KivoPrinterTypeMgr::getInstance()->updatePrinterType(QString::fromLatin1(c.type));
        Layers layers = index(job);
        ASSERT_EQ(layers->size(), 1) << c.type;
        EXPECT_FLOAT_EQ(layers->at(0).thickness, c.thickness) << c.type;
    }
}

TEST_F(JobIndex, MarkersAloneOrFirstGetZeroParameters)
{
    JobBytes onlyMarkers(2);
    // The markers sit at offsets 0 and 2. The two zero bytes at 4 and 5 belong to no record and
    // are walked over, so the third marker is found at 6.
    onlyMarkers.marker().marker().u8(0).u8(0).marker();
    Layers layers = index(onlyMarkers);
    ASSERT_EQ(layers->size(), 3);
    EXPECT_EQ(layers->at(0).fileOffset, 0);
    EXPECT_EQ(layers->at(1).fileOffset, 2);
    EXPECT_EQ(layers->at(2).fileOffset, 6);
    for (const auto& layer : *layers) {
        EXPECT_FLOAT_EQ(layer.exposure, 0.0f);
        EXPECT_FLOAT_EQ(layer.thickness, 0.0f);
        EXPECT_EQ(layer.speed, 0);
    }

    JobBytes markerFirst(4);
    // Parameters carry forward only: the record after the marker does not fill in the layer before
    // it.
    markerFirst.marker().parameters(20, 10, 50, 5, 60);
    Layers layers2 = index2(markerFirst);
    ASSERT_EQ(layers2->size(), 2);
    EXPECT_FLOAT_EQ(layers2->at(0).exposure, 0.0f) << "no parameter record seen yet";
    EXPECT_FLOAT_EQ(layers2->at(1).exposure, 2.0f);
}

TEST_F(JobIndex, FourByteLayoutReadsMicrometreThickness)
{
    JobBytes job(4);
    // Two records of 8 bytes put the first layer at offset 16; 16 bytes of parameters and 16 of
    // contour put the second at 48. The 62 tenths of lift truncate to 6.
    job.tag(0x0B).be32(20).ledPower(200);
    const int first = job.size();
    job.parameters(80, 25, 50, 90, 62, 1, 7, 9).contour(-1500, 2500);
    const int second = job.size();
    job.marker().contour(0, 0);
    job.summary(120, 5000, 2);

    // A type that changes the thickness unit of the two-byte layout, so a reader that used it here
    // would not give 50 / 1000 = 0.05 mm.
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("kRUVA 15"));
    Layers layers = index2(job);
    ASSERT_EQ(layers->size(), 2);
    // Micrometre thickness, whatever the printer type.
    expectLayer(layers->at(0), {first, 8.0f, 2.5f, 0.05f, 90, 6, 1, 7.0f, 9.0f}, "parameter record");
    expectLayer(layers->at(1), {second, 8.0f, 2.5f, 0.05f, 90, 6, 1, 7.0f, 9.0f}, "marker");
}

TEST_F(JobIndex, TruncatedParameterRecordEndsTheWalk)
{
    for (int tagBytes : {2, 4}) {
        JobBytes job(tagBytes);
        job.parameters(10, 10, 320, 1, 1).marker();
        QByteArray data = job.bytes();
        // A second parameter record cut one byte short of its last read byte.
        JobBytes cut(tagBytes);
        cut.parameters(99, 99, 320, 1, 1);
        // The last byte read is the flicker ratio, the 12th or the 14th of the record. The cut
        // leaves 11 or 13 bytes; the two closing zeros of the four-byte layout do not count.
        data += cut.bytes().left(tagBytes == 2 ? 11 : 13);

        Layers layers(new QVector<KivoSliceWoker::LayerInfo>);
        const QString path = write(data);
        ASSERT_TRUE(tagBytes == 2 ? KivoJobFileIndex::genSliceFileIndex(path, layers) : KivoJobFileIndex::genSliceFileIndex2(path, layers));
        ASSERT_EQ(layers->size(), 2) << tagBytes << "-byte tags: the cut record adds nothing";
        EXPECT_FLOAT_EQ(layers->at(1).exposure, 1.0f);
    }
}

// A trailer value that happens to hold the marker's bytes at a walked position is not a layer.
TEST_F(JobIndex, SummaryTrailerAddsNoLayer)
{
    JobBytes two(2);
    two.parameters(10, 10, 320, 1, 1).contour(5, 5);
    // The trailer's first value starts at offset 22, so 1A FF appears at 24 and again at 28 and 30
    // in the volume. Taken for markers, they would add three layers.
    two.summary(0x00001AFFu /* 6911 s */, 0x1AFF1AFFu, 1);
    Layers layers = index(two);
    EXPECT_EQ(layers->size(), 1);

    JobBytes four(4);
    four.tag(0x0B).be32(20).parameters(10, 10, 50, 1, 1).contour(5, 5);
    // Here the volume starts at offset 52, a multiple of the tag width, and spells a whole
    // four-byte marker.
    four.summary(10, 0x1AFFFFFFu, 1);
    Layers layers2 = index2(four);
    EXPECT_EQ(layers2->size(), 1);

    // A summary tag inside layer data (a parameter byte pair) does not stop the walk early.
    JobBytes early(2);
    // Exposure and cooldown spell 2A FF right after the record's tag. Ending the walk there would
    // lose the two markers.
    early.parameters(0x2A, 0xFF, 320, 1, 1).marker().marker();
    EXPECT_EQ(index(early)->size(), 3);
}

TEST_F(JobIndex, UnreadableFileLeavesTheLayersUnchanged)
{
    // One element is put in beforehand, so a reader that clears or extends the list before it
    // fails shows up in the size.
    Layers layers(new QVector<KivoSliceWoker::LayerInfo>(1));
    const QString missing = m_dir.filePath(QStringLiteral("missing.kstl"));
    EXPECT_FALSE(KivoJobFileIndex::genSliceFileIndex(missing, layers));
    EXPECT_FALSE(KivoJobFileIndex::genSliceFileIndex2(missing, layers));
    EXPECT_FALSE(KivoJobFileIndex::genSliceFileIndexC(missing, layers));
    EXPECT_EQ(layers->size(), 1);

    Layers empty(new QVector<KivoSliceWoker::LayerInfo>);
    EXPECT_TRUE(KivoJobFileIndex::genSliceFileIndex(write(QByteArray()), empty)) << "an empty file is readable";
    EXPECT_TRUE(empty->isEmpty());
}

TEST_F(JobIndex, PackageReaderTakesTheLayersOfItsGcode)
{
    QTemporaryDir keys;
    // The key pair has to be installed before the codec asks for the configured key file below.
    KivoJobTest::installKeyPair(keys);
    const QString package = m_dir.filePath(QStringLiteral("job.kcode"));
    {
        QuaZip zip(package);
        ASSERT_TRUE(zip.open(QuaZip::mdCreate));
        QuaZipFile entry(&zip);
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("lcd.gcode"))));
        // Two layers: expose, light off, lift and return, cool down; every line encrypted with
        // the job key, as the package writer stores it.
        KivoRSATools codec;
        ASSERT_TRUE(codec.loadPrivateKeyFile(KivoRSATools::configuredPrivateKeyFile()));
        // The pause with the light on is the exposure and the one after it goes off is the
        // cooldown: 2000 and 1000 ms give 2 s and 1 s. The lift is the rise above the return
        // height, 5.05 - 0.05 = 5 mm.
        for (const char* line : {"M6054 \"1.png\";", "M106 S255;", "G4 P2000;", "M106 S0;", "G0 Z5.05 F100;",
                                 "G0 Z0.05 F100;", "G4 P1000;", "M6054 \"2.png\";", "M106 S255;", "G4 P3000;",
                                 "M106 S0;", "G0 Z5.10 F150;", "G0 Z0.10 F150;", "G4 P500;"})
            entry.write(codec.rsa_pri_encrypt_base64(QString::fromLatin1(line)).toLatin1() + "\n");
        // The entry is closed before the archive, whose directory is written on close; the reader
        // could not open the package without it.
        entry.close();
        zip.close();
    }
    Layers layers(new QVector<KivoSliceWoker::LayerInfo>);
    ASSERT_TRUE(KivoJobFileIndex::genSliceFileIndexC(package, layers));
    ASSERT_EQ(layers->size(), 2);
    EXPECT_NEAR(layers->at(0).thickness, 0.05f, 1e-5);
    EXPECT_FLOAT_EQ(layers->at(0).exposure, 2.0f);
    EXPECT_FLOAT_EQ(layers->at(0).cooldown, 1.0f);
    EXPECT_EQ(layers->at(0).speed, 100);
    EXPECT_EQ(layers->at(0).liftHeight, 5);
    // The thickness is the step between return heights, 0.10 - 0.05, so it is compared with a
    // tolerance.
    EXPECT_NEAR(layers->at(1).thickness, 0.05f, 1e-5);
    EXPECT_FLOAT_EQ(layers->at(1).exposure, 3.0f);

    // A package without G-code is the reader's failure.
    const QString bare = m_dir.filePath(QStringLiteral("bare.kcode"));
    {
        QuaZip zip(bare);
        ASSERT_TRUE(zip.open(QuaZip::mdCreate));
        QuaZipFile entry(&zip);
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("other.txt"))));
        entry.write("x");
        entry.close();
        zip.close();
    }
    Layers none(new QVector<KivoSliceWoker::LayerInfo>);
    EXPECT_FALSE(KivoJobFileIndex::genSliceFileIndexC(bare, none));
    EXPECT_TRUE(none->isEmpty());
    // The key folder is deleted with this test, so the settings must not go on pointing into it.
    KivoJobTest::removeKeySettings();
}

} // namespace
