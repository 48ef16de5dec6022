#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSslCertificate>
#include <QSslKey>
#include <QThread>
#include <QWaitCondition>

class SmtpServerWorker;

// A scripted SMTP server on 127.0.0.1 (ephemeral port) for the blocking SMTP client. It runs in
// its own thread, because the client blocks the test's thread while it waits for replies. It
// answers the usual dialogue (EHLO, STARTTLS, AUTH PLAIN and LOGIN, MAIL, RCPT, DATA, QUIT) and
// records every command line and the raw DATA bytes; single replies can be replaced by verb.
class ScriptedSmtpServer
{
public:
    enum class Tls { None, Implicit, StartTls };

    struct Options
    {
        Tls tls = Tls::None;
        QByteArray greeting = "220 kivo.test ESMTP ready\r\n";
        QByteArray ehloReply = "250-kivo.test greets you\r\n250-AUTH PLAIN LOGIN\r\n250 8BITMIME\r\n";
        // Replaces the reply to a verb (upper case, e.g. "MAIL"), line breaks included.
        QHash<QByteArray, QByteArray> replies;
        QSslCertificate certificate;
        QSslKey key;
    };

    struct Command
    {
        QByteArray line; // without CR LF
        bool encrypted;  // whether it came over TLS
    };

    ScriptedSmtpServer();
    explicit ScriptedSmtpServer(const Options& options);
    ~ScriptedSmtpServer();

    quint16 port() const { return m_port; }
    QList<Command> commands() const;
    QList<QByteArray> commandLines() const;
    // The bytes between the DATA reply and the final "." line, as sent (still dot-stuffed).
    QByteArray data() const;
    // Waits (on a condition, not a sleep) until a command starting with the prefix has arrived.
    bool waitForCommand(const QByteArray& prefix, int timeoutMs = 5000) const;

    // A self-signed certificate for 127.0.0.1 and its key, made once per process with the openssl
    // command in a temporary folder. False when openssl failed.
    static bool testCertificate(QSslCertificate* certificate, QSslKey* key);

private:
    friend class SmtpServerWorker;
    void record(const QByteArray& line, bool encrypted);
    void appendData(const QByteArray& bytes);

    Options m_options;
    QThread m_thread;
    SmtpServerWorker* m_worker = nullptr;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    mutable QWaitCondition m_changed;
    QList<Command> m_commands;
    QByteArray m_data;
};
