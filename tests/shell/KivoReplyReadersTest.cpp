// Every reader of an online-service reply, driven against the stand-in's faults: which "code"
// each takes as a success, and that none reads a reply past the store client's size bound or
// waits for a silent service longer than its time-out.
#include "ShellTestSupport.h"

#include "FactorySetting.h"
#include "KivoLoginWin.h"
#include "KivoPrinterReceiver.h"
#include "KivoScopedPrompts.h"
#include "KivoServiceStandin.h"
#include "KivoSoftUpdate.h"
#include "KivoStoreImpl.h"
#include "KivoStoreJsonParse.h"
#include "KivoStoreUser.h"
#include "KivoUploadingLogInfos.h"
#include "ModelView.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QMutex>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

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
                 EXPECT_TRUE(finished.wait(30000)) << "the check always ends";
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
                 EXPECT_TRUE(outcomes.wait(30000)) << "one outcome always comes";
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
    };
    for (const auto& code : codes) {
        // The store's envelope, the same bodies read by the parser every store reply goes through.
        const Reply store = code.reply(R"({"code":1,"msg":"m","data":{}})");
        EXPECT_EQ(KivoStore::JsonParse::getInstance()->hasSuccess(store.body), code.accepted)
            << "store envelope, code " << code.name;
        for (const Reader& reader : readers()) {
            service.setReply("POST", reader.path, code.reply(reader.successBody));
            EXPECT_EQ(reader.run(), code.accepted) << reader.name << ", code " << code.name;
        }
    }
}

// A reply that never ends is given up at the store client's size bound, with its message, and a
// silent service at the reader's time-out; neither is a success and the reader is free again soon.
TEST_F(ReplyReadersTest, EveryReaderGivesUpAnUnboundedOrSilentReply)
{
    // Far more than the bound; what the sockets' buffers take besides it is allowed for below.
    service.setUnboundedCap(256 * 1024 * 1024);
    s_previousHandler = qInstallMessageHandler(countGivenUp);
    for (const Reader& reader : readers()) {
        for (const Fault fault : {Fault::Unbounded, Fault::Silent}) {
            const char* faultName = fault == Fault::Unbounded ? "unbounded" : "silent";
            service.setReply("POST", reader.path, KivoServiceStandin::faultReply(fault, reader.successBody));
            const qint64 sentBefore = service.unboundedBytesSent();
            s_givenUp = 0;
            QElapsedTimer clock;
            clock.start();
            EXPECT_FALSE(reader.run()) << reader.name << ", " << faultName;
            EXPECT_LT(clock.elapsed(), 10 * kWaitMs) << reader.name << ", " << faultName;
            if (fault == Fault::Unbounded) {
                QMutexLocker lock(&s_givenUpMutex);
                EXPECT_EQ(s_givenUp, 1) << reader.name << ": given up at the bound";
                EXPECT_LT(service.unboundedBytesSent() - sentBefore, 128 * 1024 * 1024)
                    << reader.name << ": read on past the bound";
            }
        }
    }
    qInstallMessageHandler(s_previousHandler);
}
