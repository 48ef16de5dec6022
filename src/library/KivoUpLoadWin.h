#pragma once
// Publishes the scene just sliced in the work area to the store: the user describes the model,
// the window has the work area write the project file, packs job file, project file and three
// view snapshots into a ZIP archive on its own thread and posts it with the model information in
// one multipart request. Created once, hidden, by the work area page; shown and hidden from then
// on. The archive is hashed and posted from disk (see KivoUploadBodyDevice).
//
// A publication goes editing -> preparing -> archiving -> uploading -> finished; every failed
// step ends it: the controls come back, Cancel is disabled and the reason is in the error line.
#include "KivoSliceResult.h"

#include <QBuffer>
#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QMap>
#include <QNetworkReply>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QThread>
#include <QWidget>

class ImgShowUI;
class KivoPrepareUpload;
class KivoUploadWorker;
class QNetworkAccessManager;
class Ui_KivoUploadModelWin;

class KivoUpLoadWin : public QWidget
{
    Q_OBJECT
public:
    explicit KivoUpLoadWin(QWidget* parent = nullptr);
    ~KivoUpLoadWin() override;

    void init();
    void setChildrenEnable(bool enable);
    void clearImgUI();
    // The page the outcome boxes are parented to (the work area page).
    void setWorkAreaPage(QWidget* page) { m_page = page; }
    Ui_KivoUploadModelWin* form() const { return m_ui; }
    QString sliceBaseName() const { return m_sliceName; }
    // The job whose facts the upload sends.
    const KivoSliceResult& sliceJob() const { return m_job; }
    QNetworkReply* uploadInProgress() const { return m_reply; }

    static QByteArray boundary() { return "----Djnc8rZTZvdeZcewtphm"; }
    // Has the work area page make this window (KivoUploadWindowFactory); the library page does
    // this when it is built, before the work area page.
    static void installInWorkArea();

signals:
    void compressFiles(QStringList filesName, QString compressedName, QByteArray mPrintInfo);
    void compressFromDevice(QMap<QString, QIODevice*> devices, QString compressedName, QByteArray mPrintInfo);
    void prepareSceneFile(QString fileName);
    // A publication ended (success, failure at any step, cancel): tests and the work area wait
    // on it.
    void publicationEnded();

public slots:
    void compressFile();
    // The work area could not write the project file (no path, no model, writer failure).
    void onPrepareSceneFileFailed();
    // The last job sliced: its file is uploaded and its facts are the upload's.
    void onSliceJobMade(const KivoSliceResult& job);
    // A job file of that type: the held job when it names it, else a job whose facts are not
    // known, which the window names but never packs.
    void onSliceNameChanged(QString name, QString type);
    void prepareKivo();
    void uploadInfo(QString zipFile, QByteArray mPrintInfo);
    void replyFinished(QNetworkReply* reply);
    void upLoadError(QNetworkReply::NetworkError errorCode);
    void OnUploadProgressOne(qint64 bytesSent, qint64 bytesTotal);
    void addImages();
    void delImages();
    void freebtn_clicked();
    void onCloseBtnClicked();
    void onCancelBtnClicked();
    void slotTextChanged();
    void onCompressFinished(QString compressedFiles, QByteArray mPrintInfo);

protected:
    void paintEvent(QPaintEvent* event) override;
    void drawShadow(QPainter& painter);
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QString projectPath() const;
    void failPreparation(const QString& reason);
    void setBar(const QString& text, int percent);
    QWidget* boxParent() const;

    Ui_KivoUploadModelWin* m_ui = nullptr;
    QString m_sliceName;
    KivoSliceResult m_job;
    QNetworkAccessManager* m_network = nullptr;
    KivoPrepareUpload* m_prepare = nullptr;
    KivoUploadWorker* m_worker = nullptr;
    QThread m_thread;
    QBuffer m_topView;
    QBuffer m_frontView;
    QBuffer m_perspectiveView;
    QStringList m_chosenPaths;
    QList<ImgShowUI*> m_tiles;
    QPointer<QNetworkReply> m_reply;
    QPointer<QWidget> m_page;
    bool m_preparing = false;
    bool m_dragging = false;
    QPoint m_dragOffset;
};
