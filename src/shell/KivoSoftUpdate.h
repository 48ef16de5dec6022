#pragma once
#include <QJsonObject>
#include <QString>
#include <QThread>
#include <QUrl>

// Asks the online service once whether a newer version of the application exists. Runs on its
// own thread with its own network access and event loop; the only link to the GUI is the
// updateApp signal, emitted at most once with the download address.
class KivoSoftUpdate : public QThread
{
    Q_OBJECT
public:
    explicit KivoSoftUpdate(QObject* parent = nullptr);

    // Sets "v_id" and "type"; "region" only when region is not empty.
    void setUpdateInfo(QString version, QString type, QString region);
    QJsonObject updateInfo() const { return m_body; }

    // How long the check waits for the service (7000 ms).
    void setTimeout(int milliseconds) { m_timeout = milliseconds; }

    // Whether a download address may be offered to the user: a valid https address, or http on
    // a loopback host (the local service stand-in).
    static bool isOfferableAddress(const QUrl& url);

signals:
    void updateApp(QString url);

protected:
    void run() override;

private:
    QJsonObject m_body;
    int m_timeout = 7000;
};
