#pragma once
// The "Download/Print" cell of a purchased row: asks for the model's licence terms, downloads the
// job file into the account's purchase folder with resume, and then offers Print. Three faces
// tell the state: Download (idle), progress with a cancel button (downloading) and Print (the
// file is present).
//
// Resume: bytes go to "<target>_tmp", kept open while the download runs; a new start asks for
// "bytes=<size of the partial file>-". Only a 206 whose Content-Range starts at that offset is
// appended; a 200 rewrites the partial file from its start; a 416 whose total equals the partial
// file's size completes it, any other 416 (or a 206 at another offset) starts again from 0. An
// error page is never written into the file. The partial file survives errors, logout and the
// control's destruction; only Cancel deletes it.
//
// Memory and threads: the reply reads ahead at most kReadBufferBytes; the GUI thread takes the
// body from it in blocks and hands them to a KivoPartialFileWriter, which writes them on a
// thread of its own. While more than kMostPendingBytes wait for the disk the body stays in the
// reply, whose full buffer stops the network thread reading, so a job of any size costs a few
// megabytes and a slow disk never stalls the window. The reply's end waits for its last bytes to
// reach the file before anything is decided.
//
// Completion: the partial file is complete when every write succeeded and the file has the size
// the answer announced (the Content-Range total of a 206, the Content-Length of a 200). A body
// that ends short, a 206 that covers only part of the rest, or a failed write keeps the partial
// file for a later resume, returns the row to Download and says why. When the partial file cannot
// be opened the transfer is abandoned at once instead of piling up in memory.
//
// Only a job is offered for Print: a complete file is moved into place only when it is a whole
// layer job file (KivoJobFileIndex::isWholeLayerFile: either format, its layer records walked to
// the summary records that end it). One that fails (an error page sent as a 200, an archive,
// zeroed data) is deleted and the user told (any deletion here renames the file aside at once and
// removes it on a pool thread, so a file of gigabytes never stalls the window; the check reads a
// job of any size, past 2 GiB too); a 200 ended by the close with neither a length nor
// chunked framing that fails may be a cut job, so it is kept for a resume. A file larger than
// 4 MiB (setInlineCheckBytes) is checked on a thread of its own while the row shows its progress
// face; Cancel and logout drop that check's result.
#include "KivoStoreUser.h"

#include <QNetworkReply>
#include <QString>
#include <QWidget>

class KivoPartialFileWriter;
class QNetworkAccessManager;
class QProgressBar;
class QPushButton;

class DownLoadBtnUI : public QWidget, public KivoStore::User::UserDelegate
{
    Q_OBJECT
public:
    explicit DownLoadBtnUI(QWidget* parent = nullptr);
    ~DownLoadBtnUI() override;

    void userLogout() override;

    void setSaveFilePath(const QString& folder);
    void setLicenseContents(int code) { m_licenseCode = code; }
    // Assigns only a different address.
    void setKStlFileUrl(const QString& url);
    // The file name is the model name, "_" and the address's second "_" field; a file already at
    // the target offers Print at once.
    void setDownfileName(const QString& name);
    void setProgressValue(int value);
    // The target path; empty when the service's names would leave the purchase folder.
    QString getFilePath() const { return m_targetPath; }
    QString partialPath() const { return m_partialPath; }
    bool getIsDownloading() const { return m_isDownloading; }
    bool isAsking() const { return m_isAsking; }
    // Forgets a Download click whose terms were not agreed to.
    void clearAsking() { m_isAsking = false; }
    qint64 resumeOffset() const { return m_offset; }
    // Finished files up to this size (4 MiB) are checked on the GUI thread, larger ones on a
    // thread of their own; tests lower it.
    static void setInlineCheckBytes(qint64 bytes);
    static constexpr qint64 kReadBufferBytes = 1024 * 1024;
    static constexpr qint64 kBlockBytes = 256 * 1024;
    static constexpr qint64 kMostPendingBytes = 4 * 1024 * 1024;
    bool isCheckingJob() const { return m_checking; }

    QWidget* m_UpWidget = nullptr;
    QWidget* m_MidWidget = nullptr;
    QWidget* m_BottomWidget = nullptr;
    QPushButton* m_pBtnDownLoad = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QPushButton* m_pBtnCancelDownload = nullptr;
    QPushButton* m_pBtnPrint = nullptr;

signals:
    void sig_downLoad();
    void sig_click(int code);
    void sig_startPrint(int kind);

public slots:
    void on_m_pBtnDownLoad_clicked();
    void on_stareDownload();
    void on_m_pBtnPrint_clicked();
    void httpFinished();
    void httpReadyRead();
    void updateDataReadProgress(qint64 bytesRead, qint64 totalBytes);
    void onDownError(QNetworkReply::NetworkError error);
    void on_m_pBtnCancelDownload_clicked();

private:
    // How the body of the current reply is used, decided from its status line.
    enum class BodyUse
    {
        Undecided,
        Write,   // 206 at the offset (append) or 200 (from the start)
        Restart, // 206 at another offset: start again from 0
        Range416,
        Discard, // anything else: an error page
    };

    void computePaths();
    void startRequest();
    void decideBodyUse();
    void showIdle();
    void showDownloading();
    void showPresent();
    void failBox(const QString& reason);
    // Checks the complete partial file (whole: its size was announced, or chunked framing
    // showed its end) and then moves it into place or refuses it.
    void checkPartialFile(bool whole);
    void finishPartialFile(quint64 serial, bool whole, bool isJob);
    // Forgets a running check and returns the row to Download.
    void dropCheck();
    bool lengthKnown() const;
    // Hands the bytes to the writer; a short write ends the transfer with the reason.
    void writeBody(const QByteArray& bytes);
    void onBodyWritten(qint64 bytes, bool ok);
    // Takes what the reply holds while the writer keeps up, and ends a finished reply once its
    // last bytes are on disk.
    void pump();
    // Everything after the reply's end and its last bytes: the file is kept, checked or dropped.
    void endTransfer();
    bool openPartial(bool truncate);
    void closePartial();
    // Ends the current transfer as failed: the reply is aborted from the event loop and its end
    // shows the reason.
    void abandon(const QString& reason);
    // Whether the finished body is the whole file the answer announced.
    bool bodyComplete() const;

    bool m_isAsking = false;
    bool m_isDownloading = false;
    QString m_url;
    QString m_saveFolder;
    QString m_fileName;
    QString m_targetPath;
    QString m_partialPath;
    QNetworkAccessManager* m_manager = nullptr;
    QNetworkReply* m_reply = nullptr;
    qint64 m_offset = 0;
    int m_licenseCode = 0;
    KivoPartialFileWriter* m_writer = nullptr;
    // The reply has finished and its end waits for the writer.
    bool m_endPending = false;
    BodyUse m_use = BodyUse::Undecided;
    qint64 m_416Total = -1;
    bool m_restarted = false;
    // What the current answer announced: the bytes of its body and the size of the whole file
    // (-1 when not announced), whether its framing shows a cut (chunked), and what was written.
    qint64 m_announcedBody = -1;
    qint64 m_announcedTotal = -1;
    bool m_chunked = false;
    qint64 m_written = 0;
    QString m_failReason;
    bool m_checking = false;
    quint64 m_checkSerial = 0;
};
