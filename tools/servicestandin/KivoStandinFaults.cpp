// The fault modes of the stand-in: replies with a "code" of the wrong type or none, a reply that
// never ends, no reply, an HTTP error carrying a success body, and a reset connection.
#include "KivoServiceStandin.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <QTcpSocket>

KivoServiceStandin::Reply KivoServiceStandin::faultReply(Fault fault, const QByteArray& successBody)
{
    Reply reply;
    reply.body = successBody;
    QJsonObject envelope = QJsonDocument::fromJson(successBody).object();
    const auto withCode = [&](const QJsonValue& code) {
        envelope.insert(QStringLiteral("code"), code);
        reply.body = QJsonDocument(envelope).toJson(QJsonDocument::Compact);
    };
    switch (fault) {
    case Fault::TextCode:
        withCode(QStringLiteral("1"));
        break;
    case Fault::MissingCode:
        envelope.remove(QStringLiteral("code"));
        reply.body = QJsonDocument(envelope).toJson(QJsonDocument::Compact);
        break;
    case Fault::BoolCode:
        withCode(true);
        break;
    case Fault::NullCode:
        withCode(QJsonValue::Null);
        break;
    case Fault::FractionCode:
        withCode(1.5);
        break;
    case Fault::Unbounded:
        reply.unbounded = true;
        break;
    case Fault::Silent:
        reply.neverAnswer = true;
        break;
    case Fault::Http500Success:
        reply.status = 500;
        break;
    case Fault::Reset:
        reply.resetConnection = true;
        break;
    }
    return reply;
}

void KivoServiceStandin::streamUnbounded(QTcpSocket* socket, const Reply& reply)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " OK\r\n";
    head += "Content-Type: " + reply.contentType + "\r\n";
    head += "Connection: close\r\n\r\n";
    // The body opens a JSON text that the filler never closes, so no prefix of it parses.
    socket->write(head + reply.body.left(qMax(0, reply.body.size() - 1)) + "\"filler\":\"");
    const QByteArray filler(64 * 1024, 'x');
    auto sent = std::make_shared<qint64>(0);
    const std::shared_ptr<qint64> total = m_unboundedSent;
    const qint64 cap = m_unboundedCap;
    QPointer<QTcpSocket> guarded(socket);
    const auto topUp = [guarded, filler, sent, total, cap] {
        // A few chunks ahead of the client, never the whole stream in memory.
        while (guarded && guarded->state() == QAbstractSocket::ConnectedState
               && guarded->bytesToWrite() < 4 * filler.size()) {
            if (*sent >= cap) {
                guarded->disconnectFromHost();
                return;
            }
            guarded->write(filler);
            *sent += filler.size();
            *total += filler.size();
        }
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, topUp);
    topUp();
}
