#include "UploadModelItem.h"

#include "KivoStorePictureLoader.h"
#include "KivoStoreUploadModel.h"
#include "UploadModelStateUI.h"

#include <QPixmap>

UploadModelItem::UploadModelItem(KivoStore::UploadModel* model, QObject* parent)
    : TabelItem(parent)
    , m_model(model)
{
    if (!model)
        return;
    setName(model->modelName());
    m_time = model->createTime();
    connect(this, &UploadModelItem::sig_setPixmap, this, &UploadModelItem::slot_setPixmap, Qt::QueuedConnection);
    // The request is the row's child: deleting the row cancels it.
    KivoStore::PictureRequest* picture =
        KivoStore::PictureLoader::getInstance()->fetch(model->imgs(), this, QSize(), kPictureTimeoutMs);
    connect(picture, &KivoStore::PictureRequest::delivered, this, &UploadModelItem::sig_setPixmap);
}

UploadModelItem::~UploadModelItem()
{
    if (m_pState && !m_pState->parent())
        delete m_pState.data();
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
