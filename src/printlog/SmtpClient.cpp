/*
 * Holds an SMTP dialogue over one socket, one command at a time: sendMessage queues a line, and
 * waitForResponse blocks until the reply is complete and leaves its code and text in
 * m_responseCode and m_responseText. expect adds the comparison with the wanted code and a further
 * error signal, while sendMail compares the codes itself. The order is connectToHost, login,
 * sendMail, quit, as each step relies on the session the one before has set up. setConnectionType
 * picks the socket class, so it has to come before connecting.
 */
#include "SmtpClient.h"

#include "EmailAddress.h"
#include "KivoLogCategories.h"
#include "MimeMessage.h"

#include <QDebug>
#include <QHostAddress>
#include <QSslSocket>
#include <QStringList>
#include <QTcpSocket>

#include <cctype>

namespace KivoLog {

SmtpClient::SmtpClient(const QString& host, int port, ConnectionType connectionType)
    : m_host(host)
    , m_port(port)
    , m_connectionType(connectionType)
{
    // The initialiser list only stores the type; this call creates the socket. Nothing is sent
    // until connectToHost.
    setConnectionType(connectionType);
}

SmtpClient::~SmtpClient() = default;

void SmtpClient::setConnectionType(ConnectionType type)
{
    m_connectionType = type;
    switch (type) {
    case TcpConnection:
        m_socket = new QTcpSocket(this);
        break;
    // Both need a QSslSocket: the first encrypts at once, the second starts in plain text and
    // switches later in connectToHost.
    case SslConnection:
    case TlsConnection:
        m_socket = new QSslSocket(this);
        break;
    default:
        // connectToHost, sendMail and quit test for this null. sendMessage and waitForResponse use
        // the pointer without a test, so a new caller has to check it first.
        m_socket = nullptr;
        return;
    }
    connect(m_socket, &QAbstractSocket::stateChanged, this, &SmtpClient::socketStateChanged);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &SmtpClient::socketError);
    connect(m_socket, &QIODevice::readyRead, this, &SmtpClient::socketReadyRead);
}

SmtpClient::ConnectionType SmtpClient::getConnectionType() const
{
    return m_connectionType;
}

void SmtpClient::setHost(const QString& host)
{
    m_host = host;
}

const QString& SmtpClient::getHost() const
{
    return m_host;
}

void SmtpClient::setPort(int port)
{
    m_port = port;
}

int SmtpClient::getPort() const
{
    return m_port;
}

void SmtpClient::setName(const QString& name)
{
    m_name = name;
}

const QString& SmtpClient::getName() const
{
    return m_name;
}

void SmtpClient::setUser(const QString& user)
{
    m_user = user;
}

const QString& SmtpClient::getUser() const
{
    return m_user;
}

void SmtpClient::setPassword(const QString& password)
{
    m_password = password;
}

const QString& SmtpClient::getPassword() const
{
    return m_password;
}

void SmtpClient::setAuthMethod(AuthMethod method)
{
    m_authMethod = method;
}

SmtpClient::AuthMethod SmtpClient::getAuthMethod() const
{
    return m_authMethod;
}

void SmtpClient::setConnectionTimeout(int msec)
{
    m_connectionTimeout = msec;
}

int SmtpClient::getConnectionTimeout() const
{
    return m_connectionTimeout;
}

void SmtpClient::setResponseTimeout(int msec)
{
    m_responseTimeout = msec;
}

int SmtpClient::getResponseTimeout() const
{
    return m_responseTimeout;
}

const QString& SmtpClient::getResponseText() const
{
    return m_responseText;
}

int SmtpClient::getResponseCode() const
{
    return m_responseCode;
}

QTcpSocket* SmtpClient::getSocket()
{
    return m_socket;
}

bool SmtpClient::connectToHost()
{
    if (!m_socket)
        return false;
    auto* ssl = qobject_cast<QSslSocket*>(m_socket);
    bool connected = false;
    if (m_connectionType == SslConnection && ssl) {
        ssl->connectToHostEncrypted(m_host, static_cast<quint16>(m_port), QIODevice::ReadWrite,
                                    QAbstractSocket::AnyIPProtocol);
        // Covers the TCP connection and the TLS handshake under a single time-out.
        connected = ssl->waitForEncrypted(m_connectionTimeout);
        if (!connected)
            qCDebug(kivoPrintLog) << "SMTP: TLS connection failed:" << ssl->errorString();
    } else {
        m_socket->connectToHost(m_host, static_cast<quint16>(m_port), QIODevice::ReadWrite,
                                QAbstractSocket::AnyIPProtocol);
        connected = m_socket->waitForConnected(m_connectionTimeout);
    }
    if (!connected) {
        // Raised for every failure to connect, a refused connection as well as an elapsed
        // time-out.
        emit smtpError(ConnectionTimeoutError);
        return false;
    }

    // The greeting has to be read before EHLO goes out; left in the buffer, it would be taken for
    // the reply to EHLO and each later reply would be matched to the wrong command.
    if (!expect(220, ServerError))
        return false;
    sendMessage(QStringLiteral("EHLO ") + m_name);
    if (!expect(250, ServerError))
        return false;
    if (m_connectionType != TlsConnection)
        return true;

    sendMessage(QStringLiteral("STARTTLS"));
    if (!expect(220, ServerError))
        return false;
    // ssl is not null here: setConnectionType changes type and socket together and makes a
    // QSslSocket for TlsConnection.
    ssl->startClientEncryption();
    if (!ssl->waitForEncrypted(m_connectionTimeout)) {
        qCDebug(kivoPrintLog) << "SMTP: STARTTLS handshake failed:" << ssl->errorString();
        emit smtpError(ConnectionTimeoutError);
        return false;
    }
    // The server forgets what it learnt before the handshake, so the greeting is repeated inside
    // the encrypted session.
    sendMessage(QStringLiteral("EHLO ") + m_name);
    return expect(250, ServerError);
}

bool SmtpClient::login()
{
    return login(m_user, m_password, m_authMethod);
}

bool SmtpClient::login(const QString& user, const QString& password, AuthMethod method)
{
    if (method != AuthPlain && method != AuthLogin)
        return true;
    const auto* ssl = qobject_cast<QSslSocket*>(m_socket);
    // A socket that is not connected has a null peer address, which is not loopback, so a login
    // before connectToHost is refused here too.
    if (!m_socket || !mayAuthenticate(ssl && ssl->isEncrypted(), m_socket->peerAddress())) {
        emit smtpError(AuthenticationFailedError);
        return false;
    }

    if (method == AuthPlain) {
        // The format is NUL, user, NUL, password. QByteArray(1, '\0') makes a real zero byte,
        // where the literal "\0" would add an empty string. User "a" with password "b" is sent as
        // "AGEAYg==".
        const QByteArray credentials = QByteArray(1, '\0') + user.toUtf8() + QByteArray(1, '\0') + password.toUtf8();
        sendMessage(QStringLiteral("AUTH PLAIN ") + QString::fromLatin1(credentials.toBase64()));
        return expect(235, AuthenticationFailedError, true);
    }
    // Three exchanges: the server answers 334 to ask for the user, 334 again to ask for the
    // password, and 235 once it accepts both.
    sendMessage(QStringLiteral("AUTH LOGIN"));
    if (!expect(334, AuthenticationFailedError, true))
        return false;
    sendMessage(QString::fromLatin1(user.toUtf8().toBase64()));
    if (!expect(334, AuthenticationFailedError, true))
        return false;
    sendMessage(QString::fromLatin1(password.toUtf8().toBase64()));
    return expect(235, AuthenticationFailedError, true);
}

bool SmtpClient::sendMail(MimeMessage& message)
{
    if (!m_socket || !message.getSender())
        return false;
    // Duplicates stay: an address in both To and Cc gets two RCPT TO commands.
    QStringList recipients;
    for (const auto type : {MimeMessage::To, MimeMessage::Cc, MimeMessage::Bcc}) {
        for (const EmailAddress* address : message.getRecipients(type))
            recipients << address->getAddress();
    }
    const QString sender = message.getSender()->getAddress();
    if (!isValidMailbox(sender))
        return false;
    for (const QString& recipient : qAsConst(recipients)) {
        if (!isValidMailbox(recipient))
            return false;
    }
    // Rendered before MAIL FROM, so a message that cannot be rendered leaves no transaction begun
    // on the server.
    const QString text = message.toString();
    if (text.isEmpty())
        return false;

    sendMessage(QStringLiteral("MAIL FROM: <") + sender + QLatin1Char('>'));
    // Compared here without expect, so a 550 raises only the ClientError from waitForResponse and
    // no second signal.
    if (!waitForResponse() || m_responseCode != 250)
        return false;
    for (const QString& recipient : qAsConst(recipients)) {
        sendMessage(QStringLiteral("RCPT TO: <") + recipient + QLatin1Char('>'));
        if (!waitForResponse() || m_responseCode != 250)
            return false;
    }
    sendMessage(QStringLiteral("DATA"));
    if (!waitForResponse() || m_responseCode != 354)
        return false;

    // A line starting with "." gets a second one, so that only the final "." ends the data.
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // The text "Hi", CRLF, ".x" goes out as "Hi", CRLF, "..x"; the receiver takes the extra dot
    // off again.
    for (QString& line : lines) {
        if (line.startsWith(QLatin1Char('.')))
            line.prepend(QLatin1Char('.'));
    }
    sendMessage(lines.join(QStringLiteral("\r\n")));
    // sendMessage has ended the last text line with CRLF, so this dot stands alone on its line, as
    // the end mark must.
    sendMessage(QStringLiteral("."));
    return waitForResponse() && m_responseCode == 250;
}

void SmtpClient::quit()
{
    if (!m_socket)
        return;
    sendMessage(QStringLiteral("QUIT"));
    // Writes what the socket accepts at once, without blocking. The connection is not closed here.
    m_socket->flush();
}

bool SmtpClient::mayAuthenticate(bool encrypted, const QHostAddress& peer)
{
    return encrypted || peer.isLoopback();
}

bool SmtpClient::isValidMailbox(const QString& address)
{
    if (address.count(QLatin1Char('@')) != 1)
        return false;
    // A line break would end the command early and turn the rest of the address into a command of
    // its own; an angle bracket would end the path early. "Name <a@b>" is refused, "a@b" passes.
    for (const QChar c : address) {
        switch (c.unicode()) {
        case '\r':
        case '\n':
        case '<':
        case '>':
        case ' ':
        case '\t':
            return false;
        default:
            break;
        }
    }
    return true;
}

void SmtpClient::socketStateChanged(QAbstractSocket::SocketState)
{
}

void SmtpClient::socketError(QAbstractSocket::SocketError)
{
}

void SmtpClient::socketReadyRead()
{
}

// Adds its signal to those of waitForResponse: a 535 during login raises ClientError first and
// AuthenticationFailedError after it. With errorOnTimeout set, a time-out likewise raises
// ResponseTimeoutError and then the given error.
bool SmtpClient::expect(int code, SmtpError error, bool errorOnTimeout)
{
    if (!waitForResponse()) {
        if (errorOnTimeout)
            emit smtpError(error);
        return false;
    }
    if (m_responseCode != code) {
        emit smtpError(error);
        return false;
    }
    return true;
}

// Reads lines until one has a blank as its fourth character, which marks the end of a reply:
// "250-SIZE" goes on, "250 HELP" finishes. True means only that a reply came, whatever its code,
// so callers still have to check m_responseCode.
bool SmtpClient::waitForResponse()
{
    for (;;) {
        while (!m_socket->canReadLine()) {
            // The time-out starts anew whenever data arrives, so it limits each silence and not
            // the whole reply.
            if (!m_socket->waitForReadyRead(m_responseTimeout)) {
                emit smtpError(ResponseTimeoutError);
                return false;
            }
        }
        while (m_socket->canReadLine()) {
            QByteArray line = m_socket->readLine();
            const int zero = line.indexOf('\0');
            if (zero >= 0)
                line.truncate(zero);
            // Overwritten by each line, so after a reply of several lines only the last one can be
            // read.
            m_responseText = QString::fromUtf8(line);
            const bool digits = line.size() >= 3 && std::isdigit(static_cast<unsigned char>(line[0]))
                                && std::isdigit(static_cast<unsigned char>(line[1]))
                                && std::isdigit(static_cast<unsigned char>(line[2]));
            // A line without three leading digits gives 0, which equals no code the callers wait
            // for: "+OK ready" ends the wait, and the comparison then fails.
            m_responseCode = digits ? line.left(3).toInt() : 0;
            // Runs for each line, so an error reply of two lines raises the signal twice.
            if (m_responseCode >= 400 && m_responseCode <= 499)
                emit smtpError(ServerError);
            else if (m_responseCode >= 500 && m_responseCode <= 599)
                emit smtpError(ClientError);
            if (line.size() >= 4 && line.at(3) == ' ')
                return true;
        }
    }
}

void SmtpClient::sendMessage(const QString& text)
{
    // Adds the line end itself, so callers pass text without one. write() only queues the bytes;
    // the wait for the reply, or flush() in quit, sends them.
    m_socket->write(text.toUtf8() + "\r\n");
}

} // namespace KivoLog
