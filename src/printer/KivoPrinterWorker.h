#pragma once
#include "PrinterCommandKinds.h"

#include <QObject>
#include <QString>

class KivoWifiDevice;
class USBDevice;
class WinUSBCommand;

// Runs a control page's numbered printer commands on the page's worker thread: each slot maps a
// command number to one method of the page's encoder, so encoding, blocking writes and the whole
// job transfer never block the window. Commands arrive queued and run one at a time in the order
// the page emitted them; a job transfer holds back everything after it.
//
// While neither the USB device nor the network link is bound, every command is dropped without a
// trace; a typed command's record is freed all the same. The one exception is the job transfer: a
// transfer that never begins (no link, or a job file that cannot be opened) is reported by
// transferNotStarted(), since its page waits for the transfer's end and no other report comes. A number without a row for the overload
// used does nothing. The bind flags are only touched on the worker's thread.
class KivoPrinterWorker : public QObject
{
    Q_OBJECT
public:
    KivoPrinterWorker(WinUSBCommand* command, QObject* parent = nullptr);

    bool isUSBBound() const { return m_usbBound; }
    bool isWifiBound() const { return m_wifiBound; }

signals:
    void bindedUSBDevice();
    void unbindedUSBDevice();
    void bindedWifiDevice();
    void unbindedWifiDevice();
    void wifiErrorOccurred();
    // The job transfer (general command 9) did not begin: nothing of the file was sent.
    void transferNotStarted();

public slots:
    void onBindUSBDevice(USBDevice* device);
    void onUnbindUSBDevice();
    void onBindWifiDevice(KivoWifiDevice* device);
    void onUnbindWifiDevice();

    void execGeneralCommand(int commandType);
    void execGeneralCommand(int commandType, int intPara);
    void execGeneralCommand(int commandType, QString strPara);
    void execGeneralCommand(int commandType, QString strParaOne, QString strParaTwo);
    void execUserCommand(int commandType);
    void execUserCommand(int commandType, int intPara);
    void execUserCommand(int commandType, QString strParaOne, QString strParaTwo);
    void execFactoryCommand(int commandType);
    void execFactoryCommand(int commandType, int intPara);
    void execFactoryCommand(int commandType, QString intPara);
    void execFactoryCommand(int commandType, int intParaOne, int intParaTwo);
    void execWIFICommand(WIFI_COMMAND type, void* data);
    void execUpdateCommand(UPDATE_COMMAND type, void* data, int datasize);
    void execEthnetCommand(ETHNET_COMMAND type, void* data, int datasize);

private:
    bool bound() const { return m_usbBound || m_wifiBound; }

    WinUSBCommand* m_command = nullptr;
    bool m_usbBound = false;
    bool m_wifiBound = false;
};
