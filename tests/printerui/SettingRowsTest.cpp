// The settings popup's remote-monitoring switch and wear-part rows against the emulated printer
// and the service stand-ins: hours shown, re-time after "Yes" only, the register flow handing the
// printer its token before the switch-on, replies reaching only the popup that asked, refusals
// that send nothing, and no log line holding the device secret.
#include "FakeUsbBackend.h"
#include "KivoModalAnswerer.h"
#include "PrintLogTestSupport.h"
#include "PrintPageProbe.h"

#include "KivoEmuFrame.h"
#include "KivoEmuPrinter.h"
#include "KivoEmuUsbBus.h"
#include "KivoPrintProcessWid.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoRemoteMonitorSwitch.h"
#include "KivoStoreUser.h"
#include "KivoWearPartHours.h"
#include "LibUsbManager.h"
#include "SettingDialog.h"
#include "USBDevice.h"

#include <QApplication>
#include <QDialog>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using KivoTest::probe;

using PrinterTest::FakeUsbBackend;

namespace {

// Both serials have 21 characters. The serial check test further down uses one with 20, which the
// popup refuses, so a serial changed here has to keep its length.
const QString kRowsSerialA = QStringLiteral("KV0450EMU000000000031");
const QString kRowsSerialB = QStringLiteral("KV0450EMU000000000032");

// Clicks a button of the next message box by its object name; keeps the box's texts.
void answerBox(const char* button, QString* texts = nullptr)
{
    // The handler has to be armed before the click that opens the box, because a modal box keeps
    // control inside that click until it is answered. The pointers are captured as they are, so
    // the caller's string must live until the box has been answered.
    KivoTest::answerNextModal([button, texts](QWidget* box) {
        if (texts)
            for (QLabel* label : box->findChildren<QLabel*>())
                *texts += label->text() + QLatin1Char('\n');
        // Rejecting when the button is missing or hidden ends the modal loop, so a box with other
        // buttons makes a later check fail instead of leaving the test hanging.
        auto* pushButton = box->findChild<QPushButton*>(QLatin1String(button));
        if (pushButton && pushButton->isVisible())
            pushButton->click();
        else
            static_cast<QDialog*>(box)->reject();
    });
}

// The rows and the switch are pressed as plain widgets with a press and release of the mouse,
// since they are not buttons with a click() to call.
void press(QWidget* label)
{
    QTest::mouseClick(label, Qt::LeftButton);
}

// Qt takes a plain function as its message handler, which can't capture a local list, so the lines
// are gathered in this variable. It outlives a test and must be cleared before use.
QStringList capturedLog;
void captureLog(QtMsgType, const QMessageLogContext&, const QString& message)
{
    capturedLog << message;
}

// SetUp makes two emulated printers that are not plugged in yet. A test first adjusts their knobs,
// or replaces printerA, and then calls bindPages, which plugs them in, lets the manager find them
// and binds one page to each. openPopup and waitState need a page made that way. The printer type,
// the user and the registration address are process-wide, so TearDown resets them for the tests
// that follow.
class SettingRows : public testing::Test
{
protected:
    // A timer keeps ticking inside the nested event loop of a modal box, so it can close a
    // confirmation while the code that opened it is still waiting.
    QTimer m_confirmations;
    void SetUp() override
    {
        // The wait for a printer that doesn't change its state has to run out well within the five
        // seconds the tests allow. With the 12000 set again in TearDown the refused switch-on
        // below would miss that limit.
        KivoRemoteMonitorSwitch::setPendingTimeout(300);
        m_savedType = KivoPrinterTypeMgr::getInstance()->getPrinterType();
        KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO 2"));
        printerA = std::make_shared<KivoEmuPrinter>(kRowsSerialA);
        printerB = std::make_shared<KivoEmuPrinter>(kRowsSerialB);
        ASSERT_TRUE(registration.listen());
        qputenv("KIVO_REGISTRATION_URL", registration.baseUrl().toUtf8());
        KivoStore::User::getInstance()->receiveUserMsg(
            R"({"state":"1","user_msg":{"customer_Id":"77","email":"maker@example.com"}})");
        // The page confirms every accepted registration with a box; these tests look at what the
        // printer and the popup do, so the confirmation is acknowledged whenever it comes up.
        m_confirmations.setInterval(10);
        // Other boxes are left open for the handler that the test itself has armed; this one
        // reacts to the exact confirmation text and nothing else.
        QObject::connect(&m_confirmations, &QTimer::timeout, [] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!box)
                return;
            for (const QLabel* label : box->findChildren<QLabel*>()) {
                if (label->text() == QLatin1String("Registration successful.")) {
                    box->accept();
                    return;
                }
            }
        });
        m_confirmations.start();
    }
    void TearDown() override
    {
        m_confirmations.stop();
        // The pages were bound to USBDevice pointers handed out by the manager, so they go first.
        // The manager goes next, while the backend and the bus it works on still exist as members.
        pageB.reset();
        pageA.reset();
        manager.reset();
        KivoStore::User::getInstance()->Logout();
        qunsetenv("KIVO_REGISTRATION_URL");
        KivoPrinterTypeMgr::getInstance()->updatePrinterType(m_savedType);
        KivoRemoteMonitorSwitch::setPendingTimeout(12000);
    }

    // This has to return void, because the ASSERT macros leave the function with a plain return.
    void bindPages(bool two = false)
    {
        m_bus.plug(printerA->serialNumber(), QStringLiteral("MORVO 2"), printerA);
        if (two)
            m_bus.plug(printerB->serialNumber(), QStringLiteral("MORVO 2"), printerB);
        manager = std::make_unique<LibUsbManager>(&m_backend);
        // The spy must exist before initRegister(), which reports the devices already plugged in
        // during the call itself; the count is checked right after it without waiting.
        QSignalSpy attached(manager.get(), &LibUsbManager::deviceAttached);
        manager->initRegister();
        ASSERT_EQ(attached.size(), two ? 2 : 1);
        for (const QList<QVariant>& arguments : attached) {
            auto* device = arguments.at(0).value<USBDevice*>();
            // The page takes its serial number from the device, and the finished page is sorted
            // into pageA or pageB by that number, so the order in which the manager reports the
            // printers doesn't matter.
            auto page = std::make_unique<KivoPrintProcessWid>(device->getSerialNum(), QStringLiteral("MORVO 2"));
            page->bindUSBDevice(device);
            ASSERT_TRUE(QTest::qWaitFor([&] { return page->getConnecttype() == 1; }, 5000));
            // One poll is made by hand to fetch the printer's version. The wait below matters
            // because the wear-part rows and the switch decide by the firmware version.
            page->onTimerTicked();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !page->getPrinterVersion().isEmpty(); }, 5000));
            (device->getSerialNum() == printerA->serialNumber() ? pageA : pageB) = std::move(page);
        }
    }

    // The result can be null when no popup was opened, so callers check it before use.
    SettingDialog* openPopup(KivoPrintProcessWid* page)
    {
        page->show();
        probe(page)->settingButton()->click();
        return probe(page)->settingDialog();
    }

    // Polls the printer until the page holds the wanted remote-monitoring state.
    static bool waitState(KivoPrintProcessWid* page, int state)
    {
        return QTest::qWaitFor(
            [&] {
                // Each check of the condition sends another poll, so the state is fetched again
                // until the answer fits or five seconds have passed.
                page->onTimerTicked();
                return page->getRemoteMonitor() == state;
            },
            5000);
    }

    PrintLogTest::Service service;
    KivoServiceStandin registration;
    KivoEmuUsbBus m_bus;
    // The backend is built from the bus and has to be declared after it; members are built in this
    // order and destroyed in reverse.
    FakeUsbBackend m_backend{m_bus};
    // Ownership is shared with the bus, so a test can still turn the knobs and read the records of
    // a printer that is plugged in.
    std::shared_ptr<KivoEmuPrinter> printerA;
    std::shared_ptr<KivoEmuPrinter> printerB;
    std::unique_ptr<LibUsbManager> manager;
    std::unique_ptr<KivoPrintProcessWid> pageA;
    std::unique_ptr<KivoPrintProcessWid> pageB;
    QString m_savedType;
};

} // namespace

TEST(KivoWearPartHours, FiguresAsSliderAndTooltip)
{
    QLabel name;
    QSlider slider(Qt::Horizontal);
    using W = KivoWearPartHours;
    // The slider shows whole hours, cut off: 125 minutes give 2 and 59 give 0. The tooltip has one
    // decimal, which is cut off for the LED panel and rounded for the pump tube: 125 minutes are
    // 2.083 hours, shown as 2.0 and 2.1, and 59 minutes are 0.983 hours, shown as 0.9 and 1.0.
    // With 15000 minutes the slider stops at its maximum of 200 while the tooltip still tells
    // 250.0.
    const struct
    {
        W::Part part;
        int minutes;
        int slider;
        const char* tip;
    } rows[] = {{W::LedPanel, 125, 2, "Uesed Time 2.0H of 5000H"},
                {W::ResinPumpTube, 125, 2, "Uesed Time 2.1H of 200H"},
                {W::LedPanel, 59, 0, "Uesed Time 0.9H of 5000H"},
                {W::ResinPumpTube, 59, 0, "Uesed Time 1.0H of 200H"},
                {W::ResinPumpTube, 15000, 200, "Uesed Time 250.0H of 200H"},
                {W::WaterPump, 60, 1, "Uesed Time 1.0H of 300H"}};
    for (const auto& r : rows) {
        // QSlider clamps a value to its range when it is set, and its maximum is 99 by default, so
        // without this line the 200 of the worn tube couldn't be reached.
        slider.setMaximum(W::row(r.part).sliderMaximum);
        ASSERT_TRUE(W::show(r.part, r.minutes, &name, &slider));
        EXPECT_EQ(slider.value(), r.slider) << r.tip;
        EXPECT_EQ(name.toolTip(), QLatin1String(r.tip));
        EXPECT_EQ(slider.toolTip(), QLatin1String(r.tip));
    }
    EXPECT_FALSE(W::show(W::LedPanel, -1, &name, &slider)) << "a negative figure is ignored";
    // The text is that of the last table row, the water pump, so a row added at the end changes
    // what is expected here.
    EXPECT_EQ(name.toolTip(), "Uesed Time 1.0H of 300H") << "unchanged";
}

TEST_F(SettingRows, NoWearRowBeforeFirmware45)
{
    // The page reads the version while it is being bound, so the knob has to be set before
    // bindPages().
    printerA->knobs().firmwareMinor = 4; // 4.4
    bindPages();
    SettingDialog* popup = openPopup(pageA.get());
    ASSERT_NE(popup, nullptr);
    // isHidden() tells whether the widget itself was hidden, whatever its parents do, so the check
    // doesn't depend on the popup being on screen.
    EXPECT_TRUE(popup->resinPumpRow().name->isHidden());
    EXPECT_TRUE(popup->resinPumpRow().icon->isHidden());
    EXPECT_TRUE(popup->resinPumpRow().slider->isHidden());
}

TEST_F(SettingRows, WearRowsRetimeAfterYesOnly)
{
    printerA->knobs().resinPumpMinutes = 125;
    bindPages();
    SettingDialog* popup = openPopup(pageA.get());
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->resinPumpRow().name->isHidden()) << "firmware 4.5";
    EXPECT_TRUE(popup->airPumpRow().name->isHidden()) << "the air pump only for the first series";
    EXPECT_EQ(popup->resinPumpRow().icon->toolTip(), "Retime Resin Pump Tube");
    // 125 minutes are two whole hours and five minutes, and the slider drops the rest.
    EXPECT_EQ(popup->resinPumpRow().slider->value(), 2);

    QString texts;
    answerBox("m_pMessageboxBtnNo", &texts);
    // This round presses the name and the next one the icon, so both ways into the question are
    // covered.
    press(popup->resinPumpRow().name);
    EXPECT_TRUE(texts.contains("re-time the Resin Pump Tube")) << texts.toStdString();
    // Nothing signals that a command was not sent, so the test gives a stray one time to arrive
    // before it looks at the counter.
    QTest::qWait(100);
    EXPECT_EQ(printerA->knobs().resinPumpMinutes, 125) << "No sends nothing";
    EXPECT_TRUE(service.bodies("/statistics/data").isEmpty());

    answerBox("m_pMessageboxBtnYes");
    press(popup->resinPumpRow().icon);
    EXPECT_TRUE(QTest::qWaitFor([&] { return printerA->knobs().resinPumpMinutes == 0; }, 5000));
    // The statistics request travels separately from the printer command, so it gets a wait of its
    // own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service.bodies("/statistics/data").isEmpty(); }, 5000));
    EXPECT_TRUE(QJsonDocument(service.bodies("/statistics/data").first()).toJson().contains("4002"));
}

namespace {

// The user-group commands a printer received, as "code payload-hex".
QStringList userCommands(const KivoEmuPrinter& printer)
{
    // Two payload bytes are enough to tell the commands apart and keep a long token out of the
    // failure text. Code 18 with the single byte 0x01 becomes "18 01".
    QStringList list;
    for (const KivoEmuPrinter::Record& record : printer.records())
        if (record.frame.group == 0x13)
            list << QStringLiteral("%1 %2")
                        .arg(record.frame.code)
                        .arg(QString::fromLatin1(record.frame.payload.left(2).toHex()));
    return list;
}

// The code is searched as digits in the whole JSON text of an event, so the count doesn't depend
// on the field that holds it.
int statisticsWith(const PrintLogTest::Service& service, int code)
{
    int count = 0;
    for (const QJsonObject& event : service.bodies("/statistics/data"))
        if (QJsonDocument(event).toJson().contains(QByteArray::number(code)))
            ++count;
    return count;
}

} // namespace

TEST_F(SettingRows, RegisteringHandsThePrinterItsTokenBeforeTheSwitchOn)
{
    bindPages();
    SettingDialog* popup = openPopup(pageA.get());
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(waitState(pageA.get(), 1));
    // The state is handed to the popup by hand, so the tooltip can be checked without waiting for
    // the page to pass it on.
    popup->setReturnMonitored(1);
    EXPECT_EQ(popup->remoteMonitorSwitch()->toolTip(), "OFF");

    // The list may still hold lines from an earlier capture. It is emptied before the handler goes
    // in, and the handler goes in before the press, so the whole registration is recorded.
    capturedLog.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    QString texts;
    answerBox("m_pMessageboxBtnYes", &texts);
    press(popup->remoteMonitorSwitch());
    EXPECT_TRUE(texts.contains("Are you sure to register your printer")) << texts.toStdString();
    // The question is already answered when press() returns, but the service's reply is still to
    // come, so the popup must show the wait here.
    EXPECT_TRUE(popup->remoteMonitor()->isWaiting());
    ASSERT_TRUE(QTest::qWaitFor([&] { return printerA->remoteMonitorState() == 3; }, 5000));
    EXPECT_EQ(printerA->storedDeviceSecret(), "standin-secret");
    EXPECT_EQ(printerA->storedDeviceName(), "standin-device");
    const QStringList sent = userCommands(*printerA);
    // This guards the index two from the end in the next check. The order of the last two commands
    // is what counts; earlier ones don't matter.
    ASSERT_GE(sent.size(), 2);
    EXPECT_TRUE(sent.at(sent.size() - 2).startsWith("17 ")) << "the token first";
    EXPECT_EQ(sent.last(), "18 01") << "then the switch-on";
    EXPECT_TRUE(popup->getB_remoteMonitored());
    // The capture goes on until the page has polled the new state, so lines logged by the polling
    // are searched for the secret as well.
    ASSERT_TRUE(waitState(pageA.get(), 3));
    qInstallMessageHandler(previous);
    for (const QString& line : capturedLog)
        EXPECT_FALSE(line.contains("standin-secret")) << "logged: " << line.toStdString();
    EXPECT_EQ(statisticsWith(service, 3005), 1);
}

TEST_F(SettingRows, SwitchingOffAndTheReportsThatEndThePendingState)
{
    bindPages();
    // Registered and on.
    printerA->handle(KivoEmuFrame::encode(0x13, 17, QByteArray(128, 'x')));
    // Both frames go straight into the emulated printer, so neither the page nor the service takes
    // part. This is the same switch-on that the register test sees as "18 01".
    printerA->handle(KivoEmuFrame::encode(0x13, 18, QByteArray(1, 0x01)));
    SettingDialog* popup = openPopup(pageA.get());
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(waitState(pageA.get(), 3));
    popup->setReturnMonitored(3);
    EXPECT_TRUE(popup->getB_remoteMonitored());

    KivoServiceStandin::Reply slow{200, "application/json", R"({"code":1,"msg":"","data":{}})", 200, false, {}};
    // The pre-check is to be answered late, which leaves time to feed in equal reports while the
    // switch is still waiting.
    service.standin->setReply("POST", "/printer/beforeIot", slow);
    // The records already hold the two frames fed in above, and the list compared below must
    // contain the switch-off alone.
    printerA->clearRecords();
    press(popup->remoteMonitorSwitch());
    ASSERT_TRUE(popup->remoteMonitor()->isWaiting());
    for (int i = 0; i < 3; ++i)
        popup->setReturnMonitored(3);
    EXPECT_TRUE(popup->remoteMonitor()->isWaiting()) << "equal reports keep the animation";
    ASSERT_TRUE(QTest::qWaitFor([&] { return printerA->remoteMonitorState() == 2; }, 5000));
    EXPECT_EQ(userCommands(*printerA), QStringList{"18 02"}) << "only the switch-off";
    // The wait began in state 3, so a report of 2 is the first that differs, and it ends the wait
    // at once.
    popup->setReturnMonitored(2);
    EXPECT_FALSE(popup->remoteMonitor()->isWaiting());
    EXPECT_EQ(popup->remoteMonitorSwitch()->toolTip(), "OFF");
    EXPECT_EQ(statisticsWith(service, 3008), 1);

    // A switch-on the printer refuses: the user is told, and the timer ends the wait with the
    // state reported then.
    ASSERT_TRUE(waitState(pageA.get(), 2));
    // The printer is in state 2 and stays there, so its reports equal the state the wait began
    // with and can't end it. That leaves the shortened pending timeout from SetUp.
    printerA->knobs().refuseSwitch = true;
    QString refusal;
    answerBox("m_pMessageboxBtnYes", &refusal);
    press(popup->remoteMonitorSwitch());
    ASSERT_TRUE(popup->remoteMonitor()->isWaiting());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !refusal.isEmpty(); }, 5000)) << "the refusal reaches the user";
    EXPECT_TRUE(refusal.contains("Failed to  turn on/off remote monitoring")) << refusal.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !popup->remoteMonitor()->isWaiting(); }, 5000));
    EXPECT_EQ(popup->remoteMonitorSwitch()->toolTip(), "OFF");
}

TEST_F(SettingRows, SerialAndFirmwareChecksComeBeforeAnyRequest)
{
    printerA = std::make_shared<KivoEmuPrinter>(QStringLiteral("KV0450EMU00000000020")); // 20 characters
    // Version 3.9 is refused by itself in the firmware cases below. With both faults present, the
    // text of the box shows that the serial number is checked first.
    printerA->knobs().firmwareMajor = 3;
    printerA->knobs().firmwareMinor = 9;
    bindPages();
    SettingDialog* popup = openPopup(pageA.get());
    ASSERT_NE(popup, nullptr);
    QString texts;
    answerBox("m_pMessageboxBtnYes", &texts);
    press(popup->remoteMonitorSwitch());
    EXPECT_TRUE(texts.contains("SN is Null or empty")) << texts.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([] { return true; }, 10));
    EXPECT_TRUE(service.bodies("/printer/beforeIot").isEmpty());
}

struct RowsFirmwareCase
{
    int major;
    int minor;
    bool passes;
};

// SettingRows is already a testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class SettingRowsFirmware : public SettingRows, public testing::WithParamInterface<RowsFirmwareCase>
{
};

TEST_P(SettingRowsFirmware, Below310IsRefusedAndCancelSendsNothing)
{
    const RowsFirmwareCase v = GetParam();
    printerA->knobs().firmwareMajor = v.major;
    printerA->knobs().firmwareMinor = v.minor;
    bindPages();
    // The page opens its popup only from firmware 3.14 on; the popup itself is made here.
    auto owned = std::make_unique<SettingDialog>(pageA.get(), nullptr);
    // The owner is a local variable, so the popup is destroyed at the end of the test body, before
    // TearDown frees the page it was made for.
    SettingDialog* popup = owned.get();
    popup->show();
    ASSERT_TRUE(waitState(pageA.get(), 1));
    QString texts;
    answerBox("m_pMessageboxBtnCancel", &texts); // Cancel on the register question
    press(popup->remoteMonitorSwitch());
    // The two checks are opposites: a version that passes gets the question and not the refusal,
    // and one that fails gets the refusal and not the question.
    EXPECT_EQ(texts.contains("Are you sure to register"), v.passes) << texts.toStdString();
    EXPECT_EQ(texts.contains("does not support remote monitoring"), !v.passes) << texts.toStdString();
    EXPECT_FALSE(popup->remoteMonitor()->isWaiting());
    if (!v.passes) {
        EXPECT_EQ(popup->remoteMonitorSwitch()->toolTip(), "OFF");
    }
    QTest::qWait(50);
    EXPECT_TRUE(service.bodies("/printer/beforeIot").isEmpty()) << "Cancel sends nothing";
    EXPECT_TRUE(userCommands(*printerA).isEmpty());
}

// Versions compare by parts and not as decimals: 3.10 passes although 3.9 doesn't, and 4.1 passes
// although its minor number is below 10, because the major number decides first.
INSTANTIATE_TEST_SUITE_P(Versions, SettingRowsFirmware,
                         testing::Values(RowsFirmwareCase{3, 9, false}, RowsFirmwareCase{3, 10, true},
                                         RowsFirmwareCase{4, 1, true}));

TEST_F(SettingRows, ARegistrationReachesOnlyThePopupThatAskedAndARefusalSendsNothing)
{
    bindPages(true);
    SettingDialog* popupA = openPopup(pageA.get());
    SettingDialog* popupB = openPopup(pageB.get());
    ASSERT_TRUE(popupA && popupB);
    ASSERT_TRUE(waitState(pageA.get(), 1));
    ASSERT_TRUE(waitState(pageB.get(), 1));

    answerBox("m_pMessageboxBtnYes");
    press(popupA->remoteMonitorSwitch());
    ASSERT_TRUE(QTest::qWaitFor([&] { return printerA->remoteMonitorState() == 3; }, 5000));
    // Printer A is done, and the extra time would let a reply wrongly passed on to the second
    // popup reach printer B.
    QTest::qWait(100);
    EXPECT_TRUE(printerB->storedDeviceSecret().isEmpty()) << "printer B never gets A's secret";
    EXPECT_TRUE(userCommands(*printerB).isEmpty());

    // This is set after A's registration has gone through, so it meets B's request alone. The
    // refusal is in the body, code 0, under a normal HTTP status of 200.
    registration.setReply(
        "POST", "/mqtt/printerRegister.php",
        KivoServiceStandin::Reply{
            200, "application/json", R"({"code":0,"msg":"Device quota reached","data":{}})", 0, false, {}});
    QString texts;
    answerBox("m_pMessageboxBtnYes");
    press(popupB->remoteMonitorSwitch());
    // Two boxes follow each other. The register question is answered inside press(), and this
    // second handler is armed afterwards for the error box that comes with the service's reply.
    KivoTest::answerNextModal([&texts](QWidget* box) {
        for (QLabel* label : box->findChildren<QLabel*>())
            texts += label->text() + QLatin1Char('\n');
        static_cast<QDialog*>(box)->reject();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return texts.contains("Device quota reached"); }, 5000)) << texts.toStdString();
    EXPECT_FALSE(popupB->remoteMonitor()->isWaiting());
    EXPECT_TRUE(userCommands(*printerB).isEmpty()) << "a refused registration sends nothing";
    EXPECT_EQ(printerB->remoteMonitorState(), 1);
}

// The switch itself shows nothing: the popup tells the user why a press or a request went no
// further, in the switch's words.
TEST_F(SettingRows, ThePopupTellsWhyTheSwitchWentNoFurther)
{
    const struct
    {
        const char* name;
        bool refusePreCheck; // else the printer's state is unknown
        const char* title;
        const char* text;
    } rows[] = {
        {"unknown registration state", false, "Error",
         "Failed to obtain printer registration status. Please check printer connection and try again."},
        {"pre-check refused", true, "Error", "Printer bound to another account"},
    };
    bindPages();
    SettingDialog* popup = openPopup(pageA.get());
    ASSERT_NE(popup, nullptr);
    for (const auto& row : rows) {
        // The first row leaves the page in state 0, so the state is polled back to 1 before the
        // next row starts.
        ASSERT_TRUE(waitState(pageA.get(), 1)) << row.name;
        service.standin->clearRequests();
        QString texts;
        bool told = false;
        // The handler holds references to variables of this loop round. The wait for told keeps
        // them alive until it has run.
        const auto recordNextBox = [&] {
            KivoTest::answerNextModal([&](QWidget* box) {
                for (QLabel* label : box->findChildren<QLabel*>())
                    texts += label->text() + QLatin1Char('\n');
                told = true;
                static_cast<QDialog*>(box)->reject();
            });
        };
        if (row.refusePreCheck) {
            service.reply("/printer/beforeIot", R"({"code":0,"msg":"Printer bound to another account","data":{}})");
            answerBox("m_pMessageboxBtnYes"); // the register question
            press(popup->remoteMonitorSwitch());
            recordNextBox(); // the refusal comes with the service's reply
        } else {
            pageA->setRMRLT(0);
            recordNextBox(); // told from inside the press
            press(popup->remoteMonitorSwitch());
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return told; }, 5000)) << row.name;
        EXPECT_TRUE(texts.contains(QLatin1String(row.title))) << row.name << ": " << texts.toStdString();
        EXPECT_TRUE(texts.contains(QLatin1String(row.text))) << row.name << ": " << texts.toStdString();
        // The refused pre-check costs one request, while an unknown state stops the press before a
        // request is made. Clearing the requests at the start of the round makes the count hold
        // per row.
        EXPECT_EQ(service.bodies("/printer/beforeIot").size(), row.refusePreCheck ? 1 : 0) << row.name;
        EXPECT_TRUE(userCommands(*printerA).isEmpty()) << row.name << ": nothing reaches the printer";
    }
}
