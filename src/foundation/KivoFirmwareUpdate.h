#pragma once
#include <QJsonObject>
#include <QString>
#include <QThread>

// A firmware-version query against the online service. It has no service address and no
// consequence yet: run() asks and compares, and reports nothing.
class KivoFirmwareUpdate : public QThread
{
    Q_OBJECT
public:
    explicit KivoFirmwareUpdate(QObject* parent = nullptr);

    // Sets the body member "pid".
    void setDeviceId(QString id);
    void setFirmwareVersion(QString version) { m_firmwareVersion = version; }
    QJsonObject body() const { return m_body; }

protected:
    void run() override;

private:
    QJsonObject m_body;
    QString m_firmwareVersion;
};
