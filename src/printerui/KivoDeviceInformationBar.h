#pragma once
#include "PrinterSettings.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVector>
#include <QWidget>

class KivoPrinterFinder;
class KivoPrintProcessWid;
class LibUsbManager;
class USBDevice;
class QPushButton;
class QVBoxLayout;

// The printer list bar: one checkable button per connected printer, ordered by serial number,
// and one control page per printer beside the bar. Printers come from the USB hot-plug watcher
// (initUSB) and from network searches (onFindPrinters); each gets a control page, which binds the
// USB device or connects the network link.
class KivoDeviceInformationBar : public QWidget
{
    Q_OBJECT
public:
    // A printer as the USB manager reports it.
    struct ConnectedPrinter
    {
        QString serialNumber;
        QString printerType;
        int status = 5;
    };

    explicit KivoDeviceInformationBar(QWidget* parent = nullptr);

    // Starts watching for USB printers: the application's hot-plug watcher unless setUsbManager
    // named another before.
    void initUSB();
    void setUsbManager(LibUsbManager* manager) { m_pUsbManager = manager; }
    KivoPrinterFinder* printerFinder() const { return m_pFinder; }
    // Deletes every printer button and control page and emits deviceChanged().
    void removeAllDevices();
    // Adds a button and a control page for every connected printer the bar does not hold yet.
    void renewalDevices();
    // Adds one printer; an already held serial number is left as it is.
    void addDevice(const QString& serialNumber, const QString& printerType, int status);

    // Serial number to control page of the printers whose model equals type.
    QMap<QString, KivoPrintProcessWid*> getCurrentTypePrinter(QString type) const;
    // The control page of that printer, or null.
    KivoPrintProcessWid* getDevicePanel(QString serialNumber) const;
    const QMap<QString, QPushButton*>& getPrinterButtons() const { return m_buttons; }
    const QMap<QString, KivoPrintProcessWid*>& getPrinterPanels() const { return m_panels; }

    // Unchecks the button of every visible control page of another type and emits its
    // clicked(false), which hides the page.
    void hideUnselectedPrinterView(const QString& type);

signals:
    // A printer type the bar wants the application to select.
    void changeDeviceType(QString type);
    void deviceChanged();

public slots:
    // A USB printer arrived: its page binds the device.
    void deviceAdded(USBDevice* device);
    // A USB printer left: its page lets the device go, then the watcher destroys it.
    void deviceDeleted(int deviceId);
    // Starts a network search.
    void onFindPrinters();
    // Every printer found gets a page whose link connects to the address it answered from.
    void onPrinterDetected(QList<PrinterSettings> printers);
    void onSliceFileNameChanged(const QString& fileName, const QString& sliceName);
    void onStartPrint(int mode);
    void onExecNativeEvent(const QByteArray& eventType, void* message, long* result);

protected:
    // The printers the USB manager holds now.
    virtual QVector<ConnectedPrinter> connectedPrinters() const;

private:
    QVBoxLayout* m_pButtonLayout = nullptr;
    KivoPrinterFinder* m_pFinder = nullptr;
    LibUsbManager* m_pUsbManager = nullptr;
    QMap<QString, QPushButton*> m_buttons;
    QMap<QString, KivoPrintProcessWid*> m_panels;
    // What the work area last handed over, for the printer control that replaces this bar.
    QString m_sliceFileName;
};
