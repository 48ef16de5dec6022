#pragma once
// Pictures named by the service (tiles, detail pages, reviews, library rows) come from outside, so
// every one is bounded before it costs anything:
// - only https addresses are fetched, plain http only to a loopback host (where the stand-ins
//   run); a redirect must lead to such an address too;
// - at most kMaxBytes of a body are taken: a larger announced length or body ends the transfer;
// - the picture's size is read from its header before decoding, and a picture of more than
//   kMaxPixels is not decoded; what is delivered is at most kDisplayEdge pixels on a side (no
//   label shows more), so a page of pictures costs a few megabytes each;
// - decoding runs on a small pool of worker threads, never on the GUI thread;
// - at most kMaxInFlight pictures are downloaded or decoded at a time; the rest wait in order.
// One network access manager serves every picture. GUI thread only (but decode(), any thread).
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QSize>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;
class QThreadPool;
class QUrl;

namespace KivoStore {

// One picture asked of the PictureLoader. It is a child of the owner given to fetch(); deleting
// it (or its owner) cancels it, and nothing is delivered afterwards.
class PictureRequest : public QObject
{
    Q_OBJECT
public:
    QString address() const { return m_address; }
    bool isFinished() const { return m_finished; }

signals:
    // The decoded picture; a null image when the body was no picture within the limits.
    void delivered(QImage image);
    // Nothing to show: a refused address, a network failure or a time-out.
    void failed();
    // After delivered() or failed(), once.
    void finished();

private:
    friend class PictureLoader;
    PictureRequest(const QString& address, const QSize& fitInto, int timeoutMs, QObject* owner);

    QString m_address;
    QSize m_fitInto;
    int m_timeoutMs = 0;
    bool m_finished = false;
};

class PictureLoader : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxBytes = 8 * 1024 * 1024;
    static constexpr qint64 kMaxPixels = 4096LL * 4096LL;
    static constexpr int kDisplayEdge = 1024;
    static constexpr int kMaxInFlight = 4;
    static constexpr int kDecodeThreads = 2;
    static constexpr int kTransferTimeoutMs = 30000;
    static constexpr int kMaxRedirects = 3;

    // Created on the first call as a child of the application object.
    static PictureLoader* getInstance();

    // https, or http to 127.0.0.0/8, ::1 or "localhost" (the address parsed leniently).
    static bool isAllowed(const QString& address);
    static bool isAllowed(const QUrl& url);
    // The picture in the bytes, scaled into fitInto (keeping its aspect ratio, fast) when that is
    // valid, else shrunk into kDisplayEdge x kDisplayEdge when larger; a null image for anything
    // that is not a picture within kMaxPixels. Any thread.
    static QImage decode(const QByteArray& bytes, const QSize& fitInto = QSize());

    // Queues the picture at address. The request is a child of owner (without one the caller
    // deletes it); its signals arrive on the GUI thread, never from inside this call.
    PictureRequest* fetch(const QString& address, QObject* owner, const QSize& fitInto = QSize(),
                          int timeoutMs = kTransferTimeoutMs);

    // Pictures downloading or decoding, and pictures waiting for their turn (for tests).
    int inFlight() const { return m_inFlight; }
    int waiting() const;

private:
    explicit PictureLoader(QObject* parent);
    ~PictureLoader() override;

    void pump();
    void start(PictureRequest* request);
    void onReplyFinished(QNetworkReply* reply);
    void finish(PictureRequest* request, bool delivered, const QImage& image);
    void release();

    QNetworkAccessManager* m_manager = nullptr;
    QThreadPool* m_pool = nullptr;
    QQueue<QPointer<PictureRequest>> m_queue;
    int m_inFlight = 0;
};

} // namespace KivoStore
