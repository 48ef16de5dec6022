/*
 * Carries web channel messages over a web socket, as compact JSON on the way out and through a
 * parse and a type check on the way in. Text that fails either check is logged and dropped, and
 * the connection stays open.
 */
#include "WebSocketTransport.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>

WebSocketTransport::WebSocketTransport(QWebSocket* socket)
    : QWebChannelAbstractTransport(socket)
    , m_socket(socket)
{
    connect(socket, &QWebSocket::textMessageReceived, this, &WebSocketTransport::textMessageReceived);
    // A disconnect ends both objects: the transport is deleted from the event loop, and its
    // destructor schedules the socket's deletion.
    connect(socket, &QWebSocket::disconnected, this, &QObject::deleteLater);
}

WebSocketTransport::~WebSocketTransport()
{
    m_socket->deleteLater();
}

void WebSocketTransport::sendMessage(const QJsonObject& message)
{
    const QJsonDocument document(message);
    m_socket->sendTextMessage(QString::fromUtf8(document.toJson(QJsonDocument::Compact)));
}

void WebSocketTransport::textMessageReceived(const QString& message)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(message.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qWarning() << "Failed to parse text message as JSON object:" << message << "Error is:" << error.errorString();
        return;
    }
    // A parse without error can still yield an array, which the channel's signal cannot carry.
    if (!document.isObject()) {
        qWarning() << "Received JSON message that is not an object: " << message;
        return;
    }
    emit messageReceived(document.object(), this);
}
