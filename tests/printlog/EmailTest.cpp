/*
 * Sends a real message over SMTP to a scripted server on the local machine and compares the
 * commands and data that arrive. The server comes first because its port goes into the settings,
 * and the settings must be in place before sendEmail is called. Both tests work on the one shared
 * Email instance, so what one test sets on it is not reset by a new object in the other.
 */
#include "Email.h"
#include "KivoCrossOS.h"
#include "ScriptedSmtpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace KivoLog;

namespace {

// A failed ASSERT leaves only this helper; the calling test records the failure and goes on. The
// bytes are on disk on return, since the QFile destructor closes the file.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write(bytes);
}

void configure(quint16 port)
{
    QSettings settings;
    settings.beginGroup(Email::settingsGroup());
    settings.setValue(QStringLiteral("Host"), QStringLiteral("127.0.0.1"));
    settings.setValue(QStringLiteral("Port"), port);
    settings.setValue(QStringLiteral("ConnectionType"), 0);
    // The account serves as login name, sender and recipient alike, as the expected commands show.
    settings.setValue(QStringLiteral("Account"), QStringLiteral("logs@kivo.test"));
}

TEST(Email, AttachesOnlyFilesOfTheLogFolder)
{
    ScriptedSmtpServer server;
    configure(server.port());
    const QString logs = CROSS_OS_GetDirectoryFromLocationTag(QStringLiteral("LOG_DIR"));
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    writeFile(logs + QStringLiteral("/mail_today.log"), "printer connected\n");
    writeFile(outside.filePath(QStringLiteral("private.log")), "not a log of ours\n");
    // Lies in the parent of the log folder, where "/../beside.log" leads.
    const QString besideLogs = QFileInfo(logs).absolutePath() + QStringLiteral("/beside.log");
    writeFile(besideLogs, "beside the log folder\n");
    QDir(logs).mkpath(QStringLiteral("sub"));
    // The link sits inside the log folder while its target is outside, so the path alone does not
    // give it away.
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("private.log")), logs + QStringLiteral("/sub/link.log")));

    Email* email = Email::getInstance();
    ASSERT_EQ(email, Email::getInstance());
    email->setEmailTitle(QStringLiteral("Log: 1"));
    email->setPassword(QStringLiteral("secret"));
    email->addAttachment(logs + QStringLiteral("/missing.log"));
    email->addAttachment(logs + QStringLiteral("/mail_today.log"));
    email->addAttachment(outside.filePath(QStringLiteral("private.log")));
    // As text this path begins with the log folder; only resolving the ".." shows that it leaves
    // it.
    email->addAttachment(logs + QStringLiteral("/../beside.log"));
    email->addAttachment(logs + QStringLiteral("/sub/link.log"));
    ASSERT_TRUE(email->sendEmail());
    // The lists below are complete only once the server has seen the last command.
    ASSERT_TRUE(server.waitForCommand("QUIT"));

    // The length 22 is 1 + 14 + 1 + 6 bytes. It has to be given because the text starts with a
    // NUL, where a plain C string would end.
    EXPECT_EQ(server.commandLines(), (QList<QByteArray>{
                                         "EHLO localhost",
                                         "AUTH PLAIN " + QByteArray("\0logs@kivo.test\0secret", 22).toBase64(),
                                         "MAIL FROM: <logs@kivo.test>",
                                         "RCPT TO: <logs@kivo.test>",
                                         "DATA",
                                         "QUIT",
                                     }));
    const QByteArray data = server.data();
    EXPECT_TRUE(data.startsWith("From: <logs@kivo.test>\r\nTo: <logs@kivo.test>\r\nSubject: Log: 1\r\n"))
        << data.constData();
    EXPECT_TRUE(data.contains("name=\"mail_today.log\"")) << data.constData();
    // 18 bytes encode to 24 characters without padding, short enough to stay on one line.
    EXPECT_TRUE(data.contains(QByteArray("printer connected\n").toBase64()));
    EXPECT_EQ(data.count("Content-disposition: attachment"), 1) << "missing and outside files are skipped";
    EXPECT_FALSE(data.contains("private.log"));
    EXPECT_FALSE(data.contains("link.log"));
    EXPECT_FALSE(data.contains("beside.log"));
    // This file is outside the temporary folder, so nothing else removes it.
    QFile::remove(besideLogs);
}

TEST(Email, NothingIsSentWithoutAnAccount)
{
    ScriptedSmtpServer server;
    configure(server.port());
    // Host and port stay valid, so an attempt to send would reach the server and show up in its
    // command list.
    QSettings().remove(Email::settingsGroup() + QStringLiteral("/Account"));
    EXPECT_FALSE(Email::getInstance()->sendEmail());
    EXPECT_TRUE(server.commandLines().isEmpty());
}

} // namespace
