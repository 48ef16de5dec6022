#pragma once
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;

namespace KivoStore {
class PictureRequest;
}

// Fetches one picture for one label through the store's bounded picture loader (a small shared
// pool, never a thread of its own) and hands back the decoded image (never a pixmap) with the
// label it was meant for; a failed download delivers nothing, a body that is no picture within
// the loader's limits a null image. finished() follows either. The object has no parent: users
// delete it after finished(), or when they go first; deleting it cancels the download.
class DownloadImg : public QObject
{
    Q_OBJECT
public:
    DownloadImg(QLabel* label, QString url);
    ~DownloadImg() override;

    // Queues the download; the signals come later, from the event loop.
    void start();
    bool isFinished() const { return m_finished; }
    // Ends the download early; nothing is delivered afterwards.
    void stopAndWait();

signals:
    void sig_downloadedPixmap(QLabel* label, QImage image);
    void finished();

private:
    QLabel* m_pLabel;
    QString m_url;
    QPointer<KivoStore::PictureRequest> m_request;
    bool m_finished = false;
};
