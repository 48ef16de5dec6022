/*
 * Runs the SMTP client against a scripted server on the loopback address and checks both ends of
 * the conversation. A test sets up the server's options, points a Client at the server's port,
 * then connects, logs in and sends a Mail as far as the case needs. What the client returns and
 * the errors it raises are compared with the commands and text the server recorded. Since the
 * server records a command before replying, the lists can be read as soon as a client step has its
 * reply; after quit() the tests wait for QUIT first.
 */
#include "EmailAddress.h"
#include "MimeMessage.h"
#include "MimeText.h"
#include "ScriptedSmtpServer.h"
#include "SmtpClient.h"

#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslSocket>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace KivoLog;
using Tls = ScriptedSmtpServer::Tls;

namespace {

// A client for the server with its raised errors collected in order.
struct Client
{
    explicit Client(const ScriptedSmtpServer& server, SmtpClient::ConnectionType type = SmtpClient::TcpConnection)
        : smtp(QStringLiteral("127.0.0.1"), server.port(), type)
    {
        // The lambda holds this, so a Client has to stay where it was built. The signal's sender
        // is its own member and can't outlive it.
        QObject::connect(&smtp, &SmtpClient::smtpError, [this](SmtpClient::SmtpError e) { errors.push_back(e); });
    }

    // Adds the self-signed certificate to this socket's CA list only. Call it before
    // connectToHost(), because the handshake takes place in there. A failed ASSERT leaves just
    // this function, and the calling test runs on.
    void trust(const QSslCertificate& certificate)
    {
        auto* ssl = qobject_cast<QSslSocket*>(smtp.getSocket());
        ASSERT_NE(ssl, nullptr);
        QSslConfiguration configuration = ssl->sslConfiguration();
        configuration.addCaCertificate(certificate);
        ssl->setSslConfiguration(configuration);
    }

    SmtpClient smtp;
    std::vector<SmtpClient::SmtpError> errors;
};

ScriptedSmtpServer::Options tlsOptions(Tls tls)
{
    ScriptedSmtpServer::Options options;
    options.tls = tls;
    // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value.
    EXPECT_TRUE(ScriptedSmtpServer::testCertificate(&options.certificate, &options.key)) << "openssl made no certificate";
    return options;
}

// A complete message with one recipient of each kind and a second To. The message is given
// pointers to the other members, so they are declared before it and outlive it; tests can also
// alter them after construction.
struct Mail
{
    Mail()
    {
        message.setSender(&sender);
        message.addTo(&to1);
        message.addTo(&to2);
        message.addCc(&cc);
        message.addBcc(&bcc);
        message.setSubject(QStringLiteral("Log"));
        message.addPart(&text);
    }

    EmailAddress sender{QStringLiteral("logs@kivo.test"), QString()};
    EmailAddress to1{QStringLiteral("one@kivo.test"), QStringLiteral("One")};
    EmailAddress to2{QStringLiteral("two@kivo.test"), QString()};
    EmailAddress cc{QStringLiteral("copy@kivo.test"), QString()};
    EmailAddress bcc{QStringLiteral("hidden@kivo.test"), QString()};
    // Covers dot-stuffing: a lone ".", a line that already starts with two dots, and a last line
    // without a line break.
    MimeText text{QStringLiteral("first\n.\n..twice\nlast")};
    MimeMessage message;
};

TEST(SmtpClient, PlainDialogueFromGreetingToQuit)
{
    ScriptedSmtpServer server;
    // Port 0 means that the server could not listen.
    ASSERT_NE(server.port(), 0);
    Client client(server);
    Mail mail;

    ASSERT_TRUE(client.smtp.connectToHost());
    EXPECT_EQ(client.smtp.getResponseCode(), 250);
    EXPECT_EQ(client.smtp.getResponseText(), QStringLiteral("250 8BITMIME\r\n"))
        << "the EHLO reply is read up to its final line";
    ASSERT_TRUE(client.smtp.login(QStringLiteral("u"), QStringLiteral("p"), SmtpClient::AuthPlain));
    ASSERT_TRUE(client.smtp.sendMail(mail.message));
    client.smtp.quit();
    // The server works in another thread, so the lists are read only once QUIT has arrived. By
    // then the message text is complete as well.
    ASSERT_TRUE(server.waitForCommand("QUIT"));

    // The Bcc address must appear as a RCPT here although it is missing from the text below. The
    // PLAIN credentials are four bytes, NUL u NUL p; the explicit length is needed because the
    // literal starts with a NUL.
    EXPECT_EQ(server.commandLines(), (QList<QByteArray>{
                                         "EHLO localhost",
                                         "AUTH PLAIN " + QByteArray("\0u\0p", 4).toBase64(),
                                         "MAIL FROM: <logs@kivo.test>",
                                         "RCPT TO: <one@kivo.test>",
                                         "RCPT TO: <two@kivo.test>",
                                         "RCPT TO: <copy@kivo.test>",
                                         "RCPT TO: <hidden@kivo.test>",
                                         "DATA",
                                         "QUIT",
                                     }));
    const QByteArray data = server.data();
    // On the wire "." becomes ".." and "..twice" becomes "...twice", each "\n" becomes CR LF, and
    // the last line gains a line end.
    EXPECT_TRUE(data.contains("\r\nfirst\r\n..\r\n...twice\r\nlast\r\n")) << "lines starting with \".\" get another: "
                                                                           << data.constData();
    EXPECT_FALSE(data.contains("hidden")) << "Bcc stays out of the text";
    EXPECT_TRUE(client.errors.empty());
}

TEST(SmtpClient, AuthLoginSendsNameAndPasswordSeparately)
{
    ScriptedSmtpServer server;
    Client client(server);
    client.smtp.setUser(QStringLiteral("user@kivo.test"));
    client.smtp.setPassword(QStringLiteral("s3cret"));
    client.smtp.setAuthMethod(SmtpClient::AuthLogin);
    ASSERT_TRUE(client.smtp.connectToHost());
    ASSERT_TRUE(client.smtp.login());
    // mid(1) skips the EHLO. No wait is needed, as login() has returned with the reply to the
    // password, which was recorded before that reply went out.
    EXPECT_EQ(server.commandLines().mid(1),
              (QList<QByteArray>{"AUTH LOGIN", QByteArray("user@kivo.test").toBase64(), QByteArray("s3cret").toBase64()}));

    // 5 stands for a method the client doesn't know: login() then succeeds without a command. The
    // count stays at four: EHLO, AUTH LOGIN, name and password.
    EXPECT_TRUE(client.smtp.login(QStringLiteral("u"), QStringLiteral("p"), static_cast<SmtpClient::AuthMethod>(5)))
        << "no authentication asked, nothing sent";
    EXPECT_EQ(server.commandLines().size(), 4);
}

// Each row: a reply replaced, what the step returns, the errors raised in order.
TEST(SmtpClient, UnexpectedRepliesFailWithTheirErrors)
{
    using E = SmtpClient::SmtpError;
    // A 4xx code raises ServerError and a 5xx code ClientError. A failed greeting or EHLO adds a
    // ServerError and a failed AUTH an AuthenticationFailedError, while RCPT and DATA add nothing.
    // The 220 to EHLO is no error code in itself, so only the added ServerError appears.
    struct Row
    {
        const char* name;
        QByteArray verb;
        QByteArray reply;
        std::vector<E> errors;
    } rows[] = {
        {"421 greeting", "greeting", "421 4.3.2 busy\r\n", {E::ServerError, E::ServerError}},
        {"554 to EHLO", "EHLO", "554 5.7.1 go away\r\n", {E::ClientError, E::ServerError}},
        {"unexpected 2xx to EHLO", "EHLO", "220 what\r\n", {E::ServerError}},
        {"535 to AUTH", "AUTH", "535 5.7.8 bad credentials\r\n", {E::ClientError, E::AuthenticationFailedError}},
        {"550 to RCPT", "RCPT", "550 5.1.1 no such user\r\n", {E::ClientError}},
        {"451 to DATA", "DATA", "451 4.3.0 later\r\n", {E::ServerError}},
    };
    for (const Row& row : rows) {
        ScriptedSmtpServer::Options options;
        // "greeting" is a marker, not a verb: the greeting is sent without a command, so it has
        // its own option.
        if (row.verb == "greeting")
            options.greeting = row.reply;
        else
            options.replies.insert(row.verb, row.reply);
        ScriptedSmtpServer server(options);
        Client client(server);
        Mail mail;
        // The && chain stops at the first step that fails, so the response checked below is still
        // the replaced one.
        const bool sent = client.smtp.connectToHost() && client.smtp.login(QStringLiteral("u"), QStringLiteral("p"))
                          && client.smtp.sendMail(mail.message);
        EXPECT_FALSE(sent) << row.name;
        EXPECT_EQ(client.errors, row.errors) << row.name;
        // The expected code is the reply's first three characters, 421 for "421 4.3.2 busy".
        EXPECT_EQ(client.smtp.getResponseCode(), row.reply.left(3).toInt()) << row.name;
        EXPECT_EQ(client.smtp.getResponseText(), QString::fromLatin1(row.reply)) << row.name;
    }
}

TEST(SmtpClient, SilenceIsAResponseTimeout)
{
    ScriptedSmtpServer::Options options;
    // An empty reply counts as scripted, so the server records MAIL but writes nothing, and only
    // the client's timeout ends the wait.
    options.replies.insert("MAIL", QByteArray());
    ScriptedSmtpServer server(options);
    Client client(server);
    client.smtp.setResponseTimeout(300);
    Mail mail;
    ASSERT_TRUE(client.smtp.connectToHost());
    EXPECT_FALSE(client.smtp.sendMail(mail.message));
    // Exactly one error: the timeout must not be followed by a second one for the failed step.
    EXPECT_EQ(client.errors, (std::vector<SmtpClient::SmtpError>{SmtpClient::ResponseTimeoutError}));
}

TEST(SmtpClient, ImplicitTlsGreetsOnceOverTheEncryptedSocket)
{
    ScriptedSmtpServer server(tlsOptions(Tls::Implicit));
    Client client(server, SmtpClient::SslConnection);
    QSslCertificate certificate;
    QSslKey key;
    // Returns the pair already made for the server's options, so the client trusts the very
    // certificate it will be shown.
    ASSERT_TRUE(ScriptedSmtpServer::testCertificate(&certificate, &key));
    client.trust(certificate);
    Mail mail;

    ASSERT_TRUE(client.smtp.connectToHost());
    ASSERT_TRUE(client.smtp.login(QStringLiteral("u"), QStringLiteral("p")));
    ASSERT_TRUE(client.smtp.sendMail(mail.message));
    const QList<ScriptedSmtpServer::Command> commands = server.commands();
    // Guards the at(0) and at(1) below, which need both entries to exist.
    ASSERT_GE(commands.size(), 2);
    EXPECT_EQ(commands.at(0).line, "EHLO localhost");
    EXPECT_TRUE(commands.at(1).line.startsWith("AUTH PLAIN ")) << "one EHLO and no STARTTLS";
    for (const auto& command : commands)
        EXPECT_TRUE(command.encrypted) << command.line.constData();
}

TEST(SmtpClient, StartTlsUpgradesAndGreetsAgain)
{
    ScriptedSmtpServer server(tlsOptions(Tls::StartTls));
    Client client(server, SmtpClient::TlsConnection);
    QSslCertificate certificate;
    QSslKey key;
    ASSERT_TRUE(ScriptedSmtpServer::testCertificate(&certificate, &key));
    client.trust(certificate);

    ASSERT_TRUE(client.smtp.connectToHost());
    ASSERT_TRUE(client.smtp.login(QStringLiteral("u"), QStringLiteral("p")));
    const QList<ScriptedSmtpServer::Command> commands = server.commands();
    // The four are EHLO and STARTTLS in the clear, then EHLO and AUTH over TLS. The exact count
    // also guards the at() calls.
    ASSERT_EQ(commands.size(), 4);
    EXPECT_EQ(commands.at(0).line, "EHLO localhost");
    EXPECT_FALSE(commands.at(0).encrypted);
    EXPECT_EQ(commands.at(1).line, "STARTTLS");
    EXPECT_EQ(commands.at(2).line, "EHLO localhost");
    EXPECT_TRUE(commands.at(2).encrypted) << "the second EHLO goes over TLS";
    EXPECT_TRUE(commands.at(3).encrypted) << "credentials only after the upgrade";
}

TEST(SmtpClient, UntrustedCertificateFailsBeforeAnyCommand)
{
    // trust() is not called here, so the handshake fails on the self-signed certificate. With
    // implicit TLS that comes before the greeting, so no command is sent; with STARTTLS the two
    // commands that lead up to the handshake are already recorded.
    struct Row
    {
        const char* name;
        Tls tls;
        SmtpClient::ConnectionType type;
        QList<QByteArray> commands;
    } rows[] = {
        {"implicit TLS", Tls::Implicit, SmtpClient::SslConnection, {}},
        {"STARTTLS", Tls::StartTls, SmtpClient::TlsConnection, {"EHLO localhost", "STARTTLS"}},
    };
    for (const Row& row : rows) {
        ScriptedSmtpServer server(tlsOptions(row.tls));
        Client client(server, row.type);
        EXPECT_FALSE(client.smtp.connectToHost()) << row.name;
        EXPECT_EQ(client.errors, (std::vector<SmtpClient::SmtpError>{SmtpClient::ConnectionTimeoutError})) << row.name;
        EXPECT_EQ(server.commandLines(), row.commands) << row.name;
    }
}

TEST(SmtpClient, LineBreaksAndOddAddressesAreRefusedBeforeSending)
{
    // Each row spoils one field of an otherwise valid mail. The recipient row shows what is at
    // stake: placed between the angle brackets of a RCPT line, its text would become two commands,
    // one for a@b and one for x@y.
    struct Row
    {
        const char* name;
        std::function<void(Mail&)> spoil;
    } rows[] = {
        {"CR LF in the subject", [](Mail& m) { m.message.setSubject(QStringLiteral("Log\r\nBcc: x@y")); }},
        {"LF in a display name", [](Mail& m) { m.to1.setName(QStringLiteral("One\nX-A: b")); }},
        {"CR LF in a recipient", [](Mail& m) { m.cc.setAddress(QStringLiteral("a@b>\r\nRCPT TO: <x@y")); }},
        {"angle bracket in the sender", [](Mail& m) { m.sender.setAddress(QStringLiteral("a@b> SIZE=1")); }},
        {"no at sign", [](Mail& m) { m.to2.setAddress(QStringLiteral("nobody")); }},
        {"two at signs", [](Mail& m) { m.bcc.setAddress(QStringLiteral("a@b@c")); }},
        {"blank", [](Mail& m) { m.to2.setAddress(QStringLiteral("a b@c")); }},
    };
    // All rows share one connection, so a command that slipped out for any of them would show up
    // in the final list.
    ScriptedSmtpServer server;
    Client client(server);
    ASSERT_TRUE(client.smtp.connectToHost());
    for (const Row& row : rows) {
        Mail mail;
        row.spoil(mail);
        EXPECT_FALSE(client.smtp.sendMail(mail.message)) << row.name;
    }
    client.smtp.quit();
    // Commands on a connection arrive in order, so once QUIT is recorded, anything sent earlier is
    // recorded too.
    ASSERT_TRUE(server.waitForCommand("QUIT"));
    EXPECT_EQ(server.commandLines(), (QList<QByteArray>{"EHLO localhost", "QUIT"})) << "nothing was sent";

    // The counterpart to the refusals: dots and a plus sign in the local part must still pass.
    EXPECT_TRUE(SmtpClient::isValidMailbox(QStringLiteral("first.last+tag@kivo.test")));
}

TEST(SmtpClient, CredentialsInTheClearOnlyToLoopback)
{
    // Without encryption only loopback peers may get credentials: the whole 127.x range, ::1 and
    // the IPv4-mapped form. Private networks, the unspecified address "::" and an empty, hence
    // null, address are refused. With encryption the peer's address doesn't matter.
    struct Row
    {
        const char* peer;
        bool encrypted;
        bool allowed;
    } rows[] = {
        {"127.0.0.1", false, true},    {"127.1.2.3", false, true},     {"::1", false, true},
        {"::ffff:127.0.0.1", false, true}, {"10.0.0.5", false, false}, {"192.168.1.20", false, false},
        {"203.0.113.9", false, false}, {"2001:db8::1", false, false},  {"::", false, false},
        {"", false, false},            {"203.0.113.9", true, true},   {"2001:db8::1", true, true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(SmtpClient::mayAuthenticate(row.encrypted, QHostAddress(QString::fromLatin1(row.peer))), row.allowed)
            << row.peer << (row.encrypted ? " encrypted" : " plain");
    }
}

TEST(SmtpClient, NoSocketForAnUnknownConnectionType)
{
    // 9 is no known connection type, so the client has no socket. connectToHost() must then report
    // failure and quit() must cope with the null pointer; port 1 is never contacted.
    SmtpClient client(QStringLiteral("127.0.0.1"), 1, static_cast<SmtpClient::ConnectionType>(9));
    EXPECT_EQ(client.getSocket(), nullptr);
    EXPECT_FALSE(client.connectToHost());
    client.quit();
}

} // namespace
