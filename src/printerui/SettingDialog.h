#pragma once
#include "KivoRemoteMonitorSwitch.h"
#include "KivoStoreHttpOper.h"
#include "KivoStoreUser.h"
#include "PrinterCommandKinds.h"

#include <QString>
#include <QWidget>

#include <memory>

class EthnetModel;
class KivoPrinterNetworkRows;
class KivoPrintProcessWid;
class KivoRemoteMonitorSwitch;
class QFrame;
class QLabel;
class QMovie;
class QSlider;
class QTimer;
class WIFIModel;
class WifiItemWidget;

// The "Printer Settings" popup of one printer page: the printer's Wi-Fi network or, on a wired
// printer, its fixed-IP setting, and the rows of the firmware, remote monitoring and wear parts.
// It never touches the printer link: it emits the page's command signals and follows the page's
// re-emitted replies. GUI thread only.
//
// The network rows are a KivoPrinterNetworkRows of the popup's own: the popup forwards their
// presses, the page's replies and the members tests use to them.
class SettingDialog : public QWidget, public KivoStore::User::UserDelegate, public KivoStore::HttpOper::HttpDelegate
{
    Q_OBJECT
public:
    SettingDialog(KivoPrintProcessWid* page, QWidget* parent);
    ~SettingDialog() override;

    // The show watchdog (20000 ms) and the poll interval (5000 ms) of popups shown or polling
    // from now on; for tests.
    static void setTimings(int watchdogMs, int pollIntervalMs);

    void setComponentEnable(bool enable);
    void setReturnMonitored(int state);
    void setLEDTime(int minutes);
    void setLCDTime(int minutes);
    void setAirPumpTime(int minutes);
    void setWaterPumpTime(int minutes);
    void setResinPumpTime(int minutes);
    void setUpdate(bool available);
    void setB_needUpdate(bool armed) { m_needUpdate = armed; }
    bool getB_needUpdate() const { return m_needUpdate; }
    bool isUpdating() const { return false; }
    void setB_connectedWifi(bool connected);
    bool getB_connectedWifi() const;
    bool getB_remoteMonitored() const;
    void setB_remoteMonitored(bool on);
    bool onSwitchRemoteMonitor();
    KivoRemoteMonitorSwitch* remoteMonitor() const { return m_pRemoteMonitor; }
    QLabel* remoteMonitorSwitch() const { return m_pLabelRemoteMonitorSwitch; }
    // The wear-part rows; presses ask before re-timing.
    void setResetAccessoriesUI();
    void on_LED_clicked();
    void on_LCD_clicked();
    void on_AirPump_clicked();
    void on_WaterPump_clicked();
    void on_ResinPump_clicked();
    void setCurrentWifi(WIFIModel* wifi);
    WIFIModel* currentWifi() const;

    // Row display.
    void setWifiConnected(bool connected);
    void setEthnetConnected(bool connected, QString ip);
    // Presses on the network rows.
    void onShowwifiitem();
    bool onSetFixedIP();
    void initWifiWidget();
    void setWifiWidgetItems();

    // Parts a test looks at.
    QLabel* wifiLabel() const { return m_pLabelSetWifi; }
    QLabel* wifiIcon() const { return m_pLabelSetwifiImg; }
    QLabel* fixedIPLabel() const { return m_pLabelFixedIP; }
    QLabel* fixedIPIcon() const { return m_pLabelFixedIPImage; }
    QLabel* arrowLabel() const { return m_pArrow; }
    WifiItemWidget* wifiList() const;
    QTimer* wifiPollTimer() const;
    QTimer* ethernetPollTimer() const;
    int wifiPollCount() const;
    int ethernetPollCount() const;
    // Whether the icon shows the wait animation (a pending operation).
    static bool isWaiting(const QLabel* icon);

    void userLogin() override {}
    void userLogout() override;
    void httpRequireResult(KivoStore::HttpOper::OperType type, const QByteArray& body) override;

public slots:
    void onHandleUpdateCommand(UPDATE_COMMAND commtype, void* data, int dataSize);
    void onHandleWifiCommand(WIFI_COMMAND commtype, void* data, int dataSize);
    void onHandleEthnetCommand(ETHNET_COMMAND commtype, void* data, int dataSize);
    void onCheckWIFIState();
    void onCheckEthnetState();
    void onSetPwd(WIFIModel* wifi, QString pwd);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupUi();
    void initUI();
    void initConn();
    void initShow();
    void on_m_pBtnUpdate_clicked();
    void setLabelMovie(QLabel* icon, QLabel* text, const QString& message);
    void closeWifiListIfVisible();
    bool idle() const;
    void sendStatistics(int code);
    void retime(int part);
    // Asks whether the wear part was replaced; true for "Yes".
    bool confirmRetime(int part);
    void tellRemoteMonitor(KivoRemoteMonitorSwitch::Notice notice, const QString& reason);
    bool confirmRemoteMonitorRegistration();

    KivoPrintProcessWid* m_pPage;
    QLabel* m_pArrow = nullptr;
    bool m_needUpdate = false;
    KivoRemoteMonitorSwitch* m_pRemoteMonitor = nullptr;
    QString m_downloadAddress;
    // The Wi-Fi and fixed-IP rows; made right after the form, gone first.
    std::unique_ptr<KivoPrinterNetworkRows> m_network;

    // Form.
    QLabel* m_pLabelSetWifi = nullptr;
    QLabel* m_pLabelSetwifiImg = nullptr;
    QFrame* m_pLineSettingDialog2 = nullptr;
    QLabel* m_pLabelFixedIP = nullptr;
    QLabel* m_pLabelFixedIPImage = nullptr;
    QFrame* m_pLineSettingDialog5 = nullptr;
    QLabel* m_pLabelUpdate = nullptr;
    QLabel* m_pLabelUpdateImg = nullptr;
    QFrame* m_pLineSettingDialog3 = nullptr;
    QLabel* m_pLabelRemoteMonitor = nullptr;
    QLabel* m_pLabelRemoteMonitorSwitch = nullptr;
    QFrame* m_pLineSettingDialog4 = nullptr;
    struct AccessoryRow
    {
        QLabel* name = nullptr;
        QSlider* slider = nullptr;
        QLabel* icon = nullptr;
        QFrame* line = nullptr;
    };
    AccessoryRow m_led;
    AccessoryRow m_lcd;
    AccessoryRow m_airPump;
    AccessoryRow m_waterPump;
    AccessoryRow m_resinPump;

public:
    // The rows a test drives.
    const AccessoryRow& ledRow() const { return m_led; }
    const AccessoryRow& airPumpRow() const { return m_airPump; }
    const AccessoryRow& resinPumpRow() const { return m_resinPump; }
};
