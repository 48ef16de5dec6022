// The printer's control page on its own and against the emulated printer: a new page, models,
// the alias entry rules, binding USB and the network link in every order, starting a job
// through the resin-tank check, pause, resume and cancel with their usage events, the ring and
// the dialog frame in pixels, and a page deleted while a transfer runs or a box waits.
#include "FakeUsbBackend.h"
#include "KivoModalAnswerer.h"
#include "PrintLogTestSupport.h"
#include "PrintPageProbe.h"

#include "KivoAlertClearDialog.h"
#include "KivoButton.h"
#include "KivoCircleWid.h"
#include "KivoEmuPrinter.h"
#include "KivoEmuUsbBus.h"
#include "KivoMessageBox.h"
#include "KivoPrintProcessWid.h"
#include "KivoPrintSettings.h"
#include "KivoPrinterDialogFrame.h"
#include "KivoPrinterEmulator.h"
#include "KivoPrinterReceiver.h"
#include "KivoPrinterSession.h"
#include "KivoPrinterWorker.h"
#include "KivoProgressBar.h"
#include "KivoStoreUser.h"
#include "KivoWifiDevice.h"
#include "LibUsbManager.h"
#include "PrinterFeedbackTypes.h"
#include "PrinterUpdateObject.h"
#include "PrinterWidgetForm.h"
#include "SettingDialog.h"
#include "USBDevice.h"
#include "WinUSBCommand.h"
#include "kivoInputTime.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QValidator>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using KivoTest::probe;

using PrinterTest::FakeUsbBackend;

namespace {

// The emulator listens on this address and the pages are told to connect to it, so the network
// tests stay on the local machine.
const QHostAddress kPageLoopback(QStringLiteral("127.0.0.1"));
// One serial for the page, the emulated printer and the device plugged into the scripted bus. The
// usage events are also checked against it, as printerSn.
const QString kPageSerial = QStringLiteral("KV0450EMU000000000031");

// Joins the text of every label below the box, nested ones included, one per line. Callers search
// the result with contains(), so the order of the labels does not matter.
QString boxTexts(QWidget* box)
{
    QString text;
    for (QLabel* label : box->findChildren<QLabel*>())
        text += label->text() + QLatin1Char('\n');
    return text;
}

// What a modal window was and what it said, then closes it.
struct Seen
{
    // Taken from the meta object, so a test can tell which kind of box came up and not only what
    // it said.
    QString className;
    QString texts;
};

// Call it before the code that opens the box: that code blocks until the box is answered. The
// struct behind the pointer has to live until then. The box must be a QDialog, because the cast is
// not checked.
void closeNextBox(Seen* seen)
{
    KivoTest::answerNextModal([seen](QWidget* box) {
        // Class and texts are copied out before reject(), since the box may be gone once the
        // blocked call returns.
        seen->className = QString::fromLatin1(box->metaObject()->className());
        seen->texts = boxTexts(box);
        static_cast<QDialog*>(box)->reject();
    });
}

// The four ways out of the resin-tank check. ResinTankCheck.ResultCodes pins the dialog result
// each one gives.
enum class CheckAnswer
{
    Continue,
    CancelJob,
    CloseButton,
    Escape
};

// Arms the answer to the next modal window, which has to be the resin-tank check. The optional
// callback runs while the check is still open and before it is answered, so it can arm the handler
// for a second box that the answer itself brings up.
void answerCheck(CheckAnswer answer, std::function<void()> then = {})
{
    KivoTest::answerNextModal([answer, then](QWidget* modal) {
        // An ASSERT here leaves only this handler, not the test that armed it.
        ASSERT_STREQ(modal->metaObject()->className(), "KivoAlertClearDialog");
        if (then)
            then();
        switch (answer) {
        case CheckAnswer::Continue:
            modal->findChild<QPushButton*>(QStringLiteral("About_OK"))->click();
            break;
        case CheckAnswer::CancelJob:
            modal->findChild<QPushButton*>(QStringLiteral("m_pMessageboxBtnCancel"))->click();
            break;
        case CheckAnswer::CloseButton:
            modal->findChild<QPushButton*>(QStringLiteral("m_pBtnAboutusClose"))->click();
            break;
        case CheckAnswer::Escape:
            // The key goes to the dialog itself. QDialog treats Escape as reject(), whose result
            // is 0, unlike the 2 that both the cancel and the close button give.
            QTest::keyClick(modal, Qt::Key_Escape);
            break;
        }
    });
}

// The page's own command buttons. Start, pause and resume belong to the ring widget and are
// checked separately through circle().
QList<QPushButton*> controlButtons(const KivoPrintProcessWid& page)
{
    PrinterWidgetForm* ui = probe(page).form();
    return {
        ui->fillbtn,        ui->redrawbtn,     ui->cleanbtn,    ui->mixBtn,     ui->detectbtn,           ui->resetZbtn,
        ui->fineAdjustZbtn, ui->ResinLevelbtn, ui->autoPumpBtn, ui->cancel_job, ui->m_pBtnPrinterSetting};
}

// Writes a job of exactly the given size and returns its path. The file is flushed and closed when
// the local QFile goes out of scope. The directory has to outlive every use of the path, as its
// destructor deletes the file.
QString writeJob(const QTemporaryDir& dir, const QString& name, int size)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray bytes(size, '\0');
    // A repeatable pattern that is not constant: 1, 14, 27 and so on, wrapping at 256, so index 20
    // gives 261 & 0xFF = 5. As 13 is odd, the bytes repeat only after 256 positions.
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 13 + 1) & 0xFF);
    file.write(bytes);
    return path;
}

} // namespace

TEST(PrintProcessWidPage, NewPageIsDisabledAndDisconnected)
{
    KivoPrintProcessWid page;
    // 5 is also what the page falls back to when its last link is lost. The tests below use 32 for
    // an idle printer and 31 for a busy one.
    EXPECT_EQ(page.getPrinterStatus(), 5);
    EXPECT_EQ(probe(page).connectionText(), QStringLiteral("Disconnected"));
    // This value is 1 only once USB is bound, and the connection status below is 3 on USB and 4
    // otherwise. A LAN link gives the same 0 and 4 as no link, so the label text or
    // isWifiConnection() is needed to tell those two apart.
    EXPECT_EQ(page.getConnecttype(), 0);
    EXPECT_EQ(page.getPrinterConnectionStatus(), 4);
    EXPECT_EQ(page.width(), 320);
    for (QPushButton* button : controlButtons(page))
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_FALSE(page.circle()->startButton()->isEnabled());
    EXPECT_FALSE(page.circle()->pauseButton()->isEnabled());
    EXPECT_FALSE(page.circle()->resumeButton()->isEnabled());
    // isHidden() is used because the page is never shown here: isVisible() would be false for
    // every child, while isHidden() still tells which ones were hidden on purpose.
    EXPECT_FALSE(page.circle()->startButton()->isHidden());
    EXPECT_TRUE(page.circle()->pauseButton()->isHidden());
    EXPECT_TRUE(probe(page).form()->MenuFactory->isHidden());
    EXPECT_TRUE(probe(page).form()->printLog->isHidden());
    EXPECT_TRUE(probe(page).form()->lid_value->isHidden());
    // Nothing bound: a command goes nowhere and nothing crashes.
    emit page.session()->sendGeneralCommand(7);
}

TEST(PrintProcessWidPage, ModelsHideWhatTheyLack)
{
    KivoPrintProcessWid page;
    // True only when all six resin controls are hidden. The first check, on a page without a
    // model, therefore says that at least one is still there, and the check after T1 says that
    // none is.
    const auto resinHidden = [&page] {
        PrinterWidgetForm* ui = probe(page).form();
        return ui->fillbtn->isHidden() && ui->redrawbtn->isHidden() && ui->autoPumpBtn->isHidden()
            && ui->ResinLevelbtn->isHidden() && ui->resin_lbl->isHidden() && ui->m_pWidgetResinLevel->isHidden();
    };
    EXPECT_FALSE(resinHidden());
    page.setPrinterType(QStringLiteral("T1"));
    EXPECT_TRUE(resinHidden());
    EXPECT_FALSE(probe(page).hasResinPump());
    EXPECT_FALSE(probe(page).noPrinterSettings()) << "T1 keeps its settings popup";

    KivoPrintProcessWid okap;
    // The status and the enabled buttons come first, so that the settings button has something to
    // lose when the model is set.
    okap.session()->takeKnownStatus(32);
    okap.changeAllBtnStatus(true);
    okap.setPrinterType(QStringLiteral("OKAP"));
    EXPECT_TRUE(probe(okap).noPrinterSettings());
    EXPECT_FALSE(probe(okap).settingButton()->isEnabled());
    // Enabling all buttons again must not override the model's rule. Without that, the next status
    // change would bring back a settings popup this model does not have.
    okap.changeAllBtnStatus(true);
    EXPECT_FALSE(probe(okap).settingButton()->isEnabled()) << "stays off whatever the printer reports";
    // setPrinterType() only hides. Changing to another model on the same page leaves hidden what
    // OKAP had hidden, so a page does not regain controls through a second call.
    okap.setPrinterType(QStringLiteral("MORVO 2 PRO"));
    EXPECT_TRUE(probe(okap).form()->fillbtn->isHidden()) << "nothing is shown again";
    EXPECT_TRUE(probe(okap).form()->m_pWidgetResinLevel->isHidden());
}

TEST(PrintProcessWidPage, AliasRefusesASixteenthAndEveryExcludedCharacter)
{
    KivoPrintProcessWid page;
    const QValidator* validator = probe(page).form()->printerAlias_edit->validator();
    ASSERT_NE(validator, nullptr);
    // The text is taken by value because validate() wants a changeable string and cursor position.
    // Only Acceptable counts, so input that is merely Intermediate is refused as well, such as an
    // empty alias.
    const auto accepts = [validator](QString text) {
        int position = text.size();
        return validator->validate(text, position) == QValidator::Acceptable;
    };
    EXPECT_TRUE(accepts(QStringLiteral("Printer-2_Lab 7")));
    // Fifteen characters is the longest alias: 15 pass and 16 fail.
    EXPECT_TRUE(accepts(QString(15, QLatin1Char('a'))));
    EXPECT_FALSE(accepts(QString(16, QLatin1Char('a'))));
    EXPECT_FALSE(accepts(QString()));
    // Each character is added to "ab", which is short and otherwise valid, so the character alone
    // can cause the refusal. In the literal, \\/ stands for a backslash followed by a slash.
    for (const QChar c : QStringLiteral("~!#$%^+*&\\/?|:.{}()';=\"@")) {
        EXPECT_FALSE(accepts(QStringLiteral("ab") + c)) << QString(c).toStdString();
    }
}

// Starting a job on a page whose printer is idle, without a link: what is announced is read
// from the page's signals.
class StartFlow : public testing::Test
{
protected:
    // The page gets its serial and model but no USB device and no address. The idle status is
    // handed in directly, in place of a printer's reply, so the start path can be tested without
    // any link.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        page = std::make_unique<KivoPrintProcessWid>(kPageSerial, QStringLiteral("MORVO 2"));
        page->session()->takeKnownStatus(32);
    }

    // Counts what spy() has recorded, so it stays 0 in a test that has not called spy() first.
    int announcements() const { return announced.size(); }
    // The "ope" code of each usage event the service has received, in the order they arrived. The
    // events come in asynchronously, so callers wait with qWaitFor before they compare.
    QList<int> statistics() const
    {
        QList<int> codes;
        for (const QJsonObject& body : service.bodies("/statistics/data"))
            codes.append(body.value("ope").toInt());
        return codes;
    }

    // Declared ahead of the page. Members are destroyed in reverse order, so the page goes while
    // the service and the job folder still exist.
    PrintLogTest::Service service;
    QTemporaryDir m_dir;
    std::unique_ptr<KivoPrintProcessWid> page;
    std::unique_ptr<QSignalSpy> announcedSpy;
    QList<QList<QVariant>> announced;
    // Records the three-argument command, the one that carries a job's path and name.
    // sendGeneralCommand is overloaded, so QOverload has to pick the signature. With the page as
    // context object the connection ends together with the page.
    void spy()
    {
        QObject::connect(probe(page)->session(),
                         QOverload<int, QString, QString>::of(&KivoPrinterSession::sendGeneralCommand), page.get(),
                         [this](int code, QString path, QString name) {
                             announced.append({code, path, name});
                         });
    }
};

TEST_F(StartFlow, NoJobWarnsWithoutTheCheck)
{
    spy();
    Seen seen;
    closeNextBox(&seen);
    page->onStartBtnClicked();
    // The class name shows the order of the checks: a missing slice is reported before the
    // resin-tank question is asked, so nobody confirms a tank for a job that does not exist.
    EXPECT_EQ(seen.className, QStringLiteral("KivoMessageBox")) << "no resin-tank check";
    EXPECT_TRUE(seen.texts.contains(QStringLiteral("Slice not found. Please slice a model first.")));
    EXPECT_EQ(announcements(), 0);
}

struct CheckCase
{
    // Becomes the suffix of the generated test name, so it has to be unique and made of letters
    // and digits only.
    const char* name;
    CheckAnswer answer;
    // Whether the start should pass the check and be announced.
    bool goesOn;
};

class StartCheck : public StartFlow, public testing::WithParamInterface<CheckCase>
{
};

TEST_P(StartCheck, OnlyContinueGoesOn)
{
    const CheckCase& c = GetParam();
    spy();
    page->setSliceFilePath(writeJob(m_dir, QStringLiteral("bracket.final.kcode"), 64));
    // The job kind travels in the two-argument overload, apart from the path and name that spy()
    // records, so it needs a spy of its own.
    QSignalSpy kinds(probe(page)->session(), QOverload<int, int>::of(&KivoPrinterSession::sendGeneralCommand));
    // Armed before the click handler runs, because that call does not return until the check is
    // closed.
    answerCheck(c.answer);
    page->onStartBtnClicked();
    EXPECT_EQ(announcements(), c.goesOn ? 1 : 0) << c.name;
    if (c.goesOn) {
        ASSERT_EQ(kinds.size(), 1);
        EXPECT_EQ(kinds.first().at(0).toInt(), 5);
        EXPECT_EQ(kinds.first().at(1).toInt(), 1) << "the start face's job kind";
        // With two dots in the name the rule becomes visible: "bracket.final.kcode" loses only
        // ".kcode". A cut at the first dot would leave "bracket".
        EXPECT_EQ(announced.first().at(2).toString(), QStringLiteral("bracket.final")) << "the last extension cut";
        EXPECT_EQ(probe(page)->getTaskName(), QStringLiteral("bracket.final"));
        // The event reaches the service through the event loop, so it is not there yet when the
        // start returns. 2001 is the code for a start.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !statistics().isEmpty(); }, 5000));
        EXPECT_EQ(statistics(), QList<int>{2001});
    } else {
        EXPECT_TRUE(kinds.isEmpty()) << c.name;
        // A refused check must leave the page able to start, so the user can try again. After an
        // announced job this turns false, as TwoStartsWhileIdleAnnounceOnce shows.
        EXPECT_TRUE(page->canStartTask()) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, StartCheck,
                         testing::Values(CheckCase{"Continue", CheckAnswer::Continue, true},
                                         CheckCase{"CancelJob", CheckAnswer::CancelJob, false},
                                         CheckCase{"CloseButton", CheckAnswer::CloseButton, false},
                                         CheckCase{"Escape", CheckAnswer::Escape, false}),
                         [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

// Only 1 means go on. Cancel and close give 2, which is not zero either, so a caller that treated
// the result as a plain yes or no would start the job on Cancel. Compare with 1.
TEST(ResinTankCheck, ResultCodes)
{
    struct Case
    {
        CheckAnswer answer;
        int result;
    };
    for (const Case& c : {Case{CheckAnswer::Continue, 1}, Case{CheckAnswer::CancelJob, 2},
                          Case{CheckAnswer::CloseButton, 2}, Case{CheckAnswer::Escape, 0}}) {
        // A new dialog for each answer, so no result is carried over from the case before.
        KivoAlertClearDialog check;
        answerCheck(c.answer);
        EXPECT_EQ(check.exec(), c.result);
    }
}

TEST_F(StartFlow, BusyPrinterGetsTheBoxAndTheStartIsStillReported)
{
    spy();
    // Replaces the idle status that SetUp handed in.
    page->session()->takeKnownStatus(31);
    page->setSliceFilePath(writeJob(m_dir, QStringLiteral("ring.kcode"), 64));
    Seen seen;
    // Two modal windows follow each other inside one call: the check, then the busy box. The
    // second handler is armed from within the first, before Continue is clicked, since the test
    // has no other turn between them.
    answerCheck(CheckAnswer::Continue, [&seen] { closeNextBox(&seen); });
    page->onStartBtnClicked();
    EXPECT_TRUE(
        seen.texts.contains(QStringLiteral("Printer is busy. Please select another printer or try again later.")))
        << seen.texts.toStdString();
    EXPECT_EQ(announcements(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !statistics().isEmpty(); }, 5000));
    // The event records that the user pressed start, not that a job went out, so it is sent
    // although nothing was announced.
    EXPECT_EQ(statistics(), QList<int>{2001});
}

TEST_F(StartFlow, TwoStartsWhileIdleAnnounceOnce)
{
    spy();
    page->setSliceFilePath(writeJob(m_dir, QStringLiteral("ring.kcode"), 64));
    // startPrinterTask() is called directly here, past the click handler, so no resin-tank check
    // comes up and none has to be answered.
    page->startPrinterTask(QString(), 1, QStringLiteral("ring"));
    Seen refusal;
    // The first start announces without a box. Only the second one, made before the printer's
    // status has changed, meets the refusal.
    closeNextBox(&refusal);
    page->startPrinterTask(QString(), 1, QStringLiteral("ring"));
    EXPECT_TRUE(refusal.texts.contains(QStringLiteral("already on its way"))) << "the refused Start says why";
    EXPECT_EQ(announcements(), 1);
    EXPECT_FALSE(page->canStartTask());
    EXPECT_TRUE(probe(page)->reminderStatus());
    // A state change lets the next job through.
    probe(page)->reply(31);
    // The page was already at 32, so the replies pass through 31 to make a real change and end at
    // idle. Stopping at 31 would bring the busy box instead of a second announcement.
    probe(page)->reply(32);
    page->startPrinterTask(QString(), 1, QStringLiteral("ring"));
    EXPECT_EQ(announcements(), 2);
}

TEST_F(StartFlow, PauseResumeCancelSendAndReport)
{
    // Pause and cancel use the one-argument command, with codes 2 and 4. Resume uses two
    // arguments, 3 and 1. The spies keep the overloads apart, so each list holds only its own
    // kind.
    QSignalSpy plain(probe(page)->session(), QOverload<int>::of(&KivoPrinterSession::sendGeneralCommand));
    QSignalSpy withArgument(probe(page)->session(), QOverload<int, int>::of(&KivoPrinterSession::sendGeneralCommand));
    page->onPausebtn_clicked();
    // Switched off first, so that finding it on afterwards proves that resume did it.
    page->setReminderStatus(false);
    page->onResumebtn_clicked();
    EXPECT_TRUE(probe(page)->reminderStatus()) << "the low-resin warning may show once again";
    page->cancelbtn_clicked();
    ASSERT_EQ(plain.size(), 2);
    EXPECT_EQ(plain.at(0).at(0).toInt(), 2);
    EXPECT_EQ(plain.at(1).at(0).toInt(), 4);
    ASSERT_EQ(withArgument.size(), 1);
    EXPECT_EQ(withArgument.first().at(0).toInt(), 3);
    EXPECT_EQ(withArgument.first().at(1).toInt(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return statistics().size() == 3; }, 5000));
    QList<int> codes = statistics();
    // Sorted because the test does not rely on the order in which the three events reach the
    // service.
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (QList<int>{2002, 2003, 2004}));
    for (const QJsonObject& body : service.bodies("/statistics/data")) {
        // The events name the link: 4 here, and 3 when the job runs over USB, as JobThroughCheck
        // checks.
        EXPECT_EQ(body.value("cli").toInt(), 4) << "not on USB";
        EXPECT_EQ(body.value("printerSn").toString(), kPageSerial);
    }
}

// ---------------------------------------------------------------------------------------------
// Binding against the emulated printer over the scripted USB bus and loopback TCP.

class Binding : public testing::Test
{
protected:
    void SetUp() override
    {
        // One emulated printer serves both links: the TCP emulator answers for it, and it is also
        // what gets plugged into the scripted bus. State reached over one link is therefore seen
        // over the other.
        printer = std::make_shared<KivoEmuPrinter>(kPageSerial);
        emulator = std::make_unique<KivoPrinterEmulator>(printer);
        ASSERT_TRUE(emulator->listen(kPageLoopback));
        // Needs the port, which is known only once the emulator listens.
        settings = std::make_unique<PrinterTest::LoopbackSettings>(emulator->port());
        page = std::make_unique<KivoPrintProcessWid>(kPageSerial, QStringLiteral("MORVO 2"));
        // Plugged in before the manager registers, so the device is already present and is
        // reported during initRegister().
        m_plugged = m_bus.plug(kPageSerial, QStringLiteral("MORVO 2"), printer);
        manager = std::make_unique<LibUsbManager>(&m_backend);
        // The spy has to exist before initRegister(), because the signal comes within that call:
        // the next line already expects exactly one.
        QSignalSpy attached(manager.get(), &LibUsbManager::deviceAttached);
        manager->initRegister();
        ASSERT_EQ(attached.size(), 1);
        device = attached.first().at(0).value<USBDevice*>();
    }

    void TearDown() override
    {
        // The page may still be bound to the device that came from the manager, so it goes first.
        // A test that has already destroyed the page is fine here, as resetting an empty pointer
        // does nothing.
        page.reset();
        manager.reset();
    }

    // The label and the connection status change inside the call, while getConnecttype() turns 1
    // only later, so only that one is waited for. A failed ASSERT in these helpers ends the helper
    // and not the test.
    void bindUsb()
    {
        page->bindUSBDevice(device);
        EXPECT_EQ(probe(page)->connectionText(), QStringLiteral("USB")) << "the label changes at once";
        EXPECT_EQ(page->getPrinterConnectionStatus(), 3);
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->getConnecttype() == 1; }, 5000));
    }
    void unbindUsb()
    {
        // wait() needs a signal that arrives while it is waiting, so the confirmation has to come
        // later through the event loop and not from inside unbindUSBdevice().
        QSignalSpy finished(page.get(), &KivoPrintProcessWid::unbindUSBdeviceFinished);
        page->unbindUSBdevice();
        ASSERT_TRUE(finished.wait(5000)) << "after every USB unbind";
        EXPECT_EQ(page->getConnecttype(), 0);
    }
    void linkUp()
    {
        QSignalSpy bound(probe(page)->worker(), &KivoPrinterWorker::bindedWifiDevice);
        // On a hidden page the address is only kept, so the connection has to be asked for
        // explicitly with the signal on the next line.
        page->initWifiDevice(kPageLoopback);
        emit page->session()->connectToPrinter();
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->isWifiConnection(); }, 5000));
    }
    void linkDown()
    {
        emit page->session()->disconnectFromPrinter();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isWifiConnection(); }, 5000));
    }
    // Makes the page poll the printer once by hand and waits for the answer. It needs a bound
    // link, and an emulated printer that is neither printing nor paused.
    void becomeIdle()
    {
        page->onTimerTicked();
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->getPrinterStatus() == 32; }, 5000));
    }

    // The bus comes before the backend, which is built on it, and both come before the manager
    // that uses the backend. Destruction runs the other way round.
    KivoEmuUsbBus m_bus;
    FakeUsbBackend m_backend{m_bus};
    libusb_device* m_plugged = nullptr;
    std::shared_ptr<KivoEmuPrinter> printer;
    std::unique_ptr<KivoPrinterEmulator> emulator;
    std::unique_ptr<PrinterTest::LoopbackSettings> settings;
    std::unique_ptr<LibUsbManager> manager;
    USBDevice* device = nullptr;
    std::unique_ptr<KivoPrintProcessWid> page;
};

TEST_F(Binding, UsbThenLanThenUnplugKeepsLan)
{
    // The network link joins in the background while USB is bound, and takes over when USB goes.
    // The printer status drops to 5 and the buttons go off only when the last link is lost.
    bindUsb();
    becomeIdle();
    EXPECT_TRUE(probe(page)->settingButton()->isEnabled());
    linkUp();
    EXPECT_EQ(probe(page)->connectionText(), QStringLiteral("USB")) << "USB wins while both are bound";
    EXPECT_EQ(page->getPrinterConnectionStatus(), 3);
    unbindUsb();
    EXPECT_EQ(probe(page)->connectionText(), QStringLiteral("LAN"));
    EXPECT_EQ(page->getPrinterConnectionStatus(), 4);
    EXPECT_EQ(page->getPrinterStatus(), 32) << "the buttons stay as they were";
    EXPECT_TRUE(probe(page)->form()->cleanbtn->isEnabled());
    linkDown();
    EXPECT_EQ(probe(page)->connectionText(), QStringLiteral("Disconnected"));
    EXPECT_EQ(page->getPrinterStatus(), 5);
    EXPECT_FALSE(probe(page)->form()->cleanbtn->isEnabled());
    EXPECT_FALSE(page->circle()->startButton()->isEnabled());
}

TEST_F(Binding, LanThenUsbThenLinkLostChangesNothingVisible)
{
    linkUp();
    EXPECT_EQ(probe(page)->connectionText(), QStringLiteral("LAN"));
    // Still 0: this value speaks of USB only.
    EXPECT_EQ(page->getConnecttype(), 0);
    becomeIdle();
    bindUsb();
    linkDown();
    EXPECT_EQ(probe(page)->connectionText(), QStringLiteral("USB"));
    // Losing the network link while USB is bound must not run the page's reset to 5, or a printer
    // that is still reachable would have all its controls switched off.
    EXPECT_EQ(page->getPrinterStatus(), 32);
    unbindUsb();
    EXPECT_EQ(probe(page)->connectionText(), QStringLiteral("Disconnected"));
    EXPECT_EQ(page->getPrinterStatus(), 5);
    // Unbinding again still confirms.
    unbindUsb();
}

TEST_F(Binding, UnplugClosesAnOpenPopup)
{
    bindUsb();
    becomeIdle();
    // The click waits until the printer's version has come in, so the page has had its first
    // answers before the popup opens.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->getPrinterVersion().isEmpty(); }, 5000));
    page->show();
    probe(page)->settingButton()->click();
    ASSERT_NE(probe(page)->settingDialog(), nullptr);
    unbindUsb();
    EXPECT_EQ(probe(page)->settingDialog(), nullptr);
    // The button has to be released with the popup. Left checked, it would only be toggled off by
    // the next click.
    EXPECT_FALSE(probe(page)->settingButton()->isChecked());
}

TEST_F(Binding, EthernetChangeClosesAnOpenPopupOnce)
{
    bindUsb();
    becomeIdle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->getPrinterVersion().isEmpty(); }, 5000));
    page->show();
    probe(page)->settingButton()->click();
    ASSERT_NE(probe(page)->settingDialog(), nullptr);
    EXPECT_FALSE(page->Ethernet_Connect());

    // Waits until the receiver has passed on an Ethernet report, whatever its value. This matters
    // most in the second round, where nothing visible may change: without it the test could check
    // the popup before the report had arrived and would pass for the wrong reason.
    const auto ethernetReported = [this](QSignalSpy& spy) {
        return QTest::qWaitFor(
            [&] {
                for (const QList<QVariant>& args : spy)
                    if (args.at(0).toInt() == FeedbackEthernetState)
                        return true;
                return false;
            },
            5000);
    };
    printer->knobs().ethernetConnected = true;
    // Created before the poll so that no report is missed. The second round uses a spy of its own,
    // since this one already holds a report and would end the wait at once.
    QSignalSpy first(probe(page)->receiver(), QOverload<int, int>::of(&KivoPrinterReceiver::receiveFeedback));
    page->onTimerTicked();
    ASSERT_TRUE(ethernetReported(first));
    EXPECT_EQ(probe(page)->settingDialog(), nullptr) << "the cable came: the popup's network rows are stale";
    EXPECT_FALSE(probe(page)->settingButton()->isChecked());
    EXPECT_TRUE(page->Ethernet_Connect());

    probe(page)->settingButton()->click();
    ASSERT_NE(probe(page)->settingDialog(), nullptr);
    QSignalSpy again(probe(page)->receiver(), QOverload<int, int>::of(&KivoPrinterReceiver::receiveFeedback));
    page->onTimerTicked();
    ASSERT_TRUE(ethernetReported(again));
    // Only a change of the cable state closes the popup. Otherwise each poll would take it away
    // from under the user.
    EXPECT_NE(probe(page)->settingDialog(), nullptr) << "the same state again changes nothing";
    EXPECT_TRUE(probe(page)->settingButton()->isChecked());
}

TEST_F(Binding, ShownPageConnectsAndIdentifiesOnceOnTheFirstNetworkBind)
{
    page->initWifiDevice(kPageLoopback);
    // A wait that is expected to run out: the hidden page gets 100 ms in which it must not
    // connect. showing the page then uses the stored address without another call.
    EXPECT_FALSE(QTest::qWaitFor([&] { return page->isWifiConnection(); }, 100)) << "hidden: the address is kept";
    // Cleared before the page is shown, so an identify command found below was sent because of it.
    printer->clearRecords();
    page->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->isWifiConnection(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The records are fetched again on each pass of the wait, as the command may arrive
            // after the connection is up.
            for (const KivoEmuPrinter::Record& record : printer->records())
                if (record.frame.group == 0x12 && record.frame.code == 15)
                    return true;
            return false;
        },
        5000))
        << "the identify command";
    page->hide();
}

// ---------------------------------------------------------------------------------------------
// A job through the check against the emulator, over each link.

enum class PageLink
{
    Tcp,
    Usb
};

class JobThroughCheck : public Binding, public testing::WithParamInterface<PageLink>
{
};

// Follows one job from the click to the emulated printer, with the same expectations on both
// links. Only the link number in the usage events differs.
TEST_P(JobThroughCheck, KindBeforeJobThenPauseResumeAndUsageEvents)
{
    PrintLogTest::Service service;
    if (GetParam() == PageLink::Usb)
        bindUsb();
    else
        linkUp();
    becomeIdle();
    QTemporaryDir dir;
    // 3960 * 2 + 9 = 7929 bytes: two full pieces of 3960 and a last one of 9, so a short final
    // piece is covered too.
    page->setSliceFilePath(writeJob(dir, QStringLiteral("bracket.final.kcode"), 3960 * 2 + 9));
    printer->knobs().layers = 50;
    printer->clearRecords();
    // Connected before the start, since the transfer can finish while the test is still in other
    // calls.
    QSignalSpy ended(page.get(), &KivoPrintProcessWid::transferEnded);
    answerCheck(CheckAnswer::Continue);
    page->onStartBtnClicked();
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(ended.first().at(0).toInt(), 100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return printer->printsStarted() == 1; }, 5000));
    EXPECT_EQ(printer->jobName(), QStringLiteral("bracket.final"));
    // Only the commands of group 0x12 are kept, in the order received, so their positions can be
    // compared directly.
    QList<KivoEmuFrame> general;
    for (const KivoEmuPrinter::Record& record : printer->records())
        if (record.frame.group == 0x12)
            general.append(record.frame);
    // Positions of the first code 13 and the first code 5; -1 means not seen. A missing job fails
    // as well, because -1 is not greater than a valid position.
    int kind = -1;
    int job = -1;
    for (int i = 0; i < general.size(); ++i) {
        if (general.at(i).code == 13 && kind < 0)
            kind = i;
        if (general.at(i).code == 5 && job < 0)
            job = i;
    }
    ASSERT_GE(kind, 0) << "the job kind";
    // QByteArray(1, 1) is one byte of value 1, the same job kind that StartCheck sees in the
    // page's signal.
    EXPECT_EQ(general.at(kind).payload, QByteArray(1, 1));
    EXPECT_GT(job, kind) << "then the job";

    // The page learns of the running print by polling, so it is ticked once and then waits for 31
    // before pause is pressed.
    page->onTimerTicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->getPrinterStatus() == 31; }, 5000));
    page->onPausebtn_clicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return printer->state() == KivoEmuPrinter::Paused; }, 5000));
    page->onResumebtn_clicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return printer->state() == KivoEmuPrinter::Printing; }, 5000));
    // Codes on the wire are not the page's own: resume leaves the page as 3 with argument 1, and
    // reaches the printer as code 7 with a one-byte payload of 1.
    bool resumeWithOne = false;
    for (const KivoEmuPrinter::Record& record : printer->records())
        resumeWithOne |=
            record.frame.group == 0x12 && record.frame.code == 7 && record.frame.payload == QByteArray(1, 1);
    EXPECT_TRUE(resumeWithOne);

    // Start, pause and resume give one event each.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.bodies("/statistics/data").size() == 3; }, 5000));
    const int cli = GetParam() == PageLink::Usb ? 3 : 4;
    for (const QJsonObject& body : service.bodies("/statistics/data"))
        EXPECT_EQ(body.value("cli").toInt(), cli);
}

INSTANTIATE_TEST_SUITE_P(Links, JobThroughCheck, testing::Values(PageLink::Tcp, PageLink::Usb),
                         [](const testing::TestParamInfo<PageLink>& info) {
                             return info.param == PageLink::Tcp ? "Tcp" : "Usb";
                         });

// ---------------------------------------------------------------------------------------------
// Deleting a page while it works or waits.

TEST_F(Binding, DestroyingThePageMidTransferReturnsPromptly)
{
    bindUsb();
    becomeIdle();
    QTemporaryDir dir;
    // 400 pieces of 3960 bytes, 1,584,000 in all, which leaves plenty to send when the page goes.
    page->setSliceFilePath(writeJob(dir, QStringLiteral("big.kcode"), 3960 * 400));
    printer->knobs().keepPieces = false;
    // The worker holds still at its first progress report until the page's destructor has begun
    // (the cancel flag is its first step), so the deletion surely lands mid-transfer.
    WinUSBCommand* command = probe(page)->command();
    // Atomic because the thread that sends sets it and the test thread reads it. exchange() lets
    // only the first report above 0 percent hold; later ones return at once.
    std::atomic<bool> held{false};
    // The direct connection runs the lambda in the thread that emits, which is what stalls the
    // transfer. A queued one would leave the worker running.
    QObject::connect(
        command, &WinUSBCommand::sendPercent, command,
        [command, &held](int percent) {
            if (percent <= 0 || held.exchange(true))
                return;
            QElapsedTimer limit;
            limit.start();
            // The five-second limit keeps a destructor that never sets the cancel flag from
            // hanging the test for good.
            while (!command->cancelTransferFile() && limit.elapsed() < 5000)
                QThread::yieldCurrentThread();
        },
        Qt::DirectConnection);
    page->startPrinterTask(QString(), 1, QStringLiteral("big"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.load(); }, 10000));
    QElapsedTimer clock;
    clock.start();
    page.reset();
    EXPECT_LT(clock.elapsed(), 3000) << "the transfer stops at its next piece";
    // Shows that the transfer was cut short, and did not just finish quickly.
    EXPECT_LT(printer->piecesReceived(), 400);
}

TEST_F(Binding, UnplugWhileTheCheckOrABoxIsOpenDoesNotCrash)
{
    bindUsb();
    becomeIdle();
    QTemporaryDir dir;
    page->setSliceFilePath(writeJob(dir, QStringLiteral("ring.kcode"), 64));
    // The page goes while its resin-tank check is open.
    KivoTest::answerNextModal([this](QWidget* modal) {
        EXPECT_STREQ(modal->metaObject()->className(), "KivoAlertClearDialog");
        page.reset();
    });
    // The handler destroys the page while this call is still on the stack. When the check returns,
    // the method has to notice that its page is gone before it touches any member.
    KivoPrintProcessWid* raw = page.get();
    raw->onStartBtnClicked();
    EXPECT_EQ(page, nullptr);

    // And while its busy box is open.
    page = std::make_unique<KivoPrintProcessWid>(kPageSerial, QStringLiteral("MORVO 2"));
    // The new page is bound to nothing. The busy status alone is enough to make startPrinterTask()
    // open its box.
    page->session()->takeKnownStatus(31);
    KivoTest::answerNextModal([this](QWidget* modal) {
        EXPECT_STREQ(modal->metaObject()->className(), "KivoMessageBox");
        page.reset();
    });
    page->startPrinterTask(QString(), 1, QString());
    EXPECT_EQ(page, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Pixels.

TEST(CircleWid, HalfBlueRingFromTheTop)
{
    // In a 180-pixel square the centre is (90, 90). The points lie 82 pixels from it: 172 - 90 =
    // 82 to the side, and 58 both ways on the diagonal, about 82.02. Half progress fills clockwise
    // from the top, so the right side is coloured.
    KivoCircleWid circle(nullptr);
    circle.setFixedSize(180, 180);
    circle.setProgress(50);
    circle.setColorCode(1);
    const QImage image = circle.grab().toImage();
    const QColor blue(70, 70, 250);
    const QColor grey(41, 41, 41);
    // On the ring, outside the face: right half blue, left half grey.
    EXPECT_EQ(image.pixelColor(172, 90), blue);
    EXPECT_EQ(image.pixelColor(90 + 58, 90 - 58), blue) << "upper right";
    EXPECT_EQ(image.pixelColor(90 + 58, 90 + 58), blue) << "lower right";
    EXPECT_EQ(image.pixelColor(8, 90), grey);
    EXPECT_EQ(image.pixelColor(90 - 58, 90 - 58), grey) << "upper left";
    // Changes only the colour, from blue to green; the progress stays at 50, so the same point is
    // still filled.
    circle.setColorCode(0);
    EXPECT_EQ(circle.grab().toImage().pixelColor(172, 90), QColor(0, 255, 0));
}

namespace {

// A frameless dialog of a given size carrying one frame variant.
class FramedDialog : public QDialog
{
public:
    // The dialog draws and decides nothing itself. It forwards paint and mouse events to the
    // frame, so the tests see the frame's behaviour alone.
    FramedDialog(KivoPrinterDialogFrame::Drag drag)
        : frame(this, KivoPrinterDialogFrame::Strip::Fixed, drag)
    {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    }
    KivoPrinterDialogFrame frame;

protected:
    void paintEvent(QPaintEvent*) override { frame.paint(); }
    void mousePressEvent(QMouseEvent* e) override { frame.mousePress(e); }
    void mouseMoveEvent(QMouseEvent* e) override { frame.mouseMove(e); }
    void mouseReleaseEvent(QMouseEvent* e) override { frame.mouseRelease(e); }
};

// Builds the global position from where the widget is now, so the same local point means another
// place after the dialog has moved. "button" is the one that caused the event, none for a move,
// and "held" is the state of all of them. sendEvent() delivers at once, so results can be checked
// on the next line.
void send(QWidget* widget, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, local, widget->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

TEST(DialogFrame, StripFollowsTheSizeAtEveryPaint)
{
    // 40 pixels: the two corners meet and no strip is drawn between them; 41: one strip column.
    // Either way the outer row and column are the grey edge and the inside stays untouched.
    for (const QSize size : {QSize(40, 40), QSize(41, 41), QSize(120, 90)}) {
        FramedDialog dialog(KivoPrinterDialogFrame::Drag::TitleStrip);
        dialog.resize(size);
        // Fixed at 20 for every size, so two corners take 40 pixels and a 41-pixel dialog has one
        // column between them.
        EXPECT_EQ(dialog.frame.stripWidth(), 20);
        QImage image(size, QImage::Format_ARGB32);
        // Red is used nowhere in the frame, so a pixel that is still red was not painted.
        image.fill(Qt::red);
        {
            // In a block of its own, so the painter has finished before the pixels are read.
            QPainter painter(&image);
            dialog.frame.drawShadow(painter);
        }
        // At 40 the middle is 20, the first pixel of the bottom-right corner, which covers 20 to
        // 39. At 41 the middle is still 20 but the corner starts at 21.
        const int w = size.width();
        const int h = size.height();
        EXPECT_EQ(image.pixelColor(w / 2, 0).red(), 189) << w << " top";
        EXPECT_EQ(image.pixelColor(w / 2, h - 1).red(), 189) << w << " bottom";
        EXPECT_EQ(image.pixelColor(0, h / 2).red(), 189) << w << " left";
        EXPECT_EQ(image.pixelColor(w - 1, h / 2).red(), 189) << w << " right";
        EXPECT_EQ(image.pixelColor(w / 2, 5), QColor(Qt::white)) << w << " inside the strip";
        // At 40 the bottom-right corner covers the centre; from 41 on nothing does.
        EXPECT_EQ(image.pixelColor(w / 2, h / 2), w == 40 ? QColor(Qt::white) : QColor(Qt::red)) << w;
    }
}

TEST(DialogFrame, TitleBandAndBody)
{
    FramedDialog dialog(KivoPrinterDialogFrame::Drag::TitleStrip);
    dialog.resize(200, 150);
    const QImage image = dialog.grab().toImage();
    EXPECT_EQ(image.pixelColor(100, 25), QColor(0, 161, 222));
    EXPECT_EQ(image.pixelColor(100, 100), QColor(Qt::white));
}

TEST(DialogFrame, TitleStripDragStartsUpToThirtyPixels)
{
    FramedDialog dialog(KivoPrinterDialogFrame::Drag::TitleStrip);
    dialog.resize(200, 150);
    dialog.move(100, 100);
    dialog.show();
    // The start position is read only after the window is really on screen, so a late placement is
    // not mistaken for a drag.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QPoint start = dialog.pos();
    // Row 30 is the last one that starts a drag; the press at 31 further down does not.
    send(&dialog, QEvent::MouseButtonPress, QPoint(50, 30), Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(dialog.frame.isDragging());
    // Left and right held together still drag.
    send(&dialog, QEvent::MouseMove, QPoint(60, 35), Qt::NoButton, Qt::LeftButton | Qt::RightButton);
    // The dialog moves as far as the pointer did from the press: (60, 35) - (50, 30) = (10, 5).
    EXPECT_EQ(dialog.pos(), start + QPoint(10, 5));
    send(&dialog, QEvent::MouseButtonRelease, QPoint(60, 35), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(dialog.frame.isDragging());

    // A missed release, then a press at y = 31 ends the drag.
    send(&dialog, QEvent::MouseButtonPress, QPoint(50, 10), Qt::LeftButton, Qt::LeftButton);
    // The frame still believes it is dragging from the press before. A press outside the strip has
    // to clear that state, or the next move would pull the dialog along.
    send(&dialog, QEvent::MouseButtonPress, QPoint(50, 31), Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(dialog.frame.isDragging());
    const QPoint before = dialog.pos();
    send(&dialog, QEvent::MouseMove, QPoint(80, 80), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(dialog.pos(), before);
}

TEST(DialogFrame, WholeDialogDragNeedsTheLeftButtonAlone)
{
    FramedDialog dialog(KivoPrinterDialogFrame::Drag::WholeDialog);
    dialog.resize(200, 150);
    dialog.move(100, 100);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QPoint start = dialog.pos();
    send(&dialog, QEvent::MouseButtonPress, QPoint(100, 120), Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(dialog.frame.isDragging()) << "anywhere on the body";
    // In this mode both buttons together do not move the dialog, unlike in the title-strip mode,
    // but the drag stays active and goes on once only the left one is held.
    send(&dialog, QEvent::MouseMove, QPoint(110, 130), Qt::NoButton, Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(dialog.pos(), start) << "left and right held: no move";
    send(&dialog, QEvent::MouseMove, QPoint(110, 130), Qt::NoButton, Qt::LeftButton);
    // Measured from the press at (100, 120): the ignored move in between has not shifted the
    // reference point.
    EXPECT_EQ(dialog.pos(), start + QPoint(10, 10));
    send(&dialog, QEvent::MouseButtonRelease, QPoint(110, 130), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(dialog.frame.isDragging());
}

TEST(PrintProcessWidUpdate, DestroyingThePageStopsItsFirmwareUpdate)
{
    KivoProgressBar progress;
    // The progress bar is reached through a global pointer. It is lent to a local bar here and put
    // back at the end, before that bar is destroyed.
    KivoProgressBar* const previousBar = probar_wid;
    probar_wid = &progress;
    // The download would start only after this wait: the updater stays idle in the test.
    PrinterUpdateObject::setStartDelay(600000);
    {
        auto page = std::make_unique<KivoPrintProcessWid>(kPageSerial, QStringLiteral("MORVO 2"));
        page->session()->beginFirmwareUpdate(QStringLiteral("http://127.0.0.1:1/firmware.bin"), QString(), false);
        // A QPointer turns null when its object is deleted, which is how the test sees that the
        // updater went with the page.
        QPointer<PrinterUpdateObject> updater = probe(page)->updateObject();
        ASSERT_FALSE(updater.isNull());
        QSignalSpy running(updater.data(), &PrinterUpdateObject::sig_setThreadRunning);
        progress.setinfo(QStringLiteral("Downloading"), 0);
        ASSERT_EQ(progress.getText(), QStringLiteral("Downloading"));
        page.reset();
        EXPECT_TRUE(updater.isNull()) << "the page owns its update";
        ASSERT_EQ(running.size(), 1);
        EXPECT_FALSE(running.first().at(0).toBool());
        // The bar must not be left on "Downloading" by an update that no longer exists, so it ends
        // at "Ready" and 100.
        EXPECT_EQ(progress.getText(), QStringLiteral("Ready"));
        EXPECT_EQ(progress.getPercent(), 100);
    }
    {
        // An update that already disposed of itself is not touched again.
        auto page = std::make_unique<KivoPrintProcessWid>(kPageSerial, QStringLiteral("MORVO 2"));
        page->session()->beginFirmwareUpdate(QStringLiteral("http://127.0.0.1:1/firmware.bin"), QString(), false);
        page->session()->stopFirmwareUpdate();
        // Set after the update was stopped, so any later change could only come from the page's
        // destructor.
        progress.setinfo(QStringLiteral("Downloading"), 0);
        page.reset();
        EXPECT_EQ(progress.getText(), QStringLiteral("Downloading"));
    }
    // The start delay is shared by all updaters, so a value meant for this test must not stay
    // behind for the next one.
    PrinterUpdateObject::setStartDelay(1000);
    probar_wid = previousBar;
}

// Every icon button of the page's right-hand column takes a four-frame strip (normal, hover,
// checked or pressed, disabled) from the application style sheet by its object name.
TEST(PrintProcessWidIcons, EveryIconButtonHasAPictureStrip)
{
    QFile theme(QStringLiteral(":/theme.qss"));
    ASSERT_TRUE(theme.open(QIODevice::ReadOnly));
    const QString sheet = QString::fromUtf8(theme.readAll());
    KivoPrintProcessWid page(kPageSerial, QStringLiteral("MORVO 2"));
    // Object names, which have to match both the child widgets of the page and the selectors in
    // the style sheet.
    const char* const names[] = {
        "fillbtn",     "redrawbtn",      "cleanbtn",      "mixBtn",      "detectbtn",
        "resetZbtn",   "fineAdjustZbtn", "ResinLevelbtn", "autoPumpBtn", "m_pBtnPrinterSetting",
        "MenuFactory", "printLog"};
    QStringList pictures;
    for (const char* name : names) {
        const QString objectName = QString::fromLatin1(name);
        ASSERT_NE(page.findChild<QPushButton*>(objectName), nullptr) << name;
        // The border cuts 93 = 3 * 31 pixels off the right, which leaves the first of the four
        // frames for the normal state. The captured group is the picture's path.
        const QRegularExpression rule(
            QStringLiteral("QPushButton#%1 \\{\\s*border-image: url\\(([^)]+)\\) 0 93 0 0;").arg(objectName));
        const QRegularExpressionMatch match = rule.match(sheet);
        ASSERT_TRUE(match.hasMatch()) << name << ": a normal-state rule";
        for (const char* state : {":hover", ":checked", ":disabled"})
            EXPECT_TRUE(sheet.contains(QStringLiteral("QPushButton#%1%2").arg(objectName, QString::fromLatin1(state))))
                << name << state;
        // A path that cannot be loaded gives a null image of size 0 x 0, so this check also
        // catches a missing picture.
        const QImage strip(match.captured(1));
        EXPECT_EQ(strip.size(), QSize(4 * 31, 31)) << name << ": four 31-pixel frames";
        EXPECT_FALSE(pictures.contains(match.captured(1))) << name << ": a picture of its own";
        pictures.append(match.captured(1));
    }
}

// The page and the resin-tank check under the application style sheet, as PNG files for a person
// to look at ($KIVO_SCREENSHOT_DIR, or "screenshots" in the working directory).
TEST(PrinterScreenshots, PageAndCheck)
{
    QFile theme(QStringLiteral(":/theme.qss"));
    ASSERT_TRUE(theme.open(QIODevice::ReadOnly));
    // The style sheet belongs to the whole application, so it is kept here and put back for the
    // tests that follow.
    const QString previous = qApp->styleSheet();
    qApp->setStyleSheet(QString::fromLatin1(theme.readAll()));
    const QString dir = qEnvironmentVariableIsSet("KIVO_SCREENSHOT_DIR")
        ? qEnvironmentVariable("KIVO_SCREENSHOT_DIR")
        : QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(dir);
    {
        // The windows live in an inner block, so they are destroyed before the old style sheet
        // returns.
        KivoPrintProcessWid page(kPageSerial, QStringLiteral("MORVO 2"));
        page.session()->takeKnownStatus(32);
        page.changeAllBtnStatus(true);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        EXPECT_TRUE(page.grab().save(dir + QStringLiteral("/printer_page.png")));
        KivoAlertClearDialog check;
        // Opened with show() and not exec(), so the test keeps running and can grab it. Each
        // window is waited for first, so the picture is taken after it is on screen.
        check.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&check));
        EXPECT_TRUE(check.grab().save(dir + QStringLiteral("/resin_tank_check.png")));
        kivoInputTime time(nullptr, QStringLiteral("Mixing"), QStringLiteral("Please set Mix Time."), QString());
        time.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&time));
        EXPECT_TRUE(time.grab().save(dir + QStringLiteral("/time_input.png")));
        KivoPrintSettings model;
        model.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&model));
        EXPECT_TRUE(model.grab().save(dir + QStringLiteral("/printer_model.png")));
    }
    qApp->setStyleSheet(previous);
}
