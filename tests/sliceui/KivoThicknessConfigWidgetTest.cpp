// The slice parameter panel: validators, lists and defaults, printer-type views, what each change
// publishes, taking over a segment, the RVM mode, the preference store and isValid.
#include "KivoComboBox.h"
#include "KivoLineEdit.h"
#include "KivoNumberEntryGestures.h"
#include "KivoNumberFieldChecks.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoReadableCheck.h"
#include "KivoShownNumber.h"
#include "KivoSliceConfigureModel.h"
#include "KivoSlicePreferenceModel.h"
#include "KivoSliceSettingManager.h"
#include "KivoThicknessConfigWidget.h"
#include "SliceInfo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QPushButton>
#include <QRegExpValidator>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Builds a parameter panel for each test, works its fields through setters, keys, wheel, clicks
// and focus events, and compares three things: the text shown, the record from currentInfo and the
// changeParameter signals. The resin model, the preference store and the printer type are shared
// by the whole process, so user resins and named preferences have to be taken out again after a
// test. The printer type is set before a panel is built, and signal spies are created or cleared
// after the starting values are set, so that they count the change under test alone.
KivoSliceConfigureModel* panelConfigModel()
{
    return KivoSliceSettingManager::getInstance()->getSliceConfigModel();
}

// The store outlives every panel; a preference added to it stays for the next test unless it is
// removed.
KivoSlicePreferenceModel* preferenceStore()
{
    return KivoSliceSettingManager::getInstance()->getSlicePreferenceModel();
}

QStringList panelComboTexts(const QComboBox* box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

// The text is taken by value because validate may rewrite its argument. An Intermediate result
// counts as not accepted, so a text that could still grow into a value, such as "0.", is refused
// here.
bool accepts(const QValidator* validator, QString text)
{
    int position = 0;
    return validator->validate(text, position) == QValidator::Acceptable;
}

class ThicknessConfigWidget : public testing::Test
{
protected:
    void SetUp() override { build(QStringLiteral("MORVO PLUS"), true); }

    // Takes the shared stores back to where they were, whatever point the test reached.
    void TearDown() override
    {
        // The panel goes first, so it does not react to the removals that follow.
        panel.reset();
        for (const auto& pair : panelConfigModel()->getUserDefineResinNamePairList())
            panelConfigModel()->deleteResinSetting(pair.second);
        QFile::remove(KivoSliceConfigureModel::userResinFilePath());
        // Works from the names a test has noted down. A test that renames or removes a preference
        // has to keep this list in step, or the wrong name is looked for.
        for (const QString& name : addedPreferences)
            preferenceStore()->removePreferenceByid(addedPreferenceResin, name);
    }

    // Builds a panel as the page does, under the given printer type.
    void build(const QString& type, bool upper)
    {
        // The old panel is destroyed before the type changes, so it does not refill its lists for
        // a type it is not being tested with.
        panel.reset();
        KivoPrinterTypeMgr::getInstance()->updatePrinterType(type);
        panel = std::make_unique<KivoThicknessConfigWidget>(nullptr, panelConfigModel(), upper);
        panel->adjustSize();
        // The preference model is handed over before the views are initialised, the order used
        // wherever a panel is built here.
        panel->setPreferenceModel(preferenceStore());
        panel->initViewStatusByPrinterType();
        // Replaces the opening of web pages: the help buttons add the path of their address to a
        // list, and no browser starts.
        panel->setUrlOpener([this](const QUrl& url) { openedUrls << url.path(); });
    }

    // Runs `check` once per tour language, on an upper panel built anew under the type and shown.
    void inEachLanguage(const QString& type, const std::function<void()>& check)
    {
        for (const QString& locale : KivoTest::tourLocales()) {
            SCOPED_TRACE(locale.isEmpty() ? "en" : locale.toStdString());
            // Declared before the panel is built and alive until the end of the pass, so the texts
            // are made and checked in one language.
            const KivoTest::TourLanguage language(locale);
            ASSERT_TRUE(language.ok());
            // Built again in each pass, so every text and number format comes from the language
            // now in force.
            build(type, true);
            panel->show();
            check();
            // Destroys the panel while its language is still installed.
            panel.reset();
        }
    }

    // Finds a field by its object name. A missing one is reported by name, but the null pointer is
    // still returned, so a caller that goes on to use it has to check for itself.
    template <class T> T* child(const char* name) const
    {
        T* widget = panel->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }
    QComboBox* resinBox() const { return child<QComboBox>("resinBox"); }
    QComboBox* preferenceBox() const { return child<QComboBox>("preferenceBox"); }
    KivoComboBox* thicknessBox() const { return child<KivoComboBox>("thicknessBox"); }
    KivoLineEdit* exposureEdit() const { return child<KivoLineEdit>("exposureEdit"); }
    KivoComboBox* cooldownBox() const { return child<KivoComboBox>("cooldownBox"); }
    KivoComboBox* heightBox() const { return child<KivoComboBox>("heightBox"); }
    QComboBox* speedBox() const { return child<QComboBox>("speedBox"); }
    QSpinBox* powerSpin() const { return child<QSpinBox>("powerSpin"); }
    QCheckBox* rvmBox() const { return child<QCheckBox>("rvmBox"); }
    QCheckBox* pauseBox() const { return child<QCheckBox>("pauseBox"); }
    QCheckBox* flickerBox() const { return child<QCheckBox>("flickerBox"); }

    // Chooses through the box, as a user does, so the panel's own reaction runs. Choosing the
    // resin that is already current changes no index and so triggers nothing.
    void chooseResin(int id)
    {
        const int index = resinBox()->findData(id);
        ASSERT_GE(index, 0) << id;
        resinBox()->setCurrentIndex(index);
    }

    std::unique_ptr<KivoThicknessConfigWidget> panel;
    QStringList openedUrls;
    // Names and resin id of the preferences a test has added; TearDown removes exactly these, all
    // of them under the one id.
    QStringList addedPreferences;
    int addedPreferenceResin = 0;
};

// Runs each field's validator on texts just inside and just outside its limits, without typing
// anything into the fields.
TEST_F(ThicknessConfigWidget, Validators)
{
    const QValidator* thickness = thicknessBox()->lineEdit()->validator();
    const QValidator* exposure = exposureEdit()->validator();
    const QValidator* cooldown = cooldownBox()->lineEdit()->validator();
    const QValidator* height = heightBox()->lineEdit()->validator();
    // Checked before the table is used, since each row calls its validator through the pointer.
    ASSERT_TRUE(thickness && exposure && cooldown && height);
    const struct
    {
        const QValidator* validator;
        const char* name;
        // The thickness texts lie in steps of 0.005 from 0.010 to 0.500 with up to three decimals:
        // "0.052" falls between two steps and "0.0500" has a digit too many. Exposure runs from
        // 0.1 to 25.5 with one decimal and may leave out the leading zero, as in ".5".
        QStringList accepted;
        QStringList refused;
    } rows[] = {
        {thickness,
         "thickness",
         {"0.050", "0.010", "0.015", "0.100", "0.495", "0.500", "0.05", "0.1", "0.5"},
         {"0.005", "0.501", "0.510", "0.052", "1.000", "0.0500", "0.", "0"}},
        {exposure,
         "exposure",
         {"25.5", ".5", "0.1", "2.5", "12", "19.9"},
         {"0", ".0", "", "0.0", "25.6", "26", "1.25", "-1"}},
        {cooldown, "cool-down", {"0", "9", "10", "19", "25"}, {"26", "30", "-1", "Auto"}},
        {height, "lift height", {"1", "01", "9", "10", "15"}, {"0", "16", "00", "-1"}},
    };
    for (const auto& row : rows) {
        for (const QString& text : row.accepted)
            EXPECT_TRUE(accepts(row.validator, text)) << row.name << " should accept " << text.toStdString();
        for (const QString& text : row.refused)
            EXPECT_FALSE(accepts(row.validator, text)) << row.name << " should refuse " << text.toStdString();
    }
}

TEST_F(ThicknessConfigWidget, ListsAndDefaults)
{
    EXPECT_EQ(resinBox()->count(), panelConfigModel()->getResinNamePairList().size());
    EXPECT_EQ(resinBox()->itemData(0).toInt(), 3);
    EXPECT_EQ(panelComboTexts(cooldownBox()), (QStringList{"Auto", "0", "1", "2", "3", "5", "10", "15", "20"}));
    // "Auto" is kept as the value -1 behind the text, so the number has to come from the entry's
    // data and not from what the box shows.
    EXPECT_EQ(cooldownBox()->itemData(0).toString(), QStringLiteral("-1"));
    EXPECT_EQ(panelComboTexts(speedBox()), (QStringList{"Auto", "High", "Medium", "Low"}));
    EXPECT_EQ(speedBox()->itemData(3).toString(), QStringLiteral("10"));
    EXPECT_EQ(panelComboTexts(heightBox()), (QStringList{"Auto", "3", "8", "15"}));
    EXPECT_EQ(panelComboTexts(preferenceBox()).first(), QStringLiteral("Default"));
    // The thickness list belongs to the resin; 3 is the id of the entry that is current when the
    // panel opens.
    EXPECT_EQ(panelComboTexts(thicknessBox()), panelConfigModel()->getThicknessList(3));
    const QDoubleSpinBox* shrink = child<QDoubleSpinBox>("shrinkSpin");
    EXPECT_EQ(shrink->decimals(), 3);
    EXPECT_EQ(shrink->minimum(), -3.0);
    EXPECT_EQ(shrink->maximum(), 3.0);
    EXPECT_EQ(powerSpin()->minimum(), 1);
    EXPECT_EQ(powerSpin()->maximum(), 300);
    EXPECT_EQ(child<QSlider>("infillSlider")->maximum(), 10);

    // "Default" applied the resin's others set.
    const SliceParameter others = panelConfigModel()->getResinSetting(3).othersPreference.parameter;
    // No control has been touched yet, so these values come from the panel's own start.
    const SliceInfo info = panel->currentInfo();
    EXPECT_EQ(info.preferenceName, QStringLiteral("Default"));
    EXPECT_EQ(info.resinId, 3);
    EXPECT_DOUBLE_EQ(info.thickness, others.thickness);
    EXPECT_FLOAT_EQ(info.exposure, others.exposure);
    EXPECT_EQ(info.ledPower, others.ledPower);

    EXPECT_FALSE(panel->findChild<QWidget*>(QStringLiteral("settingInfo"))) << "upper panel: Advanced only";
    // Builds the lower panel in place of the upper one; the two kinds differ in the buttons they
    // have.
    build(QStringLiteral("MORVO PLUS"), false);
    EXPECT_FALSE(panel->findChild<QWidget*>(QStringLiteral("advancedButton"))) << "lower panel: no Advanced";
    EXPECT_TRUE(panel->findChild<QWidget*>(QStringLiteral("settingInfo")));
    panel->show();
    EXPECT_TRUE(pauseBox()->isHidden()) << "the lower panel hides Pause at first";
    // The recorded path shows which help page the button leads to.
    QTest::mouseClick(child<QPushButton>("settingInfo"), Qt::LeftButton);
    EXPECT_EQ(openedUrls, QStringList{"/support/support_morvo_arguments/"});
}

TEST_F(ThicknessConfigWidget, MorvoCView)
{
    // A copy of an existing resin under a new name, so that the list has a user's entry to show
    // beside the built-in one.
    ResinSetting mine = panelConfigModel()->getResinSetting(3);
    mine.name = QStringLiteral("Mine");
    // The id is given out by the model, so it is kept and compared with the entry's data below.
    const int userId = panelConfigModel()->addResinSetting(mine);
    build(QStringLiteral("MORVO C"), true);
    panel->updateViewByPrinterType(QStringLiteral("MORVO C"));
    panel->show();
    panel->slotExtension(); // the advanced pane open, so its rows' own visibility shows
    ASSERT_TRUE(speedBox()->parentWidget()->isVisible());
    EXPECT_EQ(panelComboTexts(resinBox()), (QStringList{"kMUD BIEGE", "Mine"}));
    // The user's resin carries the id returned when it was added, which ties the entry to the
    // stored resin and not just to its name.
    EXPECT_EQ(resinBox()->itemData(1).toInt(), userId);
    EXPECT_EQ(speedBox()->currentText(), QStringLiteral("Low"));
    EXPECT_FALSE(speedBox()->isEnabled());
    EXPECT_TRUE(flickerBox()->isVisibleTo(panel.get()));
    EXPECT_TRUE(flickerBox()->isChecked());
    EXPECT_TRUE(panel->currentInfo().flicker);
    // isVisibleTo asks whether the widget would be seen if the panel were, so a field counts as
    // hidden because it or a parent inside the panel was hidden.
    for (const char* hidden : {"preferenceBox", "powerSpin", "infillSlider", "rvmBox", "pauseBox"})
        EXPECT_FALSE(child<QWidget>(hidden)->isVisibleTo(panel.get())) << hidden;

    // A segment with a speed other than the one shown is handed over, to prove that the fixed
    // speed also wins over incoming values.
    SliceInfo segment = panel->currentInfo();
    segment.speed = 3;
    panel->onChangeViewParameter(segment, false);
    EXPECT_EQ(speedBox()->currentText(), QStringLiteral("Low")) << "MORVO C always moves slowly";

    // Back to another type: the list is refilled and the first resin applied.
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO PLUS"));
    EXPECT_EQ(resinBox()->count(), panelConfigModel()->getResinNamePairList().size());
    EXPECT_EQ(panel->currentInfo().resinId, 3);
    EXPECT_TRUE(speedBox()->isEnabled());
    EXPECT_TRUE(child<QWidget>("pauseBox")->isVisibleTo(panel.get()));
}

// Started under another type (the flicker controls hidden) and switched to MORVO C afterwards:
// the row shows its check box and help button, not a label beside nothing.
TEST_F(ThicknessConfigWidget, MorvoCAfterAnotherTypeShowsTheFlickerControls)
{
    // Started with the type from SetUp, so the flicker row begins hidden and has to be brought
    // back by the switch.
    panel->show();
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO C"));
    // The manager is switched first and the panel told afterwards, both with the same type.
    panel->updateType(QStringLiteral("MORVO C"));
    EXPECT_TRUE(flickerBox()->isVisibleTo(panel.get()));
    EXPECT_TRUE(child<QWidget>("flickeringHelp")->isVisibleTo(panel.get()));
    // The way back is checked too: the controls leave again with the type.
    panel->updateType(QStringLiteral("MORVO PLUS"));
    EXPECT_FALSE(flickerBox()->isVisibleTo(panel.get()));
}

// Two panels stand side by side on the page: each says which layers it sets.
TEST_F(ThicknessConfigWidget, TitleNamesTheLayersItSets)
{
    QLabel* title = child<QLabel>("panelTitle");
    ASSERT_NE(title, nullptr);
    // The panel's own values are passed back in, so the flag is the only thing that changes. True
    // stands for the first three layers.
    panel->onChangeViewParameter(panel->currentInfo(), true);
    EXPECT_EQ(title->text(), QStringLiteral("First three layers"));
    panel->onChangeViewParameter(panel->currentInfo(), false);
    EXPECT_EQ(title->text(), QStringLiteral("Other layers"));
}

// Each row pairs a change with a test of the record published for it. The new value has to differ
// from the one in use, because a control set to the value it already has emits nothing.
TEST_F(ThicknessConfigWidget, EachControlChangePublishesOnce)
{
    QSignalSpy published(panel.get(), &KivoThicknessConfigWidget::changeParameter);
    const struct
    {
        const char* name;
        std::function<void()> change;
        std::function<bool(const SliceInfo&)> holds;
    } rows[] = {
        {"shrink", [this] { child<QDoubleSpinBox>("shrinkSpin")->setValue(0.2); },
         [](const SliceInfo& i) { return qFuzzyCompare(i.pixelShrink, 0.2f); }},
        {"LED power", [this] { powerSpin()->setValue(120); }, [](const SliceInfo& i) { return i.ledPower == 120; }},
        {"infill", [this] { child<QSlider>("infillSlider")->setValue(4); },
         [](const SliceInfo& i) { return i.infill == 4; }},
        {"pause", [this] { pauseBox()->setChecked(true); }, [](const SliceInfo& i) { return i.pause; }},
        {"flicker", [this] { flickerBox()->setChecked(true); },
         [](const SliceInfo& i) { return i.flicker && i.flickerValue == 4.0f && i.flickerRatio == 5.0f; }},
        {"exposure", [this] { exposureEdit()->setText(QStringLiteral("7.5")); },
         [](const SliceInfo& i) { return i.exposure == 7.5f; }},
        {"speed", [this] { speedBox()->setCurrentIndex(2); }, [](const SliceInfo& i) { return i.speed == 5; }},
    };
    for (const auto& row : rows) {
        // Emptied before each change, so the count below belongs to this row alone.
        published.clear();
        row.change();
        // Fatal, because the next line reads the first recorded signal and needs it to exist.
        ASSERT_EQ(published.count(), 1) << row.name;
        EXPECT_TRUE(row.holds(published[0][0].value<SliceInfo>())) << row.name;
    }
    // The slider runs from 0 to 10 and the label shows tenths as percent: 4 becomes 40%.
    EXPECT_EQ(child<QLabel>("infillLabel")->text(), QStringLiteral("40%"));

    // setFlicker with the box's own state still recomputes and publishes.
    published.clear();
    // The box is already checked by the table's flicker row, so its toggled signal cannot be what
    // publishes here.
    panel->setFlicker(true);
    EXPECT_EQ(published.count(), 1);
}

// Picking an entry gives that entry's value, the current one too; its text ("Auto") is never read
// as a number.
TEST_F(ThicknessConfigWidget, PickingAnEntryGivesItsValueEvenTheCurrentOne)
{
    inEachLanguage(QStringLiteral("MORVO PLUS"), [this] {
        QTest::mouseClick(child<QPushButton>("advancedButton"), Qt::LeftButton);
        QSignalSpy published(panel.get(), &KivoThicknessConfigWidget::changeParameter);
        // Moves off "Auto" first, so that picking it below is a real change of entry.
        cooldownBox()->setCurrentIndex(3); // "2"
        published.clear();
        KivoTest::pickEntry(cooldownBox(), 0); // "Auto"
        // Every published cool-down is collected, not just the last. A 0 read from the text before
        // the -1 from the data would show up as an extra element.
        QVector<int> cooldowns;
        for (const auto& call : published)
            cooldowns << call[0].value<SliceInfo>().cooldown;
        EXPECT_EQ(cooldowns, (QVector<int>{-1})) << "the entry's -1 at once, never 0 read from \"Auto\"";

        const struct
        {
            const char* name;
            KivoComboBox* box;
            const char* typed;
            int typedValue;
            std::function<int()> inUse;
        } rows[] = {
            {"cool-down", cooldownBox(), "7", 7, [this] { return panel->currentInfo().cooldown; }},
            {"rise height", heightBox(), "10", 10, [this] { return panel->currentInfo().liftHeight; }},
        };
        for (const auto& row : rows) {
            // Starts on "Auto", whose value is -1, so that the typed number and the return to -1
            // are both visible changes.
            row.box->setCurrentIndex(0);
            ASSERT_EQ(row.inUse(), -1) << row.name;
            KivoTest::typeAndReturn(row.box->lineEdit(), QString::fromLatin1(row.typed));
            ASSERT_EQ(row.inUse(), row.typedValue) << row.name << ": typed";
            // This is what makes the case special: after typing 10 the list still stands on row 0,
            // so picking row 0 changes no index. The panel has to act on the pick itself to bring
            // -1 back.
            ASSERT_EQ(row.box->currentIndex(), 0) << row.name << ": the list stays on its Auto row";
            KivoTest::pickEntry(row.box, 0);
            EXPECT_EQ(row.box->currentText(), row.box->itemText(0)) << row.name;
            EXPECT_EQ(row.inUse(), -1) << row.name << ": the current entry picked again is its value";
            EXPECT_TRUE(panel->findChild<QLabel*>(QStringLiteral("refusalLabel"))->isHidden())
                << row.name << ": nothing was refused: "
                << panel->findChild<QLabel*>(QStringLiteral("refusalLabel"))->text().toStdString();
        }

        // The rise height starts at 1, so "0" is no value; the entry is left open and the -1 from
        // the pick has to stay in use.
        heightBox()->lineEdit()->selectAll();
        QTest::keyClicks(heightBox()->lineEdit(), "0");
        EXPECT_EQ(panel->currentInfo().liftHeight, -1) << "typing 0 changes nothing";
    });
}

// A typed value is taken only when the entry ends, and only as typed: nothing completes "0" into
// an entry's text, and a refused key leaves the value in use and says so.
TEST_F(ThicknessConfigWidget, NothingCompletesATypedThickness)
{
    inEachLanguage(QStringLiteral("MORVO PLUS"), [this] {
        // A known value other than the typed one, so that any early or wrong reading would be seen
        // in the record.
        panel->setThickness(0.1);
        ASSERT_DOUBLE_EQ(panel->currentInfo().thickness, 0.1);
        QComboBox* box = thicknessBox();
        QLineEdit* field = box->lineEdit();
        box->setFocus();
        field->selectAll();
        // The key goes to the list box, as it does when a user types, so the box's own handling,
        // completion included, takes part.
        QTest::keyClicks(box, "0");
        EXPECT_EQ(field->text(), QStringLiteral("0")) << "the field holds what was typed";
        EXPECT_DOUBLE_EQ(panel->currentInfo().thickness, 0.1) << "nothing is in use before the entry ends";
        QTest::keyClicks(box, "x");
        EXPECT_EQ(field->text(), QStringLiteral("0x")) << "a refused key stands where it was typed";
        EXPECT_DOUBLE_EQ(panel->currentInfo().thickness, 0.1) << "a refused key";
        // The upper limit appears with a point or a comma depending on the language, so either
        // form is accepted.
        EXPECT_TRUE(box->toolTip().contains(QLatin1String("0.5")) || box->toolTip().contains(QLatin1String("0,5")))
            << "and says why: " << box->toolTip().toStdString();
        // Return on a text that is no thickness drops the text; the field goes back to the value
        // in use in the language's own format.
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(panel->currentInfo().thickness, 0.1) << "Return on \"0x\" keeps 0.1";
        EXPECT_EQ(field->text(), KivoShownNumber::locale().toString(0.1)) << "and shows it";

        // Out of habit with a point, in every language: 0.05.
        KivoTest::typeAndReturn(field, QStringLiteral("0.05"));
        EXPECT_DOUBLE_EQ(panel->currentInfo().thickness, 0.05) << field->text().toStdString();
        EXPECT_EQ(field->text(), KivoShownNumber::locale().toString(0.05)) << "shown in the language's sign";
    });
}

TEST_F(ThicknessConfigWidget, TextsOutsideTheExposureRangeAreNotPublished)
{
    // "", "0" and ".0" stand on the way to a value; published, an exposure of 0 s went into the job.
    exposureEdit()->setText(QStringLiteral("3.5"));
    QSignalSpy published(panel.get(), &KivoThicknessConfigWidget::changeParameter);
    for (const char* text : {"", "0", ".", ".0", "0.0", "0.05"}) {
        exposureEdit()->setFocus();
        // Selecting all and pressing Backspace clears the field by keys, so each text is typed
        // from empty and the entry is not ended in between.
        exposureEdit()->selectAll();
        QTest::keyClick(exposureEdit(), Qt::Key_Backspace);
        QTest::keyClicks(exposureEdit(), QString::fromLatin1(text));
        // Goes through every signal since the start of the test, so a value sent for a moment and
        // then corrected is caught as well.
        for (const auto& call : published)
            EXPECT_GE(call[0].value<SliceInfo>().exposure, 0.1f) << "typing \"" << text << "\"";
        EXPECT_EQ(panel->currentInfo().exposure, 3.5f) << text;
    }
    // "0.05" holds a key the pattern cannot take: the entry ends on the value in use.
    QTest::keyClick(exposureEdit(), Qt::Key_Return);
    EXPECT_EQ(panel->currentInfo().exposure, 3.5f);
    EXPECT_EQ(exposureEdit()->text(), KivoShownNumber::locale().toString(3.5));
    // The key would make 3.55, which has two decimals, so the exposure stays at 3.5.
    QTest::keyClicks(exposureEdit(), "5");
    EXPECT_EQ(panel->currentInfo().exposure, 3.5f) << "a key after a value is no value of one decimal";

    // A typed exposure is in use once its entry ends, and published once.
    published.clear();
    KivoTest::typeAndReturn(exposureEdit(), QStringLiteral("12"));
    EXPECT_EQ(panel->currentInfo().exposure, 12.0f);
    ASSERT_EQ(published.size(), 1) << "one entry, one change, never 1 s on the way";
    EXPECT_EQ(published.first()[0].value<SliceInfo>().exposure, 12.0f);
}

// A step button clicked while a typed entry is open ends the entry first, taking or refusing the
// whole text, and steps from the value then in use, never from a half-typed text.
TEST_F(ThicknessConfigWidget, AStepClickedDuringAnEntryEndsItFirst)
{
    panel->show();
    // The buttons are clicked with real mouse events, so the window has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    exposureEdit()->setText(QStringLiteral("4.1"));
    const QLocale numbers = KivoShownNumber::locale();
    auto* up = exposureEdit()->findChild<QPushButton*>(QStringLiteral("upbtn"));
    ASSERT_NE(up, nullptr);
    QSignalSpy published(panel.get(), &KivoThicknessConfigWidget::changeParameter);

    // No ending key is sent; the entry is still open when the button is clicked, and the click has
    // to end it.
    KivoTest::typeInto(exposureEdit(), "7");
    QTest::mouseClick(up, Qt::LeftButton);
    // One step is 0.1. Stepping from the value before the entry would have given 4.2, so 7.1 shows
    // that the 7 was taken first.
    EXPECT_FLOAT_EQ(panel->currentInfo().exposure, 7.1f) << "7 taken, then one step";
    EXPECT_EQ(exposureEdit()->text(), numbers.toString(7.1));
    ASSERT_FALSE(published.isEmpty());
    EXPECT_FLOAT_EQ(published.last()[0].value<SliceInfo>().exposure, 7.1f);

    const KivoTest::RefusalWatch watch(exposureEdit());
    // 30 lies above the limit of 25.5, so the entry is dropped and the step starts from 7.1.
    KivoTest::typeInto(exposureEdit(), "30");
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_FLOAT_EQ(panel->currentInfo().exposure, 7.2f) << "30 refused, then one step from 7.1";
    EXPECT_EQ(exposureEdit()->text(), numbers.toString(7.2));
    EXPECT_TRUE(watch.said());
}

TEST_F(ThicknessConfigWidget, ARefusedEntryGoesBackToTheValueInUseAndSaysWhy)
{
    panel->show();
    // Every field gets a known value of its own before the table runs, because each row expects
    // its field to fall back to exactly that.
    panel->setThickness(0.1);
    exposureEdit()->setText(QStringLiteral("4.1"));
    cooldownBox()->setCurrentIndex(cooldownBox()->findText(QStringLiteral("2")));
    heightBox()->setCurrentIndex(heightBox()->findText(QStringLiteral("8")));
    ASSERT_EQ(panel->currentInfo().exposure, 4.1f);
    ASSERT_EQ(panel->currentInfo().thickness, 0.1);

    // The widget the user is in: the list box, not its line edit.
    const struct
    {
        const char* name;
        QWidget* entry;
        // The place where the text is read; for a list this is the line edit inside the box, while
        // the keys go to the box.
        QLineEdit* field;
        const char* typed;
        Qt::Key end; // Qt::Key_unknown: the focus leaves
        QString shown;
        // Both limits have to be named in the tool tip, written as they appear in the field's
        // format.
        QStringList rangeNamed;
    } rows[] = {
        {"absurd exposure", exposureEdit(), exposureEdit(), "0", Qt::Key_Return, "4.1", {"0.1", "25.5"}},
        {"exposure left by the focus", exposureEdit(), exposureEdit(), ".", Qt::Key_unknown, "4.1", {"0.1", "25.5"}},
        // Back to the text of the row in use, as the box shows it.
        {"thickness of 100",
         thicknessBox(),
         thicknessBox()->lineEdit(),
         "100",
         Qt::Key_Return,
         "0.1",
         {"0.010", "0.500"}},
        {"thickness of 0 left by the focus",
         thicknessBox(),
         thicknessBox()->lineEdit(),
         "0",
         Qt::Key_unknown,
         "0.1",
         {"0.010", "0.500"}},
        {"cool-down of 30", cooldownBox(), cooldownBox()->lineEdit(), "30", Qt::Key_Enter, "2", {"0", "25"}},
        {"rise height of 0", heightBox(), heightBox()->lineEdit(), "0", Qt::Key_Return, "8", {"1", "15"}},
        {"rise height of 0 left by the focus",
         heightBox(),
         heightBox()->lineEdit(),
         "0",
         Qt::Key_unknown,
         "8",
         {"1", "15"}},
    };
    for (const auto& row : rows) {
        // Taken anew for each row, so a row is compared with the state just before it.
        const SliceInfo before = panel->currentInfo();
        row.entry->setFocus();
        row.field->selectAll();
        QTest::keyClicks(row.entry, QString::fromLatin1(row.typed));
        if (row.end == Qt::Key_unknown) {
            // Stands for the user tabbing away, without needing another widget to take the focus.
            QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(row.entry, &leave);
        } else
            QTest::keyClick(row.entry, row.end);
        const SliceInfo after = panel->currentInfo();
        EXPECT_EQ(row.field->text().toStdString(), row.shown.toStdString())
            << row.name << ": the field shows what the slicer gets";
        // All four values are compared in every row, so refusing one field must also leave the
        // other three alone.
        EXPECT_EQ(after.exposure, before.exposure) << row.name;
        EXPECT_EQ(after.thickness, before.thickness) << row.name;
        EXPECT_EQ(after.cooldown, before.cooldown) << row.name;
        EXPECT_EQ(after.liftHeight, before.liftHeight) << row.name;
        for (const QString& bound : row.rangeNamed)
            EXPECT_TRUE(row.entry->toolTip().contains(bound))
                << row.name << ": says why, naming " << bound.toStdString() << " in \""
                << row.entry->toolTip().toStdString() << "\"";
    }
    // Its first digit is a valid cool-down of 3, so a panel that read key by key would have kept
    // that.
    EXPECT_EQ(panel->currentInfo().cooldown, 2) << "\"30\" is out of range: nothing of it is taken";
}

// The LED power as a user types it, keys where the application delivers them: a point stands
// where it was typed and the entry is refused whole, never read as 25; a typed power is
// published once, when its entry ends.
TEST_F(ThicknessConfigWidget, ATypedPowerIsTakenWholeOnce)
{
    inEachLanguage(QStringLiteral("MORVO PLUS"), [this] {
        panel->show();
        QSpinBox* power = powerSpin();
        // Set before the spy exists, so this change is not counted among the published ones.
        power->setValue(250);
        ASSERT_EQ(panel->currentInfo().ledPower, 250);
        QSignalSpy published(panel.get(), &KivoThicknessConfigWidget::changeParameter);
        // Without its sign 2.5 would be 25, a power within the range of 1 to 300. 2500 is above
        // that range.
        for (const char* typed : {"2.5", "2,5", "2500"}) {
            KivoTest::typeInto(power, QLatin1String(typed), QStringLiteral("Return"));
            EXPECT_EQ(panel->currentInfo().ledPower, 250) << typed;
            EXPECT_EQ(power->value(), 250) << typed << ": the box shows the power in use";
            EXPECT_TRUE(power->toolTip().contains(QLatin1String("300"))) << typed << ": says why, naming the range";
        }
        EXPECT_TRUE(published.isEmpty()) << "nothing of a refused entry is published";
        // 1 and 18 are valid powers as well, so publishing at each key would give three changes
        // where one is expected.
        KivoTest::typeInto(power, QStringLiteral("180"), QStringLiteral("Tab"));
        EXPECT_EQ(panel->currentInfo().ledPower, 180);
        EXPECT_EQ(published.size(), 1) << "one entry, one change";
    });
}

TEST_F(ThicknessConfigWidget, EveryNumberFieldIsUnderTheEntryRule)
{
    // Returns the names of the fields that are not covered, so a failure tells which field was
    // left out.
    const QStringList unguarded = KivoTest::unguardedNumberFields(panel.get());
    EXPECT_TRUE(unguarded.isEmpty()) << unguarded.join(QStringLiteral(", ")).toStdString();
}

TEST_F(ThicknessConfigWidget, NumbersAreShownAndTakenInTheLanguagesFormat)
{
    for (const QString& locale : KivoTest::tourLocales()) {
        SCOPED_TRACE(locale.isEmpty() ? "en" : locale.toStdString());
        // Set before the panel is built, because the list entries get their number format when
        // they are filled in.
        const KivoTest::ScopedNumberLocale numbers(locale);
        const QString point = QLocale().decimalPoint();
        // Writes a number given with a point in the format of the pass: "7.5" becomes "7,5" where
        // the decimal sign is a comma.
        const auto shown = [&](const char* cText) { return QString::fromLatin1(cText).replace('.', point); };
        build(QStringLiteral("MORVO PLUS"), true);
        QSignalSpy published(panel.get(), &KivoThicknessConfigWidget::changeParameter);

        const int row = thicknessBox()->findText(shown("0.05"));
        ASSERT_GE(row, 0) << "thickness items in the language's format: "
                          << panelComboTexts(thicknessBox()).join(' ').toStdString();
        // Chosen by row, which takes the value from the entry; the typed values below go through
        // the reading of the text.
        thicknessBox()->setCurrentIndex(row);
        EXPECT_DOUBLE_EQ(panel->currentInfo().thickness, 0.05);

        exposureEdit()->selectAll();
        QTest::keyClicks(exposureEdit(), shown("7.5"));
        QTest::keyClick(exposureEdit(), Qt::Key_Return);
        EXPECT_EQ(panel->currentInfo().exposure, 7.5f) << "typed in the language's format";
        // Steps by calling the button's slot, which has to read the localised text, add 0.1 and
        // write it back with the same sign.
        exposureEdit()->on_upbtn_clicked();
        EXPECT_EQ(exposureEdit()->text(), shown("7.6")) << "stepping keeps the format";
        EXPECT_FLOAT_EQ(panel->currentInfo().exposure, 7.6f);

        // 0.125 is within the steps of 0.005 but is typed, not picked, so it has to be read from
        // the text in the language's format.
        KivoTest::typeAndReturn(thicknessBox()->lineEdit(), shown("0.125"));
        EXPECT_DOUBLE_EQ(panel->currentInfo().thickness, 0.125) << "typed thickness";

        // Starts from the current record and changes two values, so the resin and all other
        // settings stay as they are.
        SliceInfo segment = panel->currentInfo();
        segment.exposure = 4.1f;
        segment.thickness = 0.1;
        published.clear();
        panel->onChangeViewParameter(segment, false);
        EXPECT_EQ(exposureEdit()->text(), shown("4.1"));
        EXPECT_EQ(thicknessBox()->currentText(), shown("0.1"));
        EXPECT_EQ(child<QDoubleSpinBox>("shrinkSpin")->text(), shown("0.000mm"));
        EXPECT_TRUE(published.isEmpty()) << "a segment in use is shown, not proposed back";
        // Compared exactly: 4.1f must come through unchanged, without having been rounded on its
        // way through the field's text.
        EXPECT_EQ(panel->currentInfo().exposure, 4.1f) << "the record holds the value, not a text";
        EXPECT_TRUE(exposureEdit()->toolTip().contains(shown("25.5"))) << exposureEdit()->toolTip().toStdString();
    }
}

TEST_F(ThicknessConfigWidget, ReadableWithTheValuesInUseInThreeLanguages)
{
    inEachLanguage(QStringLiteral("MORVO PLUS RVM"), [this] {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        QTest::mouseClick(child<QPushButton>("advancedButton"), Qt::LeftButton);
        // The top of the slider gives "100%", the widest text its label can show.
        child<QSlider>("infillSlider")->setValue(10);
        panel->setThickness(0.05);
        // Two digits before the decimal sign and one after, so the field is checked with an entry
        // of full length.
        exposureEdit()->setText(QLocale().toString(12.5, 'f', 1));

        // Asks once the layout has settled, as a text may be cut for a moment while the pane
        // opens.
        const QStringList cut = KivoTest::unreadableOnceSettled(panel.get());
        EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
        const SliceInfo inUse = panel->currentInfo();
        EXPECT_EQ(child<QLabel>("infillLabel")->text(), QStringLiteral("100%"));
        EXPECT_EQ(inUse.infill, 10);
        // The texts are compared with the record and not with the numbers set above, so the panel
        // must show what it would pass on.
        EXPECT_EQ(exposureEdit()->text(), QLocale().toString(double(inUse.exposure), 'f', 1));
        EXPECT_DOUBLE_EQ(QLocale().toDouble(thicknessBox()->currentText()), inUse.thickness);
        KivoTest::expectShownWhole(child<QDoubleSpinBox>("shrinkSpin"), QLocale().toString(inUse.pixelShrink, 'f', 3));
        KivoTest::expectShownWhole(powerSpin(), QString::number(inUse.ledPower));
    });
}

TEST_F(ThicknessConfigWidget, TakingOverASegmentOfAnotherResin)
{
    const int sgAmber = 11;
    // Nearly every value is set to something other than the panel shows at the start, so a field
    // that was not taken over stands out.
    SliceInfo segment;
    segment.preferenceName = QStringLiteral("Default");
    segment.resinId = sgAmber;
    segment.thickness = 0.025;
    segment.exposure = 6.5f;
    segment.cooldown = 5;
    segment.pixelShrink = 0.1f;
    segment.ledPower = 200;
    segment.speed = 5;
    segment.liftHeight = 8;
    segment.infill = 3;
    segment.pause = true;
    // Both spies are in place before the segment arrives; showing a segment must stay silent, or
    // the slider would get its own values back as a new proposal.
    QSignalSpy published(panel.get(), &KivoThicknessConfigWidget::changeParameter);
    QSignalSpy resin(panel.get(), &KivoThicknessConfigWidget::resinTypeChanged);
    panel->onChangeViewParameter(segment, true);

    EXPECT_TRUE(resin.isEmpty()) << "the resin of a segment in use is shown, not chosen again";
    EXPECT_TRUE(published.isEmpty()) << "nor is the segment proposed back";
    const SliceInfo info = panel->currentInfo();
    EXPECT_EQ(info.resinId, sgAmber);
    EXPECT_DOUBLE_EQ(info.thickness, 0.025);
    EXPECT_FLOAT_EQ(info.exposure, 6.5f);
    EXPECT_EQ(info.cooldown, 5);
    EXPECT_FLOAT_EQ(info.pixelShrink, 0.1f);
    EXPECT_EQ(info.ledPower, 200);
    EXPECT_EQ(info.speed, 5);
    EXPECT_EQ(info.liftHeight, 8);
    EXPECT_EQ(info.infill, 3);
    EXPECT_TRUE(info.pause);
    EXPECT_EQ(preferenceBox()->currentText(), QStringLiteral("Default"));
    EXPECT_TRUE(panel->isFirstThree());
    // Found in the list for the new resin, so the entries have to be changed over before the
    // thickness is set.
    EXPECT_EQ(thicknessBox()->currentText(), QStringLiteral("0.025")) << "the list is the resin's";
}

TEST_F(ThicknessConfigWidget, ResetPublishesTheVisibleLedPower)
{
    // A power different from the one expected after the reset, so that the reset is seen to change
    // it.
    powerSpin()->setValue(300);
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO C"));
    // Created after the type change, so what the switch itself publishes is not counted.
    QSignalSpy published(panel.get(), &KivoThicknessConfigWidget::changeParameter);
    panel->resetParameters(QStringLiteral("MORVO C"));
    ASSERT_FALSE(published.isEmpty());
    // The last signal is what a listener ends up with, however many are sent during the reset.
    EXPECT_EQ(published.last()[0].value<SliceInfo>().ledPower, 250);
    EXPECT_EQ(powerSpin()->value(), 250) << "the box shows what was published";

    // Another type with a complete resin list: reset publishes nothing, the views still change.
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO PLUS"));
    published.clear();
    panel->resetParameters(QStringLiteral("MORVO PLUS RVM"));
    EXPECT_TRUE(published.isEmpty());
}

TEST_F(ThicknessConfigWidget, PauseUncheckedByMorvoCPublishesTwice)
{
    // Checked first, since a box that is already clear would not toggle when the type changes.
    pauseBox()->setChecked(true);
    QVector<bool> pauses;
    // The panel is also the context object, so the connection ends with it. Each signal's pause
    // flag is noted in the order of arrival.
    QObject::connect(panel.get(), &KivoThicknessConfigWidget::changeParameter, panel.get(),
                     [&](SliceInfo info) { pauses << info.pause; });
    panel->updateViewByPrinterType(QStringLiteral("MORVO C"));
    EXPECT_FALSE(pauseBox()->isChecked());
    EXPECT_EQ(pauses.count(false), 2) << "the box's own toggle and the repeated one";
}

TEST_F(ThicknessConfigWidget, RvmModeOfTheRvmResin)
{
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO PLUS RVM"));
    const int rvmGray = 6;
    // The resin whose own data has an RVM block; together with the printer type set above it makes
    // the RVM box available.
    chooseResin(rvmGray);
    EXPECT_TRUE(rvmBox()->isEnabled());
    // Set before the mode is switched on, to show that the power survives although thickness,
    // exposure and lift height are replaced.
    powerSpin()->setValue(180);
    rvmBox()->setChecked(true);
    // The mode brings a thickness list of its own in place of the resin's usual one.
    EXPECT_EQ(panelComboTexts(thicknessBox()), (QStringList{"0.05", "0.075", "0.1"}));
    SliceInfo info = panel->currentInfo();
    EXPECT_DOUBLE_EQ(info.thickness, 0.05);
    EXPECT_FLOAT_EQ(info.exposure, 2.5f);
    EXPECT_EQ(info.cooldown, 0);
    EXPECT_EQ(info.liftHeight, 0);
    // The 0 is an entry that belongs to the mode; the ordinary list has "Auto", 3, 8 and 15.
    EXPECT_EQ(heightBox()->currentText(), QStringLiteral("0"));
    EXPECT_EQ(speedBox()->currentText(), QStringLiteral("High"));
    EXPECT_EQ(info.ledPower, 180) << "the block's LED power is not applied";
    EXPECT_TRUE(info.rvm);
    EXPECT_FALSE(heightBox()->isEnabled());
    EXPECT_FALSE(speedBox()->isEnabled());

    // With the first-three flag the first RVM row's first-three exposure applies.
    panel->onChangeViewParameter(panel->currentInfo(), true);
    // Row 0 is current already and choosing it again would emit nothing, so the choice goes over
    // row 1 and back to make the panel look up the exposure.
    thicknessBox()->setCurrentIndex(1);
    thicknessBox()->setCurrentIndex(0);
    EXPECT_FLOAT_EQ(panel->currentInfo().exposure, 12.0f);
    // Back to the other layers before the mode is switched off, because the values expected next
    // come from the resin's set for those.
    panel->onChangeViewParameter(panel->currentInfo(), false);

    // Unchecking restores the chosen preference ("Default": lift height Auto).
    rvmBox()->setChecked(false);
    EXPECT_EQ(panelComboTexts(heightBox()), (QStringList{"Auto", "3", "8", "15"}));
    EXPECT_EQ(panelComboTexts(thicknessBox()), panelConfigModel()->getThicknessList(rvmGray));
    // The expected height is read from the resin, so the check holds whatever number the data
    // contains.
    const SliceParameter others = panelConfigModel()->getResinSetting(rvmGray).othersPreference.parameter;
    EXPECT_EQ(panel->currentInfo().liftHeight, others.liftHeight);
    EXPECT_TRUE(heightBox()->isEnabled());
    EXPECT_FALSE(panel->currentInfo().rvm);

    // Another resin, whose defaults have RVM off, ends with RVM unchecked and disabled.
    rvmBox()->setChecked(true);
    chooseResin(3);
    EXPECT_FALSE(rvmBox()->isChecked());
    EXPECT_FALSE(rvmBox()->isEnabled());
    // The entry 0 must leave with the mode, also when the mode ends through a change of resin.
    EXPECT_FALSE(panelComboTexts(heightBox()).contains("0"));

    KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO PLUS"));
    chooseResin(rvmGray);
    EXPECT_FALSE(rvmBox()->isEnabled()) << "RVM needs an RVM printer type";
}

TEST_F(ThicknessConfigWidget, IsValid)
{
    // Names and thicknesses are compared as text: "0.050" is not the entry "0.05", and the resin
    // name depends on upper and lower case. A thickness is judged by the resin's list, so 0.1 is
    // known for kMUD BIEGE and unknown for kDENTAL CAST.
    const struct
    {
        const char* type;
        const char* resin;
        const char* thickness;
        const char* expected;
    } rows[] = {
        {"MORVO PLUS", "kABS WHITE", "0.05", ""},
        {"MORVO PLUS", "kABS WHITE", "0.050", "Unknown Thickness: 0.050 ."},
        {"MORVO PLUS", "kabs white", "0.05", "Unknown Resin Type: kabs white ."},
        {"MORVO PLUS", "kDENTAL CAST", "0.1", "Unknown Thickness: 0.1 ."},
        {"MORVO PLUS", "kDENTAL CAST", "0.05", ""},
        {"MORVO C", "kABS WHITE", "0.05", "Unknown Resin Type: kABS WHITE ."},
        {"MORVO C", "kMUD BIEGE", "0.1", ""},
    };
    for (const auto& row : rows) {
        // Built for each row, since the resins that count as known depend on the printer type.
        build(QString::fromLatin1(row.type), true);
        // Noted before the question, so the checks after it can show that asking does not select
        // the resin asked about.
        const QString resin = resinBox()->currentText();
        const double thickness = panel->currentInfo().thickness;
        EXPECT_EQ(panel->isValid(QString::fromLatin1(row.resin), QString::fromLatin1(row.thickness)),
                  QString::fromLatin1(row.expected))
            << row.type << " / " << row.resin << " / " << row.thickness;
        EXPECT_EQ(resinBox()->currentText(), resin) << "a question changes nothing";
        EXPECT_DOUBLE_EQ(panel->currentInfo().thickness, thickness) << "a question changes nothing";
    }
}

TEST_F(ThicknessConfigWidget, PreferencesAndUserResinsFollowTheirStores)
{
    // Set before anything is added, so TearDown looks under the right resin even if the test stops
    // early.
    addedPreferenceResin = 3;
    SlicePreference fine;
    fine.name = QStringLiteral("Fine");
    fine.parameter = panelConfigModel()->getResinSetting(3).othersPreference.parameter;
    // Unlike the resin's own set, so that a change of preference can be told from a list that
    // merely changed its text.
    fine.parameter.exposure = 9.0f;
    fine.parameter.thickness = 0.05;
    preferenceStore()->addPreferenceById(3, fine);
    addedPreferences << QStringLiteral("Fine");
    // The panel was open while the store changed, so the list has to follow the store's signal by
    // itself.
    EXPECT_EQ(panelComboTexts(preferenceBox()), (QStringList{"Default", "Fine"}));
    preferenceBox()->setCurrentIndex(1);
    EXPECT_EQ(panel->currentInfo().preferenceName, QStringLiteral("Fine"));
    EXPECT_FLOAT_EQ(panel->currentInfo().exposure, 9.0f);
    EXPECT_DOUBLE_EQ(panel->currentInfo().thickness, 0.05);
    preferenceStore()->modifyPreferenceNameById(3, QStringLiteral("Fine"), QStringLiteral("Finer"));
    // The noted name follows the renaming; TearDown would otherwise look for one that is no longer
    // there.
    addedPreferences = QStringList{"Finer"};
    EXPECT_EQ(panelComboTexts(preferenceBox()), (QStringList{"Default", "Finer"}));
    preferenceStore()->removePreferenceByid(3, QStringLiteral("Finer"));
    addedPreferences.clear();
    EXPECT_EQ(panelComboTexts(preferenceBox()), QStringList{"Default"});

    QSignalSpy execDialog(panel.get(), &KivoThicknessConfigWidget::execPreferenceDialog);
    QSignalSpy current(panel.get(), &KivoThicknessConfigWidget::sendCurrentSliceInfo);
    // One click sends the current values and asks for the dialog, each exactly once.
    panel->onPreferenceBtnClicked();
    EXPECT_EQ(current.count(), 1);
    EXPECT_EQ(execDialog.count(), 1);

    // Renaming the current user resin refreshes its lists as if chosen again.
    ResinSetting mine = panelConfigModel()->getResinSetting(17);
    mine.name = QStringLiteral("Mine");
    const int id = panelConfigModel()->addResinSetting(mine);
    // A user's resin is added at the end of the list.
    ASSERT_EQ(resinBox()->itemText(resinBox()->count() - 1), QStringLiteral("Mine"));
    chooseResin(id);
    // Created after the resin is chosen, so the single signal counted below is the one caused by
    // the renaming.
    QSignalSpy resin(panel.get(), &KivoThicknessConfigWidget::resinTypeChanged);
    // Read back from the model under the new id, so the stored record is changed and not the copy
    // it was made from.
    mine = panelConfigModel()->getResinSetting(id);
    mine.name = QStringLiteral("Renamed");
    panelConfigModel()->modifyResinSetting(id, mine);
    EXPECT_EQ(resinBox()->currentText(), QStringLiteral("Renamed"));
    EXPECT_EQ(resin.count(), 1);
    panelConfigModel()->deleteResinSetting(id);
    EXPECT_EQ(resinBox()->findData(id), -1);
    // Deleting the resin in use leaves another entry current, and the record has to follow it and
    // not keep the deleted id.
    EXPECT_EQ(panel->currentInfo().resinId, resinBox()->currentData().toInt());
}

TEST_F(ThicknessConfigWidget, AdvancedPaneAndHelpButtons)
{
    // A second panel of the other kind, connected in one direction only: this panel's button opens
    // the pane of both.
    auto lower = std::make_unique<KivoThicknessConfigWidget>(nullptr, panelConfigModel(), false);
    QObject::connect(panel.get(), &KivoThicknessConfigWidget::advanceTriggered, lower.get(),
                     &KivoThicknessConfigWidget::slotExtension);
    panel->show();
    // Both are shown, because isVisible on a field inside a hidden panel would be false whatever
    // its pane does.
    lower->show();
    QSignalSpy changed(panel.get(), &KivoThicknessConfigWidget::widgetChanged);
    auto* advanced = child<QPushButton>("advancedButton");
    // The width before the click; the open pane has to make the panel wider than this.
    const int narrow = panel->width();
    QTest::mouseClick(advanced, Qt::LeftButton);
    EXPECT_EQ(advanced->text(), QStringLiteral(">> Advanced"));
    EXPECT_TRUE(powerSpin()->isVisible());
    EXPECT_TRUE(lower->findChild<QSpinBox*>(QStringLiteral("powerSpin"))->isVisible()) << "both panels alike";
    EXPECT_GT(panel->width(), narrow);
    EXPECT_EQ(changed.count(), 1);
    QTest::mouseClick(child<QPushButton>("shrinkHelp"), Qt::LeftButton);
    EXPECT_EQ(openedUrls, QStringList{"/support/support_shrink/"});
    // The second click closes the pane, and the arrows in the text turn round with it.
    QTest::mouseClick(advanced, Qt::LeftButton);
    EXPECT_EQ(advanced->text(), QStringLiteral("<< Advanced"));
    EXPECT_FALSE(powerSpin()->isVisible());
}

} // namespace

// An acceptable entry ended by Return is the value in use: the box neither adds an item for it
// (one without data, read back as 0) nor takes another row's exposure.
TEST_F(ThicknessConfigWidget, ATypedValueEndedByReturnIsTheValueInUseInThreeLanguages)
{
    inEachLanguage(QStringLiteral("MORVO PLUS"), [this] {
        QTest::mouseClick(child<QPushButton>("advancedButton"), Qt::LeftButton);
        panel->setThickness(0.1);
        // A value of its own, so that taking over the exposure recommended for another thickness
        // would be seen.
        exposureEdit()->setText(QLocale().toString(4.1, 'f', 1));
        ASSERT_EQ(panel->currentInfo().exposure, 4.1f);
        QSignalSpy published(panel.get(), &KivoThicknessConfigWidget::changeParameter);
        const struct
        {
            const char* name;
            KivoComboBox* box;
        } boxes[] = {{"thickness", thicknessBox()}, {"cool-down", cooldownBox()}, {"rise height", heightBox()}};
        // The counts from before the typing. An editable list box adds a typed text as a new entry
        // on Return unless it is told not to, and that entry would have no data behind it.
        QMap<const KivoComboBox*, int> items;
        for (const auto& box : boxes)
            items[box.box] = box.box->count();

        // Written in the language's format, as the field expects it; the two whole numbers below
        // read the same in every pass.
        KivoTest::typeAndReturn(thicknessBox()->lineEdit(), QLocale().toString(0.125, 'f', 3));
        KivoTest::typeAndReturn(cooldownBox()->lineEdit(), QStringLiteral("7"));
        KivoTest::typeAndReturn(heightBox()->lineEdit(), QStringLiteral("10"));

        const SliceInfo inUse = panel->currentInfo();
        EXPECT_DOUBLE_EQ(inUse.thickness, 0.125) << "typed thickness";
        EXPECT_EQ(inUse.exposure, 4.1f) << "a typed thickness keeps the exposure";
        EXPECT_EQ(exposureEdit()->text(), QLocale().toString(4.1, 'f', 1)) << "and the field shows it";
        EXPECT_EQ(inUse.cooldown, 7) << "typed cool-down";
        EXPECT_EQ(inUse.liftHeight, 10) << "typed rise height";
        for (const auto& box : boxes)
            EXPECT_EQ(box.box->count(), items[box.box]) << box.name << ": no item added for a typed value";
        // Fatal, because the next line takes the last signal and there has to be one.
        ASSERT_FALSE(published.isEmpty());
        const SliceInfo last = published.last()[0].value<SliceInfo>();
        EXPECT_DOUBLE_EQ(last.thickness, 0.125) << "the slider gets what the panel shows";
        EXPECT_EQ(last.exposure, 4.1f);
        EXPECT_EQ(last.cooldown, 7);
        EXPECT_EQ(last.liftHeight, 10);
        // The last signal can be right and an earlier one wrong, so all of them are checked for a
        // thickness of 0.
        for (const auto& call : published)
            EXPECT_GT(call[0].value<SliceInfo>().thickness, 0.0) << "no thickness 0 on the way";
    });
}

// Each kind of number field of the panel (an editable list, a line edit with a validator, a
// spin box) through each way of entering, in three languages, read back from what the slicer
// gets: a value taken whole, or nothing taken and the refusal said. A list's arrow and wheel move
// to the entry above the one in use; a step or the wheel in the others goes one step up.
TEST_F(ThicknessConfigWidget, EachFieldKindTakesEachWayOfEnteringWhole)
{
    using KivoTest::EntryRow;
    using KivoTest::kNothingTaken;
    // The value of the entry above the current one in a list.
    constexpr double kEntryAbove = -2.0e9;
    using KivoTest::Gesture::committed;
    using KivoTest::Gesture::committedWithWideSign;
    using KivoTest::Gesture::grouped;
    using KivoTest::Gesture::pasted;
    using KivoTest::Gesture::typed;
    // Returns a gesture that looks an entry up by its text and picks it. The text is given with a
    // point and changed to the sign of the pass, because the entries are written that way.
    const auto pickRow = [](const char* cText) {
        return [cText](QWidget* f, const QString& sign) {
            auto* box = qobject_cast<QComboBox*>(f);
            ASSERT_TRUE(box);
            const int row = box->findText(QString::fromLatin1(cText).replace(QLatin1Char('.'), sign));
            ASSERT_GE(row, 0) << cText;
            KivoTest::pickEntry(box, row);
        };
    };
    // Made once and used for both the list and the spin box; what one step means is decided by the
    // row's expected value.
    const KivoTest::Gesture::Enter arrow = KivoTest::Gesture::arrow();
    const KivoTest::Gesture::Enter wheel = KivoTest::Gesture::wheel();
    // The button is a child of the line edit, so the gesture finds it through the field it is
    // given.
    const auto stepButton = [](QWidget* f, const QString&) {
        QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("upbtn")), Qt::LeftButton);
    };
    // A row names a field, the gesture and the value expected in use. The steps follow from the
    // values set before each row: exposure 4.1 goes to 4.2 and power 250 to 251. The list rows for
    // arrow and wheel use a marker that is replaced by the neighbouring entry's value.
    const EntryRow rows[] = {
        {"list: typed, Return", "thickness", typed("0.125", "Return"), 0.125},
        {"list: typed, Tab", "thickness", typed("0.075", "Tab"), 0.075},
        {"list: typed, click away", "thickness", typed("0.035", ""), 0.035},
        {"list: pick", "thickness", pickRow("0.1"), 0.1},
        {"list: pick the current entry", "thickness", pickRow("0.05"), 0.05},
        {"list: arrow", "thickness", arrow, kEntryAbove},
        {"list: wheel", "thickness", wheel, kEntryAbove},
        {"list: paste", "thickness", pasted("0.025"), 0.025},
        {"list: refused key in the middle", "thickness", typed("0.0.5", "Return"), kNothingTaken, true},
        {"list: grouped number", "thickness", grouped(1234.5, 1), kNothingTaken, true},
        // An input method's commits are one entry, as keys are: "。" and the full-width signs are
        // the point and the comma, full-width digits are digits.
        {"list: committed in full width, Return", "thickness", committed("０。１２５", "Return"), 0.125},
        {"list: committed, a sign the list refuses", "thickness", committed("0。0。5", "Return"), kNothingTaken, true},
        {"line edit: typed, Return", "exposure", typed("6.5", "Return"), 6.5},
        {"line edit: typed, Tab", "exposure", typed("7.5", "Tab"), 7.5},
        {"line edit: typed, click away", "exposure", typed("8.5", ""), 8.5},
        {"line edit: step button", "exposure", stepButton, 4.2},
        {"line edit: paste", "exposure", pasted("9.5"), 9.5},
        {"line edit: refused key in the middle", "exposure", typed("4.5.5", "Return"), kNothingTaken, true},
        {"line edit: grouped number", "exposure", grouped(1234.5, 1), kNothingTaken, true},
        {"line edit: committed with the full stop, Return", "exposure", committed("2。5", "Return"), 2.5},
        {"line edit: committed in full width, Tab", "exposure", committedWithWideSign("７.５", "Tab"), 7.5},
        {"line edit: committed, a sign the field refuses", "exposure", committed("4。5。5", "Return"), kNothingTaken,
         true},
        {"spin box: typed, Return", "power", typed("180", "Return"), 180},
        {"spin box: typed, Tab", "power", typed("190", "Tab"), 190},
        {"spin box: typed, click away", "power", typed("195", ""), 195},
        {"spin box: arrow", "power", arrow, 251},
        {"spin box: wheel", "power", wheel, 251},
        {"spin box: paste", "power", pasted("275"), 275},
        {"spin box: refused key in the middle", "power", typed("2.5", "Return"), kNothingTaken, true},
        {"spin box: grouped number", "power", grouped(1234, 0), kNothingTaken, true},
        {"spin box: committed in full width, Return", "power", committed("１８５", "Return"), 185},
        {"spin box: committed with the full stop", "power", committed("2。5", "Return"), kNothingTaken, true},
    };
    inEachLanguage(QStringLiteral("MORVO PLUS"), [&] {
        QTest::mouseClick(child<QPushButton>("advancedButton"), Qt::LeftButton);
        const QString sign = KivoShownNumber::locale().decimalPoint();
        for (const EntryRow& row : rows) {
            SCOPED_TRACE(row.name);
            // All three fields are set again for every row, so no row depends on what an earlier
            // one left behind.
            panel->setThickness(0.05);
            exposureEdit()->setText(KivoShownNumber::locale().toString(4.1));
            powerSpin()->setValue(250);
            const QString field = QLatin1String(row.field);
            // The casts bring three widget types to one pointer type, which the conditional
            // expression needs.
            QWidget* widget = field == QLatin1String("thickness") ? static_cast<QWidget*>(thicknessBox())
                : field == QLatin1String("exposure")              ? static_cast<QWidget*>(exposureEdit())
                                                                  : static_cast<QWidget*>(powerSpin());
            // Reads the value from the panel's record and not from the field, in one number type
            // for all three fields.
            const auto inUse = [&] {
                const SliceInfo info = panel->currentInfo();
                return field == QLatin1String("thickness") ? info.thickness
                    : field == QLatin1String("exposure")   ? double(info.exposure)
                                                           : double(info.ledPower);
            };
            // Read before the gesture: a row that expects nothing to be taken compares with this
            // value.
            const double before = inUse();
            double expected = row.expected == kNothingTaken ? before : row.expected;
            // The entry's data is used and not its text, as the data is written with a point in
            // every language. The current row has to be known before the gesture moves it.
            if (row.expected == kEntryAbove)
                expected = thicknessBox()->itemData(thicknessBox()->currentIndex() - 1).toString().toDouble();
            // Begins before the gesture and is asked at the end, so it covers the entry from its
            // first key.
            const KivoTest::RefusalWatch watch(widget);
            row.enter(widget, sign);
            // These rows end their entry with a click on another button and not with a key. The
            // choice is made by the ending of the row's name, so that wording has to stay.
            if (QLatin1String(row.name).endsWith(QLatin1String("click away")))
                KivoTest::clickAway(widget, child<QPushButton>("shrinkHelp"));
            EXPECT_NEAR(inUse(), expected, 1e-6) << "in use";
            // A list whose current entry was the first would have none above it, and the missing
            // data would be read as 0.
            ASSERT_GT(expected, 0.0);
            // cleanText leaves out any prefix or suffix of the spin box, so that only the number
            // is read back.
            const QString shown = field == QLatin1String("power") ? powerSpin()->cleanText()
                : field == QLatin1String("exposure")              ? exposureEdit()->text()
                                                                  : thicknessBox()->currentText();
            // The tolerance covers exposures held as float: 4.2f as a double is about 2e-7 away
            // from 4.2.
            EXPECT_NEAR(KivoShownNumber::locale().toDouble(shown), expected, 1e-6)
                << "the field shows " << shown.toStdString();
            if (row.refused) {
                EXPECT_TRUE(watch.said()) << "the refusal is said";
            }
        }
    });
}

// A preset whose value the fields cannot take (a hand-edited store) does not leave the field
// showing a value the slicer never gets: it goes back to the value in use and the panel says why.
TEST_F(ThicknessConfigWidget, ARefusedPresetValueIsShownInThePanelTranslated)
{
    inEachLanguage(QStringLiteral("MORVO PLUS"), [this] {
        chooseResin(3);
        exposureEdit()->setText(QLocale().toString(4.1, 'f', 1));
        ASSERT_EQ(panel->currentInfo().exposure, 4.1f);

        addedPreferenceResin = 3;
        SlicePreference edited;
        edited.name = QStringLiteral("Edited");
        edited.parameter = panelConfigModel()->getResinSetting(3).othersPreference.parameter;
        // Above the exposure limit of 25.5, and the cool-down below is above its limit of 25, so
        // both fields have something to refuse.
        edited.parameter.exposure = 30.0f;
        edited.parameter.cooldown = 30;
        preferenceStore()->addPreferenceById(3, edited);
        // Noted for TearDown in case the pass stops before it removes the preference itself.
        addedPreferences = QStringList{QStringLiteral("Edited")};
        // Found by the name stored with the entry, since its position depends on what else the
        // store holds.
        preferenceBox()->setCurrentIndex(preferenceBox()->findData(QStringLiteral("Edited")));

        const SliceInfo inUse = panel->currentInfo();
        EXPECT_EQ(exposureEdit()->text(), QLocale().toString(double(inUse.exposure), 'f', 1))
            << "the field shows the exposure in use";
        // The limits are checked here without a fixed value, because the preset's other,
        // acceptable settings may still be applied.
        EXPECT_LE(inUse.exposure, 25.5f);
        EXPECT_LE(inUse.cooldown, 25) << "a cool-down the field does not take stays out";
        EXPECT_NE(cooldownBox()->currentText(), QStringLiteral("30")) << "and the field shows the one in use";
        auto* said = panel->findChild<QLabel*>(QStringLiteral("refusalLabel"));
        ASSERT_NE(said, nullptr) << "the panel has a place to say why";
        EXPECT_TRUE(said->isVisible()) << "a refusal is said in the window";
        // The message must name the upper limit in the number format of the language.
        EXPECT_TRUE(said->text().contains(QLocale().toString(25.5, 'f', 1))) << said->text().toStdString();
        // The English text contains these words by itself, so their absence shows a translation in
        // the other languages only.
        if (QLocale().language() != QLocale::English) {
            EXPECT_FALSE(said->text().contains(QLatin1String("Not taken")))
                << "translated: " << said->text().toStdString();
        }
        // The store outlives the panel of this pass, so the preference is removed before the next
        // language adds it under the same name.
        preferenceStore()->removePreferenceByid(3, QStringLiteral("Edited"));
        addedPreferences.clear();
    });
}
