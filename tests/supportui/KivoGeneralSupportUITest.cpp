// The general support panel driven through its widgets, with settings in the test's home.
#include "KivoGeneralSupportUI.h"
#include "KivoNumberEntryGestures.h"
#include "KivoNumberFieldChecks.h"
#include "KivoReadableCheck.h"
#include "KivoSupportSettings.h"
#include "SupportManagerFixtures.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <functional>

using namespace SupportManagerTest;

namespace {

// Starts each test from empty support settings, so a panel built in it shows defaults unless the
// test wrote something first. The parameters a panel reads and changes are reached through
// params.p, which lets a test compare the fields with the values in use.
class GeneralSupportUITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The whole group is removed, since a panel writes its values there and those of an
        // earlier test would otherwise be loaded as stored choices.
        QSettings settings;
        settings.remove(QStringLiteral("Supports"));
    }

    // Finds a widget by its object name and type. A missing one is reported by name, but null is
    // still returned: the fatal ASSERT macros need a function that returns nothing, so they can't
    // be used here.
    template <class T> static T* child(QWidget& panel, const char* name)
    {
        T* widget = panel.findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }

    ParamGuard params;
};

} // namespace

// Checks the defaults in three places after one construction: the keys written to the settings,
// the texts in the fields and the values in the parameters.
TEST_F(GeneralSupportUITest, FirstRunWritesAndShowsTheDefaults)
{
    KivoGeneralSupportUI panel;
    QSettings settings;
    settings.beginGroup(QStringLiteral("Supports"));
    // The keys are spelled as they are stored, "touchPiontSize" included. Another spelling would
    // look for another key.
    for (const char* key : {"spacing", "diameter", "lengthOfHead", "touchPiontSize", "pattern", "shape", "headRatio",
                            "raftType", "raftThickness", "tiltAngle"})
        EXPECT_TRUE(settings.contains(QString::fromLatin1(key))) << key;
    struct Shown
    {
        const char* name;
        QString text;
    };
    // The text is compared, not the number, so the two decimals count as well; cleanText leaves
    // out any prefix or suffix of the field.
    const Shown spins[] = {{"m_Space", "4.80"},          {"m_Diamete", "2.00"},       {"m_HeadLength", "3.00"},
                           {"m_TouchPointSize", "1.00"}, {"m_BaseThickness", "1.00"}, {"m_TitleAngle", "0.00"}};
    for (const Shown& s : spins)
        EXPECT_EQ(child<QDoubleSpinBox>(panel, s.name)->cleanText(), s.text) << s.name;
    const Shown combos[] = {
        {"m_HeadType", "80%"}, {"m_SupportShape", "Plus"}, {"m_BaseType", "Full"}, {"m_SupportStyle", "Tree"}};
    for (const Shown& s : combos)
        EXPECT_EQ(child<QComboBox>(panel, s.name)->currentText(), s.text) << s.name;
    // The fields show diameters and the parameters hold radii: "2.00" in m_Diamete is a body
    // radius of 1.0, and "1.00" in m_TouchPointSize is a touch point radius of 0.5.
    EXPECT_FLOAT_EQ(params.p->supportBodyRadius(), 1.0f);
    EXPECT_FLOAT_EQ(params.p->supportTouchPointRadius(), 0.5f);
    EXPECT_EQ(params.p->baseStyle(), KivoSupportParam::BASE_STYLE_FULL);
    // Ties panelDefaults() to what a new panel really sets, so changing a default in only one of
    // the two places fails here.
    EXPECT_TRUE(KivoSupportSettings::of(*params.p) == KivoSupportSettings::panelDefaults())
        << "what a one-click print, the benches and the tests take for the panel's defaults";
}

TEST_F(GeneralSupportUITest, GenerateSignalsThenSavesAndATiltOfSevenAndAHalfComesBack)
{
    {
        KivoGeneralSupportUI panel;
        QSignalSpy generate(&panel, &KivoGeneralSupportUI::sig_startGenerateSupport);
        // Starts as true so that a slot which never ran would fail the check below as well.
        bool savedBeforeSignal = true;
        QObject::connect(&panel, &KivoGeneralSupportUI::sig_startGenerateSupport, [&] {
            QSettings settings;
            // Read inside the slot, while the signal is being sent. 7.5 is exact in binary, so
            // comparing with == is sound here.
            savedBeforeSignal = settings.value(QStringLiteral("Supports/tiltAngle")).toDouble() == 7.5;
        });
        // The tilt is set in the parameters rather than typed, and it differs from the default 0,
        // so a saved default can't pass for it.
        params.p->setTiltAngle(7.5f, false);
        QTest::mouseClick(child<QPushButton>(panel, "m_pBtnGenerateSupport"), Qt::LeftButton);
        EXPECT_EQ(generate.count(), 1);
        EXPECT_FALSE(savedBeforeSignal) << "the signal comes before the settings are written";
    }
    // Back to 0 before the second panel is built, so the 7.5 found afterwards can only have come
    // from the settings.
    params.p->setTiltAngle(0.0f, false);
    KivoGeneralSupportUI again;
    EXPECT_FLOAT_EQ(params.p->tiltAngle(), 7.5f);
    EXPECT_EQ(child<QDoubleSpinBox>(again, "m_TitleAngle")->cleanText(), QStringLiteral("7.50"));
}

// The spacing may not be smaller than the diameter, and the diameter bounds two more fields: it is
// the maximum of the touch point and the minimum of the head length. The test pushes against this
// from both sides, starting at spacing 4.8 and diameter 2.
TEST_F(GeneralSupportUITest, SpacingAndDiameterCoupling)
{
    KivoGeneralSupportUI panel;
    auto* space = child<QDoubleSpinBox>(panel, "m_Space");
    auto* diameter = child<QDoubleSpinBox>(panel, "m_Diamete");
    QSignalSpy edited(&panel, &KivoGeneralSupportUI::sig_editedParam);
    // 1.5 is below the diameter of 2, so the diameter drops to 1.5, both bounds move with it and
    // the body radius becomes 0.75.
    space->setValue(1.5);
    EXPECT_DOUBLE_EQ(diameter->value(), 1.5) << "a spacing below the diameter lowers it";
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(panel, "m_TouchPointSize")->maximum(), 1.5);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(panel, "m_HeadLength")->minimum(), 1.5);
    EXPECT_FLOAT_EQ(params.p->supportBodyRadius(), 0.75f);
    EXPECT_EQ(edited.count(), 1) << "only the diameter reports an edited parameter";

    // The spacing is first raised to 2.5, which leaves the diameter at 1.5. A diameter of 3 is
    // then above it and pulls it up to 3.
    space->setValue(2.5);
    diameter->setValue(3.0);
    EXPECT_DOUBLE_EQ(space->value(), 3.0) << "a diameter above the spacing raises it";
    EXPECT_FLOAT_EQ(params.p->supportPointSpace(), 3.0f);

    child<QComboBox>(panel, "m_HeadType")->setCurrentText(QStringLiteral("60%"));
    EXPECT_FLOAT_EQ(params.p->currentTouchHeadRate(), 0.6f);
}

// In each language a stored choice is shown by its name in that language, and choosing a name
// stores its value: the Spanish head types read "80 %", not "80%".
TEST_F(GeneralSupportUITest, ChoicesShowAndStoreTheirValueInEveryLanguage)
{
    // One item of one combo box: the settings key it is stored under, the value stored, and the
    // context and source text its shown name is translated from.
    struct Choice
    {
        const char* combo;
        const char* key;
        double value;
        const char* context;
        const char* name;
    };
    // The head types are translated in another context than the other choices, so each row carries
    // its own.
    const Choice choices[] = {
        {"m_HeadType", "headRatio", 0.5, "KivoSupportParam", "50%"},
        {"m_HeadType", "headRatio", 0.8, "KivoSupportParam", "80%"},
        {"m_HeadType", "headRatio", 1.0, "KivoSupportParam", "100%"},
        {"m_SupportStyle", "pattern", KivoSupportParam::SUPPORT_STRUCTURE_TREE, "QObject", "Tree"},
        {"m_SupportStyle", "pattern", KivoSupportParam::SUPPORT_STRUCTURE_SINGLE, "QObject", "Single"},
        {"m_SupportShape", "shape", KivoSupportParam::SUPPORT_SHAPE_PLUS, "QObject", "Plus"},
        {"m_SupportShape", "shape", KivoSupportParam::SUPPORT_SHAPE_OCTAGON, "QObject", "Octagon"},
        {"m_BaseType", "raftType", KivoSupportParam::BASE_STYLE_POINT, "QObject", "Point"},
        {"m_BaseType", "raftType", KivoSupportParam::BASE_STYLE_TRIANGULAR, "QObject", "Triangular"},
        {"m_BaseType", "raftType", KivoSupportParam::BASE_STYLE_FULL, "QObject", "Full"},
    };
    // Gives the value in use for a settings key, as a double so that enums and ratios compare
    // alike. Any key without a branch of its own ends at the raft type, so a new key in the table
    // needs a new branch here.
    const auto inUse = [this](const QByteArray& key) {
        if (key == "headRatio")
            return double(params.p->currentTouchHeadRate());
        if (key == "pattern")
            return double(params.p->supportStyle());
        if (key == "shape")
            return double(params.p->supportShape());
        return double(params.p->baseStyle());
    };
    for (const QString& locale : KivoTest::tourLocales()) {
        SCOPED_TRACE(locale.isEmpty() ? "en" : locale.toStdString());
        // Must be in force before the name is translated and the panel is built, and must last
        // until the row's checks are done.
        KivoTest::ScopedLocale language(locale);
        ASSERT_TRUE(language.ok());
        for (const Choice& c : choices) {
            SCOPED_TRACE(c.name);
            const QString name = QCoreApplication::translate(c.context, c.name);
            // Written before the panel exists, because the panel takes its values from the
            // settings while it is constructed.
            QSettings().setValue(QStringLiteral("Supports/") + QLatin1String(c.key), c.value);
            KivoGeneralSupportUI panel;
            auto* combo = child<QComboBox>(panel, c.combo);
            EXPECT_EQ(combo->currentText(), name) << "the stored value is shown by its name";
            // The tolerance is for ratios held as float: 0.8 as a float is about 0.00000001 away
            // from 0.8 as a double.
            EXPECT_NEAR(inUse(c.key), c.value, 1e-6) << "the stored value is the one in use";

            // Moves to another item whichever is current: from 0 to 1, from any other to 0.
            // Setting the index already current would be no change, and nothing would be stored.
            combo->setCurrentIndex(combo->currentIndex() == 0 ? 1 : 0);
            EXPECT_GT(std::abs(inUse(c.key) - c.value), 1e-6) << "another item stores another value";
            // Back by the translated name, not by a remembered index. A name missing from the list
            // would give -1 and leave nothing chosen.
            combo->setCurrentIndex(combo->findText(name));
            EXPECT_NEAR(inUse(c.key), c.value, 1e-6) << "choosing the name stores its value";
            // Makes the panel read the parameters again; the field must end on the same name, so
            // showing a value and storing it agree with each other.
            panel.supportParamValueChanged();
            EXPECT_EQ(combo->currentText(), name) << "the value in use is shown again";
        }
    }
}

// The lift height's advice is shown with the range the field takes, in each language, and a
// refusal still names the range.
TEST_F(GeneralSupportUITest, LiftHeightTooltipGivesTheAdviceWithTheRange)
{
    KivoTest::inEachTourLanguage([&](const QString&) {
        KivoGeneralSupportUI panel;
        auto* height = child<QDoubleSpinBox>(panel, "m_ModelHeight");
        const QString advice = QCoreApplication::translate("GeneralSupportUI", "5mm Recommended");
        // The lower bound stands for the whole range. It is written the way the language writes
        // it, with a comma as its decimal sign where that is the custom.
        const QString range = QLocale().toString(-100.0, 'f', 2);
        EXPECT_TRUE(height->toolTip().contains(advice)) << height->toolTip().toStdString();
        EXPECT_TRUE(height->toolTip().contains(range)) << height->toolTip().toStdString();
        panel.show();
        // 500 is meant to lie outside the range, so the tooltip is read again after the refusal.
        KivoTest::typeInto(height, "500", "Return");
        EXPECT_TRUE(height->toolTip().contains(range)) << height->toolTip().toStdString();
    });
}

TEST_F(GeneralSupportUITest, LiftHeightAdvancedRowsAndButtons)
{
    KivoGeneralSupportUI panel;
    auto* height = child<QDoubleSpinBox>(panel, "m_ModelHeight");
    QSignalSpy moved(&panel, &KivoGeneralSupportUI::sig_modelHeightChanged);
    // Compared with setValue below: a height the program shows is silent, while a change made in
    // the field is sent once.
    panel.setModelHeight(6.0f);
    EXPECT_EQ(moved.count(), 0) << "showing a height sends nothing";
    // The colour changes at 4.0: 3.99 still gives the yellow background, and 4.0 itself is back to
    // white.
    height->setValue(3.99);
    EXPECT_EQ(moved.count(), 1);
    EXPECT_TRUE(height->styleSheet().contains(QStringLiteral("255, 255, 127")));
    height->setValue(4.0);
    EXPECT_TRUE(height->styleSheet().contains(QStringLiteral("255, 255, 255")));

    EXPECT_EQ(panel.height(), 255);
    QSignalSpy advanced(&panel, &KivoGeneralSupportUI::sig_advencedChecked);
    // Opening the advanced rows makes the panel grow from 255 to 400 pixels and sends true.
    QTest::mouseClick(child<QPushButton>(panel, "pushButton_advanced"), Qt::LeftButton);
    EXPECT_EQ(panel.height(), 400);
    ASSERT_EQ(advanced.count(), 1);
    EXPECT_TRUE(advanced.first().first().toBool());

    QSignalSpy edit(&panel, &KivoGeneralSupportUI::sig_startEditSupport);
    QSignalSpy remove(&panel, &KivoGeneralSupportUI::sig_removeAllSupport);
    QTest::mouseClick(child<QPushButton>(panel, "m_pBtnEditSupport"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(panel, "m_pBtnDeleteAllSupport"), Qt::LeftButton);
    EXPECT_EQ(edit.count(), 1);
    EXPECT_EQ(remove.count(), 1);
    // Turns off generating but leaves editing possible, so this is not the same as disabling the
    // whole panel.
    panel.changeEnable(false);
    EXPECT_FALSE(child<QPushButton>(panel, "m_pBtnGenerateSupport")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(panel, "m_pBtnEditSupport")->isEnabled());
}

// Writes one stored text per row, builds a panel and reads the parameter it ended up with. Numbers
// out of range go to the nearest bound: a tilt of 90 becomes 20 and one of -30 becomes 0. Text
// that gives no finite number ends at 0 for the tilt, "inf" too, which is not taken as the upper
// bound.
TEST_F(GeneralSupportUITest, LoadedValuesAreBroughtIntoThePanelsRanges)
{
    struct Case
    {
        const char* name;
        const char* key;
        const char* stored; // as the settings file gives it back: text
        // Reads the one parameter the row is about; enum values are turned into float so that all
        // rows share one comparison.
        std::function<float(const KivoSupportParam*)> read;
        // In the unit of the parameter, which for two keys is not that of the setting: a stored
        // diameter of 40 is brought down to 3 and read as a radius of 1.5, and -2 is brought up to
        // 0.5 and read as 0.25.
        float expected;
    } cases[] = {
        {"tilt 90 degrees", "tiltAngle", "90", [](const KivoSupportParam* p) { return p->tiltAngle(); }, 20.0f},
        {"tilt just under 90", "tiltAngle", "89.9", [](const KivoSupportParam* p) { return p->tiltAngle(); }, 20.0f},
        {"negative tilt", "tiltAngle", "-30", [](const KivoSupportParam* p) { return p->tiltAngle(); }, 0.0f},
        {"tilt not a number", "tiltAngle", "nan", [](const KivoSupportParam* p) { return p->tiltAngle(); }, 0.0f},
        {"tilt infinite", "tiltAngle", "inf", [](const KivoSupportParam* p) { return p->tiltAngle(); }, 0.0f},
        {"tilt as text", "tiltAngle", "steep", [](const KivoSupportParam* p) { return p->tiltAngle(); }, 0.0f},
        {"spacing near zero", "spacing", "0.001", [](const KivoSupportParam* p) { return p->supportPointSpace(); },
         0.5f},
        {"spacing 1e30", "spacing", "1e30", [](const KivoSupportParam* p) { return p->supportPointSpace(); }, 10.0f},
        {"diameter 40", "diameter", "40", [](const KivoSupportParam* p) { return p->supportBodyRadius(); }, 1.5f},
        {"diameter negative", "diameter", "-2", [](const KivoSupportParam* p) { return p->supportBodyRadius(); },
         0.25f},
        {"head length 0", "lengthOfHead", "0", [](const KivoSupportParam* p) { return p->supportHeadLength(); }, 0.5f},
        {"touch point 9", "touchPiontSize", "9", [](const KivoSupportParam* p) { return p->supportTouchPointRadius(); },
         1.0f},
        {"head ratio 5", "headRatio", "5", [](const KivoSupportParam* p) { return p->currentTouchHeadRate(); }, 1.0f},
        {"head ratio 0", "headRatio", "0", [](const KivoSupportParam* p) { return p->currentTouchHeadRate(); }, 0.5f},
        {"raft thickness 100", "raftThickness", "100", [](const KivoSupportParam* p) { return p->footHeight(); }, 2.0f},
        {"pattern 7", "pattern", "7", [](const KivoSupportParam* p) { return float(p->supportStyle()); }, 0.0f},
        {"pattern 1", "pattern", "1", [](const KivoSupportParam* p) { return float(p->supportStyle()); }, 1.0f},
        {"shape 0", "shape", "0", [](const KivoSupportParam* p) { return float(p->supportShape()); }, 1.0f},
        {"shape 2", "shape", "2", [](const KivoSupportParam* p) { return float(p->supportShape()); }, 2.0f},
        {"raft type 9", "raftType", "9", [](const KivoSupportParam* p) { return float(p->baseStyle()); }, 4.0f},
        {"raft type 1", "raftType", "1", [](const KivoSupportParam* p) { return float(p->baseStyle()); }, 1.0f},
        {"tilt in range", "tiltAngle", "12.5", [](const KivoSupportParam* p) { return p->tiltAngle(); }, 12.5f},
    };
    for (const Case& c : cases) {
        {
            // The group is cleared first because the panel of the row before has written its
            // values there. The block ends the QSettings object before the next panel reads.
            QSettings settings;
            settings.remove(QStringLiteral("Supports"));
            settings.setValue(QStringLiteral("Supports/") + QLatin1String(c.key), QString::fromLatin1(c.stored));
        }
        KivoGeneralSupportUI panel;
        EXPECT_FLOAT_EQ(c.read(params.p), c.expected) << c.name;
    }
}

TEST_F(GeneralSupportUITest, ReadableWithTheValuesInUseInThreeLanguages)
{
    // Set in both places: a panel loads its values when it is built, so a tilt set in the
    // parameters alone would be replaced by the stored or default one.
    params.p->setTiltAngle(7.5f, false);
    QSettings().setValue(QStringLiteral("Supports/tiltAngle"), 7.5);
    for (const QString& locale : KivoTest::tourLocales()) {
        SCOPED_TRACE(locale.isEmpty() ? "en" : locale.toStdString());
        const KivoTest::TourLanguage language(locale);
        ASSERT_TRUE(language.ok());
        {
            KivoGeneralSupportUI panel;
            panel.show();
            // The texts are measured against the space the fields really get, so the window has to
            // be on screen first.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
            // Opens the advanced rows, so that their texts are checked too.
            QTest::mouseClick(child<QPushButton>(panel, "pushButton_advanced"), Qt::LeftButton);
            const QStringList cut = KivoTest::unreadableOnceSettled(&panel);
            EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();

            // The expected texts come from the parameters, with radii doubled to the diameters the
            // fields show. The tilt of 7.5 must read "7.50", or "7,50" where the comma is the
            // decimal sign.
            const struct
            {
                const char* name;
                double inUse;
            } shown[] = {
                {"m_Diamete", 2.0 * params.p->supportBodyRadius()},
                {"m_HeadLength", params.p->supportHeadLength()},
                {"m_TouchPointSize", 2.0 * params.p->supportTouchPointRadius()},
                {"m_TitleAngle", params.p->tiltAngle()},
            };
            for (const auto& field : shown)
                KivoTest::expectShownWhole(child<QDoubleSpinBox>(panel, field.name),
                                           QLocale().toString(field.inUse, 'f', 2));
        }
    }
}
