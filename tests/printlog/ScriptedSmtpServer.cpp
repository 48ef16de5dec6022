/*
 * Plays the server side of SMTP conversations for tests, in a thread of its own. The constructor
 * starts the thread and has the worker listen there; each accepted socket then gets its own mode,
 * which decides how its next line is read. Lines flow from readLines() into the owner through
 * record() and appendData(), and the test's thread reads them back as copies. One mutex guards
 * those two stores, while the options are set once, before the thread starts, and only read
 * afterwards.
 */
#include "ScriptedSmtpServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>

class SmtpServerWorker : public QTcpServer
{
    Q_OBJECT

public:
    explicit SmtpServerWorker(ScriptedSmtpServer* owner)
        : m_owner(owner)
    {
    }

private:
    // What the next line of a connection means: a command, message text, or one of the two answers
    // in an AUTH LOGIN exchange.
    enum Mode { Command, Data, LoginUser, LoginPassword };

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        const ScriptedSmtpServer::Options& options = m_owner->m_options;
        if (options.tls != ScriptedSmtpServer::Tls::None) {
            socket->setLocalCertificate(options.certificate);
            socket->setPrivateKey(options.key);
        }
        m_modes.insert(socket, Command);
        // The mode is passed by reference into the hash, so a change made in one readyRead call
        // still holds in the next, as when DATA and its text arrive separately.
        connect(socket, &QIODevice::readyRead, this, [this, socket] { readLines(socket, m_modes[socket]); });
        connect(socket, &QAbstractSocket::disconnected, this, [this, socket] {
            m_modes.remove(socket);
            socket->deleteLater();
        });
        if (options.tls == ScriptedSmtpServer::Tls::Implicit) {
            // With implicit TLS the greeting waits for the handshake, so a client that rejects the
            // certificate never gets to send a command.
            connect(socket, &QSslSocket::encrypted, this, [socket, &options] { socket->write(options.greeting); });
            socket->startServerEncryption();
        } else {
            socket->write(options.greeting);
        }
    }

private:
    void readLines(QSslSocket* socket, Mode& mode)
    {
        const ScriptedSmtpServer::Options& options = m_owner->m_options;
        // Only complete lines are taken; a partial one stays in the socket's buffer until more
        // bytes arrive.
        while (socket->canReadLine()) {
            const QByteArray raw = socket->readLine();
            QByteArray line = raw;
            if (line.endsWith("\r\n"))
                line.chop(2);
            if (mode == Data) {
                // Only a lone "." ends the text. A text line "." arrives dot-stuffed as ".." and
                // is stored like the others.
                if (line == ".") {
                    mode = Command;
                    socket->write("250 2.0.0 queued\r\n");
                } else {
                    m_owner->appendData(raw);
                }
                continue;
            }
            // Recording comes before the reply, so a client that has read the reply to a command
            // can count on finding that command in commands(). STARTTLS itself is recorded as
            // unencrypted.
            m_owner->record(line, socket->isEncrypted());
            if (mode == LoginUser) {
                mode = LoginPassword;
                socket->write("334 UGFzc3dvcmQ6\r\n");
                continue;
            }
            if (mode == LoginPassword) {
                mode = Command;
                socket->write("235 2.7.0 accepted\r\n");
                continue;
            }
            const QByteArray verb = line.split(' ').first().toUpper();
            // Scripted replies come first and replace the whole branch: a replaced DATA leaves the
            // mode at Command, and a replaced AUTH covers both PLAIN and LOGIN. An empty reply
            // writes nothing, which leaves the client waiting.
            if (options.replies.contains(verb)) {
                socket->write(options.replies.value(verb));
            } else if (verb == "EHLO" || verb == "HELO") {
                socket->write(options.ehloReply);
            } else if (verb == "STARTTLS" && options.tls == ScriptedSmtpServer::Tls::StartTls) {
                socket->write("220 2.0.0 go ahead\r\n");
                // The go-ahead has to leave in the clear before the handshake begins on the same
                // socket.
                socket->flush();
                socket->startServerEncryption();
            } else if (line == "AUTH LOGIN") {
                mode = LoginUser;
                socket->write("334 VXNlcm5hbWU6\r\n");
            } else if (verb == "AUTH") {
                socket->write("235 2.7.0 accepted\r\n");
            } else if (verb == "MAIL" || verb == "RCPT") {
                socket->write("250 2.1.0 ok\r\n");
            } else if (verb == "DATA") {
                mode = Data;
                socket->write("354 go ahead\r\n");
            } else if (verb == "QUIT") {
                socket->write("221 2.0.0 bye\r\n");
                socket->disconnectFromHost();
                // Disconnecting can remove the hash entry that mode refers to, so the loop must
                // not go on.
                return;
            } else {
                socket->write("502 5.5.1 unknown command\r\n");
            }
        }
    }

    ScriptedSmtpServer* m_owner;
    QHash<QSslSocket*, Mode> m_modes;
};

ScriptedSmtpServer::ScriptedSmtpServer()
    : ScriptedSmtpServer(Options())
{
}

ScriptedSmtpServer::ScriptedSmtpServer(const Options& options)
    : m_options(options)
{
    m_worker = new SmtpServerWorker(this);
    m_worker->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.setObjectName(QStringLiteral("ScriptedSmtpServer"));
    m_thread.start();
    // Listening has to happen in the worker's thread, where its sockets will live. The blocking
    // call makes m_port final before the constructor returns; it stays 0 if listen() fails.
    QMetaObject::invokeMethod(
        m_worker,
        [this] {
            if (m_worker->listen(QHostAddress::LocalHost, 0))
                m_port = m_worker->serverPort();
        },
        Qt::BlockingQueuedConnection);
}

ScriptedSmtpServer::~ScriptedSmtpServer()
{
    // Ending the event loop triggers the worker's deleteLater, and wait() keeps the members it
    // uses alive until the thread is done.
    m_thread.quit();
    m_thread.wait();
}

QList<ScriptedSmtpServer::Command> ScriptedSmtpServer::commands() const
{
    QMutexLocker lock(&m_mutex);
    return m_commands;
}

QList<QByteArray> ScriptedSmtpServer::commandLines() const
{
    QList<QByteArray> lines;
    for (const Command& command : commands())
        lines << command.line;
    return lines;
}

QByteArray ScriptedSmtpServer::data() const
{
    QMutexLocker lock(&m_mutex);
    return m_data;
}

bool ScriptedSmtpServer::waitForCommand(const QByteArray& prefix, int timeoutMs) const
{
    // One deadline spans all wake-ups, so unrelated commands don't extend the wait. Commands
    // recorded before the call count too.
    QDeadlineTimer deadline(timeoutMs);
    QMutexLocker lock(&m_mutex);
    for (;;) {
        for (const Command& command : m_commands) {
            if (command.line.startsWith(prefix))
                return true;
        }
        if (!m_changed.wait(&m_mutex, deadline))
            return false;
    }
}

void ScriptedSmtpServer::record(const QByteArray& line, bool encrypted)
{
    QMutexLocker lock(&m_mutex);
    m_commands.append({line, encrypted});
    m_changed.wakeAll();
}

void ScriptedSmtpServer::appendData(const QByteArray& bytes)
{
    // No wake-up here, since waitForCommand() looks at commands only. Waiting for a command sent
    // after the text, such as QUIT, also ensures that the text is complete.
    QMutexLocker lock(&m_mutex);
    m_data += bytes;
}

bool ScriptedSmtpServer::testCertificate(QSslCertificate* certificate, QSslKey* key)
{
    static QTemporaryDir folder;
    static QSslCertificate madeCertificate;
    static QSslKey madeKey;
    // A failed run leaves the certificate null, so the next call tries again.
    if (madeCertificate.isNull() && folder.isValid()) {
        QProcess openssl;
        openssl.setWorkingDirectory(folder.path());
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                       QStringLiteral("-keyout"), QStringLiteral("key.pem"), QStringLiteral("-out"),
                       QStringLiteral("cert.pem"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1")});
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
            return false;
        QFile certFile(QDir(folder.path()).filePath(QStringLiteral("cert.pem")));
        QFile keyFile(QDir(folder.path()).filePath(QStringLiteral("key.pem")));
        if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
            return false;
        madeCertificate = QSslCertificate(certFile.readAll(), QSsl::Pem);
        // The algorithm must match the "ec" key requested above; -nodes leaves the key file
        // without a passphrase, so none is given here.
        madeKey = QSslKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem);
    }
    *certificate = madeCertificate;
    *key = madeKey;
    return !madeCertificate.isNull() && !madeKey.isNull();
}

#include "ScriptedSmtpServer.moc"
