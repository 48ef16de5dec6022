#pragma once
#include "KivoPrintJobFacts.h"
#include "PrinterCommandKinds.h"

#include <QHostAddress>
#include <QObject>
#include <QQueue>
#include <QString>

#include <optional>

class KivoPrintJobState;
class KivoPrinterReceiver;
class PrinterUpdateObject;
class KivoPrinterWorker;
class KivoWifiDevice;
class QThread;
class QTimer;
class USBDevice;
class WinUSBCommand;

// One printer's session, without a window: the command encoder, the command worker and the
// network link (the last two on a worker thread of the session), the reply decoder on the thread
// that made the session, the reconnection back-off, the status poll, the print job state with the
// road of an issued job (announce, transfer, start and their bounded waits) and the firmware road
// (download, upload, archive check, install and their waits). A control page owns one, forwards
// the user's commands and shows what it emits; tests drive it against the emulated printer with no
// widget at all.
//
// The session only acts on replies that answer something it asked or waits for: a reply that
// answers no request of its own (a repeated, stray or forged frame) is logged and dropped, so a
// flood of replies never sends a command twice nor starts what nobody asked for.
//
// Every command leaves as one of the send signals and runs on the worker thread, one after
// another; every reply arrives as a signal of receiver(), whose state replies the session handles
// before anyone who connects to the decoder after it was made.
//
// Binding is two-sided: bindUSBDevice and unbindUSBDevice change the bound device at once and ask
// the worker to follow; only the worker's confirmation changes connectType() and the network flag.
//
// While active (its page shown, or its printer the one the user chose) the session keeps the
// network link open: a lost link is tried again after a back-off, and the status is polled once a
// second. Deactivated, it keeps all of that while it has work under way (a job on its road, a
// print the printer reports, a firmware update) and drops the link on purpose once that work has
// ended; closing a page never changes a job's outcome.
//
// Destruction stops a running transfer before it quits the worker thread and waits for it, so it
// returns within one piece of the transfer.
namespace KivoTest {
class SessionProbe;
}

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
        Unreadable, // the job file is missing or cannot be read: nothing was announced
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
    // A job on its road, a print the printer reports (waiting, paused, printing) or a firmware
    // update: the link stays open for it whatever deactivate() said.
    bool hasWorkUnderWay() const;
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
    // transfer and the start, each answer under a bounded wait. facts are the job's as the slice
    // had them; the session sets the serial number and the name, keeps them for the task once the
    // printer started it, and completes them from this printer's reports (taskFacts()).
    // A job issued while a cancelled transfer is still sending its last piece waits for that
    // transfer's own end and is announced then (Issued; a further job is OnItsWay until then): a
    // cancelled transfer stays cancelled, and its start never goes.
    Issue issueJob(const QString& path, int sliceType, const QString& name,
                   const KivoPrintJobFacts& facts = KivoPrintJobFacts());
    // The facts of the task the printer started last (empty before the first).
    const KivoPrintJobFacts& taskFacts() const { return m_taskFacts; }
    // The user cancels the job: a transfer stops, the printer is told, a start record that waits
    // for its moment is dropped (the cancel is the last word), and a job waiting for a cancelled
    // transfer's end is dropped too. The task this session started, or the print the printer
    // reported running when the cancel went, is recorded as cancelled; a cancelled transfer is not.
    void cancelJob();
    // A transfer is under way on the worker thread (from the printer's acceptance until the
    // encoder reports its end, cancelled or not).
    bool isTransferRunning() const { return m_transferRunning; }
    // How long after the printer's start report the start is recorded (1500 ms).
    void setTaskReportDelay(int ms) { m_taskReportDelayMs = ms; }
    // The result byte of the last refused start (for the failure message).
    int startRefusal() const { return m_startRefusal; }

    // --- Firmware ------------------------------------------------------------------------------
    // Asks the printer for its update parameters; its answer comes as updateParameters().
    void queryUpdateParameters();
    // Asks the printer whether it knows of newer firmware; newerFirmwareKnown() follows a yes, and
    // a no answers the question too (a yes after it answers nothing asked).
    void queryNewerFirmware();
    // Tells the printer to fetch and install the newer firmware it knows of itself.
    void upgradeItself();
    // Downloads the firmware at address and uploads it (PrinterUpdateObject); once the printer
    // checked the archive good, the install follows once, under the long or the short wait. A
    // non-empty sha256 (hex) must match the download before anything is uploaded. Every end but
    // the install's is firmwareUpdateFailed(); the updater is gone by then.
    void beginFirmwareUpdate(const QString& address, const QString& sha256, bool longInstall);
    // The running updater (null: none); it belongs to the session.
    PrinterUpdateObject* firmwareUpdater() const;
    // Stops a running download or upload without a message.
    void stopFirmwareUpdate();
    // An updater runs or the install is waited for.
    bool isUpdatingFirmware() const;
    // Asks the printer to install the firmware it checked, and waits for its answer (the long or
    // the short wait); installEnded() follows.
    void beginInstall(bool longWait);
    bool isInstalling() const;
    // The long and short install waits (25000 ms and 5000 ms); for tests.
    static void setInstallWaits(int longMs, int shortMs);

    // The reply decoder, for the factory test dialog, which follows the decoder itself; everyone
    // else hears the printer through replied() and factoryReplied().
    KivoPrinterReceiver* receiver() const { return m_receiver; }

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
    // A firmware reply the running update waits for, handed to its updater; data is valid during
    // the call only.
    void sig_recevicedCommand(UPDATE_COMMAND commtype, void* data, int dataSize);

    // --- The printer's replies, once the session has taken what it acts on -----------------------
    // Every decoded reply, as the decoder has it; the typed ones' data is valid during the call
    // only.
    void replied(int type);
    void replied(int type, int value);
    void replied(int type, int first, int second);
    void replied(int type, QString text);
    void replied(WIFI_COMMAND kind, void* data, int size);
    void replied(UPDATE_COMMAND kind, void* data, int size);
    void replied(ETHNET_COMMAND kind, void* data, int size);
    // The factory group's replies (the calibration dialogs').
    void factoryReplied(int type);
    void factoryReplied(int type, int value);
    void factoryReplied(int type, QString text);
    // A transfer begins (true) or ends, failed or not (false); the ring's colour code for it.
    void transferringFile(bool transferring);
    void transferColour(int code);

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
    // The printer holds the announced file already: the start went at once, nothing is sent.
    void fileAlreadyHeld();
    // The printer refused the announced job (the next one may be issued).
    void jobRefused();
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
    // The printer reports the layer being printed, taken by the job state (it never goes back
    // within a job): read the progress from job().
    void progressChanged();
    // A task this session started began (status 1, a moment after the printer's start report) or
    // was cancelled (0), with the printer's task identifier and the task's facts as they stand.
    // A print the printer reported running when the user cancelled it, which an earlier session
    // or run started, is cancelled (0) under the identifier the printer's answer names, with the
    // facts this printer reported (serial number, layer count, print time, volume, layers
    // printed) and no slice facts. Never for a task with no identifier, nor for a cancel the
    // printer answers with a task that was not running (a transfer cancelled before its start, a
    // task of an earlier job).
    void taskStatus(QString taskId, signed char status, KivoPrintJobFacts facts);
    // The printer's update parameters (a JSON text), answering queryUpdateParameters().
    void updateParameters(QByteArray text);
    // The printer knows of newer firmware, answering queryNewerFirmware().
    void newerFirmwareKnown();
    // The firmware update ended before the install: the words for the user; the updater is gone.
    void firmwareUpdateFailed(QString title, QString text);
    // The printer refused the upload's start (the update is over), or checked the archive bad.
    void firmwareStartRefused();
    void firmwareArchiveBad();
    // The archive checked good: the install was sent once, its wait runs.
    void firmwareInstalling();
    // The install wait ended (accepted, refused by the printer's answer, or unanswered).
    void installEnded(KivoPrinterSession::Install result);

private:
    // The objects of the link, for the tests' probe only.
    friend class KivoTest::SessionProbe;
    WinUSBCommand* command() const { return m_command; }
    KivoPrinterWorker* worker() const { return m_worker; }
    KivoWifiDevice* wifiDevice() const { return m_wifiDevice; }
    QThread* workerThread() const { return m_workerThread; }

    void onPrintReport(int type);
    // No link is left: nothing is known of the printer, and a job on its road ends.
    void forgetPrinterState();
    void onReply(int type, int value);
    void onReport(int type, void* data, int size);
    void onUpdateReply(UPDATE_COMMAND kind, void* data, int size);
    void onSendFileFailed();
    // The encoder reported the transfer's end: a job issued meanwhile is announced now.
    void onTransferEnded();
    Issue announce(const QString& path, int sliceType, const QString& name, const KivoPrintJobFacts& facts);
    void onBoundUSBDevice();
    void onUnboundUSBDevice();
    void onBoundWifiDevice();
    void onUnboundWifiDevice();
    void scheduleReconnect();
    void endInstallWait();
    // The owner deactivated the session while work was under way: once none is left, the link
    // goes.
    void releaseWhenIdle();
    void releaseLink();
    bool keepsLink() const { return m_active || m_releaseWhenIdle; }
    // A reply that answers nothing this session asked or waits for.
    void dropUnasked(const char* what);
    void endFirmwareUpdate();
    void onFirmwareReply(UPDATE_COMMAND kind, void* data, int size);

    WinUSBCommand* m_command = nullptr;
    KivoPrinterWorker* m_worker = nullptr;
    QThread* m_workerThread = nullptr;
    KivoPrinterReceiver* m_receiver = nullptr;
    KivoWifiDevice* m_wifiDevice = nullptr;
    KivoPrintJobState* m_job = nullptr;
    QTimer* m_statusTimer = nullptr;
    QTimer* m_reconnectTimer = nullptr;
    QTimer* m_installWait = nullptr;
    // The start record waits a moment after the printer's start report.
    QTimer* m_taskRecord = nullptr;
    QString m_pendingTaskId;
    // The identifier of the task this session started last, while it may still be cancelled
    // (empty: none; a print's end, the next job and its cancel record end it).
    QString m_startedTaskId;
    // The last cancel went to a print the printer reported running, with no job of this session
    // on its way: its answer names that print's task.
    bool m_cancelOfRunningPrint = false;
    // The task the last cancel record was of: it is recorded once.
    QString m_cancelledTaskId;
    // See isTransferRunning().
    bool m_transferRunning = false;
    // A job issued while a cancelled transfer had not ended yet, announced at that end.
    struct DeferredJob
    {
        QString path;
        int sliceType = 0;
        QString name;
        KivoPrintJobFacts facts;
    };
    std::optional<DeferredJob> m_deferredJob;
    QString m_serialNumber;
    // The facts of the job issued last, and of the task the printer started last.
    KivoPrintJobFacts m_issuedFacts;
    KivoPrintJobFacts m_taskFacts;
    // The layer count, print time and volume this printer reported last (0: none yet).
    KivoPrintJobFacts m_reportedFacts;

    USBDevice* m_usbDevice = nullptr;
    // Devices let go whose release the worker has not confirmed, in the order they were let go.
    QQueue<int> m_releasingDeviceIds;
    int m_releasedDeviceId = -1;
    int m_connectType = 0;
    bool m_hasAddress = false;
    bool m_networkConnected = false;
    bool m_active = false;
    bool m_releaseWhenIdle = false;
    bool m_identifyPending = false;
    int m_reconnectAttempts = 0;

    // The printer's answer to the start was a refusal; its report text that follows records no
    // task.
    bool m_startRefused = false;
    int m_startRefusal = 0;
    int m_taskReportDelayMs = 1500;
    // Whether the printer answered the install with 01 during the wait.
    bool m_installAccepted = false;

    // The firmware road: what the session asked and waits for.
    enum class Firmware
    {
        None,
        Starting,  // the updater downloads and announces; the start's answer is awaited
        Uploading, // the start was taken: the pieces go, then the archive check is awaited
    };
    Firmware m_firmware = Firmware::None;
    PrinterUpdateObject* m_updater = nullptr;
    QString m_firmwareSha256;
    bool m_longInstall = false;
    bool m_parametersAsked = false;
    bool m_newerFirmwareAsked = false;
    // Unasked replies are logged at most once a second.
    qint64 m_lastDropLogMs = -1000;
};
