// The store widgets no page opens: the payment question dialog asks for the purchased models,
// the login form is built under the store style sheet, and the web-channel transport passes
// JSON objects over a loopback web socket and drops everything else.
#include "KivoLogWidget.h"
#include "KivoReadableCheck.h"
#include "KivoServiceStandin.h"
#include "KivoStoreUser.h"
#include "QuestionMessage.h"
#include "StartPanelUI.h"
#include "WebSocketClientWrapper.h"
#include "WebSocketTransport.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketServer>

#include <gtest/gtest.h>

namespace {

// Collects warnings while it lives.
class StoreWidgetsWarnings
{
public:
    StoreWidgetsWarnings()
    {
        s_lines.clear();
        // The handler is a plain function pointer, so the lambda can capture nothing and writes to
        // the static list. Messages of other types are dropped while it is installed.
        m_previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg)
                s_lines.append(text);
        });
    }
    // Puts the earlier handler back, so objects of this class must end in the reverse order of
    // their creation.
    ~StoreWidgetsWarnings() { qInstallMessageHandler(m_previous); }
    static QStringList s_lines;

private:
    QtMessageHandler m_previous = nullptr;
};
QStringList StoreWidgetsWarnings::s_lines;

// Sees only signals emitted after the call, so callers first check whether the awaited state is
// already there. Returns false when the limit passes.
bool storeWidgetsWait(QObject* sender, const char* signal, int timeoutMs = 5000)
{
    QSignalSpy spy(sender, signal);
    return spy.wait(timeoutMs);
}

} // namespace

// The question has no title of its own: its window carries the application's name.
TEST(QuestionMessageTest, WindowIsNamedInThreeLanguages)
{
    for (const QString& locale : KivoTest::tourLocales()) {
        // Declared before the dialog, so the language is in place when the dialog is built and
        // outlives it.
        KivoTest::ScopedLocale language(locale);
        ASSERT_TRUE(language.ok());
        QuestionMessage dialog;
        EXPECT_EQ(dialog.windowTitle().toStdString(), QCoreApplication::applicationName().toStdString())
            << locale.toStdString();
        EXPECT_FALSE(KivoTest::isPlaceholderTitle(dialog.windowTitle())) << dialog.windowTitle().toStdString();
    }
}

TEST(QuestionMessageTest, EitherButtonAsksThePurchasedModelsAndCloses)
{
    KivoServiceStandin service;
    ASSERT_TRUE(service.listen());
    qputenv("KIVO_SERVICE_URL", service.baseUrl().toUtf8());
    KivoStore::User::getInstance()->setCustomer_id(42);
    for (const bool finish : {true, false}) {
        service.clearRequests();
        QuestionMessage dialog;
        EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
        dialog.show();
        (finish ? dialog.finishButton() : dialog.questionButton())->click();
        EXPECT_FALSE(dialog.isVisible()) << finish;
        // Waits only when the request is not recorded yet; a signal that had already been emitted
        // would be missed and the wait would fail.
        if (service.requests().isEmpty()) {
            ASSERT_TRUE(storeWidgetsWait(&service, SIGNAL(requestReceived(KivoServiceStandin::Request))));
        }
        ASSERT_EQ(service.requests().size(), 1);
        // The body is read as a URL-encoded form, so the order of its fields is not tested.
        QUrlQuery form(QString::fromUtf8(service.requests().front().body));
        EXPECT_EQ(form.queryItemValue("start"), "0") << finish;
        EXPECT_EQ(form.queryItemValue("num"), "21") << finish;
        EXPECT_EQ(form.queryItemValue("customer_id"), "42") << finish;
    }
    KivoStore::User::getInstance()->Logout();
    qputenv("KIVO_SERVICE_URL", "http://127.0.0.1:1");
}

TEST(KivoLogWidgetTest, FormUnderTheStoreStyleSheet)
{
    KivoLogWidget form;
    EXPECT_EQ(form.objectName(), "KivoLogWidget");
    // The rules select by object name, so renaming the form without changing the sheet would leave
    // it unstyled.
    EXPECT_TRUE(form.styleSheet().contains("#KivoLogWidget")) << "the store style sheet holds its rules";
    EXPECT_EQ(form.passwordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.emailEdit()->textMargins().left(), 25);
    EXPECT_EQ(form.passwordEdit()->placeholderText(), "Password");
    StartPanelUI panel;
    // Building the panel alone creates no child widgets.
    EXPECT_TRUE(panel.findChildren<QWidget*>().isEmpty());
}

TEST(WebSocketTransportTest, PassesObjectsAndDropsTheRest)
{
    QWebSocketServer server(QStringLiteral("kivo-test"), QWebSocketServer::NonSecureMode);
    // Port 0 lets the system pick a free port, which serverPort() reports for the client's
    // address.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    WebSocketClientWrapper wrapper(&server);
    // Becomes null by itself when the transport is destroyed, which the last check depends on.
    QPointer<WebSocketTransport> transport;
    // Connected before the client opens its socket, so the announcement cannot be missed.
    QObject::connect(&wrapper, &WebSocketClientWrapper::clientConnected,
                     [&](WebSocketTransport* client) { transport = client; });

    QWebSocket client;
    QSignalSpy connected(&client, &QWebSocket::connected);
    client.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(server.serverPort())));
    ASSERT_TRUE(connected.wait(5000));
    // The client's connected signal and the server's announcement can come in either order, so a
    // wait is needed only if the transport is not there yet.
    if (!transport) {
        ASSERT_TRUE(storeWidgetsWait(&wrapper, SIGNAL(clientConnected(WebSocketTransport*))));
    }
    ASSERT_TRUE(transport);
    QSignalSpy received(transport.data(), &WebSocketTransport::messageReceived);

    // Sent in order over one socket: the object arrives after the two dropped messages.
    StoreWidgetsWarnings warnings;
    client.sendTextMessage(QStringLiteral("[1,2]"));
    client.sendTextMessage(QStringLiteral("{not json"));
    client.sendTextMessage(QStringLiteral("{}"));
    ASSERT_TRUE(received.wait(5000));
    // The wait ends at the first signal; a count of 1 shows that the array and the broken text
    // produced none.
    ASSERT_EQ(received.count(), 1);
    EXPECT_TRUE(received.at(0).at(0).toJsonObject().isEmpty());
    // The warnings stand in the order of sending: the array parsed but was no object, the second
    // text did not parse at all.
    ASSERT_EQ(warnings.s_lines.size(), 2);
    EXPECT_TRUE(warnings.s_lines.at(0).startsWith("Received JSON message that is not an object: "))
        << warnings.s_lines.at(0).toStdString();
    EXPECT_TRUE(warnings.s_lines.at(1).startsWith("Failed to parse text message as JSON object:"))
        << warnings.s_lines.at(1).toStdString();

    // The other way: one compact JSON text message.
    QSignalSpy text(&client, &QWebSocket::textMessageReceived);
    transport->sendMessage(QJsonObject{{"a", 1}});
    ASSERT_TRUE(text.wait(5000));
    EXPECT_EQ(text.at(0).at(0).toString(), R"({"a":1})");

    // The transport goes with its socket's connection.
    client.close();
    // close() only begins the closing handshake; the server side notices it and lets the transport
    // go while this loop runs.
    QEventLoop loop;
    QTimer limit;
    QObject::connect(transport.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Ends the loop after five seconds if the transport is never destroyed; the null check
    // afterwards tells the two endings apart.
    limit.start(5000);
    loop.exec();
    EXPECT_FALSE(transport);
}
