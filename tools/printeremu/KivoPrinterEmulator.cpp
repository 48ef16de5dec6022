/*
 * Plays the printer's side of the link: TCP bytes are cut into length-prefixed frames, each whole
 * frame goes to the shared KivoEmuPrinter, and what it returns is written back. onReadyRead does
 * the cutting, while sendReplies and writeReply apply the knobs that lose, delay, merge, split or
 * damage replies. A separate UDP path answers discovery requests. Knobs are read at the moment
 * they apply, so a test can change them on an open connection, except stopReading, which counts
 * only when a connection is accepted.
 */
#include "KivoPrinterEmulator.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <QtEndian>

// A null printer is replaced by a default one, so m_printer can be dereferenced without a check,
// as printer() and onReadyRead do.
KivoPrinterEmulator::KivoPrinterEmulator(std::shared_ptr<KivoEmuPrinter> printer, QObject* parent)
    : QObject(parent)
    , m_printer(printer ? std::move(printer) : std::make_shared<KivoEmuPrinter>())
{
}

KivoPrinterEmulator::~KivoPrinterEmulator() = default;

bool KivoPrinterEmulator::listen(const QHostAddress& address, quint16 port)
{
    m_address = address;
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, &KivoPrinterEmulator::onNewConnection);
    return m_server->listen(address, port);
}

bool KivoPrinterEmulator::listenDiscovery(const QHostAddress& address, quint16 port)
{
    m_address = address;
    m_discovery = new QUdpSocket(this);
    connect(m_discovery, &QUdpSocket::readyRead, this, &KivoPrinterEmulator::onDiscoveryDatagram);
    return m_discovery->bind(address, port);
}

quint16 KivoPrinterEmulator::port() const
{
    return m_server ? m_server->serverPort() : 0;
}
quint16 KivoPrinterEmulator::discoveryPort() const
{
    return m_discovery ? m_discovery->localPort() : 0;
}

QByteArray KivoPrinterEmulator::discoveryAnswer() const
{
    QJsonObject object;
    object.insert(QStringLiteral("name"), QStringLiteral("Emulated printer"));
    object.insert(QStringLiteral("sn"), m_printer->serialNumber());
    object.insert(QStringLiteral("printer_type"), m_printer->model());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void KivoPrinterEmulator::stopListening()
{
    dropConnections();
    if (m_server)
        m_server->close();
}

void KivoPrinterEmulator::dropConnections()
{
    if (!m_server)
        return;
    // Accepted sockets are children of the server, which is how they are found here. abort can
    // emit disconnected at once, but that handler only schedules the deletion, so the pointers in
    // this list stay valid through the loop.
    const QList<QTcpSocket*> sockets = m_server->findChildren<QTcpSocket*>();
    for (QTcpSocket* socket : sockets)
        socket->abort();
}

void KivoPrinterEmulator::onNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        ++m_connections;
        m_peerPorts.append(socket->peerPort());
        // A connection accepted in this mode gets no readyRead or disconnected handler, so it
        // yields no frames and no clientDisconnected.
        if (m_knobs.stopReading) {
            // Nothing is read: once Qt's small buffer and the kernel's are full, the peer's
            // writes wait.
            socket->setReadBufferSize(1);
            emit clientConnected();
            continue;
        }
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // Both entries go before the socket is deleted; a later socket at the same address
            // would otherwise inherit old bytes or the closed mark.
            m_pending.remove(socket);
            m_closed.remove(socket);
            socket->deleteLater();
            emit clientDisconnected();
        });
        emit clientConnected();
    }
}

void KivoPrinterEmulator::onReadyRead(QTcpSocket* socket)
{
    // A connection the printer has closed takes nothing more.
    if (m_closed.contains(socket)) {
        socket->readAll();
        return;
    }
    QByteArray& pending = m_pending[socket];
    // Read straight behind what is kept: one copy out of the socket's buffer, not two.
    const qint64 available = socket->bytesAvailable();
    const int kept = pending.size();
    // With 10 bytes kept and 30 available the buffer grows to 40 and the read fills bytes 10 to
    // 39. The second resize trims it to what really came, and a failed read (-1) leaves just the
    // kept 10.
    pending.resize(kept + static_cast<int>(available));
    const qint64 got = socket->read(pending.data() + kept, available);
    pending.resize(kept + static_cast<int>(qMax<qint64>(0, got)));
    QList<QByteArray> replies;
    QList<QPair<quint16, quint16>> received;
    int offset = 0;
    bool broken = false;
    bool closing = false;
    while (!closing && pending.size() - offset >= 4) {
        const quint32 length =
            qFromBigEndian<quint32>(reinterpret_cast<const unsigned char*>(pending.constData()) + offset);
        if (length < KivoEmuFrame::headerSize || length > KivoEmuFrame::blockSize) {
            // No frame the printer knows has this length: the stream cannot be followed.
            m_printer->recordMalformed(pending.mid(offset));
            broken = true;
            break;
        }
        // The length counts the whole frame, its own four bytes included. With a length of 100 and
        // only 60 bytes here, nothing is consumed and the rest is awaited.
        if (pending.size() - offset < static_cast<int>(length))
            break;
        // A view, not a copy: the printer copies what it keeps.
        const QByteArray frameBytes = QByteArray::fromRawData(pending.constData() + offset, static_cast<int>(length));
        offset += static_cast<int>(length);
        replies += m_printer->handle(frameBytes);
        const quint16 group =
            qFromBigEndian<quint16>(reinterpret_cast<const unsigned char*>(frameBytes.constData()) + 12);
        const quint16 code =
            qFromBigEndian<quint16>(reinterpret_cast<const unsigned char*>(frameBytes.constData()) + 14);
        received.append({group, code});
        // The count runs over all connections and moves only for group 0x12, code 10. Equality
        // makes the close happen once: with closeAfterPieces at 3 the third piece closes its
        // connection, and a fourth on a new one does not.
        if (group == 0x12 && code == 10 && ++m_piecesTaken == m_knobs.closeAfterPieces)
            closing = true;
    }
    // The buffer is settled before anything is sent, because writeReply may close the socket and
    // the disconnected handler then removes the hash entry that pending refers to.
    if (broken)
        pending.clear();
    else
        pending.remove(0, offset);
    sendReplies(socket, replies);
    for (const auto& frame : received)
        emit frameReceived(frame.first, frame.second);
    if (broken) {
        socket->abort();
    } else if (closing) {
        m_pending.remove(socket);
        m_closed.insert(socket);
        // abort throws away reply bytes still waiting in Qt's write buffer; disconnectFromHost
        // sends them first.
        if (m_knobs.closeByReset)
            socket->abort();
        else
            socket->disconnectFromHost();
    }
}

void KivoPrinterEmulator::sendReplies(QTcpSocket* socket, const QList<QByteArray>& replies)
{
    if (m_knobs.loseReplies || replies.isEmpty())
        return;
    QList<QByteArray> writes = replies;
    if (m_knobs.mergeWrites)
        writes = {replies.join()};
    for (const QByteArray& bytes : writes) {
        if (m_knobs.replyDelayMs > 0) {
            // The socket may be deleted before the timer fires, hence the guarded pointer. The
            // delays all start now, so several replies come due together, not one after another.
            QPointer<QTcpSocket> guarded(socket);
            QTimer::singleShot(m_knobs.replyDelayMs, this, [this, guarded, bytes] {
                if (guarded)
                    writeReply(guarded, bytes);
            });
        } else {
            writeReply(socket, bytes);
        }
    }
}

void KivoPrinterEmulator::writeReply(QTcpSocket* socket, QByteArray bytes)
{
    // badLength and disconnectMidFrame clear themselves, so each spoils one write; with
    // mergeWrites that write holds all replies of the read.
    if (m_knobs.badLength) {
        m_knobs.badLength = false;
        qToBigEndian<quint32>(8, reinterpret_cast<unsigned char*>(bytes.data()));
    }
    if (m_knobs.disconnectMidFrame) {
        m_knobs.disconnectMidFrame = false;
        // At least five bytes go out, the length prefix and one more, so the peer is left waiting
        // inside a frame: a 40-byte reply is cut to 20, an 8-byte one to 5.
        socket->write(bytes.left(qMax(5, bytes.size() / 2)));
        socket->flush();
        socket->disconnectFromHost();
        return;
    }
    if (m_knobs.splitWrites > 0) {
        for (int at = 0; at < bytes.size(); at += m_knobs.splitWrites) {
            socket->write(bytes.mid(at, m_knobs.splitWrites));
            // The flush offers each piece to the system on its own: 10 bytes with splitWrites at 4
            // go as 4, 4 and 2.
            socket->flush();
        }
        return;
    }
    socket->write(bytes);
}

void KivoPrinterEmulator::onDiscoveryDatagram()
{
    while (m_discovery->hasPendingDatagrams()) {
        const QNetworkDatagram request = m_discovery->receiveDatagram();
        ++m_discoveryRequests;
        if (request.data() != "kivo_printer" || !m_knobs.answerDiscovery)
            continue;
        const QList<QByteArray> answers =
            m_knobs.discoveryAnswers.isEmpty() ? QList<QByteArray>{discoveryAnswer()} : m_knobs.discoveryAnswers;
        for (const QByteArray& answer : answers)
            m_discovery->writeDatagram(answer, request.senderAddress(), static_cast<quint16>(request.senderPort()));
        emit discoveryAnswered();
    }
}
