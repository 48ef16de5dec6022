/*
 * Waits for a network reply inside a local event loop on the worker thread, then decodes what was
 * read and emits it. The size checks, the timer, the reply's end and stop() all finish the wait by
 * quitting that loop. stop() reaches it through m_loop, which the mutex guards together with
 * m_stopping.
 */
#include "DownloadPurchasedImgThread.h"

#include "KivoPurchasePaths.h"
#include "KivoStorePictureLoader.h"

#include <QEventLoop>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <memory>

DownloadPurchasedImgThread::DownloadPurchasedImgThread()
    : QThread(nullptr)
{
}

DownloadPurchasedImgThread::~DownloadPurchasedImgThread()
{
    // The thread must be out of run() before the members it uses are destroyed.
    stop();
    wait();
}

void DownloadPurchasedImgThread::stop()
{
    QMutexLocker lock(&m_mutex);
    m_stopping = true;
    // A queued quit is kept until the loop runs; a direct one arriving before exec() would be
    // lost.
    if (m_loop)
        QMetaObject::invokeMethod(m_loop, "quit", Qt::QueuedConnection);
}

void DownloadPurchasedImgThread::run()
{
    const QUrl url(m_url, QUrl::TolerantMode);
    QImage image;
    if (KivoPurchasePaths::isFetchable(url)) {
        auto manager = std::make_unique<QNetworkAccessManager>();
        QEventLoop loop;
        QNetworkRequest request(url);
        // Counted bytes are the picture's own: no transfer compression for a decoder to inflate.
        request.setRawHeader("Accept-Encoding", "identity");
        QNetworkReply* reply = manager->get(request);
        // The body is held only up to the picture limit: more ends the wait at once.
        constexpr qint64 kLimit = KivoStore::PictureLoader::kMaxBytes;
        reply->setReadBufferSize(kLimit + 1);
        bool tooLarge = false;
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > kLimit) {
                tooLarge = true;
                loop.quit();
            }
        });
        QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64) {
            if (received > kLimit) {
                tooLarge = true;
                loop.quit();
            }
        });
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
        bool stopping = false;
        {
            // Flag and pointer change hands under one lock: an earlier stop() is seen here, a
            // later one finds the loop.
            QMutexLocker lock(&m_mutex);
            stopping = m_stopping;
            m_loop = &loop;
        }
        if (!stopping)
            loop.exec();
        {
            // Cleared before the loop leaves scope, so stop() cannot post to a dead object.
            QMutexLocker lock(&m_mutex);
            m_loop = nullptr;
        }
        if (!tooLarge)
            image = KivoStore::PictureLoader::decode(reply->read(kLimit + 1));
        // The manager takes its replies with it.
    }
    emit sig_setPixmap(image);
}
