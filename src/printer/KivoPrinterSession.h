#pragma once
#include "PrinterCommandKinds.h"

#include <QHostAddress>
#include <QObject>
#include <QQueue>
#include <QString>

class KivoPrintJobState;
class KivoPrinterReceiver;
class KivoPrinterWorker;
class KivoWifiDevice;
class QThread;
class QTimer;
class USBDevice;
class WinUSBCommand;

// One printer's session, without a window: the command encoder, the command worker and the
// network link (the last two on a worker thread of the session), the reply decoder on the thread
// that made the session, the reconnection back-off, the status poll, the print job state with the
// road of an issued job (announce, transfer, start and their bounded waits) and the wait for a
// firmware installation. A control page owns one, forwards the user's commands and shows what it
// emits; tests drive it against the emulated printer with no widget at all.
//
// Every command leaves as one of the send signals and runs on the worker thread, one after
// another; every reply arrives as a signal of receiver(), whose state replies the session handles
// before anyone who connects to the decoder after it was made.
//
// Binding is two-sided: bindUSBDevice and unbindUSBDevice change the bound device at once and ask
// the worker to follow; only the worker's confirmation changes connectType() and the network flag.
//
// While active (its page shown) the session keeps the network link open: a lost link is tried
// again after a back-off, and the status is polled once a second. Inactive, it drops the link on
// purpose and neither polls nor reconnects.
//
// Destruction stops a running transfer before it quits the worker thread and waits for it, so it
// returns within one piece of the transfer.
class KivoPrinterSession : public QObject
{
    Q_OBJECT
public:
    // Why the issue of a job was refused.
    enum class Issue
    {
        Issued,
        Busy,     // the printer is not idle
        OnItsWay, // a job issued since the last state change is on its road
    };
    // How a firmware installation's wait ended.
    enum class Install
    {
        Accepted,   // the printer answered the install with 01
        Refused,    // it answered with anything else
        Unanswered, // the wait ran out without an answer
    };
    Q_ENUM(Install)

    explicit KivoPrinterSession(QObject* parent = nullptr);
    ~KivoPrinterSession() override;

    // Names the worker thread after the printer.
    void setSerialNumber(const QString& serialNumber);

    // --- The link ----------------------------------------------------------------------------
    // Binds the printer's USB device and starts its reader; binding the bound device again
    // changes nothing (its frames reach the decoder once).
    void bindUSBDevice(USBDevice* device);
    // Lets the USB device go; usbReleased() follows once the worker has let go too.
    void unbindUSBDevice();
    USBDevice* usbDevice() const { return m_usbDevice; }
    // The device id the last usbReleased() released (-1: none): only then may the device be
    // destroyed. A printer plugged in again meanwhile is another device, which stays.
    int releasedUSBDeviceId() const { return m_releasedDeviceId; }
    bool isReleasingUSBDevice(int deviceId) const { return m_releasingDeviceIds.contains(deviceId); }
    // 1 while the worker has a USB device bound, else 0.
    int connectType() const { return m_connectType; }
    // Gives the link the printer's address; an active session without a network link connects.
    void setAddress(const QHostAddress& address);
    // Forgets that an address was given; an open link stays open.
    void forgetAddress() { m_hasAddress = false; }
    bool hasAddress() const { return m_hasAddress; }
    QHostAddress address() const;
    bool isNetworkConnected() const { return m_networkConnected; }
    // Opens and closes the network link (to the address given).
    void connectNetwork();
    void disconnectNetwork();
    // A lost link is tried again firstMs after the loss and then at twice the last pause, at most
    // attempts times (1000 ms and 5 attempts: about 31 s); after that gaveUp() and the session
    // stays disconnected until the printer is searched for again. For tests.
    static void setReconnectDelays(int firstMs, int attempts);
    bool isReconnecting() const;

    // Shown: the link is kept open, the printer flashes its light once bound, the status is
    // polled. Hidden: the network link closes, polls and reconnections stop.
    void activate();
    void deactivate();
    bool isActive() const { return m_active; }
    bool isPolling() const;
    // One status query.
    void pollStatus();

    // Stops a running transfer and every write waiting on a link (the owner calls it before it
    // lets go of what follows the session's signals).
    void abortLink();

    // --- The print job -------------------------------------------------------------------------
    KivoPrintJobState* job() const { return m_job; }
    // 5 before the printer has reported, 6 waiting, 10 paused, 31 printing, 32 idle.
    int printerStatus() const;
    // A state known from elsewhere (a printer found by a search): taken by the job state's rule
    // while no link is bound; over a link only the printer's own reports count.
    void takeKnownStatus(int status);
    // Issues the job in the file: announce (kind and name), then on the printer's acceptance the
    // transfer and the start, each answer under a bounded wait.
    Issue issueJob(const QString& path, int sliceType, const QString& name);
    // The user cancels the job: a transfer stops, the printer is told.
    void cancelJob();
    // How long after the printer's start report the start is recorded (1500 ms).
    void setTaskReportDelay(int ms) { m_taskReportDelayMs = ms; }
    // The result byte of the last refused start (for the failure message).
    int startRefusal() const { return m_startRefusal; }

    // --- Firmware ------------------------------------------------------------------------------
    // Asks the printer to install the firmware it checked, and waits for its answer (the long or
    // the short wait); installEnded() follows.
    void beginInstall(bool longWait);
    bool isInstalling() const;
    // The long and short install waits (25000 ms and 5000 ms); for tests.
    static void setInstallWaits(int longMs, int shortMs);

    // --- The objects of the link (for the page's dialogs and for tests) -----------------------
    KivoPrinterReceiver* receiver() const { return m_receiver; }
    WinUSBCommand* command() const { return m_command; }
    KivoPrinterWorker* worker() const { return m_worker; }
    KivoWifiDevice* wifiDevice() const { return m_wifiDevice; }
    QThread* workerThread() const { return m_workerThread; }

    // The task identifier of a report text: the one member's string when the text is a JSON
    // object, else cut by position from the text (the quoted value of a one-member object).
    static QString taskIdFromReport(const QByteArray& report);

signals:
    // --- Commands, run on the worker thread ----------------------------------------------------
    void connectToPrinter();
    void disconnectFromPrinter();
    void requestBindUSBDevice(USBDevice* device);
    void requestUnbindUSBDevice();
    void requestBindWifiDevice(KivoWifiDevice* device);
    void requestUnbindWifiDevice();
    void sendGeneralCommand(int commandType);
    void sendGeneralCommand(int commandType, int para);
    void sendGeneralCommand(int commandType, QString para);
    void sendGeneralCommand(int commandType, QString paraOne, QString paraTwo);
    void sendUserCommand(int commandType);
    void sendUserCommand(int commandType, int para);
    void sendUserCommand(int commandType, QString paraOne, QString paraTwo);
    void sendFactoryCommand(int commandType);
    void sendFactoryCommand(int commandType, int para);
    void sendFactoryCommand(int commandType, QString para);
    void sendFactoryCommand(int commandType, int paraOne, int paraTwo);
    void sendWIFICommand(WIFI_COMMAND type, void* data);
    void sendUpdateCommand(UPDATE_COMMAND type, void* data, int datasize);
    void sendEthnetCommand(ETHNET_COMMAND type, void* data, int datasize);

    // --- What happened -------------------------------------------------------------------------
    // The worker bound the network link; the USB device is gone (linkLost: and no network link
    // remains); the network link is gone (linkLost: and no USB device remains).
    void networkBound();
    void usbUnbound(bool linkLost);
    void networkUnbound(bool linkLost);
    // The worker has let the USB device go; the device may be destroyed now.
    void usbReleased();
    // The reconnection attempts are used up.
    void gaveUp();
    // The print state changed (an edge of the printer's reports, or unknownState once no link is
    // left).
    void statusChanged(int status);
    // The printer reported a working print state (waiting, paused, resumed, printing).
    void printerWorking();
    // The printer accepted the announced job: the transfer begins.
    void transferBegins();
    // A transfer's progress in percent, below 100 (the start answer, not the last piece, fills
    // the ring).
    void transferProgress(int percent);
    // The issued job started; it failed (refusal: the result byte of a refused start); the user
    // cancelled it before it started.
    void jobStarted();
    void jobFailed(int failure, int refusal);
    void jobCancelled();
    // A print ran to its end.
    void printEnded();
    // A task started (status 1, a moment after the printer's start report) or was cancelled (0),
    // with the printer's task identifier.
    void taskStatus(QString taskId, signed char status);
    // The install wait ended; installRefused() comes with every refusing answer, also one that
    // arrives when no wait runs.
    void installEnded(KivoPrinterSession::Install result);
    void installRefused();

private:
    void onPrintReport(int type);
    // No link is left: nothing is known of the printer, and a job on its road ends.
    void forgetPrinterState();
    void onReply(int type, int value);
    void onReport(int type, void* data, int size);
    void onUpdateReply(UPDATE_COMMAND kind, void* data, int size);
    void onSendFileFailed();
    void onBoundUSBDevice();
    void onUnboundUSBDevice();
    void onBoundWifiDevice();
    void onUnboundWifiDevice();
    void scheduleReconnect();
    void endInstallWait();

    WinUSBCommand* m_command = nullptr;
    KivoPrinterWorker* m_worker = nullptr;
    QThread* m_workerThread = nullptr;
    KivoPrinterReceiver* m_receiver = nullptr;
    KivoWifiDevice* m_wifiDevice = nullptr;
    KivoPrintJobState* m_job = nullptr;
    QTimer* m_statusTimer = nullptr;
    QTimer* m_reconnectTimer = nullptr;
    QTimer* m_installWait = nullptr;

    USBDevice* m_usbDevice = nullptr;
    // Devices let go whose release the worker has not confirmed, in the order they were let go.
    QQueue<int> m_releasingDeviceIds;
    int m_releasedDeviceId = -1;
    int m_connectType = 0;
    bool m_hasAddress = false;
    bool m_networkConnected = false;
    bool m_active = false;
    bool m_identifyPending = false;
    int m_reconnectAttempts = 0;

    // The printer's answer to the start was a refusal; its report text that follows records no
    // task.
    bool m_startRefused = false;
    int m_startRefusal = 0;
    int m_taskReportDelayMs = 1500;
    // Whether the printer answered the install with 01 during the wait.
    bool m_installAccepted = false;
};
