/*
 * Downloads pictures and decodes them off the loader's thread, within limits on transfers, bytes
 * and pixels. fetch() queues a request, pump() moves it to start() when a slot is free, and the
 * finished transfer goes to decode() on the pool. The image is posted back to the loader's thread,
 * where finish() tells the request and release() gives the slot to the next one. Requests belong
 * to their owners and may vanish at any point, so they are held through QPointer.
 */
#include "KivoStorePictureLoader.h"

#include "KivoStoreImpl.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThreadPool>
#include <QUrl>

namespace KivoStore {

namespace {

const char* const kBodyProperty = "kivoPictureBody";
const char* const kTooLargeProperty = "kivoPictureTooLarge";

// The body so far is kept on the reply itself, so it goes with the reply. It is taken out while
// it grows, so that appending does not copy what came before.
QByteArray takeBody(QNetworkReply* reply)
{
    QByteArray body = reply->property(kBodyProperty).toByteArray();
    reply->setProperty(kBodyProperty, QVariant());
    return body;
}

} // namespace

PictureRequest::PictureRequest(const QString& address, const QSize& fitInto, int timeoutMs, QObject* owner)
    : QObject(owner)
    , m_address(address)
    , m_fitInto(fitInto)
    , m_timeoutMs(timeoutMs)
{
}

PictureLoader* PictureLoader::getInstance()
{
    // Goes null when the application object deletes the loader, so a later call never returns a
    // dead pointer.
    static QPointer<PictureLoader> instance;
    if (!instance)
        instance = new PictureLoader(QCoreApplication::instance());
    return instance;
}

PictureLoader::PictureLoader(QObject* parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
    , m_pool(new QThreadPool(this))
{
    m_pool->setMaxThreadCount(kDecodeThreads);
}

PictureLoader::~PictureLoader()
{
    // Decodes still running hold a pointer to the loader until they have posted their result.
    m_pool->waitForDone();
}

bool PictureLoader::isAllowed(const QString& address)
{
    // Parsed in the same mode as in start(), so the address checked is the one requested.
    return Impl::isSafeAddress(QUrl(address, QUrl::TolerantMode));
}

bool PictureLoader::isAllowed(const QUrl& url)
{
    return Impl::isSafeAddress(url);
}

// Every failure gives a null image. Uses only its arguments and constants, as it runs on pool
// threads.
QImage PictureLoader::decode(const QByteArray& bytes, const QSize& fitInto)
{
    if (bytes.isEmpty() || bytes.size() > kMaxBytes)
        return QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&buffer);
    // The size comes from the header, before anything is allocated for the pixels; a format that
    // cannot tell it is not decoded.
    const QSize size = reader.size();
    // Multiplied in 64 bits: 50000 x 50000 is 2.5 billion, more than a 32-bit int holds.
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxPixels)
        return QImage();
    QImage image;
    if (!reader.read(&image))
        return QImage();
    if (qint64(image.width()) * image.height() > kMaxPixels)
        return QImage();
    // Scales up as well as down: 400 x 200 into 100 x 100 gives 100 x 50. Without a valid box,
    // only pictures beyond kDisplayEdge are resized.
    if (fitInto.isValid())
        return image.scaled(fitInto, Qt::KeepAspectRatio, Qt::FastTransformation);
    if (image.width() > kDisplayEdge || image.height() > kDisplayEdge)
        return image.scaled(QSize(kDisplayEdge, kDisplayEdge), Qt::KeepAspectRatio, Qt::FastTransformation);
    return image;
}

PictureRequest* PictureLoader::fetch(const QString& address, QObject* owner, const QSize& fitInto, int timeoutMs)
{
    auto* request = new PictureRequest(address, fitInto, timeoutMs, owner);
    m_queue.enqueue(request);
    // Queued, so the caller can connect to the request before a refused address makes it fail.
    QMetaObject::invokeMethod(this, &PictureLoader::pump, Qt::QueuedConnection);
    return request;
}

// Requests destroyed while queued stay in the queue until pump() reaches them, so only live ones
// count.
int PictureLoader::waiting() const
{
    int count = 0;
    for (const QPointer<PictureRequest>& request : m_queue)
        count += request ? 1 : 0;
    return count;
}

void PictureLoader::pump()
{
    while (!m_queue.isEmpty()) {
        const QPointer<PictureRequest> next = m_queue.head();
        if (!next) {
            m_queue.dequeue();
            continue;
        }
        // Tested before the slot limit, because a refusal needs no slot. The entry leaves the
        // queue before finish(), whose listeners may call fetch() or delete the request.
        if (!isAllowed(next->address())) {
            m_queue.dequeue();
            finish(next, false, QImage());
            continue;
        }
        // The request stays at the head; release() calls pump() again.
        if (m_inFlight >= kMaxInFlight)
            return;
        m_queue.dequeue();
        start(next);
    }
}

void PictureLoader::start(PictureRequest* request)
{
    QNetworkRequest netRequest(QUrl(request->address(), QUrl::TolerantMode));
    // Counted bytes are the picture's own: no transfer compression for a decoder to inflate.
    netRequest.setRawHeader("Accept-Encoding", "identity");
    netRequest.setTransferTimeout(request->m_timeoutMs);
    netRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    netRequest.setMaximumRedirectsAllowed(kMaxRedirects);
    QNetworkReply* reply = m_manager->get(netRequest);
    ++m_inFlight;
    QPointer<PictureRequest> guarded(request);

    // The flag must be set before abort(), which makes the reply emit finished(); that handler
    // reads it.
    const auto tooLarge = [reply] {
        reply->setProperty(kTooLargeProperty, true);
        reply->setProperty(kBodyProperty, QVariant());
        reply->abort();
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, tooLarge] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > kMaxBytes)
            tooLarge();
    });
    connect(reply, &QNetworkReply::readyRead, this, [reply, tooLarge] {
        if (reply->property(kTooLargeProperty).toBool()) {
            reply->readAll();
            return;
        }
        QByteArray body = takeBody(reply);
        // One byte past the limit is enough to know.
        body += reply->read(kMaxBytes + 1 - body.size());
        // With a limit of 10 and 8 bytes held, at most 3 more are read, and a total of 11 ends the
        // transfer.
        if (body.size() > kMaxBytes)
            tooLarge();
        else
            reply->setProperty(kBodyProperty, body);
    });
    connect(reply, &QNetworkReply::redirected, this, [reply](const QUrl& target) {
        if (Impl::isSafeAddress(target))
            emit reply->redirectAllowed();
        else
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, guarded] {
        reply->deleteLater();
        // The request is gone, so nobody is told, but the slot must still be returned: each path
        // through this handler leads to exactly one release().
        if (!guarded) {
            release();
            return;
        }
        // Tested before the error, since the abort also leaves an error on the reply. An oversized
        // picture counts as delivered with a null image, not as failed.
        if (reply->property(kTooLargeProperty).toBool()) {
            finish(guarded, true, QImage());
            release();
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            finish(guarded, false, QImage());
            release();
            return;
        }
        // Collects what arrived after the last readyRead; a body that ends one byte over the limit
        // is refused by decode().
        QByteArray body = takeBody(reply);
        body += reply->read(kMaxBytes + 1 - body.size());
        const QSize fitInto = guarded->m_fitInto;
        // The slot stays taken until the decode has reported back.
        m_pool->start([this, guarded, body, fitInto] {
            // The worker only carries the guard along; it is tested back on the loader's thread,
            // where the request cannot be destroyed between test and use.
            const QImage image = decode(body, fitInto);
            QMetaObject::invokeMethod(
                this,
                [this, guarded, image] {
                    if (guarded)
                        finish(guarded, true, image);
                    release();
                },
                Qt::QueuedConnection);
        });
    });
    // A request given up ends its transfer.
    connect(request, &QObject::destroyed, reply, [reply] { reply->abort(); });
}

void PictureLoader::finish(PictureRequest* request, bool delivered, const QImage& image)
{
    // A listener of the first signal may delete the request, so the guard is checked before
    // finished() is emitted.
    QPointer<PictureRequest> guarded(request);
    request->m_finished = true;
    if (delivered)
        emit request->delivered(image);
    else
        emit request->failed();
    if (guarded)
        emit guarded->finished();
}

void PictureLoader::release()
{
    // Lowered before pump(), which would otherwise still find the slot taken.
    --m_inFlight;
    pump();
}

} // namespace KivoStore
