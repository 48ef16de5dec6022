/*
 * Turns pending connections of a web-socket server into transports and hands them out through
 * clientConnected.
 */
#include "WebSocketClientWrapper.h"

#include "WebSocketTransport.h"

#include <QWebSocket>
#include <QWebSocketServer>

WebSocketClientWrapper::WebSocketClientWrapper(QWebSocketServer* server, QObject* parent)
    : QObject(parent)
    , m_server(server)
{
    connect(server, &QWebSocketServer::newConnection, this, &WebSocketClientWrapper::handleNewConnection);
}

void WebSocketClientWrapper::handleNewConnection()
{
    // A second call for one connection finds none pending.
    QWebSocket* socket = m_server->nextPendingConnection();
    if (!socket)
        return;
    // The transport makes the socket its QObject parent, so it is not left without an owner here.
    emit clientConnected(new WebSocketTransport(socket));
}
