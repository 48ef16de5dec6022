#pragma once
// One picture of a model in the store windows (edit dialog, publishing window): the picture, a
// delete button, the "Cover" mark, "Set as Cover" on a right click inside the picture, and the
// progress of the picture's upload. The tile changes nothing on the service by itself: its two
// signals go to the window, and it uploads only when setImgFilePath asks it to.
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QNetworkReply;
class QProgressBar;
class QPushButton;

namespace KivoStore {
class PictureRequest;
}

class ImgShowUI : public QWidget
{
    Q_OBJECT
public:
    explicit ImgShowUI(QWidget* parent = nullptr);
    ~ImgShowUI() override;

    // Stores the service path; with download, fetches it through the store's bounded picture
    // loader and shows the picture when it arrives (a refused address, a failure or a body that is
    // no picture within the loader's limits leaves the label empty).
    void setImgUrlPath(const QString& path, bool download);
    // Shows the local file and starts its upload as a new picture of the model; the reply is the
    // caller's (it reads the stored path from it). The tile follows the upload's progress.
    QNetworkReply* setImgFilePath(int modelId, const QString& path);
    void setIsMainPicture(bool isMain);
    bool getIsMainPicture() const { return m_isMain; }
    QString getImgFileLocPath() const { return m_localPath; }
    QString getImgFileURL() const { return m_urlPath; }

    void initWidget();
    void initConn();

    QLabel* label = nullptr;
    QProgressBar* m_pProgressBarDownloadPro = nullptr;
    QPushButton* deleteButton() const { return m_pBtnDelete; }
    QLabel* coverMark() const { return m_pLabelCover; }

signals:
    void sig_deletePicture();
    void sig_setMainPic(QString path);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

public slots:
    // The upload's progress: the bar shows while bytes go out and hides when all are sent.
    void onUploadProgress(qint64 sent, qint64 total);

private:
    QString m_localPath;
    QString m_urlPath;
    bool m_isMain = false;
    QPushButton* m_pBtnDelete = nullptr;
    QLabel* m_pLabelCover = nullptr;
    QPointer<KivoStore::PictureRequest> m_download;
};
