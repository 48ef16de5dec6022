// The control page's firmware update: the version gates, the service check and its label, the
// triggers of the update-parameter query, both installation roads and the whole flow against the
// emulated printer and the service stand-in.
#include "FakeUsbBackend.h"
#include "KivoModalAnswerer.h"
#include "PrintLogTestSupport.h"
#include "PrintPageProbe.h"

#include "KivoEmuPrinter.h"
#include "KivoFirmwareOffer.h"
#include "KivoPrintProcessWid.h"
#include "KivoPrinterEmulator.h"
#include "KivoPrinterReceiver.h"
#include "KivoPrinterSession.h"
#include "KivoPrinterWorker.h"
#include "PrinterFeedbackTypes.h"
#include "PrinterUpdateObject.h"
#include "PrinterWidgetForm.h"
#include "SendFileThread.h"

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kFwSerial = QStringLiteral("KV0450EMU000000000053");
const QHostAddress kFwLoopback(QStringLiteral("127.0.0.1"));

QString fwBoxTexts(QWidget* box)
{
    QString text;
    for (QLabel* label : box->findChildren<QLabel*>())
        text += label->text() + QLatin1Char('\n');
    return text;
}

// What the next modal box said; pressed names the button to press ("" closes it).
struct FwSeen
{
    bool shown = false;
    QString texts;
};

void fwAnswerNext(FwSeen* seen, const QString& pressed = QString())
{
    KivoTest::answerNextModal([seen, pressed](QWidget* box) {
        seen->shown = true;
        seen->texts = fwBoxTexts(box);
        if (!pressed.isEmpty()) {
            for (QPushButton* button : box->findChildren<QPushButton*>()) {
                if (button->isVisible() && button->text() == pressed) {
                    button->click();
                    return;
                }
            }
            ADD_FAILURE() << "no button " << pressed.toStdString();
        }
        static_cast<QDialog*>(box)->reject();
    });
}

QByteArray fwServiceAnswer(const QString& path, const QString& version, const QString& sha256 = QString())
{
    QJsonObject data{{QStringLiteral("path"), path}, {QStringLiteral("fv"), version}};
    if (!sha256.isEmpty())
        data.insert(QStringLiteral("sha256"), sha256);
    return QJsonDocument(QJsonObject{{QStringLiteral("code"), 1},
                                     {QStringLiteral("msg"), QStringLiteral("ok")},
                                     {QStringLiteral("data"), data}})
        .toJson(QJsonDocument::Compact);
}

const QByteArray kFwNoFirmware = R"({"code":0,"msg":"up to date","data":{}})";

// Records the addresses the page hands to the system's browser.
class FwUrlCatcher : public QObject
{
    Q_OBJECT
public:
    FwUrlCatcher()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
    }
    ~FwUrlCatcher() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

} // namespace

// The printer's parameters arrive padded with NULs; the hardware version is the page's and stays.
TEST(FirmwareOffer, ParametersTakeThePrintersPaddedAnswer)
{
    KivoFirmwareOffer offer;
    offer.setParameters({QStringLiteral("old"), QStringLiteral("MORVO"), QStringLiteral("3.1"), QStringLiteral("3")});
    QByteArray answer = R"({"sn":"SN-7","printer_code":"MORVO 2","version":"4.5"})";
    answer.append(QByteArray(40, '\0'));
    offer.takeParameters(answer);
    EXPECT_EQ(offer.parameters().sn, QStringLiteral("SN-7"));
    EXPECT_EQ(offer.parameters().printer_code, QStringLiteral("MORVO 2"));
    EXPECT_EQ(offer.parameters().version, QStringLiteral("4.5"));
    EXPECT_EQ(offer.parameters().hardwareVersion, QStringLiteral("3"));
}

// Only an https address, or plain http to this machine, is offered; the digest is kept in lower case.
TEST(FirmwareOffer, ServiceAnswerOffersOnlyAUsableAddress)
{
    struct Case
    {
        const char* address;
        bool offered;
    };
    for (const Case& c : {Case{"https://fw.example.invalid/a.bin", true}, Case{"http://127.0.0.1:8080/a.bin", true},
                          Case{"http://fw.example.invalid/a.bin", false}, Case{"file:///tmp/a.bin", false}}) {
        KivoFirmwareOffer offer;
        EXPECT_EQ(offer.takeServiceAnswer(fwServiceAnswer(QString::fromLatin1(c.address), QStringLiteral("4.6"),
                                                          QStringLiteral(" ABCDEF "))),
                  c.offered)
            << c.address;
        EXPECT_EQ(offer.hasUsableAddress(), c.offered) << c.address;
        EXPECT_EQ(offer.address(), c.offered ? QString::fromLatin1(c.address) : QString()) << c.address;
        EXPECT_EQ(offer.version(), QStringLiteral("4.6"));
        EXPECT_EQ(offer.sha256(), QStringLiteral("abcdef"));
        EXPECT_TRUE(offer.questionText().contains(QStringLiteral("v4.6 is available")))
            << offer.questionText().toStdString();
    }
    KivoFirmwareOffer none;
    EXPECT_FALSE(none.takeServiceAnswer(kFwNoFirmware));
    EXPECT_FALSE(none.hasUsableAddress());
    EXPECT_EQ(none.questionText(),
              QStringLiteral("A new firmware is available. We strongly recommend that you upgrade the device."));
}

TEST(FirmwareGates, LowerLevelThan3_12_14AndThan3_16)
{
    struct Case
    {
        const char* version;
        bool below3_12_14;
        bool below3_16;
    };
    for (const Case& c :
         {Case{"3.9", false, false}, Case{"3.11", true, true}, Case{"3.12", false, true}, Case{"3.13", true, true},
          Case{"3.14", false, true}, Case{"3.16", false, false}, Case{"4.5", false, false}, Case{"", true, true}}) {
        EXPECT_EQ(KivoPrintProcessWid::lowerLevelThan3_12_14(QString::fromLatin1(c.version)), c.below3_12_14)
            << c.version;
        EXPECT_EQ(KivoPrintProcessWid::lowerLevelThan3_16(QString::fromLatin1(c.version)), c.below3_16) << c.version;
    }
}

// A shown page without a link: what it sends is read from its signals.
class FirmwarePage : public testing::Test
{
protected:
    void SetUp() override
    {
        page = std::make_unique<KivoPrintProcessWid>(kFwSerial, QStringLiteral("MORVO 2"));
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    void setVersion(const QString& version) { probe(page)->form()->printerVersion_lbl->setText(version); }
    QList<QJsonObject> statistics() const { return service.bodies("/statistics/data"); }

    PrintLogTest::Service service;
    std::unique_ptr<KivoPrintProcessWid> page;
};

TEST_F(FirmwarePage, ParameterAnswerPostsTheCheck)
{
    probe(page)->reply(FeedbackSeries, QStringLiteral("MORVO-S"));
    probe(page)->reply(FeedbackHardwareVersion, 7);
    QSignalSpy replies(page.get(),
                       QOverload<UPDATE_COMMAND, void*, int>::of(&KivoPrintProcessWid::sig_recevicedCommand));
    QByteArray text = R"({"sn":"SN-1","printer_code":"MORVO 2","version":"4.5"})";
    text.append(3, '\0');
    // The first series text asked for the parameters: this is the answer.
    probe(page)->reply(UPDATE_PARAMETERS, text.data(), text.size());
    EXPECT_EQ(replies.size(), 1) << "passed on";
    EXPECT_EQ(probe(page)->updateParam().sn, QStringLiteral("SN-1"));
    EXPECT_EQ(probe(page)->updateParam().version, QStringLiteral("4.5"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service.standin->requests().isEmpty(); }, 5000));
    const KivoServiceStandin::Request request = service.standin->requests().last();
    EXPECT_EQ(request.path, QByteArray("/printer/upgrade"));
    const QUrlQuery form(QString::fromUtf8(request.body));
    EXPECT_EQ(form.queryItemValue(QStringLiteral("printer_code"), QUrl::FullyDecoded), QStringLiteral("MORVO 2"));
    EXPECT_TRUE(request.body.contains("MORVO-S")) << request.body.constData();

    // An answer nobody asked for changes nothing.
    service.standin->clearRequests();
    probe(page)->reply(UPDATE_PARAMETERS, text.data(), text.size());
    EXPECT_FALSE(QTest::qWaitFor([&] { return !service.standin->requests().isEmpty(); }, 300));

    // Not JSON: empty parameters, the check is sent all the same.
    page->session()->queryUpdateParameters();
    QByteArray broken = "not json";
    probe(page)->reply(UPDATE_PARAMETERS, broken.data(), broken.size());
    EXPECT_TRUE(probe(page)->updateParam().sn.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service.standin->requests().isEmpty(); }, 5000));
}

TEST_F(FirmwarePage, LabelShowsThenHidesOnlyWhileShown)
{
    QLabel* label = probe(page)->form()->m_pLabelUpdateFlag;
    EXPECT_TRUE(label->isHidden()) << "hidden from construction";
    page->httpRequireResult(KivoStore::HttpOper::eRequireUpdateVersion,
                            fwServiceAnswer(QStringLiteral("https://fw.kivo.example/a.bin"), QStringLiteral("4.6")));
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->toolTip(), QStringLiteral("Double click to update."));
    EXPECT_FALSE(label->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(probe(page)->getFirmwareVersion(), QStringLiteral("4.6"));

    page->httpRequireResult(KivoStore::HttpOper::eRequireCompareUserPrinter, kFwNoFirmware);
    EXPECT_TRUE(label->isVisible()) << "other request types are not the page's";
    page->httpRequireResult(KivoStore::HttpOper::eRequireUpdateVersion, kFwNoFirmware);
    EXPECT_TRUE(label->isHidden());
    EXPECT_EQ(label->toolTip(), QStringLiteral("Up To Date"));

    page->hide();
    page->httpRequireResult(KivoStore::HttpOper::eRequireUpdateVersion,
                            fwServiceAnswer(QStringLiteral("https://fw.kivo.example/a.bin"), QStringLiteral("4.6")));
    EXPECT_TRUE(label->isHidden()) << "a hidden page ignores the answer";
}

TEST_F(FirmwarePage, PlainHttpAddressesElsewhereAreRefused)
{
    page->httpRequireResult(KivoStore::HttpOper::eRequireUpdateVersion,
                            fwServiceAnswer(QStringLiteral("http://fw.kivo.example/a.bin"), QStringLiteral("4.6")));
    EXPECT_TRUE(probe(page)->form()->m_pLabelUpdateFlag->isHidden());
    setVersion(QStringLiteral("4.5"));
    FwSeen seen;
    fwAnswerNext(&seen, QStringLiteral("Upgrade"));
    page->onUpdatePrinterVersion();
    EXPECT_EQ(probe(page)->updateObject(), nullptr) << "nothing is downloaded from a refused address";
    page->httpRequireResult(KivoStore::HttpOper::eRequireUpdateVersion,
                            fwServiceAnswer(QStringLiteral("http://127.0.0.1:9/a.bin"), QStringLiteral("4.6")));
    EXPECT_TRUE(probe(page)->form()->m_pLabelUpdateFlag->isVisible()) << "the local machine may use http";
}

TEST_F(FirmwarePage, ASeriesTextQueriesOnce)
{
    QSignalSpy queries(probe(page)->session(), &KivoPrinterSession::sendUpdateCommand);
    probe(page)->reply(FeedbackSeries, QStringLiteral("MORVO-S"));
    probe(page)->reply(FeedbackSeries, QStringLiteral("MORVO-S"));
    ASSERT_EQ(queries.size(), 1);
    EXPECT_EQ(queries.first().at(0).value<UPDATE_COMMAND>(), UPDATE_PARAMETERS);
}

TEST_F(FirmwarePage, StartupCheckBy3_13And3_14)
{
    QSignalSpy queries(probe(page)->session(), &KivoPrinterSession::sendUpdateCommand);
    QSignalSpy wifi(probe(page)->session(), &KivoPrinterSession::sendWIFICommand);
    QSignalSpy ethernet(probe(page)->session(), &KivoPrinterSession::sendEthnetCommand);
    probe(page)->reply(FeedbackHardwareVersion, 3);
    page->setFirmWareVersion(3, 13);
    probe(page)->startupCheck();
    EXPECT_TRUE(queries.isEmpty());
    EXPECT_TRUE(wifi.isEmpty());
    EXPECT_EQ(probe(page)->updateParam().sn, kFwSerial);
    EXPECT_EQ(probe(page)->updateParam().version, QStringLiteral("3.13"));
    EXPECT_EQ(probe(page)->updateParam().printer_code, QStringLiteral("MORVO 2"));
    EXPECT_EQ(probe(page)->updateParam().hardwareVersion, QStringLiteral("3"));

    page->setFirmWareVersion(3, 14);
    probe(page)->startupCheck();
    EXPECT_EQ(queries.size(), 1);
    EXPECT_EQ(wifi.size(), 1) << "no wired port reported";
    probe(page)->reply(FeedbackEthernetState, 1);
    probe(page)->startupCheck();
    EXPECT_EQ(ethernet.size(), 1);
    EXPECT_EQ(wifi.size(), 1);
}

struct FwGateCase
{
    const char* version;
    bool offered;
};

class FirmwareGateRoads : public FirmwarePage, public testing::WithParamInterface<FwGateCase>
{
};

TEST_P(FirmwareGateRoads, BothRoadsFollowTheGate)
{
    const FwGateCase& c = GetParam();
    setVersion(QString::fromLatin1(c.version));
    page->httpRequireResult(KivoStore::HttpOper::eRequireUpdateVersion,
                            fwServiceAnswer(QStringLiteral("https://fw.kivo.example/a.bin"), QStringLiteral("4.6")));
    for (int road = 0; road < 2; ++road) {
        FwSeen seen;
        fwAnswerNext(&seen);
        if (road == 0) {
            page->onUpdatePrinterVersion();
        } else {
            page->session()->takeKnownStatus(32);
            page->updateFirmware();
        }
        ASSERT_TRUE(seen.shown) << c.version << " road " << road;
        EXPECT_EQ(seen.texts.contains(QStringLiteral("A new firmware v4.6 is available.")), c.offered)
            << c.version << " road " << road << ": " << seen.texts.toStdString();
        EXPECT_EQ(seen.texts.contains(QStringLiteral("lower than 3.14")), !c.offered) << c.version;
    }
}

// The printer's own check tells that newer firmware exists, not which: its question names a
// version only when the service named one, in every language of the application.
TEST_F(FirmwarePage, ThePrintersOwnQuestionNamesNoVersionItWasNeverTold)
{
    setVersion(QStringLiteral("4.5"));
    struct Case
    {
        const char* translation; // empty: the source texts
        QString expected;
    };
    const Case cases[] = {
        {"", QStringLiteral("A new firmware is available. We strongly recommend that you upgrade the device.")},
        {":/zh_CN", QStringLiteral("新固件可用。强烈建议您升级设备。")},
        {":/es_ES",
         QStringLiteral("Hay un nuevo firmware disponible. Le recomendamos encarecidamente que actualice el "
                        "dispositivo.")},
    };
    for (const Case& c : cases) {
        QTranslator translator;
        if (*c.translation) {
            ASSERT_TRUE(translator.load(QString::fromLatin1(c.translation))) << c.translation;
            QCoreApplication::installTranslator(&translator);
        }
        FwSeen seen;
        fwAnswerNext(&seen);
        page->session()->takeKnownStatus(32);
        page->updateFirmware();
        QCoreApplication::removeTranslator(&translator);
        ASSERT_TRUE(seen.shown) << c.translation;
        EXPECT_TRUE(seen.texts.contains(c.expected)) << c.translation << ": " << seen.texts.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, FirmwareGateRoads,
                         testing::Values(FwGateCase{"3.9", true}, FwGateCase{"3.11", false}, FwGateCase{"3.12", true},
                                         FwGateCase{"3.13", false}, FwGateCase{"3.14", true}),
                         [](const testing::TestParamInfo<FwGateCase>& info) {
                             return QString::fromLatin1(info.param.version).replace('.', '_').toStdString();
                         });

TEST_F(FirmwarePage, UpgradeCreatesTheUpdaterAndReports3004)
{
    PrinterUpdateObject::setStartDelay(60000);
    setVersion(QStringLiteral("4.5"));
    page->httpRequireResult(KivoStore::HttpOper::eRequireUpdateVersion,
                            fwServiceAnswer(QStringLiteral("https://fw.kivo.example/a.bin"), QStringLiteral("4.6")));
    FwSeen seen;
    fwAnswerNext(&seen, QStringLiteral("Upgrade"));
    QMouseEvent press(QEvent::MouseButtonDblClick, QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(probe(page)->form()->m_pLabelUpdateFlag, &press);
    ASSERT_TRUE(seen.shown) << "the double click on the label asks";
    ASSERT_NE(probe(page)->updateObject(), nullptr);
    EXPECT_EQ(probe(page)->updateObject()->address(), QStringLiteral("https://fw.kivo.example/a.bin"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !statistics().isEmpty(); }, 5000));
    EXPECT_EQ(statistics().first().value("ope").toInt(), 3004);
    EXPECT_EQ(statistics().first().value("cli").toInt(), 4);

    // The update is the session's: turning to another page leaves it running.
    page->hide();
    EXPECT_NE(probe(page)->updateObject(), nullptr);
    PrinterUpdateObject::setStartDelay(1000);
}

TEST_F(FirmwarePage, DestroyingThePageEndsTheUpdater)
{
    PrinterUpdateObject::setStartDelay(60000);
    setVersion(QStringLiteral("4.5"));
    page->httpRequireResult(KivoStore::HttpOper::eRequireUpdateVersion,
                            fwServiceAnswer(QStringLiteral("https://fw.kivo.example/a.bin"), QStringLiteral("4.6")));
    FwSeen seen;
    fwAnswerNext(&seen, QStringLiteral("Upgrade"));
    page->onUpdatePrinterVersion();
    QPointer<PrinterUpdateObject> updater(probe(page)->updateObject());
    ASSERT_FALSE(updater.isNull());
    QSignalSpy stopped(updater.data(), &PrinterUpdateObject::sig_setThreadRunning);
    page.reset();
    EXPECT_TRUE(updater.isNull()) << "deleted with the page, not later";
    ASSERT_EQ(stopped.size(), 1);
    EXPECT_FALSE(stopped.first().at(0).toBool());
    PrinterUpdateObject::setStartDelay(1000);
}

TEST_F(FirmwarePage, ReleaseNotesChangeNothingElse)
{
    FwUrlCatcher catcher;
    setVersion(QStringLiteral("4.5"));
    FwSeen seen;
    fwAnswerNext(&seen, QStringLiteral("View Release Notes"));
    page->onUpdatePrinterVersion();
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_TRUE(catcher.opened.first().path().contains(QStringLiteral("firmware_release_notes")));
    EXPECT_EQ(probe(page)->updateObject(), nullptr);
}

TEST_F(FirmwarePage, Reply33ActsOnlyWhileIdle)
{
    setVersion(QStringLiteral("4.5"));
    QSignalSpy user(probe(page)->session(), QOverload<int>::of(&KivoPrinterSession::sendUserCommand));
    page->session()->takeKnownStatus(31);
    page->queryPrinterNeedUpdate();
    user.clear();
    emit probe(page)->receiver()->receiveFeedback(static_cast<int>(FeedbackNewVersion));
    EXPECT_TRUE(user.isEmpty()) << "nothing while printing";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    page->session()->takeKnownStatus(32);
    // An answer to no query asks nothing.
    emit probe(page)->receiver()->receiveFeedback(static_cast<int>(FeedbackNewVersion));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    page->queryPrinterNeedUpdate();
    ASSERT_EQ(user.size(), 1);
    EXPECT_EQ(user.last().at(0).toInt(), 13);
    user.clear();
    FwSeen seen;
    fwAnswerNext(&seen, QStringLiteral("Upgrade"));
    emit probe(page)->receiver()->receiveFeedback(static_cast<int>(FeedbackNewVersion));
    ASSERT_TRUE(seen.shown);
    ASSERT_EQ(user.size(), 1);
    EXPECT_EQ(user.first().at(0).toInt(), 14) << "the printer upgrades itself";
    EXPECT_EQ(probe(page)->updateObject(), nullptr);
}

TEST_F(FirmwarePage, InstallAndCheckReplies)
{
    page->setPrinterType(QStringLiteral("MORVO PLUS"));
    KivoPrinterSession::setInstallWaits(60000, 50);
    QSignalSpy commands(probe(page)->session(), &KivoPrinterSession::sendUpdateCommand);
    // Answers to no upload and no install of the session: nothing is shown, nothing is sent.
    char bad = 0;
    char good = 1;
    probe(page)->reply(UPDATE_INSTALL, &bad, 1);
    probe(page)->reply(UPDATE_END, &bad, 1);
    probe(page)->reply(UPDATE_END, &good, 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(page->isEnabled());
    EXPECT_TRUE(commands.isEmpty());

    // The session's install, accepted: the short wait of a MORVO PLUS, then the success.
    page->session()->beginInstall(false);
    ASSERT_EQ(commands.size(), 1);
    EXPECT_EQ(commands.first().at(0).value<UPDATE_COMMAND>(), UPDATE_INSTALL);
    probe(page)->reply(UPDATE_INSTALL, &good, 1);
    FwSeen done;
    fwAnswerNext(&done);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.shown; }, 5000)) << "a short wait for a MORVO PLUS";
    EXPECT_TRUE(page->isEnabled());
    EXPECT_TRUE(done.texts.contains(QStringLiteral("Upgrade complete. Please restart your printer.")));
    KivoPrinterSession::setInstallWaits(25000, 5000);
}

// ---------------------------------------------------------------------------------------------
// The whole road against the emulated printer on loopback TCP and the service stand-in.

class FirmwareFlow : public testing::Test
{
protected:
    void SetUp() override
    {
        PrinterUpdateObject::setStartDelay(0);
        SendFileThread::setPieceInterval(1);
        printer = std::make_shared<KivoEmuPrinter>(kFwSerial, QStringLiteral("MORVO 2 PRO"));
        emulator = std::make_unique<KivoPrinterEmulator>(printer);
        ASSERT_TRUE(emulator->listen(kFwLoopback));
        settings = std::make_unique<PrinterTest::LoopbackSettings>(emulator->port());
        page = std::make_unique<KivoPrintProcessWid>(kFwSerial, QStringLiteral("MORVO 2 PRO"));
        page->initWifiDevice(kFwLoopback);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->isWifiConnection(); }, 5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->getPrinterStatus() == 32; }, 5000));
    }
    void TearDown() override
    {
        page.reset();
        PrinterUpdateObject::setStartDelay(1000);
        PrinterUpdateObject::setAnswerWait(15000);
        SendFileThread::setPieceInterval(150);
        KivoPrinterSession::setInstallWaits(25000, 5000);
        KivoPrinterSession::setReconnectDelays(1000, 5);
    }

    // Serves the archive and lets the printer's parameters reach the service.
    void offer(const QByteArray& archive, const QString& sha256 = QString())
    {
        const QString address = service.standin->baseUrl() + QStringLiteral("/fw/morvo.zip");
        service.standin->serveDownload("/fw/morvo.zip", archive);
        service.reply("/printer/upgrade", fwServiceAnswer(address, QStringLiteral("4.6"), sha256));
        page->session()->queryUpdateParameters();
        ASSERT_TRUE(QTest::qWaitFor([&] { return probe(page)->form()->m_pLabelUpdateFlag->isVisible(); }, 5000));
    }
    void upgrade()
    {
        FwSeen seen;
        fwAnswerNext(&seen, QStringLiteral("Upgrade"));
        page->onUpdatePrinterVersion();
        ASSERT_TRUE(seen.shown);
    }

    PrintLogTest::Service service;
    std::shared_ptr<KivoEmuPrinter> printer;
    std::unique_ptr<KivoPrinterEmulator> emulator;
    std::unique_ptr<PrinterTest::LoopbackSettings> settings;
    std::unique_ptr<KivoPrintProcessWid> page;
};

TEST_F(FirmwareFlow, GoodArchiveDisablesTheLongModelForItsWait)
{
    KivoPrinterSession::setInstallWaits(400, 1);
    const QByteArray archive(7000, 'k');
    offer(archive, QString::fromLatin1(QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex()));
    upgrade();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isEnabled(); }, 10000)) << "the archive check passed";
    EXPECT_EQ(printer->firmwareReceived(), archive);
    EXPECT_EQ(probe(page)->updateObject(), nullptr) << "the updater goes with the check";
    FwSeen done;
    fwAnswerNext(&done);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.shown; }, 5000));
    EXPECT_TRUE(done.texts.contains(QStringLiteral("Upgrade complete. Please restart your printer.")));
    EXPECT_TRUE(page->isEnabled());
    EXPECT_EQ(printer->firmwareInstalls(), 1);
}

TEST_F(FirmwareFlow, ThePrintersOwnCheckLetsItUpgradeItself)
{
    printer->setNewFirmwareAvailable(true);
    FwSeen seen;
    fwAnswerNext(&seen, QStringLiteral("Upgrade"));
    page->queryPrinterNeedUpdate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.shown; }, 5000)) << "answer 33 while idle";
    const auto upgrades = [&] {
        int count = 0;
        for (const KivoEmuPrinter::Record& record : printer->records())
            count += record.frame.group == 0x13 && record.frame.code == 13 && record.frame.payload.startsWith('\x07');
        return count;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return upgrades() == 1; }, 5000)) << "user command 14 reached the printer";
    EXPECT_EQ(printer->versionQueries(), 1);
    EXPECT_EQ(probe(page)->updateObject(), nullptr);
}

// Whether what act() does opens a box (answered with its cancel); an answerer that saw none is
// disarmed, so it cannot answer a later box.
bool fwOpensBox(const std::function<void()>& act)
{
    bool shown = false;
    QPointer<KivoTest::ModalAnswerer> answerer = KivoTest::answerNextModal([&shown](QWidget* box) {
        shown = true;
        static_cast<QDialog*>(box)->reject();
    });
    act();
    delete answerer.data();
    return shown;
}

TEST_F(FirmwareFlow, TheStartupCheckAsksThePrintersOwnCheckOnceAndTakesItsAnswer)
{
    // The printer knows of nothing newer: its "no" answers the question, and a 33 that follows
    // answers nothing asked.
    QSignalSpy answered(probe(page)->receiver(), QOverload<int>::of(&KivoPrinterReceiver::receiveFeedback));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->getPrinterVersion() == QStringLiteral("4.5"); }, 5000));
    probe(page)->startupCheck();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered.contains({FeedbackNoNewVersion}); }, 5000));
    EXPECT_EQ(printer->versionQueries(), 1) << "asked by the start-up check";
    EXPECT_FALSE(fwOpensBox([&] { probe(page)->reply(FeedbackNewVersion); })) << "the question was answered";

    // Newer firmware on the next showing: one question, however often the printer repeats it.
    printer->setNewFirmwareAvailable(true);
    FwSeen seen;
    fwAnswerNext(&seen, QStringLiteral("View Release Notes"));
    FwUrlCatcher catcher;
    probe(page)->startupCheck();
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.shown; }, 5000)) << "answer 33 while idle";
    EXPECT_TRUE(seen.texts.contains(QStringLiteral("is available."))) << seen.texts.toStdString();
    EXPECT_EQ(printer->versionQueries(), 2);
    EXPECT_FALSE(fwOpensBox([&] { probe(page)->reply(FeedbackNewVersion); })) << "one answer, one question";
    EXPECT_EQ(catcher.opened.size(), 1);
}

TEST_F(FirmwareFlow, BadArchiveShowsTheReadError)
{
    printer->knobs().refuseFirmwareCheck = true;
    offer(QByteArray(4000, 'b'));
    FwSeen seen;
    upgrade();
    fwAnswerNext(&seen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.shown; }, 10000));
    EXPECT_TRUE(seen.texts.contains(QStringLiteral("Firmware file read error. Please try again later.")));
    EXPECT_TRUE(page->isEnabled());
    EXPECT_EQ(printer->firmwareInstalls(), 0);
}

TEST_F(FirmwareFlow, FailedInstallShowsItsError)
{
    printer->knobs().refuseInstall = true;
    offer(QByteArray(4000, 'i'));
    upgrade();
    FwSeen seen;
    fwAnswerNext(&seen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.shown; }, 10000));
    EXPECT_TRUE(seen.texts.contains(QStringLiteral("Firmware upgrade unsuccessfully."))) << seen.texts.toStdString();
}

// An install the printer refuses or never answers ends with its error box and nothing after it.
struct FwInstallEnd
{
    const char* name;
    void (*arrange)(KivoEmuPrinter&);
    const char* error;
};

class FirmwareInstallEnd : public FirmwareFlow, public testing::WithParamInterface<FwInstallEnd>
{
};

TEST_P(FirmwareInstallEnd, ShowsItsErrorAndNoSuccess)
{
    KivoPrinterSession::setInstallWaits(300, 300);
    GetParam().arrange(*printer);
    offer(QByteArray(4000, 'e'));
    upgrade();
    FwSeen seen;
    fwAnswerNext(&seen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.shown; }, 10000));
    EXPECT_TRUE(seen.texts.contains(QLatin1String(GetParam().error))) << seen.texts.toStdString();
    EXPECT_FALSE(seen.texts.contains(QStringLiteral("Upgrade complete"))) << seen.texts.toStdString();
    QString later;
    QPointer<KivoTest::ModalAnswerer> watch = KivoTest::answerNextModal([&later](QWidget* box) {
        later = fwBoxTexts(box);
        static_cast<QDialog*>(box)->reject();
    });
    EXPECT_FALSE(QTest::qWaitFor([&] { return !later.isEmpty(); }, 1000))
        << "a second box after the install's end: " << later.toStdString();
    delete watch;
    EXPECT_TRUE(page->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Installs, FirmwareInstallEnd,
    testing::Values(FwInstallEnd{"Refused", [](KivoEmuPrinter& p) { p.knobs().refuseInstall = true; },
                                 "Firmware upgrade unsuccessfully."},
                    FwInstallEnd{"NeverAnswered", [](KivoEmuPrinter& p) { p.knobs().silentGeneral = {18}; },
                                 "The printer did not answer during the firmware upgrade."}),
    [](const testing::TestParamInfo<FwInstallEnd>& info) { return std::string(info.param.name); });

TEST_F(FirmwareFlow, WrongDigestUploadsNothing)
{
    offer(QByteArray(4000, 'd'), QString(64, QLatin1Char('0')));
    upgrade();
    FwSeen seen;
    fwAnswerNext(&seen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.shown; }, 10000));
    EXPECT_EQ(probe(page)->updateObject(), nullptr);
    EXPECT_TRUE(seen.texts.contains(QStringLiteral("Firmware file read error.")));
    EXPECT_EQ(printer->firmwarePieces(), 0);
    EXPECT_EQ(printer->firmwareEnds(), 0);
}

TEST_F(FirmwareFlow, DownloadErrorRemovesTheUpdater)
{
    offer(QByteArray(10, 'x'));
    KivoServiceStandin::Reply missing;
    missing.status = 404;
    missing.body = "gone";
    service.standin->setReply("GET", "/fw/morvo.zip", missing);
    upgrade();
    FwSeen seen;
    fwAnswerNext(&seen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.shown; }, 10000)) << "the updater reports the failure";
    ASSERT_TRUE(QTest::qWaitFor([&] { return probe(page)->updateObject() == nullptr; }, 5000));
    EXPECT_EQ(printer->firmwarePieces(), 0);
}

// The printer's answers are waited for a bounded time: a start answered with nothing, an archive
// check never answered and a link lost during the upload each end the update with a message.
struct FwStall
{
    const char* name;
    void (*arrange)(KivoEmuPrinter&);
    bool dropLink;
    // The link comes back at once after it was dropped.
    bool reconnects;
    const char* text;
};

constexpr const char* kFwNoAnswer = "The printer did not answer during the firmware upgrade.";

class FirmwareStall : public FirmwareFlow, public testing::WithParamInterface<FwStall>
{
};

TEST_P(FirmwareStall, EndsTheUpdateWithAMessage)
{
    PrinterUpdateObject::setAnswerWait(300);
    // A lost link stays lost, or comes back at once.
    KivoPrinterSession::setReconnectDelays(10, GetParam().reconnects ? 3 : 0);
    SendFileThread::setPieceInterval(10);
    GetParam().arrange(*printer);
    offer(QByteArray(30000, 's'));
    FwSeen seen;
    upgrade();
    fwAnswerNext(&seen);
    if (GetParam().dropLink) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return printer->firmwarePieces() >= 1; }, 10000));
        emulator->dropConnections();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.shown; }, 10000)) << "the update does not wait without end";
    EXPECT_TRUE(seen.texts.contains(QLatin1String(GetParam().text))) << seen.texts.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return probe(page)->updateObject() == nullptr; }, 5000)) << "the updater ends";
    EXPECT_TRUE(page->isEnabled());
    EXPECT_EQ(printer->firmwareInstalls(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Stalls, FirmwareStall,
    testing::Values(FwStall{"EmptyStartAnswer", [](KivoEmuPrinter& p) { p.knobs().firmwareStartEmpty = true; }, false,
                            false, kFwNoAnswer},
                    FwStall{"CheckNeverAnswered", [](KivoEmuPrinter& p) { p.knobs().silentGeneral = {23}; }, false,
                            false, kFwNoAnswer},
                    FwStall{"LinkLostDuringTheUpload", [](KivoEmuPrinter&) {}, true, false, kFwNoAnswer},
                    FwStall{"LinkLostAndBackDuringTheUpload", [](KivoEmuPrinter&) {}, true, true, kFwNoAnswer},
                    FwStall{"StartRefused", [](KivoEmuPrinter& p) { p.knobs().refuseFirmwareStart = true; }, false,
                            false, "Firmware upgrade unsuccessfully."}),
    [](const testing::TestParamInfo<FwStall>& info) { return std::string(info.param.name); });

#include "FirmwareUpdatePageTest.moc"

using KivoTest::probe;
