#include "KivoServiceStandin.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Requests of the application are small; anything larger is refused rather than buffered.
constexpr int kMaxRequestBytes = 64 * 1024 * 1024;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 413: return "Payload Too Large";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

KivoServiceStandin::KivoServiceStandin(QObject* parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    // The application's update check: no newer version unless a test says otherwise.
    setReply("POST", "/customer/app_upgrade", Reply{200, "application/json", R"({"code":0,"url":""})", 0, false, {}});
    // The printer services: no newer firmware, the printer may be registered, and a registration
    // hands out a device name and secret.
    setReply("POST", "/statistics/data", Reply{200, "application/json", R"({"code":1,"msg":"","data":{}})", 0, false, {}});
    setReply("POST", "/printer/upgrade",
             Reply{200, "application/json", R"({"code":0,"msg":"No newer firmware.","data":{}})", 0, false, {}});
    setReply("POST", "/printer/beforeIot", Reply{200, "application/json", R"({"code":1,"msg":"","data":{}})", 0, false, {}});
    setReply("POST", "/mqtt/printerRegister.php",
             Reply{200, "application/json",
                   R"({"code":1,"msg":"","data":{"DeviceName":"standin-device","DeviceSecret":"standin-secret"}})", 0,
                   false, {}});
    // The print log: every record is taken, and the history holds no record.
    setReply("POST", "/log/save", Reply{200, "application/json", R"({"code":1,"msg":"","data":{}})", 0, false, {}});
    const QByteArray emptyHistory = R"({"code":1,"msg":"","data":{"sum":{"taskNum":0,"consumptionNum":0,)"
                                    R"("timeNum":0,"sliceionNum":0},"datas":[]}})";
    setReply("POST", "/log/list", Reply{200, "application/json", emptyHistory, 0, false, {}});
    connect(m_server, &QTcpServer::newConnection, this, &KivoServiceStandin::onNewConnection);
}

KivoServiceStandin::~KivoServiceStandin() = default;

bool KivoServiceStandin::listen(quint16 port)
{
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 KivoServiceStandin::port() const
{
    return m_server->serverPort();
}

QString KivoServiceStandin::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void KivoServiceStandin::setReply(const QByteArray& method, const QByteArray& path, const Reply& reply)
{
    m_routes.insert(qMakePair(method.toUpper(), path), reply);
}

void KivoServiceStandin::onNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    }
}

void KivoServiceStandin::onReadyRead(QTcpSocket* socket)
{
    if (socket->property("answered").toBool()) {
        socket->readAll();
        return;
    }
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    if (buffer.size() > kMaxRequestBytes) {
        socket->setProperty("answered", true);
        socket->write("HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    socket->setProperty("buffer", buffer);
    const int headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;

    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    Request request;
    request.method = requestLine.value(0).toUpper();
    const QByteArray target = requestLine.value(1);
    const int queryStart = target.indexOf('?');
    request.path = queryStart < 0 ? target : target.left(queryStart);
    request.query = queryStart < 0 ? QByteArray() : target.mid(queryStart + 1);
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines.at(i).indexOf(':');
        if (colon > 0)
            request.headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
    }
    bool ok = true;
    const int length = request.headers.value("content-length", "0").toInt(&ok);
    if (!ok || length < 0) {
        socket->setProperty("answered", true);
        socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    if (buffer.size() < headerEnd + 4 + length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    socket->setProperty("answered", true);
    socket->setProperty("buffer", QByteArray());

    m_requests.append(request);
    emit requestReceived(request);
    answer(socket, request);
}

void KivoServiceStandin::answer(QTcpSocket* socket, const Request& request)
{
    const auto route = m_routes.constFind(qMakePair(request.method, request.path));
    const Reply reply =
        route == m_routes.constEnd() ? Reply{404, "application/json", R"({"code":404})", 0, false, {}} : *route;
    if (reply.neverAnswer)
        return;
    QPointer<QTcpSocket> guarded(socket);
    QPointer<KivoServiceStandin> self(this);
    const auto send = [guarded, self, reply, request] {
        if (!guarded || guarded->state() != QAbstractSocket::ConnectedState)
            return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
        head += "Content-Type: " + reply.contentType + "\r\n";
        for (auto it = reply.headers.constBegin(); it != reply.headers.constEnd(); ++it)
            head += it.key() + ": " + it.value() + "\r\n";
        head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        guarded->write(head + reply.body);
        guarded->disconnectFromHost();
        if (self)
            emit self->replySent(request);
    };
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, socket, send);
    else
        send();
}
