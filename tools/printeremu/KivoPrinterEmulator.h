#pragma once
#include "KivoEmuPrinter.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSet>

#include <memory>

class QTcpServer;
class QTcpSocket;
class QUdpSocket;

// The printer on the network: serves the command protocol over TCP on one address and port and
// answers discovery datagrams on that address, for the printer that printer() plays. Lives on the
// thread that made it; tests run it in-process on 127.0.0.x with ephemeral ports and never
// broadcast.
//
// The transport knobs make it misbehave the ways a real link can: replies lost or late, written
// split into small pieces or merged into one write, the connection dropped in the middle of a
// reply, a reply with a length no frame can have, and discovery answers that are not what the
// application expects.
class KivoPrinterEmulator : public QObject
{
    Q_OBJECT
public:
    struct Knobs
    {
        bool loseReplies = false;
        int replyDelayMs = 0;
        // Every reply written in pieces of this many bytes (0: whole).
        int splitWrites = 0;
        // The replies to one read sent together in a single write.
        bool mergeWrites = false;
        // The next reply is cut in the middle and the connection dropped.
        bool disconnectMidFrame = false;
        // The next reply carries a length prefix of 8.
        bool badLength = false;
        // The connection is closed (abort: reset, else an orderly close) once this many job
        // pieces arrived; later frames are not taken (-1: never).
        int closeAfterPieces = -1;
        bool closeByReset = false;
        // The printer stops reading the link: what the application writes stays in the buffers
        // until they are full (takes effect for connections made from then on).
        bool stopReading = false;
        // The discovery answers, each one datagram; empty: the proper JSON answer.
        QList<QByteArray> discoveryAnswers;
        bool answerDiscovery = true;
    };

    explicit KivoPrinterEmulator(std::shared_ptr<KivoEmuPrinter> printer = {}, QObject* parent = nullptr);
    ~KivoPrinterEmulator() override;

    // Listens for the command link on address:port (0: ephemeral). False when it cannot.
    bool listen(const QHostAddress& address, quint16 port = 0);
    // Answers discovery datagrams arriving at address:port (0: ephemeral). False when it cannot.
    bool listenDiscovery(const QHostAddress& address, quint16 port = 0);
    quint16 port() const;
    quint16 discoveryPort() const;
    QHostAddress address() const { return m_address; }

    // The proper discovery answer.
    QByteArray discoveryAnswer() const;

    KivoEmuPrinter& printer() { return *m_printer; }
    std::shared_ptr<KivoEmuPrinter> sharedPrinter() const { return m_printer; }
    Knobs& knobs() { return m_knobs; }
    int connectionCount() const { return m_connections; }
    int discoveryRequests() const { return m_discoveryRequests; }
    // The remote (application-side) port of every connection, in order.
    QList<quint16> peerPorts() const { return m_peerPorts; }
    // Job pieces the link took (the closeAfterPieces count).
    int piecesTaken() const { return m_piecesTaken; }
    // Closes every open command connection.
    void dropConnections();
    // The printer leaves its address: no more command connections are taken, the open ones close.
    void stopListening();

signals:
    void frameReceived(quint16 group, quint16 code);
    void clientConnected();
    void clientDisconnected();
    void discoveryAnswered();

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void onDiscoveryDatagram();
    void sendReplies(QTcpSocket* socket, const QList<QByteArray>& replies);
    void writeReply(QTcpSocket* socket, QByteArray bytes);

    std::shared_ptr<KivoEmuPrinter> m_printer;
    Knobs m_knobs;
    QHostAddress m_address;
    QTcpServer* m_server = nullptr;
    QUdpSocket* m_discovery = nullptr;
    // The bytes of each connection not yet cut into frames.
    QHash<QTcpSocket*, QByteArray> m_pending;
    QSet<QTcpSocket*> m_closed;
    int m_connections = 0;
    int m_discoveryRequests = 0;
    int m_piecesTaken = 0;
    QList<quint16> m_peerPorts;
};
