// The maintenance column's dialogs: the Z-axis zero reset of newer firmware, the Z-axis
// compensation, the resin-level sensor dialog with its bottle and tank calibrations. Flows run
// through a control page bound over TCP to the emulated printer, whose maintenance side scripts
// the sensor readings and records what was stored; the dialogs' own rules are driven directly.
// Every box and dialog is answered from the event loop.
#include "FakeUsbBackend.h"
#include "KivoFakeShell.h"
#include "KivoModalAnswerer.h"
#include "KivoNumberEntryGestures.h"
#include "KivoNumberFieldChecks.h"
#include "KivoReadableCheck.h"
#include "PrintLogTestSupport.h"
#include "PrintPageProbe.h"
#include "ScriptedDeviceBar.h"

#include "KivoCalBottleDialog.h"
#include "KivoCalPoolDialog.h"
#include "KivoLineEdit.h"
#include "KivoPrintProcessWid.h"
#include "KivoPrinterEmulator.h"
#include "KivoPrinterReceiver.h"
#include "KivoPrinterSession.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoPushButton.h"
#include "KivoResetZAxizDlg.h"
#include "KivoResinLevelDialog.h"
#include "KivoShellAccess.h"
#include "KivoTextButton.h"
#include "PrinterFeedbackTypes.h"
#include "PrinterWidgetForm.h"
#include "kivoInputTime.h"
#include "kivofineadjustzdialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QValidator>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using KivoTest::probe;

namespace {

const QHostAddress kMaintLoopback(QStringLiteral("127.0.0.1"));
// The emulated printer answers under this serial number and the pages are made with it. The
// dialogs' setSN and the bar's getDevicePanel are called with the same value.
const QString kMaintSerial = QStringLiteral("KV0450EMU000000000052");

QPushButton* maintButton(QWidget* window, const char* name)
{
    // Looks the button up by object name among the window's descendants. A missing name is
    // recorded as a failure and null is returned, so the callers that chain a click need the name
    // to exist.
    auto* button = window->findChild<QPushButton*>(QLatin1String(name));
    EXPECT_NE(button, nullptr) << "no button " << name;
    return button;
}

QLineEdit* maintField(QWidget* window, const char* name)
{
    // Unlike maintButton this reports nothing when the field is missing: it returns null, and the
    // callers use the result directly.
    return window->findChild<QLineEdit*>(QLatin1String(name));
}

// Answers the next modal window: `before` runs first (to queue the answer of a window the click
// opens), then the visible button with that text or object name is clicked.
void maintPressNext(const QString& button, std::function<void(QWidget*)> before = {})
{
    // A modal window blocks its caller until it is closed, so this has to be called before the
    // action that opens the window. The answer runs later from the event loop, after this function
    // has returned, which is why button and before are captured by value.
    KivoTest::answerNextModal([button, before](QWidget* modal) {
        // The click below may itself open a further modal window and not return until that one is
        // closed. Its answer therefore has to be queued here, ahead of the click.
        if (before)
            before(modal);
        // The name is compared with the shown text and with the object name, so "Yes" and
        // "m_pMessageboxBtnNo" both work. Hidden buttons are passed over, and the return after the
        // click limits the answer to one press.
        for (QPushButton* push : modal->findChildren<QPushButton*>()) {
            if ((push->text() == button || push->objectName() == button) && push->isVisible()) {
                push->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << button.toStdString();
    });
}

// The texts of the next modal box, which is then closed.
void maintReadBox(QString* texts)
{
    // The box is read after this function has returned, so the string must outlive it. Label texts
    // are appended, one per line: a caller that reuses its string clears it first. The box must be
    // a QDialog for the cast to hold.
    KivoTest::answerNextModal([texts](QWidget* box) {
        for (QLabel* label : box->findChildren<QLabel*>())
            *texts += label->text() + QLatin1Char('\n');
        static_cast<QDialog*>(box)->reject();
    });
}

// Every user and factory command a page emits, as "u7", "u8:320", "f32:10,11".
struct MaintSentCommands
{
    explicit MaintSentCommands(KivoPrintProcessWid* page)
    {
        using P = KivoPrinterSession;
        // The commands are overloaded signals, so each argument count needs a connection of its
        // own, chosen with QOverload. The page is the context object: the connections end with the
        // page and not with this recorder, which has to stay in place while commands are sent.
        QObject::connect(page->session(), QOverload<int>::of(&P::sendUserCommand), page,
                         [this](int code) { sent << QStringLiteral("u%1").arg(code); });
        QObject::connect(page->session(), QOverload<int, int>::of(&P::sendUserCommand), page,
                         [this](int code, int value) { sent << QStringLiteral("u%1:%2").arg(code).arg(value); });
        QObject::connect(page->session(), QOverload<int>::of(&P::sendFactoryCommand), page,
                         [this](int code) { sent << QStringLiteral("f%1").arg(code); });
        QObject::connect(page->session(), QOverload<int, int>::of(&P::sendFactoryCommand), page,
                         [this](int code, int value) { sent << QStringLiteral("f%1:%2").arg(code).arg(value); });
        QObject::connect(
            page->session(), QOverload<int, int, int>::of(&P::sendFactoryCommand), page,
            [this](int code, int one, int two) { sent << QStringLiteral("f%1:%2,%3").arg(code).arg(one).arg(two); });
    }
    QStringList sent;
};

QList<int> maintUsageEvents(const PrintLogTest::Service& service)
{
    // Takes the "ope" number of each body posted to the statistics path. A body without a whole
    // number there would count as 0, so it would show up in an exact comparison instead of
    // vanishing.
    QList<int> codes;
    for (const QJsonObject& body : service.bodies("/statistics/data"))
        codes.append(body.value("ope").toInt());
    return codes;
}

// The printer on loopback; made before the page, whose link reads its ports when it is made.
struct MaintEmulatedPrinter
{
    MaintEmulatedPrinter(const QString& model, int major, int minor)
        : printer(std::make_shared<KivoEmuPrinter>(kMaintSerial, model))
        , emulator(std::make_unique<KivoPrinterEmulator>(printer))
    {
        // The firmware numbers are set before the emulator listens, so no client can connect and
        // be told other ones. The port handed to the settings is known once listening has begun. A
        // constructor cannot use ASSERT_TRUE, hence the EXPECT_TRUE.
        printer->knobs().firmwareMajor = major;
        printer->knobs().firmwareMinor = minor;
        EXPECT_TRUE(emulator->listen(kMaintLoopback));
        settings = std::make_unique<PrinterTest::LoopbackSettings>(emulator->port());
    }

    // Connects the hidden page's link and waits for the first status (an idle printer). The
    // status record carries the firmware only when both its numbers are above 0.
    bool bind(KivoPrintProcessWid* page)
    {
        page->initWifiDevice(kMaintLoopback);
        // A shown page links by itself, but the pages bound here need not be shown, so the connect
        // signal is emitted on the session directly. The address must have been given first.
        emit page->session()->connectToPrinter();
        if (!QTest::qWaitFor([page] { return probe(page)->isNetworkConnected(); }, 5000))
            return false;
        // One tick sends one poll, and its answer sets the page's status. Waiting for idle proves
        // the whole way to the printer and back; a printer in another state would let this run
        // into its five seconds and return false.
        page->onTimerTicked();
        return QTest::qWaitFor([page] { return page->getPrinterStatus() == FeedbackStateIdle; }, 5000);
    }

    // The user (0x13) and factory (0x15) frames received, as "u13:05", "u7:0a", "f31".
    QStringList maintenanceFrames() const
    {
        // Turns the recorded frames into short texts in the order received. Other groups are
        // skipped, so the expected lists do not depend on how often a test polled. The numbers are
        // frame codes, which differ from the command codes in MaintSentCommands.
        QStringList frames;
        for (const KivoEmuPrinter::Record& record : printer->records()) {
            const quint16 group = record.frame.group;
            if (group != 0x13 && group != 0x15)
                continue;
            // The code is written in decimal and the payload in hex: group 0x13, code 7 with the
            // single byte 10 becomes "u7:0a". For other codes the payload is left out, so a stored
            // compensation appears as "u16" without its steps.
            QString text = QStringLiteral("%1%2").arg(group == 0x13 ? 'u' : 'f').arg(record.frame.code);
            // The sub-command of 13 and the time of cleaning (7) and mixing (30).
            const quint16 code = record.frame.code;
            if (group == 0x13 && (code == 13 || code == 7 || code == 30))
                text += QLatin1Char(':') + QString::fromLatin1(record.frame.payload.toHex());
            frames << text;
        }
        return frames;
    }

    // Shared with the emulator, which is built from it in the initializer list, so it has to stay
    // declared first. Tests use it to script readings and to read back what was stored.
    std::shared_ptr<KivoEmuPrinter> printer;
    std::unique_ptr<KivoPrinterEmulator> emulator;
    std::unique_ptr<PrinterTest::LoopbackSettings> settings;
};

// The shell with a printer list bar that holds the control pages, for the dialogs that find their
// page by serial number.
struct MaintMainWindow
{
    MaintMainWindow()
    {
        // Without this, Qt may end the application's event loop when the last visible window
        // closes, and these tests close one window after another.
        QApplication::setQuitOnLastWindowClosed(false);
        shell.bar = &devices;
    }
    KivoDeviceInformationBar* bar() { return &devices; }

    // The bar is constructed with the shell's window, so the shell must be declared before it.
    // Destruction runs in reverse, and the bar is gone before that window is.
    KivoTest::FakeShell shell;
    KivoTest::ScriptedDeviceBar devices{&shell.window};
};

// The current printer type for a scope.
struct MaintPrinterTypeScope
{
    // The type is held by one shared manager, so a change would reach later tests. The initializer
    // saves the old type before the body sets the new one, and the destructor puts it back, also
    // when an assertion leaves the test early.
    explicit MaintPrinterTypeScope(const QString& type)
        : previous(KivoPrinterTypeMgr::getInstance()->getPrinterType())
    {
        KivoPrinterTypeMgr::getInstance()->updatePrinterType(type);
    }
    ~MaintPrinterTypeScope() { KivoPrinterTypeMgr::getInstance()->updatePrinterType(previous); }
    QString previous;
};

} // namespace

// ---- The maintenance column against the printer ------------------------------------------------

struct MaintColumnCase
{
    int major;
    int minor;
    bool timeDialog;
};

class MaintenanceColumnThroughPage : public testing::TestWithParam<MaintColumnCase>
{
};

// Cleaning and mixing reach the printer with the fixed time 1 up to firmware 4.2 and with the
// asked time (10, as the dialog opens) after it; the pump buttons and the automatic pump follow.
TEST_P(MaintenanceColumnThroughPage, CommandsReachThePrinter)
{
    const MaintColumnCase c = GetParam();
    PrintLogTest::Service service;
    MaintEmulatedPrinter emulated(QStringLiteral("MORVO 2"), c.major, c.minor);
    KivoPrintProcessWid page(kMaintSerial, QStringLiteral("MORVO 2"));
    ASSERT_TRUE(emulated.bind(&page));
    // Of the three rows only 5.0 comes here. Its status record leaves the firmware out, while the
    // expected time 0a depends on the page knowing that it is newer than 4.2.
    if (c.minor == 0)
        probe(page)->reply(FeedbackFirmwareVersion, c.major, c.minor);
    // Drops the frames of the connection and the first poll, so that the comparison below starts
    // with the first button.
    emulated.printer->clearRecords();

    for (const auto& run : {std::function<void()>([&] { page.on_cleanbtn_clicked(); }),
                            std::function<void()>([&] { page.on_mixBtn_clicked(); })}) {
        // Both slots ask a question and block until it is answered, so the answer is queued before
        // run(). The OK for the time dialog is queued only when that dialog is expected; otherwise
        // it would be left waiting for some later window.
        maintPressNext(QStringLiteral("Yes"), [&c](QWidget*) {
            if (c.timeDialog)
                maintPressNext(QStringLiteral("OK"));
        });
        run();
    }
    PrinterWidgetForm* ui = probe(page).form();
    // Puts drain in the running state without a click; the expected frames contain none for this
    // line. Fill is enabled by hand because click() does nothing on a disabled button.
    ui->redrawbtn->setChecked(true);
    ui->fillbtn->setEnabled(true);
    ui->fillbtn->click();
    EXPECT_FALSE(ui->redrawbtn->isChecked()) << "fill unchecks drain";
    ui->fillbtn->click();
    page.on_autoPumpBtn_clicked(true);
    page.on_autoPumpBtn_clicked(false);

    const QString time = c.timeDialog ? QStringLiteral("0a") : QStringLiteral("01");
    // In order: cleaning and mixing with their time, fill started, fill stopped, automatic pump
    // on, automatic pump off. On 4.3 the first two are "u7:0a" and "u30:0a", on 4.2 "u7:01" and
    // "u30:01".
    const QStringList expected{"u7:" + time, "u30:" + time, "u11", "u12", "u14", "u15"};
    // Waits for at least the expected number and then compares the whole list, so a frame too many
    // that has arrived by then fails as well.
    EXPECT_TRUE(QTest::qWaitFor([&] { return emulated.maintenanceFrames().size() >= expected.size(); }, 5000));
    EXPECT_EQ(emulated.maintenanceFrames(), expected);
    EXPECT_TRUE(QTest::qWaitFor([&] { return maintUsageEvents(service).size() >= 4; }, 5000));
    QList<int> events = maintUsageEvents(service);
    // Six actions give four events. They are sorted because the test is about which events are
    // reported and not about the order in which the service received them.
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (QList<int>{2005, 2007, 3001, 3002})) << "mixing and stopping report nothing";
}

// 4.2 is the last firmware with the fixed time and 4.3 the first that asks. 5.0 guards the
// comparison itself: its minor number is below 2, so looking at the minor alone would treat it as
// old firmware.
INSTANTIATE_TEST_SUITE_P(Firmware, MaintenanceColumnThroughPage,
                         testing::Values(MaintColumnCase{4, 2, false}, MaintColumnCase{4, 3, true},
                                         MaintColumnCase{5, 0, true}),
                         [](const testing::TestParamInfo<MaintColumnCase>& info) {
                             // Test names may hold letters, digits and underscores, so 4.2 is
                             // written "v4_2".
                             return "v" + std::to_string(info.param.major) + "_" + std::to_string(info.param.minor);
                         });

// ---- Z-axis zero reset -------------------------------------------------------------------------

struct ZResetCase
{
    int major;
    int minor;
    bool dialog;
};

class ZResetThroughPage : public testing::TestWithParam<ZResetCase>
{
};

// The release report repeats with every poll until the reset: one question or dialog, whose
// answer resets the zero position on the printer.
TEST_P(ZResetThroughPage, ReleasedAxisOpensOneWindowAndTheAnswerResets)
{
    const ZResetCase c = GetParam();
    PrintLogTest::Service service;
    MaintEmulatedPrinter emulated(QStringLiteral("MORVO 2"), c.major, c.minor);
    KivoPrintProcessWid page(kMaintSerial, QStringLiteral("MORVO 2"));
    ASSERT_TRUE(emulated.bind(&page));
    // x.0 never arrives in a status record: told as the page's decoder would tell it.
    if (c.minor == 0)
        probe(page)->reply(FeedbackFirmwareVersion, c.major, c.minor);
    // The firmware decides which window opens, so the case means nothing unless the page has taken
    // the version over.
    ASSERT_EQ(page.getFirmWareVersion_big(), c.major);
    int released = 0;
    int idle = 0;
    // Counts the reports that reach the page, so that the test can wait for a given number of
    // polls to be answered instead of waiting for a fixed time.
    QObject::connect(probe(page).receiver(), QOverload<int>::of(&KivoPrinterReceiver::receiveFeedback), &page,
                     [&released, &idle](int code) {
                         released += code == FeedbackZReleased;
                         idle += code == FeedbackStateIdle;
                     });
    emulated.printer->clearRecords();

    QString windowClass;
    // Two windows are answered in turn. The first Yes makes the page ask for the release, and the
    // printer's answer to it opens the second window, so the second answer is queued before the
    // first Yes is clicked.
    maintPressNext(QStringLiteral("Yes"), [&](QWidget*) {
        // The printer's release answer opens the second step.
        KivoTest::answerNextModal(
            [&](QWidget* second) {
                windowClass = QString::fromLatin1(second->metaObject()->className());
                // Ten polls are answered while the second window is open, and each answer reports
                // the released axis again. The count is taken relative to before because release
                // reports may already have arrived.
                const int before = released;
                for (int poll = 0; poll < 10; ++poll)
                    page.onTimerTicked();
                EXPECT_TRUE(QTest::qWaitFor([&] { return released >= before + 10; }, 5000))
                    << "the polls report the released axis";
                // The dialog locks, unlocks and then confirms, which gives the frames u31 and u32
                // ahead of the reset. The plain question has just its Yes.
                if (c.dialog) {
                    maintButton(second, "lock")->click();
                    maintButton(second, "unlock")->click();
                    maintButton(second, "ok")->click();
                } else {
                    for (QPushButton* push : second->findChildren<QPushButton*>()) {
                        if (push->text() == QStringLiteral("Yes"))
                            push->click();
                    }
                }
            },
            10000);
    });
    page.onResetbtn_clicked();
    // The second window opens from the event loop once the release answer has come in, so the test
    // has to wait for it. A further window caused by the repeated reports would have no answer
    // queued, would stay open and would fail this wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !windowClass.isEmpty() && !QApplication::activeModalWidget(); }, 15000));
    EXPECT_EQ(windowClass, c.dialog ? QStringLiteral("KivoResetZAxizDlg") : QStringLiteral("KivoMessageBox"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return emulated.printer->maintenance().zResets == 1; }, 5000));
    EXPECT_FALSE(emulated.printer->maintenance().zReleased);
    QStringList frames = emulated.maintenanceFrames();
    // Code 13 carries a sub-command: 05 releases the axis and 03 resets the zero position.
    const QStringList expected =
        c.dialog ? QStringList{"u13:05", "u31", "u32", "u13:03"} : QStringList{"u13:05", "u13:03"};
    EXPECT_EQ(frames, expected) << "release, (lock, unlock,) reset";
    // After the reset the printer reports idle: no further window.
    const int idleBefore = idle;
    page.onTimerTicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle > idleBefore; }, 5000));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    if (!c.dialog) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return maintUsageEvents(service).contains(5001); }, 5000));
    } else {
        // Lets pending events run before the absence of the event is checked.
        QTest::qWait(0);
        EXPECT_FALSE(maintUsageEvents(service).contains(5001)) << "the dialog reports no usage event";
    }
}

// 5.3 is the last firmware with the plain question and 5.4 the first with the dialog. 6.0 has a
// lower minor number than both and must still get the dialog.
INSTANTIATE_TEST_SUITE_P(Firmware, ZResetThroughPage,
                         testing::Values(ZResetCase{5, 3, false}, ZResetCase{5, 4, true}, ZResetCase{6, 0, true}),
                         [](const testing::TestParamInfo<ZResetCase>& info) {
                             return "v" + std::to_string(info.param.major) + "_" + std::to_string(info.param.minor);
                         });

// No printer is connected. The recorder listens to the session's signals, so a command would be
// noticed without a link, and one recorder covers both ways of leaving the dialog.
TEST(ZResetDialog, NoAndCloseSendNothing)
{
    KivoPrintProcessWid page(kMaintSerial, QStringLiteral("MORVO 2"));
    MaintSentCommands commands(&page);
    for (const char* button : {"m_pMessageboxBtnNo", "m_pBtnAboutusClose"}) {
        KivoResetZAxizDlg dialog(&page, &page);
        ASSERT_TRUE(dialog.setSN(kMaintSerial));
        maintPressNext(QLatin1String(button));
        dialog.exec();
        EXPECT_FALSE(dialog.isVisible()) << button;
    }
    EXPECT_TRUE(commands.sent.isEmpty()) << commands.sent.join(' ').toStdString();
}

// Without a page the dialogs say which printer is missing and are not to be run.
TEST(MaintenanceDialogs, WithoutAPageShowTheMissingPrinter)
{
    // The dialogs are given no page, and without a shell they have no list to look one up in by
    // serial number. A shell still present here would change the case, so this is checked first.
    ASSERT_EQ(KivoShellAccess::get(), nullptr) << "no main window: no printer list bar";
    const QString sn = QStringLiteral("SN404");
    // Each dialog is a temporary that lives until setSN returns. That call shows the error box and
    // blocks in it, which is why maintReadBox is called before open().
    const std::function<bool()> opens[] = {
        [sn] { return KivoResetZAxizDlg(nullptr, nullptr).setSN(sn); },
        [sn] { return kivofineadjustzdialog(nullptr, nullptr).setSN(sn); },
        [sn] { return KivoResinLevelDialog(nullptr, nullptr, nullptr).setSN(sn); },
    };
    for (const auto& open : opens) {
        QString texts;
        maintReadBox(&texts);
        EXPECT_FALSE(open());
        EXPECT_TRUE(texts.contains(QStringLiteral("No Printer Error"))) << texts.toStdString();
        // The space in front of "The" is part of the message and is checked with it.
        EXPECT_TRUE(texts.contains(QStringLiteral(" The printer SN404 could not be detected."))) << texts.toStdString();
    }
}

// ---- Z-axis compensation -----------------------------------------------------------------------

TEST(CompensationDialog, StepsFollowTheCurrentPrinterType)
{
    struct Row
    {
        const char* type;
        float millimetres;
        int steps;
    };
    // MORVO 2 takes 6400 steps per millimetre, the other types listed 5120: 1.23 mm gives 1.23 ×
    // 6400 = 7872 steps, and 0.05 mm gives 320 or 256.
    const Row rows[] = {
        {"MORVO 2", 0.05f, 320},    {"MORVO 2", 2.00f, 12800}, {"MORVO 2", 1.23f, 7872},    {"kRUVA 15", 0.05f, 256},
        {"kRUVA 15", 2.00f, 10240}, {"OKAP", 2.00f, 10240},    {"kRUVA 13 FF", 0.05f, 256}, {"kRUVA 23", 0.05f, 256},
    };
    for (const Row& row : rows) {
        // stepsFor receives just the millimetres and takes the scale from the current printer
        // type, so the type must be set around the call.
        MaintPrinterTypeScope type(QLatin1String(row.type));
        EXPECT_EQ(kivofineadjustzdialog::stepsFor(row.millimetres), row.steps) << row.type << " " << row.millimetres;
    }
    // A reply in steps is shown in millimetres with two decimals.
    kivofineadjustzdialog dialog(nullptr, nullptr);
    EXPECT_EQ(dialog.valueField()->text(), QStringLiteral("0.00"));
    // 650 / 6400 = 0.1016, shown as 0.10. With the kRUVA 15 below the same reply is 650 / 5120 =
    // 0.127, shown as 0.13.
    dialog.receiveFeedback(FactoryFineAdjustment, 650);
    EXPECT_EQ(dialog.valueField()->text(), QStringLiteral("0.10"));
    {
        MaintPrinterTypeScope type(QStringLiteral("kRUVA 15"));
        dialog.receiveFeedback(FactoryFineAdjustment, 650);
        EXPECT_EQ(dialog.valueField()->text(), QStringLiteral("0.13"));
    }
    // 999 steps would change the field if this reply were taken for a compensation. The scope has
    // also ended here: going back to the previous type does not rewrite a value already shown.
    dialog.receiveFeedback(FactoryLevel, 999);
    EXPECT_EQ(dialog.valueField()->text(), QStringLiteral("0.13")) << "other replies are ignored";

    const QValidator* validator = dialog.valueField()->validator();
    // 2.01, 3 and 2.1 are above the limit of 2.00. 1.5 is within it but has one decimal, and a
    // complete value needs two. An intermediate result counts as not acceptable too.
    for (const char* text : {"2.01", "3", "2.1", "1.5"}) {
        QString value = QLatin1String(text);
        int position = value.size();
        EXPECT_NE(validator->validate(value, position), QValidator::Acceptable) << text;
    }
    for (const char* text : {"0.00", "0.05", "1.99", "2.00"}) {
        // validate() takes the text and the cursor position by reference and may change them, so
        // each round works on its own copies.
        QString value = QLatin1String(text);
        int position = value.size();
        EXPECT_EQ(validator->validate(value, position), QValidator::Acceptable) << text;
    }
}

namespace {

class CompensationThroughPage : public testing::Test
{
protected:
    void SetUp() override
    {
        // The steps are in place before the page binds, so the first reading a test asks for is
        // already 650.
        emulated.printer->editMaintenance([](KivoEmuMaintenance& m) { m.fineAdjustmentSteps = 650; });
        ui.bar()->addDevice(kMaintSerial, QStringLiteral("MORVO 2"), 5);
        page = ui.bar()->getDevicePanel(kMaintSerial);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(emulated.bind(page));
        emulated.printer->clearRecords();
    }

    // Members are destroyed in reverse order: the shell and its bar go first, then the emulated
    // printer, and the service that receives the usage events goes last.
    PrintLogTest::Service service;
    MaintEmulatedPrinter emulated{QStringLiteral("MORVO 2"), 5, 4};
    MaintMainWindow ui;
    KivoPrintProcessWid* page = nullptr;
};

// Opening asks for the value before the dialog shows; Submit stores the steps once and reports.
TEST_F(CompensationThroughPage, OpeningReadsAndSubmitStoresTheSteps)
{
    MaintSentCommands commands(page);
    QString shown;
    QString stored;
    QStringList sentBeforeShowing;
    KivoTest::answerNextModal([&](QWidget* dialog) {
        // Copied as the first thing in the dialog. The request is already in the list at this
        // point, which shows that the value was asked for before the dialog appeared.
        sentBeforeShowing = commands.sent;
        auto* field = dialog->findChild<KivoLineEdit*>();
        // The new value is entered after the printer's reading has arrived, since a late reading
        // would overwrite it.
        EXPECT_TRUE(QTest::qWaitFor([field] { return field->text() == QStringLiteral("0.10"); }, 5000));
        shown = field->text();
        field->setText(QStringLiteral("0.05"));
        // The printer's answer to the stored value comes up as the page's box.
        maintReadBox(&stored);
        for (QPushButton* push : dialog->findChildren<QPushButton*>()) {
            if (push->text() == QStringLiteral("Submit"))
                push->click();
        }
    });
    page->onFineadjustbtn_clicked();
    EXPECT_EQ(sentBeforeShowing, QStringList{"u7"});
    EXPECT_EQ(shown, QStringLiteral("0.10")) << "650 steps";
    // One read and one store: 0.05 mm × 6400 = 320 steps.
    EXPECT_EQ(commands.sent, (QStringList{"u7", "u8:320"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return emulated.printer->maintenance().fineAdjustmentSteps == 320; }, 5000));
    // The same two commands as the printer sees them. Command 7 travels as frame 20 and command 8
    // as frame 16; the two numberings are separate.
    EXPECT_EQ(emulated.maintenanceFrames(), (QStringList{"u20", "u16"}));
    // The success box depends on the printer's answer, which may come after the dialog has closed
    // and the slot has returned.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stored.isEmpty(); }, 5000));
    EXPECT_TRUE(stored.contains(QStringLiteral("Set Z-axis compensation successfully."))) << stored.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return maintUsageEvents(service).contains(5002); }, 5000));
}

TEST_F(CompensationThroughPage, CancelAndEmptyValueSendNothing)
{
    MaintSentCommands commands(page);
    QString warning;
    KivoTest::answerNextModal([&](QWidget* dialog) {
        dialog->findChild<KivoLineEdit*>()->clear();
        // The warning is modal and opens inside the click on Submit, so its answer must be queued
        // before that click.
        maintReadBox(&warning);
        QPushButton* submit = nullptr;
        QPushButton* cancel = nullptr;
        for (QPushButton* push : dialog->findChildren<QPushButton*>()) {
            if (push->text() == QStringLiteral("Submit"))
                submit = push;
            if (push->text() == QStringLiteral("Cancel"))
                cancel = push;
        }
        submit->click();
        EXPECT_TRUE(dialog->isVisible()) << "an empty value keeps the dialog open";
        cancel->click();
    });
    page->onFineadjustbtn_clicked();
    EXPECT_TRUE(warning.contains(QStringLiteral("Value cannot be null or empty."))) << warning.toStdString();
    // The one command is the read made on opening; neither the refused Submit nor Cancel adds to
    // it.
    EXPECT_EQ(commands.sent, QStringList{"u7"});
    QTest::qWait(0);
    EXPECT_FALSE(maintUsageEvents(service).contains(5002));
}

// The compensation as a user enters it: typed with either sign and ended with Return or Submit,
// pasted, stepped, a refused key after a complete value; the printer stores the steps of the
// millimetres the field shows, in three languages. The field has no wheel.
TEST_F(CompensationThroughPage, EveryEntryReachesThePrinterAsShown)
{
    // Each row holds a name, the entry, the millimetres expected and whether a key is refused. The
    // field starts at 0.10, from 650 steps, so a refused entry ends at 0.10 and one arrow step at
    // 0.11. In the last row the arrow must take over the typed 0.30 first, giving 0.31.
    const KivoTest::EntryRow rows[] = {
        {"own sign, Return", nullptr,
         [](QWidget* f, const QString& sign) { KivoTest::typeInto(f, "0" + sign + "50", "Return"); }, 0.50f, false},
        {"a point, Submit", nullptr, [](QWidget* f, const QString&) { KivoTest::typeInto(f, "0.25"); }, 0.25f, false},
        {"pasted with a point", nullptr, [](QWidget* f, const QString&) { KivoTest::paste(f, "1.25"); }, 1.25f, false},
        {"step arrow", nullptr,
         [](QWidget* f, const QString&) { QTest::mouseClick(f->findChild<QPushButton*>("upbtn"), Qt::LeftButton); },
         0.11f, false},
        // A key the field cannot take stands; the entry is refused whole and the reading stays.
        {"refused key after 0.25", nullptr, [](QWidget* f, const QString&) { KivoTest::typeInto(f, "0.257"); }, 0.10f,
         true},
        {"own sign, Tab", nullptr,
         [](QWidget* f, const QString& sign) { KivoTest::typeInto(f, "0" + sign + "75", "Tab"); }, 0.75f, false},
        {"refused key in the middle", nullptr,
         [](QWidget* f, const QString& sign) { KivoTest::typeInto(f, "0" + sign + "x5"); }, 0.10f, true},
        {"a grouped number", nullptr,
         [](QWidget* f, const QString&) { KivoTest::typeInto(f, QLocale().toString(1234.5, 'f', 1)); }, 0.10f, true},
        {"typed, then a step", nullptr,
         [](QWidget* f, const QString& sign) {
             KivoTest::typeInto(f, "0" + sign + "30");
             QTest::mouseClick(f->findChild<QPushButton*>("upbtn"), Qt::LeftButton);
         },
         0.31f, false},
    };
    KivoTest::inEachTourLanguage([&](const QString&) {
        // Read inside the callback, where the language of this round is in force: the sign typed
        // must be the one the field expects in it.
        const QString sign = QLocale().decimalPoint();
        for (const KivoTest::EntryRow& row : rows) {
            SCOPED_TRACE(row.name);
            // The previous row has stored its own steps, so the printer is set back to 650 before
            // the dialog reads again.
            emulated.printer->editMaintenance([](KivoEmuMaintenance& m) { m.fineAdjustmentSteps = 650; });
            QString shown;
            QString stored;
            bool refusalSaid = false;
            KivoTest::answerNextModal([&](QWidget* dialog) {
                EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
                auto* field = dialog->findChild<KivoLineEdit*>();
                const QString reading = QLocale().toString(0.10, 'f', 2);
                EXPECT_TRUE(QTest::qWaitFor([&] { return field->text() == reading; }, 5000))
                    << "650 steps shown in the language's format, not " << field->text().toStdString();
                // The watch is created before the entry and asked right after it, while the
                // refusal is still that of the row's own keys.
                const KivoTest::RefusalWatch watch(field);
                // Return can submit the dialog during the entry itself, so the answer to the
                // success box is queued before it. The visibility checks that follow exist for the
                // same reason.
                maintReadBox(&stored);
                row.enter(field, sign);
                refusalSaid = watch.said();
                // The click on Submit ends the entry first.
                if (dialog->isVisible())
                    KivoTest::leave(field);
                shown = field->text();
                if (dialog->isVisible()) {
                    for (QPushButton* push : dialog->findChildren<QPushButton*>())
                        if (push->text() == QCoreApplication::translate("kivofineadjustzdialog", "Submit"))
                            push->click();
                }
                // Submit may have kept the dialog open. Rejecting it lets the slot return, so a
                // failing row is reported instead of blocking the test.
                if (dialog->isVisible())
                    static_cast<QDialog*>(dialog)->reject();
            });
            page->onFineadjustbtn_clicked();
            // This proves a store for refused rows too: the shown 0.10 is sent as 0.10 × 6400 =
            // 640 steps, which differs from the 650 the printer started with.
            const int steps = kivofineadjustzdialog::stepsFor(float(row.expected));
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return emulated.printer->maintenance().fineAdjustmentSteps == steps; }, 5000))
                << "stored " << emulated.printer->maintenance().fineAdjustmentSteps << " steps, shown "
                << shown.toStdString();
            // The text is parsed with the current language's format. The tolerance covers the
            // difference between a float such as 0.11f and the parsed double.
            EXPECT_NEAR(QLocale().toDouble(shown), row.expected, 1e-6) << "shown " << shown.toStdString();
            if (row.refused) {
                EXPECT_TRUE(refusalSaid) << "the refused key is named";
            }
            // The box has to be answered within its own row, or the answer queued for it would
            // meet the next row's dialog.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !stored.isEmpty(); }, 5000)) << "the printer's answer";
        }
    });
}

} // namespace

// The cleaning time as a user enters it, on firmware that asks for it: typed and ended with
// Return, stepped, pasted, a refused key after a complete value, a point; the printer cleans for
// the seconds the field shows, in three languages.
TEST(CleaningTime, EveryEntryReachesThePrinterAsShown)
{
    // The dialog opens with 10 seconds, so a refused entry ends at 10 and one arrow step at 11. In
    // "456" the third digit is refused, and the 45 before it is not kept either.
    const KivoTest::EntryRow rows[] = {
        {"typed, Return", nullptr, [](QWidget* f, const QString&) { KivoTest::typeInto(f, "25", "Return"); }, 25,
         false},
        {"typed, OK", nullptr, [](QWidget* f, const QString&) { KivoTest::typeInto(f, "35"); }, 35, false},
        {"step arrow", nullptr,
         [](QWidget* f, const QString&) { QTest::mouseClick(f->findChild<QPushButton*>("upbtn"), Qt::LeftButton); }, 11,
         false},
        {"pasted", nullptr, [](QWidget* f, const QString&) { KivoTest::paste(f, "30"); }, 30, false},
        // A key the field cannot take stands; the entry is refused whole and the 10 s in use stay.
        {"refused key after 45", nullptr, [](QWidget* f, const QString&) { KivoTest::typeInto(f, "456"); }, 10, true},
        // Whole seconds: a point, either sign, is refused.
        {"a point", nullptr, [](QWidget* f, const QString&) { KivoTest::typeInto(f, "4.5"); }, 10, true},
        {"a grouped number", nullptr,
         [](QWidget* f, const QString&) { KivoTest::typeInto(f, QLocale().toString(1234)); }, 10, true},
        {"typed, then a step", nullptr,
         [](QWidget* f, const QString&) {
             KivoTest::typeInto(f, "40");
             QTest::mouseClick(f->findChild<QPushButton*>("upbtn"), Qt::LeftButton);
         },
         41, false},
    };
    PrintLogTest::Service service;
    MaintEmulatedPrinter emulated(QStringLiteral("MORVO 2"), 5, 4);
    KivoPrintProcessWid page(kMaintSerial, QStringLiteral("MORVO 2"));
    ASSERT_TRUE(emulated.bind(&page));
    KivoTest::inEachTourLanguage([&](const QString&) {
        for (const KivoTest::EntryRow& row : rows) {
            SCOPED_TRACE(row.name);
            // The check below looks for a frame anywhere in the list, and several rows expect the
            // same 10 seconds. A frame left from an earlier row would satisfy them.
            emulated.printer->clearRecords();
            QString shown;
            bool refusalSaid = false;
            KivoTest::answerNextModal([&](QWidget* question) {
                // The time dialog opens through the Yes clicked further down, so its answer is
                // queued here, while the question is still open.
                KivoTest::answerNextModal([&](QWidget* dialog) {
                    auto* time = qobject_cast<kivoInputTime*>(dialog);
                    ASSERT_TRUE(time);
                    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
                    const KivoTest::RefusalWatch watch(time->timeField());
                    row.enter(time->timeField(), QString());
                    refusalSaid = watch.said();
                    // Return ends the entry; a refused one stays in the dialog, showing the time
                    // in use, which a second Return takes.
                    if (dialog->isVisible())
                        QTest::keyClick(time->timeField(), Qt::Key_Return);
                    // Read after the first Return, when a refused entry has been replaced by the
                    // time in use, and before the second Return accepts it.
                    shown = time->timeField()->text();
                    if (dialog->isVisible())
                        QTest::keyClick(time->timeField(), Qt::Key_Return);
                    if (dialog->isVisible())
                        static_cast<QDialog*>(dialog)->reject();
                });
                // The button's text changes with the language, so it is found by its translation
                // in the page's context.
                const QString yes = QCoreApplication::translate("KivoPrintProcessWid", "Yes");
                for (QPushButton* push : question->findChildren<QPushButton*>())
                    if (push->isVisible() && push->text() == yes) {
                        push->click();
                        return;
                    }
                ADD_FAILURE() << "no Yes";
                // Without a Yes the question is closed, so that the slot returns and the failure
                // is reported.
                question->close();
            });
            page.on_cleanbtn_clicked();
            // Two lower-case hex digits, as maintenanceFrames writes the payload: 25 seconds is
            // "u7:19" and 11 seconds "u7:0b".
            const QString expected = QStringLiteral("u7:%1").arg(int(row.expected), 2, 16, QLatin1Char('0'));
            EXPECT_TRUE(QTest::qWaitFor([&] { return emulated.maintenanceFrames().contains(expected); }, 5000))
                << "sent " << emulated.maintenanceFrames().join(' ').toStdString() << ", shown " << shown.toStdString();
            EXPECT_EQ(shown.toInt(), int(row.expected)) << "shown " << shown.toStdString();
            if (row.refused) {
                EXPECT_TRUE(refusalSaid) << "the refused key is named";
            }
        }
    });
}

// ---- Resin-level sensors -----------------------------------------------------------------------

TEST(ResinLevelDialog, ModelChoosesThePage)
{
    struct Row
    {
        const char* type;
        bool levelPage;
    };
    // The model names are matched exactly, including case: "morvo 2" does not get the level page
    // and falls to the calibration page.
    for (const Row& row : {Row{"MORVO 2 PRO", true}, Row{"MORVO 2", true}, Row{"MORVO PLUS", false},
                           Row{"morvo 2", false}, Row{"Morvo 2 Pro", false}}) {
        KivoResinLevelDialog dialog(nullptr, nullptr, nullptr);
        dialog.setPrinterType(QLatin1String(row.type));
        // The dialog is never shown, so isVisible() would be false for both pages. isVisibleTo()
        // tells whether a page would appear if the dialog did.
        EXPECT_EQ(dialog.levelPage()->isVisibleTo(&dialog), row.levelPage) << row.type;
        EXPECT_EQ(dialog.calibrationPage()->isVisibleTo(&dialog), !row.levelPage) << row.type;
    }
}

TEST(ResinLevelDialog, CellsShowWetDryAndFaults)
{
    const QString grey = QStringLiteral("background-color:rgb(230,230,230)");
    const QString green = QStringLiteral("background-color:rgb(144,238,144)");
    const QString red = QStringLiteral("background-color:rgb(220,20,60)");
    struct Row
    {
        int mask;
        QStringList cells; // cell 1 first
    };
    // Bit 0 is cell 1. Wet cells are green and dry cells above them grey, while a dry cell below a
    // wet one is a fault: 0x05 has cells 1 and 3 wet, so cell 2 is red. With 0x20 just cell 6 is
    // wet and the five below it are red. Bit 6, as in 0x40, turns all six red.
    const Row rows[] = {
        {0x00, {grey, grey, grey, grey, grey, grey}},  {0x07, {green, green, green, grey, grey, grey}},
        {0x05, {green, red, green, grey, grey, grey}}, {0x40, {red, red, red, red, red, red}},
        {0x20, {red, red, red, red, red, green}},
    };
    KivoResinLevelDialog dialog(nullptr, nullptr, nullptr);
    for (const Row& row : rows) {
        // Through the reply path, with bits above the low eight dropped.
        dialog.receiveFeedback(FactoryLevelSensorValue, row.mask | 0x100);
        for (int cell = 1; cell <= 6; ++cell)
            EXPECT_EQ(dialog.levelCell(cell)->styleSheet(), row.cells[cell - 1]) << row.mask << " cell " << cell;
    }
}

TEST(ResinLevelDialog, CalibrationDoneReenablesCalAndReadsAgain)
{
    KivoResinLevelDialog dialog(nullptr, nullptr, nullptr);
    QSignalSpy sent(&dialog, &KivoResinLevelDialog::sendFactoryCommand);
    dialog.calButton()->click();
    EXPECT_FALSE(dialog.calButton()->isEnabled());
    dialog.receiveFeedback(FactoryLevelSensorAdjusted, 1);
    EXPECT_TRUE(dialog.calButton()->isEnabled());
    // Also when this dialog asked for nothing.
    dialog.receiveFeedback(FactoryLevelSensorAdjusted, 1);
    // The click sends 10, the calibration request. Each of the two "adjusted" replies then sends
    // 9, the read, although the second one was not asked for.
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent.at(0).at(0).toInt(), 10);
    EXPECT_EQ(sent.at(1).at(0).toInt(), 9);
    EXPECT_EQ(sent.at(2).at(0).toInt(), 9);
}

namespace {

class ResinLevelThroughPage : public testing::Test
{
protected:
    void open(const QString& model, const std::function<void(QWidget*)>& action)
    {
        // The printer is made before the page because the page reads the port when it is created.
        // It is declared first as well, so the page is destroyed before it.
        emulated = std::make_unique<MaintEmulatedPrinter>(model, 5, 4);
        page = std::make_unique<KivoPrintProcessWid>(kMaintSerial, model);
        ASSERT_TRUE(emulated->bind(page.get()));
        emulated->printer->clearRecords();
        // The action runs while the slot below blocks in the dialog, so what it records is
        // complete when open() returns. The action must also close the dialog, or the slot does
        // not come back.
        KivoTest::answerNextModal(action, 15000);
        page->onResinlevelbtn_clicked();
    }

    std::unique_ptr<MaintEmulatedPrinter> emulated;
    std::unique_ptr<KivoPrintProcessWid> page;
};

TEST_F(ResinLevelThroughPage, SixSensorBottleReadsAndCalibrates)
{
    QStringList colours;
    bool calOffWhileWaiting = false;
    open(QStringLiteral("MORVO 2 PRO"), [&](QWidget* modal) {
        auto* dialog = qobject_cast<KivoResinLevelDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The two states serve two successive reads: 0x07 has cells 1 to 3 wet, 0x3F all six. With
        // the calibration silent the printer counts the request but does not answer, which leaves
        // time to see Cal switched off.
        emulated->printer->editMaintenance([](KivoEmuMaintenance& m) {
            m.levelSensorStates = {0x07, 0x3F};
            m.levelSensorCalibrationSilent = true;
        });
        dialog->readButton()->click();
        // Cell 3 is the highest wet cell of 0x07, so its green shows that the first state has
        // arrived. Only then is the colour of cell 4 meaningful.
        EXPECT_TRUE(QTest::qWaitFor(
            [dialog] { return dialog->levelCell(3)->styleSheet().contains(QStringLiteral("144,238,144")); }, 5000));
        colours << dialog->levelCell(4)->styleSheet();
        dialog->calButton()->click();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return emulated->printer->maintenance().levelSensorCalibrations == 1; }, 5000));
        calOffWhileWaiting = !dialog->calButton()->isEnabled();
        // The printer finishes the calibration: Cal comes back and the states are read again.
        emulated->printer->editMaintenance([](KivoEmuMaintenance& m) { m.levelSensorCalibrationSilent = false; });
        // The silent calibration gets no answer that would enable Cal again, so the test does it
        // by hand in order to click a second time.
        dialog->calButton()->setEnabled(true);
        dialog->calButton()->click();
        // Cell 6 is wet only in the second state, and Read was not clicked again: its green shows
        // that the finished calibration caused a new reading.
        EXPECT_TRUE(QTest::qWaitFor(
            [dialog] { return dialog->levelCell(6)->styleSheet().contains(QStringLiteral("144,238,144")); }, 5000));
        EXPECT_TRUE(dialog->calButton()->isEnabled());
        dialog->findChild<KivoPushButton*>()->click();
    });
    EXPECT_EQ(colours, QStringList{"background-color:rgb(230,230,230)"}) << "cell 4 above the wet sensors";
    EXPECT_TRUE(calOffWhileWaiting);
    // Frame 59 reads the states and 49 calibrates: the read, the unanswered calibration, the
    // answered one, and the read that follows it.
    EXPECT_EQ(emulated->maintenanceFrames(), (QStringList{"f59", "f49", "f49", "f59"}));
}

// Bottle 120, Calibrate, 120 reads 0, 150 reads 30; the tank's reading lands in the field of the
// last "Read" and its thresholds are stored once they are in order.
TEST_F(ResinLevelThroughPage, BottleAndTankCalibrations)
{
    QStringList bottleReadings;
    QString bottleCalibration;
    QString tankLow;
    open(QStringLiteral("MORVO PLUS"), [&](QWidget* modal) {
        auto* dialog = qobject_cast<KivoResinLevelDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        emulated->printer->editMaintenance([](KivoEmuMaintenance& m) {
            // Each read takes the next value. Calibrating on the first 120 makes it the zero
            // point, so the following readings show 120 - 120 = 0 and 150 - 120 = 30.
            m.bottleReadings = {120, 120, 150};
            m.tankReadings = {40, 10, 11};
        });
        maintPressNext(QStringLiteral("ok"), [&](QWidget* bottle) {
            QLineEdit* reading = maintField(bottle, "lineEdit_read");
            const auto readOnce = [&] {
                const int before = emulated->printer->maintenance().bottleReads;
                // The wait below ends as soon as the field has text, so the previous reading must
                // be removed first. The counter then confirms that one click caused one read.
                reading->clear();
                maintButton(bottle, "read_empty")->click();
                EXPECT_TRUE(QTest::qWaitFor([&] { return !reading->text().isEmpty(); }, 5000));
                EXPECT_EQ(emulated->printer->maintenance().bottleReads, before + 1);
                bottleReadings << reading->text();
            };
            readOnce();
            maintButton(bottle, "cal_empty")->click();
            bottleCalibration = maintField(bottle, "lineEdit_cal")->text();
            readOnce();
            readOnce();
        });
        maintButton(dialog, "m_pBottleLevelBtn")->click();

        // Queued after the bottle dialog has closed: the click on its button returns only then,
        // and this answer would otherwise be meant for the same window.
        maintPressNext(QStringLiteral("ok"), [&](QWidget* tank) {
            QLineEdit* low = maintField(tank, "lineEdit_low");
            QLineEdit* high = maintField(tank, "lineEdit_high");
            // The three reads go to three fields in turn: 40 for the empty tank, then 10 as low
            // and 11 as high threshold. Each one is awaited before the next button, since a
            // reading lands in the field chosen last.
            maintButton(tank, "read_empty")->click();
            EXPECT_TRUE(QTest::qWaitFor([&] { return maintField(tank, "lineEdit_tank_read")->text() == "40"; }, 5000));
            maintButton(tank, "next")->click();
            maintButton(tank, "read_Low")->click();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !low->text().isEmpty(); }, 5000));
            tankLow = low->text();
            maintButton(tank, "read_High")->click();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !high->text().isEmpty(); }, 5000));
            maintButton(tank, "cal")->click();
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return !emulated->printer->maintenance().storedTankThresholds.isEmpty(); }, 5000));
        });
        maintButton(dialog, "m_pTankLevelBtn")->click();
        dialog->findChild<KivoPushButton*>()->click();
    });
    EXPECT_EQ(bottleReadings, (QStringList{"120", "0", "30"}));
    EXPECT_EQ(bottleCalibration, QStringLiteral("120"));
    const KivoEmuMaintenance stored = emulated->printer->maintenance();
    // The lists hold one entry each, so each calibration was stored once. The bottle's stored
    // value is the raw reading 120.
    EXPECT_EQ(stored.storedBottleLevels, QList<int>{120});
    EXPECT_EQ(tankLow, QStringLiteral("10"));
    EXPECT_EQ(stored.storedTankThresholds, (QList<QPair<int, int>>{{10, 11}}));
}

} // namespace

// ---- Bottle and tank dialogs on their own ------------------------------------------------------

TEST(BottleCalibration, WindowIsNamedByItsTitleInThreeLanguages)
{
    for (const QString& locale : KivoTest::tourLocales()) {
        KivoTest::ScopedLocale language(locale);
        // Checked first because translate() returns the source text when no translation is loaded.
        // The title and the expected text would then agree without any language being tested.
        ASSERT_TRUE(language.ok());
        KivoCalBottleDialog dialog;
        EXPECT_EQ(dialog.windowTitle().toStdString(),
                  QCoreApplication::translate("KivoCalBottleDialog", "Calibration of Bottle Resin Level Sensor")
                      .toStdString())
            << locale.toStdString();
        EXPECT_FALSE(KivoTest::isPlaceholderTitle(dialog.windowTitle())) << dialog.windowTitle().toStdString();
    }
}

TEST(BottleCalibration, NothingIsStoredBeforeAReadingAndReopeningShowsRawValues)
{
    KivoCalBottleDialog dialog;
    QSignalSpy stored(&dialog, QOverload<int, int>::of(&KivoCalBottleDialog::sendFactoryCommand));
    QString warning;
    maintReadBox(&warning);
    maintButton(&dialog, "cal_empty")->click();
    EXPECT_TRUE(warning.contains(QStringLiteral("Value is empty,please click Read Button to acquire reading.")));
    EXPECT_EQ(stored.size(), 0);

    // setLevel stands in for a printer's reading. Storing 120 also makes it the zero point, so the
    // next reading of 125 shows 5.
    dialog.setLevel(120);
    maintButton(&dialog, "cal_empty")->click();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.at(0), (QList<QVariant>{6, 120}));
    dialog.setLevel(125);
    EXPECT_EQ(maintField(&dialog, "lineEdit_read")->text(), QStringLiteral("5"));

    // Every showing starts again at step 0 with "0": the next reading is raw.
    dialog.show();
    EXPECT_EQ(maintField(&dialog, "lineEdit_cal")->text(), QStringLiteral("0"));
    EXPECT_TRUE(maintField(&dialog, "lineEdit_read")->text().isEmpty());
    dialog.setLevel(125);
    EXPECT_EQ(maintField(&dialog, "lineEdit_read")->text(), QStringLiteral("125"));
    // Checked while the dialog is shown, since isVisible() is false for any child of a hidden
    // window.
    for (const char* name : {"read_Low", "read_High", "cal", "next", "previous"})
        EXPECT_FALSE(maintButton(&dialog, name)->isVisible()) << name;
    dialog.close();
}

TEST(TankCalibration, ThresholdsMustBeReadAndInOrder)
{
    KivoCalPoolDialog dialog;
    // The overloads tell the two calibrations apart: three arguments carry the thresholds, two the
    // empty level.
    QSignalSpy thresholds(&dialog, QOverload<int, int, int>::of(&KivoCalPoolDialog::sendFactoryCommand));
    QSignalSpy empty(&dialog, QOverload<int, int>::of(&KivoCalPoolDialog::sendFactoryCommand));
    dialog.show();

    // Before any "Read" a reading fills nothing; before any reading nothing is stored.
    dialog.setLevel(33);
    EXPECT_TRUE(maintField(&dialog, "lineEdit_tank_read")->text().isEmpty());
    // The first dialog has already been given the reading 33, so the case before any reading needs
    // a dialog of its own.
    KivoCalPoolDialog fresh;
    QSignalSpy freshEmpty(&fresh, QOverload<int, int>::of(&KivoCalPoolDialog::sendFactoryCommand));
    QString warning;
    maintReadBox(&warning);
    maintButton(&fresh, "cal_empty")->click();
    EXPECT_TRUE(warning.contains(QStringLiteral("Value is empty"))) << warning.toStdString();
    EXPECT_EQ(freshEmpty.size(), 0);

    maintButton(&dialog, "next")->click();
    warning.clear();
    maintReadBox(&warning);
    maintButton(&dialog, "cal")->click();
    EXPECT_TRUE(warning.contains(QStringLiteral("Value is empty"))) << "fields cleared by the step";

    struct Row
    {
        int low;
        int high;
        bool sent;
    };
    // The high threshold must be strictly greater: 10/10 and 12/10 are refused, and 10/11 is the
    // smallest step that is accepted.
    for (const Row& row : {Row{10, 10, false}, Row{12, 10, false}, Row{10, 11, true}}) {
        // "Read" chooses the field that the next reading fills, so each click has to come directly
        // before its setLevel.
        maintButton(&dialog, "read_Low")->click();
        dialog.setLevel(row.low);
        maintButton(&dialog, "read_High")->click();
        dialog.setLevel(row.high);
        const int before = thresholds.size();
        warning.clear();
        if (!row.sent)
            maintReadBox(&warning);
        maintButton(&dialog, "cal")->click();
        if (row.sent) {
            ASSERT_EQ(thresholds.size(), before + 1);
            EXPECT_EQ(thresholds.last(), (QList<QVariant>{32, row.low, row.high}));
        } else {
            EXPECT_EQ(thresholds.size(), before) << row.low << "/" << row.high;
            EXPECT_TRUE(warning.contains(QStringLiteral("High Threshold must be greater than Low Threshold")))
                << warning.toStdString();
        }
    }
    EXPECT_TRUE(dialog.isVisible()) << "storing the thresholds keeps the dialog open";

    // "Previous" shows "0" again: later readings are raw.
    maintButton(&dialog, "previous")->click();
    EXPECT_EQ(maintField(&dialog, "lineEdit_tank_cal")->text(), QStringLiteral("0"));
    // The empty level of this dialog was never calibrated, so neither the thresholds nor the
    // change of step may have sent it.
    EXPECT_EQ(empty.size(), 0);
    dialog.close();
}

TEST(TankCalibration, PumpButtonsSendOneDirectionAtATime)
{
    KivoCalPoolDialog dialog;
    QSignalSpy pump(&dialog, QOverload<int>::of(&KivoCalPoolDialog::sendUserCommand));
    dialog.show();
    maintButton(&dialog, "next")->click();
    QPushButton* fill = maintButton(&dialog, "fill");
    QPushButton* redraw = maintButton(&dialog, "redraw");
    // Starting to draw back sends 1, starting to fill sends 0 and stopping sends 2. Changing
    // direction unchecks the other button without sending a 2 in between. The button that is
    // running reads "Stop".
    redraw->click();
    EXPECT_EQ(redraw->text(), QStringLiteral("Stop"));
    fill->click();
    EXPECT_FALSE(redraw->isChecked());
    EXPECT_EQ(redraw->text(), QStringLiteral("Redraw"));
    EXPECT_EQ(fill->text(), QStringLiteral("Stop"));
    fill->click();
    EXPECT_EQ(fill->text(), QStringLiteral("Fill"));
    QList<int> codes;
    for (const QList<QVariant>& call : pump)
        codes << call.at(0).toInt();
    EXPECT_EQ(codes, (QList<int>{1, 0, 2})) << "fill while drawing back sends the fill alone";
    dialog.close();
}

// Readings reach a calibration dialog through the resin-level dialog while it is closed.
TEST(TankCalibration, ReadingsLandWhileClosed)
{
    // Declared before the dialog that uses it, so it outlives the dialog.
    KivoPrinterSession session;
    KivoResinLevelDialog dialog(nullptr, nullptr, &session);
    KivoCalPoolDialog* tank = dialog.tankDialog();
    // Chooses the field for the next reading, which works without the tank dialog being shown. The
    // receiver's signal is then emitted in place of a decoded printer reply.
    maintButton(tank, "read_empty")->click();
    ASSERT_FALSE(tank->isVisible());
    emit session.receiver()->receiveFactoryFeedback(static_cast<int>(FactoryLevel), 57);
    EXPECT_EQ(maintField(tank, "lineEdit_tank_read")->text(), QStringLiteral("57"));
    emit session.receiver()->receiveFactoryFeedback(static_cast<int>(FactoryBottle), 88);
    EXPECT_EQ(dialog.bottleDialog()->lastReading(), 88);
    // Closing the resin-level dialog stops the listening.
    dialog.on_cancle_clicked();
    // After the close a further reading must change nothing: the field still shows 57 and not 60.
    emit session.receiver()->receiveFactoryFeedback(static_cast<int>(FactoryLevel), 60);
    EXPECT_EQ(maintField(tank, "lineEdit_tank_read")->text(), QStringLiteral("57"));
}

// ---- Screenshots -------------------------------------------------------------------------------

// The maintenance dialogs under the application style sheet, as PNG files for a person to look at
// ($KIVO_SCREENSHOT_DIR, or "screenshots" in the working directory).
TEST(PrinterScreenshots, MaintenanceDialogs)
{
    QFile theme(QStringLiteral(":/theme.qss"));
    ASSERT_TRUE(theme.open(QIODevice::ReadOnly));
    // The style sheet belongs to the whole application, so the old one is kept and put back at the
    // end for the tests that follow.
    const QString previous = qApp->styleSheet();
    qApp->setStyleSheet(QString::fromLatin1(theme.readAll()));
    const QString dir = qEnvironmentVariableIsSet("KIVO_SCREENSHOT_DIR")
        ? qEnvironmentVariable("KIVO_SCREENSHOT_DIR")
        : QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(dir);
    const auto save = [&dir](QWidget* dialog, const char* name) {
        dialog->show();
        // Inside the lambda a failed ASSERT leaves only the lambda, so the remaining pictures are
        // still taken. The window must be exposed before it is grabbed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog)) << name;
        EXPECT_TRUE(dialog->grab().save(dir + QLatin1Char('/') + QLatin1String(name))) << name;
        dialog->hide();
    };
    {
        KivoPrintProcessWid page(kMaintSerial, QStringLiteral("MORVO 2"));
        KivoResetZAxizDlg reset(&page, nullptr);
        save(&reset, "z_axis_zero.png");
        kivofineadjustzdialog compensation(nullptr, nullptr);
        save(&compensation, "z_axis_compensation.png");
        KivoResinLevelDialog calibration(nullptr, nullptr, nullptr);
        calibration.setPrinterType(QStringLiteral("MORVO PLUS"));
        save(&calibration, "resin_level_calibration.png");
        KivoResinLevelDialog level(nullptr, nullptr, nullptr);
        level.setPrinterType(QStringLiteral("MORVO 2 PRO"));
        // 0x05 puts all three cell colours into one picture: cells 1 and 3 green, cell 2 red and
        // the rest grey.
        level.setBottleReadValue_2(0x05);
        save(&level, "resin_level_six_sensors.png");
        KivoCalBottleDialog bottle;
        save(&bottle, "bottle_calibration.png");
        KivoCalPoolDialog tank;
        save(&tank, "tank_calibration_empty.png");
        // save() has hidden the dialog again, so it is shown once more before "next" leads to the
        // thresholds.
        tank.show();
        maintButton(&tank, "next")->click();
        EXPECT_TRUE(tank.grab().save(dir + QStringLiteral("/tank_calibration_thresholds.png")));
        tank.hide();
    }
    qApp->setStyleSheet(previous);
}
