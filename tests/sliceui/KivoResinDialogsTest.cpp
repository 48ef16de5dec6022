// The user resin list, the resin parameter editor and the thickness entry dialog: validators and
// the checks of OK, the thickness table and the two combos in step, loading a stored resin, and
// the list's Add, Edit and Remove through the configuration model.
#include "Dialog.h"
#include "KivoModalAnswerer.h"
#include "KivoSelfDefineResin.h"
#include "KivoSliceConfigureModel.h"
#include "KivoSliceSettingManager.h"
#include "KivoThicknessConfigWidget.h"
#include "ThicknessEditDialog.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>
#include <QValidator>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

// QValidator::validate takes both arguments by reference and may change them, so the text comes in
// by value and the position is a named variable. The field's own text stays as it is. The field
// must have a validator set, since the pointer is used unchecked.
QValidator::State validate(const QLineEdit* edit, QString text)
{
    int position = text.size();
    return edit->validator()->validate(text, position);
}

// Runs trigger, answers the warning box it opens and returns the box's text.
QString warningOf(const std::function<void()>& trigger)
{
    // Stays empty when the box has no such label, so the caller's comparison fails instead of the
    // test crashing.
    QString text;
    // The answer has to be set before trigger runs, because trigger returns only once the modal
    // box is closed. That is also why text can be captured by reference.
    KivoTest::answerNextModal([&text](QWidget* modal) {
        if (auto* label = modal->findChild<QLabel*>(QStringLiteral("m_pMessageboxLabelText")))
            text = label->text();
        modal->close();
    });
    trigger();
    return text;
}

// Keeps the order of the items, so comparing the list checks the sorting as well as the content.
QStringList comboTexts(const QComboBox* box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

// Reads the display text, so the expected values carry the unit and the padded decimals that the
// user sees.
QStringList columnTexts(const QTreeView* view, int column)
{
    QStringList list;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        list << view->model()->index(row, column).data().toString();
    return list;
}

// The values stay text exactly as written, so "0.050" and "0.05" are different here. The end of
// LoadingAStoredResin depends on that.
ThicknessItem row(const char* thickness, const char* exposure, const char* first)
{
    ThicknessItem item;
    item.thickness = QString::fromLatin1(thickness);
    item.exposure = QString::fromLatin1(exposure);
    item.firstThreeExposure = QString::fromLatin1(first);
    return item;
}

// A resin picked to be awkward to load: its rows run downwards, the first preference names the
// second row, and the other preference holds values that its combos do not offer. The list tests
// use it too, as a resin that passes the checks of OK once loaded.
ResinSetting storedResin()
{
    ResinSetting s;
    s.name = QStringLiteral("Mine");
    s.id = 1000;
    s.userDefined = true;
    s.bindPrinter = QStringLiteral("0");
    s.thicknessSetting.items = {row("0.1", "3", "10"), row("0.05", "2.5", "8")};
    s.firstThreePreference.type = QStringLiteral("firstThree");
    s.firstThreePreference.parameter.thickness = 0.05;
    s.firstThreePreference.parameter.cooldown = 5;
    s.firstThreePreference.parameter.speed = 10;
    s.firstThreePreference.parameter.liftHeight = 8;
    // Below what the spin box can show: loading displays 100 while the record keeps 50.
    s.firstThreePreference.parameter.ledPower = 50;
    s.othersPreference.type = QStringLiteral("others");
    s.othersPreference.parameter.thickness = 0.2; // not among the rows
    s.othersPreference.parameter.cooldown = 7;    // not in the list
    s.othersPreference.parameter.ledPower = 280;
    return s;
}

// Answers the next thickness entry dialog with the given text and exposures.
void answerThickness(const QString& thickness, double exposure, double first)
{
    // Captures by value because the lambda runs after this function has returned, when the caller
    // opens the dialog. References to the parameters would dangle by then.
    KivoTest::answerNextModal([=](QWidget* modal) {
        auto* editor = qobject_cast<ThicknessEditDialog*>(modal);
        // A failed ASSERT leaves only this lambda, not the test that set the answer.
        ASSERT_TRUE(editor);
        editor->findChild<QLineEdit*>(QStringLiteral("thicknessLineEdit"))->setText(thickness);
        editor->setExposure(exposure);
        editor->setFirstThreeExposure(first);
        // Runs the same checks as the OK button. A refused value would open a warning box that
        // nothing here answers, so callers pass only values the dialog accepts.
        editor->on_ok_clicked();
    });
}

// ---- thickness entry ----

TEST(ThicknessEditDialog, PatternAndTyping)
{
    struct Case
    {
        const char* text;
        bool valid;
    };
    // Accepted texts start with "0." and run from 0.01 to 0.5, with a third decimal of 0 or 5:
    // "0.015" passes and "0.013" does not. "0.005" is too small, "0.505" too large, and trailing
    // zeros as in "0.500" do no harm.
    const std::vector<Case> cases = {
        {"0.01", true}, {"0.015", true}, {"0.125", true},  {"0.35", true},   {"0.50", true},   {"0.500", true},
        {"0.1", true},  {"0.05", true},  {"0.", false},    {"0.0", false},   {"0.51", false},  {".1", false},
        {"0,1", false}, {"1", false},    {"0.013", false}, {"0.005", false}, {"0.000", false}, {"0.505", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThicknessEditDialog::isValidThicknessText(QString::fromLatin1(c.text)), c.valid) << c.text;

    // The validator for typing is looser than the check above: "0." and "0.0" fail there but are
    // Intermediate here, as a user has to pass through them to reach "0.05".
    ThicknessEditDialog dialog;
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("thicknessLineEdit"));
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->text(), "0.100");
    EXPECT_EQ(validate(edit, "0."), QValidator::Intermediate) << "incomplete texts may stand";
    EXPECT_EQ(validate(edit, "0.0"), QValidator::Intermediate);
    EXPECT_EQ(validate(edit, "0.50"), QValidator::Acceptable);
    EXPECT_EQ(validate(edit, "0,"), QValidator::Invalid) << "a comma cannot be typed";
    EXPECT_EQ(validate(edit, ".1"), QValidator::Invalid);
    EXPECT_EQ(validate(edit, "0.1000"), QValidator::Invalid) << "no fourth decimal";
}

// Each step mends only the fault just reported, so the next warning shows which check follows:
// empty text, then the pattern, then a duplicate.
TEST(ThicknessEditDialog, OkChecksInOrder)
{
    ThicknessEditDialog dialog;
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("thicknessLineEdit"));
    dialog.setExistedThickness({0.05});
    // setText does not consult the validator, so empty and unfinished texts can be put before the
    // checks of OK.
    edit->setText(QString());
    EXPECT_EQ(warningOf([&] { dialog.on_ok_clicked(); }), "Layer Thickness is Null or empty. Please try again.");
    edit->setText("0.");
    EXPECT_EQ(warningOf([&] { dialog.on_ok_clicked(); }), "Please enter a valid Layer Thickness.");
    // The field is filled with three decimals, giving "0.050", while the existing thickness was
    // handed over as the number 0.05. The two still count as the same thickness.
    dialog.setThickness(0.05);
    EXPECT_EQ(edit->text(), "0.050");
    EXPECT_EQ(warningOf([&] { dialog.on_ok_clicked(); }),
              "Layer Thickness already exists. Please enter a different Layer Thickness.");
    // None of the three refusals may have accepted the dialog, or the Accepted below would prove
    // nothing.
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    edit->setText("0.50");
    dialog.on_ok_clicked();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(dialog.getThickness(), 0.5);
}

TEST(ThicknessEditDialog, DefaultsAndExposureRounding)
{
    ThicknessEditDialog dialog;
    EXPECT_DOUBLE_EQ(dialog.getThickness(), 0.1);
    EXPECT_DOUBLE_EQ(dialog.getFirstThreeExposure(), 10.0);
    EXPECT_DOUBLE_EQ(dialog.getExposure(), 3.0);
    // 2.25 lies halfway between two tenths, and the test allows either 2.2 or 2.3. It asks for a
    // whole number of tenths and a distance of at most 0.05, plus a little slack for floating
    // point.
    dialog.setExposure(2.25);
    EXPECT_DOUBLE_EQ(dialog.getExposure() * 10, std::round(dialog.getExposure() * 10)) << "one decimal";
    EXPECT_NEAR(dialog.getExposure(), 2.25, 0.051);
    dialog.setFirstThreeExposure(40.0);
    EXPECT_DOUBLE_EQ(dialog.getFirstThreeExposure(), 25.5) << "clamped";
    dialog.on_ok_clicked();
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << "0.1 with nothing existing";
}

// ---- resin parameter editor ----

class ResinEditor : public testing::Test
{
protected:
    // Finds a widget by type and object name. ASSERT_TRUE cannot be used in a function that
    // returns a value, so a missing widget is recorded by name here and the null pointer still
    // goes back to the caller.
    template <class T> T* child(const char* name) const
    {
        T* widget = editor.findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }
    QLineEdit* nameEdit() const { return child<QLineEdit>("resinLineEdit"); }
    QComboBox* firstCombo() const { return child<QComboBox>("thicknessFirstThree"); }
    QComboBox* othersCombo() const { return child<QComboBox>("ThicknessOthers"); }
    QTreeView* table() const { return child<QTreeView>("treeView"); }

    // setText alone does not emit editingFinished, and the editor takes the name into its record
    // only on that signal, so it is emitted by hand.
    void setName(const QString& name)
    {
        nameEdit()->setText(name);
        emit nameEdit()->editingFinished();
    }

    // GoogleTest builds a new fixture object for each test, so every test starts with an untouched
    // editor.
    Dialog editor;
};

TEST_F(ResinEditor, NameValidator)
{
    struct Case
    {
        QString text;
        QValidator::State state;
    };
    // A name has 2 to 49 characters, without comma or colon, and may not start with a small k. A
    // capital K is fine at the start and a small k further on, as "Kx" and "xk" show. A lone "K"
    // is Intermediate because a second character can still follow.
    const std::vector<Case> cases = {
        {"K", QValidator::Intermediate},
        {"k", QValidator::Invalid},
        {"Ab", QValidator::Acceptable},
        {"a,b", QValidator::Invalid},
        {",", QValidator::Invalid},
        {"Kx", QValidator::Acceptable},
        {"xk", QValidator::Acceptable},
        {QString(49, 'a'), QValidator::Acceptable},
        {QString(50, 'a'), QValidator::Invalid},
        {"a:b", QValidator::Invalid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(validate(nameEdit(), c.text), c.state) << c.text.toStdString();
    // An Intermediate text can stand in the field, so OK needs this stricter check of its own.
    EXPECT_FALSE(Dialog::isValidResinName("A")) << "one character is refused at OK";
    EXPECT_TRUE(Dialog::isValidResinName("Ab"));
    EXPECT_TRUE(Dialog::isValidResinName(QString(49, 'a')));
}

TEST_F(ResinEditor, NewResinDefaults)
{
    // Read before anything is touched, so these are the values a new resin gets if the user
    // changes nothing.
    const ResinSetting s = editor.getResinSetting();
    EXPECT_TRUE(s.name.isEmpty());
    EXPECT_TRUE(s.userDefined);
    EXPECT_EQ(s.bindPrinter, "0");
    EXPECT_EQ(s.firstThreePreference.type, "firstThree");
    EXPECT_EQ(s.othersPreference.type, "others");
    EXPECT_EQ(s.othersPreference.name, "Default");
    EXPECT_DOUBLE_EQ(s.firstThreePreference.parameter.thickness, 0.1);
    EXPECT_EQ(s.firstThreePreference.parameter.cooldown, -1);
    EXPECT_EQ(s.othersPreference.parameter.speed, -1);
    EXPECT_EQ(s.othersPreference.parameter.ledPower, 250);
    EXPECT_EQ(s.othersPreference.parameter.infill, 10);
    EXPECT_FLOAT_EQ(s.othersPreference.parameter.flickerValue, 1.0f);
    EXPECT_EQ(comboTexts(child<QComboBox>("speedOthers")), QStringList({"Auto", "High", "Medium", "Low"}));
    EXPECT_EQ(comboTexts(child<QComboBox>("heightFirstThree")), QStringList({"Auto", "3 mm", "8 mm", "15 mm"}));

    // A combo writes to the record at once, without OK. The record holds a number, not the index:
    // Medium, at index 2, is stored as 5.
    child<QComboBox>("speedOthers")->setCurrentIndex(2);
    EXPECT_EQ(editor.getResinSetting().othersPreference.parameter.speed, 5);
}

// As in the thickness dialog, each step cures one fault to reach the next check: empty name, bad
// name, name taken, no thickness.
TEST_F(ResinEditor, OkWarningsInOrder)
{
    editor.setExistedResinNameList({"kABS WHITE", "Taken"});
    EXPECT_EQ(warningOf([&] { editor.on_ok_clicked(); }), "Resin Name is Null or empty. Please try again.");
    // The record's name is what the field held when its editing last finished.
    nameEdit()->setText("Fresh");
    EXPECT_EQ(warningOf([&] { editor.on_ok_clicked(); }), "Resin Name is Null or empty. Please try again.");
    // The letter itself is allowed. The name fails for having one character, which shares its
    // warning with bad characters.
    setName("A");
    EXPECT_EQ(warningOf([&] { editor.on_ok_clicked(); }),
              "Resin Name contains invalid characters or starts with the occupied letter k. Please try again.");
    setName("Taken");
    EXPECT_EQ(warningOf([&] { editor.on_ok_clicked(); }),
              "Resin Name already exists. Please enter a different Resin Name.");
    setName("Fresh");
    EXPECT_EQ(warningOf([&] { editor.on_ok_clicked(); }),
              "Layer Thickness Settings must contain at least one layer thickness.");
    // With a good name and one row nothing is left to refuse. No answer is set for the OK below,
    // because no warning box should open.
    answerThickness("0.1", 3.0, 10.0);
    editor.on_add_clicked();
    editor.on_ok_clicked();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(editor.getResinSetting().name, "Fresh");
}

TEST_F(ResinEditor, TableAndCombosStaySortedAndInStep)
{
    answerThickness("0.1", 3.0, 10.0);
    editor.on_add_clicked();
    EXPECT_EQ(firstCombo()->currentIndex(), 0) << "the first thickness becomes the choice";
    EXPECT_EQ(child<QLineEdit>("exposureFirstThree")->text(), "10 s");
    EXPECT_EQ(child<QLineEdit>("exposureOthers")->text(), "3 s");

    // Added after 0.1 but smaller, so it has to be sorted in front of it. The third value then
    // goes to the end.
    answerThickness("0.05", 2.5, 8.0);
    editor.on_add_clicked();
    answerThickness("0.125", 4.0, 12.0);
    editor.on_add_clicked();
    // One thickness has three forms: the table shows "0.050 mm", the combos "0.05 mm", and the
    // record holds "0.05".
    EXPECT_EQ(columnTexts(table(), 0), QStringList({"0.050 mm", "0.100 mm", "0.125 mm"}));
    EXPECT_EQ(columnTexts(table(), 1), QStringList({"2.5 s", "3 s", "4 s"}));
    EXPECT_EQ(comboTexts(firstCombo()), QStringList({"0.05 mm", "0.1 mm", "0.125 mm"}));
    EXPECT_EQ(comboTexts(othersCombo()), comboTexts(firstCombo()));
    QStringList stored;
    for (const ThicknessItem& item : editor.getResinSetting().thicknessSetting.items)
        stored << item.thickness;
    EXPECT_EQ(stored, QStringList({"0.05", "0.1", "0.125"}));

    // A duplicate is refused by the entry dialog, which stays open until cancelled.
    KivoTest::answerNextModal([](QWidget* modal) {
        // Two modal dialogs are nested here: the warning opens above the entry dialog, and
        // warningOf sets its own answer for it. Without the reject at the end the entry dialog
        // would stay open and on_add_clicked would not return.
        auto* entry = qobject_cast<ThicknessEditDialog*>(modal);
        entry->findChild<QLineEdit*>(QStringLiteral("thicknessLineEdit"))->setText("0.05");
        QString text = warningOf([entry] { entry->on_ok_clicked(); });
        EXPECT_EQ(text, "Layer Thickness already exists. Please enter a different Layer Thickness.");
        entry->reject();
    });
    editor.on_add_clicked();
    EXPECT_EQ(table()->model()->rowCount(), 3);

    // Editing only the exposures of the chosen thickness (0.1) updates table, field and preference.
    answerThickness("0.100", 3.5, 11.0);
    // Row 1 is 0.1 in the sorted table. Entering its own thickness again, even as "0.100", is not
    // refused as a duplicate, so the exposures can be changed alone.
    editor.onTreeViewDoubleClicked(table()->model()->index(1, 2));
    EXPECT_EQ(table()->model()->index(1, 1).data().toString(), "3.5 s");
    EXPECT_EQ(child<QLineEdit>("exposureFirstThree")->text(), "11 s");
    // Both combos stand on 0.1, so one edit reaches both preferences: the first three layers take
    // 11 and the others 3.5.
    EXPECT_FLOAT_EQ(editor.getResinSetting().firstThreePreference.parameter.exposure, 11.0f);
    EXPECT_FLOAT_EQ(editor.getResinSetting().othersPreference.parameter.exposure, 3.5f);

    // Changing the chosen thickness re-sorts and moves the choice to a remaining item.
    answerThickness("0.3", 5.0, 15.0);
    // 0.1 becomes 0.3, so the row moves from the middle to the end and the item both combos stood
    // on is gone.
    editor.onTreeViewDoubleClicked(table()->model()->index(1, 0));
    EXPECT_EQ(columnTexts(table(), 0), QStringList({"0.050 mm", "0.125 mm", "0.300 mm"}));
    EXPECT_EQ(comboTexts(firstCombo()), QStringList({"0.05 mm", "0.125 mm", "0.3 mm"}));
    // Which item becomes the choice is left open. The test asks only that the combo and the
    // preference agree on it.
    const double chosen = firstCombo()->currentData().toString().toDouble();
    EXPECT_DOUBLE_EQ(editor.getResinSetting().firstThreePreference.parameter.thickness, chosen);

    // Removing every row empties the combos and fields; the preferences keep their last values.
    auto removeFirstRow = [this] {
        // The remove slot works on the table's selection, and the rows below move up after a
        // removal, so row 0 is selected anew each time.
        table()->selectionModel()->select(table()->model()->index(0, 0), QItemSelectionModel::Select);
        editor.on_pushButton_2_clicked();
    };
    // These two calls take away 0.05 and 0.125, leaving 0.3 as the only possible choice.
    removeFirstRow();
    removeFirstRow();
    EXPECT_EQ(comboTexts(othersCombo()), QStringList({"0.3 mm"}));
    const double lastThickness = editor.getResinSetting().othersPreference.parameter.thickness;
    EXPECT_DOUBLE_EQ(lastThickness, 0.3);
    removeFirstRow();
    EXPECT_EQ(firstCombo()->count(), 0);
    EXPECT_EQ(othersCombo()->count(), 0);
    EXPECT_TRUE(child<QLineEdit>("exposureOthers")->text().isEmpty());
    EXPECT_TRUE(editor.getResinSetting().thicknessSetting.items.isEmpty());
    EXPECT_DOUBLE_EQ(editor.getResinSetting().othersPreference.parameter.thickness, lastThickness);
    editor.on_pushButton_2_clicked(); // nothing selected: nothing happens
}

TEST_F(ResinEditor, LoadingAStoredResin)
{
    // Loading keeps the stored order of the rows, unlike adding and editing, which sort them.
    editor.setResinSetting(storedResin());
    EXPECT_EQ(nameEdit()->text(), "Mine");
    EXPECT_EQ(columnTexts(table(), 0), QStringList({"0.100 mm", "0.050 mm"})) << "not sorted on loading";
    EXPECT_EQ(comboTexts(firstCombo()), QStringList({"0.1 mm", "0.05 mm"}));
    // The stored 0.05 matches the second row, so the field below shows that row's exposure for the
    // first three layers, 8.
    EXPECT_EQ(firstCombo()->currentIndex(), 1);
    EXPECT_EQ(child<QLineEdit>("exposureFirstThree")->text(), "8 s");
    EXPECT_EQ(othersCombo()->currentIndex(), -1) << "0.2 is not among the rows";
    EXPECT_TRUE(child<QLineEdit>("exposureOthers")->text().isEmpty());
    // For the other layers, widgets and record differ after loading: the combo has no choice and
    // the field is empty, yet the record holds 0.1 and 3 from the first row.
    const ResinSetting s = editor.getResinSetting();
    EXPECT_DOUBLE_EQ(s.othersPreference.parameter.thickness, 0.1) << "the first row, current when appended";
    EXPECT_FLOAT_EQ(s.othersPreference.parameter.exposure, 3.0f);
    // A cooldown that is not in the list also leaves its combo without a choice, but here the
    // stored 7 survives in the record.
    EXPECT_EQ(child<QComboBox>("cooldownOthers")->currentIndex(), -1);
    EXPECT_EQ(s.othersPreference.parameter.cooldown, 7);
    EXPECT_EQ(child<QComboBox>("cooldownFirstThree")->currentText(), "5 s");
    EXPECT_EQ(child<QComboBox>("speedFirstThree")->currentText(), "Low");
    EXPECT_EQ(child<QSpinBox>("powerFirstThree")->value(), 100);
    EXPECT_EQ(s.firstThreePreference.parameter.ledPower, 50) << "kept until the spin box is edited";
    EXPECT_EQ(s.id, 1000);

    // The combo is matched by text: the preference's 0.05 does not find a row written "0.050",
    // although the numbers are equal.
    ResinSetting padded = storedResin();
    padded.thicknessSetting.items = {row("0.050", "2", "6")};
    Dialog other;
    other.setResinSetting(padded);
    EXPECT_EQ(other.findChild<QComboBox*>("thicknessFirstThree")->currentIndex(), -1) << "0.050 is not 0.05";
}

// ---- user resin list ----

class SelfDefineResin : public testing::Test
{
protected:
    // A model reads this file when it is constructed, so it must be gone before the test body
    // builds one. A file left by an aborted run would put resins into lists expected to be empty.
    void SetUp() override { QFile::remove(KivoSliceConfigureModel::userResinFilePath()); }
    void TearDown() override { QFile::remove(KivoSliceConfigureModel::userResinFilePath()); }

    static QStringList rows(const KivoSelfDefineResin& list)
    {
        QStringList names;
        const QAbstractItemModel* model = list.findChild<QListView*>(QStringLiteral("listView"))->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->index(row, 0).data().toString();
        return names;
    }
};

TEST_F(SelfDefineResin, AddEditRemoveReachTheModelAndSurviveAReload)
{
    // Declared before the list, which works on it through a pointer, so it is destroyed after the
    // list.
    KivoSliceConfigureModel model;
    KivoSelfDefineResin list;
    list.setSliceConfigModel(&model);
    EXPECT_TRUE(rows(list).isEmpty());

    KivoTest::answerNextModal([](QWidget* modal) {
        auto* editor = qobject_cast<Dialog*>(modal);
        ASSERT_TRUE(editor);
        ResinSetting s = storedResin();
        s.name = "Shop Grey";
        // Fills the editor in one go, name included, so no editingFinished is needed before OK.
        editor->setResinSetting(s);
        editor->on_ok_clicked();
    });
    list.on_add_clicked();
    ASSERT_EQ(rows(list), QStringList({"Shop Grey"}));
    // An ASSERT because first() on the next line needs a non-empty list.
    ASSERT_EQ(model.getUserDefineResinNamePairList().size(), 1);
    // The pair holds the name and the id. The checks below look the resin up by this id, so they
    // also show that editing keeps it.
    const int id = model.getUserDefineResinNamePairList().first().second;
    EXPECT_GE(id, 1000);

    // A second resin of that name is refused by the editor: every resin name is an existing one.
    KivoTest::answerNextModal([](QWidget* modal) {
        auto* editor = qobject_cast<Dialog*>(modal);
        ASSERT_TRUE(editor);
        ResinSetting s = storedResin();
        s.name = "Shop Grey";
        editor->setResinSetting(s);
        EXPECT_EQ(warningOf([editor] { editor->on_ok_clicked(); }),
                  "Resin Name already exists. Please enter a different Resin Name.");
        editor->reject();
    });
    list.on_add_clicked();
    EXPECT_EQ(model.getUserDefineResinNamePairList().size(), 1);

    // Editing and accepting with the same name is allowed.
    auto* view = list.findChild<QListView*>(QStringLiteral("listView"));
    // Double-clicking a row opens the same editor class, already holding that resin. Only the
    // speed is changed, to index 1, High, which is stored as 3.
    KivoTest::answerNextModal([](QWidget* modal) {
        auto* editor = qobject_cast<Dialog*>(modal);
        ASSERT_TRUE(editor);
        editor->findChild<QComboBox*>(QStringLiteral("speedOthers"))->setCurrentIndex(1);
        editor->on_ok_clicked();
    });
    list.onTreeviewdoubleclicked(view->model()->index(0, 0));
    EXPECT_EQ(model.getResinSetting(id).othersPreference.parameter.speed, 3);
    {
        // A second model built from the file shows that the edit was saved without a separate save
        // step.
        KivoSliceConfigureModel reloaded;
        ASSERT_TRUE(reloaded.containsResinSetting(id));
        EXPECT_EQ(reloaded.getResinSetting(id).name, "Shop Grey");
        EXPECT_EQ(reloaded.getResinSetting(id).othersPreference.parameter.speed, 3);
    }

    // Remove with nothing selected does nothing; with a selection it deletes at once.
    list.on_remove_clicked();
    EXPECT_EQ(rows(list).size(), 1);
    view->selectionModel()->select(view->model()->index(0, 0), QItemSelectionModel::Select);
    list.on_remove_clicked();
    EXPECT_TRUE(rows(list).isEmpty());
    EXPECT_FALSE(model.containsResinSetting(id));
    // A model built only for this line reads the file again, so the resin must be gone from disk
    // as well as from memory.
    EXPECT_FALSE(KivoSliceConfigureModel().containsResinSetting(id));
}

TEST_F(SelfDefineResin, RejectedEditorChangesNothing)
{
    KivoSliceConfigureModel model;
    KivoSelfDefineResin list;
    list.setSliceConfigModel(&model);
    // Any dialog can be rejected through QDialog, so the editor's own type is not needed.
    KivoTest::answerNextModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    list.on_add_clicked();
    EXPECT_TRUE(rows(list).isEmpty());
    EXPECT_TRUE(model.getUserDefineResinNamePairList().isEmpty());
}

TEST_F(SelfDefineResin, ThePanelsResinButtonOpensTheListAndListsTheNewResin)
{
    // This model belongs to the manager and outlives the test, unlike the local models above.
    KivoSliceConfigureModel* model = KivoSliceSettingManager::getInstance()->getSliceConfigModel();
    KivoThicknessConfigWidget panel(nullptr, model, true);
    // The resin "..." button is the first of the two "btn_myPreference" buttons.
    QPushButton* resinButton = panel.findChildren<QPushButton*>(QStringLiteral("btn_myPreference")).first();
    // Three levels are nested: the panel's button opens the list, and the list's Add opens the
    // editor. The inner answer is set only once the list is open, so that it meets the editor and
    // not the list.
    KivoTest::answerNextModal([](QWidget* modal) {
        auto* list = qobject_cast<KivoSelfDefineResin*>(modal);
        ASSERT_TRUE(list);
        KivoTest::answerNextModal([](QWidget* inner) {
            auto* editor = qobject_cast<Dialog*>(inner);
            ASSERT_TRUE(editor);
            ResinSetting s = storedResin();
            s.name = "Panel Resin";
            editor->setResinSetting(s);
            editor->on_ok_clicked();
        });
        // Returns after the editor has been accepted. The list is then closed through its own
        // button, which lets the click on the panel's button return.
        list->on_add_clicked();
        list->findChild<QPushButton*>(QStringLiteral("m_pBtnAboutusClose"))->click();
    });
    resinButton->click();
    auto* resinBox = panel.findChild<QComboBox*>(QStringLiteral("resinBox"));
    ASSERT_TRUE(resinBox);
    EXPECT_GE(resinBox->findText("Panel Resin"), 0) << "the panel lists the accepted resin";
    // Deleting the file in TearDown does not empty a model already in memory, so the resins are
    // taken out of the shared model here, or later tests using it would still find them.
    for (const auto& pair : model->getUserDefineResinNamePairList())
        model->deleteResinSetting(pair.second);
}

} // namespace
