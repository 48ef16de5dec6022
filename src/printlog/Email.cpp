/*
 * Sends log files from an account to itself over SMTP. sendEmail() gathers the account settings,
 * gets the password, builds the message with those attachments that pass the folder check, and
 * then runs the connection. Title, attachments and a password set by the caller stay in the single
 * shared object and apply to later sends as well.
 */
#include "Email.h"

#include "EmailAddress.h"
#include "KivoCrossOS.h"
#include "MimeAttachment.h"
#include "MimeMessage.h"
#include "SmtpClient.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <qt5keychain/keychain.h>

#include <memory>
#include <vector>

namespace KivoLog {

namespace {

// The canonical forms are compared so that neither ".." nor a link leads out of the log folder.
bool isInsideLogFolder(const QString& path)
{
    const QFileInfo file(path);
    if (!file.isFile())
        return false;
    const QString folder = QFileInfo(CROSS_OS_GetDirectoryFromLocationTag(QStringLiteral("LOG_DIR"))).canonicalFilePath();
    const QString canonical = file.canonicalFilePath();
    // The added slash keeps a sibling such as "/logs-old/a" from passing as part of "/logs". A
    // folder that does not exist has an empty canonical path, and the prefix would shrink to "/",
    // which fits every absolute path, so that case is refused.
    return !folder.isEmpty() && canonical.startsWith(folder + QLatin1Char('/'));
}

} // namespace

Email* Email::getInstance()
{
    static Email* instance = new Email();
    return instance;
}

void Email::setEmailTitle(const QString& title)
{
    m_title = title;
}

void Email::addAttachment(const QString& path)
{
    m_attachments << path;
}

void Email::setPassword(const QString& password)
{
    m_password = password;
}

QString Email::password(const QString& account) const
{
    if (!m_password.isEmpty())
        return m_password;
    QKeychain::ReadPasswordJob job(keychainService());
    // The job lives on the stack, so it must not delete itself when it finishes.
    job.setAutoDelete(false);
    job.setKey(account);
    QEventLoop loop;
    connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    // The local loop makes the asynchronous read block the caller. Events are still handled
    // meanwhile, so other slots can run before this returns.
    loop.exec();
    return job.error() == QKeychain::NoError ? job.textData() : QString();
}

bool Email::sendEmail()
{
    QSettings settings;
    settings.beginGroup(settingsGroup());
    const QString host = settings.value(QStringLiteral("Host")).toString();
    const int port = settings.value(QStringLiteral("Port"), 465).toInt();
    const auto type = static_cast<SmtpClient::ConnectionType>(
        settings.value(QStringLiteral("ConnectionType"), int(SmtpClient::SslConnection)).toInt());
    const QString account = settings.value(QStringLiteral("Account")).toString();
    settings.endGroup();
    if (host.isEmpty() || account.isEmpty())
        return false;
    const QString secret = password(account);
    // Also the outcome of a failed keychain read, which password() reports as an empty string.
    if (secret.isEmpty())
        return false;

    SmtpClient client(host, port, type);
    client.setUser(account);
    client.setPassword(secret);

    EmailAddress sender(account, QString());
    EmailAddress recipient(account, QString());
    MimeMessage message(true);
    message.setSender(&sender);
    message.addTo(&recipient);
    message.setSubject(m_title);
    // Keeps the attachments alive until sendMail() has returned, because the message is given
    // plain pointers.
    std::vector<std::unique_ptr<MimeAttachment>> attachments;
    for (const QString& path : qAsConst(m_attachments)) {
        // A path that fails the check is left out and the mail goes without it; the return value
        // does not show this.
        if (!isInsideLogFolder(path))
            continue;
        attachments.push_back(std::make_unique<MimeAttachment>(new QFile(path)));
        message.addPart(attachments.back().get());
    }

    // Each step runs only if the one before succeeded, and the result is settled before quit().
    const bool sent = client.connectToHost() && client.login() && client.sendMail(message);
    client.quit();
    return sent;
}

void Email::getSystemInfo()
{
}

void Email::getUserInfo(const QString&)
{
}

void Email::preSendInfo()
{
}

QString Email::onGetSystemName()
{
    return QString();
}

} // namespace KivoLog
