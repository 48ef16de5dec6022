/*
 * Serves registered bytes or files over loopback HTTP and bends the answer to the fault currently
 * set. A connection's bytes gather in a property of its socket until the request head is complete;
 * the head is then reduced to a path and a Range value, from which the status, the announced
 * length and the slice to send are chosen. A streamer owned by the socket feeds that slice out,
 * paced by the socket or by a timer, and then closes or resets the connection. The fault settings
 * are read as a request is answered, so set them before it arrives.
 */
#include "KivoStandinFileServer.h"

#include <QBuffer>
#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <memory>

#include <sys/socket.h>

namespace {

// A mebibyte a read: with the client on the same thread (as the tests run it), a file of gigabytes
// streams three times faster than in quarter-mebibyte reads.
constexpr qint64 kFileChunk = 1024 * 1024;
// More than this waiting in the socket and the writer waits for bytesWritten.
constexpr qint64 kFileHighWater = 4 * 1024 * 1024;

// Streams [from, to) of a device into a socket; deletes itself with the socket.
class FileStreamer : public QObject
{
public:
    // Takes over the opened device. An intervalMs above 0 sends one chunk per timer tick;
    // otherwise the first pump runs right here and bytesWritten drives the rest, so the response
    // head must already be in the socket.
    FileStreamer(QTcpSocket* socket, std::unique_ptr<QIODevice> device, qint64 from, qint64 to, int chunk,
                 int intervalMs, bool reset, bool chunked, std::function<void()> done)
        : QObject(socket)
        , m_socket(socket)
        , m_device(std::move(device))
        , m_left(to - from)
        , m_chunk(chunk)
        , m_reset(reset)
        , m_chunked(chunked)
        , m_done(std::move(done))
    {
        m_device->seek(from);
        if (intervalMs > 0) {
            auto* timer = new QTimer(this);
            connect(timer, &QTimer::timeout, this, [this] { pump(m_chunk); });
            timer->start(intervalMs);
        } else {
            connect(socket, &QTcpSocket::bytesWritten, this, [this] { pump(kFileChunk); });
            pump(kFileChunk);
        }
    }

private:
    void pump(qint64 chunk)
    {
        // The backlog is tested before each read, so it can pass the high-water mark by one chunk:
        // just under 4 MiB waiting still admits another mebibyte.
        while (m_left > 0 && m_socket->bytesToWrite() < kFileHighWater) {
            const QByteArray bytes = m_device->read(qMin(chunk, m_left));
            // A device that ends early or fails to read finishes the stream instead of being asked
            // again for ever.
            if (bytes.isEmpty()) {
                m_left = 0;
                break;
            }
            m_left -= bytes.size();
            // In chunked coding the size goes first in hexadecimal: a full mebibyte is announced
            // as 100000.
            if (m_chunked)
                m_socket->write(QByteArray::number(bytes.size(), 16) + "\r\n");
            m_socket->write(bytes);
            if (m_chunked)
                m_socket->write("\r\n");
            if (chunk != kFileChunk)
                break; // slow: one chunk per tick
        }
        // Signals and ticks still arrive after the last read, so the flag keeps the ending to a
        // single run. An empty slice comes straight here.
        if (m_left <= 0 && !m_finished) {
            m_finished = true;
            if (m_chunked)
                m_socket->write("0\r\n\r\n");
            // Runs when the last bytes are queued in the socket, which may be before the client
            // has them.
            if (m_done)
                m_done();
            if (m_reset)
                resetConnection();
            else
                m_socket->disconnectFromHost();
        }
    }

    // A close with a zero linger time sends a reset instead of the orderly end of the stream.
    void resetConnection()
    {
        // abort() drops what Qt still has buffered, so the system is first given as much of it as
        // it will take. The linger option must be set before abort() too, while the descriptor is
        // valid.
        m_socket->flush();
        const linger hard{1, 0};
        ::setsockopt(int(m_socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        m_socket->abort();
    }

    QTcpSocket* m_socket;
    std::unique_ptr<QIODevice> m_device;
    // Bytes of the slice not yet read from the device.
    qint64 m_left;
    int m_chunk;
    bool m_reset;
    bool m_chunked;
    std::function<void()> m_done;
    bool m_finished = false;
};

QByteArray fileServerReason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 416:
        return "Range Not Satisfiable";
    default:
        return "Not Found";
    }
}

} // namespace

KivoStandinFileServer::KivoStandinFileServer(QObject* parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &KivoStandinFileServer::onNewConnection);
}

KivoStandinFileServer::~KivoStandinFileServer() = default;

bool KivoStandinFileServer::listen(quint16 port)
{
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 KivoStandinFileServer::port() const
{
    return m_server->serverPort();
}

QString KivoStandinFileServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void KivoStandinFileServer::serveBytes(const QByteArray& path, const QByteArray& bytes, const QByteArray& contentType)
{
    // Replaces an earlier entry of the path. The empty file path marks the entry as served from
    // memory.
    m_entries.insert(path, Entry{bytes, QString(), contentType});
}

void KivoStandinFileServer::serveFile(const QByteArray& path, const QString& filePath, const QByteArray& contentType)
{
    // Only the path is kept; the file is opened anew for each request, and one that cannot be
    // opened answers 404.
    m_entries.insert(path, Entry{QByteArray(), filePath, contentType});
}

void KivoStandinFileServer::onNewConnection()
{
    // One signal can stand for several waiting connections, so the queue is emptied. Deleting a
    // socket on disconnect also deletes its streamer, and with it the device and timer.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    }
}

void KivoStandinFileServer::onReadyRead(QTcpSocket* socket)
{
    // One request per connection: whatever follows the first head is read and dropped.
    if (socket->property("answered").toBool()) {
        socket->readAll();
        return;
    }
    // A head may arrive in pieces, so earlier bytes are put in front and the end is searched for
    // again. An unfinished head above 64 KiB ends the connection.
    const QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    const int headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        if (buffer.size() > 64 * 1024)
            socket->disconnectFromHost();
        else
            socket->setProperty("buffer", buffer);
        return;
    }
    socket->setProperty("answered", true);
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    // A malformed request line yields an empty path instead of an access out of range. "GET
    // /a.zip?x=1 HTTP/1.1" yields "/a.zip".
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    QByteArray path = requestLine.value(1);
    const int query = path.indexOf('?');
    if (query >= 0)
        path.truncate(query);
    QByteArray range;
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines.at(i).indexOf(':');
        if (colon > 0 && lines.at(i).left(colon).trimmed().toLower() == "range")
            range = lines.at(i).mid(colon + 1).trimmed();
    }
    // Appended even when empty, because requestCount() is the length of this list. A directly
    // connected slot of the signal runs before the answer and can still change the fault.
    m_ranges.append(range);
    emit requestReceived(path, range);
    answer(socket, path, range);
}

void KivoStandinFileServer::answer(QTcpSocket* socket, const QByteArray& path, const QByteArray& range)
{
    if (m_fault == Fault::Silent)
        return;
    const auto entry = m_entries.constFind(path);
    if (entry == m_entries.constEnd()) {
        socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    std::unique_ptr<QIODevice> device;
    if (entry->filePath.isEmpty()) {
        auto buffer = std::make_unique<QBuffer>();
        // The buffer holds its own reference to the bytes, so replacing the entry does not disturb
        // a running answer.
        buffer->setData(entry->bytes);
        device = std::move(buffer);
    } else {
        device = std::make_unique<QFile>(entry->filePath);
    }
    if (!device->open(QIODevice::ReadOnly)) {
        socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    const qint64 size = device->size();
    qint64 from = 0;
    bool ranged = false;
    const bool closeDelimited = m_fault == Fault::CloseDelimited || m_fault == Fault::CloseDelimitedReset;
    // Only an open-ended range counts: "bytes=100-" gives the three characters "100". Other forms,
    // such as "bytes=0-99", get the whole file with 200.
    if (range.startsWith("bytes=") && range.endsWith('-') && m_fault != Fault::IgnoreRange && !closeDelimited) {
        bool ok = false;
        const qint64 start = range.mid(6, range.size() - 7).toLongLong(&ok);
        if (ok && start >= 0) {
            ranged = true;
            from = start;
        }
    }
    int status = ranged ? 206 : 200;
    QByteArray head;
    // The last valid start is size - 1, so an empty file refuses even "bytes=0-".
    if (m_fault == Fault::Always416 || (ranged && from >= size)) {
        status = 416;
        head = "HTTP/1.1 416 " + fileServerReason(416) + "\r\nContent-Range: bytes */" + QByteArray::number(size)
            + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        socket->write(head);
        socket->disconnectFromHost();
        return;
    }
    // With 1000 bytes, a start of 200 and a cut after 300, the slice ends at 500. CutOff still
    // announces 200-999 and a length of 800; ShortRange announces 200-499 and 300.
    qint64 to = size;
    if (m_fault == Fault::CutOff || m_fault == Fault::CutOffUnannounced || m_fault == Fault::ShortRange
        || (closeDelimited && m_cutAfter > 0))
        to = qMin(size, from + m_cutAfter);
    // What the head announces: the whole rest, except for an honest short range.
    const qint64 last = m_fault == Fault::ShortRange ? to - 1 : size - 1;
    head = (closeDelimited ? "HTTP/1.0 " : "HTTP/1.1 ") + QByteArray::number(status) + ' ' + fileServerReason(status)
        + "\r\n";
    head += "Content-Type: " + entry->contentType + "\r\n";
    if (status == 206)
        head += "Content-Range: bytes " + QByteArray::number(from) + '-' + QByteArray::number(last) + '/'
            + QByteArray::number(size) + "\r\n";
    const bool chunked = m_fault == Fault::Chunked;
    if (chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else if (m_fault != Fault::CutOffUnannounced && !closeDelimited)
        head += "Content-Length: " + QByteArray::number(last + 1 - from) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    const bool slow = m_fault == Fault::Slow;
    // The streamer belongs to the socket, so its callback checks that the server still exists
    // before emitting.
    QPointer<KivoStandinFileServer> self(this);
    // A cut that lies beyond the end leaves the body whole, and a short range counts as whole
    // because it delivers all it announced.
    const bool whole = to == size || m_fault == Fault::ShortRange;
    const QByteArray servedPath = path;
    new FileStreamer(socket, std::move(device), from, to, slow ? m_slowChunk : int(kFileChunk),
                     slow ? m_slowIntervalMs : 0, m_fault == Fault::CloseDelimitedReset, chunked,
                     [self, whole, servedPath] {
                         if (self && whole)
                             emit self->bodySent(servedPath);
                     });
}
