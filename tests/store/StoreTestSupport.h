#pragma once
// Shared pieces of the store-client tests: a recording listener, the three service stand-ins
// wired into the configuration, and waits on conditions (never on time alone).
#include "KivoServiceStandin.h"
#include "KivoStoreHttpOper.h"
#include "KivoStoreImpl.h"
#include "KivoStoreUser.h"

#include <QTcpServer>
#include <QTest>

#include <functional>
#include <memory>

namespace KivoStoreTest {

using KivoStore::HttpOper;

struct Answer
{
    HttpOper::OperType type;
    QByteArray body;
};

// Records every answer; an optional hook runs inside the broadcast after recording.
class Recorder : public HttpOper::HttpDelegate
{
public:
    void httpRequireResult(HttpOper::OperType type, const QByteArray& body) override
    {
        answers.append(Answer{type, body});
        if (onAnswer)
            onAnswer(type, body);
    }
    int count(HttpOper::OperType type) const
    {
        int n = 0;
        for (const Answer& answer : answers)
            n += answer.type == type ? 1 : 0;
        return n;
    }

    QVector<Answer> answers;
    std::function<void(HttpOper::OperType, const QByteArray&)> onAnswer;
};

inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// A loopback port that refuses connections: listened on once, then closed.
inline quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

// The store, device-registration and payment stand-ins, each on its own ephemeral port and named
// by the configuration; short time-outs so a test never waits seconds. Destroying the fixture
// drains every reply the client still holds, so no answer leaks into the next test.
class ServiceFixture
{
public:
    static constexpr int kStandardTimeoutMs = 300;
    static constexpr int kPaymentTimeoutMs = 3000;

    ServiceFixture()
        : store(std::make_unique<KivoServiceStandin>())
        , registration(std::make_unique<KivoServiceStandin>())
        , payment(std::make_unique<KivoServiceStandin>())
    {
        store->listen();
        registration->listen();
        payment->listen();
        qputenv("KIVO_SERVICE_URL", store->baseUrl().toUtf8());
        qputenv("KIVO_REGISTRATION_URL", registration->baseUrl().toUtf8());
        qputenv("KIVO_PAYMENT_URL", payment->baseUrl().toUtf8());
        client()->setTimeouts(kStandardTimeoutMs, kPaymentTimeoutMs);
        client()->registerHttpDelegate(&recorder);
    }

    ~ServiceFixture()
    {
        client()->unRegisterHttpDelegate(&recorder);
        KivoStore::User::getInstance()->Logout();
        store.reset();
        registration.reset();
        payment.reset();
        // Requests left pending (a silent service) end with the stand-ins' connections.
        waitFor([] { return impl()->pendingCount() == 0 && impl()->liveReplyCount() == 0; });
        client()->setTimeouts(KivoStore::Impl::kStandardTimeoutMs, KivoStore::Impl::kPaymentTimeoutMs);
        qputenv("KIVO_SERVICE_URL", "http://127.0.0.1:1");
        qputenv("KIVO_REGISTRATION_URL", "http://127.0.0.1:1");
        qputenv("KIVO_PAYMENT_URL", "http://127.0.0.1:1");
    }

    static HttpOper* client() { return HttpOper::getInstance(); }
    static KivoStore::Impl* impl() { return HttpOper::getInstance()->impl(); }

    std::unique_ptr<KivoServiceStandin> store;
    std::unique_ptr<KivoServiceStandin> registration;
    std::unique_ptr<KivoServiceStandin> payment;
    Recorder recorder;
};

inline KivoServiceStandin::Reply jsonReply(const QByteArray& body, int status = 200, int delayMs = 0)
{
    KivoServiceStandin::Reply reply;
    reply.status = status;
    reply.body = body;
    reply.delayMs = delayMs;
    return reply;
}

} // namespace KivoStoreTest
