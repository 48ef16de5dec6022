// The control page's maintenance column: pump buttons, cleaning and mixing with the time dialog
// by firmware, screen test, the Z-axis zero reset questions, and the time dialog on its own.
// Questions and dialogs are answered from the event loop; commands are read from the page's
// signals.
#include "KivoModalAnswerer.h"
#include "PrintLogTestSupport.h"
#include "PrintPageProbe.h"

#include "KivoLineEdit.h"
#include "KivoMaintenanceState.h"
#include "KivoPrintProcessWid.h"
#include "PrinterFeedbackTypes.h"
#include "PrinterWidgetForm.h"
#include "kivoInputTime.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QValidator>

#include <gtest/gtest.h>

using KivoTest::probe;

namespace {

// Presses the named button of the next modal window (a box or dialog).
void press(const QString& buttonText, std::function<void(QWidget*)> before = {})
{
    // Only arms the answer, so press has to be called before the call that opens the modal. The
    // text and the hook are captured by copy because press has already returned when the modal
    // turns up, and a reference to buttonText could dangle by then.
    KivoTest::answerNextModal([buttonText, before](QWidget* modal) {
        // The hook runs before the button is looked for, while the modal is still open. Tests use
        // it to arm the answer to the next modal, which the click below may open before click()
        // returns.
        if (before)
            before(modal);
        // The search goes through the whole widget tree and skips hidden buttons. Returning right
        // after the click keeps the loop away from widgets of a modal that may just have closed,
        // and steps past the failure below.
        for (QPushButton* button : modal->findChildren<QPushButton*>()) {
            if (button->text() == buttonText && button->isVisible()) {
                button->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << buttonText.toStdString();
    });
}

// Gathers both forms of the command signal into one list, so a test can compare codes, values and
// order at once. The lambdas hold this, so the recorder must stay where it is while the page can
// still send.
struct Commands
{
    explicit Commands(KivoPrintProcessWid* page)
    {
        QObject::connect(probe(page)->session(), QOverload<int>::of(&KivoPrinterSession::sendUserCommand), page,
                         [this](int code) {
                             // -1 stands for a command sent without a value, which keeps {6, -1}
                             // apart from a command that really carries 0.
                             sent.append({code, -1});
                         });
        QObject::connect(probe(page)->session(), QOverload<int, int>::of(&KivoPrinterSession::sendUserCommand), page,
                         [this](int code, int value) {
                             sent.append({code, value});
                         });
    }
    QList<QPair<int, int>> sent;
};

// Returns the "ope" code of every body posted to the statistics path. A body without a numeric
// "ope" shows up as 0 instead of being dropped, so it still upsets an exact comparison.
QList<int> statistics(const PrintLogTest::Service& service)
{
    QList<int> codes;
    for (const QJsonObject& body : service.bodies("/statistics/data"))
        codes.append(body.value("ope").toInt());
    return codes;
}

} // namespace

TEST(MaintenanceState, FirmwareGatesOfTheQuestions)
{
    struct Case
    {
        int major;
        int minor;
        bool asksTime;
        bool releaseDialog;
    };
    // The rows sit on both sides of each threshold: 4.2 and 4.3 for the time question, 5.3 and 5.4
    // for the release dialog. 6.0 has a lower minor than either, so comparing minors without
    // regard to the major would fail there.
    for (const Case& c : {Case{0, 0, false, false}, Case{4, 2, false, false}, Case{4, 3, true, false},
                          Case{5, 3, true, false}, Case{5, 4, true, true}, Case{6, 0, true, true}}) {
        KivoMaintenanceState state;
        state.setFirmware(c.major, c.minor);
        EXPECT_EQ(state.asksTime(), c.asksTime) << c.major << "." << c.minor;
        EXPECT_EQ(state.releaseHasDialog(), c.releaseDialog) << c.major << "." << c.minor;
    }
    // Both ends are outside the accepted range: 0 and 100 are refused, while 1 and 99 pass.
    for (int time : {0, 100, -1})
        EXPECT_FALSE(KivoMaintenanceState::timeAccepted(time)) << time;
    EXPECT_TRUE(KivoMaintenanceState::timeAccepted(1));
    EXPECT_TRUE(KivoMaintenanceState::timeAccepted(99));
}

// A wear reminder comes once, past 18000 minutes, from firmware 4.5, for a model that has the part;
// the minutes are kept whether or not it comes.
TEST(MaintenanceState, WearRemindersComeOnce)
{
    KivoMaintenanceState state;
    state.setFirmware(4, 4);
    EXPECT_FALSE(state.takeResinPumpMinutes(20000, true)) << "before 4.5";
    EXPECT_EQ(state.wear().resinPump, 20000);
    state.setFirmware(4, 5);
    EXPECT_FALSE(state.takeResinPumpMinutes(18000, true)) << "not past 18000";
    EXPECT_FALSE(state.takeAirPumpMinutes(20000, false)) << "model without the part";
    // The refusals above, at 20000 on 4.4 and at exactly 18000 on 4.5, must not use up the
    // reminder, so the first report that meets every condition still gives it.
    EXPECT_TRUE(state.takeResinPumpMinutes(18001, true));
    EXPECT_FALSE(state.takeResinPumpMinutes(19000, true)) << "only once";
    // The latest report wins, not the highest: 19000 stands although 20000 was stored earlier.
    EXPECT_EQ(state.wear().resinPump, 19000);
    // The refused call for a model without the part left this reminder unspent, and the resin
    // pump's reminder did not spend it either.
    EXPECT_TRUE(state.takeAirPumpMinutes(18001, true)) << "each part its own reminder";
    EXPECT_EQ(state.wear().airPump, 18001);
}

// beginRelease both asks and marks: it returns true only when no question is open and opens it in
// the same call. A caller that got true has to call endRelease, or later releases stay refused.
TEST(MaintenanceState, ReleaseQuestionOpensOnceUntilItEnds)
{
    KivoMaintenanceState state;
    EXPECT_TRUE(state.beginRelease());
    EXPECT_FALSE(state.beginRelease());
    EXPECT_TRUE(state.releaseOpen());
    state.endRelease();
    EXPECT_TRUE(state.beginRelease());
}

TEST(Maintenance, CleaningAndMixingAskForTheTimeFromFirmware4_3)
{
    struct Case
    {
        int major;
        int minor;
        bool dialog;
    };
    for (const Case& c : {Case{4, 2, false}, Case{4, 3, true}, Case{5, 0, true}}) {
        KivoPrintProcessWid page(QStringLiteral("SN1"), QStringLiteral("MORVO 2"));
        // The firmware has to be reported before a button is pressed, since it decides whether the
        // time dialog follows the question.
        probe(page)->reply(FeedbackFirmwareVersion, c.major, c.minor);
        Commands commands(&page);
        PrintLogTest::Service service;
        // The answers are nested: OK is armed from inside the Yes answer, so it meets the time
        // dialog and not the question itself. For 4.2 no dialog follows, so no second answer is
        // armed.
        press(QStringLiteral("Yes"), [c](QWidget*) {
            if (c.dialog)
                press(QStringLiteral("OK"));
        });
        page.on_cleanbtn_clicked();
        press(QStringLiteral("Yes"), [c](QWidget*) {
            if (c.dialog)
                press(QStringLiteral("OK"));
        });
        page.on_mixBtn_clicked();
        // The dialog opens with 10 and OK takes it unchanged; without a dialog the command carries
        // 1. So 4.2 gives {3, 1} and {4, 1}, and 4.3 gives {3, 10} and {4, 10}.
        const int time = c.dialog ? 10 : 1;
        EXPECT_EQ(commands.sent, (QList<QPair<int, int>>{{3, time}, {4, time}})) << c.major << "." << c.minor;
        // The report reaches the service through the event loop, so it has to be waited for,
        // unlike the commands, which are compared at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !statistics(service).isEmpty(); }, 5000));
        EXPECT_EQ(statistics(service), QList<int>{2007}) << "mixing reports nothing";
    }
}

TEST(Maintenance, CancelledCleaningTimeSendsNothingButReports)
{
    KivoPrintProcessWid page(QStringLiteral("SN1"), QStringLiteral("MORVO 2"));
    probe(page)->reply(FeedbackFirmwareVersion, 5, 0);
    Commands commands(&page);
    PrintLogTest::Service service;
    // Yes accepts the cleaning question and Cancel then leaves the time dialog, so the report
    // below depends on the question alone and not on a time being chosen.
    press(QStringLiteral("Yes"), [](QWidget*) { press(QStringLiteral("Cancel")); });
    page.on_cleanbtn_clicked();
    EXPECT_TRUE(commands.sent.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !statistics(service).isEmpty(); }, 5000));
    EXPECT_EQ(statistics(service), QList<int>{2007});
    // "No" sends nothing and reports nothing.
    press(QStringLiteral("No"));
    page.on_detectbtn_clicked();
    EXPECT_TRUE(commands.sent.isEmpty());
}

TEST(Maintenance, PumpButtonsAndAutoPump)
{
    KivoPrintProcessWid page(QStringLiteral("SN1"), QStringLiteral("MORVO 2"));
    Commands commands(&page);
    PrintLogTest::Service service;
    PrinterWidgetForm* ui = probe(page).form();
    // click() does nothing on a disabled button, so the clicks below need the page to have enabled
    // the fill button by then.
    probe(page)->reply(32);
    // setChecked emits no clicked signal, so this sends no command; it only sets up the state that
    // the fill click must clear.
    ui->redrawbtn->setChecked(true);
    ui->fillbtn->click();
    EXPECT_FALSE(ui->redrawbtn->isChecked());
    ui->fillbtn->click();
    page.on_autoPumpBtn_clicked(true);
    page.on_autoPumpBtn_clicked(false);
    // The first fill click sends 0 and the second sends 2, both without a value; the automatic
    // pump sends 11 with 1 for on and 0 for off.
    EXPECT_EQ(commands.sent, (QList<QPair<int, int>>{{0, -1}, {2, -1}, {11, 1}, {11, 0}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return statistics(service).size() == 3; }, 5000));
    QList<int> codes = statistics(service);
    // The order in which the reports arrive is not part of the check, so the codes are sorted
    // before comparing.
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (QList<int>{2005, 3001, 3002}));
}

TEST(Maintenance, FunctionButtonsOffKeepTheSettingsButton)
{
    KivoPrintProcessWid page(QStringLiteral("SN1"), QStringLiteral("MORVO 2"));
    probe(page)->reply(32);
    page.onChangeFuncButtonStatus(false);
    EXPECT_FALSE(probe(page).form()->cleanbtn->isEnabled());
    EXPECT_FALSE(probe(page).form()->fineAdjustZbtn->isEnabled());
    EXPECT_TRUE(probe(page).settingButton()->isEnabled());
}

TEST(Maintenance, ZResetOnOldFirmwareAsksOnceWhileReleased)
{
    KivoPrintProcessWid page(QStringLiteral("SN1"), QStringLiteral("MORVO 2"));
    // 5.3 is the last row of the gate test without the release dialog, so the release is settled
    // by a plain question.
    probe(page)->reply(FeedbackFirmwareVersion, 5, 3);
    Commands commands(&page);
    PrintLogTest::Service service;
    press(QStringLiteral("Yes"));
    page.onResetbtn_clicked();
    EXPECT_EQ(commands.sent, (QList<QPair<int, int>>{{6, -1}}));
    // The release report repeats with every poll while the question is open: one question.
    int questions = 0;
    // The hook runs while the question is open, so the ten release reports arrive in the middle of
    // it. The counter rises once for each run of this answer.
    press(QStringLiteral("Yes"), [&](QWidget*) {
        ++questions;
        for (int poll = 0; poll < 10; ++poll)
            probe(page)->reply(FeedbackZReleased);
    });
    // The checks that follow rely on this call returning only after the question has been
    // answered.
    probe(page)->reply(FeedbackZReleased);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(commands.sent.last(), qMakePair(5, -1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return statistics(service).contains(5001); }, 5000));
}

TEST(TimeDialog, OpensWithTenAndTakesOneToNinetyNine)
{
    kivoInputTime dialog(nullptr, QStringLiteral("Mixing"), QStringLiteral("Please set Mix Time."),
                         QStringLiteral("Mix Time cannot be null or empty."));
    EXPECT_EQ(dialog.timeField()->text(), QStringLiteral("10"));
    const QValidator* validator = dialog.timeField()->validator();
    for (const char* text : {"0", "05", "100"}) {
        QString value = QLatin1String(text);
        int position = value.size();
        // A validator may call a partly typed text Intermediate instead of Invalid, so the check
        // only demands that it is not Acceptable.
        EXPECT_NE(validator->validate(value, position), QValidator::Acceptable) << text;
    }
    press(QStringLiteral("OK"));
    // exec() hands back the chosen number itself as the dialog's result, here the untouched 10.
    EXPECT_EQ(dialog.exec(), 10);
    dialog.timeField()->setText(QStringLiteral("99"));
    press(QStringLiteral("OK"));
    EXPECT_EQ(dialog.exec(), 99);

    // Empty: 0 and the caller's warning.
    dialog.timeField()->clear();
    QString warning;
    // OK on an empty field opens a warning box from within the click, so the box's answer is armed
    // before the click happens.
    press(QStringLiteral("OK"), [&warning](QWidget*) {
        KivoTest::answerNextModal([&warning](QWidget* box) {
            for (QLabel* label : box->findChildren<QLabel*>())
                warning += label->text();
            static_cast<QDialog*>(box)->reject();
        });
    });
    // 0 is also a time that KivoMaintenanceState::timeAccepted refuses, so an empty field cannot
    // pass for a valid time.
    EXPECT_EQ(dialog.exec(), 0);
    EXPECT_TRUE(warning.contains(QStringLiteral("Mix Time cannot be null or empty.")));
}
