#pragma once
// One row of the purchased table: the store record it shows (owned by the account session), the
// purchase time, author and printer type, the picture fetched by its own thread, the
// "Download/Print" control and the Comment button. The two cell widgets belong to the table once
// placed there; a row that was never shown deletes them itself. Destroying a row ends and joins
// its picture thread.
#include "DownloadPurchasedImgThread.h"
#include "TabelItem.h"

#include <QImage>
#include <QPointer>
#include <QString>

namespace KivoStore {
class BuyedModel;
}
class CommitWidget;
class DownLoadBtnUI;
class QWidget;

class PurchasedItem : public TabelItem
{
    Q_OBJECT
public:
    PurchasedItem(KivoStore::BuyedModel* model, QObject* parent);
    ~PurchasedItem() override;

    KivoStore::BuyedModel* model() const { return m_model; }
    // Creates the folder (one level) when missing and hands it to the download control.
    void setSaveFilePath(const QString& path);
    QString saveFilePath() const { return m_saveFilePath; }
    void setFileUrl(QString url, int code, QString name);
    // Starts the picture download.
    void setImgPath(QString url);

    // Each setter keeps the stored text when the new one is empty.
    void setTime(const QString& time);
    QString getTime() const { return m_time; }
    void setAuthor(const QString& author);
    QString getAuthor() const { return m_author; }
    void setPrintType(const QString& type);
    QString getPrintType() const { return m_printType; }

    QWidget* pBtnDownload() const;
    DownLoadBtnUI* downloadControl() const;
    QWidget* getPWidgetCommit() const;
    QString getFilePath() const;
    bool isDownloading() const;
    bool hasFile(QString path) const;
    void initConn();
    DownloadPurchasedImgThread& pictureThread() { return m_thread; }

signals:
    void sig_startPrint(int kind);

public slots:
    void onCommit();
    void slot_setPixmap(QImage image);

private:
    KivoStore::BuyedModel* m_model = nullptr;
    QString m_saveFilePath;
    QString m_time;
    QString m_author;
    QString m_printType;
    DownloadPurchasedImgThread m_thread;
    QPointer<DownLoadBtnUI> m_pBtnDownload;
    QPointer<CommitWidget> m_pCommit;
};
