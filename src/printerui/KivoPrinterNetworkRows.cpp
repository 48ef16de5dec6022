/*
 * Drives the Wi-Fi and Ethernet rows of the settings popup: user actions send commands through the
 * page's session, and the printer's replies come back through the two handlers, which update
 * labels, icons and the network list. Scanning and changing the Ethernet settings require a USB
 * connection. After a join or an Ethernet change the printer is asked for its state at intervals,
 * because the first reply does not tell whether the link came up. Several dialogs run nested event
 * loops, so the objects used after them are checked first.
 */
#include "KivoPrinterNetworkRows.h"

#include "EthnetModel.h"
#include "FixedIPWidget.h"
#include "KivoLogCategories.h"
#include "KivoPlainTip.h"
#include "KivoPrintProcessWid.h"
#include "KivoPrinterSession.h"
#include "KivoPrompts.h"
#include "KivoShellAccess.h"
#include "KivoStoreHttpOper.h"
#include "SetPassWordDlg.h"
#include "SettingDialog.h"
#include "WIFIModel.h"
#include "WIFIModelManager.h"
#include "WifiItem.h"
#include "WifiItemWidget.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QTextCodec>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Shared by all instances. A new value counts from the next start of a poll; a running timer keeps
// its interval.
int s_pollIntervalMs = 5000;

// Local 8-bit text cut to the field, the rest of the field left zero.
void putText(char* field, int size, const QString& text)
{
    // The size limit applies to the converted bytes, not to characters: 40 bytes for a field of 32
    // are cut to 32. The rest is zero only because the caller's record was zeroed beforehand.
    const QByteArray bytes = QTextCodec::codecForLocale()->fromUnicode(text);
    std::memcpy(field, bytes.constData(), static_cast<size_t>(qMin(bytes.size(), size)));
}

} // namespace

KivoPrinterNetworkRows::KivoPrinterNetworkRows(Host host)
    : m_host(std::move(host))
{
}

KivoPrinterNetworkRows::~KivoPrinterNetworkRows()
{
    // This model and the two timers are created without a parent, so nothing else would free them.
    delete m_pCurrentWifi;
    delete m_pWifiTimer;
    delete m_pEthTimer;
    delete m_pWifiList;
}

void KivoPrinterNetworkRows::setPollInterval(int ms)
{
    s_pollIntervalMs = ms;
}

void KivoPrinterNetworkRows::dropWifiList()
{
    delete m_pWifiList;
    // Null makes the next initWifiWidget() build a new list instead of using the deleted one.
    m_pWifiList = nullptr;
}

void KivoPrinterNetworkRows::refuseOffUsb()
{
    // The texts are looked up under the "SettingDialog" context, so their translations belong
    // there and not under this class.
    KivoPrompts::instance()->warning(
        KivoShellAccess::dialogParent(), QPoint(0, 0), QCoreApplication::translate("SettingDialog", "Warning"),
        QCoreApplication::translate("SettingDialog", "The operation is not allowed in the current connection state.Please connect your "
           "printer with a USB cable and try again."),
        QCoreApplication::translate("SettingDialog", "OK"), m_host.popup);
}

bool KivoPrinterNetworkRows::onUsb() const
{
    // Every connection type other than 0 counts as USB here.
    return m_host.page->getConnecttype() != 0;
}

void KivoPrinterNetworkRows::setWifiConnected(bool connected)
{
    // The labels are enabled again only when the host is idle; otherwise just their text and
    // picture change.
    if (m_host.idle()) {
        m_host.wifiText->setEnabled(true);
        m_host.wifiIcon->setEnabled(true);
    }
    // The network's name is read from this model below, so without one the row can only show the
    // disconnected state.
    if (!m_pCurrentWifi)
        connected = false;
    m_connectedWifi = connected;
    if (connected) {
        const QString ssid = m_pCurrentWifi->ssid();
        m_host.wifiText->setText(ssid);
        m_host.wifiText->setToolTip(kivoPlainTip(ssid));
        m_host.wifiIcon->setToolTip(kivoPlainTip(ssid));
        m_host.wifiIcon->setPixmap(QPixmap(QStringLiteral(":/image/images/wifi__1.png")));
    } else {
        const QString text = QObject::tr("Wi-Fi Disconnected");
        m_host.wifiText->setText(text);
        m_host.wifiText->setToolTip(text);
        m_host.wifiIcon->setToolTip(text);
        m_host.wifiIcon->setPixmap(QPixmap(QStringLiteral(":/image/images/nowifi.png")));
    }
}

void KivoPrinterNetworkRows::onShowwifiitem()
{
    if (!onUsb()) {
        refuseOffUsb();
        return;
    }
    // The old list goes before the scan is sent, so that the answer fills a new one. Nothing opens
    // yet: the list appears when the WIFI_SCAN reply arrives.
    delete m_pWifiList;
    m_pWifiList = nullptr;
    emit m_host.page->session()->sendWIFICommand(WIFI_SCAN, nullptr);
}

void KivoPrinterNetworkRows::initWifiWidget()
{
    qCDebug(kivoPrinterUi) << "onShowwifiitem";
    if (!m_pWifiList) {
        m_pWifiList = new WifiItemWidget(m_host.popup);
        connect(m_pWifiList, &WifiItemWidget::sig_setPwd, this, &KivoPrinterNetworkRows::onSetPwd);
    } else if (m_pWifiList->isVisible()) {
        // A visible list is closed instead of opened, so the caller must check visibility before
        // filling it.
        m_pWifiList->close();
        return;
    }
    // Screen coordinates are needed to place the list left of the label: with the label at (800,
    // 300) and a list 200 wide, it goes to (594, 305).
    const QPoint labelTop = m_host.wifiText->mapToGlobal(QPoint(0, 0));
    m_pWifiList->move(labelTop.x() - 6 - m_pWifiList->width(), labelTop.y() + 5);
    m_pWifiList->show();
    m_pWifiList->raise();
}

void KivoPrinterNetworkRows::setWifiWidgetItems()
{
    if (!m_pWifiList)
        return;
    // Entries are added to what the list already holds; nothing is cleared here.
    for (WIFIModel* model : WIFIModelManager::getInstance()->getV_wifiModel())
        m_pWifiList->addWifiItem(new WifiItem(model, nullptr));
}

void KivoPrinterNetworkRows::onHandleWifiCommand(WIFI_COMMAND commtype, void* data, int dataSize)
{
    switch (commtype) {
    case WIFI_SCAN: {
        // With the popup hidden the answer is dropped before the known networks are cleared.
        if (!m_host.popup->isVisible())
            return;
        WIFIModelManager* manager = WIFIModelManager::getInstance();
        manager->cleanWIFIInfo();
        // The division counts whole records only, so leftover bytes at the end are ignored, and
        // null data counts as an empty answer.
        const int count = data ? dataSize / static_cast<int>(sizeof(wifi_data)) : 0;
        for (int i = 0; i < count; ++i) {
            wifi_data record;
            // Copied into a local record because the raw buffer promises no alignment for the
            // struct.
            std::memcpy(&record, static_cast<const char*>(data) + i * sizeof(wifi_data), sizeof(record));
            auto* model = new WIFIModel();
            WIFIModel::wifiStructTowifiModel(&record, model);
            manager->addWIFIModel(model);
        }
        manager->onFinishScanWIFI();
        if (manager->getV_wifiModel().isEmpty()) {
            // A printer repeating its empty answer gets one warning at a time, not a stack of them.
            if (m_noWifiWarningOpen) {
                qCDebug(kivoPrinterUi) << "empty Wi-Fi scan answer: the warning is open already";
                return;
            }
            m_noWifiWarningOpen = true;
            // This object may be destroyed while the warning is open, so the flag may be reset
            // only if it still exists.
            QPointer<KivoPrinterNetworkRows> self(this);
            KivoPrompts::instance()->warning(KivoShellAccess::dialogParent(), QPoint(0, 0), QCoreApplication::translate("SettingDialog", "Warning"),
                                             QCoreApplication::translate("SettingDialog", "No Wi-Fi networks found. Please try again later."), QCoreApplication::translate("SettingDialog", "OK"));
            if (self)
                m_noWifiWarningOpen = false;
            return;
        }
        initWifiWidget();
        // initWifiWidget() may just have closed the list, and then there is nothing to fill.
        if (m_pWifiList && m_pWifiList->isVisible())
            setWifiWidgetItems();
        break;
    }
    case WIFI_QUERY_STATE: {
        // An empty reply means no connection; the last known network model is kept but not shown.
        if (!data || dataSize <= 0) {
            setWifiConnected(false);
            return;
        }
        // A reply shorter than one record counts as zero-padded; nothing past its end is read.
        wifi_data record;
        std::memset(&record, 0, sizeof(record));
        std::memcpy(&record, data, static_cast<size_t>(qMin<int>(dataSize, sizeof(record))));
        if (!m_pCurrentWifi)
            m_pCurrentWifi = new WIFIModel();
        WIFIModel::wifiStructTowifiModel(&record, m_pCurrentWifi);
        qCDebug(kivoPrinterUi) << m_pCurrentWifi->ipAddr();
        // While the poll runs, "not connected" only means that the join is still under way, so the
        // row shows "Connecting...". Once the timer has stopped, the same reply shows the
        // disconnected state.
        if (m_pCurrentWifi->isConnected()) {
            setWifiConnected(true);
        } else if (m_pWifiTimer && m_pWifiTimer->isActive()) {
            const QString text = QCoreApplication::translate("SettingDialog", "Connecting...");
            m_host.wifiText->setText(text);
            m_host.wifiText->setToolTip(text);
            m_host.startWaiting(m_host.wifiIcon, nullptr, QString());
        } else {
            setWifiConnected(false);
        }
        break;
    }
    case WIFI_JOIN:
        // Only the presence of data matters: it starts the poll, which finds out whether the join
        // worked. Without data the join counts as failed at once.
        if (data) {
            startWifiPoll();
        } else {
            m_connectedWifi = false;
            const QString text = QObject::tr("Wi-Fi Disconnected");
            m_host.wifiText->setText(text);
            m_host.wifiText->setToolTip(text);
            m_host.wifiIcon->setPixmap(QPixmap(QStringLiteral(":/image/images/nowifi.png")));
        }
        break;
    default:
        break;
    }
}

void KivoPrinterNetworkRows::startWifiPoll()
{
    if (!m_pWifiTimer) {
        m_pWifiTimer = new QTimer();
        connect(m_pWifiTimer, &QTimer::timeout, this, &KivoPrinterNetworkRows::onCheckWIFIState);
    }
    // Starting a timer that is already running begins its interval anew.
    m_pWifiTimer->start(s_pollIntervalMs);
}

void KivoPrinterNetworkRows::onCheckWIFIState()
{
    // From a count of 0, four timeouts each send a query and the fifth settles the row from the
    // last reply. At 5000 ms the queries go out after 5, 10, 15 and 20 s, and the result is final
    // after 25 s.
    if (m_wifiPollCount == 4) {
        m_wifiPollCount = 0;
        setWifiConnected(m_pCurrentWifi && m_pCurrentWifi->isConnected());
        m_pWifiTimer->stop();
        return;
    }
    emit m_host.page->session()->sendWIFICommand(WIFI_QUERY_STATE, nullptr);
    ++m_wifiPollCount;
}

void KivoPrinterNetworkRows::onSetPwd(WIFIModel* wifi, const QString& pwd)
{
    // The password used is the one typed into the dialog below, not the one that came with the
    // signal.
    Q_UNUSED(pwd);
    closeWifiListIfVisible();
    if (!wifi)
        return;
    // The list's models go with the next scan: keep what the join needs.
    const QString bssid = wifi->bssid();
    const QString ssid = wifi->ssid();
    const bool manualAllowed = !KivoPrintProcessWid::lowerLevelThan3_16(m_host.page->getPrinterVersion());
    QPointer<SetPassWordDlg> dialog = new SetPassWordDlg(ssid, m_host.popup, KivoShellAccess::dialogParent(), manualAllowed);
    const int result = dialog->exec();
    // The dialog may be destroyed with its parent while exec() runs; the guarded pointer is then
    // null and nothing is sent.
    if (!dialog)
        return;
    // Only result 3 goes on to the join; any other way of closing the dialog cancels it.
    if (result != 3) {
        delete dialog;
        return;
    }
    // Zeroed memory is required because putText() writes no more than the text itself. The record
    // lives on the heap since the signal carries just its address, and it is not freed here.
    auto* record = static_cast<wifi_data*>(std::calloc(1, sizeof(wifi_data)));
    putText(record->bssid, sizeof(record->bssid), bssid);
    putText(record->ssid, sizeof(record->ssid), ssid);
    putText(record->password, sizeof(record->password), dialog->getPWD());
    putText(record->ipAddr, sizeof(record->ipAddr), dialog->getIPAdress());
    putText(record->net_wask, sizeof(record->net_wask), dialog->getMask());
    putText(record->netGate, sizeof(record->netGate), dialog->getGate());
    putText(record->dns0, sizeof(record->dns0), dialog->getDNS());
    putText(record->dns1, sizeof(record->dns1), dialog->getDNS1());
    // Read before the dialog is deleted, as the statistics call at the end still needs it.
    const bool autoIP = dialog->isAutoIP();
    delete dialog;

    const QString text = QCoreApplication::translate("SettingDialog", "Connecting...");
    m_host.wifiText->setText(text);
    m_host.wifiText->setToolTip(text);
    m_host.startWaiting(m_host.wifiIcon, nullptr, QString());
    emit m_host.page->session()->sendWIFICommand(WIFI_JOIN, record);
    // Counted when the join is sent, whatever its outcome.
    m_host.sendStatistics(autoIP ? KivoStore::HttpOper::eStatisticsWifiAutoIP : KivoStore::HttpOper::eStatisticsWifiFixedIP);
}

void KivoPrinterNetworkRows::placeWifiList(bool raise)
{
    if (!m_pWifiList)
        return;
    const QPoint topLeft = m_host.popup->frameGeometry().topLeft();
    // The list stands 5 pixels left of the popup with their tops level: a popup at x 900 and a
    // list 200 wide give x 695.
    m_pWifiList->move(topLeft.x() - m_pWifiList->width() - 5, topLeft.y());
    if (raise)
        m_pWifiList->raise();
}

void KivoPrinterNetworkRows::closeWifiListIfVisible()
{
    if (m_pWifiList && m_pWifiList->isVisible())
        m_pWifiList->close();
}

void KivoPrinterNetworkRows::setEthnetConnected(bool connected, const QString& ip)
{
    if (m_host.idle()) {
        m_host.fixedIPText->setEnabled(true);
        m_host.fixedIPIcon->setEnabled(true);
    }
    if (connected) {
        m_host.fixedIPText->setText(QCoreApplication::translate("SettingDialog", "Ethernet Connected"));
        // The address is used only in the connected state; callers reporting a lost link pass an
        // empty one.
        m_host.fixedIPText->setToolTip(kivoPlainTip(ip));
        m_host.fixedIPIcon->setPixmap(QPixmap(QStringLiteral(":/image/images/enthnet.png")));
    } else {
        const QString text = QCoreApplication::translate("SettingDialog", "Ethernet Disconnected");
        m_host.fixedIPText->setText(text);
        m_host.fixedIPText->setToolTip(text);
        m_host.fixedIPIcon->setToolTip(text);
        m_host.fixedIPIcon->setPixmap(QPixmap(QStringLiteral(":/image/images/enthnet_not_conn.png")));
    }
}

bool KivoPrinterNetworkRows::onSetFixedIP()
{
    // Happens before the USB check, so the list closes even when the request is refused.
    closeWifiListIfVisible();
    if (!onUsb()) {
        refuseOffUsb();
        return false;
    }
    QPointer<FixedIPWidget> dialog = new FixedIPWidget(m_host.page, QCoreApplication::translate("SettingDialog", "Configure Ethernet Connections"), m_host.popup, KivoShellAccess::dialogParent());
    const int result = dialog->exec();
    if (!dialog)
        return false;
    if (result != 3) {
        delete dialog;
        return false;
    }
    // The settings are copied out of the dialog first, because it is deleted before the record is
    // built.
    EthnetModel port;
    port.setIpAddress(dialog->getIpAdress());
    port.setNetMask(dialog->getMask());
    port.setNetGate(dialog->getGate());
    port.setDnsServer0(dialog->getDNS0());
    port.setDnsServer1(dialog->getDNS1());
    const bool autoIP = dialog->isAutoIP();
    delete dialog;
    auto* record = static_cast<eth_data*>(std::calloc(1, sizeof(eth_data)));
    EthnetModel::EthnetModelToEthnetStruct(&port, record);
    emit m_host.page->session()->sendEthnetCommand(ETHNET_SET, record, static_cast<int>(sizeof(eth_data)));
    // Stays disabled until setEthnetConnected() runs while the host is idle.
    m_host.fixedIPText->setEnabled(false);
    m_host.fixedIPText->setText(QCoreApplication::translate("SettingDialog", "Connecting..."));
    m_host.startWaiting(m_host.fixedIPIcon, nullptr, QString());
    m_host.sendStatistics(autoIP ? KivoStore::HttpOper::eStatisticsEthernetAutoIP
                          : KivoStore::HttpOper::eStatisticsEthernetFixedIP);
    // True tells the caller that the settings were sent, not that the link is up.
    return true;
}

void KivoPrinterNetworkRows::onHandleEthnetCommand(ETHNET_COMMAND commtype, void* data, int dataSize)
{
    if (commtype == ETHNET_QUERY) {
        eth_data record;
        // Short replies count as zero-padded, as in the Wi-Fi state query, and longer ones are cut
        // to one record.
        std::memset(&record, 0, sizeof(record));
        if (data && dataSize > 0)
            std::memcpy(&record, data, static_cast<size_t>(qMin<int>(dataSize, sizeof(record))));
        EthnetModel port;
        EthnetModel::EthnetStructToEthnetModel(&record, &port);
        if (port.getIsConn()) {
            // A connected reply ends the poll at once, whereas the Wi-Fi poll runs through all its
            // queries.
            if (m_pEthTimer && m_pEthTimer->isActive()) {
                m_pEthTimer->stop();
                delete m_pEthTimer;
                m_pEthTimer = nullptr;
            }
            setEthnetConnected(true, port.getIpAddress());
        } else if (!SettingDialog::isWaiting(m_host.fixedIPIcon)) {
            // Reached only when the icon is not waiting; otherwise an early reply would replace
            // "Connecting..." before the printer had time to bring the link up.
            setEthnetConnected(false, QString());
        }
    } else if (commtype == ETHNET_SET) {
        // The reply's data is not read; the state comes from the queries that follow.
        startEthernetPoll();
    }
}

void KivoPrinterNetworkRows::startEthernetPoll()
{
    if (!m_pEthTimer) {
        m_pEthTimer = new QTimer();
        connect(m_pEthTimer, &QTimer::timeout, this, &KivoPrinterNetworkRows::onCheckEthnetState);
    }
    m_pEthTimer->start(s_pollIntervalMs);
}

void KivoPrinterNetworkRows::onCheckEthnetState()
{
    // Counts like onCheckWIFIState(): four queries, then a fifth timeout that decides, 25 s after
    // the start at 5000 ms.
    if (m_ethernetPollCount != 4) {
        emit m_host.page->session()->sendEthnetCommand(ETHNET_QUERY, nullptr, 0);
        ++m_ethernetPollCount;
        return;
    }
    m_ethernetPollCount = 0;
    // An icon still waiting means that no reply has reported a link, so the row gives up and shows
    // the disconnected state.
    if (SettingDialog::isWaiting(m_host.fixedIPIcon)) {
        setEthnetConnected(false, QString());
        m_pEthTimer->stop();
        // Deferred: this runs inside the timer's own signal.
        m_pEthTimer->deleteLater();
        m_pEthTimer = nullptr;
    }
}
