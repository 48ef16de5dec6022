#pragma once
#include "GeneralTransferFrame.h"
#include "PrinterCommandKinds.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QString>
#include <QWidget>

class KivoPrinterReceiver;
class KivoPrinterWorker;
class KivoWifiDevice;
class QLabel;
class QProgressBar;
class QThread;
class QTimer;
class USBDevice;
class WinUSBCommand;

// The control page of one printer, shown beside the printer list bar. It owns the printer's
// command encoder, command worker and network link, the last two on a worker thread of the page,
// and the reply decoder on the GUI thread. Every command, the job transfer and all socket traffic
// of the printer run on the worker thread, one after another, reached by the command signals.
//
// The page binds the printer's USB device (bindUSBDevice) and its network link (bound once the
// link has connected); the encoder prefers USB while both are bound. For now the page shows the
// connection, the transfer progress and the state the printer last reported; the printer's
// controls come later.
//
// Destruction asks the worker thread to quit and waits for it (the worker and the link go with
// it), then deletes the decoder and the encoder.
class KivoPrintProcessWid : public QWidget
{
    Q_OBJECT
public:
    KivoPrintProcessWid(const QString& serialNumber, const QString& printerType, QWidget* parent = nullptr);
    ~KivoPrintProcessWid() override;

    QString serialNumber() const { return m_serialNumber; }
    QString printerType() const { return m_printerType; }

    // 5 before the printer has reported, 6 waiting, 10 paused, 31 printing, 32 finished or idle.
    int getPrinterStatus() const { return m_status; }
    void setPrinterStatus(int status) { m_status = status; }
    // 1 while a USB device is bound to the page, else 0.
    int getConnecttype() const { return m_connectType; }
    // 3 when the printer is on USB, else 4.
    int getPrinterConnectionStatus() const { return m_connectType == 1 ? 3 : 4; }
    QString getDeviceSerialNumber() const { return m_serialNumber; }
    int getFirmWareVersion_big() const { return m_firmwareMajor; }
    int getFirmWareVersion_small() const { return m_firmwareMinor; }
    // "USB", "LAN" or "Disconnected".
    QString connectionText() const;
    bool isNetworkConnected() const { return m_wifiConnected; }
    int transferPercent() const { return m_percent; }

    WinUSBCommand* command() const { return m_pCommand; }
    KivoPrinterWorker* worker() const { return m_pWorker; }
    KivoWifiDevice* wifiDevice() const { return m_pWifiDevice; }
    KivoPrinterReceiver* receiver() const { return m_pReceiver; }
    QThread* workerThread() const { return m_pThread; }
    USBDevice* usbDevice() const { return m_pUsbDevice; }

    // Binds the printer's USB device and starts its reader.
    void bindUSBDevice(USBDevice* device);
    // Lets the USB device go; unbindedUSBDevice() follows once the worker has let go too.
    void unbindUSBdevice();
    // Gives the link the printer's address and connects unless USB or the link is up already.
    void initWifiDevice(const QHostAddress& address);
    // Announces a job while the printer is idle; the transfer follows when the printer accepts.
    void startPrinterTask(const QString& path, const QString& kind, const QString& name);
    void sendSliceFile();
    void setSliceFilePath(const QString& path) { m_sliceFilePath = path; }
    QString sliceFilePath() const { return m_sliceFilePath; }

signals:
    void sendGeneralCommand(int commandType);
    void sendGeneralCommand(int commandType, int intPara);
    void sendGeneralCommand(int commandType, QString strPara);
    void sendGeneralCommand(int commandType, QString strParaOne, QString strParaTwo);
    void sendUserCommand(int commandType);
    void sendUserCommand(int commandType, int intPara);
    void sendUserCommand(int commandType, QString strParaOne, QString strParaTwo);
    void sendFactoryCommand(int commandType);
    void sendFactoryCommand(int commandType, int intPara);
    void sendFactoryCommand(int commandType, QString intPara);
    void sendFactoryCommand(int commandType, int intParaOne, int intParaTwo);
    void sendWIFICommand(WIFI_COMMAND type, void* data);
    void sendUpdateCommand(UPDATE_COMMAND type, void* data, int datasize);
    void sendEthnetCommand(ETHNET_COMMAND type, void* data, int datasize);

    void requestBindUSBDevice(USBDevice* device);
    void requestUnbindUSBdevice();
    void requestBindWifiDevice(KivoWifiDevice* device);
    void requestUnbindWifiDevice();
    void connectToPrinter();
    void disConnectToPrinter();

    void sig_settingclose();
    void printFinished(QString serialNumber);
    void isPrinting(QString serialNumber);
    // The worker has let the USB device go; the device may be destroyed now.
    void unbindedUSBDevice();
    // The transfer of the announced job ended: 100 done, 0 failed.
    void transferEnded(int percent);

public slots:
    void cancelbtn_clicked();
    void onTimerTicked();
    // Keeps an open settings pop-up beside its button after the main window moved; this page has
    // no pop-up yet.
    void onMoving();

    void onReceiveMessage(int type);
    void onReceiveMessage(int type, int value);
    void onReceiveMessage(int type, int first, int second);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void initConn();
    void onBindedUSBDevice();
    void onUnbindedUSBDevice();
    void onBindedWifiDevice();
    void onUnbindedWifiDevice();
    void onWifiConnected();
    void onWifiDisconnected();
    void onWifiError(QAbstractSocket::SocketError error);
    void onSendPercent(int percent);
    void onSendFileFailed();
    void showConnection();

    QString m_serialNumber;
    QString m_printerType;
    QString m_sliceFilePath;
    int m_status = 5;
    int m_connectType = 0;
    int m_firmwareMajor = 0;
    int m_firmwareMinor = 0;
    int m_percent = 0;
    bool m_wifiInitialised = false;
    bool m_wifiConnected = false;

    WinUSBCommand* m_pCommand = nullptr;
    KivoWifiDevice* m_pWifiDevice = nullptr;
    KivoPrinterWorker* m_pWorker = nullptr;
    QThread* m_pThread = nullptr;
    KivoPrinterReceiver* m_pReceiver = nullptr;
    USBDevice* m_pUsbDevice = nullptr;
    QTimer* m_pStatusTimer = nullptr;
    QLabel* m_pConnectionLabel = nullptr;
    QProgressBar* m_pProgressBar = nullptr;
};
