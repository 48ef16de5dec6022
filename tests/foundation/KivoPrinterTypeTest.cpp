/*
 * Covers the printer catalogue and what hangs on a printer's name: series membership, camera and
 * tray values, listeners, build area and stored settings. One table of rows drives the lookup test
 * and also fixes the order and content of the catalogue. The current type lives in a process-wide
 * manager that passes each change on to registered listeners, while the stored type and
 * resolutions go through QSettings. Tests that touch either must undo their registrations or clear
 * their keys, or later tests would see them.
 */
#include "KivoAppSettingUtility.h"
#include "KivoPrinterProperty.h"
#include "KivoPrinterType.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoPrinterTypeUpdater.h"
#include "KivoUtils.h"
#include "KivoViewSetting.h"
#include "KivoViewSettingsUtils.h"

#include <QSettings>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// One catalogue row: name, series-one flag, camera origin, banner distance, tray margins.
struct CatalogueRow
{
    const char* name;
    bool seriesOne;
    float camOrigin;
    float bannerMaxDist;
    float marginX;
    float marginY;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the same
// namespace as the row type. Failure messages then show the quoted name, which makes a trailing
// space visible.
void PrintTo(const CatalogueRow& row, std::ostream* os)
{
    *os << '"' << row.name << '"';
}

// These view values also serve as the fallback for names outside the catalogue, so only the series
// flag varies between the rows built here.
constexpr CatalogueRow kMorvoRow(const char* n, bool s) { return {n, s, 1000, 1200, 6.0f, 10.0f}; }
constexpr CatalogueRow kDjRow(const char* n) { return {n, true, 780, 900, 4.02f, 10.48f}; }

// Row order matters: the first 25 rows must match the order of allTypes(), because a later test
// compares them by index. Names outside the catalogue belong after them.
const CatalogueRow kCatalogue[] = {
    kDjRow("T1"),
    kMorvoRow("MORVO 2 PRO", false),
    kMorvoRow("MORVO", true),
    kMorvoRow("MORVO C", false),
    kMorvoRow("MORVO C BETA", false),
    kMorvoRow("MORVO 2", false),
    kMorvoRow("MORVO 2 BETA", false),
    kMorvoRow("MORVO 2 OL", false),
    kMorvoRow("MORVO+", true),
    kDjRow("MORVO DJ"),
    kDjRow("MORVO DO2"),
    kDjRow("MORVO J"),
    kDjRow("MORVO J RVM"),
    kMorvoRow("R 2", false),
    kMorvoRow("MORVO MED", true),
    kMorvoRow("MORVO OL", true),
    kMorvoRow("MORVO PLUS", true),
    kMorvoRow("MORVO PLUS RVM", true),
    kMorvoRow("MORVO PRO", true),
    kMorvoRow("MORVO PRO OL", true),
    kMorvoRow("MORVO PRO RVM", true),
    {"kRUVA 13 FF", true, 1200, 1400, 6.88f, 2.62f},
    {"kRUVA 15", true, 1300, 1500, 2.8f, 7.2f},
    {"kRUVA 23", true, 1600, 1800, 3.52f, 8.23f},
    {"OKAP", false, 1300, 1500, 2.8f, 7.2f},
    // Outside the catalogue, including case and spacing variants of real names.
    kMorvoRow("morvo", false),
    kMorvoRow("t1", false),
    kMorvoRow("KRUVA 15", false),
    kMorvoRow("MORVO ", false),
    kMorvoRow("", false),
    kMorvoRow("R120-varel", false),
};

class CatalogueLookup : public testing::TestWithParam<CatalogueRow>
{
};

// Each lookup goes by the exact name. A miss is not an error: it gives the common view values and
// counts as not series one, as "morvo" in lower case shows against "MORVO".
TEST_P(CatalogueLookup, SeriesAndViewValuesFollowTheGroup)
{
    const CatalogueRow& row = GetParam();
    const QString name = QString::fromLatin1(row.name);
    EXPECT_EQ(KivoPrinterTypeMgr::isSeriesOne(name), row.seriesOne);
    EXPECT_EQ(KivoUtils::isSeriesOne(name), row.seriesOne) << "both series tests share one member list";
    // Only the exact name counts, so "MORVO C BETA" is not a member.
    EXPECT_EQ(KivoPrinterTypeMgr::isSeriesMORVOC(name), name == QLatin1String("MORVO C"));
    EXPECT_FLOAT_EQ(KivoViewSettingsUtils::getCamOringin(name), row.camOrigin);
    EXPECT_FLOAT_EQ(KivoViewSettingsUtils::getBannerMaxDist(name), row.bannerMaxDist);
    // The interval and both margins come back through reference parameters. The interval is 10 for
    // each row, while the margins follow the group.
    float interval = 0, marginX = 0, marginY = 0;
    KivoViewSettingsUtils::getPanIntevalAndMargin(name, interval, marginX, marginY);
    EXPECT_FLOAT_EQ(interval, 10.0f);
    EXPECT_FLOAT_EQ(marginX, row.marginX);
    EXPECT_FLOAT_EQ(marginY, row.marginY);
}

INSTANTIATE_TEST_SUITE_P(AllNames, CatalogueLookup, testing::ValuesIn(kCatalogue));

TEST(KivoPrinterType, CatalogueHoldsTheTwentyFiveNamesOnce)
{
    const QStringList& all = KivoPrinterType::allTypes();
    EXPECT_EQ(all.size(), 25);
    // A set drops duplicates, so an equal size proves that no name is listed twice.
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 25);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(all.at(i), QString::fromLatin1(kCatalogue[i].name)) << "row " << i;
    EXPECT_EQ(KivoPrinterType::MORVO_PLUSSIGN, QStringLiteral("MORVO+"));
    EXPECT_EQ(KivoPrinterType::R2, QStringLiteral("R 2"));
    EXPECT_EQ(KivoPrinterType::KRUVA_13_FF, QStringLiteral("kRUVA 13 FF"));
    EXPECT_TRUE(KivoPrinterType::isKnownType(QStringLiteral("OKAP")));
    EXPECT_FALSE(KivoPrinterType::isKnownType(QStringLiteral("okap")));

    int seriesOne = 0;
    for (const QString& name : all)
        seriesOne += KivoPrinterTypeMgr::isSeriesOne(name) ? 1 : 0;
    // The other eight names are the MORVO 2 and MORVO C variants, R 2 and OKAP. A new catalogue
    // entry changes this count or the size above, along with the table.
    EXPECT_EQ(seriesOne, 17);
}

TEST(KivoViewSetting, SharedConstants)
{
    EXPECT_EQ(KivoViewSetting::VIEW_MAX, 3500);
    EXPECT_EQ(KivoViewSetting::VIEW_MIN, 18);
    EXPECT_FLOAT_EQ(KivoViewSetting::GAMMA_FACTOR, 2.0f);
    EXPECT_FLOAT_EQ(KivoViewSetting::PAN_INTERVAL, 10.0f);
}

// Keeps each notified type in order of arrival, so tests can check both how often a listener was
// called and with what.
class RecordingUpdater : public KivoPrinterTypeUpdater
{
public:
    void updateType(const QString& type) override { seen.append(type); }
    QStringList seen;
};

// The manager is process-wide; each test unregisters what it registered.
TEST(KivoPrinterTypeMgr, ListenerRegistrationRules)
{
    KivoPrinterTypeMgr* mgr = KivoPrinterTypeMgr::getInstance();
    ASSERT_EQ(mgr, KivoPrinterTypeMgr::getInstance());
    // These listeners live on the stack while the manager keeps their addresses, so each
    // registered one must be unregistered before the test returns.
    RecordingUpdater first, second, stranger;

    mgr->registerUpdater(&first);
    mgr->registerUpdater(&first);
    mgr->registerUpdater(&second);
    // Removing a listener that was never registered must do nothing, and in particular must leave
    // the registered ones in place.
    mgr->unRegisterUpdater(&stranger);

    mgr->updatePrinterType(QStringLiteral("MORVO J"));
    EXPECT_EQ(first.seen, QStringList{QStringLiteral("MORVO J")}) << "a double registration notifies once";
    EXPECT_EQ(second.seen, QStringList{QStringLiteral("MORVO J")});
    EXPECT_EQ(mgr->getPrinterType(), QStringLiteral("MORVO J"));

    mgr->updatePrinterType(QStringLiteral("MORVO J"));
    EXPECT_EQ(first.seen.size(), 2) << "setting the same type notifies again";

    // One removal is enough even after the double registration above, because the listener was
    // stored once. Its count then stays at 2 while the second listener still hears the change.
    mgr->unRegisterUpdater(&first);
    mgr->updatePrinterType(QStringLiteral("OKAP"));
    EXPECT_EQ(first.seen.size(), 2);
    EXPECT_EQ(second.seen.last(), QStringLiteral("OKAP"));
    mgr->unRegisterUpdater(&second);
    EXPECT_TRUE(stranger.seen.isEmpty());
}

TEST(KivoPrinterTypeMgr, ListenersAreNotifiedInRegistrationOrder)
{
    KivoPrinterTypeMgr* mgr = KivoPrinterTypeMgr::getInstance();
    // Declared before the listeners, since they hold a reference to it and append their names to
    // this one shared list.
    QStringList order;
    struct Named : KivoPrinterTypeUpdater
    {
        Named(QString n, QStringList& o) : name(std::move(n)), out(o) {}
        void updateType(const QString&) override { out.append(name); }
        QString name;
        QStringList& out;
    } a(QStringLiteral("a"), order), b(QStringLiteral("b"), order), c(QStringLiteral("c"), order);
    // Registering b before a tells registration order apart from both name order and declaration
    // order.
    mgr->registerUpdater(&b);
    mgr->registerUpdater(&a);
    mgr->registerUpdater(&c);
    mgr->updatePrinterType(QStringLiteral("MORVO"));
    EXPECT_EQ(order, (QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}));
    for (KivoPrinterTypeUpdater* u : {static_cast<KivoPrinterTypeUpdater*>(&a), static_cast<KivoPrinterTypeUpdater*>(&b),
                                      static_cast<KivoPrinterTypeUpdater*>(&c)})
        mgr->unRegisterUpdater(u);
}

struct BuildAreaCase
{
    int x, y, z;
    float pixel;
    float ex, ey, ez;
};

class BuildArea : public testing::TestWithParam<BuildAreaCase>
{
};

// Width and depth are the pixel count times the pixel size in micrometres, divided by 1000 to give
// millimetres: 2560 x 75 / 1000 = 192 and 1600 x 75 / 1000 = 120. The third value is already a
// height and passes through unscaled. All zeros give a zero area.
TEST_P(BuildArea, IsPixelsTimesPitchAndTheBuildHeight)
{
    const BuildAreaCase& c = GetParam();
    const QVector3D area = KivoPrinterProperty(c.x, c.y, c.z, c.pixel).computeBuildArea();
    EXPECT_FLOAT_EQ(area.x(), c.ex);
    EXPECT_FLOAT_EQ(area.y(), c.ey);
    EXPECT_FLOAT_EQ(area.z(), c.ez);
}

INSTANTIATE_TEST_SUITE_P(Models, BuildArea,
                         testing::Values(BuildAreaCase{2560, 1600, 200, 75.0f, 192.0f, 120.0f, 200.0f},
                                         BuildAreaCase{3840, 2160, 740, 137.25f, 527.04f, 296.46f, 740.0f},
                                         BuildAreaCase{1440, 2560, 200, 47.25f, 68.04f, 120.96f, 200.0f},
                                         BuildAreaCase{0, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f}));

TEST(KivoPrinterProperty, SettersReplaceEachField)
{
    // The starting values differ from those set below, so a setter that does nothing or writes to
    // the wrong field shows up.
    KivoPrinterProperty property(1, 2, 3, 4.0f);
    property.setResolutionX(3840);
    property.setResolutionY(2400);
    property.setResolutionZ(350);
    property.setPixelSize(50.0f);
    EXPECT_EQ(property.resolutionX(), 3840);
    EXPECT_EQ(property.resolutionY(), 2400);
    EXPECT_EQ(property.resolutionZ(), 350);
    EXPECT_FLOAT_EQ(property.pixelSize(), 50.0f);
}

// Removing the Device key also removes everything below it, both the model name and the
// per-printer resolutions. Doing so before and after each test keeps results independent of
// earlier runs and of the order of tests.
class StoredPrinterType : public testing::Test
{
protected:
    void SetUp() override { QSettings().remove(QStringLiteral("Device")); }
    void TearDown() override { QSettings().remove(QStringLiteral("Device")); }
};

// The name is the stored text, except that a missing, empty or one-character entry gives MORVO;
// the two-character "OK" is kept. The value is the same text, except that two exact names are
// mapped to catalogue types, for example "R120-varel" to "MORVO PLUS RVM". The lower-case
// "r120-varel" does not match and stays as it is.
TEST_F(StoredPrinterType, NameAndValueFromTheSettingsStore)
{
    struct Case
    {
        const char* stored; // nullptr: key absent
        const char* name;
        const char* value;
    };
    const Case cases[] = {
        {nullptr, "MORVO", "MORVO"},
        {"", "MORVO", "MORVO"},
        {"X", "MORVO", "MORVO"},
        {"OK", "OK", "OK"},
        {"kRUVA 23", "kRUVA 23", "kRUVA 23"},
        {"R120-varel", "R120-varel", "MORVO PLUS RVM"},
        {"R140-varel", "R140-varel", "MORVO PRO"},
        {"r120-varel", "r120-varel", "r120-varel"},
    };
    for (const Case& c : cases) {
        QSettings().remove(QStringLiteral("Device"));
        // A null entry leaves the key absent, whereas an empty string is written, so the two cases
        // are tested separately.
        if (c.stored)
            KivoUtils::setPrinterTypeName(QString::fromLatin1(c.stored));
        EXPECT_EQ(KivoUtils::getPrinterTypeName(), QString::fromLatin1(c.name)) << "stored " << (c.stored ? c.stored : "(none)");
        EXPECT_EQ(KivoUtils::getPrinterTypeValue(), QString::fromLatin1(c.value)) << "stored " << (c.stored ? c.stored : "(none)");
    }
    KivoUtils::setPrinterTypeName(QStringLiteral("MORVO C"));
    // Reading the key directly fixes where the name is stored, which a round trip through the
    // setter and getter alone would not show.
    EXPECT_EQ(QSettings().value(QStringLiteral("Device/Model")).toString(), QStringLiteral("MORVO C"));
}

TEST_F(StoredPrinterType, PrinterResolutionFromItsSubgroup)
{
    // Nothing is stored for this printer yet, so the default of 2560 x 1600 applies.
    EXPECT_EQ(KivoAppSettingUtility::getPrinterResolution(QStringLiteral("MORVO 2")), QSize(2560, 1600));
    QSettings settings;
    settings.setValue(QStringLiteral("Device/MORVO 2/ResolutionX"), 3840);
    settings.setValue(QStringLiteral("Device/MORVO 2/ResolutionY"), 2400);
    // Flushes the new values to the store before the utility reads them back.
    settings.sync();
    EXPECT_EQ(KivoAppSettingUtility::getPrinterResolution(QStringLiteral("MORVO 2")), QSize(3840, 2400));
    // Resolutions are kept per printer name, so storing one for "MORVO 2" leaves "MORVO" at the
    // default.
    EXPECT_EQ(KivoAppSettingUtility::getPrinterResolution(QStringLiteral("MORVO")), QSize(2560, 1600));
}

} // namespace
