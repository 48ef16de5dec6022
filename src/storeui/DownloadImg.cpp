#include "DownloadImg.h"
#include "KivoLogCategories.h"

#include <QDebug>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <memory>

DownloadImg::DownloadImg(QLabel* label, QString url)
    : m_pLabel(label)
    , m_url(std::move(url))
{
}

DownloadImg::~DownloadImg()
{
    qCDebug(kivoStoreUi) << "~DownloadImg()";
}

void DownloadImg::stopAndWait()
{
    disconnect(this, &DownloadImg::sig_downloadedPixmap, nullptr, nullptr);
    // Ends the nested loop in run() even before it started (the thread's quit flag is checked
    // when a loop starts).
    quit();
    wait();
}

void DownloadImg::run()
{
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(m_url, QUrl::TolerantMode));
    request.setTransferTimeout(kTransferTimeoutMs);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QEventLoop loop;
    connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    if (!reply->isFinished()) {
        reply->abort();
        return;
    }
    if (reply->error() != QNetworkReply::NoError)
        return;
    emit sig_downloadedPixmap(m_pLabel, QImage::fromData(reply->readAll()));
}
