#pragma once
// Fetches one row picture on its own thread with its own network access manager and hands the
// decoded image back by a queued signal (no pixmap is made off the GUI thread). The wait for the
// picture ends after 7000 ms, or at once when stop() is called, so destroying a row never waits
// longer than that. Addresses other than https (or http to a loopback host) are not fetched: the
// signal then carries a null image. The picture is held and decoded within the store's picture
// limits (bytes, and pixels read from the header first): anything larger gives a null image.
#include <QImage>
#include <QMutex>
#include <QString>
#include <QThread>

class QEventLoop;

class DownloadPurchasedImgThread : public QThread
{
    Q_OBJECT
public:
    DownloadPurchasedImgThread();
    ~DownloadPurchasedImgThread() override;

    // Written before start().
    void setPath(const QString& url) { m_url = url; }
    QString path() const { return m_url; }
    // Ends the wait of a running fetch; callable from any thread.
    void stop();

    static constexpr int kWaitMs = 7000;

signals:
    void sig_setPixmap(QImage image);

protected:
    void run() override;

private:
    QString m_url;
    QMutex m_mutex;
    QEventLoop* m_loop = nullptr; // guarded by m_mutex
    bool m_stopping = false;      // guarded by m_mutex
};
