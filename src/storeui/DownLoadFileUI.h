#pragma once
#include <QDialog>
#include <QList>
#include <QNetworkAccessManager>
#include <QSslError>
#include <QUrl>

#include <QAuthenticator>
class QFile;
class QLabel;
class QNetworkReply;
class QProgressBar;
class QPushButton;

// Downloads one file from a URL into a folder the user picks, with progress and Cancel. Every
// model tile keeps one hidden; no page starts a download with it. No credentials are supplied
// and no TLS error is ignored, so such downloads end as failures. GUI thread only.
class DownLoadFileUI : public QDialog
{
    Q_OBJECT
public:
    explicit DownLoadFileUI(QWidget* parent = nullptr);
    ~DownLoadFileUI() override;

    // Chooses the target (downloadFile), shows the dialog and sends the GET whether or not a
    // target file was opened.
    void startRequest(QString url);

    // The saved file's name for a URL: its last path component, decoded, with separators and
    // ".." removed so it always names a file inside the chosen folder; "index.html" when empty.
    static QString fileNameFor(const QUrl& url);

    QProgressBar* progressBar() const { return m_pProgress_bar; }
    QString targetPath() const;

public slots:
    void downloadFile(QString url);
    void cancelDownload();
    void on_m_pBtnCancel_clicked();
    void httpReadyRead();
    void updateDataReadProgress(qint64 bytesRead, qint64 totalBytes);
    void httpFinished();
    void enableDownloadButton() {}
    void slotAuthenticationRequired(QNetworkReply*, QAuthenticator*) {}
    void sslErrors(QNetworkReply*, const QList<QSslError>&) {}

private:
    QLabel* m_pDownLoadFileName = nullptr;
    QProgressBar* m_pProgress_bar = nullptr;
    QPushButton* m_pBtnCancel = nullptr;
    QUrl m_url;
    QNetworkAccessManager m_qnam;
    QNetworkReply* m_pReply = nullptr;
    QFile* m_pFile = nullptr;
    bool m_httpRequestAborted = false;
};
