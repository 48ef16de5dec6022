#pragma once
#include <QObject>

class QWebSocketServer;
class WebSocketTransport;

// Wraps each client of a web-socket server in a web channel transport.
class WebSocketClientWrapper : public QObject
{
    Q_OBJECT
public:
    // The server is not owned.
    WebSocketClientWrapper(QWebSocketServer* server, QObject* parent = nullptr);

signals:
    void clientConnected(WebSocketTransport* client);

public slots:
    void handleNewConnection();

private:
    QWebSocketServer* m_server;
};
