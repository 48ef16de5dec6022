#pragma once
#include <QByteArray>
#include <QString>

// What one printer's page knows of newer firmware: the update parameters the printer reported
// (or the page filled in for old firmware), the service's answer to the firmware check (address,
// version, digest) and the upgrade question they make. Plain state with no widget and no link:
// the page asks the service and the user, and hands the address to its session.
class KivoFirmwareOffer
{
public:
    // The update parameters of the printer, as the firmware check sends them.
    struct Parameters
    {
        QString sn;
        QString printer_code;
        QString version;
        QString hardwareVersion;
    };

    // True unless the version, read as a number, is 3.12 or 3.14 and later.
    static bool lowerLevelThan3_12_14(const QString& printerVersion);

    const Parameters& parameters() const { return m_parameters; }
    void setParameters(const Parameters& parameters) { m_parameters = parameters; }
    // Takes the printer's JSON answer ("sn", "printer_code", "version"; text after a NUL is
    // padding); the hardware version stays as it was.
    void takeParameters(const QByteArray& text);

    // Takes the service's answer to the firmware check; true when it offers newer firmware at a
    // usable address (https, or plain http to this machine). An offer at another address is
    // refused and forgotten.
    bool takeServiceAnswer(const QByteArray& body);
    QString address() const { return m_address; }
    // The newer version the service named ("" when only the printer's own check said so).
    QString version() const { return m_version; }
    // The lower-case hex SHA-256 the service gave for the file ("" when none).
    QString sha256() const { return m_sha256; }
    bool hasUsableAddress() const;

    // The text of the upgrade question.
    QString questionText() const;

private:
    Parameters m_parameters;
    QString m_address;
    QString m_version;
    QString m_sha256;
};
