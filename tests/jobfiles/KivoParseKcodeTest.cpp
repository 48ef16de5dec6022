// The package reader on hand-made G-code encrypted with a fresh key: layer blocks, flicker
// exposure, lift heights, malformed commands, archive failures and the task reader.
#include "KivoJobKeyFixture.h"
#include "KivoParseKcode.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace {

using Layers = QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>;

class ParseKcode : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        KivoJobTest::installKeyPair(dir);
        ASSERT_TRUE(codec.loadPrivateKeyFile(KivoRSATools::configuredPrivateKeyFile()));
    }
    void TearDown() override { KivoJobTest::removeKeySettings(); }

    QByteArray encode(const QStringList& commands)
    {
        QByteArray text;
        for (const QString& c : commands)
            text += codec.rsa_pri_encrypt_base64(c).toLatin1() + "\n";
        return text;
    }
    QString package(const QByteArray& gcode, const QString& entry = QStringLiteral("lcd.gcode"))
    {
        const QString path = dir.filePath(QStringLiteral("job.kcode"));
        QuaZip zip(path);
        EXPECT_TRUE(zip.open(QuaZip::mdCreate));
        for (const QString& name : {QStringLiteral("task.xml"), entry}) {
            QuaZipFile file(&zip);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)));
            file.write(name == entry ? gcode : QByteArray("<Print/>"));
            file.close();
        }
        zip.close();
        return path;
    }
    static QStringList layer(int n, const char* up, const char* down, int cooldown, int exposure, bool flicker = false)
    {
        return {QStringLiteral("M6054 \"%1%2.png\";").arg(n).arg(flicker ? "_f" : ""),
                QStringLiteral("G0 Z%1 F5;").arg(up),
                QStringLiteral("G0 Z%1 F5;").arg(down),
                QStringLiteral("G4 P%1;").arg(cooldown),
                QStringLiteral("M106 S300;"),
                QStringLiteral("G4 P%1;").arg(exposure),
                QStringLiteral("M106 S0;")};
    }
    static QStringList flickerRest(int n, int exposure)
    {
        return {QStringLiteral("M6054 \"%1.png\";").arg(n), QStringLiteral("M106 S300;"),
                QStringLiteral("G4 P%1;").arg(exposure), QStringLiteral("M106 S0;")};
    }

    QTemporaryDir dir;
    KivoRSATools codec;
    Layers layers = Layers::create();
};

const QStringList kStart{"G21;", "G90;", "M106 S0;", "G28 Z0;"};
const QStringList kEnd{"M106 S0;", "G1 Z500 F10;", "M18;"};

TEST_F(ParseKcode, LayerBlocksBecomeRecords)
{
    const QString path = package(
        encode(kStart + layer(1, "8.050", "0.050", 3000, 2500) + layer(2, "8.100", "0.100", 2000, 1500) + kEnd));
    KivoParseKcode reader(path);
    ASSERT_TRUE(reader.executeParse(layers));
    ASSERT_EQ(layers->size(), 2);
    EXPECT_FLOAT_EQ(layers->at(0).thickness, 0.05f) << "the first layer's top above the plate";
    EXPECT_NEAR(layers->at(1).thickness, 0.05f, 1e-6);
    EXPECT_FLOAT_EQ(layers->at(0).cooldown, 3.0f);
    EXPECT_FLOAT_EQ(layers->at(0).exposure, 2.5f);
    EXPECT_FLOAT_EQ(layers->at(1).cooldown, 2.0f);
    EXPECT_FLOAT_EQ(layers->at(1).exposure, 1.5f);
    EXPECT_EQ(layers->at(0).speed, 5);
    EXPECT_EQ(layers->at(0).liftHeight, 8);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList())
        << "nothing is extracted beside the package";

    ASSERT_TRUE(reader.executeParse(layers));
    EXPECT_EQ(layers->size(), 4) << "records are appended, not replaced";
}

TEST_F(ParseKcode, FlickerExposureIsCreditedToItsOwnLayer)
{
    // Layer 1 plain, 2 and 3 flicker (two parts each), 4 plain.
    const QString path =
        package(encode(kStart + layer(1, "8.050", "0.050", 3000, 2000) + layer(2, "8.100", "0.100", 3000, 1000, true)
                       + flickerRest(2, 1000) + layer(3, "8.150", "0.150", 3000, 1500, true) + flickerRest(3, 500)
                       + layer(4, "8.200", "0.200", 3000, 2000) + kEnd));
    ASSERT_TRUE(KivoParseKcode(path).executeParse(layers));
    ASSERT_EQ(layers->size(), 4);
    const float expected[] = {2.0f, 2.0f, 2.0f, 2.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(layers->at(i).exposure, expected[i]) << "layer " << i + 1;
    EXPECT_EQ(layers->at(2).liftHeight, 8) << "8.150 − 0.150 is 8, not 7";
}

TEST_F(ParseKcode, MalformedCommandsAndShortBlocksAreIgnored)
{
    QStringList commands = kStart + layer(1, "8.050", "0.050", 3000, 2000);
    commands += {"M6054 \"2.png\";", "G0  Z8.1 F5;", "G0 Z0.100 F5;", "G4 P1000;"}; // two blanks: 4 parts
    commands += layer(3, "8.150", "0.150", 3000, 2000);
    QByteArray gcode = encode(commands + kEnd);
    gcode.insert(0, "garbage line\n\n");
    ASSERT_TRUE(KivoParseKcode(package(gcode)).executeParse(layers));
    ASSERT_EQ(layers->size(), 2) << "a block with one move has no record";
    EXPECT_NEAR(layers->at(1).thickness, 0.1f, 1e-6);
}

TEST_F(ParseKcode, ArchiveFailuresAndMissingKeysGiveFalse)
{
    EXPECT_FALSE(KivoParseKcode(dir.filePath("missing.kcode")).executeParse(layers));
    QFile notZip(dir.filePath("bad.kcode"));
    ASSERT_TRUE(notZip.open(QIODevice::WriteOnly));
    notZip.write("not a zip");
    notZip.close();
    EXPECT_FALSE(KivoParseKcode(notZip.fileName()).executeParse(layers));
    EXPECT_FALSE(KivoParseKcode(package(encode(kStart), "LCD.GCODE")).executeParse(layers)) << "exact entry name";
    const QString good = package(encode(kStart + layer(1, "8.050", "0.050", 3000, 2000) + kEnd));
    KivoJobTest::removeKeySettings();
    EXPECT_FALSE(KivoParseKcode(good).executeParse(layers)) << "no public key configured";
    EXPECT_TRUE(layers->isEmpty());
}

TEST_F(ParseKcode, TaskProfileGivesRecordsFromSegmentsOrTheSlice)
{
    const QString path = dir.filePath("task.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "<Print><Device/><Profile>"
        "<Segment thickness=\"0.100\" downratio=\"0.000\" upratio=\"0.500\" exposure=\"3000\" cooldown=\"2000\""
        " height=\"6.000\" speed=\"4.000\" flicker=\"1\" flicker_value=\"2\" flicker_ratio=\"0.5\" shrink=\"0.2\"/>"
        "<Segment thickness=\"0.200\" downratio=\"0.500\" upratio=\"1.000\" exposure=\"2000\" cooldown=\"1000\""
        " height=\"8.000\" speed=\"5.000\" flicker=\"0\"/>"
        "<Slice/></Profile><Job><layers>10</layers><height>2.000</height></Job></Print>");
    file.close();
    KivoParseKcode reader(path);
    ASSERT_TRUE(reader.parseTask(path, layers));
    EXPECT_EQ(reader.layerCount(), 10);
    ASSERT_EQ(layers->size(), 10 + 5);
    EXPECT_FLOAT_EQ(layers->at(0).exposure, 3.0f);
    EXPECT_TRUE(layers->at(0).flicker);
    EXPECT_FLOAT_EQ(layers->at(0).flickerRatio, 0.5f);
    EXPECT_FLOAT_EQ(layers->at(14).thickness, 0.2f);
    EXPECT_EQ(layers->at(14).liftHeight, 8);

    Layers fromSlice = Layers::create();
    QDomDocument doc;
    doc.setContent(QByteArray("<Profile><Slice thickness=\"0.05\" bottom_layers=\"3\" exposure=\"2000\""
                              " exposure_bottom=\"8000\" height=\"5\" height_bottom=\"7\"/></Profile>"));
    reader.parseProfile(5, 0.25f, doc.documentElement(), fromSlice);
    ASSERT_EQ(fromSlice->size(), 5);
    EXPECT_FLOAT_EQ(fromSlice->at(2).exposure, 8.0f);
    EXPECT_FLOAT_EQ(fromSlice->at(3).exposure, 2.0f);
    EXPECT_EQ(fromSlice->at(4).liftHeight, 5);
    EXPECT_FALSE(reader.parseTask(dir.filePath("none.xml"), layers));
}

TEST_F(ParseKcode, PackagesPastTheReadersBoundsAreRefusedWithoutReadingThemWhole)
{
    // One line of 8 MB (a small archive of text that never ends a line): refused at its first
    // kilobyte rather than held whole.
    QByteArray endless = encode(kStart);
    endless += QByteArray(8 << 20, 'A');
    EXPECT_FALSE(KivoParseKcode(package(endless)).executeParse(layers));
    KivoParseKcode reader(package(endless));
    EXPECT_FALSE(reader.executeParse(layers));
    EXPECT_TRUE(reader.errorString().contains(QStringLiteral("1024"))) << reader.errorString().toStdString();
    EXPECT_TRUE(layers->isEmpty());

    // Lines of the right length that hold no command are passed over as before.
    EXPECT_TRUE(
        KivoParseKcode(package(encode(kStart) + QByteArray(88, 'A') + "\n" + encode(kEnd))).executeParse(layers));
}

int profileRecords(const QByteArray& segment)
{
    Layers read = Layers::create();
    QDomDocument doc;
    doc.setContent("<Profile>" + segment + "</Profile>");
    KivoParseKcode(QStringLiteral("task.xml")).parseProfile(0, 1.0f, doc.documentElement(), read);
    return read->size();
}

TEST(ParseKcodeTask, ProfileRecordsAreBounded)
{
    EXPECT_EQ(profileRecords("<Segment thickness=\"0.1\" downratio=\"0\" upratio=\"1\"/>"), 10) << "a usual one";
    EXPECT_EQ(profileRecords("<Segment thickness=\"1\" downratio=\"0\" upratio=\"200000\"/>"), 100000)
        << "no more records than a job holds layers";
    QDomDocument doc;
    doc.setContent(QByteArray("<Profile><Slice thickness=\"0.05\" bottom_layers=\"60000\"/></Profile>"));
    Layers read = Layers::create();
    KivoParseKcode(QStringLiteral("task.xml")).parseProfile(150000, 1.0f, doc.documentElement(), read);
    EXPECT_EQ(read->size(), 100000) << "a job description's layer count is bounded alike";
}

TEST(ParseKcodeTask, ProfileWalksEndWhateverTheirNumbers)
{
    // A thickness the level cannot grow by in single precision, and a range past the last float
    // that grows by 1: both would never end the walk.
    EXPECT_EQ(profileRecords("<Segment thickness=\"1e-30\" downratio=\"1\" upratio=\"2\"/>"), 1);
    EXPECT_LE(profileRecords("<Segment thickness=\"1\" downratio=\"0\" upratio=\"1e30\"/>"), 100000);
}

} // namespace
