#pragma once
#include <QImage>
#include <QString>
#include <QThread>

class QLabel;

// Fetches one picture for one label on a short-lived thread of its own and hands back the decoded
// image (never a pixmap) with the label it was meant for; a failed download delivers nothing, a
// body that is no picture a null image. The transfer gives up after 30 s. The object belongs to
// the GUI thread: users delete it after finished() and, when they go first, stop it with
// stopAndWait() so no thread object is destroyed while its thread runs.
class DownloadImg : public QThread
{
    Q_OBJECT
public:
    DownloadImg(QLabel* label, QString url);
    ~DownloadImg() override;

    // Ends the transfer early and waits for the thread; nothing is delivered afterwards.
    void stopAndWait();

    static constexpr int kTransferTimeoutMs = 30000;

signals:
    void sig_downloadedPixmap(QLabel* label, QImage image);

protected:
    void run() override;

private:
    QLabel* m_pLabel;
    QString m_url;
};
