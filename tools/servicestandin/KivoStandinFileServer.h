#pragma once
// A loopback HTTP server for the files the store hands out by address (job files, pictures). It
// answers GET with the whole file or, for "Range: bytes=N-", with 206 and the rest of it; a start
// at or past the end gets 416 with "Content-Range: bytes */<size>". The body is streamed from
// memory or from a file in chunks, so a file of hundreds of megabytes costs no more memory than a
// few chunks. Knobs make the faults a client must survive: 200 to a ranged request, 416 always, a
// body cut off after some bytes (with the whole length announced, or with no length so that the
// close marks the end), a 200 ended only by the close (cleanly or by a reset), a 206 that honestly covers only part of the rest, a slow stream, a
// chunked stream and a server that never answers. One request per connection. GUI (or any one) thread.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

class KivoStandinFileServer : public QObject
{
    Q_OBJECT
public:
    enum class Fault
    {
        None,
        IgnoreRange, // every request gets 200 and the whole file
        Always416,   // every request gets 416 with the file's size
        CutOff,      // the announced length is whole, the connection closes after cutAfter bytes
        CutOffUnannounced, // no Content-Length; the connection closes after cutAfter bytes
        ShortRange,        // a 206 whose Content-Range and Content-Length cover only cutAfter bytes
        // An HTTP/1.0-style 200 to any request: no length and no chunking, the close ends the
        // body. The whole file, or only cutAfter bytes when that is above 0.
        CloseDelimited,
        CloseDelimitedReset, // as CloseDelimited, but the connection is reset after cutAfter bytes
        Slow,        // slowChunk bytes every slowIntervalMs
        Chunked,     // the answer in chunked transfer coding, with no Content-Length
        Silent,      // the request is read and never answered
    };

    explicit KivoStandinFileServer(QObject* parent = nullptr);
    ~KivoStandinFileServer() override;

    bool listen(quint16 port = 0);
    quint16 port() const;
    // "http://127.0.0.1:<port>".
    QString baseUrl() const;

    void serveBytes(const QByteArray& path, const QByteArray& bytes,
                    const QByteArray& contentType = "application/octet-stream");
    void serveFile(const QByteArray& path, const QString& filePath,
                   const QByteArray& contentType = "application/octet-stream");

    void setFault(Fault fault) { m_fault = fault; }
    void setCutAfter(qint64 bytes) { m_cutAfter = bytes; }
    void setSlow(int chunkBytes, int intervalMs)
    {
        m_slowChunk = chunkBytes;
        m_slowIntervalMs = intervalMs;
    }

    // The "Range" header of every GET received so far ("" for none), in arrival order.
    const QList<QByteArray>& ranges() const { return m_ranges; }
    int requestCount() const { return m_ranges.size(); }

signals:
    void requestReceived(const QByteArray& path, const QByteArray& range);
    // A body was written whole (not for a cut-off or silent answer).
    void bodySent(const QByteArray& path);

private:
    struct Entry
    {
        QByteArray bytes;
        QString filePath;
        QByteArray contentType;
    };
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const QByteArray& path, const QByteArray& range);

    QTcpServer* m_server = nullptr;
    QHash<QByteArray, Entry> m_entries;
    QList<QByteArray> m_ranges;
    Fault m_fault = Fault::None;
    qint64 m_cutAfter = 0;
    int m_slowChunk = 1024;
    int m_slowIntervalMs = 50;
};
