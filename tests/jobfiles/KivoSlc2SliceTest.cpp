// SLC conversion: cube and ring files become layer job files (both formats) and job packages whose
// layers match; the parameter records, thickness choice, vertex words and totals are checked by
// hand; truncated and oversized-count files fail cleanly and leave no job behind.
#include "KivoJobKeyFixture.h"
#include "KivoParseKcode.h"
#include "KivoPrinterPropertyManager.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoSlc2Slice.h"
#include "KivoSlcTestFiles.h"
#include "KivoSliceConfigureModel.h"
#include "KivoSliceSettingManager.h"
#include "KivoJobFileIndex.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <algorithm>
#include <functional>
#include <utility>

using namespace KivoSlcTest;

namespace {

// The printer type picks the output. With kFormatTwo the job is a .kstl file whose tags are four
// bytes long and which opens with a version record; with kFormatOne it is a .kstl file with
// two-byte tags and pixel coordinates; with kPackage it is a .kcode zip package.
const QString kFormatTwo = QStringLiteral("Test Printer");
const QString kFormatOne = QStringLiteral("MORVO PRO");
const QString kPackage = QStringLiteral("MORVO C");

// QByteArray::fromHex skips characters that are not hex digits, so a mistyped digit shortens the
// expected bytes instead of raising an error.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// The model belongs to a process-wide singleton, so resins added here outlive a test unless they
// are deleted by id.
KivoSliceConfigureModel* configModel()
{
    return Singleton<KivoSliceSettingManager>::getInstance()->getSliceConfigModel();
}

// A user resin with known values: first layers 8 s, cooldown 2 s, speed 5, lift 5 mm, LED 200;
// the others 2.5 s with automatic cooldown, speed and lift, LED 250.
int addResin(const QStringList& thicknesses)
{
    ResinSetting resin;
    resin.name = QStringLiteral("SLC test resin");
    SliceParameter& first = resin.firstThreePreference.parameter;
    first.thickness = 0.05;
    first.exposure = 8.0f;
    first.cooldown = 2;
    first.speed = 5;
    first.liftHeight = 5;
    first.ledPower = 200;
    SliceParameter& others = resin.othersPreference.parameter;
    others.thickness = 0.05;
    others.exposure = 2.5f;
    // -1 asks for the automatic value. For the 100 mm² cube layer it resolves to 2 s cooldown,
    // speed 3 and 3 mm lift, which the record checks below rely on.
    others.cooldown = -1;
    others.speed = -1;
    others.liftHeight = -1;
    others.ledPower = 250;
    // The list holds the layer thicknesses that the file's own value is snapped to; with an empty
    // list the value from the SLC file stays as it is.
    for (const QString& t : thicknesses) {
        ThicknessItem item;
        item.thickness = t;
        resin.thicknessSetting.items << item;
    }
    return configModel()->addResinSetting(resin);
}

// What one run reported, copied out because the converter is gone once convert() returns.
struct Conversion
{
    QString output;
    QList<int> progress;
    int openFail = 0;
    int writeFail = 0;
    QStringList failures;
};

// Each test gets its own temporary folder and resin, while the printer type and the resin model
// are shared by the whole process. SetUp therefore notes the printer type and TearDown puts it
// back and deletes the resin.
class SlcConversion : public ::testing::Test
{
protected:
    void SetUp() override
    {
        before = KivoPrinterTypeMgr::getInstance()->getPrinterType();
        resinId = addResin({QStringLiteral("0.05"), QStringLiteral("0.1")});
    }
    void TearDown() override
    {
        configModel()->deleteResinSetting(resinId);
        KivoPrinterTypeMgr::getInstance()->updatePrinterType(before.isNull() ? QString() : before);
        // Runs after every test, including those that installed no key pair, so a package test
        // cannot leave its key settings to the next one.
        KivoJobTest::removeKeySettings();
    }

    // `meanwhile` runs once the conversion is made, before it starts.
    Conversion convert(const QString& printer, const QByteArray& slc, int resin = -1,
                       const std::function<void()>& meanwhile = {})
    {
        // Has to come before the converter is constructed, because the conversion keeps the
        // printer type of that moment.
        KivoPrinterTypeMgr::getInstance()->updatePrinterType(printer);
        const QString slcPath = dir.filePath(QStringLiteral("part.slc"));
        QFile file(slcPath);
        // Tests call convert() several times on the same part.slc. Without Truncate a shorter file
        // would keep the tail of the longer one before it.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(slc);
        file.close();
        // The printer name in the base path keeps the outputs of different printers apart. A
        // second run for the same printer writes to the same path, so its bytes must be read
        // before converting again.
        KivoSlc2Slice converter(slcPath, dir.filePath(QStringLiteral("part_") + printer), QStringLiteral("resin"),
                                resin < 0 ? resinId : resin);
        Conversion run;
        // These connections have no receiver object, so the lambdas run directly in the thread
        // that emits and need no event loop. The counters are read after wait().
        QObject::connect(&converter, &KivoSlc2Slice::fileConvertProgress, [&](int p) { run.progress << p; });
        QObject::connect(&converter, &KivoSlc2Slice::fileOpenFail, [&] { ++run.openFail; });
        QObject::connect(&converter, &KivoSlc2Slice::fileWriteFail, [&] { ++run.writeFail; });
        QObject::connect(&converter, &KivoSlc2Slice::fileConvertFail, [&](const QString& r) { run.failures << r; });
        if (meanwhile)
            meanwhile();
        converter.start();
        // wait() returns false after 120000 ms, so a conversion that hangs shows up as a failed
        // expectation rather than a test run that never ends.
        EXPECT_TRUE(converter.wait(120000));
        // Taken after a failed run as well: the failure tests use the path to check that no file
        // exists there.
        run.output = converter.outputFile();
        return run;
    }

    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }

    QTemporaryDir dir;
    QString before;
    int resinId = 0;
};

// Reads a big-endian 32-bit value counted from the end of the file, where three summary records
// stand. With four-byte tags a record takes 8 bytes, so the values start 20, 12 and 4 bytes from
// the end; with two-byte tags it takes 6 bytes, giving 16, 10 and 4. The array must hold at least
// fromEnd bytes.
int summaryValue(const QByteArray& bytes, int fromEnd)
{
    return qFromBigEndian<qint32>(reinterpret_cast<const uchar*>(bytes.constData() + bytes.size() - fromEnd));
}

} // namespace

TEST_F(SlcConversion, CubeBecomesAFormatTwoJobWithHandCheckedRecords)
{
    const Conversion run = convert(kFormatTwo, cubeFile(20));
    ASSERT_TRUE(run.failures.isEmpty()) << run.failures.join("; ").toStdString();
    ASSERT_TRUE(run.output.endsWith(QStringLiteral("part_Test Printer.kstl"))) << run.output.toStdString();
    const QByteArray bytes = contents(run.output);

    // One contour: the start tag, then x and y as signed 32-bit micrometres. 0x1388 is 5000, or 5
    // mm, and 0xFFFFEC78 is -5000. The first point comes again at the end to close the square.
    const QByteArray square = hex("EFFFFFFF"
                                  "FFFFEC78FFFFEC78"
                                  "00001388FFFFEC78"
                                  "0000138800001388"
                                  "FFFFEC7800001388"
                                  "FFFFEC78FFFFEC78");
    // In the parameter block 0x50 is 80 tenths, the 8 s exposure; 0x14 is 20 tenths, the 2 s
    // cooldown; 0x0032 is 50 µm; 0x05 is the speed; and 0x32 is 50 tenths, the 5 mm lift. The
    // second layer has the short 1A tag in place of a block because its parameters are the same.
    const QByteArray head = hex("0BFFFFFF00000014" // version 2.0
                                "0AFFFFFF000000C8" // LED 200
                                "1BFFFFFF"
                                "50"
                                "14"
                                "0032"
                                "05"
                                "32"
                                "00"
                                "01"
                                "00"
                                "00"
                                "0000")
        + square + hex("EEFFFFFF") + hex("1AFFFFFF") + square + hex("EEFFFFFF");
    EXPECT_TRUE(bytes.startsWith(head)) << "version, LED power, parameters, the closed square, same parameters";
    // Layer 3 switches to the other layers' set: automatic cooldown 2 s, speed 3, lift 3 mm for
    // a 100 mm² layer.
    const QByteArray third = hex("0AFFFFFF000000FA"
                                 "1BFFFFFF"
                                 "19"
                                 "14"
                                 "0032"
                                 "03"
                                 "1E"
                                 "00"
                                 "01"
                                 "00"
                                 "00"
                                 "0000")
        + square;
    EXPECT_EQ(bytes.count(third), 1) << "the other layers' parameters once, at layer 3";
    EXPECT_EQ(bytes.count(hex("1BFFFFFF")), 2) << "parameter blocks only at layers 0 and 3";

    KivoSliceConfigureModel* model = configModel();
    // Each layer adds exposure, cooldown and the movement time that the model looks up. Without
    // movement that is 3 × 10 + 17 × 4.5 = 106.5 s. The sum is cut to whole seconds only at the
    // end; cutting each layer would lose half a second on many of them.
    float time = 0.0f;
    for (int i = 0; i < 20; ++i)
        time += i < 3 ? 8.0f + 2.0f + float(model->searchPrintTime(kFormatTwo, 0.05, 5, 5))
                      : 2.5f + 2.0f + float(model->searchPrintTime(kFormatTwo, 0.05, 3, 3));
    EXPECT_EQ(summaryValue(bytes, 20), int(time)) << "print time";
    // The middle record is the volume in mm³: 20 × 100 × 0.05 = 100.
    EXPECT_EQ(summaryValue(bytes, 12), 100) << "20 layers of 100 mm² at 0.05 mm";
    EXPECT_EQ(summaryValue(bytes, 4), 20) << "layer count";

    const auto layers = QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>::create();
    ASSERT_TRUE(KivoJobFileIndex::genSliceFileIndex2(run.output, layers));
    ASSERT_EQ(layers->size(), 20) << "the job's layers match the file's";
    // Indices 2 and 3 are the two sides of the switch: the last of the three first layers and the
    // first of the others.
    EXPECT_FLOAT_EQ(layers->at(2).exposure, 8.0f);
    EXPECT_FLOAT_EQ(layers->at(3).exposure, 2.5f);

    ASSERT_FALSE(run.progress.isEmpty());
    EXPECT_EQ(run.progress.last(), 100);
    // The final entry is left out of the loop, since it is the 100 sent at the end.
    for (int i = 0; i + 1 < run.progress.size(); ++i)
        EXPECT_LE(run.progress[i], 90) << "while layers are read";
}

// The printer and the resin are those of the moment the conversion is made: a printer chosen or
// the resin edited on the GUI thread before it runs does not reach it.
TEST_F(SlcConversion, APrinterAndAResinChangedOnceTheConversionIsMadeDoNotReachIt)
{
    const Conversion plain = convert(kFormatTwo, cubeFile(4));
    ASSERT_TRUE(plain.failures.isEmpty()) << plain.failures.join(' ').toStdString();
    // Read now, because the second conversion writes to the same path.
    const QByteArray expected = contents(plain.output);
    ResinSetting edited = configModel()->getResinSetting(resinId);
    edited.othersPreference.parameter.exposure = 9.0f;
    edited.firstThreePreference.parameter.exposure = 9.0f;
    // The callback runs between construction and start(), so it changes the global printer and
    // resin after the converter has taken its own values. Had it read the resin later, the
    // exposure byte would be 0x5A (9 s) instead of 0x50 or 0x19.
    const Conversion changed = convert(kFormatTwo, cubeFile(4), -1, [&] {
        KivoPrinterTypeMgr::getInstance()->updatePrinterType(kFormatOne);
        configModel()->modifyResinSetting(resinId, edited);
    });
    EXPECT_EQ(changed.output, plain.output) << "converted for the printer it was made for";
    // Both layer file formats end in .kstl and the base path is given by the test, so an equal
    // path does not rule out a change of format; the byte comparison does.
    EXPECT_TRUE(contents(changed.output) == expected) << "with the resin's values as they were";
}

TEST_F(SlcConversion, RingHolesSubtractAndFormatOneMapsToPixels)
{
    const Conversion run = convert(kFormatOne, cubeFile(10, true));
    ASSERT_TRUE(run.failures.isEmpty()) << run.failures.join("; ").toStdString();
    ASSERT_TRUE(run.output.endsWith(QStringLiteral(".kstl")));
    const QByteArray bytes = contents(run.output);
    // Format 1 has two-byte tags and a 16-bit LED power: 0AFF, then 0x00C8 for 200, then 1BFF,
    // which opens the parameter block.
    EXPECT_TRUE(bytes.startsWith(hex("0AFF00C81BFF"))) << "no version record in format 1";
    // 2560 × 1600 pixels of 75 µm: the plate centre is pixel (1280, 800) and -5 mm is 66.67
    // pixels off it, so (-5, -5) is pixel (1213, 733); the hole's -2 mm are 26.67 pixels.
    // The first layer's contours, each from its least point on (the writer's union picks where a
    // contour starts) without repeated points: the outline and its hole in the other direction.
    QVector<QPolygon> contours;
    const auto word = [&bytes](int at) { return qFromBigEndian<quint16>(bytes.constData() + at); };
    // The contours begin after the 4-byte LED record, the 2-byte block tag and 10 bytes of
    // parameters, at byte 16. 0xFFFF starts a contour, and any other word ending in 0xFF is a tag
    // that ends the list. This works because x words that look like such tags are raised by one
    // when written.
    for (int at = 4 + 2 + 10; at + 4 <= bytes.size() && (word(at) == 0xFFFF || (word(at) & 0xFF) != 0xFF);) {
        if (word(at) == 0xFFFF) {
            contours.append(QPolygon());
            at += 2;
            continue;
        }
        ASSERT_FALSE(contours.isEmpty()) << "a point outside a contour at byte " << at;
        const QPoint point(word(at), word(at + 2));
        // Drops a point equal to the previous one or to the contour's first, which also removes
        // the closing point.
        if (contours.last().isEmpty() || (contours.last().last() != point && contours.last().first() != point))
            contours.last().append(point);
        at += 4;
    }
    // Rotating changes where a contour starts but keeps the order of its points, so the comparison
    // still tells the outline's direction from the hole's.
    for (QPolygon& contour : contours)
        std::rotate(contour.begin(),
                    std::min_element(
                        contour.begin(), contour.end(),
                        [](QPoint a, QPoint b) { return std::make_pair(a.x(), a.y()) < std::make_pair(b.x(), b.y()); }),
                    contour.end());
    EXPECT_EQ(bytes.mid(4 + 2 + 10, 2), hex("FFFF")) << "the layer's contours follow its parameters";
    // Pixels are rounded to the nearest: 1280 - 66.67 = 1213.33 gives 1213 and 1280 + 66.67 =
    // 1346.67 gives 1347. For the hole, 1280 - 26.67 gives 1253 and 1280 + 26.67 gives 1307.
    EXPECT_EQ(contours,
              QVector<QPolygon>({QPolygon({{1213, 733}, {1347, 733}, {1347, 867}, {1213, 867}}),
                                 QPolygon({{1253, 773}, {1253, 827}, {1307, 827}, {1307, 773}})}))
        << "(-5, -5) is pixel (1213, 733), (-2, -2) pixel (1253, 773)";
    EXPECT_EQ(summaryValue(bytes, 10), 42) << "10 layers of (100 - 16) mm² at 0.05 mm";
    EXPECT_EQ(summaryValue(bytes, 4), 10);
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(kFormatOne); // the reader's thickness unit
    const auto layers = QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>::create();
    ASSERT_TRUE(KivoJobFileIndex::genSliceFileIndex(run.output, layers));
    EXPECT_EQ(layers->size(), 10);
}

TEST_F(SlcConversion, PixelWordsThatReadAsTagsAreRaised)
{
    const KivoPrinterProperty property = KivoPrinterPropertyManager::getInstance()->getPrinterProperty(kFormatOne);
    // Works back from the wanted pixel word to millimetres: dividing by the pixels per millimetre
    // and subtracting half the plate width undoes the converter's mapping. With 75 µm pixels and
    // 2560 columns, half is 96 mm, and word 6911 lies at about 422.3 mm, beyond the plate's edge.
    const double perMm = 1000.0 / property.pixelSize();
    const double half = property.pixelSize() * property.resolutionX() * 0.001 / 2.0;
    QPolygonF polygon;
    for (int word : {6911, 7167})
        polygon << QPointF(word / perMm - half, 10.0);
    const QByteArray slc = header() + samplingTable({{0.0f, 0.05f}}) + layers({{0.05f, {polygon}}}) + endMarker();
    const Conversion run = convert(kFormatOne, slc);
    const QByteArray bytes = contents(run.output);
    const int at = bytes.indexOf(hex("FFFF"), 4); // the contour start after the parameter block
    ASSERT_GT(at, 0);
    // 6911 is 0x1AFF and 7167 is 0x1BFF, the second being the parameter block tag. One more gives
    // 0x1B00 and 0x1C00, which no longer end in 0xFF. The offsets are 2 for the first x, after the
    // contour tag, and 6 for the second, after the first point's x and y.
    EXPECT_EQ(qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(bytes.constData() + at + 2)), 6912);
    EXPECT_EQ(qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(bytes.constData() + at + 6)), 7168);
}

TEST_F(SlcConversion, EndMarkerOnlyAndEmptyLayers)
{
    // A file without layers is still a valid conversion: the job holds just the three summary
    // records with zero values, preceded in format 2 by the version record. No LED power or
    // parameters are written, as these come with a layer.
    const QByteArray onlyEnd = header() + samplingTable({{0.0f, 0.05f}}) + endMarker();
    EXPECT_EQ(contents(convert(kFormatTwo, onlyEnd).output),
              hex("0BFFFFFF00000014"
                  "2AFFFFFF00000000"
                  "2BFFFFFF00000000"
                  "2CFFFFFF00000000"));
    EXPECT_EQ(contents(convert(kFormatOne, onlyEnd).output),
              hex("2AFF00000000"
                  "2BFF00000000"
                  "2CFF00000000"));

    // A layer without boundaries takes no index: the next layer is still layer 0.
    const QByteArray withEmpty =
        header() + samplingTable({{0.0f, 0.05f}}) + layers({{0.05f, {}}, {0.1f, {square(5.0)}}}) + endMarker();
    const QByteArray bytes = contents(convert(kFormatTwo, withEmpty).output);
    EXPECT_EQ(bytes.count(hex("EEFFFFFF")), 1) << "one layer end";
    EXPECT_EQ(summaryValue(bytes, 4), 1);
    // mid(8) skips the version record, a four-byte tag and a four-byte value.
    EXPECT_TRUE(bytes.mid(8).startsWith(hex("0AFFFFFF000000C8"))) << "the first converted layer is layer 0";
}

TEST_F(SlcConversion, ThicknessComesFromTheSamplingTableSnappedToTheResinList)
{
    // Layers at Z 2, 3, 4 and 6: layers 0 and 3 carry parameter blocks with their thickness.
    const QVector<Layer> list = {
        {2.0f, {square(5.0)}}, {3.0f, {square(5.0)}}, {4.0f, {square(5.0)}}, {6.0f, {square(5.0)}}};
    // One sampling table and resin list, with the thickness in micrometres expected in the blocks
    // of layers 0 and 3.
    struct Case
    {
        const char* name;
        QVector<std::pair<float, float>> table;
        QStringList resinList;
        int first;
        int fourth;
    };
    // A table entry pairs a starting Z with the thickness from there on. In the first case Z 2
    // falls under the entry at 0 and gives 0.1 mm, while Z 6 is past 5 and gives 0.05. In the
    // second, 0.06 is 0.01 from 0.05 but 0.04 from 0.1, so it becomes 50 µm. In the last, Z 2 lies
    // below the only entry at 3 and takes its 0.1.
    const Case cases[] = {
        {"two entries", {{0.0f, 0.1f}, {5.0f, 0.05f}}, {"0.05", "0.1"}, 100, 50},
        {"nearest of the list", {{0.0f, 0.06f}}, {"0.05", "0.1"}, 50, 50},
        {"no list keeps the table's value", {{0.0f, 0.06f}}, {}, 60, 60},
        {"below every entry takes the first", {{3.0f, 0.1f}}, {}, 100, 100},
    };
    for (const Case& c : cases) {
        const int resin = addResin(c.resinList);
        const QByteArray bytes =
            contents(convert(kFormatTwo, header() + samplingTable(c.table) + layers(list) + endMarker(), resin).output);
        configModel()->deleteResinSetting(resin);
        QVector<int> found;
        // The thickness stands 6 bytes into a block, after the four-byte tag and one byte each for
        // exposure and cooldown.
        for (int at = bytes.indexOf(hex("1BFFFFFF")); at >= 0; at = bytes.indexOf(hex("1BFFFFFF"), at + 1))
            found << qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(bytes.constData() + at + 6));
        // Comparing whole lists also checks that there are exactly two blocks; layers 1 and 2 must
        // not write their own.
        EXPECT_EQ(found, (QVector<int>{c.first, c.fourth})) << c.name;
    }
}

TEST_F(SlcConversion, MalformedFilesFailCleanlyAndLeaveNoJob)
{
    const QByteArray whole = cubeFile(4, true);
    // A layer starts with its Z and a boundary count. This one claims 0x10000000, some 268 million
    // boundaries, with only the end marker behind it, so the count has to be refused against the
    // data that is really there.
    QByteArray hugeCount = header() + samplingTable({{0.0f, 0.05f}});
    putFloat(hugeCount, 0.05f);
    putU32(hugeCount, 0x10000000u);
    const QVector<std::pair<const char*, QByteArray>> cases = {
        {"cut in the header", whole.left(10)},
        {"cut in the table", whole.left(header().size() + 5)},
        {"cut in a vertex list", whole.left(whole.size() / 2)},
        {"cut before the end marker", whole.left(whole.size() - 4)},
        {"oversized boundary count", hugeCount + endMarker()},
    };
    for (const auto& c : cases) {
        for (const QString& printer : {kFormatTwo, kFormatOne}) {
            const Conversion run = convert(printer, c.second);
            // A malformed file is reported once, through fileConvertFail alone; the open and write
            // signals are for other failures.
            EXPECT_EQ(run.failures.size(), 1) << c.first;
            EXPECT_EQ(run.writeFail + run.openFail, 0) << c.first;
            EXPECT_FALSE(QFileInfo::exists(run.output)) << c.first << ": no partial job file";
        }
    }

    KivoPrinterTypeMgr::getInstance()->updatePrinterType(kFormatTwo);
    // Built by hand because convert() always writes its input file first, and here none.slc must
    // not exist.
    KivoSlc2Slice missing(dir.filePath("none.slc"), dir.filePath("none"), QString(), resinId);
    QSignalSpy openFail(&missing, &KivoSlc2Slice::fileOpenFail);
    missing.start();
    missing.wait();
    EXPECT_EQ(openFail.count(), 1);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("none.kstl"))) << "nothing written";
}

TEST_F(SlcConversion, PackageReadsBackWithItsLayersAndNamesTheSlcFile)
{
    // The keys have a folder of their own, so the check for leftover folders in dir at the end
    // sees only what the conversion made.
    QTemporaryDir keys;
    KivoJobTest::installKeyPair(keys);
    const Conversion run = convert(kPackage, cubeFile(5));
    ASSERT_TRUE(run.failures.isEmpty()) << run.failures.join("; ").toStdString();
    ASSERT_TRUE(run.output.endsWith(QStringLiteral(".kcode")));
    ASSERT_GE(run.progress.size(), 3);
    // A package goes through a step at 92 between the layers and the final 100, unlike a layer
    // file, whose earlier values stay at 90 or below.
    EXPECT_EQ(run.progress.mid(run.progress.size() - 2), (QList<int>{92, 100}));

    auto layers = QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>::create();
    KivoParseKcode reader(run.output);
    ASSERT_TRUE(reader.executeParse(layers));
    ASSERT_EQ(layers->size(), 5);
    EXPECT_FLOAT_EQ(layers->at(0).exposure, 8.0f);
    EXPECT_FLOAT_EQ(layers->at(4).exposure, 2.5f);
    EXPECT_NEAR(layers->at(4).thickness, 0.05, 1e-4);

    QuaZip zip(run.output);
    ASSERT_TRUE(zip.open(QuaZip::mdUnzip));
    const QStringList names = zip.getFileNameList();
    EXPECT_FALSE(names.contains("preview.png")) << "a converted package has no preview";
    // Layer images are numbered from 1, so the last of five layers, index 4, is 5.png.
    EXPECT_TRUE(names.contains("5.png"));
    ASSERT_TRUE(zip.setCurrentFile("task.xml"));
    // The entry object reads whichever file is current in the zip, so setCurrentFile has to
    // succeed before it is opened.
    QuaZipFile entry(&zip);
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    QDomDocument task;
    ASSERT_TRUE(task.setContent(entry.readAll()));
    EXPECT_EQ(task.documentElement().firstChildElement("Job").firstChildElement("name").text(), "part.slc")
        << "the SLC file, without its folders";
    // Only folders are listed, as part.slc and the package itself rightly stay in dir.
    const QStringList left = QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_TRUE(left.isEmpty()) << "the working folder is gone: " << left.join(",").toStdString();
}

TEST_F(SlcConversion, EveryFailureEndsWithASignalAndNothingLeft)
{
    // A resin value the job cannot hold, in each output: the LED power of a first-series file
    // (16 bits; it used to wrap), a negative lift height in a package (it became "G0 Z0.000", a
    // move into the vat), a lift height whose tenths pass a byte in a layer file.
    const auto withFirstLayers = [this](const std::function<void(SliceParameter&)>& change) {
        ResinSetting resin = configModel()->getResinSetting(resinId);
        resin.name = QStringLiteral("SLC odd resin");
        change(resin.firstThreePreference.parameter);
        return configModel()->addResinSetting(resin);
    };
    QTemporaryDir keys;
    KivoJobTest::installKeyPair(keys);
    // 40000 is above 32767, the largest signed 16-bit number, though it would fit an unsigned one.
    // A lift of 30 mm is 300 tenths, and a byte ends at 255, so 25.5 mm is the most it can hold.
    const struct
    {
        const char* what;
        QString printer;
        std::function<void(SliceParameter&)> change;
        const char* reason;
    } rows[] = {
        {"LED power past 16 bits", kFormatOne, [](SliceParameter& p) { p.ledPower = 40000; }, "LED power"},
        {"negative lift height in a package", kPackage, [](SliceParameter& p) { p.liftHeight = -5; }, "lift height"},
        {"lift height past a byte", kFormatTwo, [](SliceParameter& p) { p.liftHeight = 30; }, "lift height"},
    };
    for (const auto& row : rows) {
        const int odd = withFirstLayers(row.change);
        const Conversion run = convert(row.printer, cubeFile(4), odd);
        // Deleted before the checks, because a failing ASSERT leaves the test at once and the
        // resin would stay in the shared model.
        configModel()->deleteResinSetting(odd);
        ASSERT_EQ(run.failures.size(), 1) << row.what;
        // The message must name the setting at fault; the size check above makes first() valid.
        EXPECT_TRUE(run.failures.first().contains(QString::fromLatin1(row.reason)))
            << run.failures.first().toStdString();
        EXPECT_FALSE(QFileInfo::exists(run.output)) << row.what;
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty()) << row.what;
    }

    // A package whose working folder cannot be made: it used to show a box and emit nothing, so
    // the row that started it waited for ever.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(kPackage);
    const QString slcPath = dir.filePath(QStringLiteral("cube.slc"));
    QFile slc(slcPath);
    ASSERT_TRUE(slc.open(QIODevice::WriteOnly));
    slc.write(cubeFile(2));
    slc.close();
    // blocker is a plain file, so no folder can be created beneath it and the package cannot get
    // its working folder.
    KivoSlc2Slice blocked(slcPath, dir.filePath(QStringLiteral("blocker/sub/part")), QStringLiteral("resin"), resinId);
    QSignalSpy failed(&blocked, &KivoSlc2Slice::fileConvertFail);
    blocked.start();
    // The thread has to finish by itself within a minute; the signal count is then final.
    ASSERT_TRUE(blocked.wait(60000));
    EXPECT_EQ(failed.count(), 1) << "the failure reaches the row";
}

// Needs no fixture, since layerLines() is static and gets its values as arguments.
TEST(KivoSlc2SliceLines, LayerTemplateMacrosAndArithmetic)
{
    // Index 4 gives image 5.png. The layer's Z is 0.25, the last argument and also 5 × 0.05, and
    // the 5 mm lift raises it to 5.250 before the move back down. Seconds become milliseconds: 3
    // gives the P3000 wait before M106 S300, and 2.5 gives the P2500 wait between it and M106 S0.
    // Changing the order of these lines would change what happens during each wait.
    const QStringList lines = KivoSlc2Slice::layerLines(4, 0.05, 2.5f, 3.0f, 5, 5, 0.25);
    EXPECT_EQ(lines,
              (QStringList{"M6054 \"5.png\"", "G0 Z5.250 F5", "G0 Z0.250 F5", "G4 P3000", "M106 S300", "G4 P2500",
                           "M106 S0"}));
}
