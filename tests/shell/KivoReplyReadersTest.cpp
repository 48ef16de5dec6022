// Every reader of an online-service reply, driven against the stand-in's faults: which "code"
// each takes as a success, and that none reads a reply past the store client's size bound or
// waits for a silent service longer than its time-out.
#include "ShellTestSupport.h"

#include "FactorySetting.h"
#include "KivoLoginWin.h"
#include "KivoPeakMemory.h"
#include "KivoPrinterReceiver.h"
#include "KivoScopedPrompts.h"
#include "KivoServiceStandin.h"
#include "KivoSoftUpdate.h"
#include "KivoStoreImpl.h"
#include "KivoStoreJsonParse.h"
#include "KivoStoreUser.h"
#include "KivoUploadingLogInfos.h"
#include "ModelView.h"

#include <QFile>
#include <QLineEdit>
#include <QMutex>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using Fault = KivoServiceStandin::Fault;
using Reply = KivoServiceStandin::Reply;

namespace {

const QString kSerial = QStringLiteral("SN0123456789ABCDEF0123456789ABCD");

// The warnings that say a reply was given up for its size, from whichever thread read it.
QMutex s_givenUpMutex;
int s_givenUp = 0;
QtMessageHandler s_previousHandler = nullptr;

void countGivenUp(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && text.contains(QLatin1String("given up: larger than the reply size limit"))) {
        QMutexLocker lock(&s_givenUpMutex);
        ++s_givenUp;
    }
    if (s_previousHandler)
        s_previousHandler(type, context, text);
}

// What the kernel may hold between the stand-in and a reader on loopback, sent but not yet taken
// by the reader: the largest send and receive buffers TCP grows to (the last figures of tcp_wmem
// and tcp_rmem), 32 MiB each where they cannot be read.
qint64 loopbackBufferBytes()
{
    qint64 total = 0;
    for (const char* path : {"/proc/sys/net/ipv4/tcp_wmem", "/proc/sys/net/ipv4/tcp_rmem"}) {
        QFile file(QString::fromLatin1(path));
        const QList<QByteArray> figures =
            file.open(QIODevice::ReadOnly) ? file.readAll().simplified().split(' ') : QList<QByteArray>();
        total += figures.size() == 3 ? figures.at(2).toLongLong() : 32 * 1024 * 1024;
    }
    return total;
}

// One reader: its route, the body the service sends when all is well, and a run that reports
// whether the reader took the reply as a success.
struct Reader
{
    const char* name;
    QByteArray path;
    QByteArray successBody;
    std::function<bool()> run;
};

class ReplyReadersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.listen());
        qputenv("KIVO_SERVICE_URL", service.baseUrl().toUtf8());
        qputenv("KIVO_REGISTRATION_URL", service.baseUrl().toUtf8());
        FactorySetting::setServiceWaitMs(kWaitMs);
        ModelView::setFavoriteWaitMs(kWaitMs);
        KivoLoginWin::setLoginTimeoutMs(kWaitMs);
    }
    void TearDown() override
    {
        FactorySetting::setServiceWaitMs(7000);
        ModelView::setFavoriteWaitMs(0);
        KivoLoginWin::setLoginTimeoutMs(0);
        KivoStore::User::getInstance()->Logout();
        qunsetenv("KIVO_REGISTRATION_URL");
        KivoTest::useUnreachableService();
    }

    // Every reader that reads a reply itself, outside the store client's routed requests.
    QVector<Reader> readers()
    {
        return {
            {"update check", "/customer/app_upgrade", R"({"code":1,"url":"http://127.0.0.1/kivo-setup.exe"})",
             [] {
                 KivoSoftUpdate check;
                 check.setUpdateInfo("1.0", "24", QString());
                 check.setTimeout(kWaitMs);
                 QSignalSpy offered(&check, &KivoSoftUpdate::updateApp);
                 QSignalSpy finished(&check, &QThread::finished);
                 check.start();
                 EXPECT_TRUE(finished.wait(2 * kEndWaitMs)) << "the check always ends";
                 check.wait(5000);
                 QCoreApplication::processEvents();
                 return !offered.isEmpty();
             }},
            {"factory information upload", "/printer/soft", R"({"code":1,"msg":"ok"})",
             [] {
                 KivoTest::ScopedPrompts prompts;
                 KivoPrinterReceiver receiver;
                 FactorySetting dialog(nullptr, &receiver);
                 return dialog.updatePrintInfo(kSerial, "net", "pwd", "3.14");
             }},
            {"factory registration", "/mqtt/printerRegister.php",
             R"({"code":1,"data":{"DeviceSecret":"secret","DeviceName":"name"}})",
             [] {
                 KivoTest::ScopedPrompts prompts;
                 KivoPrinterReceiver receiver;
                 FactorySetting dialog(nullptr, &receiver);
                 dialog.getSNRlt(kSerial);
                 QSignalSpy token(&dialog, QOverload<int, QString, QString>::of(&FactorySetting::sendUserCommand));
                 dialog.registerRM();
                 return !token.isEmpty();
             }},
            {"print-log save", "/log/save", R"({"code":1,"msg":"","data":{}})",
             [] {
                 KivoUploadingLogInfos client;
                 client.setTimeoutMs(kWaitMs);
                 QSignalSpy outcomes(&client, &KivoUploadingLogInfos::requestOutcome);
                 QJsonObject record{{"taskId", "t1"}, {"status", 1}};
                 client.postPrintLogInfo(record);
                 EXPECT_TRUE(outcomes.wait(2 * kEndWaitMs)) << "one outcome always comes";
                 return !outcomes.isEmpty() && outcomes.first().at(2).toInt() == KivoUploadingLogInfos::Answered;
             }},
            {"wishlist marks", "/wishlist/index", R"({"code":1,"msg":"","data":[{"entity_id":6}]})",
             [] {
                 ModelView view;
                 view.slot_requireFavoriteList(true);
                 return !view.favoriteIds().isEmpty();
             }},
            {"login dialog", "/customer/login",
             R"({"code":1,"msg":"Login successful.","data":{"customer_id":42,"email":"ann@example.org",
                 "firstname":"Ann","lastname":"Lee","token":"tok-42"}})",
             [] {
                 KivoStore::User::getInstance()->Logout();
                 KivoLoginWin dialog;
                 dialog.show();
                 dialog.nameEdit()->setText(QStringLiteral("ann@example.org"));
                 dialog.passwordEdit()->setText(QStringLiteral("pass word"));
                 for (QPushButton* button : dialog.findChildren<QPushButton*>())
                     if (button->text() == QLatin1String("Sign in"))
                         QTest::mouseClick(button, Qt::LeftButton);
                 return dialog.m_isLoginSuccess == 1;
             }},
        };
    }

    static constexpr int kWaitMs = 1500;
    // Far longer than kWaitMs: a reader that has not ended by then would wait for ever.
    static constexpr int kEndWaitMs = 10 * kWaitMs;
    KivoServiceStandin service;
};

} // namespace

// One table: each code a service might send, against every reader. Only a whole JSON number
// counts; readers whose success is the code 1 refuse every other number too.
TEST_F(ReplyReadersTest, EveryReaderTakesOnlyANumberCodeAsSuccess)
{
    const struct
    {
        const char* name;
        std::function<Reply(const QByteArray&)> reply;
        bool accepted;
    } codes[] = {
        {"number 1", [](const QByteArray& body) { return Reply{200, "application/json", body, 0, false, {}}; }, true},
        {"number 0",
         [](const QByteArray& body) {
             QJsonObject envelope = QJsonDocument::fromJson(body).object();
             envelope.insert("code", 0);
             return Reply{200, "application/json", QJsonDocument(envelope).toJson(), 0, false, {}};
         },
         false},
        {"text \"1\"", [](const QByteArray& body) { return KivoServiceStandin::faultReply(Fault::TextCode, body); },
         false},
        {"missing", [](const QByteArray& body) { return KivoServiceStandin::faultReply(Fault::MissingCode, body); },
         false},
        {"boolean", [](const QByteArray& body) { return KivoServiceStandin::faultReply(Fault::BoolCode, body); },
         false},
        {"null", [](const QByteArray& body) { return KivoServiceStandin::faultReply(Fault::NullCode, body); }, false},
        {"fraction", [](const QByteArray& body) { return KivoServiceStandin::faultReply(Fault::FractionCode, body); },
         false},
        {"number 1 with HTTP 500",
         [](const QByteArray& body) { return KivoServiceStandin::faultReply(Fault::Http500Success, body); }, false},
    };
    for (const auto& code : codes) {
        // The store's envelope, the same bodies read by the parser every store reply goes through
        // (its HTTP status is the store client's to judge).
        const Reply store = code.reply(R"({"code":1,"msg":"m","data":{}})");
        if (store.status == 200) {
            EXPECT_EQ(KivoStore::JsonParse::getInstance()->hasSuccess(store.body), code.accepted)
                << "store envelope, code " << code.name;
        }
        for (const Reader& reader : readers()) {
            service.setReply("POST", reader.path, code.reply(reader.successBody));
            EXPECT_EQ(reader.run(), code.accepted) << reader.name << ", code " << code.name;
        }
    }
}

// A reply that never ends is given up at the store client's size bound, with its message, and a
// silent service at the reader's time-out; neither is a success. No clock is read: the stand-in
// counts what it sent before the reader closed, and a reader still waiting long after its
// time-out has its connection cut by the test, so a lost time-out fails here instead of hanging.
TEST_F(ReplyReadersTest, EveryReaderGivesUpAnUnboundedOrSilentReply)
{
    // Far more than the bound, so a reader without it reads on until the stand-in stops or its
    // time-out ends it. The stand-in's count is more than the reader took: besides the bound in
    // the reply, whose read buffer holds up to twice the bound, Qt's network thread holds as much
    // again, the kernel's socket buffers hold more and the stand-in writes a few chunks ahead. A
    // request whose read buffer limit never reached the network thread read 90-150 MB here before
    // it was given up.
    const qint64 cap = 512 * 1024 * 1024;
    service.setUnboundedCap(cap);
    const qint64 maxTaken = 4 * KivoStore::Impl::kMaxReplyBytes + loopbackBufferBytes() + 4 * 64 * 1024;
    ASSERT_LT(maxTaken, cap / 2) << "this machine's socket buffers hide a read past the bound";
    s_previousHandler = qInstallMessageHandler(countGivenUp);
    for (const Reader& reader : readers()) {
        for (const Fault fault : {Fault::Unbounded, Fault::Silent}) {
            const char* faultName = fault == Fault::Unbounded ? "unbounded" : "silent";
            service.setReply("POST", reader.path, KivoServiceStandin::faultReply(fault, reader.successBody));
            // The stand-in counts every endless reply together, and the one the last reader gave
            // up goes on being written until the stand-in sees that connection closed: under load
            // that tail landed in the next reader's count.
            const bool previousClosed = QTest::qWaitFor(
                [&] {
                    for (QTcpSocket* socket : service.findChildren<QTcpSocket*>())
                        if (socket->state() == QAbstractSocket::ConnectedState)
                            return false;
                    return true;
                },
                kEndWaitMs);
            EXPECT_TRUE(previousClosed) << reader.name << ", " << faultName
                                        << ": the last reply's connection is still open";
            const qint64 sentBefore = service.unboundedBytesSent();
            s_givenUp = 0;
            bool cut = false;
            QTimer watchdog;
            QObject::connect(&watchdog, &QTimer::timeout, [&] {
                cut = true;
                // A request whose connection closes before any answer is sent again on a new one:
                // each is cut until the reader gives up.
                watchdog.start(100);
                for (QTcpSocket* socket : service.findChildren<QTcpSocket*>())
                    socket->abort();
            });
            watchdog.start(kEndWaitMs);
            EXPECT_FALSE(reader.run()) << reader.name << ", " << faultName;
            watchdog.stop();
            EXPECT_FALSE(cut) << reader.name << ", " << faultName << ": still waiting " << kEndWaitMs
                              << " ms on, its time-out is " << kWaitMs << " ms";
            if (fault == Fault::Unbounded) {
                QMutexLocker lock(&s_givenUpMutex);
                EXPECT_EQ(s_givenUp, 1) << reader.name << ": given up at the bound";
                const qint64 sent = service.unboundedBytesSent() - sentBefore;
                EXPECT_LT(sent, maxTaken) << reader.name << ": read on past the bound, " << sent / 1024 << " KiB sent";
            }
        }
    }
    qInstallMessageHandler(s_previousHandler);
}

// A gzip body of 4 MB that inflates to 4 GiB (the success body, then spaces): every reader asks
// for the body undecoded, so it holds the 4 MB it was sent, takes them for what they are (no
// JSON, no success) and never inflates them. The process's peak memory is the measure: the
// inflating happened on Qt's network thread, out of the reader's sight.
TEST_F(ReplyReadersTest, EveryReaderBoundsAGzipBombByWhatItHolds)
{
    for (const Reader& reader : readers()) {
        service.setReply("POST", reader.path, KivoServiceStandin::faultReply(Fault::GzipBomb, reader.successBody));
        service.clearRequests();
        KivoTest::PeakMemory peak;
        ASSERT_TRUE(peak.available()) << "the peak memory cannot be measured here";
        EXPECT_FALSE(reader.run()) << reader.name;
        EXPECT_LT(peak.growth(), qint64(100) * 1024 * 1024)
            << reader.name << ": peak rose by " << peak.growth() / (1024 * 1024) << " MB";
        ASSERT_FALSE(service.requests().isEmpty()) << reader.name;
        EXPECT_EQ(service.requests().last().headers.value("accept-encoding"), QByteArray("identity")) << reader.name;
    }
}
