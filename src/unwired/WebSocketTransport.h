#pragma once
#include <QWebChannelAbstractTransport>

class QWebSocket;

// A web channel's transport over one web socket: JSON objects as text messages both ways.
class WebSocketTransport : public QWebChannelAbstractTransport
{
    Q_OBJECT
public:
    // Lives as long as the socket stays connected.
    explicit WebSocketTransport(QWebSocket* socket);
    ~WebSocketTransport() override;

    void sendMessage(const QJsonObject& message) override;

public slots:
    void textMessageReceived(const QString& message);

private:
    QWebSocket* m_socket;
};
