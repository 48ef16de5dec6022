// The resin table and the print-time table: the built-in resource, hand-written tables read
// through the model's own loaders, and the user resins with their file.
#include "KivoSliceConfigureModel.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

// Reaches the model's loaders so that hand-written tables can be read in place of the built-in
// one; also removes the user resin file around every test.
class KivoSliceConfigureModelTest : public testing::Test
{
protected:
    // Cleans before as well as after, because a model reads the user file when it is constructed.
    // A file left by an aborted run would add resins and shift the ids and indexes the tests
    // expect.
    void SetUp() override { removeUserFile(); }
    void TearDown() override { removeUserFile(); }

    // Handles both things that can sit at this path. QFile::remove deletes a file but not a
    // folder, and the recursive removal is for FailedWriteIsReportedAndKeepsTheChange, which puts
    // a folder there.
    static void removeUserFile()
    {
        const QString path = KivoSliceConfigureModel::userResinFilePath();
        QFile::remove(path);
        QDir(path).removeRecursively();
    }

    // Both tables must be emptied, since the constructor has already filled them from the built-in
    // resource and, if present, the user file.
    static void clear(KivoSliceConfigureModel& model)
    {
        model.m_resinTable.clear();
        model.m_printTimeTable.clear();
    }

    // A model that holds only what `xml` gives, read as the built-in table.
    static void loadBuiltIn(KivoSliceConfigureModel& model, const QByteArray& xml)
    {
        clear(model);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("SliceConfig.xml"));
        writeFile(path, xml);
        model.loadBuiltIn(path);
    }

    // A failed ASSERT_TRUE here returns from this helper only; the calling test carries on, with
    // the failure recorded. The QFile destructor closes and flushes the file, so the text is
    // complete once the helper returns.
    static void writeFile(const QString& path, const QByteArray& xml)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
        file.write(xml);
    }

    // A file that cannot be opened gives the same empty array as an empty file, so tests that care
    // about existence ask QFile::exists instead.
    static QByteArray readUserFile()
    {
        QFile file(KivoSliceConfigureModel::userResinFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The ids of the "ResinType" elements of the user file, in file order.
    static QVector<int> userFileIds()
    {
        // The parse result is not checked: with no file there is no root element, the chained
        // lookups give null elements and the list stays empty.
        QDomDocument document;
        document.setContent(readUserFile());
        QVector<int> ids;
        const QDomElement types = document.documentElement().firstChildElement(QStringLiteral("ResinTypes"));
        for (QDomElement e = types.firstChildElement(QStringLiteral("ResinType")); !e.isNull();
             e = e.nextSiblingElement(QStringLiteral("ResinType")))
            ids.append(e.attribute(QStringLiteral("id")).toInt());
        return ids;
    }

    // Builds a complete user resin whose fields mostly differ from each other and from the usual
    // values, so that a field lost or swapped on the way to the file shows up. The record's own
    // `rvm` flag is not set here, while the one inside the parameters is.
    static ResinSetting userResin(const QString& name)
    {
        ResinSetting setting;
        setting.name = name;
        setting.id = 3;  // replaced by the model
        setting.bindPrinter = QStringLiteral("0");
        ThicknessItem item;
        item.thickness = QStringLiteral("0.05");
        item.exposure = QStringLiteral("2.2");
        item.firstThreeExposure = QStringLiteral("15");
        setting.thicknessSetting.items = {item};
        setting.firstThreePreference.type = QStringLiteral("firstThree");
        setting.firstThreePreference.name = QStringLiteral("mine");
        setting.othersPreference.type = QStringLiteral("others");
        setting.othersPreference.name = QStringLiteral("mine");
        SliceParameter& p = setting.othersPreference.parameter;
        p.thickness = 0.05;
        p.exposure = 2.2f;
        p.cooldown = -1;
        p.pixelShrink = 0.1f;
        p.flicker = true;
        p.flickerValue = 1.5f;
        p.flickerRatio = 0.25f;
        p.ledPower = 300;
        p.speed = -1;
        p.liftHeight = 8;
        p.infill = 10;
        p.pause = true;
        p.rvm = true;
        // The copy must come after all fields of `p` are set. Only the exposure then differs
        // between the two preferences, 15 against 2.2, which shows if they are ever exchanged.
        setting.firstThreePreference.parameter = p;
        setting.firstThreePreference.parameter.exposure = 15.0f;
        return setting;
    }
};

namespace {

// What the built-in table must hold for one resin; `thicknesses` lists the row texts in file
// order.
struct BuiltInResin
{
    const char* name;
    int id;
    bool rvm;
    const char* bindPrinter;
    QStringList thicknesses;
};

// The order of this list is part of the expectation, since position i is compared with the index
// of the resin. Ids do not follow that order: id 16 is second and id 3 is first.
const QVector<BuiltInResin>& builtInResins()
{
    static const QVector<BuiltInResin> resins = {
        {"kABS WHITE", 3, false, "0", {"0.01", "0.025", "0.05", "0.075", "0.1", "0.15", "0.2", "0.3"}},
        {"kCLEAR ALIGNER", 16, false, "0", {"0.1"}},
        {"kDENTAL CAST", 17, false, "0", {"0.05"}},
        {"kDENTAL C&B", 18, false, "0", {"0.1", "0.05"}},
        {"kDENTAL DENTRUE BASE", 19, false, "0", {"0.1", "0.05"}},
        {"kDENTAL IDB", 20, false, "0", {"0.1"}},
        {"kDENTAL MODEL GRAY", 21, false, "0", {"0.05", "0.1"}},
        {"kDENTAL MODEL SAND", 14, false, "0", {"0.025", "0.05", "0.1"}},
        {"kDENTAL TRAY", 22, false, "0", {"0.05", "0.1"}},
        {"kIND IVORY", 23, false, "0", {"0.05", "0.1"}},
        {"kIND WHITE", 24, false, "0", {"0.05", "0.1"}},
        {"kMUD BIEGE", 25, false, "C", {"0.05", "0.1"}},
        {"kPMMA CLEAR", 5, false, "0", {"0.025", "0.05", "0.075", "0.1"}},
        {"kSG AMBER", 11, false, "0", {"0.025", "0.05", "0.1"}},
        {"kRVM GRAY", 6, true, "0", {"0.01", "0.025", "0.05", "0.075", "0.1", "0.15", "0.2", "0.3"}},
        {"kWAX AMBER", 8, false, "0", {"0.025", "0.05", "0.075", "0.1", "0.15"}},
        {"kWAX PURPLE", 13, false, "0", {"0.025", "0.05", "0.1"}},
    };
    return resins;
}

// Checks a whole parameter block where only thickness, exposure, speed and lift height vary
// between callers; the rest is compared with fixed values. The LED power is allowed two values
// here, so a caller that needs the exact one checks it itself. `what` labels the failure.
void expectParameter(const SliceParameter& p, double thickness, float exposure, int speed, int liftHeight,
                     const char* what)
{
    EXPECT_EQ(p.thickness, thickness) << what;
    EXPECT_EQ(p.exposure, exposure) << what;
    EXPECT_EQ(p.cooldown, -1) << what;
    EXPECT_EQ(p.pixelShrink, 0.0f) << what;
    EXPECT_FALSE(p.flicker) << what;
    EXPECT_EQ(p.flickerValue, 1.0f) << what;
    EXPECT_EQ(p.flickerRatio, 0.0f) << what;
    EXPECT_TRUE(p.ledPower == 250 || p.ledPower == 300) << what << ": " << p.ledPower;
    EXPECT_EQ(p.speed, speed) << what;
    EXPECT_EQ(p.liftHeight, liftHeight) << what;
    EXPECT_EQ(p.infill, 10) << what;
    EXPECT_FALSE(p.pause) << what;
    EXPECT_FALSE(p.rvm) << what;
}

} // namespace

// ---- Built-in resin table ---------------------------------------------------------------------

TEST_F(KivoSliceConfigureModelTest, BuiltInTableHoldsTheSeventeenResinsInFileOrder)
{
    const KivoSliceConfigureModel model;
    const QVector<QPair<QString, int>> pairs = model.getResinNamePairList();
    // Has to be an ASSERT, because the loop below indexes `pairs` by the expected list and a
    // shorter result would be read past its end.
    ASSERT_EQ(pairs.size(), 17);
    EXPECT_TRUE(model.getUserDefineResinNamePairList().isEmpty()) << "no user file, no user resins";
    for (int i = 0; i < builtInResins().size(); ++i) {
        const BuiltInResin& e = builtInResins().at(i);
        // Adds the resin's name to each failure inside this pass of the loop, which the individual
        // checks do not mention.
        SCOPED_TRACE(e.name);
        EXPECT_EQ(pairs.at(i).first, QString::fromUtf8(e.name));
        EXPECT_EQ(pairs.at(i).second, e.id);
        EXPECT_EQ(model.getResinSettingIndex(e.id), i) << "index = place in the file";
        const ResinSetting setting = model.getResinSetting(e.id);
        EXPECT_EQ(setting.rvm, e.rvm);
        EXPECT_FALSE(setting.userDefined);
        EXPECT_EQ(setting.bindPrinter, QString::fromLatin1(e.bindPrinter));
        EXPECT_EQ(model.getThicknessList(e.id), e.thicknesses) << "rows keep the file's order";
        EXPECT_EQ(model.getRVMSetting(e.id).thicknessSetting.items.isEmpty(), !e.rvm) << "only kRVM GRAY has RVM rows";
        for (const ThicknessItem& item : setting.thicknessSetting.items) {
            EXPECT_EQ(item.flickerValue, QStringLiteral("1")) << "absent flicker_value reads as \"1\"";
            EXPECT_EQ(item.flickerRatio, QStringLiteral("0")) << "absent flicker_ratio reads as \"0\"";
            EXPECT_FALSE(item.exposure.isEmpty());
            EXPECT_FALSE(item.firstThreeExposure.isEmpty());
        }
        // Id 17 has a single row, 0.05, so its preferences cannot start at 0.1 like those of the
        // others. Each default thickness is one the resin really has a row for.
        const double defaultThickness = e.id == 17 ? 0.05 : 0.1;
        EXPECT_EQ(setting.firstThreePreference.type, QStringLiteral("firstThree"));
        EXPECT_EQ(setting.firstThreePreference.name, QStringLiteral("default"));
        EXPECT_EQ(setting.firstThreePreference.parameter.thickness, defaultThickness);
        EXPECT_EQ(setting.firstThreePreference.parameter.speed, 10) << "first layers lift slowly";
        EXPECT_EQ(setting.othersPreference.type, QStringLiteral("others"));
        EXPECT_EQ(setting.othersPreference.name, QStringLiteral("default"));
        EXPECT_EQ(setting.othersPreference.parameter.thickness, defaultThickness);
    }
}

TEST_F(KivoSliceConfigureModelTest, GivenRowsAndPreferences)
{
    // Looks at values rather than structure. Exposures are compared as numbers, so the check does
    // not depend on whether the file spells a value "15" or "15.0".
    const KivoSliceConfigureModel model;

    const QVector<ThicknessItem> abs = model.getRecommendExposureList(3);
    const char* const absExposures[] = {"2.2", "2.2", "2.7", "3.2", "4.1", "6.4", "8.2", "12.3"};
    ASSERT_EQ(abs.size(), 8);
    for (int i = 0; i < abs.size(); ++i) {
        EXPECT_EQ(abs.at(i).exposure.toDouble(), QByteArray(absExposures[i]).toDouble()) << qPrintable(abs.at(i).thickness);
        EXPECT_EQ(abs.at(i).firstThreeExposure.toDouble(), 15.0) << qPrintable(abs.at(i).thickness);
    }
    const ResinSetting absSetting = model.getResinSetting(3);
    expectParameter(absSetting.firstThreePreference.parameter, 0.1, 15.0f, 10, -1, "kABS WHITE first layers");
    // The default exposure agrees with the row of the same thickness: 0.1 is the fifth thickness
    // of kABS WHITE, and the fifth entry of `absExposures` is 4.1.
    expectParameter(absSetting.othersPreference.parameter, 0.1, 4.1f, -1, -1, "kABS WHITE other layers");
    EXPECT_EQ(absSetting.firstThreePreference.parameter.ledPower, 250);
    EXPECT_EQ(absSetting.othersPreference.parameter.ledPower, 250);

    const QVector<ThicknessItem> aligner = model.getRecommendExposureList(16);
    ASSERT_EQ(aligner.size(), 1);
    EXPECT_EQ(aligner.at(0).exposure.toDouble(), 6.4);
    EXPECT_EQ(aligner.at(0).firstThreeExposure.toDouble(), 20.0);
    EXPECT_EQ(model.getResinSetting(16).othersPreference.parameter.speed, 5);
    EXPECT_EQ(model.getResinSetting(16).othersPreference.parameter.liftHeight, 8);

    const QVector<ThicknessItem> gray = model.getRecommendExposureList(6);
    ASSERT_EQ(gray.size(), 8);
    EXPECT_EQ(gray.first().exposure.toDouble(), 2.2);
    EXPECT_EQ(gray.first().firstThreeExposure.toDouble(), 12.0);
    EXPECT_EQ(gray.last().exposure.toDouble(), 12.0);
    EXPECT_EQ(gray.last().firstThreeExposure.toDouble(), 12.0);

    // The RVM rows are a separate, shorter list beside the eight ordinary rows checked above, and
    // they come with their own motion and LED defaults.
    const RVMSetting rvm = model.getRVMSetting(6);
    ASSERT_EQ(rvm.thicknessSetting.items.size(), 3);
    const char* const rvmRows[][2] = {{"0.05", "2.5"}, {"0.075", "3.5"}, {"0.1", "4.5"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rvm.thicknessSetting.items.at(i).thickness, QString::fromLatin1(rvmRows[i][0]));
        EXPECT_EQ(rvm.thicknessSetting.items.at(i).exposure.toDouble(), QByteArray(rvmRows[i][1]).toDouble());
        EXPECT_EQ(rvm.thicknessSetting.items.at(i).firstThreeExposure.toDouble(), 12.0);
    }
    EXPECT_EQ(rvm.cooldown, 0);
    EXPECT_EQ(rvm.liftHeight, 0);
    EXPECT_EQ(rvm.speed, 3);
    EXPECT_EQ(rvm.ledPower, 300);
}

TEST_F(KivoSliceConfigureModelTest, UnknownIdsAnswerWithTheFirstResin)
{
    // The record getters fall back to the first resin, so 999 yields the 8 thicknesses of kABS
    // WHITE. A caller that must know whether an id exists has to ask containsResinSetting or check
    // the index for -1, because the record alone looks valid.
    const KivoSliceConfigureModel model;
    EXPECT_EQ(model.getResinSetting(999).name, QStringLiteral("kABS WHITE"));
    EXPECT_EQ(model.getThicknessList(999).size(), 8);
    EXPECT_EQ(model.getResinSettingIndex(999), -1);
    EXPECT_FALSE(model.containsResinSetting(999));
    EXPECT_TRUE(model.containsResinSetting(13));
    EXPECT_EQ(model.getThicknessList(18), (QStringList{"0.1", "0.05"}));
}

TEST_F(KivoSliceConfigureModelTest, EmptyOrMalformedTableGivesTheEmptyRecord)
{
    // One text breaks off inside a tag, the other is well formed but holds nothing. Both must
    // leave the tables empty, which removes the first resin that unknown ids normally fall back
    // to, so the getters answer with a default record whose id is 0.
    for (const QByteArray& xml : {QByteArray("<Slice><ResinTypes><ResinType name=\"x\""), QByteArray("<Slice/>")}) {
        KivoSliceConfigureModel model;
        loadBuiltIn(model, xml);
        EXPECT_TRUE(model.getResinNamePairList().isEmpty()) << xml.constData();
        const ResinSetting empty = model.getResinSetting(3);
        EXPECT_TRUE(empty.name.isEmpty());
        EXPECT_EQ(empty.id, 0);
        EXPECT_TRUE(empty.thicknessSetting.items.isEmpty());
        EXPECT_TRUE(model.getThicknessList(3).isEmpty());
        EXPECT_EQ(model.searchPrintTime(QStringLiteral("MORVO"), 0.05, 10, 8), 0.0) << "no print-time table";
    }
}

TEST_F(KivoSliceConfigureModelTest, SchemaAsTheReaderTakesIt)
{
    KivoSliceConfigureModel model;
    // The root is called Anything because its name does not matter to the reader. The text packs
    // many irregular cases into one table: repeated containers, repeated Device and Parameter
    // elements, missing or unreadable ids, flags other than 0 and 1, and preference types that are
    // not recognised.
    loadBuiltIn(model, R"(<Anything>
        <ResinTypes>
          <ResinType name="a" rvm="2" bindPrinter="C">
            <Device>
              <ThicknessSetting>
                <item thickness="0.05" first_three_exposure="9"/>
                <!-- a comment between rows -->
                <Item thickness="0.07"/>
                <item thickness="0.1" exposure="3" flicker_value="4" flicker_ratio="0.5"/>
              </ThicknessSetting>
              <Preferences>
                <Preference type="firstThree" name="p1">
                  <Parameter name="x" thickness="0.05" exposure="1.5" cooldown="2" speed="3"/>
                  <Parameter name="y" thickness="0.1" exposure="7.25" cooldown="-1" pixel_shrink="0.5"
                             flicker="3" flicker_value="2" flicker_ratio="0.5" led_power="300" speed="-1"
                             lift_height="8" infill="12" rvm="1"/>
                </Preference>
                <Preference type="FirstThree" name="wrong case"><Parameter exposure="99"/></Preference>
                <Preference type="middle" name="dropped"><Parameter exposure="99"/></Preference>
              </Preferences>
            </Device>
            <Device>
              <ThicknessSetting><item thickness="0.2" exposure="5"/></ThicknessSetting>
            </Device>
          </ResinType>
          <ResinType name="b" id="seven"/>
          <Resin name="skipped" id="40"/>
        </ResinTypes>
        <ResinTypes><ResinType name="c" id="12"/></ResinTypes>
        </Anything>)");

    const QVector<QPair<QString, int>> pairs = model.getResinNamePairList();
    ASSERT_EQ(pairs.size(), 3) << "several ResinTypes add up; other elements are skipped";
    EXPECT_EQ(pairs.at(0), qMakePair(QStringLiteral("a"), 0)) << "missing id reads as 0";
    EXPECT_EQ(pairs.at(1), qMakePair(QStringLiteral("b"), 0)) << "an id that is no number reads as 0";
    EXPECT_EQ(pairs.at(2), qMakePair(QStringLiteral("c"), 12));

    // Both "a" and "b" ended up with id 0, and the lookup returns the one that comes first in the
    // table.
    const ResinSetting a = model.getResinSetting(0);
    EXPECT_TRUE(a.rvm) << "a non-zero flag is true";
    EXPECT_EQ(a.bindPrinter, QStringLiteral("C"));
    ASSERT_EQ(a.thicknessSetting.items.size(), 1) << "the later Device's rows replace the earlier ones";
    EXPECT_EQ(a.thicknessSetting.items.at(0).thickness, QStringLiteral("0.2"));

    // The second Device has no Preferences element, and the preferences read from the first one
    // survive it. So a later Device replaces the rows but does not reset the rest of the resin.
    const SlicePreference& first = a.firstThreePreference;
    EXPECT_EQ(first.name, QStringLiteral("p1"));
    const SliceParameter& p = first.parameter;
    // Two Parameter elements are given, 0.05 with exposure 1.5 and then 0.1 with 7.25. Seeing 7.25
    // and not 99 also shows that the type is compared with case, since the "FirstThree" preference
    // follows later and would have overwritten it.
    EXPECT_EQ(p.thickness, 0.1) << "the last Parameter wins";
    EXPECT_EQ(p.exposure, 7.25f);
    EXPECT_EQ(p.cooldown, -1);
    EXPECT_EQ(p.pixelShrink, 0.5f);
    EXPECT_TRUE(p.flicker);
    EXPECT_EQ(p.flickerValue, 2.0f);
    EXPECT_EQ(p.flickerRatio, 0.5f);
    EXPECT_EQ(p.ledPower, 300);
    EXPECT_EQ(p.speed, -1);
    EXPECT_EQ(p.liftHeight, 8);
    EXPECT_EQ(p.infill, 12);
    EXPECT_FALSE(p.pause);
    EXPECT_TRUE(p.rvm);
    EXPECT_TRUE(a.othersPreference.type.isEmpty()) << "types other than firstThree/others are dropped";
    EXPECT_EQ(a.othersPreference.parameter.exposure, 0.0f);

    // The first Device's rows, read before the second Device replaced them.
    KivoSliceConfigureModel rows;
    // A second model is needed because in the first one the rows with missing attributes were
    // replaced. Here there is only one Device, so the defaults of each absent attribute can be
    // seen.
    loadBuiltIn(rows, R"(<S><ResinTypes><ResinType name="r" id="1"><Device><ThicknessSetting>
        <item thickness="0.05" first_three_exposure="9"/>
        <item thickness="0.1" exposure="3" flicker_value="4" flicker_ratio="0.5"/>
        </ThicknessSetting></Device></ResinType></ResinTypes></S>)");
    const QVector<ThicknessItem> items = rows.getRecommendExposureList(1);
    ASSERT_EQ(items.size(), 2);
    // Exposures have no default text, unlike the flicker attributes, so code that converts them
    // must expect an empty string.
    EXPECT_TRUE(items.at(0).exposure.isEmpty()) << "a missing exposure is an empty text";
    EXPECT_EQ(items.at(0).firstThreeExposure, QStringLiteral("9"));
    EXPECT_EQ(items.at(0).flickerValue, QStringLiteral("1"));
    EXPECT_EQ(items.at(0).flickerRatio, QStringLiteral("0"));
    EXPECT_EQ(items.at(1).flickerValue, QStringLiteral("4"));
    EXPECT_EQ(items.at(1).flickerRatio, QStringLiteral("0.5"));
}

// ---- Print-time table -------------------------------------------------------------------------

namespace {

// One query to the print-time table and the seconds it must return; 0 stands for no entry.
struct PrintTimeCase
{
    const char* printerType;
    double thickness;
    int speed;
    int height;
    double seconds;
};

// Prints the query without the expected time, which the failed comparison shows anyway. It has to
// share the namespace of PrintTimeCase to be found by GoogleTest.
void PrintTo(const PrintTimeCase& c, std::ostream* os)
{
    *os << '"' << c.printerType << "\" " << c.thickness << " mm speed " << c.speed << " height " << c.height;
}

class PrintTime : public testing::TestWithParam<PrintTimeCase>
{
};

TEST_P(PrintTime, ExactKeysOnly)
{
    // Static, so the tables are parsed once and not for each case; const, so no case can change
    // them for the next. This suite does not use the fixture that removes the user file, but a
    // leftover one would not change the results, as print times in it are skipped.
    static const KivoSliceConfigureModel model;
    const PrintTimeCase& c = GetParam();
    EXPECT_EQ(model.searchPrintTime(QString::fromLatin1(c.printerType), c.thickness, c.speed, c.height), c.seconds);
}

// The milliseconds pass through single precision: float(ms) * 0.001f.
double ms(int value)
{
    // Repeats the model's arithmetic so that exact comparison holds. For example, 24200 becomes
    // 24.200000762939453, and 274 becomes 0.27400001883506775; a product taken in double would
    // differ in the later digits and fail.
    return double(float(value) * 0.001f);
}

// An empty or unknown printer type still gets a time, so the type never causes a miss here; only
// thickness, speed and height can. The literal seconds in a few rows check the result without
// going through ms().
INSTANTIATE_TEST_SUITE_P(
    GivenValues, PrintTime,
    testing::Values(PrintTimeCase{"MORVO PLUS", 0.05, 10, 8, 4.950000286102295},
                    PrintTimeCase{"MORVO C", 0.3, 10, 15, 24.200000762939453},
                    PrintTimeCase{"MORVO", 0.01, 3, 3, ms(1252)}, PrintTimeCase{"T1", 0.01, 3, 15, ms(5080)},
                    PrintTimeCase{"kRUVA 23", 0.05, 10, 3, ms(2038)}, PrintTimeCase{"MORVO PRO", 0.3, 10, 8, ms(5020)},
                    PrintTimeCase{"MORVO 2 PRO", 0.05, 3, 8, ms(4200)}, PrintTimeCase{"OKAP", 0.1, 10, 15, ms(17720)},
                    PrintTimeCase{"", 0.05, 3, 3, ms(2600)}, PrintTimeCase{"no such printer", 0.1, 10, 3, ms(4880)},
                    PrintTimeCase{"MORVO C", 0.05, 5, 15, ms(8200)}, PrintTimeCase{"MORVO C", 0.3, 10, 0, ms(274)},
                    PrintTimeCase{"MORVO 2 PRO", 0.037, 5, 0, 0.27400001883506775}));

// Nothing is interpolated or rounded to a neighbour: speed 4 lies between the entries 3 and 5 and
// gives 0, and a thickness off by 0.00000001 also misses. The value -1, which resin parameters use
// for speed and lift height, is not a key either.
INSTANTIATE_TEST_SUITE_P(
    MissingKeys, PrintTime,
    testing::Values(PrintTimeCase{"MORVO PLUS", 0.04, 10, 8, 0.0}, PrintTimeCase{"MORVO 2", 0.04, 3, 0, 0.0},
                    PrintTimeCase{"MORVO PLUS", 0.05, -1, 8, 0.0}, PrintTimeCase{"MORVO PLUS", 0.05, 10, -1, 0.0},
                    PrintTimeCase{"MORVO C", 0.05, 5, 20, 0.0}, PrintTimeCase{"MORVO C", 0.05, 4, 8, 0.0},
                    PrintTimeCase{"MORVO PLUS", 0.05000001, 10, 8, 0.0}));

} // namespace

TEST_F(KivoSliceConfigureModelTest, PrintTimeTableShape)
{
    const KivoSliceConfigureModel model;
    // QMap keeps its keys in ascending order, so keys() can be compared with this sorted list
    // whatever the order in the file. With 9 thicknesses, 3 speeds and 4 heights, each series must
    // hold 108 times.
    const QList<double> thicknesses = {0.01, 0.025, 0.037, 0.05, 0.075, 0.1, 0.15, 0.2, 0.3};
    for (const QString& series : {QStringLiteral("1.0"), QStringLiteral("2.0"), QStringLiteral("C")}) {
        const KivoSliceConfigureModel::PrintTimeSettingMap map = model.getPrintTimeSettingMap(series);
        EXPECT_EQ(map.keys(), thicknesses) << qPrintable(series);
        for (auto t = map.cbegin(); t != map.cend(); ++t) {
            EXPECT_EQ(t->keys(), (QList<int>{3, 5, 10})) << qPrintable(series) << ' ' << t.key();
            for (auto s = t->cbegin(); s != t->cend(); ++s) {
                EXPECT_EQ(s->keys(), (QList<int>{0, 3, 8, 15})) << qPrintable(series) << ' ' << t.key() << ' ' << s.key();
                EXPECT_EQ(s->value(0), 274) << "height 0 is 274 ms in every row";
            }
        }
    }
    EXPECT_TRUE(model.getPrintTimeSettingMap(QStringLiteral("3.0")).isEmpty());
    // The map holds whole milliseconds, while searchPrintTime answers in seconds; the same entry
    // appears there as 24.200000762939453.
    EXPECT_EQ(model.getPrintTimeSettingMap(QStringLiteral("C")).value(0.3).value(10).value(15), 24200);
}

TEST_F(KivoSliceConfigureModelTest, LaterPrintTimeEntriesReplaceEarlierOnes)
{
    KivoSliceConfigureModel model;
    // Repeats entries at two levels, because the outcome differs. A repeated series discards the
    // whole earlier one, including its 0.1 thickness, while a repeated height inside one speed
    // replaces only that height.
    loadBuiltIn(model, R"(<Slice><PrintTimeSettings>
        <PrintTimeSetting version="1.0">
          <Thickness value="0.05"><Speed value="10"><Height value="8">100</Height></Speed></Thickness>
          <Thickness value="0.1"><Speed value="10"><Height value="8">100</Height></Speed></Thickness>
        </PrintTimeSetting>
        <PrintTimeSetting version="1.0">
          <Thickness value="0.05">
            <Speed value="10"><Height value="8">200</Height><Height value="8">300</Height><Height value="x">7</Height></Speed>
          </Thickness>
        </PrintTimeSetting>
        <PrintTimeSetting><Thickness value="0.05"><Speed value="3"><Height value="3">oops</Height></Speed></Thickness></PrintTimeSetting>
        </PrintTimeSettings></Slice>)");
    EXPECT_EQ(model.searchPrintTime(QStringLiteral("MORVO"), 0.1, 10, 8), 0.0) << "the second 1.0 element replaced the first whole";
    EXPECT_EQ(model.searchPrintTime(QStringLiteral("MORVO"), 0.05, 10, 8), ms(300)) << "a later equal height replaces the earlier";
    EXPECT_EQ(model.searchPrintTime(QStringLiteral("MORVO"), 0.05, 10, 0), ms(7)) << "a bad height reads as key 0";
    // The fallback of -1 tells a stored 0 apart from an absent entry. A series without a version
    // is kept under the empty string, which is why the null QString finds it.
    EXPECT_EQ(model.getPrintTimeSettingMap(QString()).value(0.05).value(3).value(3, -1), 0) << "a bad time reads as 0";
    EXPECT_TRUE(model.getResinNamePairList().isEmpty());
}

// ---- User resins ------------------------------------------------------------------------------

TEST_F(KivoSliceConfigureModelTest, FirstAddCreatesTheFileAndSurvivesARestart)
{
    // Declared outside the block so the id can still be used after the first model is gone.
    int id = 0;
    {
        // The inner block ends this model's life before the next one is made, so everything the
        // second model knows about the resin must have come from the file.
        KivoSliceConfigureModel model;
        EXPECT_FALSE(QFile::exists(KivoSliceConfigureModel::userResinFilePath()));
        QSignalSpy added(&model, &KivoSliceConfigureModel::resinSettingAdded);
        id = model.addResinSetting(userResin(QStringLiteral("mine")));
        EXPECT_EQ(id, 1000);
        ASSERT_EQ(added.count(), 1);
        EXPECT_EQ(added.at(0).at(0).toInt(), 1000);
        // The built-in resins take the indexes 0 to 16, so the first user resin gets 17.
        EXPECT_EQ(model.getResinSettingIndex(1000), 17) << "after the built-in resins";
        EXPECT_TRUE(model.getResinSetting(1000).userDefined);
        EXPECT_EQ(model.getUserDefineResinNamePairList(), (QVector<QPair<QString, int>>{{QStringLiteral("mine"), 1000}}));
        EXPECT_TRUE(QFile::exists(KivoSliceConfigureModel::userResinFilePath()));
    }

    const KivoSliceConfigureModel reread;
    ASSERT_EQ(reread.getResinNamePairList().size(), 18);
    const ResinSetting setting = reread.getResinSetting(id);
    const ResinSetting original = userResin(QStringLiteral("mine"));
    EXPECT_EQ(setting.name, QStringLiteral("mine"));
    EXPECT_TRUE(setting.userDefined);
    EXPECT_EQ(setting.bindPrinter, QStringLiteral("0"));
    ASSERT_EQ(setting.thicknessSetting.items.size(), 1);
    EXPECT_EQ(setting.thicknessSetting.items.at(0).thickness, QStringLiteral("0.05"));
    EXPECT_EQ(setting.thicknessSetting.items.at(0).exposure, QStringLiteral("2.2"));
    EXPECT_EQ(setting.thicknessSetting.items.at(0).firstThreeExposure, QStringLiteral("15"));
    EXPECT_EQ(setting.othersPreference.type, QStringLiteral("others"));
    EXPECT_EQ(setting.othersPreference.name, QStringLiteral("mine"));
    // Compares with a freshly built original instead of repeated literals. Exact equality of the
    // float fields depends on the file holding texts that read back to the same value, such as
    // "0.1" for 0.1f.
    const SliceParameter& p = setting.othersPreference.parameter;
    const SliceParameter& o = original.othersPreference.parameter;
    EXPECT_EQ(p.thickness, o.thickness);
    EXPECT_EQ(p.exposure, o.exposure);
    EXPECT_EQ(p.cooldown, o.cooldown);
    EXPECT_EQ(p.pixelShrink, o.pixelShrink);
    EXPECT_EQ(p.flicker, o.flicker);
    EXPECT_EQ(p.flickerValue, o.flickerValue);
    EXPECT_EQ(p.flickerRatio, o.flickerRatio);
    EXPECT_EQ(p.ledPower, o.ledPower);
    EXPECT_EQ(p.speed, o.speed);
    EXPECT_EQ(p.liftHeight, o.liftHeight);
    EXPECT_EQ(p.infill, o.infill);
    EXPECT_EQ(p.rvm, o.rvm);
    EXPECT_FALSE(p.pause) << "the pause flag is not stored";
    EXPECT_EQ(setting.firstThreePreference.parameter.exposure, 15.0f);
}

TEST_F(KivoSliceConfigureModelTest, FileContentAndNumberForms)
{
    KivoSliceConfigureModel model;
    // The name holds characters that XML must escape. Parsing the file below has to give the name
    // back unchanged, which proves that the text was escaped exactly once.
    model.addResinSetting(userResin(QStringLiteral("A&B <x>")));
    const QByteArray text = readUserFile();
    EXPECT_FALSE(text.startsWith("<?xml")) << "no XML declaration";
    EXPECT_TRUE(text.startsWith("<UserDefineResin>\n    <ResinTypes>\n        <ResinType ")) << text.constData();
    EXPECT_FALSE(text.contains("RVMSetting"));
    EXPECT_FALSE(text.contains("pause"));

    QDomDocument document;
    ASSERT_TRUE(document.setContent(text));
    const QDomElement type = document.documentElement().firstChildElement("ResinTypes").firstChildElement("ResinType");
    EXPECT_EQ(type.attribute("name"), QStringLiteral("A&B <x>"));
    EXPECT_EQ(type.attribute("id"), QStringLiteral("1000"));
    // The resin's own flag is 0 although the parameter below stores rvm as 1: they are separate
    // fields, and userResin() sets only the second.
    EXPECT_EQ(type.attribute("rvm"), QStringLiteral("0"));
    const QDomElement preferences = type.firstChildElement("Device").firstChildElement("Preferences");
    const QDomElement first = preferences.firstChildElement("Preference");
    const QDomElement others = first.nextSiblingElement("Preference");
    EXPECT_EQ(first.attribute("type"), QStringLiteral("firstThree"));
    EXPECT_EQ(others.attribute("type"), QStringLiteral("others"));
    const QDomElement parameter = others.firstChildElement("Parameter");
    // Checks the stored spelling, not just the value: 0.1f must appear as "0.1", whole numbers
    // carry no decimals and flags are 0 or 1. The parameter's name is written as "Default"
    // regardless of the preference being called "mine".
    struct
    {
        const char* attribute;
        const char* text;
    } const expected[] = {{"name", "Default"},      {"thickness", "0.05"},   {"exposure", "2.2"},
                          {"cooldown", "-1"},       {"pixel_shrink", "0.1"}, {"flicker", "1"},
                          {"flicker_value", "1.5"}, {"flicker_ratio", "0.25"}, {"led_power", "300"},
                          {"speed", "-1"},          {"lift_height", "8"},    {"infill", "10"},
                          {"rvm", "1"}};
    for (const auto& e : expected)
        EXPECT_EQ(parameter.attribute(e.attribute), QString::fromLatin1(e.text)) << e.attribute;
    EXPECT_EQ(first.firstChildElement("Parameter").attribute("exposure"), QStringLiteral("15"));
}

TEST_F(KivoSliceConfigureModelTest, IdsAreTheSmallestFreeFromAThousand)
{
    // Follows the allocation through a series of edits. Ids are searched upward from 1000 on each
    // call, so the answer depends only on which ids are in use at that moment, and nothing is
    // reserved.
    KivoSliceConfigureModel model;
    EXPECT_EQ(model.allocateResinId(), 1000);
    EXPECT_EQ(model.addResinSetting(userResin("a")), 1000);
    EXPECT_EQ(model.addResinSetting(userResin("b")), 1001);
    EXPECT_EQ(model.addResinSetting(userResin("c")), 1002);
    model.deleteResinSetting(1002);
    ResinSetting d = userResin("d");
    EXPECT_EQ(model.addResinSetting(d), 1002);
    // Resins 1000, 1001 and 1003: the gap is found.
    ResinSetting moved = model.getResinSetting(1002);
    moved.id = 1003;
    model.modifyResinSetting(1002, moved);
    EXPECT_EQ(model.allocateResinId(), 1002);
    EXPECT_EQ(model.allocateResinId(), 1002) << "allocating changes nothing";
    model.deleteResinSetting(1000);
    EXPECT_EQ(model.allocateResinId(), 1000) << "a deleted resin's id is given again";
}

TEST_F(KivoSliceConfigureModelTest, DeletedIndexesStayGaps)
{
    // Ids and indexes behave differently after a deletion. The two resins get the indexes 17 and
    // 18; once the first is gone its id 1000 is given out again, but its index 17 is not, and the
    // new resin goes to 19. An id therefore does not tell which resin is older.
    KivoSliceConfigureModel model;
    model.addResinSetting(userResin("first"));
    model.addResinSetting(userResin("second"));
    model.deleteResinSetting(1000);
    const int third = model.addResinSetting(userResin("third"));
    EXPECT_EQ(third, 1000);
    EXPECT_EQ(model.getResinSettingIndex(1001), 18) << "the other entries keep their indexes";
    EXPECT_EQ(model.getResinSettingIndex(third), 19) << "placed after the second, not in the gap";
    EXPECT_EQ(model.getUserDefineResinNamePairList(),
              (QVector<QPair<QString, int>>{{QStringLiteral("second"), 1001}, {QStringLiteral("third"), 1000}}));
    EXPECT_EQ(userFileIds(), (QVector<int>{1001, 1000})) << "the file follows the table's order";

    // Only the order and the ids are compared after the reload, not the indexes, since the file
    // records no gaps.
    const KivoSliceConfigureModel reread;
    EXPECT_EQ(reread.getUserDefineResinNamePairList(), model.getUserDefineResinNamePairList());
}

TEST_F(KivoSliceConfigureModelTest, ModifyReplacesTheWholeRecord)
{
    KivoSliceConfigureModel model;
    const int id = model.addResinSetting(userResin("old"));
    QSignalSpy modified(&model, &KivoSliceConfigureModel::resinSettingModified);
    // getResinSetting returns a copy, so nothing changes in the model until the edited record is
    // handed back through modifyResinSetting.
    ResinSetting edited = model.getResinSetting(id);
    edited.name = QStringLiteral("new");
    edited.thicknessSetting.items.append(edited.thicknessSetting.items.first());
    edited.thicknessSetting.items.last().thickness = QStringLiteral("0.1");
    model.modifyResinSetting(id, edited);
    ASSERT_EQ(modified.count(), 1);
    EXPECT_EQ(modified.at(0).at(0).toInt(), id);
    EXPECT_EQ(model.getResinSetting(id).name, QStringLiteral("new"));
    // Reading through a new model shows that the modification was also saved, with both rows in
    // order, without any explicit call to save.
    const KivoSliceConfigureModel reread;
    EXPECT_EQ(reread.getThicknessList(id), (QStringList{"0.05", "0.1"}));
}

TEST_F(KivoSliceConfigureModelTest, BuiltInAndUnknownResinsAreNotEdited)
{
    KivoSliceConfigureModel model;
    // The spies must exist before the calls, as they count only the signals sent after they are
    // connected.
    QSignalSpy modified(&model, &KivoSliceConfigureModel::resinSettingModified);
    QSignalSpy removed(&model, &KivoSliceConfigureModel::resinSettingRemoved);
    ResinSetting abs = model.getResinSetting(3);
    abs.name = QStringLiteral("changed");
    model.modifyResinSetting(3, abs);
    model.deleteResinSetting(3);
    // The record passed here still carries id 3, while the id argument matches no resin. The call
    // must be ignored and must not add the record as a new entry.
    model.modifyResinSetting(4242, abs);
    model.deleteResinSetting(4242);
    EXPECT_EQ(modified.count(), 0);
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(model.getResinSetting(3).name, QStringLiteral("kABS WHITE"));
    EXPECT_EQ(model.getResinNamePairList().size(), 17);
    EXPECT_FALSE(QFile::exists(KivoSliceConfigureModel::userResinFilePath())) << "the file is not touched";
}

TEST_F(KivoSliceConfigureModelTest, RemovedSignalComesWhileTheResinIsStillThere)
{
    KivoSliceConfigureModel model;
    const int id = model.addResinSetting(userResin("going"));
    // Filled by the slot while deleteResinSetting is still running, because sender and receiver
    // live in the same thread and the connection is direct. The order matters to listeners that
    // need the resin's data one last time; a signal sent after the removal would make the lookup
    // fall back to the first built-in resin.
    QString seen;
    QObject::connect(&model, &KivoSliceConfigureModel::resinSettingRemoved, &model,
                     [&](int resinId) { seen = model.getResinSetting(resinId).name; });
    model.deleteResinSetting(id);
    EXPECT_EQ(seen, QStringLiteral("going"));
    EXPECT_FALSE(model.containsResinSetting(id));
    // Compared byte for byte, which also fixes the four-space indentation and the final line
    // break.
    EXPECT_EQ(readUserFile(), QByteArray("<UserDefineResin>\n    <ResinTypes/>\n</UserDefineResin>\n"))
        << "deleting the last user resin leaves the root and an empty ResinTypes";
}

TEST_F(KivoSliceConfigureModelTest, HandEditedUserFile)
{
    // Must be written before the model is constructed, since that is when the file is read. The
    // thickness 0.04 is chosen because the built-in table has none, so a result of 0 can only mean
    // that the user's entry was left out.
    writeFile(KivoSliceConfigureModel::userResinFilePath(), R"(<Whatever>
        <PrintTimeSettings><PrintTimeSetting version="1.0"><Thickness value="0.04"><Speed value="10">
          <Height value="8">999</Height></Speed></Thickness></PrintTimeSetting></PrintTimeSettings>
        <ResinTypes>
          <ResinType name="shadow" id="3" bindPrinter="0"/>
          <ResinType name="with rvm" id="1500" rvm="1" bindPrinter="0">
            <Device><RVMSetting>
              <ThicknessSetting><item thickness="0.05" exposure="2"/></ThicknessSetting>
              <DefaultParameter cooldown="1" lift_height="2" speed="3" led_power="4"/>
            </RVMSetting></Device>
          </ResinType>
        </ResinTypes></Whatever>)");
    KivoSliceConfigureModel model;
    // The 17 built-in resins plus both of the file's, so the one with the duplicate id 3 is listed
    // too.
    EXPECT_EQ(model.getResinNamePairList().size(), 19);
    EXPECT_EQ(model.searchPrintTime(QStringLiteral("MORVO"), 0.04, 10, 8), 0.0) << "the user file's print times are skipped";

    const RVMSetting rvm = model.getRVMSetting(1500);
    EXPECT_EQ(rvm.thicknessSetting.items.size(), 1) << "a hand-written RVM block is loaded";
    EXPECT_EQ(rvm.speed, 3);
    EXPECT_EQ(rvm.ledPower, 4);

    // The resin with a built-in id hides behind the built-in one.
    EXPECT_EQ(model.getResinSetting(3).name, QStringLiteral("kABS WHITE"));
    // The id resolves to the built-in resin, which cannot be deleted, so the call does nothing and
    // the shadowed resin cannot be removed through its id.
    model.deleteResinSetting(3);
    EXPECT_EQ(model.getResinNamePairList().size(), 19);

    // Any save drops the RVM block but keeps the shadowed resin.
    model.addResinSetting(userResin("new"));
    EXPECT_FALSE(readUserFile().contains("RVMSetting"));
    EXPECT_EQ(userFileIds(), (QVector<int>{3, 1500, 1000}));
}

TEST_F(KivoSliceConfigureModelTest, FailedWriteIsReportedAndKeepsTheChange)
{
    // A folder where the file should be: the file cannot be replaced.
    ASSERT_TRUE(QDir().mkpath(KivoSliceConfigureModel::userResinFilePath()));
    // The constructor meets the folder as well and has to cope with a user file it cannot read.
    KivoSliceConfigureModel model;
    QSignalSpy failed(&model, &KivoSliceConfigureModel::userResinFileWriteFailed);
    const int id = model.addResinSetting(userResin("kept"));
    // One edit reports one failure through the signal. An edit is not rolled back when the save
    // fails, so until a later save succeeds the table and the disk disagree.
    EXPECT_EQ(failed.count(), 1);
    EXPECT_TRUE(model.containsResinSetting(id)) << "the table keeps the change";
    EXPECT_FALSE(model.saveUserDefineResin());
    // The failed attempts must not have removed or replaced what was at the path. The fixture's
    // TearDown deletes the folder.
    EXPECT_TRUE(QFileInfo(KivoSliceConfigureModel::userResinFilePath()).isDir());
}

TEST_F(KivoSliceConfigureModelTest, SuccessfulSaveReplacesTheFileWhole)
{
    KivoSliceConfigureModel model;
    model.addResinSetting(userResin("a"));
    // The text with a single resin, kept for comparison. The file grows with the second resin and
    // must shrink back to exactly these bytes, which also requires the writer to put attributes in
    // the same order each time.
    const QByteArray one = readUserFile();
    model.addResinSetting(userResin("b"));
    const int second = 1001;
    model.deleteResinSetting(second);
    EXPECT_EQ(readUserFile(), one) << "no stale tail from the longer file";
    EXPECT_TRUE(model.saveUserDefineResin());
}

TEST_F(KivoSliceConfigureModelTest, ReadersSeeWholeRecordsWhileTheGuiEdits)
{
    KivoSliceConfigureModel model;
    ResinSetting one = userResin(QStringLiteral("one"));
    const int id = model.addResinSetting(one);
    // Read back so that `one` carries the id the model assigned. The record from userResin() says
    // 3, and passing that to modifyResinSetting would move the resin to another id while the
    // reader looks for this one.
    one = model.getResinSetting(id);
    ResinSetting two = one;
    two.name = QStringLiteral("two");
    // Ties the number of rows to the name: "one" has one row and "two" has two. A record mixing
    // both states breaks that rule, and this is what the reader looks for.
    two.thicknessSetting.items.append(two.thicknessSetting.items.first());

    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::atomic<int> reads{0};
    // The reader only counts and leaves the checks to the main thread. It also lists the names,
    // which walks the table while entries are being added and removed.
    std::thread reader([&] {
        while (!done.load()) {
            const ResinSetting seen = model.getResinSetting(id);
            const int rows = seen.thicknessSetting.items.size();
            if ((seen.name == QLatin1String("one") && rows != 1) || (seen.name == QLatin1String("two") && rows != 2))
                ++torn;
            model.getResinNamePairList();
            ++reads;
        }
    });
    for (int i = 0; i < 200; ++i) {
        // Even passes write `two` and odd ones `one`, so the first pass already changes the stored
        // record and each later one changes it again.
        model.modifyResinSetting(id, i % 2 ? one : two);
        ResinSetting extra = userResin(QStringLiteral("extra"));
        // The extra resin is added and deleted at once, so the table itself changes size under the
        // reader, not just one record in it.
        model.deleteResinSetting(model.addResinSetting(extra));
    }
    done = true;
    // The reader uses the model and the counters by reference, so it has to end before they are
    // checked and before they go out of scope.
    reader.join();
    EXPECT_EQ(torn.load(), 0) << "a reader saw a record half edited";
    // Without a single completed read, the torn count of 0 would prove nothing.
    EXPECT_GT(reads.load(), 0);
}
