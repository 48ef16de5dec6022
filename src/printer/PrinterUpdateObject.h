#pragma once
// Updates one printer's firmware: downloads the archive from the address the online service gave,
// checks that the download is complete, announces size and MD5 digest to the printer
// (UPDATE_START) and, on the printer's answer, hands the file to a SendFileThread that sends it
// in pieces and asks the printer to check it. The page installs after a good check.
//
// The page is any QObject with the printer control page's signals
// sendUpdateCommand(UPDATE_COMMAND, void*, int) and sig_recevicedCommand(UPDATE_COMMAND, void*,
// int); it is not owned. GUI thread only, apart from the sending thread.
//
// The download goes into the application's cache folder ("firmware" below it) under the address's
// file name with separators stripped (an empty, "." or ".." name becomes kFallbackName), written
// through QSaveFile: only a complete download (HTTP 200, no network error, the size of the
// Content-Length when given) is committed and announced. Redirects (302) are followed at most
// kMaxRedirects times and never from https to http. Any failure emits sig_hasError() once, then
// sig_failed() with the title and text of the box the page shows, and leaves no file. The owner disposes of the updater with deleteLater.
//
// The printer's answers are waited for at most answerWait(): the answer to the start, and after
// the last piece the answer to the archive check (which the page handles). An empty start answer,
// a missing answer or abortUpload() (the page lost its link to the printer) end the update the
// same way as a failed download: sig_hasError(), the sending thread stopped, sig_failed().
#include "PrinterCommandKinds.h"

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

class KivoDefaltProgressHandler;
class QSaveFile;
class QTimer;
class SendFileThread;

class PrinterUpdateObject : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxRedirects = 10;
    static const QString kFallbackName;

    // Starts the download (after the start delay) at once.
    PrinterUpdateObject(QString address, QObject* page, QObject* parent = nullptr);
    // Stops a running sending thread; it is deleted once its run has ended.
    ~PrinterUpdateObject() override;

    // The wait before each request (1000 ms) for updaters made from now on; for tests.
    static void setStartDelay(int ms);
    // How long the printer may take to answer the start and the archive check (15000 ms), for
    // updaters made from now on; for tests.
    static void setAnswerWait(int ms);
    // The folder downloads go to.
    static QString downloadFolder();
    // The file name of an address's last path part, fully decoded and made safe as a file name.
    static QString safeFileName(const QUrl& address);
    // The UPDATE_START payload: size (low 32 bits, big-endian), the digest text, four zero bytes.
    static QByteArray startPayload(quint64 size, const QByteArray& md5Hex);

    QString address() const { return m_address.toString(); }
    QString filePath() const;
    QString md5() const { return m_md5; }
    // Whether a sending thread was started.
    bool isSending() const { return !m_sendThread.isNull(); }

    void initDownfile();
    void initWidget() { initDownfile(); }
    void initConn();
    // The page's link to the printer is gone: nothing more can arrive. The update fails from the
    // event loop.
    void abortUpload();

public slots:
    void httpFinished();
    void onDownError(QNetworkReply::NetworkError code);
    void httpReadyRead();
    void updateDataReadProgress(qint64 received, qint64 total);
    void handleUpdateCommand(UPDATE_COMMAND commtype, void* data, int dataSize);
    void sendfileprogress(qint64 read);
    void onRedirected(const QUrl& url);
    void on_m_pBtnCancelUpdate_clicked();
    QString getFileMD5(const QString& filename);

signals:
    void sig_hasError();
    void sig_setThreadRunning(bool running);
    // The words for the user, translated; the updater shows no window itself.
    void sig_failed(const QString& title, const QString& text);
    // Re-emitted as the page's sendUpdateCommand.
    void sendUpdateCommand(UPDATE_COMMAND type, void* data, int datasize);

private:
    void sendRequest();
    void fail(const QString& title, const QString& text, const QString& reason);
    void failUpload(const QString& reason);
    void onSendingEnded();
    void dropReply();

    QUrl m_address;
    QString m_fileName;
    QString m_md5;
    QObject* m_page = nullptr;
    std::unique_ptr<KivoDefaltProgressHandler> m_progress;
    qint64 m_received = 0;
    qint64 m_doubleTotal = 0;
    int m_redirects = 0;
    bool m_failed = false;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QSaveFile> m_file;
    QTimer* m_startTimer = nullptr;
    QTimer* m_answerTimer = nullptr;
    QPointer<SendFileThread> m_sendThread;
};
