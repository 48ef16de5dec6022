#include "KivoDeviceInformationBar.h"

#include "GeneralTransferFrame.h"
#include "KivoButton.h"
#include "KivoCircleWid.h"
#include "KivoLogCategories.h"
#include "KivoNativeEventManager.h"
#include "KivoPlainTip.h"
#include "KivoPrintProcessWid.h"
#include "KivoPrinterBtn.h"
#include "KivoPrinterFinder.h"
#include "KivoPrinterSession.h"
#include "KivoPrinterType.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoPrompts.h"
#include "KivoShellAccess.h"
#include "KivoUtils.h"
#include "LibUsbManager.h"
#include "USBDevice.h"

#include <QBrush>
#include <QColor>
#include <QDebug>
#include <QHideEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <utility>

namespace {

// The strip's fixed parts (search button, spacings, paging controls) and one button with the
// column spacing, in pixels.
constexpr int kBarFixedHeight = 140;
constexpr int kBarButtonPitch = 34;
constexpr int kBarPageTop = 40;

unsigned int barPagesFor(int buttons, unsigned int perPage)
{
    const unsigned int p = perPage == 0 ? 1 : perPage;
    const unsigned int n = static_cast<unsigned int>(buttons);
    return qMax(1u, (n + p - 1) / p);
}

// A discovery answer is untrusted: its serial number becomes map keys, labels and tool tips.
bool barAcceptableSerial(const QString& sn)
{
    if (sn.isEmpty() || sn.size() > KivoDeviceInformationBar::kMaxSerialLength)
        return false;
    for (const QChar ch : sn) {
        if (ch.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QWidget* barBoxParent()
{
    return KivoShellAccess::dialogParent();
}

} // namespace

KivoDeviceInformationBar::KivoDeviceInformationBar(QWidget* parent)
    : QWidget(parent)
    , m_pParentWidget(parent)
{
    setObjectName(QStringLiteral("KivoDeviceInformationBar"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    const QBrush background(QColor(64, 64, 64), Qt::SolidPattern);
    palette.setBrush(QPalette::Active, QPalette::Window, background);
    palette.setBrush(QPalette::Inactive, QPalette::Window, background);
    setPalette(palette);

    auto* findButton = m_pFindButton = new QPushButton(this);
    findButton->setObjectName(QStringLiteral("MenuWifi"));
    findButton->setFixedSize(32, 32);
    findButton->setToolTip(tr("List LAN Printers"));
    m_pBtnPrevious = new QPushButton(this);
    m_pBtnPrevious->setObjectName(QStringLiteral("printerPrevious"));
    m_pBtnPrevious->setFixedSize(20, 20);
    m_pBtnPrevious->setToolTip(tr("Previous"));
    m_pBtnNext = new QPushButton(this);
    m_pBtnNext->setObjectName(QStringLiteral("printerNext"));
    m_pBtnNext->setFixedSize(20, 20);
    m_pBtnNext->setToolTip(tr("Next"));
    m_pPageLabel = new QLabel(this);
    m_pPageLabel->setObjectName(QStringLiteral("PrinterPage"));
    m_pPageLabel->setFixedSize(32, 12);
    m_pPageLabel->setAlignment(Qt::AlignCenter);

    m_pOuterLayout = new QVBoxLayout(this);
    m_pOuterLayout->setContentsMargins(0, 0, 0, 0);
    m_pOuterLayout->addSpacing(5);
    m_pOuterLayout->addSpacing(4);
    m_pOuterLayout->addWidget(findButton, 0, Qt::AlignHCenter);
    m_pOuterLayout->addSpacing(5);
    m_pBtnLayout = new QVBoxLayout();
    m_pBtnLayout->setSpacing(2);
    m_pOuterLayout->addLayout(m_pBtnLayout);
    m_pOuterLayout->addSpacing(20);
    m_pOuterLayout->addStretch(1);
    m_pOuterLayout->addWidget(m_pBtnPrevious, 0, Qt::AlignHCenter);
    m_pOuterLayout->addWidget(m_pPageLabel, 0, Qt::AlignHCenter);
    m_pOuterLayout->addWidget(m_pBtnNext, 0, Qt::AlignHCenter);

    m_usbButtonStyle = KivoUtils::loadStyleSheet(QStringLiteral(":/qss/usb_button.qss"));
    m_wifiButtonStyle = KivoUtils::loadStyleSheet(QStringLiteral(":/qss/wifi_button.qss"));
    // Printer readers hand their frames to the reply decoder across threads.
    qRegisterMetaType<GeneralTransferFrame>("GeneralTransferFrame");

    m_pFinder = new KivoPrinterFinder(this);
    connect(m_pFinder, &KivoPrinterFinder::printerDetected, this, &KivoDeviceInformationBar::onPrinterDetected);
    connect(m_pFinder, &KivoPrinterFinder::searchEnded, this, &KivoDeviceInformationBar::onSearchEnded);
    connect(findButton, &QPushButton::clicked, this, &KivoDeviceInformationBar::onFindButtonClicked);
    connect(m_pBtnPrevious, &QPushButton::clicked, this, &KivoDeviceInformationBar::onUpPageBtnClicked);
    connect(m_pBtnNext, &QPushButton::clicked, this, &KivoDeviceInformationBar::onDownPageBtnClicked);

    updatePageIndex();
    setFixedWidth(50);

    KivoPrinterTypeMgr::getInstance()->registerUpdater(this);
    connect(KivoNativeEventManager::getInstance(), &KivoNativeEventManager::execNativeEvent, this,
            &KivoDeviceInformationBar::onExecNativeEvent);
}

KivoDeviceInformationBar::~KivoDeviceInformationBar()
{
    KivoPrinterTypeMgr::getInstance()->unRegisterUpdater(this);
    // The pages borrow the bar's sessions: they go first, then the sessions.
    const QMap<QString, KivoPrintProcessWid*> pages = m_printerWidMap;
    m_printerWidMap.clear();
    qDeleteAll(pages);
    const QMap<QString, KivoPrinterSession*> sessions = m_sessions;
    m_sessions.clear();
    qDeleteAll(sessions);
    // Buttons off the shown button page have no parent; the shown ones leave the bar's children
    // as they go.
    const QList<QPushButton*> buttons = m_btnList;
    m_btnList.clear();
    qDeleteAll(buttons);
}

void KivoDeviceInformationBar::initUSB()
{
    if (!m_pUsbManager)
        m_pUsbManager = LibUsbManager::getInstance();
    connect(m_pUsbManager, &LibUsbManager::deviceAttached, this, &KivoDeviceInformationBar::deviceAdded,
            Qt::UniqueConnection);
    connect(m_pUsbManager, &LibUsbManager::deviceDetached, this, &KivoDeviceInformationBar::deviceDeleted,
            Qt::UniqueConnection);
    connect(this, &KivoDeviceInformationBar::donotMatch, this, &KivoDeviceInformationBar::onDonotMatch,
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));
    m_pUsbManager->initRegister();
    m_pUsbManager->start(QThread::InheritPriority);
}

QString KivoDeviceInformationBar::getDeviceType(const QString& product)
{
    QString result = product;
    if (result.startsWith(QLatin1String("morvo-h3")))
        result = KivoPrinterType::MORVO;
    if (result.startsWith(QLatin1String("morvo-plus")))
        result = KivoPrinterType::MORVO_PLUSSIGN;
    if (result.startsWith(QLatin1String("MORVO+")))
        result = KivoPrinterType::MORVO_PLUS;
    if (result.startsWith(QLatin1String("MORVO DJ")))
        result = KivoPrinterType::MORVO_DO2;
    return result;
}

QWidget* KivoDeviceInformationBar::pageParent()
{
    // Without a display widget (a bar on its own) the pages stay with the bar.
    return m_pParentWidget ? m_pParentWidget : this;
}

int KivoDeviceInformationBar::pageLeft(const KivoPrintProcessWid* page, int barWidth) const
{
    const int width = m_pParentWidget ? m_pParentWidget->width() : this->width();
    return width - barWidth - page->width();
}

void KivoDeviceInformationBar::addItemToBar(const QString& serialNumber, const QString& styleSheet)
{
    auto* button = new KivoPrinterBtn();
    button->setObjectName(QStringLiteral("printerBtn"));
    // The button shows five characters; its tool tip names the printer in full.
    button->setToolTip(kivoPlainTip(serialNumber));
    button->setCheckable(true);
    button->setFixedSize(32, 32);
    button->setBtnName(serialNumber);
    button->setDisPlayPosition(QPoint(0, 18));
    button->setStyleSheet(styleSheet);
    addDeviceBtn(button);
    m_printerBtnMap.insert(serialNumber, button);

    auto* session = new KivoPrinterSession(this);
    m_sessions.insert(serialNumber, session);
    auto* page = new KivoPrintProcessWid(session, pageParent());
    page->setPrinterButtons(&m_printerBtnMap);
    page->setDeviceSerialNumber(serialNumber);
    // The page has no printer type yet: it offers the job once its type is the job's.
    page->setSliceJob(m_job);
    page->setprintsn(serialNumber);
    page->setprintname(serialNumber);
    page->move(pageLeft(page, 48), kBarPageTop);
    page->hide();
    m_printerWidMap.insert(serialNumber, page);

    connect(button, &QPushButton::clicked, this, &KivoDeviceInformationBar::onDeviceBtnClicked);
    connect(button, &QPushButton::toggled, this, &KivoDeviceInformationBar::onDeviceBtnToggled);
    connect(page, &KivoPrintProcessWid::unbindUSBdeviceFinished, this,
            &KivoDeviceInformationBar::onUnbindUSBdeviceFinished);
}

void KivoDeviceInformationBar::addDevice(const QString& serialNumber, const QString& printerType, int status)
{
    if (m_printerWidMap.contains(serialNumber))
        return;
    addItemToBar(serialNumber, m_wifiButtonStyle);
    KivoPrintProcessWid* page = m_printerWidMap.value(serialNumber);
    page->setPrinterType(printerType);
    page->session()->takeKnownStatus(status);
}

void KivoDeviceInformationBar::deviceAdded(USBDevice* device)
{
    if (!device)
        return;
    const QString type = getDeviceType(device->getIProduct());
    const QString sn = device->getSerialNum();
    if (KivoPrintProcessWid* page = m_printerWidMap.value(sn, nullptr)) {
        page->bindUSBDevice(device);
        if (QPushButton* button = m_printerBtnMap.value(sn, nullptr))
            button->setStyleSheet(m_usbButtonStyle);
        return;
    }
    qCDebug(kivoPrinterUi) << "=== libusb add new device!";
    addItemToBar(sn, m_usbButtonStyle);
    KivoPrintProcessWid* page = m_printerWidMap.value(sn);
    page->setPrinterType(type);
    page->bindUSBDevice(device);
}

void KivoDeviceInformationBar::removePrinter(const QString& serialNumber)
{
    if (serialNumber == m_selectedSN)
        m_selectedSN.clear();
    if (serialNumber == m_setAsideSN)
        m_setAsideSN.clear();
    m_silentSearches.remove(serialNumber);
    QPushButton* button = m_printerBtnMap.take(serialNumber);
    KivoPrintProcessWid* page = m_printerWidMap.take(serialNumber);
    if (button) {
        delDeviceBtn(button);
        delete button;
    }
    delete page;
    delete m_sessions.take(serialNumber);
}

void KivoDeviceInformationBar::deviceDeleted(int deviceId)
{
    if (!m_pUsbManager)
        return;
    USBDevice* device = m_pUsbManager->getDevice(deviceId);
    // A device the manager never held (or already forgot) has nothing to take away.
    if (!device)
        return;
    const QString sn = device->getSerialNum();
    KivoPrintProcessWid* page = m_printerWidMap.value(sn, nullptr);
    // A departed device goes by its own id: the printer may be plugged in again already, as
    // another device with the same serial number.
    if (!page) {
        m_pUsbManager->removeDevice(deviceId);
        return;
    }
    if (page->usbDevice() != device) {
        // The page has let this device go (its worker reports when, and the device goes then) or
        // is bound to another device of the printer.
        if (!page->session()->isReleasingUSBDevice(deviceId))
            m_pUsbManager->removeDevice(deviceId);
        return;
    }
    if (page->isWifiInit()) {
        // The network side goes on; the device goes once the page's worker has let it go.
        page->unbindUSBdevice();
        if (QPushButton* button = m_printerBtnMap.value(sn, nullptr))
            button->setStyleSheet(m_wifiButtonStyle);
        return;
    }
    // The page's destructor stops its worker, so nothing sends through the device afterwards.
    removePrinter(sn);
    m_pUsbManager->removeDevice(deviceId);
    emit deviceChanged();
}

void KivoDeviceInformationBar::onUnbindUSBdeviceFinished()
{
    auto* page = qobject_cast<KivoPrintProcessWid*>(sender());
    if (!page || !m_pUsbManager || !m_printerWidMap.values().contains(page))
        return;
    // Only the device the worker has just let go: a device of the same printer plugged in again
    // meanwhile is bound, and stays.
    if (page->session()->releasedUSBDeviceId() >= 0)
        m_pUsbManager->removeDevice(page->session()->releasedUSBDeviceId());
}

void KivoDeviceInformationBar::onFindPrinters()
{
    // A page that knows its printer's address keeps it, shown or not: the search must not hand
    // the printer to whoever answers first with its serial number.
    const QStringList serialNumbers = m_printerWidMap.keys();
    for (const QString& sn : serialNumbers) {
        KivoPrintProcessWid* page = m_printerWidMap.value(sn);
        if (!page->isUSBConnection() && !page->isWifiConnection() && !page->isWifiInit())
            removePrinter(sn);
    }
    m_answeredFromKnown.clear();
    m_otherAddresses.clear();
    m_addressesClaimed.clear();
    m_pFinder->getPrinterAddress();
}

KivoPrintProcessWid* KivoDeviceInformationBar::pageAt(const QHostAddress& address, const QString& exceptSerial) const
{
    for (auto it = m_printerWidMap.cbegin(); it != m_printerWidMap.cend(); ++it) {
        if (it.key() != exceptSerial && it.value()->isWifiInit() && it.value()->session()->address().isEqual(address))
            return it.value();
    }
    return nullptr;
}

void KivoDeviceInformationBar::forgetAddress(KivoPrintProcessWid* page)
{
    if (page->isWifiConnection())
        m_sessions.value(page->getDeviceSerialNumber())->disconnectNetwork();
    page->destoyWifiDevice();
}

void KivoDeviceInformationBar::onPrinterDetected(QList<PrinterSettings> printerSettingList)
{
    for (const PrinterSettings& printer : qAsConst(printerSettingList)) {
        if (!barAcceptableSerial(printer.sn)) {
            qCDebug(kivoPrinterUi) << "discovery answer dropped: unusable serial number";
            continue;
        }
        const QString type = getDeviceType(printer.printer_type);
        const bool claimed = pageAt(printer.address, printer.sn) != nullptr;
        if (claimed)
            m_addressesClaimed.append({printer.address, printer.sn, type});
        if (KivoPrintProcessWid* page = m_printerWidMap.value(printer.sn, nullptr)) {
            // A page that has its address keeps it (its link, and the secrets the link carries,
            // go nowhere else) until the search shows the printer has moved. A USB page without
            // an address takes its first answer.
            if (!page->isWifiInit()) {
                page->initWifiDevice(printer.address);
            } else if (page->session()->address().isEqual(printer.address)) {
                m_answeredFromKnown.insert(printer.sn);
            } else {
                qCDebug(kivoPrinterUi) << "discovery: a known printer answered from another address";
                QList<QHostAddress>& others = m_otherAddresses[printer.sn];
                if (!others.contains(printer.address))
                    others.append(printer.address);
            }
            continue;
        }
        if (m_printerWidMap.size() >= kMaxDiscoveredPrinters) {
            qCDebug(kivoPrinterUi) << "discovery answer dropped: the bar holds" << m_printerWidMap.size() << "printers";
            continue;
        }
        addItemToBar(printer.sn, m_wifiButtonStyle);
        KivoPrintProcessWid* page = m_printerWidMap.value(printer.sn);
        page->setPrinterType(type);
        // Another printer's address: whether it moved is known only once the search is over.
        if (!claimed)
            page->initWifiDevice(printer.address);
    }
}

void KivoDeviceInformationBar::onFindButtonClicked()
{
    m_userSearch = true;
    m_listedBeforeSearch = m_printerWidMap.keys();
    // The button waits while the search runs: that is the search the user sees.
    m_pFindButton->setEnabled(false);
    onFindPrinters();
}

void KivoDeviceInformationBar::endUserSearch()
{
    if (!std::exchange(m_userSearch, false))
        return;
    m_pFindButton->setEnabled(true);
    if (m_printerWidMap.isEmpty()) {
        KivoPrompts::instance()->warning(
            barBoxParent(), QPoint(0, 0), tr("Warning"),
            tr("No %1 found, please connect your printer via usb or LAN.").arg(m_currentType), tr("OK"));
        return;
    }
    for (auto it = m_printerWidMap.cbegin(); it != m_printerWidMap.cend(); ++it) {
        if (!m_listedBeforeSearch.contains(it.key()))
            return;
    }
    // The list looks as it did: without a word the search would seem not to have run.
    KivoPrompts::instance()->info(barBoxParent(), QPoint(0, 0), tr("Message"),
                                  tr("No new %1 found. The list already shows every printer found.").arg(m_currentType),
                                  tr("OK"));
}

void KivoDeviceInformationBar::onSearchEnded()
{
    // An address is one printer's: one that answered with another serial number than the page
    // knowing it, while that page's own printer did not answer from it, is no longer that
    // page's printer (whose alias and firmware would otherwise mix with another printer's).
    QSet<QString> silent;
    for (const Claim& claim : qAsConst(m_addressesClaimed)) {
        KivoPrintProcessWid* holder = pageAt(claim.address, claim.serialNumber);
        if (holder) {
            const QString holderSerial = holder->getDeviceSerialNumber();
            if (m_answeredFromKnown.contains(holderSerial))
                continue;
            // A linked printer answers on its link: a lost or forged datagram takes nothing.
            if (holder->isWifiConnection()) {
                qWarning() << "discovery answer dropped: another serial number at a linked printer's address";
                continue;
            }
            if (!silent.contains(holderSerial)) {
                silent.insert(holderSerial);
                ++m_silentSearches[holderSerial];
            }
            if (m_silentSearches.value(holderSerial) < kSearchesToMove) {
                qWarning() << "discovery: another serial number at a known printer's address; the address stays";
                continue;
            }
            qWarning() << "discovery: the printer at a known address stayed silent; the address is let go";
            forgetAddress(holder);
            m_silentSearches.remove(holderSerial);
        }
        if (KivoPrintProcessWid* page = m_printerWidMap.value(claim.serialNumber, nullptr)) {
            if (!page->isWifiInit())
                page->initWifiDevice(claim.address);
        } else if (m_printerWidMap.size() < kMaxDiscoveredPrinters) {
            addItemToBar(claim.serialNumber, m_wifiButtonStyle);
            page = m_printerWidMap.value(claim.serialNumber);
            page->setPrinterType(claim.printerType);
            page->initWifiDevice(claim.address);
        }
    }
    for (const QString& sn : qAsConst(m_answeredFromKnown))
        m_silentSearches.remove(sn);
    for (auto it = m_otherAddresses.cbegin(); it != m_otherAddresses.cend(); ++it) {
        KivoPrintProcessWid* page = m_printerWidMap.value(it.key(), nullptr);
        if (!page)
            continue;
        // The printer still answers where the page knows it, or answers over its link: whatever
        // else answered with its serial number is a stranger.
        if (page->isWifiInit() && (m_answeredFromKnown.contains(it.key()) || page->isWifiConnection())) {
            qWarning() << "discovery answer dropped: a known printer answered from another address";
            continue;
        }
        const QHostAddress moved = it.value().first();
        if (it.value().size() > 1 || pageAt(moved, it.key())) {
            qWarning() << "discovery: a known printer answered from several addresses; it keeps its own";
            continue;
        }
        page->initWifiDevice(moved);
    }
    m_answeredFromKnown.clear();
    m_otherAddresses.clear();
    m_addressesClaimed.clear();
    endUserSearch();
}

void KivoDeviceInformationBar::onDeviceBtnClicked(bool checked)
{
    QString sn;
    bool found = false;
    for (auto it = m_printerBtnMap.cbegin(); it != m_printerBtnMap.cend(); ++it) {
        if (it.value() == sender()) {
            sn = it.key();
            found = true;
            break;
        }
    }
    KivoPrintProcessWid* page = found ? m_printerWidMap.value(sn, nullptr) : nullptr;
    if (!page)
        return;
    // The user's own choice replaces the one a page switch set aside, whose link goes unless
    // something is under way on it.
    KivoPrintProcessWid* aside = m_printerWidMap.value(std::exchange(m_setAsideSN, QString()), nullptr);
    if (checked) {
        if (m_selectedSN != sn) {
            if (KivoPrintProcessWid* shown = m_printerWidMap.value(m_selectedSN, nullptr)) {
                shown->hide();
                if (QPushButton* button = m_printerBtnMap.value(m_selectedSN, nullptr))
                    button->setChecked(false);
            }
        }
        page->show();
        page->raise();
        m_selectedSN = sn;
        // A printer of the current type has no type to switch to: applying it again would only
        // tell every printer-type listener once more.
        if (page->getPrinterType() != m_currentType)
            emit changeDeviceType(page->getPrinterType());
    } else {
        page->hide();
        m_selectedSN.clear();
    }
    // After the pages changed: a set-aside page shown again keeps its link throughout.
    if (aside)
        aside->keepLinkWhileHidden(false);
}

void KivoDeviceInformationBar::onDeviceBtnToggled(bool checked)
{
    if (auto* button = qobject_cast<KivoPrinterBtn*>(sender()))
        button->setBtnColor(checked);
}

void KivoDeviceInformationBar::addDeviceBtn(QPushButton* button)
{
    const unsigned int n = static_cast<unsigned int>(m_btnList.size());
    if (m_numPerPage == 0)
        m_numPerPage = 1;
    if (n < m_numPerPage * m_curPageIndex)
        m_pBtnLayout->addWidget(button, 0, Qt::AlignHCenter);
    m_btnList.append(button);
    m_totalPageIndex = barPagesFor(m_btnList.size(), m_numPerPage);
    updatePageIndex();
}

void KivoDeviceInformationBar::delDeviceBtn(QPushButton* button)
{
    const int index = m_btnList.indexOf(button);
    if (index >= 0)
        m_btnList.removeAt(index);
    if (m_numPerPage == 0)
        m_numPerPage = 1;
    m_totalPageIndex = barPagesFor(m_btnList.size(), m_numPerPage);
    if (m_curPageIndex > m_totalPageIndex) {
        m_curPageIndex = m_totalPageIndex;
        refreshCurrentPage();
        updatePageIndex();
    }
    // An absent button (-1) reads as the largest unsigned value and never counts.
    if (static_cast<unsigned int>(index) < m_curPageIndex * m_numPerPage)
        refreshCurrentPage();
    updatePageIndex();
}

void KivoDeviceInformationBar::removeAllWidget()
{
    while (QLayoutItem* item = m_pBtnLayout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->setParent(nullptr);
        delete item;
    }
}

void KivoDeviceInformationBar::refreshCurrentPage()
{
    removeAllWidget();
    if (m_numPerPage == 0)
        m_numPerPage = 1;
    const int n = m_btnList.size();
    const int first = static_cast<int>((m_curPageIndex - 1) * m_numPerPage);
    const int end = qMin(static_cast<int>(m_curPageIndex * m_numPerPage), n);
    for (int i = qMax(0, first); i < end; ++i) {
        m_pBtnLayout->addWidget(m_btnList.at(i), 0, Qt::AlignHCenter);
        m_btnList.at(i)->show();
    }
}

void KivoDeviceInformationBar::calculateTotalPageIndex()
{
    m_totalPageIndex = barPagesFor(m_btnList.size(), m_numPerPage);
}

void KivoDeviceInformationBar::updatePageIndex()
{
    m_pPageLabel->setText(QString::number(m_curPageIndex) + QLatin1Char('/') + QString::number(m_totalPageIndex));
    m_pBtnPrevious->setEnabled(m_curPageIndex != 1);
    m_pBtnNext->setEnabled(m_curPageIndex != m_totalPageIndex);
}

void KivoDeviceInformationBar::onUpPageBtnClicked()
{
    if (m_curPageIndex > 1) {
        --m_curPageIndex;
        refreshCurrentPage();
        updatePageIndex();
    }
}

void KivoDeviceInformationBar::onDownPageBtnClicked()
{
    if (m_curPageIndex < m_totalPageIndex) {
        ++m_curPageIndex;
        refreshCurrentPage();
        updatePageIndex();
    }
}

void KivoDeviceInformationBar::changePageIndex(int index)
{
    if (index < 1 || static_cast<unsigned int>(index) == m_curPageIndex)
        return;
    m_curPageIndex = static_cast<unsigned int>(index);
    refreshCurrentPage();
    updatePageIndex();
}

void KivoDeviceInformationBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (KivoPrintProcessWid* page : qAsConst(m_printerWidMap))
        page->move(pageLeft(page, 50), kBarPageTop);

    const int h = event->size().height();
    const int q = (h - kBarFixedHeight) / kBarButtonPitch;
    if (q >= 0 && static_cast<unsigned int>(q) == m_numPerPage)
        return;
    m_numPerPage = h >= kBarFixedHeight + kBarButtonPitch ? static_cast<unsigned int>(q) : 1u;
    m_totalPageIndex = barPagesFor(m_btnList.size(), m_numPerPage);
    if (m_curPageIndex > m_totalPageIndex)
        m_curPageIndex = m_totalPageIndex;
    refreshCurrentPage();
    updatePageIndex();
}

void KivoDeviceInformationBar::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    for (KivoPrintProcessWid* page : qAsConst(m_printerWidMap))
        page->setVisible(false);
}

void KivoDeviceInformationBar::removeAllDevices()
{
    const QStringList serialNumbers = m_printerWidMap.keys();
    for (const QString& sn : serialNumbers) {
        QPushButton* button = m_printerBtnMap.value(sn, nullptr);
        if (button) {
            delDeviceBtn(button);
            delete button;
        }
        delete m_printerWidMap.value(sn);
        delete m_sessions.value(sn);
    }
    // Emptied before the signal, so no listener meets a deleted page.
    m_selectedSN.clear();
    m_setAsideSN.clear();
    m_printerBtnMap.clear();
    m_printerWidMap.clear();
    m_sessions.clear();
    emit deviceChanged();
}

QVector<KivoDeviceInformationBar::ConnectedPrinter> KivoDeviceInformationBar::connectedPrinters() const
{
    return {};
}

void KivoDeviceInformationBar::renewalDevices()
{
    for (const ConnectedPrinter& printer : connectedPrinters())
        addDevice(printer.serialNumber, printer.printerType, printer.status);
    if (!m_pUsbManager)
        return;
    const std::vector<USBDevice*> devices = m_pUsbManager->getAllDevices();
    qCDebug(kivoPrinterUi) << "libUSB ====" << devices.size();
    for (USBDevice* device : devices)
        deviceAdded(device);
}

QMap<QString, KivoPrintProcessWid*> KivoDeviceInformationBar::getCurrentTypePrinter(QString type) const
{
    QMap<QString, KivoPrintProcessWid*> result;
    for (auto it = m_printerWidMap.cbegin(); it != m_printerWidMap.cend(); ++it) {
        if (it.value()->getPrinterType() == type)
            result.insert(it.key(), it.value());
    }
    return result;
}

KivoPrintProcessWid* KivoDeviceInformationBar::getDevicePanel(QString serialNumber) const
{
    return m_printerWidMap.value(serialNumber, nullptr);
}

void KivoDeviceInformationBar::hideUnselectedPrinterView(const QString& type)
{
    const QStringList serialNumbers = m_printerWidMap.keys();
    for (const QString& sn : serialNumbers) {
        KivoPrintProcessWid* page = m_printerWidMap.value(sn, nullptr);
        if (!page || page->getPrinterType() == type || !page->isVisible())
            continue;
        closePage(sn);
    }
}

void KivoDeviceInformationBar::closeShownPage()
{
    const QString shown = m_selectedSN;
    if (KivoPrintProcessWid* page = m_printerWidMap.value(shown, nullptr); page && page->isVisible()) {
        // The printer stays the chosen one: its link stays open while its page is set aside.
        page->keepLinkWhileHidden(true);
        closePage(shown);
        m_setAsideSN = shown;
    }
}

QString KivoDeviceInformationBar::chosenSerialNumber() const
{
    if (KivoPrintProcessWid* page = m_printerWidMap.value(m_selectedSN, nullptr); page && page->isVisible())
        return m_selectedSN;
    return m_setAsideSN;
}

bool KivoDeviceInformationBar::showPage(const QString& serialNumber)
{
    KivoPrintProcessWid* page = m_printerWidMap.value(serialNumber, nullptr);
    QPushButton* button = m_printerBtnMap.value(serialNumber, nullptr);
    if (!page || !button)
        return false;
    if (!page->isVisible()) {
        button->setChecked(true);
        emit button->clicked(true);
    }
    return true;
}

void KivoDeviceInformationBar::closePage(const QString& serialNumber)
{
    // Through the button, as a click would: the button, the selection and the page agree.
    if (QPushButton* button = m_printerBtnMap.value(serialNumber, nullptr)) {
        button->setChecked(false);
        emit button->clicked(false);
    }
}

void KivoDeviceInformationBar::updateType(const QString& type)
{
    m_currentType = type;
}

void KivoDeviceInformationBar::onSliceFileNameChanged(const QString& fileName, const QString& type)
{
    // The held job keeps its facts when it is the one named.
    if (fileName == m_job.filePath && type == m_job.printerType)
        return;
    KivoSliceResult job;
    job.filePath = fileName;
    job.printerType = type;
    onSliceJobMade(job);
}

void KivoDeviceInformationBar::onSliceJobMade(const KivoSliceResult& job)
{
    m_job = job;
    for (KivoPrintProcessWid* page : qAsConst(m_printerWidMap))
        page->setSliceJob(job);
}

void KivoDeviceInformationBar::onStartPrint(int mode)
{
    Q_UNUSED(mode);
    // Only a printer of the job's own type may take it; the type chosen now may be another.
    const QString type = m_job.printerType.isEmpty() ? m_currentType : m_job.printerType;
    if (m_printerWidMap.isEmpty()) {
        KivoPrompts::instance()->warning(barBoxParent(), QPoint(0, 0), tr("Warning"),
                                         tr("No %1 found, please connect your printer via usb or LAN.").arg(type),
                                         tr("OK"));
        return;
    }
    QString chosen;
    for (auto it = m_printerWidMap.cbegin(); it != m_printerWidMap.cend(); ++it) {
        const KivoPrintProcessWid* page = it.value();
        qCDebug(kivoPrinterUi).noquote() << "List Printers:" << page->getPrinterType();
        if (page->isVisible() && page->getPrinterStatus() == 32 && page->getPrinterType() == type)
            chosen = it.key();
    }
    if (chosen.isEmpty()) {
        for (auto it = m_printerWidMap.cbegin(); it != m_printerWidMap.cend(); ++it) {
            const int status = it.value()->getPrinterStatus();
            if ((status == 5 || status == 32) && it.value()->getPrinterType() == type) {
                chosen = it.key();
                break;
            }
        }
    }
    if (chosen.isEmpty()) {
        KivoPrompts::instance()->warning(
            barBoxParent(), QPoint(0, 0), tr("Warning"),
            tr("No idle %1 found. Please check your printer or try again later.").arg(type), tr("OK"));
        return;
    }
    KivoPrintProcessWid* page = m_printerWidMap.value(chosen);
    showPage(chosen);
    emit page->circle()->startButton()->clicked(false);
}

void KivoDeviceInformationBar::onDonotMatch(QString first, QString second)
{
    Q_UNUSED(first);
    Q_UNUSED(second);
    KivoPrompts::instance()->warning(barBoxParent(), QPoint(0, 0), tr("Warning"),
                                     tr("Printer detected does not match the selected type!"), tr("OK"));
}

void KivoDeviceInformationBar::onExecNativeEvent(const QByteArray& eventType, void* message, long* result)
{
    Q_UNUSED(eventType);
    Q_UNUSED(message);
    Q_UNUSED(result);
}
