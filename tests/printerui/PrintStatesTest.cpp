// The control page following its printer's replies without a printer: state edges and bursts,
// the faces and buttons of each state, the pump, print progress, and the status displays (times,
// temperature, job name, resin pictures, firmware gates, accessory reminders).
#include "KivoButton.h"
#include "KivoCircleWid.h"
#include "KivoPrintJobState.h"
#include "KivoPrintProcessWid.h"
#include "KivoPrintStatusRows.h"
#include "KivoPrinterReports.h"
#include "KivoTaskValueLabel.h"
#include "PrintPageProbe.h"
#include "PrinterFeedbackTypes.h"
#include "PrinterWidgetForm.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using KivoTest::probe;

namespace {

// Counts the modal boxes that come up while the call runs, closing each. The watching timer
// lives only for the call, so nothing of it is left to answer a later box.
int boxesDuring(const std::function<void()>& call, QString* texts = nullptr)
{
    int count = 0;
    QTimer poll;
    // An interval of 0 fires on each pass of the event loop. That includes the nested loop of a
    // box's exec(), in which the call is blocked while the box is up.
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        // A box that is not on screen yet is left for a later tick, so it is closed and counted
        // only once it has really been shown.
        if (!box || !box->isVisible())
            return;
        ++count;
        // The texts are read before the box is closed, since it may be destroyed as soon as its
        // exec() returns. Several boxes append to the same string, one line for each label.
        if (texts) {
            for (QLabel* label : box->findChildren<QLabel*>())
                *texts += label->text() + QLatin1Char('\n');
        }
        // Needs the modal widget to be a QDialog. Rejecting it ends its exec() and lets the call
        // go on, perhaps to the next box.
        static_cast<QDialog*>(box)->reject();
    });
    poll.start();
    // Only boxes raised before the call returns are counted; one that the call merely schedules
    // for later finds the timer gone.
    call();
    return count;
}

bool functionButtonsEnabled(const KivoPrintProcessWid& page)
{
    // All four buttons have to agree. With some on and some off, this function and
    // functionButtonsDisabled both return false, so a half-switched page fails whichever of them a
    // test uses.
    PrinterWidgetForm* ui = probe(page).form();
    return ui->cleanbtn->isEnabled() && ui->detectbtn->isEnabled() && ui->resetZbtn->isEnabled()
        && ui->fineAdjustZbtn->isEnabled();
}

bool functionButtonsDisabled(const KivoPrintProcessWid& page)
{
    PrinterWidgetForm* ui = probe(page).form();
    return !ui->cleanbtn->isEnabled() && !ui->detectbtn->isEnabled() && !ui->resetZbtn->isEnabled()
        && !ui->fineAdjustZbtn->isEnabled();
}

} // namespace

TEST(PrintStates, BurstsActOnEdgesAndAnnouncePrintingWhileVisible)
{
    KivoPrintProcessWid page(QStringLiteral("SN1"), QStringLiteral("MORVO 2"));
    // The announcement depends on visibility, so the page is shown before the first reply.
    page.show();
    QSignalSpy printing(&page, &KivoPrintProcessWid::isPrinting);
    // Starting from 32 makes the 31 that follows a real change of state, which is what enables the
    // pause button.
    probe(page)->reply(32);
    probe(page)->reply(31);
    ASSERT_TRUE(page.circle()->pauseButton()->isEnabled());
    // A repeated state changes nothing: a face disabled by hand stays disabled.
    page.circle()->pauseButton()->setEnabled(false);
    probe(page)->reply(31);
    probe(page)->reply(31);
    EXPECT_FALSE(page.circle()->pauseButton()->isEnabled()) << "acts once";
    // One for the first 31 and one for each of the two repetitions: the announcement follows every
    // report, while the buttons follow changes only.
    EXPECT_EQ(printing.size(), 3) << "every repetition while visible";
    probe(page)->reply(32);
    EXPECT_EQ(printing.size(), 3) << "32 never announces printing";
    // Hiding comes last and 31 is sent again from 32, so even a true change of state is not
    // announced while the page is hidden.
    page.hide();
    probe(page)->reply(31);
    EXPECT_EQ(printing.size(), 3) << "hidden: nothing";
}

TEST(PrintStates, EachStateSetsFacesAndButtons)
{
    KivoPrintProcessWid page(QStringLiteral("SN1"), QStringLiteral("MORVO 2"));
    KivoCircleWid* ring = page.circle();
    PrinterWidgetForm* ui = probe(page).form();
    struct Row
    {
        int state;
        KivoButton* face;
        bool faceEnabled;
        bool cancel;
        bool functions;
    };
    // The order matters: each state differs from the one before, so each reply is acted on. State
    // 10 offers resume and gives the functions back, and 12 returns to the pause face with them
    // off. State 6 shows the start face disabled, with cancel as the way out.
    const Row rows[] = {
        {6, ring->startButton(), false, true, false}, {31, ring->pauseButton(), true, true, false},
        {10, ring->resumeButton(), true, true, true}, {12, ring->pauseButton(), true, true, false},
        {32, ring->startButton(), true, false, true},
    };
    for (const Row& row : rows) {
        probe(page)->reply(row.state);
        EXPECT_EQ(page.getPrinterStatus(), row.state);
        EXPECT_FALSE(row.face->isHidden()) << row.state;
        EXPECT_EQ(row.face->isEnabled(), row.faceEnabled) << row.state;
        EXPECT_EQ(ui->cancel_job->isEnabled(), row.cancel) << row.state;
        // The pump buttons do not follow the print state; they stay on in all five rows because no
        // pump is running.
        EXPECT_TRUE(ui->fillbtn->isEnabled()) << row.state << ": pump buttons";
        EXPECT_TRUE(row.functions ? functionButtonsEnabled(page) : functionButtonsDisabled(page)) << row.state;
    }
    // 5: the disconnected look (the session forgets the state when its link goes; the page only
    // shows it).
    page.disableAllPanelStatus();
    // The last row left this button enabled, so the call above is what turned it off.
    EXPECT_FALSE(ring->startButton()->isEnabled());
    EXPECT_FALSE(ui->fillbtn->isEnabled());
    EXPECT_TRUE(functionButtonsDisabled(page));
}

TEST(PrintStates, BusyPumpKeepsFunctionsOffAndT1HasNoPump)
{
    KivoPrintProcessWid page(QStringLiteral("SN1"), QStringLiteral("MORVO 2"));
    probe(page)->reply(31);
    // 19 sets the pump going: its own button is checked, the opposite one is blocked and the
    // animation covers the ring.
    probe(page)->reply(19);
    EXPECT_TRUE(probe(page).form()->redrawbtn->isChecked());
    EXPECT_FALSE(probe(page).form()->fillbtn->isEnabled());
    EXPECT_FALSE(page.circle()->overlay()->isHidden()) << "the animation shows";
    // State 10 alone would enable the functions, as the table in EachStateSetsFacesAndButtons
    // shows. The running pump holds them back, while the ring still changes to its resume face.
    probe(page)->reply(10);
    EXPECT_FALSE(page.circle()->resumeButton()->isHidden());
    EXPECT_TRUE(functionButtonsDisabled(page)) << "draining";
    // 21 ends the pump's work, which releases the button and hides the animation.
    probe(page)->reply(21);
    EXPECT_FALSE(probe(page).form()->redrawbtn->isChecked());
    EXPECT_TRUE(page.circle()->overlay()->isHidden());

    KivoPrintProcessWid t1(QStringLiteral("SN2"), QStringLiteral("T1"));
    // Goes through print states and pump codes and ends on 32, where a MORVO 2 has its pump
    // buttons enabled. None of the replies may switch them on for this model.
    for (const int code : {32, 6, 31, 10, 17, 21, 32})
        probe(t1)->reply(code);
    EXPECT_FALSE(probe(t1).form()->fillbtn->isEnabled());
    EXPECT_FALSE(probe(t1).form()->autoPumpBtn->isEnabled());
    EXPECT_FALSE(probe(t1).form()->ResinLevelbtn->isEnabled());
}

TEST(PrintStates, ProgressMovesRingLayerAndRemainingTime)
{
    KivoPrintProcessWid page(QStringLiteral("SN1"), QStringLiteral("MORVO 2"));
    probe(page)->reply(31);
    probe(page)->reply(FeedbackLayerCount, 200);
    probe(page)->reply(FeedbackPrintTime, 1000);
    // Layers are reported from 0, so 49 is the 50th layer. 50 of 200 is 25 percent, which leaves
    // 750 of the 1000 seconds, or 00:12:30. The count and the total time have to be known before
    // this.
    emit probe(page)->receiver()->changeProcessSignal(49);
    EXPECT_EQ(page.circle()->progress(), 25);
    EXPECT_EQ(probe(page).form()->currentLayer_value->text(), QStringLiteral("50/200"));
    EXPECT_EQ(probe(page).form()->remaining_value->text(), QStringLiteral("00:12:30"));
    // Would read 49/200; a layer lower than the one shown is ignored.
    emit probe(page)->receiver()->changeProcessSignal(48);
    EXPECT_EQ(probe(page).form()->currentLayer_value->text(), QStringLiteral("50/200")) << "never backwards";
    // Would be layer 201 of 200, so it is dropped and the ring keeps its value.
    emit probe(page)->receiver()->changeProcessSignal(200);
    EXPECT_EQ(page.circle()->progress(), 25) << "beyond the count";

    probe(page)->reply(FeedbackModelName, QStringLiteral("ring"));
    // The change to idle clears the job's rows, including the name set just before; the volume
    // keeps only its unit.
    probe(page)->reply(32);
    EXPECT_EQ(probe(page).form()->estimated_value->text(), QStringLiteral("00:00:00"));
    EXPECT_EQ(probe(page).form()->remaining_value->text(), QStringLiteral("00:00:00"));
    EXPECT_EQ(probe(page).form()->volume_value->text(), QStringLiteral("mL"));
    EXPECT_TRUE(probe(page).form()->currentLayer_value->text().isEmpty());
    EXPECT_TRUE(KivoTaskValueLabel::wholeTextOf(probe(page).form()->modelname_value).isEmpty());
    EXPECT_EQ(page.circle()->progress(), 0);
    // The clearing also forgot the layer reached, so a new job can begin at 0. Otherwise the rule
    // against going backwards would hold the display at 50.
    probe(page)->reply(FeedbackLayerCount, 200);
    probe(page)->reply(31);
    emit probe(page)->receiver()->changeProcessSignal(0);
    EXPECT_EQ(probe(page).form()->currentLayer_value->text(), QStringLiteral("1/200")) << "layer 0 accepted again";
}

TEST(PrinterReports, TemperatureTextAndItsRange)
{
    struct Case
    {
        int value;
        const char* text;
    };
    // The cases show two scales. 25 is taken as whole degrees, while 37500 is divided by 1500 and
    // gives 25 as well; Fahrenheit is 25 * 9 / 5 + 32 = 77. Both -150 and 150 still count as whole
    // degrees. 300000 becomes 200 and -226500 becomes -151, which lie outside the range and give
    // an empty text.
    for (const Case& c : {Case{25, "25.0\u00B0C 77.0\u00B0F"}, Case{25 * 1500, "25.0\u00B0C 77.0\u00B0F"},
                          Case{-150, "-150.0\u00B0C -238.0\u00B0F"}, Case{150, "150.0\u00B0C 302.0\u00B0F"},
                          Case{200 * 1500, ""}, Case{-151 * 1500, ""}})
        EXPECT_EQ(KivoPrinterReports::temperatureText(c.value), QString::fromUtf8(c.text)) << c.value;
}

// A wired-connection report counts as a change only when it differs from the last one (none at
// first); the series asks for the update parameters only the first time.
TEST(PrinterReports, ChangesAndFirstReports)
{
    KivoPrinterReports reports;
    // A fresh object counts as not connected, so a first report of 0 changes nothing.
    EXPECT_FALSE(reports.takeEthernetState(0));
    EXPECT_FALSE(reports.ethernetConnected());
    EXPECT_TRUE(reports.takeEthernetState(1));
    EXPECT_TRUE(reports.ethernetConnected());
    EXPECT_FALSE(reports.takeEthernetState(1));
    EXPECT_TRUE(reports.takeEthernetState(0));

    EXPECT_TRUE(reports.takeSeries(QStringLiteral("M2")));
    // The result says whether this was the first report, not whether the value changed: M3 differs
    // from M2 and is stored, yet false comes back.
    EXPECT_FALSE(reports.takeSeries(QStringLiteral("M3")));
    EXPECT_EQ(reports.series(), QStringLiteral("M3"));

    EXPECT_TRUE(reports.version().isEmpty());
    // The parts are joined as they are, so minor 14 stays "14".
    reports.setFirmware(5, 14);
    EXPECT_EQ(reports.version(), QStringLiteral("5.14"));
}

// While the printer is idle the job's rows keep what they show; a forced write (the page's clearing)
// and any write while it prints go through. The printer's own rows follow every report.
TEST(PrintStatusRows, IdleKeepsTheJobsRowsUnlessForced)
{
    QWidget host;
    PrinterWidgetForm form;
    form.setupUi(&host);
    KivoPrintJobState job;
    // Comes before the first writes, because unforced writes are dropped while the job is idle.
    // The rows keep a pointer to the job, so later changes of its state take effect without
    // telling them.
    job.recordPrintState(FeedbackStatePrinting);
    KivoPrintStatusRows rows(&form, &job);
    // 3725 seconds are 1 * 3600 + 2 * 60 + 5, hence 01:02:05.
    rows.setEstimatedTime(3725, false);
    rows.setVolume(QStringLiteral("12.35"), false);
    // The name has 15 characters; the first 12 are kept and three dots follow.
    rows.setModelName(QStringLiteral("bracket_left_v3"), false);
    EXPECT_EQ(form.estimated_value->text(), QStringLiteral("01:02:05"));
    EXPECT_EQ(form.volume_value->text(), QStringLiteral("12.35mL"));
    EXPECT_EQ(KivoTaskValueLabel::wholeTextOf(form.modelname_value), QStringLiteral("bracket_left..."));

    job.recordPrintState(FeedbackStateIdle);
    // These values differ from the ones shown, so the unchanged texts below prove that the writes
    // were dropped.
    rows.setEstimatedTime(60, false);
    rows.setRemainingTime(60, false);
    rows.setVolume(QStringLiteral("1.00"), false);
    EXPECT_EQ(form.estimated_value->text(), QStringLiteral("01:02:05"));
    EXPECT_EQ(form.volume_value->text(), QStringLiteral("12.35mL"));
    rows.setRemainingTime(0, true);
    // An empty volume clears the number but leaves the unit standing.
    rows.setVolume(QString(), true);
    EXPECT_EQ(form.remaining_value->text(), QStringLiteral("00:00:00"));
    EXPECT_EQ(form.volume_value->text(), QStringLiteral("mL"));

    // A total of 0 means that the layer count is not known, and the row stays blank. The job is
    // still idle here, yet the next call writes 3/200: this row is not held back by the idle
    // state.
    rows.setPrintingLayer(3, 0);
    EXPECT_TRUE(form.currentLayer_value->text().isEmpty()) << "no total yet";
    rows.setPrintingLayer(3, 200);
    EXPECT_EQ(form.currentLayer_value->text(), QStringLiteral("3/200"));
    // isVisible() is true only when the parents are shown too, so without this the lid check would
    // fail whatever the row did.
    host.show();
    rows.setLidStatus(1);
    EXPECT_TRUE(form.lid_value->isVisible());
    rows.setLidStatus(0);
    EXPECT_FALSE(form.lid_value->isVisible());
}

TEST(StatusDisplay, TimesTemperaturesAndNames)
{
    EXPECT_EQ(KivoPrintStatusRows::timeText(3725), QStringLiteral("01:02:05"));
    // Hours do not wrap into days: 360000 / 3600 is 100, and the field widens to three digits.
    EXPECT_EQ(KivoPrintStatusRows::timeText(360000), QStringLiteral("100:00:00"));

    KivoPrintProcessWid page(QStringLiteral("SN1"), QStringLiteral("MORVO 2"));
    // Puts the page in the printing state first; while idle it would keep the old name and volume
    // and ignore the reports below.
    probe(page)->reply(31);
    probe(page)->reply(FeedbackLedTemperature, 25 * 1500);
    EXPECT_EQ(probe(page).form()->temperature_value->text(), QStringLiteral("25.0\u00B0C 77.0\u00B0F"));
    // 300000 / 1500 is 200 degrees, beyond the range. The empty text that results is not written,
    // so the last good reading stays.
    probe(page)->reply(FeedbackLedTemperature, 200 * 1500);
    EXPECT_EQ(probe(page).form()->temperature_value->text(), QStringLiteral("25.0\u00B0C 77.0\u00B0F")) << "unchanged";

    // Exactly 12 characters, the longest name shown uncut.
    probe(page)->reply(FeedbackModelName, QStringLiteral("twelve_chars"));
    EXPECT_EQ(KivoTaskValueLabel::wholeTextOf(probe(page).form()->modelname_value), QStringLiteral("twelve_chars"));
    // 13 characters, so the last one gives way to the dots. The tags count as ordinary characters
    // because the label shows plain text.
    probe(page)->reply(FeedbackModelName, QStringLiteral("<b>irteen</b>"));
    EXPECT_EQ(KivoTaskValueLabel::wholeTextOf(probe(page).form()->modelname_value), QStringLiteral("<b>irteen</b..."));
    EXPECT_EQ(probe(page).form()->modelname_value->textFormat(), Qt::PlainText) << "printer texts are not markup";
    // Qt guesses whether a tool tip is rich text, so the name has to be escaped before it is set.
    // The tip holds the full name, not the cut one.
    EXPECT_EQ(probe(page).form()->modelname_value->toolTip(),
              Qt::convertFromPlainText(QStringLiteral("<b>irteen</b>"), Qt::WhiteSpaceNoWrap))
        << "the tool tip shows the name as the text it is";

    // 12345 is divided by 1000 and shown with two decimals, 12.35.
    probe(page)->reply(FeedbackResinVolume, 12345);
    EXPECT_EQ(probe(page).form()->volume_value->text(), QStringLiteral("12.35mL"));
    probe(page)->reply(FeedbackLid, 1);
    // This page is never shown, so isVisible() would be false in either case; isHidden() tells
    // whether the label itself was switched off.
    EXPECT_FALSE(probe(page).form()->lid_value->isHidden());
    probe(page)->reply(FeedbackLid, 0);
    EXPECT_TRUE(probe(page).form()->lid_value->isHidden());
}

TEST(StatusDisplay, FirmwareGatesMixAndPrintLog)
{
    struct Case
    {
        int major;
        int minor;
        bool mixHidden;
        bool logShown;
    };
    // 5.12 gives the same result as 5.3, not as 5.4, so the print log does not simply follow the
    // minor number. The mix button appears only in the 6.0 case.
    for (const Case& c :
         {Case{5, 3, true, false}, Case{5, 4, true, true}, Case{5, 12, true, false}, Case{6, 0, false, true}}) {
        // A new page for each version, so nothing switched by the previous case is left over.
        KivoPrintProcessWid page(QStringLiteral("SN1"), QStringLiteral("MORVO 2"));
        probe(page)->reply(FeedbackFirmwareVersion, c.major, c.minor);
        EXPECT_EQ(probe(page).form()->mixBtn->isHidden(), c.mixHidden) << c.major << "." << c.minor;
        EXPECT_EQ(!probe(page).form()->printLog->isHidden(), c.logShown) << c.major << "." << c.minor;
        EXPECT_EQ(probe(page).form()->printerVersion_lbl->text(), QStringLiteral("%1.%2").arg(c.major).arg(c.minor));
    }
}

TEST(StatusDisplay, ResinPicturesAndOneWarningPerStart)
{
    const auto picture = [](QLabel* label) { return label->property("picture").toString(); };
    KivoPrintProcessWid pro(QStringLiteral("SN1"), QStringLiteral("MORVO 2 PRO"));
    // On this model the first number is a code, not an amount: 0x30 gives the green bottle and
    // 0x03 the red one. No box is expected from a bottle that is full enough.
    EXPECT_EQ(boxesDuring([&] { probe(pro)->reply(FeedbackResinLevels, 0x30, 177); }), 0);
    EXPECT_EQ(picture(probe(pro).form()->resin_pool_value), QStringLiteral(":/image/tank_y.png"));
    EXPECT_EQ(picture(probe(pro).form()->resin_bottle_value), QStringLiteral(":/image/bottle_g.png"));
    // Arms the warning, as a new start would. The first low report uses it up, so the same report
    // sent again raises no box.
    pro.setReminderStatus(true);
    QString texts;
    EXPECT_EQ(boxesDuring([&] { probe(pro)->reply(FeedbackResinLevels, 0x03, 177); }, &texts), 1);
    EXPECT_TRUE(texts.contains(QStringLiteral("Not enough resin in bottle.")));
    EXPECT_EQ(picture(probe(pro).form()->resin_bottle_value), QStringLiteral(":/image/bottle_r.png"));
    EXPECT_EQ(boxesDuring([&] { probe(pro)->reply(FeedbackResinLevels, 0x03, 177); }), 0) << "once per start";

    KivoPrintProcessWid plus(QStringLiteral("SN2"), QStringLiteral("MORVO PLUS"));
    struct Case
    {
        int bottle;
        int tank;
        const char* bottlePicture;
        const char* tankPicture;
    };
    // Here the numbers are amounts, and the first two rows sit on either side of a limit: a bottle
    // at 159 is red and at 160 yellow, a tank at 4999 is red and at 5000 yellow. 480 and 10000
    // give green.
    for (const Case& c : {Case{159, 4999, ":/image/bottle_r.png", ":/image/tank_r.png"},
                          Case{160, 5000, ":/image/bottle_y.png", ":/image/tank_y.png"},
                          Case{480, 10000, ":/image/bottle_g.png", ":/image/tank_g.png"}}) {
        // Armed again for each row, so that a missing box is due to the level and not to a warning
        // already used up.
        plus.setReminderStatus(true);
        const int boxes = boxesDuring([&] { probe(plus)->reply(FeedbackResinLevels, c.bottle, c.tank); });
        // In the first row bottle and tank are both red, yet one box comes.
        EXPECT_EQ(boxes, c.bottle <= 159 ? 1 : 0) << c.bottle;
        EXPECT_EQ(picture(probe(plus).form()->resin_bottle_value), QLatin1String(c.bottlePicture)) << c.bottle;
        EXPECT_EQ(picture(probe(plus).form()->resin_pool_value), QLatin1String(c.tankPicture)) << c.tank;
    }
}

TEST(StatusDisplay, PumpReminderOnceAboveThreeHundredHoursOnNewerFirmware)
{
    struct Case
    {
        int minor;
        int minutes;
        int boxes;
    };
    // The report is in minutes: 18000 / 60 is exactly 300 hours and not yet above the limit, while
    // 18001 is. With firmware 4.4 the same 18001 raises nothing.
    for (const Case& c : {Case{5, 18000, 0}, Case{5, 18001, 1}, Case{4, 18001, 0}}) {
        KivoPrintProcessWid page(QStringLiteral("SN1"), QStringLiteral("MORVO 2"));
        // The version has to be known before the hours arrive, because it decides whether the
        // reminder applies.
        probe(page)->reply(FeedbackFirmwareVersion, 4, c.minor);
        QString texts;
        EXPECT_EQ(boxesDuring([&] { probe(page)->reply(FeedbackResinPumpHours, c.minutes); }, &texts), c.boxes)
            << c.minor << " " << c.minutes;
        if (c.boxes) {
            // 18001 minutes are 300.02 hours, shown with one decimal as 300.0.
            EXPECT_TRUE(texts.contains(QStringLiteral("300.0 hours"))) << texts.toStdString();
        }
        EXPECT_EQ(boxesDuring([&] { probe(page)->reply(FeedbackResinPumpHours, c.minutes); }), 0) << "once";
    }
}

TEST(StatusDisplay, PrinterNameFillsTheAliasUnlessEdited)
{
    KivoPrintProcessWid page(QStringLiteral("SN1"), QStringLiteral("MORVO 2"));
    probe(page)->reply(FeedbackPrinterName, QStringLiteral("Lab-3"));
    EXPECT_EQ(probe(page).form()->printerAlias_edit->text(), QStringLiteral("Lab-3"));
    // An alias field that is not read-only counts as being edited, and a name reported meanwhile
    // must not overwrite what the user is typing.
    probe(page).form()->printerAlias_edit->setReadOnly(false);
    probe(page)->reply(FeedbackPrinterName, QStringLiteral("Other"));
    EXPECT_EQ(probe(page).form()->printerAlias_edit->text(), QStringLiteral("Lab-3")) << "being edited";
}
