#pragma once
// The remote-monitoring row of the printer settings popup: the ON/OFF switch picture, the press
// that checks login, serial and firmware and asks the online service for its pre-check, the
// registration that hands the printer its device name and secret, and the states the printer
// reports. One object per popup; it keeps that popup's last reported state. It shows no window
// of its own: whatever the user is told or asked goes through the popup's Host.
//
// Each request it sends is marked by its id, and only the answer to that request is acted on, so
// a reply meant for another printer's popup never reaches this printer. The device secret goes to
// the printer only and is never logged. GUI thread only.
#include "KivoStoreHttpOper.h"

#include <QObject>
#include <QString>

#include <functional>

class QLabel;
class QWidget;

class KivoRemoteMonitorSwitch : public QObject, public KivoStore::HttpOper::HttpDelegate
{
    Q_OBJECT

public:
    // Why a press or a request went no further; the popup picks the words and the box.
    enum class Notice
    {
        NoSerial,            // the printer's serial is missing or short
        FirmwareTooOld,      // below 3.10, which has no remote monitoring
        UnknownRegistration, // the printer reported no usable registration state
        ServiceRefused,      // the online service refused the pre-check or the registration
    };

    // What the switch needs of its popup and the popup's printer page.
    struct Host
    {
        std::function<QString()> serialNumber;
        std::function<int()> firmwareMajor;
        std::function<int()> firmwareMinor;
        // 1 not registered, 2 registered and off, 3 on; anything else is no usable state.
        std::function<int()> remoteMonitorState;
        std::function<int()> connectionStatus;
        // The page's sendUserCommand(10, on) and sendUserCommand(9, secret, name).
        std::function<void(int)> sendSwitch;
        std::function<void(const QString&, const QString&)> sendToken;
        // Runs the login dialog; true when it ended with a successful login.
        std::function<bool()> login;
        // Puts the popup's wait animation on the switch.
        std::function<void()> startWaiting;
        // Tells the user why nothing more happens; reason is the service's message for
        // ServiceRefused and empty otherwise. Returns once the user has seen it.
        std::function<void(Notice, const QString& reason)> tell;
        // Asks whether to register the printer for remote monitoring; true goes on. Unset is "no".
        std::function<bool()> confirmRegistration;
        // The popup whose size follows the switch.
        QWidget* popup = nullptr;
    };

    KivoRemoteMonitorSwitch(QLabel* switchLabel, Host host, QObject* parent = nullptr);
    ~KivoRemoteMonitorSwitch() override;

    // How long a pending request waits for the printer's report (12000 ms); for tests.
    static void setPendingTimeout(int ms);

    // A press on the switch (only while it shows no wait animation); false consumes the press.
    bool onSwitchRemoteMonitor();
    // A state the printer reported while the popup is visible.
    void setReturnMonitored(int state);
    void setB_remoteMonitored(bool on);
    bool getB_remoteMonitored() const { return m_remoteMonitored; }
    // Hiding the popup forgets the last state, so the next report always redraws the switch.
    void forgetLastState() { m_lastRemoteMonitorState = -1; }
    int lastRemoteMonitorState() const { return m_lastRemoteMonitorState; }
    bool isWaiting() const;

    void httpRequireResult(KivoStore::HttpOper::OperType type, const QByteArray& body) override;

private:
    void requestPreCheck(int statistics);
    void statistics(int code);
    void showState(int state);
    void tell(Notice notice, const QString& reason = QString());

    QLabel* m_switch = nullptr;
    Host m_host;
    bool m_remoteMonitored = false;
    int m_lastRemoteMonitorState = 0;
    quint64 m_pendingPreCheck = 0;
    quint64 m_pendingRegistration = 0;
};
