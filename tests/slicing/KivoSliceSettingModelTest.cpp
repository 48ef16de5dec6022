// The fixed lookups of the slicer and the manager that owns the slice setting models.
#include "KivoAdvanceSettingModel.h"
#include "KivoSliceConfigureModel.h"
#include "KivoSlicePreferenceModel.h"
#include "KivoSliceSettingManager.h"
#include "KivoSliceSettingModel.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Pins the slicer's fixed lookups to known results and checks that the setting manager keeps
// handing out the same models. A table of areas drives the motor speed, lift height and cooldown
// lookups through one parameterized test. Plain tests cover thickness units, slice scales and the
// marker for automatic values. The manager test works on the shared singleton, so whatever it
// changed there would be seen by later tests in the same process.
struct AreaCase
{
    float area;
    int speed, liftHeight, cooldown;
};

// gtest finds this by argument lookup, so it has to stay in the namespace of AreaCase.
void PrintTo(const AreaCase& c, std::ostream* os)
{
    *os << "area " << c.area;
}

class AreaLookups : public testing::TestWithParam<AreaCase>
{
};

// An area exactly on a threshold belongs to the class below: 2500 gives speed 5 while 2500.5 gives
// 10, and 100 gives 3 while 100.01 gives 5.
TEST_P(AreaLookups, ThresholdsFallToTheLowerClass)
{
    const KivoSliceSettingModel model;
    const AreaCase& c = GetParam();
    const QString printer = QStringLiteral("MORVO");
    EXPECT_EQ(model.searchMoterSpeed(c.area, printer), c.speed);
    EXPECT_EQ(model.searchLiftHeight(c.area, printer), c.liftHeight);
    EXPECT_EQ(model.searchCooldown(c.area, printer), c.cooldown);
    EXPECT_EQ(model.searchMoterSpeed(c.area, QStringLiteral("T1")), c.speed) << "the printer type is not consulted";
}

// NaN compares false with every threshold, so it lands in the lowest class only while the lookup
// asks whether the area is greater. Negative areas land there too, and infinity in the highest.
INSTANTIATE_TEST_SUITE_P(Areas, AreaLookups,
                         testing::Values(AreaCase{2500.0f, 5, 8, 3}, AreaCase{2500.5f, 10, 15, 4},
                                         AreaCase{100.0f, 3, 3, 2}, AreaCase{100.01f, 5, 8, 3},
                                         AreaCase{0.0f, 3, 3, 2}, AreaCase{-5.0f, 3, 3, 2},
                                         AreaCase{std::numeric_limits<float>::quiet_NaN(), 3, 3, 2},
                                         AreaCase{std::numeric_limits<float>::infinity(), 10, 15, 4}));

// The expected values fit 5120 units per mm for the OKAP and kRUVA rows and 6400 for the others.
// Fractions are dropped, not rounded: 0.03 × 5120 = 153.6 gives 153. Case matters, as "kruva 15"
// gets 0.03 × 6400 = 192.
TEST(KivoSliceSettingModel, ThicknessInZUnits)
{
    const KivoSliceSettingModel model;
    struct
    {
        double thickness;
        const char* printer;
        int units;
    } const cases[] = {{0.05, "MORVO", 320},     {0.1, "OKAP", 512},      {0.03, "kRUVA 15", 153},
                       {0.01, "kRUVA 23", 51},   {0.05, "kRUVA 13 FF", 256}, {0.1, "MORVO 2", 640},
                       {0.03, "kruva 15", 192}};
    for (const auto& c : cases)
        EXPECT_EQ(model.searchThickness(c.thickness, QString::fromLatin1(c.printer)), c.units)
            << c.thickness << " mm on " << c.printer;
}

TEST(KivoSliceSettingModel, SliceScaleAndOffsets)
{
    const KivoSliceSettingModel model;
    for (const char* printer : {"MORVO J", "MORVO J RVM", "T1"})
        EXPECT_EQ(model.searchSliceScale(QString::fromLatin1(printer)), 4) << printer;
    // Near misses such as "t1" and "MORVO DJ" must not get the scale of 4.
    for (const char* printer : {"MORVO DJ", "t1", "MORVO", "", "MORVO C"})
        EXPECT_EQ(model.searchSliceScale(QString::fromLatin1(printer)), 1) << printer;
    EXPECT_EQ(model.searchSliceOffsetScaleX(QStringLiteral("MORVO J")), 1.0);
    EXPECT_EQ(model.searchSliceOffsetScaleY(QStringLiteral("kRUVA 23")), 1.0);

    // Only -1 stands for automatic; 0 and other negative numbers do not.
    EXPECT_TRUE(KivoSliceSettingModel::isAutoIntParameter(-1));
    EXPECT_FALSE(KivoSliceSettingModel::isAutoIntParameter(0));
    EXPECT_FALSE(KivoSliceSettingModel::isAutoIntParameter(-2));
}

TEST(KivoSliceSettingManager, OwnsOneOfEachModel)
{
    KivoSliceSettingManager* manager = Singleton<KivoSliceSettingManager>::getInstance();
    ASSERT_EQ(manager, Singleton<KivoSliceSettingManager>::getInstance());
    // These assertions end the test on a null model, before the config model is dereferenced
    // below.
    ASSERT_NE(manager->getSliceConfigModel(), nullptr);
    ASSERT_NE(manager->getSlicePreferenceModel(), nullptr);
    ASSERT_NE(manager->getSliceSettingModel(), nullptr);
    ASSERT_NE(manager->getSliceAdvanceSettingModel(), nullptr);
    EXPECT_EQ(manager->getSliceConfigModel(), manager->getSliceConfigModel());
    EXPECT_EQ(manager->getSlicePreferenceModel(), manager->getSlicePreferenceModel());
    EXPECT_EQ(manager->getSliceSettingModel(), manager->getSliceSettingModel());
    EXPECT_EQ(manager->getSliceAdvanceSettingModel(), manager->getSliceAdvanceSettingModel());
    // A lower bound lets the table grow without breaking the test.
    EXPECT_GE(manager->getSliceConfigModel()->getResinNamePairList().size(), 17) << "the built-in table is loaded";
    // With no parent, Qt's object tree will not delete this model.
    EXPECT_EQ(manager->getSliceConfigModel()->parent(), nullptr);
}

} // namespace
