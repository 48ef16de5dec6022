#include "UploadModelItem.h"

#include "KivoStorePictureFetch.h"
#include "KivoStoreUploadModel.h"
#include "UploadModelStateUI.h"

#include <QNetworkReply>
#include <QPixmap>
#include <QTimer>

UploadModelItem::UploadModelItem(KivoStore::UploadModel* model, QObject* parent)
    : TabelItem(parent)
    , m_model(model)
{
    if (!model)
        return;
    setName(model->modelName());
    m_time = model->createTime();
    connect(this, &UploadModelItem::sig_setPixmap, this, &UploadModelItem::slot_setPixmap, Qt::QueuedConnection);
    m_reply = KivoStorePictureFetch::fetch(model->imgs());
    if (!m_reply)
        return;
    m_timeout = new QTimer(this);
    m_timeout->setSingleShot(true);
    connect(m_timeout, &QTimer::timeout, this, &UploadModelItem::stopDownload);
    m_timeout->start(kPictureTimeoutMs);
    QNetworkReply* reply = m_reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        m_timeout->stop();
        if (reply->error() == QNetworkReply::NoError)
            emit sig_setPixmap(QImage::fromData(reply->readAll()));
        m_reply = nullptr;
        reply->deleteLater();
    });
}

UploadModelItem::~UploadModelItem()
{
    stopDownload();
    if (m_pState && !m_pState->parent())
        delete m_pState.data();
}

void UploadModelItem::stopDownload()
{
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

UploadModelStateUI* UploadModelItem::pWidgetUploadModelState()
{
    // As the picture cell: a badge placed in a table before is the table's (see TabelItem).
    if (!m_pState || m_pState->parent())
        m_pState =
            new UploadModelStateUI(static_cast<KivoStore::UploadModel::ModelLevel>(m_model ? m_model->Level() : -1));
    return m_pState;
}

void UploadModelItem::slot_setPixmap(QImage image)
{
    if (image.isNull())
        return;
    setImg(QPixmap::fromImage(image));
}
