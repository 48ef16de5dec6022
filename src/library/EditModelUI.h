#pragma once
// Changes a model the user has already published: name, licence, fee or Free, summary, and its
// pictures (up to nine; add, delete one, choose the cover). Lives for one modal run and hears the
// store's replies for that time. Picture uploads belong to the dialog: closing it aborts them,
// and no reply reaches a tile that has gone. One picture deletion runs at a time.
#include "KivoDialog.h"
#include "KivoStoreHttpOper.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>

namespace KivoStore {
class UploadModel;
}
class ImgShowUI;
class QNetworkReply;
class Ui_KivoUploadModelWin;

class EditModelUI : public KivoDialog, public KivoStore::HttpOper::HttpDelegate
{
    Q_OBJECT
public:
    EditModelUI(QString title, QWidget* parent);
    ~EditModelUI() override;

    void httpRequireResult(KivoStore::HttpOper::OperType type, const QByteArray& body) override;
    void initWidget();
    void clearImgUI();

    Ui_KivoUploadModelWin* form() const { return m_ui; }
    QList<ImgShowUI*> tiles() const { return m_tiles; }
    int pendingUploads() const { return m_uploads.size(); }

    // Files above this many whole mebibytes are refused.
    static constexpr int kMaxPictureMiB = 5;
    static constexpr int kMaxPictures = 9;

public slots:
    void onDeletePic();
    void onSetMainPic(QString url);
    void init(KivoStore::UploadModel* Model);
    void on_m_pBtnEditPicUIAddPic_clicked();
    void on_m_pBtnEditPicUISubmit_clicked();
    void freebtn_clicked();
    void slotTextChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    ImgShowUI* addTile();
    void removeTile(ImgShowUI* tile);
    void onUploadFinished(QNetworkReply* reply);
    void showFee(float price);
    void setDeleteButtonsEnabled(bool enabled);
    void abortUploads();

    Ui_KivoUploadModelWin* m_ui = nullptr;
    KivoStore::UploadModel* m_model = nullptr;
    QList<ImgShowUI*> m_tiles;
    QStringList m_chosenPaths;
    QPointer<ImgShowUI> m_pendingDelete;
    quint64 m_deleteRequest = 0;
    QMap<QNetworkReply*, QPointer<ImgShowUI>> m_uploads;
};
