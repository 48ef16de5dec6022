// The factory test dialog: commands and reply handling on their own, then the information read,
// upload, S/N writing and remote-monitoring registration against the emulated printer and the
// service stand-ins.
#include "FakeUsbBackend.h"
#include "KivoClipboard.h"
#include "KivoModalAnswerer.h"
#include "KivoNumberEntryGestures.h"
#include "KivoNumberFieldChecks.h"
#include "PrintLogTestSupport.h"
#include "PrintPageProbe.h"

#include "FactorySetting.h"
#include "KivoEmuPrinter.h"
#include "KivoLineEdit.h"
#include "KivoPrintProcessWid.h"
#include "KivoPrinterEmulator.h"
#include "KivoPrinterReceiver.h"
#include "PrinterFeedbackTypes.h"
#include "PrinterWidgetForm.h"
#include "kivoInputTime.h"
#include "kivofineadjustzdialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using KivoTest::probe;

namespace {

// It has 21 characters, one more than the 20 that registration turns away, so a test can register
// with it as it stands.
const QString kFactorySerial = QStringLiteral("KV0450EMU000000000055");
const QHostAddress kFactoryLoopback(QStringLiteral("127.0.0.1"));

// Gathers what a box says into one string for contains() checks. A QMessageBox may also show its
// text in a label, so the same words can appear twice; compare with contains(), not for equality.
QString factoryBoxTexts(QWidget* box)
{
    QString text;
    for (QLabel* label : box->findChildren<QLabel*>())
        text += label->text() + QLatin1Char('\n');
    if (auto* message = qobject_cast<QMessageBox*>(box))
        text += message->windowTitle() + QLatin1Char('\n') + message->text();
    return text;
}

// What an armed answerer saw. The answerer keeps a pointer to it, so it must stay alive until the
// box has been answered. boxes goes up with each answered box, while texts is overwritten and
// holds the latest one only.
struct FactorySeen
{
    int boxes = 0;
    QString texts;
};

// Arms an answer for the next modal box and returns at once. It has to be called before the step
// that opens the box, because a modal box holds that step until it is closed. With an empty
// "pressed", or when no visible button has exactly that text, the box is rejected.
void factoryAnswer(FactorySeen* seen, const QString& pressed = QString())
{
    KivoTest::answerNextModal([seen, pressed](QWidget* box) {
        ++seen->boxes;
        seen->texts = factoryBoxTexts(box);
        if (!pressed.isEmpty()) {
            for (QPushButton* button : box->findChildren<QPushButton*>()) {
                if (button->isVisible() && button->text() == pressed) {
                    button->click();
                    // Leaves before the reject() below, so a box closed by its button is not
                    // rejected as well.
                    return;
                }
            }
        }
        // The cast is unchecked, so a modal answered here has to be a QDialog.
        static_cast<QDialog*>(box)->reject();
    });
}

QLineEdit* factoryField(FactorySetting& dialog, const char* name)
{
    // The lookup goes by object name, so renaming a widget in the dialog fails the test with that
    // name in the message.
    auto* field = dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
    EXPECT_NE(field, nullptr) << name;
    return field;
}

QPushButton* factoryButton(FactorySetting& dialog, const char* name)
{
    auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(name));
    EXPECT_NE(button, nullptr) << name;
    return button;
}

// Every factory command the dialog emits, as (code, arguments).
struct FactoryCommands
{
    // Listens to the three overloads that carry integers only. The overload with a string, used to
    // write a serial number, is not recorded here; a test that needs it sets up its own
    // QSignalSpy. The lambdas keep this object's address, so it must not be moved or copied while
    // the dialog can still emit.
    explicit FactoryCommands(FactorySetting* dialog)
    {
        // The signal is overloaded, so QOverload has to pick the signature; a plain member pointer
        // would be ambiguous.
        QObject::connect(dialog, QOverload<int>::of(&FactorySetting::sendFactoryCommand), dialog,
                         [this](int code) { sent.append({code}); });
        QObject::connect(dialog, QOverload<int, int>::of(&FactorySetting::sendFactoryCommand), dialog,
                         [this](int code, int value) {
                             sent.append({code, value});
                         });
        QObject::connect(dialog, QOverload<int, int, int>::of(&FactorySetting::sendFactoryCommand), dialog,
                         [this](int code, int a, int b) {
                             sent.append({code, a, b});
                         });
    }
    // One inner list per command in the order of emission: the code first, then its arguments,
    // such as {32, 10, 40}.
    QList<QList<int>> sent;
};

} // namespace

// The dialog without a printer. Replies are played in by emitting the receiver's signal directly,
// and outgoing commands end in the recorder, so both directions are checked without any waiting.
class FactoryDialog : public testing::Test
{
protected:
    // The order of these three members matters: the dialog takes the receiver's address and the
    // recorder takes the dialog's, so each must be built after the one it uses.
    KivoPrinterReceiver receiver;
    FactorySetting dialog{nullptr, &receiver};
    FactoryCommands commands{&dialog};
};

TEST_F(FactoryDialog, BuiltAsTheWindowSays)
{
    EXPECT_EQ(dialog.size(), QSize(900, 600));
    EXPECT_EQ(dialog.windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
    EXPECT_EQ(factoryField(dialog, "setPower")->text(), QStringLiteral("250"));
    EXPECT_TRUE(factoryField(dialog, "setCal")->text().isEmpty());
    EXPECT_EQ(factoryField(dialog, "tankCal")->text(), QStringLiteral("0"));
    EXPECT_FALSE(factoryField(dialog, "tankReading")->isEnabled());
    EXPECT_EQ(factoryField(dialog, "pwdField")->echoMode(), QLineEdit::Password);
    // isHidden() tells whether the button itself was hidden. The dialog is never shown here, so
    // isVisible() would be false for its other buttons as well and would prove nothing.
    EXPECT_TRUE(factoryButton(dialog, "registerRM")->isHidden());
    for (const char* copy : {"sn", "ssid", "pwd", "url"})
        EXPECT_NE(dialog.findChild<QPushButton*>(QString::fromLatin1(copy)), nullptr) << copy;
}

TEST_F(FactoryDialog, CalibrateNeedsAPowerAndSendsAnEmptyCalibrationAsZero)
{
    // The dialog starts with a power of 250, so the field has to be emptied to reach the warning.
    factoryField(dialog, "setPower")->clear();
    FactorySeen seen;
    // Armed before the click, since the warning opens inside click() and would hold the test
    // there.
    factoryAnswer(&seen);
    factoryButton(dialog, "calibrationLight")->click();
    EXPECT_TRUE(seen.texts.contains(QStringLiteral("Power can not be zero or empty."))) << seen.texts.toStdString();
    EXPECT_TRUE(commands.sent.isEmpty());

    factoryField(dialog, "setPower")->setText(QStringLiteral("250"));
    factoryButton(dialog, "calibrationLight")->click();
    // Power goes first as code 13, then the calibration as code 14. The calibration field is still
    // empty and is sent as 0 rather than refused, unlike an empty power.
    EXPECT_EQ(commands.sent, (QList<QList<int>>{{13, 250}, {14, 0}}));
    EXPECT_TRUE(factoryField(dialog, "curPower")->text().isEmpty()) << "only the LED-on acknowledgement shows it";
    emit receiver.receiveFactoryFeedback(static_cast<int>(FactoryLedOn));
    EXPECT_EQ(factoryField(dialog, "curPower")->text(), QStringLiteral("250"));
}

TEST_F(FactoryDialog, LevelReadingsFollowTheReadTargetAndTheCalibration)
{
    // This button sends code 7 and makes tankReading the target for level replies. The calibration
    // is still 0, so 512 is shown as 512.
    factoryButton(dialog, "readCalibrate_p")->click();
    emit receiver.receiveFactoryFeedback(static_cast<int>(FactoryLevel), 512);
    EXPECT_EQ(factoryField(dialog, "tankReading")->text(), QStringLiteral("512"));
    // Takes the reading on show as the new zero point and sends it as {8, 512}. From here on a
    // level reply is shown less 512, so 530 gives 18.
    factoryButton(dialog, "calibrate_p")->click();
    EXPECT_EQ(factoryField(dialog, "tankCal")->text(), QStringLiteral("512"));
    emit receiver.receiveFactoryFeedback(static_cast<int>(FactoryLevel), 530);
    EXPECT_EQ(factoryField(dialog, "tankReading")->text(), QStringLiteral("18"));

    // Sends code 7 again but moves the target to tankLow, so tankReading keeps its 18. The first
    // reply would show 600 - 512 = 88, and the second, without another click, 612 - 512 = 100.
    factoryButton(dialog, "readMin_p")->click();
    emit receiver.receiveFactoryFeedback(static_cast<int>(FactoryLevel), 600);
    emit receiver.receiveFactoryFeedback(static_cast<int>(FactoryLevel), 612);
    EXPECT_EQ(factoryField(dialog, "tankLow")->text(), QStringLiteral("100")) << "the target stays set";
    EXPECT_EQ(factoryField(dialog, "tankReading")->text(), QStringLiteral("18"));
    EXPECT_EQ(commands.sent, (QList<QList<int>>{{7}, {8, 512}, {7}}));

    // The bottle sensor has its own calibration, apart from the tank's 512: 300 becomes the zero
    // point and is sent with code 6, and then 280 shows as 280 - 300 = -20. Readings below zero
    // are shown with their sign.
    emit receiver.receiveFactoryFeedback(static_cast<int>(FactoryBottle), 300);
    factoryButton(dialog, "calibrate_b")->click();
    emit receiver.receiveFactoryFeedback(static_cast<int>(FactoryBottle), 280);
    EXPECT_EQ(factoryField(dialog, "bottleReading")->text(), QStringLiteral("-20"));
    EXPECT_EQ(commands.sent.last(), (QList<int>{6, 300}));
}

TEST_F(FactoryDialog, ThresholdCalibrationChecksItsValues)
{
    // A null message marks the case that is accepted and sent; the others must show their message
    // and send nothing.
    struct Case
    {
        const char* low;
        const char* high;
        const char* message;
    };
    // Equal thresholds are refused, so high must be strictly above low. -2147483648 is the
    // smallest int; it is below 40, yet it gets the "invalid" message and not the order message,
    // so it is checked as a value of its own.
    for (const Case& c : {Case{"", "40", "Value is empty,please click Read Button to acquire reading."},
                          Case{"40", "40", "High Threshold must be greater than Low Threshold."},
                          Case{"-2147483648", "40", "Value is invalid,Please click Read Button to re-acquire."},
                          Case{"10", "40", nullptr}}) {
        factoryField(dialog, "tankLow")->setText(QString::fromLatin1(c.low));
        factoryField(dialog, "tankHigh")->setText(QString::fromLatin1(c.high));
        // The dialog and recorder serve all the cases, so the list is emptied to compare one case
        // at a time.
        commands.sent.clear();
        FactorySeen seen;
        // Armed only when a box is due. In the accepted case no box would use it up, and it would
        // keep a pointer to this round's "seen".
        if (c.message)
            factoryAnswer(&seen);
        factoryButton(dialog, "setAutoLevel")->click();
        if (c.message) {
            EXPECT_TRUE(seen.texts.contains(QLatin1String(c.message))) << c.low << "/" << c.high;
            EXPECT_TRUE(commands.sent.isEmpty());
        } else {
            // One command carries both thresholds: code 32, then low, then high.
            EXPECT_EQ(commands.sent, (QList<QList<int>>{{32, 10, 40}}));
        }
    }
    FactorySeen done;
    // The acknowledgement opens its box inside the emit below, so the answer has to be armed
    // first.
    factoryAnswer(&done);
    emit receiver.receiveFactoryFeedback(static_cast<int>(FactoryAutoLevelAdjusted));
    EXPECT_TRUE(done.texts.contains(QStringLiteral("Executed successfully.")));
}

TEST_F(FactoryDialog, SensorDisplays)
{
    struct Case
    {
        int kind;
        int value;
        const char* field;
        const char* shown;
    };
    // The expected texts fit this rule: a temperature up to 150 either way is shown as it came,
    // and a larger one is divided by 1500 in whole numbers. So -150 stays -150.00, 151 gives 0.00,
    // -3000 gives -2.00 and 30000 gives 20.00. For the lid, 1 shows ON, while the unexpected value
    // 2 leaves the field empty.
    for (const Case& c :
         {Case{FactoryTemperature, -150, "ledTempValue", "-150.00"},
          Case{FactoryTemperature, 151, "ledTempValue", "0.00"},
          Case{FactoryTemperature, -3000, "ledTempValue", "-2.00"},
          Case{FactoryH3Temperature, 30000, "cpuTempValue", "20.00"},
          Case{FactoryH3Temperature, 23, "cpuTempValue", "23.00"}, Case{FactoryMicromotion, 1, "topLimitValue", "1"},
          Case{FactoryLid, 1, "coverValue", "ON"}, Case{FactoryLid, 2, "coverValue", ""},
          Case{FactoryResetSwitch, 0, "softResetValue", "OFF"}}) {
        emit receiver.receiveFactoryFeedback(c.kind, c.value);
        EXPECT_EQ(factoryField(dialog, c.field)->text(), QString::fromLatin1(c.shown)) << c.kind << " " << c.value;
    }
    // The RFID value arrives through the string form of the reply signal, not the integer form
    // used in the cases above.
    emit receiver.receiveFactoryFeedback(static_cast<int>(FactoryRfid), QStringLiteral("4711"));
    EXPECT_EQ(factoryField(dialog, "rfidValue")->text(), QStringLiteral("4711"));
    // Silence switch and the fine-adjustment value of the user group: nothing changes.
    emit receiver.receiveFactoryFeedback(static_cast<int>(FactorySilenceSwitch), 1);
    // softResetValue still holds the OFF of the last case, which shows that neither reply was
    // taken for a switch reading.
    emit receiver.receiveFactoryFeedback(static_cast<int>(FactoryFineAdjustment), 55);
    EXPECT_EQ(factoryField(dialog, "softResetValue")->text(), QStringLiteral("OFF"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(FactoryDialog, CameraTestWaitsForItsReply)
{
    QPushButton* camera = factoryButton(dialog, "testCamera");
    camera->click();
    EXPECT_EQ(commands.sent, (QList<QList<int>>{{31}}));
    // The button stays disabled until the reply, so a second test can't be started while one is
    // running. The reply enables it again even when it reports failure, here the value 0.
    EXPECT_FALSE(camera->isEnabled());
    FactorySeen seen;
    factoryAnswer(&seen);
    emit receiver.receiveFactoryFeedback(static_cast<int>(FactoryCamera), 0);
    EXPECT_TRUE(camera->isEnabled());
    EXPECT_TRUE(seen.texts.contains(QStringLiteral("Failed to test camera, please try again.")));
}

TEST_F(FactoryDialog, WifiRepliesOfOtherShapesAndMissingSerialsAreIgnored)
{
    // A Wi-Fi reply counts only with exactly three parts split by ";". Two parts and four parts
    // are both dropped without a box and without touching the fields.
    emit receiver.receiveFactoryFeedback(static_cast<int>(FactoryWlan), QStringLiteral("a;b"));
    emit receiver.receiveFactoryFeedback(static_cast<int>(FactoryWlan), QStringLiteral("a;b;c;d"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(factoryField(dialog, "ssidField")->text().isEmpty());
    FactorySeen seen;
    factoryAnswer(&seen);
    // This one has the right shape, but a serial number must have been read before it. The box
    // comes from that missing serial, not from the reply itself.
    emit receiver.receiveFactoryFeedback(static_cast<int>(FactoryWlan), QStringLiteral("net;pw;1.2.3.4"));
    EXPECT_TRUE(seen.texts.contains(QStringLiteral("S/N is NULL, please try again."))) << "no serial read yet";
}

TEST_F(FactoryDialog, SerialEntriesMustHave32Characters)
{
    // The serial number goes out through the overload with a string, which FactoryCommands does
    // not record.
    QSignalSpy written(&dialog, QOverload<int, QString>::of(&FactorySetting::sendFactoryCommand));
    struct Case
    {
        int length;
        const char* answer;
        const char* message;
        bool sent;
    };
    // 31 and 33 sit on either side of the only accepted length. With 32 the dialog still asks
    // first, and "No" must send nothing, so the confirmation is tested apart from the length
    // check.
    for (const Case& c : {Case{0, nullptr, "S/N is empty, please re-entry.", false},
                          Case{31, nullptr, "The length of S/N must be equal to 32 characters", false},
                          Case{33, nullptr, "The length of S/N must be equal to 32 characters", false},
                          Case{32, "No", "Are you sure to reset printer's S/N ?", false},
                          Case{32, "Yes", "Are you sure to reset printer's S/N ?", true}}) {
        written.clear();
        factoryField(dialog, "snEntry")->setText(QString(c.length, QLatin1Char('7')));
        FactorySeen seen;
        factoryAnswer(&seen, c.answer ? QString::fromLatin1(c.answer) : QString());
        factoryButton(dialog, "setSN")->click();
        EXPECT_TRUE(seen.texts.contains(QLatin1String(c.message))) << c.length << seen.texts.toStdString();
        // This has to be an ASSERT: first() below must not run on an empty spy.
        ASSERT_EQ(written.size(), c.sent ? 1 : 0) << c.length;
        if (c.sent) {
            EXPECT_EQ(written.first().at(0).toInt(), 34);
            EXPECT_EQ(written.first().at(1).toString(), QString(32, QLatin1Char('7')));
        }
    }
}

TEST(FactoryInitSN, NoPageShowsTheErrorAndCloses)
{
    // The finder is static and shared by all dialogs, so it is put back to null at the end;
    // otherwise later tests would still get this one.
    FactorySetting::setPageFinder([](const QString&) { return nullptr; });
    KivoPrinterReceiver receiver;
    FactorySetting dialog(nullptr, &receiver);
    FactorySeen seen;
    factoryAnswer(&seen);
    EXPECT_FALSE(dialog.initSN(QStringLiteral("SN-X")));
    EXPECT_TRUE(seen.texts.contains(QStringLiteral(" The printer SN-X could not be detected.")))
        << seen.texts.toStdString();
    // After a failed initSN() the dialog still exists but no longer listens. A reply that would
    // normally show 512 must leave the reading empty.
    emit receiver.receiveFactoryFeedback(static_cast<int>(FactoryLevel), 512);
    EXPECT_TRUE(dialog.findChild<QLineEdit*>(QStringLiteral("tankReading"))->text().isEmpty())
        << "the reply links are dropped";
    FactorySetting::setPageFinder(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Against the emulated printer on loopback TCP, the page relaying, and the service stand-ins.

class FactoryFlow : public testing::Test
{
protected:
    // The order counts. The emulator has to be listening before its port is used for the settings,
    // the page has to be connected before the dialog attaches to it, and the page finder has to be
    // set before initSN() looks the serial up.
    void SetUp() override
    {
        printer = std::make_shared<KivoEmuPrinter>(kFactorySerial);
        KivoEmuPrinter::FactoryValues values;
        values.serial = kFactorySerial.toLatin1();
        values.ssid = "lab-net";
        values.password = "s3cret;";
        // Leaves "s3cret". The Wi-Fi reply is split at ";" into exactly three parts, so a password
        // that kept its semicolon would make a fourth part.
        values.password.chop(1);
        values.ip = "127.0.0.1";
        printer->setFactoryValues(values);
        emulator = std::make_unique<KivoPrinterEmulator>(printer);
        ASSERT_TRUE(emulator->listen(kFactoryLoopback));
        settings = std::make_unique<PrinterTest::LoopbackSettings>(emulator->port());
        registration = std::make_unique<KivoServiceStandin>();
        ASSERT_TRUE(registration->listen());
        qputenv("KIVO_REGISTRATION_URL", registration->baseUrl().toUtf8());
        page = std::make_unique<KivoPrintProcessWid>(kFactorySerial, QStringLiteral("MORVO 2"));
        page->initWifiDevice(kFactoryLoopback);
        emit page->session()->connectToPrinter();
        // The connection is made through the event loop, which qWaitFor() keeps running; the page
        // is not connected when the emit returns.
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->isWifiConnection(); }, 5000));
        // The finder gets a plain pointer because the fixture keeps ownership of the page. It
        // therefore has to be cleared once the page is gone, which TearDown() does.
        KivoPrintProcessWid* raw = page.get();
        FactorySetting::setPageFinder([raw](const QString& sn) { return sn == kFactorySerial ? raw : nullptr; });
        dialog = std::make_unique<FactorySetting>(nullptr, probe(page)->receiver());
        ASSERT_TRUE(dialog->initSN(kFactorySerial));
        // The default answer lets an upload succeed. A test that needs another answer replaces it
        // for the same path.
        service.reply("/printer/soft", R"({"code":1,"msg":"ok"})");
    }
    void TearDown() override
    {
        // The dialog goes first, since it uses the page's receiver. The finder, the service wait
        // and the environment variable outlive a single test, so they are set back here and one
        // test can't change the next.
        dialog.reset();
        page.reset();
        FactorySetting::setPageFinder(nullptr);
        FactorySetting::setServiceWaitMs(7000);
        qunsetenv("KIVO_REGISTRATION_URL");
    }
    void registrationReply(const QByteArray& body)
    {
        KivoServiceStandin::Reply reply;
        reply.body = body;
        registration->setReply("POST", "/mqtt/printerRegister.php", reply);
    }
    void readInfo()
    {
        // One click starts the whole chain: read from the printer, upload, then fill the fields.
        // The URL is used as the sign that it finished, because it stays empty when the upload
        // fails. A failed ASSERT in here leaves only this helper, so the caller still goes on to
        // its own checks.
        factoryButton(*dialog, "getInfo")->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !factoryField(*dialog, "urlField")->text().isEmpty(); }, 5000));
    }

    PrintLogTest::Service service;
    std::unique_ptr<KivoServiceStandin> registration;
    std::shared_ptr<KivoEmuPrinter> printer;
    std::unique_ptr<KivoPrinterEmulator> emulator;
    std::unique_ptr<PrinterTest::LoopbackSettings> settings;
    std::unique_ptr<KivoPrintProcessWid> page;
    std::unique_ptr<FactorySetting> dialog;
};

TEST_F(FactoryFlow, ReadChainUploadsAndFillsTheFields)
{
    readInfo();
    EXPECT_EQ(factoryField(*dialog, "snField")->text(), kFactorySerial);
    EXPECT_EQ(factoryField(*dialog, "ssidField")->text(), QStringLiteral("lab-net"));
    EXPECT_EQ(factoryField(*dialog, "pwdField")->text(), QStringLiteral("s3cret"));
    EXPECT_EQ(factoryField(*dialog, "ipField")->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(factoryField(*dialog, "versionField")->text(), QStringLiteral("4.5"));
    EXPECT_TRUE(factoryField(*dialog, "urlField")->text().endsWith(QStringLiteral("/morvo/") + kFactorySerial));
    const QList<QJsonObject> uploads = service.bodies("/printer/soft");
    ASSERT_EQ(uploads.size(), 1);
    // Compares the whole object, so an extra or missing key fails as well as a wrong value.
    EXPECT_EQ(uploads.first(),
              (QJsonObject{{"sn", kFactorySerial}, {"ssid", "lab-net"}, {"wifi_pwd", "s3cret"}, {"v_id", "4.5"}}));
    // The field shows the password masked, so this makes sure the copy button hands over the text
    // and not the mask characters.
    QPushButton* copy = dialog->findChild<QPushButton*>(QStringLiteral("pwd"));
    EXPECT_EQ(KivoTest::copiedToClipboard([copy] { copy->click(); }), QStringLiteral("s3cret")) << "the real password";
}

TEST_F(FactoryFlow, ARefusedOrLateUploadLeavesTheFieldsEmpty)
{
    // The dialog waits 150 ms while the answer takes 600 ms, so it gives up first. The answer
    // itself would be a success, which leaves its lateness as the only cause of the failure.
    FactorySetting::setServiceWaitMs(150);
    KivoServiceStandin::Reply late;
    late.body = R"({"code":1})";
    late.delayMs = 600;
    service.standin->setReply("POST", "/printer/soft", late);
    FactorySeen seen;
    factoryAnswer(&seen);
    factoryButton(*dialog, "getInfo")->click();
    // The box is opened from the event loop some time after the click, so the test waits for the
    // count to rise instead of checking it straight away.
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.boxes == 1; }, 5000));
    EXPECT_TRUE(seen.texts.contains(QStringLiteral("Failed to connect to KIVO server"))) << seen.texts.toStdString();
    EXPECT_TRUE(factoryField(*dialog, "ssidField")->text().isEmpty());
    EXPECT_TRUE(factoryField(*dialog, "urlField")->text().isEmpty());
    EXPECT_EQ(service.bodies("/printer/soft").size(), 1) << "the late answer's request was aborted, not repeated";
}

TEST_F(FactoryFlow, RegistrationNeedsMoreThan20CharactersAndSendsTheToken)
{
    registrationReply(R"({"code":1,"data":{"DeviceSecret":"sec+ret/1","DeviceName":"dev-55"}})");
    // Plays in a serial reply on the page's receiver, which gives the dialog a serial of a chosen
    // length without asking the printer.
    emit probe(page)->receiver()->receiveFactoryFeedback(static_cast<int>(FactorySerialNumber),
                                                         QString(20, QLatin1Char('A')));
    FactorySeen seen;
    factoryAnswer(&seen);
    dialog->registerRM();
    EXPECT_TRUE(seen.texts.contains(QStringLiteral("S/N is NULL,please click Read Button to acquire it")));
    EXPECT_TRUE(registration->requests().isEmpty()) << "20 characters are too few";
    // 21 characters whose Base64 text holds a "+".
    const QString serial = QStringLiteral("KV0450EMU00000000055>");
    emit probe(page)->receiver()->receiveFactoryFeedback(static_cast<int>(FactorySerialNumber), serial);
    // The printer's acknowledgement of the token opens "Registration successful." whenever its
    // reply arrives; a box that comes instead (a reply later than the wait on a loaded machine) is
    // closed and reported too, so no box is left to block the suite.
    FactorySeen registered;
    // Removes the answerer when the test ends, also after a failed ASSERT, so it can't catch a box
    // of a later test. The QPointer is null if the answerer has already deleted itself, and
    // deleting null does nothing. "registered" is declared first and so outlives it.
    struct Disarm
    {
        QPointer<KivoTest::ModalAnswerer> answerer;
        ~Disarm() { delete answerer.data(); }
    } disarm{KivoTest::answerNextModal(
        [&registered](QWidget* box) {
            ++registered.boxes;
            registered.texts = factoryBoxTexts(box);
            static_cast<QDialog*>(box)->reject();
        },
        15000)};
    dialog->registerRM();
    ASSERT_EQ(registration->requests().size(), 1);
    const QByteArray body = registration->requests().first().body;
    // In a form body a bare "+" is read as a space, which would damage the Base64 text, so it has
    // to travel as %2B.
    EXPECT_EQ(body, "sn=" + QUrl::toPercentEncoding(QString::fromLatin1(serial.toUtf8().toBase64())));
    EXPECT_TRUE(body.contains("%2B")) << body.constData();
    // 2: the token is stored. Once the box below is answered the page switches monitoring on (3),
    // which may come before this wait looks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return printer->remoteMonitorState() >= 2; }, 5000)) << "user command 9";
    // The "+" and "/" of the secret must reach the printer unchanged, so no URL coding may be
    // applied on this leg.
    EXPECT_EQ(printer->storedDeviceSecret(), QByteArray("sec+ret/1"));
    EXPECT_EQ(printer->storedDeviceName(), QByteArray("dev-55"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return registered.boxes == 1; }, 5000));
    EXPECT_TRUE(registered.texts.contains(QStringLiteral("Registration successful."))) << registered.texts.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return printer->remoteMonitorState() == 3; }, 5000)) << "monitoring switched on";
}

TEST_F(FactoryFlow, RegistrationFailuresShowTheServersMessage)
{
    // This serial passes the length check, so the boxes below come from the server's answers.
    emit probe(page)->receiver()->receiveFactoryFeedback(static_cast<int>(FactorySerialNumber), kFactorySerial);
    struct Case
    {
        QByteArray reply;
        const char* message;
    };
    // The three answers are a refusal with a reason, a refusal without one, and a body that is not
    // JSON. An empty message is contained in any text, so for the second case only the box count
    // below says anything: a box must open even with no reason given.
    for (const Case& c : {Case{R"({"code":0,"data":{"ErrorMessage":"already registered"}})", "already registered"},
                          Case{R"({"code":0})", ""},
                          Case{"<html>", "Failed to connect to the server. Please check your network connection"}}) {
        registrationReply(c.reply);
        FactorySeen seen;
        factoryAnswer(&seen);
        dialog->registerRM();
        EXPECT_EQ(seen.boxes, 1) << c.reply.constData();
        EXPECT_TRUE(seen.texts.contains(QString::fromLatin1(c.message))) << seen.texts.toStdString();
    }
    // The state is still 1. A stored token would have raised it to 2, as in the successful
    // registration.
    EXPECT_EQ(printer->remoteMonitorState(), 1) << "nothing reached the printer";
}

TEST_F(FactoryFlow, CommandsReachThePrinterThroughThePage)
{
    factoryField(*dialog, "snEntry")->setText(QString(32, QLatin1Char('9')));
    FactorySeen seen;
    // This answers the question that opens inside the click. The printer's acknowledgement is a
    // second box, which needs the second answerer below, armed before the event loop runs again in
    // qWaitFor().
    factoryAnswer(&seen, QStringLiteral("Yes"));
    factoryButton(*dialog, "setSN")->click();
    FactorySeen done;
    factoryAnswer(&done);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.boxes == 1; }, 5000)) << "the printer acknowledges";
    EXPECT_TRUE(done.texts.contains(QStringLiteral("Printer's S/N reset successfully.")));
    EXPECT_EQ(printer->serialsWritten(), QList<QByteArray>{QByteArray(32, '9')});
    EXPECT_EQ(factoryField(*dialog, "snField")->text(), QString()) << "shown only by a new read";

    factoryButton(*dialog, "readTemperature")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !factoryField(*dialog, "ledTempValue")->text().isEmpty(); }, 5000));
    EXPECT_EQ(factoryField(*dialog, "ledTempValue")->text(), QStringLiteral("23.00"));
    factoryButton(*dialog, "calibrationLight")->click();
    // One click on Calibrate gives two frames, power and calibration, so both have to be in before
    // the list is read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return printer->factoryValuesReceived().size() == 2; }, 5000));
    // The number counted here is the frame the printer sees, one below the code the dialog emits:
    // command 13 arrives as 12, and command 14 as 13.
    EXPECT_EQ(printer->factoryValuesReceived().first().first, 12) << "the power frame";
    EXPECT_EQ(printer->factoryValuesReceived().first().second, QList<int>{250});
}

// SET POWER and SET CAL as a user enters them: typed, stepped, pasted, a refused key after a
// complete value, a point or a group separator (neither has decimals or thousands); Calibrate
// sends the values the fields show, in three languages.
TEST_F(FactoryFlow, PowerReachesThePrinterAsShown)
{
    // Each row gives a name, the field (null means setPower), the entry, the value the printer
    // must get and whether a refusal must be announced. Power starts at 250, so one step up gives
    // 251. The calibration starts empty, and one step up from there gives 5.
    const KivoTest::EntryRow rows[] = {
        {"typed", nullptr, [](QWidget* f, const QString&) { KivoTest::typeInto(f, "180"); }, 180, false},
        {"typed, Tab", nullptr, [](QWidget* f, const QString&) { KivoTest::typeInto(f, "190", "Tab"); }, 190, false},
        {"step arrow", nullptr,
         [](QWidget* f, const QString&) { QTest::mouseClick(f->findChild<QPushButton*>("upbtn"), Qt::LeftButton); },
         251, false},
        {"pasted", nullptr, [](QWidget* f, const QString&) { KivoTest::paste(f, "275"); }, 275, false},
        // A step in the middle of an entry takes or refuses the whole text first.
        {"typed, then a step", nullptr,
         [](QWidget* f, const QString&) {
             // The step comes while the entry is still open: 180 is taken first and then raised by
             // one, so 181 is sent and not 251.
             KivoTest::typeInto(f, "180");
             QTest::mouseClick(f->findChild<QPushButton*>("upbtn"), Qt::LeftButton);
         },
         181, false},
        {"a point, then a step", nullptr,
         [](QWidget* f, const QString&) {
             // "2.6" is refused as a whole, which brings back 250, and the step then gives 251.
             // The refusal must still be announced although a valid value is sent in the end.
             KivoTest::typeInto(f, "2.6");
             QTest::mouseClick(f->findChild<QPushButton*>("upbtn"), Qt::LeftButton);
         },
         251, true},
        // A key the field cannot take stands where it was typed; the entry is refused whole and
        // the power in use (250) stays and is sent.
        {"refused key after 260", nullptr, [](QWidget* f, const QString&) { KivoTest::typeInto(f, "2600"); }, 250,
         true},
        {"a point", nullptr, [](QWidget* f, const QString&) { KivoTest::typeInto(f, "2.60"); }, 250, true},
        {"a group separator", nullptr,
         [](QWidget* f, const QString&) {
             // The separator is looked up when the row runs, because it changes with the language
             // the loop has set.
             KivoTest::typeInto(f, QStringLiteral("2") + QLocale().groupSeparator() + "60");
         },
         250, true},
        {"below the range, Return", nullptr, [](QWidget* f, const QString&) { KivoTest::typeInto(f, "25", "Return"); },
         250, true},
        {"99, Return", nullptr, [](QWidget* f, const QString&) { KivoTest::typeInto(f, "99", "Return"); }, 250, true},
        {"cal: typed", "setCal", [](QWidget* f, const QString&) { KivoTest::typeInto(f, "-15"); }, -15, false},
        {"cal: typed, Tab", "setCal", [](QWidget* f, const QString&) { KivoTest::typeInto(f, "12", "Tab"); }, 12,
         false},
        {"cal: pasted", "setCal", [](QWidget* f, const QString&) { KivoTest::paste(f, "-20"); }, -20, false},
        {"cal: step arrow", "setCal",
         [](QWidget* f, const QString&) { QTest::mouseClick(f->findChild<QPushButton*>("upbtn"), Qt::LeftButton); }, 5,
         false},
        // Nothing was in use in the calibration field: a refused entry leaves it empty, sent as 0.
        {"cal: refused key after -15", "setCal", [](QWidget* f, const QString&) { KivoTest::typeInto(f, "-155"); }, 0,
         true},
        {"cal: a point", "setCal", [](QWidget* f, const QString&) { KivoTest::typeInto(f, "1.5"); }, 0, true},
        {"cal: a minus alone, Return", "setCal",
         [](QWidget* f, const QString&) { KivoTest::typeInto(f, "-", "Return"); }, 0, true},
        // An input method's commits go by the same rule (never (14,15) for "1" "." "5").
        {"cal: committed point", "setCal", KivoTest::Gesture::committed("1.5"), 0, true},
        {"cal: committed full stop, Return", "setCal", KivoTest::Gesture::committed("1。5", "Return"), 0, true},
        {"cal: committed in full width", "setCal", KivoTest::Gesture::committed("－１２"), 0, true},
        {"cal: committed full-width digits", "setCal", KivoTest::Gesture::committed("-１２"), -12, false},
        {"power: committed in full width", nullptr, KivoTest::Gesture::committed("１８５", "Return"), 185, false},
        {"power: committed point", nullptr, KivoTest::Gesture::committed("2.60"), 250, true},
    };
    KivoTest::inEachTourLanguage([&](const QString&) {
        for (const KivoTest::EntryRow& row : rows) {
            SCOPED_TRACE(row.name);
            // A new dialog for each row brings the power back to 250 and the calibration back to
            // empty, which the expected values rely on.
            FactorySetting factory(nullptr, probe(page)->receiver());
            ASSERT_TRUE(factory.initSN(kFactorySerial));
            factory.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&factory));
            const bool cal = row.field != nullptr;
            auto* field = factory.findChild<KivoLineEdit*>(QLatin1String(cal ? row.field : "setPower"));
            ASSERT_TRUE(field);
            // Set up before the entry, so that it sees a refusal from the first key on.
            const KivoTest::RefusalWatch watch(field);
            row.enter(field, QString());
            // Read before the field is left, so the refusal has to be announced during the entry
            // itself, not only when the focus moves away.
            const bool refusalSaid = watch.said();
            // The click on Calibrate ends the entry first.
            KivoTest::leave(field);
            const QString shown = field->text();
            // The printer is shared by all rows and languages and its list keeps growing, so this
            // row's frames are found by counting from here.
            const int before = printer->factoryValuesReceived().size();
            FactorySeen warning;
            // No box is expected. If one opened anyway it would block the click, so it is closed
            // and counted, and the row then fails with the box's text.
            QPointer<KivoTest::ModalAnswerer> box = KivoTest::answerNextModal([&warning](QWidget* modal) {
                ++warning.boxes;
                warning.texts = factoryBoxTexts(modal);
                static_cast<QDialog*>(modal)->reject();
            });
            QTest::mouseClick(factoryButton(factory, "calibrationLight"), Qt::LeftButton);
            // Without a box the answerer is still armed and refers to this row's "warning", so it
            // is removed before that goes away. If it has already gone, the pointer is null and
            // nothing happens.
            delete box.data();
            EXPECT_EQ(warning.boxes, 0) << warning.texts.toStdString() << " for " << shown.toStdString();
            ASSERT_TRUE(QTest::qWaitFor([&] { return printer->factoryValuesReceived().size() >= before + 2; }, 5000))
                << "nothing sent for " << shown.toStdString();
            // The power frame, then the calibration's.
            const auto sent = printer->factoryValuesReceived().at(cal ? before + 1 : before);
            EXPECT_EQ(sent.first, cal ? 13 : 12);
            EXPECT_EQ(sent.second, QList<int>{int(row.expected)}) << "shown " << shown.toStdString();
            // A calibration row that expects 0 must show an empty field, since 0 is what an empty
            // field is sent as. The other rows must show exactly the number that was sent.
            EXPECT_EQ(shown, cal && row.expected == 0 ? QString() : QString::number(row.expected));
            if (row.refused) {
                EXPECT_TRUE(refusalSaid) << "the refused key is named";
            }
        }
    });
}

// Every number field of the printer page and its factory and maintenance dialogs is under the one
// entry rule.
TEST(FactoryFields, EveryNumberFieldIsUnderTheEntryRule)
{
    KivoPrinterReceiver receiver;
    FactorySetting factory(nullptr, &receiver);
    kivoInputTime time(nullptr, QStringLiteral("Time"), QStringLiteral("Minutes:"), QStringLiteral("Enter a time."));
    kivofineadjustzdialog compensation(nullptr, nullptr);
    KivoPrintProcessWid page(QStringLiteral("SN1"), QStringLiteral("MORVO 2"));
    // The list type is written out because the four addresses have different types, and a bare
    // braced list could not settle on a common one.
    for (QWidget* window : std::initializer_list<QWidget*>{&factory, &time, &compensation, &page}) {
        // Returns the names of the fields that lack the rule, so a failure says which ones to look
        // at. Adding a window to the list above is enough to have it checked too.
        const QStringList unguarded = KivoTest::unguardedNumberFields(window);
        EXPECT_TRUE(unguarded.isEmpty()) << window->metaObject()->className() << ": "
                                         << unguarded.join(QStringLiteral(", ")).toStdString();
    }
}

TEST_F(FactoryFlow, ThePageOpensTheDialogModally)
{
    // The page creates its own dialog here, so the one from SetUp() is dropped first.
    dialog.reset();
    QString className;
    // onMenuFactory_clicked() does not return until the dialog is closed, so it is inspected and
    // closed from the answerer. The class name is copied out because the dialog may no longer
    // exist after that. The button's object name really is spelled "cancle".
    KivoTest::answerNextModal([&className](QWidget* modal) {
        className = QString::fromLatin1(modal->metaObject()->className());
        modal->findChild<QPushButton*>(QStringLiteral("cancle"))->click();
    });
    page->onMenuFactory_clicked();
    EXPECT_EQ(className, QStringLiteral("FactorySetting"));
}

// The factory dialog under the application style sheet, as a PNG file for a person to look at.
TEST(FactoryScreenshots, FactoryDialog)
{
    QFile theme(QStringLiteral(":/theme.qss"));
    ASSERT_TRUE(theme.open(QIODevice::ReadOnly));
    // The style sheet belongs to the whole application, so the old one is kept and put back at the
    // end for the tests that follow.
    const QString previous = qApp->styleSheet();
    qApp->setStyleSheet(QString::fromLatin1(theme.readAll()));
    // KIVO_SCREENSHOT_DIR sets the target folder. Without it the picture goes to "screenshots"
    // under the current directory.
    const QString dir = qEnvironmentVariableIsSet("KIVO_SCREENSHOT_DIR")
        ? qEnvironmentVariable("KIVO_SCREENSHOT_DIR")
        : QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(dir);
    {
        // The inner block destroys the dialog before the old style sheet comes back, so it is not
        // styled a second time.
        KivoPrinterReceiver receiver;
        FactorySetting dialog(nullptr, &receiver);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Checks only that the picture could be written. Its content is not compared with
        // anything, so a changed look does not fail here.
        EXPECT_TRUE(dialog.grab().save(dir + QStringLiteral("/factory_test.png")));
    }
    qApp->setStyleSheet(previous);
}
