#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

namespace KivoLog {

// The process-wide log-mail sender: mails the attached log files, as one message, to the log-mail
// account. The account comes from the settings group "LogMail": "Host", "Port" (default 465),
// "ConnectionType" (SmtpClient's, default 1: TLS from the start) and "Account" (an e-mail address,
// the sender and the only recipient). No account is built in. The password is the one the caller
// gave, otherwise the system keychain's entry for the account under keychainService(); it is kept
// in memory only and never logged.
class Email : public QObject
{
    Q_OBJECT

public:
    // Created on first use, without locking; lives to the end of the process.
    static Email* getInstance();

    static QString settingsGroup() { return QStringLiteral("LogMail"); }
    static QString keychainService() { return QStringLiteral("Kivo log mail"); }

    // The subject of the mail; kept between sends.
    void setEmailTitle(const QString& title);
    // Appends a path; kept between sends. Only existing files inside the log folder are sent.
    void addAttachment(const QString& path);
    // The password for the account; overrides the keychain.
    void setPassword(const QString& password);

    // Connects, logs in and sends; QUIT goes out in every case. True only when all three
    // succeeded. False without connecting when no host, account or password is known.
    bool sendEmail();

    // Unused hooks of the sender; they do nothing.
    void getSystemInfo();
    void getUserInfo(const QString& user);
    void preSendInfo();
    QString onGetSystemName();

private:
    Email() = default;

    QString password(const QString& account) const;

    QString m_title;
    QStringList m_attachments;
    QString m_password;
};

} // namespace KivoLog
