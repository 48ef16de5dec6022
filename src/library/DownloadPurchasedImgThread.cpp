#include "DownloadPurchasedImgThread.h"

#include "KivoPurchasePaths.h"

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
    stop();
    wait();
}

void DownloadPurchasedImgThread::stop()
{
    QMutexLocker lock(&m_mutex);
    m_stopping = true;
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
        QNetworkReply* reply = manager->get(QNetworkRequest(url));
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
        bool stopping = false;
        {
            QMutexLocker lock(&m_mutex);
            stopping = m_stopping;
            m_loop = &loop;
        }
        if (!stopping)
            loop.exec();
        {
            QMutexLocker lock(&m_mutex);
            m_loop = nullptr;
        }
        image = QImage::fromData(reply->readAll());
        // The manager takes its replies with it.
    }
    emit sig_setPixmap(image);
}
