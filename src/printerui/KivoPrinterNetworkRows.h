#pragma once
// The network rows of the "Printer Settings" popup: the printer's Wi-Fi network (scan list, join,
// state polls) or, on a wired printer, its fixed-IP setting. The rows send the page's network
// commands and follow its re-emitted replies; the popup forwards both to them. GUI thread only.
//
// Changing the printer's network is allowed only while the printer is on USB. A join or an
// address setting that the printer accepts is followed by state polls, one every poll interval;
// the fifth tick settles the row. Each popup's rows count their own polls.
#include "PrinterCommandKinds.h"

#include <QObject>
#include <QString>

#include <functional>

class KivoPrintProcessWid;
class QLabel;
class QTimer;
class QWidget;
class WIFIModel;
class WifiItemWidget;

class KivoPrinterNetworkRows : public QObject
{
public:
    // What the rows use of the popup they sit in.
    struct Host
    {
        KivoPrintProcessWid* page = nullptr;
        // Owner of the dialogs and the scan list the rows open, and whose visibility gates a scan.
        QWidget* popup = nullptr;
        QLabel* wifiText = nullptr;
        QLabel* wifiIcon = nullptr;
        QLabel* fixedIPText = nullptr;
        QLabel* fixedIPIcon = nullptr;
        // Whether the printer is idle: only then are the rows enabled again by an answer.
        std::function<bool()> idle;
        // Puts the popup's wait animation on an icon, and the message on its text when given.
        std::function<void(QLabel* icon, QLabel* text, const QString& message)> startWaiting;
        // Reports a network change to the statistics service.
        std::function<void(int code)> sendStatistics;
    };

    explicit KivoPrinterNetworkRows(Host host);
    ~KivoPrinterNetworkRows() override;

    // The poll interval (5000 ms) of rows polling from now on; for tests.
    static void setPollInterval(int ms);

    // The Wi-Fi row.
    void setCurrentWifi(WIFIModel* wifi) { m_pCurrentWifi = wifi; }
    WIFIModel* currentWifi() const { return m_pCurrentWifi; }
    void setConnectedWifi(bool connected) { m_connectedWifi = connected; }
    bool connectedWifi() const { return m_connectedWifi; }
    void setWifiConnected(bool connected);
    void onShowwifiitem();
    void initWifiWidget();
    void setWifiWidgetItems();
    void onHandleWifiCommand(WIFI_COMMAND commtype, void* data, int dataSize);
    void onCheckWIFIState();
    void onSetPwd(WIFIModel* wifi, const QString& pwd);
    WifiItemWidget* wifiList() const { return m_pWifiList; }
    // Puts the scan list beside the popup, raised above it when asked.
    void placeWifiList(bool raise);
    void closeWifiListIfVisible();
    // The list goes with the popup's hiding; the next scan makes a new one.
    void dropWifiList();
    QTimer* wifiPollTimer() const { return m_pWifiTimer; }
    int wifiPollCount() const { return m_wifiPollCount; }

    // The fixed-IP row.
    void setEthnetConnected(bool connected, const QString& ip);
    bool onSetFixedIP();
    void onHandleEthnetCommand(ETHNET_COMMAND commtype, void* data, int dataSize);
    void onCheckEthnetState();
    QTimer* ethernetPollTimer() const { return m_pEthTimer; }
    int ethernetPollCount() const { return m_ethernetPollCount; }

private:
    bool onUsb() const;
    void refuseOffUsb();
    void startWifiPoll();
    void startEthernetPoll();

    Host m_host;
    WIFIModel* m_pCurrentWifi = nullptr;
    bool m_connectedWifi = false;
    // The "nothing found" warning is open: a repeated empty scan answer opens no second one.
    bool m_noWifiWarningOpen = false;
    QTimer* m_pWifiTimer = nullptr;
    QTimer* m_pEthTimer = nullptr;
    WifiItemWidget* m_pWifiList = nullptr;
    int m_wifiPollCount = 0;
    int m_ethernetPollCount = 0;
};
