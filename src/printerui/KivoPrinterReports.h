#pragma once
#include <QString>

// What the printer's replies told one page about the printer itself, kept for its accessors, the
// firmware check and the settings popup: the hardware version, the wired-connection state, the
// series, the remote-monitoring state and the firmware version text. No widget: the page
// dispatches the replies and shows what changes.
class KivoPrinterReports
{
public:
    int hardware() const { return m_hardware; }
    void setHardware(int version) { m_hardware = version; }

    // The wired-connection state the printer reports (0: none); true when it differs from the
    // last one (the first report is compared with 0).
    bool takeEthernetState(int state);
    int ethernetState() const { return m_ethernet; }
    bool ethernetConnected() const { return m_ethernet != 0; }

    // True for the first series the printer reports (the update parameters are asked for then).
    bool takeSeries(const QString& series);
    QString series() const { return m_series; }

    // 1 not registered, 2 registered and off, 3 on (0 before the printer has reported).
    int remoteMonitor() const { return m_remoteMonitor; }
    void setRemoteMonitor(int state) { m_remoteMonitor = state; }

    // The firmware version text "major.minor" ("" until the printer has reported it).
    void setFirmware(int major, int minor);
    QString version() const { return m_version; }

    // The LED temperature as the page shows it ("25.0°C 77.0°F"); some firmware sends the value
    // 1500 times too large. Empty for a value out of range (the display then keeps its text).
    static QString temperatureText(int value);

private:
    int m_hardware = 0;
    int m_ethernet = 0;
    QString m_series;
    int m_remoteMonitor = 0;
    QString m_version;
};
