// The number fields of the resin, thickness and advanced settings dialogs as a user fills them in:
// every way of entering a number (typed and ended with Return, Tab or a click, the step arrows,
// the wheel, a paste, a refused key after a complete value, a point in a comma language) reaches
// what the dialog stores as the field shows it, in three languages, and a refused key says why.
#include "Dialog.h"
#include "KivoAdvanceSettingModel.h"
#include "KivoAdvancedSettingDlg.h"
#include "KivoModalAnswerer.h"
#include "KivoNumberEntryGestures.h"
#include "KivoNumberFieldChecks.h"
#include "KivoSliceSettingManager.h"
#include "ThicknessEditDialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

using namespace KivoTest;

namespace {

// Clicks the dialog's OK, coming from the field the user was in.
void clickOk(QWidget* dialog, const char* name, QWidget* from)
{
    auto* ok = dialog->findChild<QPushButton*>(QLatin1String(name));
    ASSERT_TRUE(ok) << name;
    clickAway(from, ok);
}

ResinSetting resinWithOneThickness()
{
    ResinSetting resin;
    resin.name = QStringLiteral("Ambar");
    resin.userDefined = true;
    ThicknessItem item;
    item.thickness = QStringLiteral("0.1");
    item.exposure = QStringLiteral("3");
    item.firstThreeExposure = QStringLiteral("10");
    resin.thicknessSetting.items = {item};
    resin.firstThreePreference.parameter.ledPower = 250;
    resin.othersPreference.parameter.ledPower = 250;
    return resin;
}

} // namespace

// The thickness entry's three fields, read back from the row the resin editor stores.
TEST(DialogNumberEntry, ThicknessRowIsStoredAsTheFieldsShowIt)
{
    const EntryRow rows[] = {
        {"thickness: own sign, Return", "thicknessLineEdit",
         [](QWidget* f, const QString& sign) { typeInto(f, "0" + sign + "05", "Return"); }, 0.05},
        {"thickness: a point, OK", "thicknessLineEdit", [](QWidget* f, const QString&) { typeInto(f, "0.15"); }, 0.15},
        {"thickness: pasted with a point", "thicknessLineEdit", [](QWidget* f, const QString&) { paste(f, "0.25"); },
         0.25},
        // A key the field cannot take stands, and the whole entry is refused: the thickness the
        // dialog showed is stored.
        {"thickness: refused key after 0.05", "thicknessLineEdit",
         [](QWidget* f, const QString&) { typeInto(f, "0.057"); }, kNothingTaken, true},
        {"thickness: 0.55, Return", "thicknessLineEdit",
         [](QWidget* f, const QString&) { typeInto(f, "0.55", "Return"); }, kNothingTaken, true},
        {"thickness: own sign, Tab", "thicknessLineEdit",
         [](QWidget* f, const QString& sign) { typeInto(f, "0" + sign + "075", "Tab"); }, 0.075},
        {"thickness: grouped number", "thicknessLineEdit",
         [](QWidget* f, const QString&) { typeInto(f, QLocale().toString(1234.5, 'f', 1)); }, kNothingTaken, true},
        {"others: own sign, Tab", "exposureSpinBox",
         [](QWidget* f, const QString& sign) { typeInto(f, "4" + sign + "5", "Tab"); }, 4.5},
        {"others: a point, Return", "exposureSpinBox", [](QWidget* f, const QString&) { typeInto(f, "6.5", "Return"); },
         6.5},
        {"others: step arrow", "exposureSpinBox", [](QWidget* f, const QString&) { stepUp(f); }, 4.0},
        {"others: pasted", "exposureSpinBox", [](QWidget* f, const QString&) { paste(f, "2.5"); }, 2.5},
        {"others: refused key after 4.5", "exposureSpinBox", [](QWidget* f, const QString&) { typeInto(f, "4.57"); },
         kNothingTaken, true},
        {"first three: wheel", "firstThreeExposure", [](QWidget* f, const QString&) { wheelUp(f); }, 11.0},
        {"first three: pasted", "firstThreeExposure", [](QWidget* f, const QString&) { paste(f, "12.5"); }, 12.5},
        {"first three: refused key in the middle", "firstThreeExposure",
         [](QWidget* f, const QString& sign) { typeInto(f, "1" + sign + "2" + sign + "5", "Return"); }, kNothingTaken,
         true},
        {"others: grouped number", "exposureSpinBox",
         [](QWidget* f, const QString&) { typeInto(f, QLocale().toString(1234.5, 'f', 1), "Return"); }, kNothingTaken,
         true},
    };
    inEachTourLanguage([&](const QString&) {
        const QString sign = QLocale().decimalPoint();
        for (const EntryRow& row : rows) {
            SCOPED_TRACE(row.name);
            Dialog editor;
            editor.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
            bool refusalSaid = false;
            QString shown;
            double before = 0;
            answerNextModal([&](QWidget* modal) {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(modal));
                auto* field = modal->findChild<QWidget*>(QLatin1String(row.field));
                ASSERT_TRUE(field);
                if (auto* box = qobject_cast<QDoubleSpinBox*>(field))
                    before = box->value();
                else
                    before = QLocale().toDouble(editOf(field)->text());
                const RefusalWatch watch(field);
                // A refused thickness is refused again by OK, with a box that says so.
                QPointer<ModalAnswerer> warning = answerNextModal([](QWidget* box) { box->close(); });
                row.enter(field, sign);
                refusalSaid = watch.said();
                // Return ended the entry and the dialog already; otherwise OK does.
                if (modal->isVisible()) {
                    delete warning.data();
                    warning = answerNextModal([](QWidget* box) { box->close(); });
                    clickOk(modal, "ok", field);
                }
                shown = editOf(field)->text();
                delete warning.data();
                if (modal->isVisible())
                    static_cast<QDialog*>(modal)->reject();
            });
            QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("add")), Qt::LeftButton);
            const ResinSetting stored = editor.getResinSetting();
            const double expected = row.expected == kNothingTaken ? before : row.expected;
            EXPECT_EQ(stored.thicknessSetting.items.size(), 1)
                << "the entry was taken; the field showed " << shown.toStdString();
            if (stored.thicknessSetting.items.isEmpty())
                continue;
            const ThicknessItem& item = stored.thicknessSetting.items.first();
            const QString used = QString(row.field) == QLatin1String("thicknessLineEdit") ? item.thickness
                : QString(row.field) == QLatin1String("exposureSpinBox")                  ? item.exposure
                                                                                          : item.firstThreeExposure;
            EXPECT_NEAR(used.toDouble(), expected, 1e-6) << "stored " << used.toStdString();
            EXPECT_NEAR(QLocale().toDouble(shown.remove(QRegExp("[^0-9,.]"))), expected, 1e-6)
                << "the field showed " << shown.toStdString();
            if (row.refused) {
                EXPECT_TRUE(refusalSaid) << "the refused key is named";
            }
        }
    });
}

// The resin editor's LED power boxes, read back from the resin OK hands to the list.
TEST(DialogNumberEntry, ResinLedPowerIsStoredAsTheBoxShowsIt)
{
    const EntryRow rows[] = {
        {"others: typed, Return", "powerOthers", [](QWidget* f, const QString&) { typeInto(f, "180", "Return"); }, 180},
        {"others: typed, Tab", "powerOthers", [](QWidget* f, const QString&) { typeInto(f, "190", "Tab"); }, 190},
        {"others: typed, OK", "powerOthers", [](QWidget* f, const QString&) { typeInto(f, "195"); }, 195},
        {"others: step arrow", "powerOthers", [](QWidget* f, const QString&) { stepUp(f); }, 251},
        {"first three: wheel", "powerFirstThree", [](QWidget* f, const QString&) { wheelUp(f); }, 251},
        {"first three: pasted", "powerFirstThree", [](QWidget* f, const QString&) { paste(f, "275"); }, 275},
        // A key the box cannot take stands; the entry is refused whole and 250 stays.
        {"first three: refused key after 260", "powerFirstThree",
         [](QWidget* f, const QString&) { typeInto(f, "2600"); }, kNothingTaken, true},
        // No power has decimals: a point, either sign, is refused, never read as thousands.
        {"first three: a point", "powerFirstThree", [](QWidget* f, const QString&) { typeInto(f, "2.60"); },
         kNothingTaken, true},
        {"others: 2.5, Return", "powerOthers", [](QWidget* f, const QString&) { typeInto(f, "2.5", "Return"); },
         kNothingTaken, true},
        {"first three: typed, Tab", "powerFirstThree", [](QWidget* f, const QString&) { typeInto(f, "210", "Tab"); },
         210},
        {"others: grouped number", "powerOthers",
         [](QWidget* f, const QString&) { typeInto(f, QLocale().toString(1234), "Return"); }, kNothingTaken, true},
    };
    inEachTourLanguage([&](const QString&) {
        for (const EntryRow& row : rows) {
            SCOPED_TRACE(row.name);
            Dialog editor;
            editor.setResinSetting(resinWithOneThickness());
            editor.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
            auto* box = editor.findChild<QSpinBox*>(QLatin1String(row.field));
            ASSERT_TRUE(box);
            const RefusalWatch watch(box);
            // Whatever Return presses in the editor is answered, never left open.
            QPointer<ModalAnswerer> stray = answerNextModal([](QWidget* modal) { modal->close(); });
            const int before = box->value();
            row.enter(box, QLocale().decimalPoint());
            delete stray.data();
            const bool refusalSaid = watch.said();
            if (editor.isVisible())
                clickOk(&editor, "ok", box);
            const int shown = box->value();
            const int expected = row.expected == kNothingTaken ? before : int(row.expected);
            EXPECT_EQ(editor.result(), QDialog::Accepted) << "the entry ends in the editor's OK";
            const SliceParameter& p = QString(row.field) == QLatin1String("powerOthers")
                ? editor.getResinSetting().othersPreference.parameter
                : editor.getResinSetting().firstThreePreference.parameter;
            EXPECT_EQ(p.ledPower, expected) << "stored";
            EXPECT_EQ(shown, expected) << "shown " << box->text().toStdString();
            if (row.refused) {
                EXPECT_TRUE(refusalSaid) << "the refused key is named";
            }
        }
    });
}

namespace {

// Opens a list and picks an entry by moving to it and pressing Return. (A click right after opening
// is the end of the opening press for a list that is no text box, and picks nothing.)
void pickWithKeys(QComboBox* box, int row)
{
    box->setFocus();
    box->showPopup();
    QAbstractItemView* view = box->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    view->setCurrentIndex(view->model()->index(row, 0));
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_FALSE(view->isVisible()) << "the list closes on the pick";
}

} // namespace

// The resin editor's lists as a user picks from them, the current entry included: the resin OK
// hands to the list has the value of the entry shown.
TEST(DialogNumberEntry, ResinListPicksAreStoredAsShown)
{
    inEachTourLanguage([&](const QString&) {
        Dialog editor;
        ResinSetting resin = resinWithOneThickness();
        resin.othersPreference.parameter.cooldown = 5;
        resin.othersPreference.parameter.liftHeight = -1;
        editor.setResinSetting(resin);
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        auto* cooldown = editor.findChild<QComboBox*>(QStringLiteral("cooldownOthers"));
        auto* height = editor.findChild<QComboBox*>(QStringLiteral("heightOthers"));
        ASSERT_TRUE(cooldown && height);
        ASSERT_EQ(cooldown->currentData().toString(), QStringLiteral("5"));
        ASSERT_NO_FATAL_FAILURE(pickWithKeys(cooldown, cooldown->currentIndex()));
        ASSERT_NO_FATAL_FAILURE(pickWithKeys(height, height->findData(QStringLiteral("8"))));
        ASSERT_NO_FATAL_FAILURE(pickWithKeys(height, 0));
        clickOk(&editor, "ok", nullptr);
        ASSERT_EQ(editor.result(), QDialog::Accepted);
        const SliceParameter& p = editor.getResinSetting().othersPreference.parameter;
        EXPECT_EQ(p.cooldown, 5) << "the current entry picked: " << cooldown->currentText().toStdString();
        EXPECT_EQ(p.liftHeight, -1) << "back to Auto: " << height->currentText().toStdString();
    });
}

// The advanced settings: wall thickness and the two offset scales, read back from the
// advanced-setting model OK writes.
TEST(DialogNumberEntry, AdvancedSettingsAreSavedAsTheBoxesShowThem)
{
    KivoAdvanceSettingModel* model = Singleton<KivoSliceSettingManager>::getInstance()->getSliceAdvanceSettingModel();
    const auto reset = [model] {
        QSettings().clear();
        model->init();
    };
    const EntryRow rows[] = {
        {"wall: typed, Return", "wallThickness", [](QWidget* f, const QString&) { typeInto(f, "7", "Return"); }, 7},
        {"wall: step arrow", "wallThickness", [](QWidget* f, const QString&) { stepUp(f); }, -1},
        {"wall: wheel", "wallThickness", [](QWidget* f, const QString&) { wheelUp(f); }, -1},
        {"wall: pasted", "wallThickness", [](QWidget* f, const QString&) { paste(f, "6"); }, 6},
        {"wall: grouped number", "wallThickness",
         [](QWidget* f, const QString&) { typeInto(f, QLocale().toString(1234), "Return"); }, kNothingTaken, true},
        {"offset X: step arrow", "offsetX", [](QWidget* f, const QString&) { stepUp(f); }, -1},
        {"offset Y: own sign, OK", "offsetY", [](QWidget* f, const QString& sign) { typeInto(f, "1" + sign + "03"); },
         1.03},
        // A whole-number field: a point stands where it was typed and the entry is refused whole.
        {"wall: refused point after 4", "wallThickness", [](QWidget* f, const QString&) { typeInto(f, "4.5"); },
         kNothingTaken, true},
        {"wall: 2.5, Return", "wallThickness", [](QWidget* f, const QString&) { typeInto(f, "2.5", "Return"); },
         kNothingTaken, true},
        {"wall: 1.50, Tab", "wallThickness", [](QWidget* f, const QString&) { typeInto(f, "1.50", "Tab"); },
         kNothingTaken, true},
        {"wall: 0.050, OK", "wallThickness", [](QWidget* f, const QString&) { typeInto(f, "0.050"); }, kNothingTaken,
         true},
        {"wall: own sign, Return", "wallThickness",
         [](QWidget* f, const QString& sign) { typeInto(f, "2" + sign + "5", "Return"); }, kNothingTaken, true},
        // An input method's commits go by the same rule: a point it commits stands, and the
        // entry is refused whole (never 25); full-width digits are digits.
        {"wall: committed point, Return", "wallThickness", KivoTest::Gesture::committed("2.5", "Return"), kNothingTaken,
         true},
        {"wall: committed full stop, OK", "wallThickness", KivoTest::Gesture::committed("1。5"), kNothingTaken, true},
        {"wall: committed in full width, Return", "wallThickness", KivoTest::Gesture::committed("７", "Return"), 7},
        {"offset X: own sign, Tab", "offsetX",
         [](QWidget* f, const QString& sign) { typeInto(f, "1" + sign + "05", "Tab"); }, 1.05},
        {"offset X: a point, Return", "offsetX", [](QWidget* f, const QString&) { typeInto(f, "0.95", "Return"); },
         0.95},
        {"offset Y: wheel", "offsetY", [](QWidget* f, const QString&) { wheelUp(f); }, -1},
        {"offset Y: pasted with a point", "offsetY", [](QWidget* f, const QString&) { paste(f, "1.02"); }, 1.02},
        {"offset Y: refused key after 1.1", "offsetY", [](QWidget* f, const QString&) { typeInto(f, "1.15"); },
         kNothingTaken, true},
    };
    inEachTourLanguage([&](const QString& locale) {
        for (const EntryRow& row : rows) {
            SCOPED_TRACE(row.name);
            reset();
            KivoAdvancedSettingDlg dialog(nullptr, locale);
            dialog.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            auto* box = dialog.findChild<QAbstractSpinBox*>(QLatin1String(row.field));
            ASSERT_TRUE(box);
            auto* decimal = qobject_cast<QDoubleSpinBox*>(box);
            auto* whole = qobject_cast<QSpinBox*>(box);
            const double before = decimal ? decimal->value() : whole->value();
            const double step = decimal ? decimal->singleStep() : whole->singleStep();
            const double expected = row.expected == kNothingTaken ? before
                : row.expected < 0                                ? before + step
                                                                  : row.expected;
            const RefusalWatch watch(box);
            row.enter(box, QLocale().decimalPoint());
            const bool refusalSaid = watch.said();
            if (dialog.isVisible())
                clickOk(&dialog, "ok_btn", box);
            const double shown = decimal ? decimal->value() : whole->value();
            const QString field = QLatin1String(row.field);
            const double saved = field == QLatin1String("wallThickness") ? model->getWallThickness()
                : field == QLatin1String("offsetX")                      ? model->getOffsetXScale()
                                                                         : model->getOffsetYScale();
            EXPECT_NEAR(saved, expected, 1e-9) << "saved";
            EXPECT_NEAR(shown, expected, 1e-9) << "shown " << box->text().toStdString();
            if (row.refused) {
                EXPECT_TRUE(refusalSaid) << "the refused key is named";
                if (decimal) {
                    EXPECT_TRUE(
                        box->toolTip().contains(QLocale().toString(decimal->maximum(), 'f', decimal->decimals())))
                        << "the range in the language's format: " << box->toolTip().toStdString();
                }
            }
        }
    });
    reset();
}

// Every number field of the slice panel's dialogs is under the one entry rule.
TEST(DialogNumberEntry, EveryNumberFieldIsUnderTheEntryRule)
{
    KivoAdvancedSettingDlg advanced(nullptr, QStringLiteral("en_US"));
    Dialog resin;
    ThicknessEditDialog thickness(nullptr);
    for (QWidget* window : std::initializer_list<QWidget*>{&advanced, &resin, &thickness}) {
        const QStringList unguarded = unguardedNumberFields(window);
        EXPECT_TRUE(unguarded.isEmpty()) << window->metaObject()->className() << ": "
                                         << unguarded.join(QStringLiteral(", ")).toStdString();
    }
}
