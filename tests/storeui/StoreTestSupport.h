#pragma once
// Helpers of the store page tests: the service stand-in on loopback as the store service, form
// bodies read back as fields, and waiting on recorded requests without sleeping.
#include "KivoServiceStandin.h"
#include "KivoStoreUser.h"
#include "WaitWidget.h"

#include <QBuffer>
#include <QEventLoop>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace KivoTest {

// The fields of a form body, decoded.
inline QUrlQuery formOf(const KivoServiceStandin::Request& request)
{
    QUrlQuery query;
    query.setQuery(QString::fromUtf8(request.body));
    return query;
}

inline QString field(const KivoServiceStandin::Request& request, const char* name)
{
    return formOf(request).queryItemValue(QLatin1String(name), QUrl::FullyDecoded);
}

// The recorded requests to one path, in arrival order.
inline QVector<KivoServiceStandin::Request> requestsTo(const KivoServiceStandin& service, const char* path)
{
    QVector<KivoServiceStandin::Request> found;
    for (const auto& request : service.requests())
        if (request.path == path)
            found.append(request);
    return found;
}

// Runs the event loop until the service has received count requests in all; false when they did
// not come within the time.
inline bool waitForRequests(KivoServiceStandin& service, int count, int timeoutMs = 5000)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&service, &KivoServiceStandin::requestReceived, &loop, [&] {
        if (service.requests().size() >= count)
            loop.quit();
    });
    if (service.requests().size() < count) {
        timer.start(timeoutMs);
        loop.exec();
    }
    return service.requests().size() >= count;
}

inline KivoServiceStandin::Reply replyOf(const QByteArray& contentType, const QByteArray& body)
{
    KivoServiceStandin::Reply reply;
    reply.contentType = contentType;
    reply.body = body;
    return reply;
}

inline QByteArray pngOf(const QColor& colour, const QSize& size = QSize(60, 40))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The stand-in as the store service, a clean logged-out session and no overlay left up.
class StoreServiceFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.listen());
        qputenv("KIVO_SERVICE_URL", service.baseUrl().toUtf8());
        KivoStore::User::getInstance()->Logout();
    }
    void TearDown() override
    {
        // A pop-up left up would take the input of the next test.
        WaitWidget::getInstance()->hide();
        KivoStore::User::getInstance()->Logout();
        qputenv("KIVO_SERVICE_URL", "http://127.0.0.1:1");
    }

    static void logIn(int customerId = 42, const QString& token = QStringLiteral("tok-42"))
    {
        KivoStore::User::getInstance()->setCustomer_id(customerId);
        KivoStore::User::getInstance()->setToken(token);
    }

    KivoServiceStandin service;
};

} // namespace KivoTest
