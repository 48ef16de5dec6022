#include "KivoDeviceInformationBar.h"

#include "GeneralTransferFrame.h"
#include "KivoPrintProcessWid.h"
#include "KivoPrinterFinder.h"
#include "LibUsbManager.h"
#include "USBDevice.h"

#include <memory>

#include <QPushButton>
#include <QVBoxLayout>

KivoDeviceInformationBar::KivoDeviceInformationBar(QWidget* parent)
    : QWidget(parent)
{
    // Printer readers hand their frames to the reply decoder across threads.
    qRegisterMetaType<GeneralTransferFrame>("GeneralTransferFrame");
    setObjectName(QStringLiteral("KivoDeviceInformationBar"));
    setFixedWidth(64);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 8, 4, 8);
    layout->setSpacing(6);
    m_pButtonLayout = new QVBoxLayout();
    layout->addLayout(m_pButtonLayout);
    layout->addStretch(1);

    m_pFinder = new KivoPrinterFinder(this);
    connect(m_pFinder, &KivoPrinterFinder::printerDetected, this, &KivoDeviceInformationBar::onPrinterDetected);
}

void KivoDeviceInformationBar::initUSB()
{
    if (!m_pUsbManager)
        m_pUsbManager = LibUsbManager::getInstance();
    connect(m_pUsbManager, &LibUsbManager::deviceAttached, this, &KivoDeviceInformationBar::deviceAdded,
            Qt::UniqueConnection);
    connect(m_pUsbManager, &LibUsbManager::deviceDetached, this, &KivoDeviceInformationBar::deviceDeleted,
            Qt::UniqueConnection);
    m_pUsbManager->initRegister();
    m_pUsbManager->start(QThread::InheritPriority);
}

void KivoDeviceInformationBar::deviceAdded(USBDevice* device)
{
    const QString serialNumber = device->getSerialNum();
    addDevice(serialNumber, device->getIProduct(), 5);
    if (KivoPrintProcessWid* panel = getDevicePanel(serialNumber))
        panel->bindUSBDevice(device);
}

void KivoDeviceInformationBar::deviceDeleted(int deviceId)
{
    if (!m_pUsbManager)
        return;
    USBDevice* device = m_pUsbManager->getDevice(deviceId);
    if (!device)
        return;
    const QString serialNumber = device->getSerialNum();
    KivoPrintProcessWid* panel = getDevicePanel(serialNumber);
    if (!panel || panel->usbDevice() != device) {
        m_pUsbManager->removeDeviceBySN(serialNumber);
        return;
    }
    // The device goes only once the page's worker no longer sends through it.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(panel, &KivoPrintProcessWid::unbindUSBdeviceFinished, this, [this, connection, serialNumber] {
        disconnect(*connection);
        if (m_pUsbManager)
            m_pUsbManager->removeDeviceBySN(serialNumber);
    });
    panel->unbindUSBdevice();
}

void KivoDeviceInformationBar::onFindPrinters()
{
    m_pFinder->getPrinterAddress();
}

void KivoDeviceInformationBar::onPrinterDetected(QList<PrinterSettings> printers)
{
    for (const PrinterSettings& printer : printers) {
        addDevice(printer.sn, printer.printer_type, 5);
        if (KivoPrintProcessWid* panel = getDevicePanel(printer.sn))
            panel->initWifiDevice(printer.address);
    }
}

void KivoDeviceInformationBar::removeAllDevices()
{
    for (QPushButton* button : qAsConst(m_buttons))
        delete button;
    for (KivoPrintProcessWid* panel : qAsConst(m_panels))
        delete panel;
    m_buttons.clear();
    m_panels.clear();
    emit deviceChanged();
}

QVector<KivoDeviceInformationBar::ConnectedPrinter> KivoDeviceInformationBar::connectedPrinters() const
{
    return {};
}

void KivoDeviceInformationBar::renewalDevices()
{
    const QVector<ConnectedPrinter> printers = connectedPrinters();
    for (const ConnectedPrinter& printer : printers)
        addDevice(printer.serialNumber, printer.printerType, printer.status);
    // USB printers the watcher holds whose page went (removeAllDevices) get one again.
    if (!m_pUsbManager)
        return;
    for (USBDevice* device : m_pUsbManager->getAllDevices()) {
        const KivoPrintProcessWid* panel = getDevicePanel(device->getSerialNum());
        if (!panel || !panel->usbDevice())
            deviceAdded(device);
    }
}

void KivoDeviceInformationBar::addDevice(const QString& serialNumber, const QString& printerType, int status)
{
    if (m_buttons.contains(serialNumber))
        return;
    auto* button = new QPushButton(printerType.section(QLatin1Char(' '), -1), this);
    button->setCheckable(true);
    button->setToolTip(printerType + QStringLiteral(" ") + serialNumber);
    auto* panel = new KivoPrintProcessWid(serialNumber, printerType, parentWidget() ? parentWidget() : this);
    panel->setPrinterStatus(status);
    panel->hide();
    connect(button, &QPushButton::clicked, panel, [panel](bool checked) { panel->setVisible(checked); });
    m_buttons.insert(serialNumber, button);
    m_panels.insert(serialNumber, panel);
    // Buttons are laid out in serial-number order, like the map.
    const int index = static_cast<int>(std::distance(m_buttons.begin(), m_buttons.find(serialNumber)));
    m_pButtonLayout->insertWidget(index, button);
    emit deviceChanged();
}

QMap<QString, KivoPrintProcessWid*> KivoDeviceInformationBar::getCurrentTypePrinter(QString type) const
{
    QMap<QString, KivoPrintProcessWid*> result;
    for (auto it = m_panels.cbegin(); it != m_panels.cend(); ++it) {
        if (it.value()->printerType() == type)
            result.insert(it.key(), it.value());
    }
    return result;
}

KivoPrintProcessWid* KivoDeviceInformationBar::getDevicePanel(QString serialNumber) const
{
    return m_panels.value(serialNumber, nullptr);
}

void KivoDeviceInformationBar::hideUnselectedPrinterView(const QString& type)
{
    for (auto it = m_panels.cbegin(); it != m_panels.cend(); ++it) {
        if (it.value()->printerType() == type || !it.value()->isVisible())
            continue;
        QPushButton* button = m_buttons.value(it.key(), nullptr);
        if (!button)
            continue;
        button->setChecked(false);
        emit button->clicked(false);
    }
}

void KivoDeviceInformationBar::onSliceFileNameChanged(const QString& fileName, const QString& sliceName)
{
    Q_UNUSED(sliceName);
    m_sliceFileName = fileName;
}

void KivoDeviceInformationBar::onStartPrint(int mode)
{
    // Printing from the work area needs the printer control that replaces this bar.
    Q_UNUSED(mode);
}

void KivoDeviceInformationBar::onExecNativeEvent(const QByteArray& eventType, void* message, long* result)
{
    Q_UNUSED(eventType);
    Q_UNUSED(message);
    Q_UNUSED(result);
}
