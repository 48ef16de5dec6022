#pragma once
// One row of the uploaded-model table: the record it shows (owned by the account's list), its
// creation time, its review badge and its picture, fetched once from the record's picture address.
// The badge, like the picture cell, is made when the table asks for it and belongs to the table's
// cell from then on. The picture comes through the store's bounded picture loader; deleting the
// row cancels a download still running.
#include "TabelItem.h"

#include <QImage>
#include <QPointer>
#include <QString>

namespace KivoStore {
class PictureRequest;
class UploadModel;
} // namespace KivoStore
class UploadModelStateUI;

class UploadModelItem : public TabelItem
{
    Q_OBJECT
public:
    explicit UploadModelItem(KivoStore::UploadModel* model, QObject* parent = nullptr);
    ~UploadModelItem() override;

    KivoStore::UploadModel* model() const { return m_model; }
    QString time() const { return m_time; }
    UploadModelStateUI* pWidgetUploadModelState();

    // How long a picture download may take before it is given up.
    static constexpr int kPictureTimeoutMs = 7000;

signals:
    void sig_setPixmap(QImage image);

public slots:
    void slot_setPixmap(QImage image);

private:
    KivoStore::UploadModel* m_model = nullptr;
    QString m_time;
    QPointer<UploadModelStateUI> m_pState;
};
