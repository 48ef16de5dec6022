/*
 * Wraps one request to the shared picture loader, passing its image on together with the label and
 * making sure that finished() is announced once, whether the request ends by itself or is stopped.
 */
#include "DownloadImg.h"
#include "KivoLogCategories.h"

#include "KivoStorePictureLoader.h"

#include <QDebug>

DownloadImg::DownloadImg(QLabel* label, QString url)
    : m_pLabel(label)
    , m_url(std::move(url))
{
}

DownloadImg::~DownloadImg()
{
    qCDebug(kivoStoreUi) << "~DownloadImg()";
}

void DownloadImg::start()
{
    if (m_request || m_finished)
        return;
    m_request = KivoStore::PictureLoader::getInstance()->fetch(m_url, this);
    connect(m_request, &KivoStore::PictureRequest::delivered, this,
            [this](const QImage& image) { emit sig_downloadedPixmap(m_pLabel, image); });
    connect(m_request, &KivoStore::PictureRequest::finished, this, [this] {
        m_finished = true;
        emit finished();
    });
}

void DownloadImg::stopAndWait()
{
    disconnect(this, &DownloadImg::sig_downloadedPixmap, nullptr, nullptr);
    if (m_finished)
        return;
    // Deleting the request also drops its connections, so the finished() below is the only one
    // listeners get.
    delete m_request.data();
    m_finished = true;
    emit finished();
}
