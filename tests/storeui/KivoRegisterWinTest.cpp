// The registration form against a stand-in route: what it sends and what it never logs.
#include "KivoRegisterWin.h"
#include "KivoScopedDiagnostics.h"
#include "KivoServiceStandin.h"
#include "KivoTextButton.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

QStringList g_log;
// Qt takes a plain function pointer with no user data here, hence the global list. Nothing is
// passed on, so messages do not reach the usual output while this handler is installed.
void captureMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_log << message;
}

class RegisterWinTest : public testing::Test
{
protected:
    void SetUp() override
    {
        service.listen();
        KivoServiceStandin::Reply reply;
        reply.body = R"({"code":1,"customer_id":"77","created_at":"2026-01-01"})";
        service.setReply("POST", "/customer/create", reply);
        QSettings settings;
        settings.setValue(KivoRegisterWin::addressSettingsKey(), service.baseUrl());
        settings.setValue(KivoRegisterWin::signingTextSettingsKey(), kSecret);
        KivoRegisterWin::setTimeoutMs(2000);
        g_log.clear();
        // Installed last, after the list has been emptied, so a test sees only messages from here
        // on.
        previous = qInstallMessageHandler(captureMessage);
    }
    void TearDown() override
    {
        qInstallMessageHandler(previous);
        KivoRegisterWin::setTimeoutMs(0);
        QSettings settings;
        settings.remove(KivoRegisterWin::addressSettingsKey());
        settings.remove(KivoRegisterWin::signingTextSettingsKey());
    }

    const QString kSecret = QStringLiteral("signing-secret-xyz");
    KivoServiceStandin service;
    QtMessageHandler previous = nullptr;
};

} // namespace

TEST_F(RegisterWinTest, SendsTheFieldsAsTypedWithATokenForItsSalt)
{
    // The messages read here are debug and info ones, off unless switched on.
    KivoTest::ScopedDiagnostics diagnostics;
    KivoRegisterWin form;
    form.firstNameEdit()->setText(" Ann ");
    form.emailEdit()->setText("ann@example.org");
    form.passwordEdit()->setText("pass word");
    for (int i = 0; i < 3; ++i)
        form.submit_clicked();
    ASSERT_EQ(service.requests().size(), 3);
    for (const auto& request : service.requests()) {
        EXPECT_EQ(request.path, "/customer/create");
        EXPECT_EQ(request.headers.value("content-type"), "application/json");
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        // Exactly four fields: an extra one fails the test, whatever its name.
        EXPECT_EQ(body.size(), 4);
        EXPECT_EQ(body.value("firstname").toString(), " Ann ");
        EXPECT_EQ(body.value("lastname").toString(), "");
        EXPECT_EQ(body.value("email").toString(), "ann@example.org");
        EXPECT_EQ(body.value("password").toString(), "pass word");
        const QUrlQuery query{QString::fromLatin1(request.query)};
        const QString salt = query.queryItemValue("salt");
        bool ok = false;
        const int value = salt.toInt(&ok);
        // Turning the number back into text rejects padded forms: "007" reads as 7, whose text "7"
        // differs from the salt.
        EXPECT_TRUE(ok && value >= 0 && value < 1000 && QString::number(value) == salt) << salt.toStdString();
        EXPECT_EQ(query.queryItemValue("token"), KivoRegisterWin::token(kSecret, salt));
    }
    const QString log = g_log.join('\n');
    // These two must be found, which proves that the log was captured and gives the absences below
    // their meaning.
    EXPECT_TRUE(log.contains("Register_")) << log.toStdString();
    EXPECT_TRUE(log.contains("77"));
    for (const auto& request : service.requests())
        EXPECT_FALSE(log.contains(QUrlQuery(QString::fromLatin1(request.query)).queryItemValue("token")));
    EXPECT_FALSE(log.contains("pass word"));
    EXPECT_FALSE(log.contains(kSecret));
}

TEST_F(RegisterWinTest, TokenAndAddressRules)
{
    // SHA-1 of "abc" followed by "7".
    EXPECT_EQ(KivoRegisterWin::token("abc", "7"),
              QString::fromLatin1(QCryptographicHash::hash("abc7", QCryptographicHash::Sha1).toHex()));
    // A SHA-1 digest has 20 bytes, written as two hex digits each.
    EXPECT_EQ(KivoRegisterWin::token("abc", "7").size(), 40);

    QSettings settings;
    // The trailing slash of the second base is not doubled. Plain http is accepted for the
    // loopback address, but gives an empty URL for another host.
    const struct
    {
        const char* base;
        const char* url;
    } cases[] = {{"https://reg.example.org:8443", "https://reg.example.org:8443/customer/create"},
                 {"http://127.0.0.1:9000/", "http://127.0.0.1:9000/customer/create"},
                 {"http://reg.example.org", ""}};
    for (const auto& c : cases) {
        settings.setValue(KivoRegisterWin::addressSettingsKey(), c.base);
        EXPECT_EQ(KivoRegisterWin::registrationUrl().toString(), c.url) << c.base;
    }

    // Without a signing text nothing is sent.
    settings.setValue(KivoRegisterWin::addressSettingsKey(), service.baseUrl());
    // The address is a valid one again at this point, so it cannot be what holds the request back.
    settings.remove(KivoRegisterWin::signingTextSettingsKey());
    KivoRegisterWin form;
    form.submit_clicked();
    EXPECT_TRUE(service.requests().isEmpty());
}
