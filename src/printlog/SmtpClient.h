#pragma once
#include <QAbstractSocket>
#include <QObject>
#include <QString>

class QHostAddress;
class QTcpSocket;

namespace KivoLog {

class MimeMessage;

// A blocking SMTP client over plain TCP, implicit TLS or STARTTLS, with AUTH PLAIN and AUTH
// LOGIN. Every call blocks the calling thread for at most the connection or response time-out per
// step; a client is used from one thread at a time.
//
// Failures return false and raise smtpError (one failure may raise several); the last reply's
// code and text stay readable. Certificates are always verified against the socket's CA list; no
// TLS error is ignored. Credentials go out only over an encrypted connection or to a loopback peer,
// and are never logged.
class SmtpClient : public QObject
{
    Q_OBJECT

public:
    enum AuthMethod { AuthPlain = 0, AuthLogin = 1 };
    Q_ENUM(AuthMethod)

    enum SmtpError {
        ConnectionTimeoutError = 0,
        ResponseTimeoutError = 1,
        AuthenticationFailedError = 2,
        ServerError = 3,
        ClientError = 4
    };
    Q_ENUM(SmtpError)

    // 0 plain TCP, 1 TLS from the start, 2 plain upgraded with STARTTLS; any other value gives no
    // socket, and every operation fails.
    enum ConnectionType { TcpConnection = 0, SslConnection = 1, TlsConnection = 2 };
    Q_ENUM(ConnectionType)

    explicit SmtpClient(const QString& host = QStringLiteral("localhost"), int port = 465,
                        ConnectionType connectionType = SslConnection);
    ~SmtpClient() override;

    // Makes a new socket of the kind the type asks for; the previous one stays a child of the client.
    void setConnectionType(ConnectionType type);
    ConnectionType getConnectionType() const;

    void setHost(const QString& host);
    const QString& getHost() const;
    void setPort(int port);
    int getPort() const;
    // The name sent with EHLO ("localhost" by default).
    void setName(const QString& name);
    const QString& getName() const;
    void setUser(const QString& user);
    const QString& getUser() const;
    void setPassword(const QString& password);
    const QString& getPassword() const;
    void setAuthMethod(AuthMethod method);
    AuthMethod getAuthMethod() const;
    void setConnectionTimeout(int msec);
    int getConnectionTimeout() const;
    void setResponseTimeout(int msec);
    int getResponseTimeout() const;

    const QString& getResponseText() const;
    int getResponseCode() const;
    QTcpSocket* getSocket();

    // Connects, reads the 220 greeting and greets with EHLO; type 2 then upgrades with STARTTLS
    // and greets again. A TLS handshake that fails fails here, before any command is sent.
    bool connectToHost();
    // Logs in with the stored user, password and method.
    bool login();
    // Methods other than PLAIN and LOGIN succeed without sending anything. Over an unencrypted
    // connection to a peer that is not loopback nothing is sent and the login fails.
    bool login(const QString& user, const QString& password, AuthMethod method = AuthPlain);
    // MAIL FROM, RCPT TO for To, Cc and Bcc in that order, DATA and the dot-stuffed message.
    // Fails before sending anything when an address is not a plain mailbox (isValidMailbox) or
    // the message cannot be rendered.
    bool sendMail(MimeMessage& message);
    // Sends QUIT without waiting for the reply.
    void quit();

    // True when credentials may be sent: over an encrypted connection, or to a loopback peer.
    static bool mayAuthenticate(bool encrypted, const QHostAddress& peer);
    // One "@" and none of CR, LF, "<", ">", blank or tab: what can stand between the angle
    // brackets of MAIL FROM and RCPT TO.
    static bool isValidMailbox(const QString& address);

signals:
    void smtpError(KivoLog::SmtpClient::SmtpError e);

public slots:
    void socketStateChanged(QAbstractSocket::SocketState state);
    void socketError(QAbstractSocket::SocketError error);
    void socketReadyRead();

private:
    bool waitForResponse();
    void sendMessage(const QString& text);
    // Reads a reply and raises the error when its code is not the expected one (and, when asked,
    // when no reply came).
    bool expect(int code, SmtpError error, bool errorOnTimeout = false);

    QTcpSocket* m_socket = nullptr;
    QString m_host;
    int m_port;
    ConnectionType m_connectionType;
    QString m_name = QStringLiteral("localhost");
    QString m_user;
    QString m_password;
    AuthMethod m_authMethod = AuthPlain;
    int m_connectionTimeout = 5000;
    int m_responseTimeout = 5000;
    QString m_responseText;
    int m_responseCode = 0;
};

} // namespace KivoLog
