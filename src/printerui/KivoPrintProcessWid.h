#pragma once
#include "KivoFirmwareOffer.h"
#include "KivoHeldPrintJob.h"
#include "KivoMaintenanceState.h"
#include "KivoPrinterReplyBoxes.h"
#include "KivoPrinterReports.h"
#include "KivoPrinterSessionLease.h"
#include "KivoSliceResult.h"
#include "KivoStoreHttpOper.h"
#include "KivoStoreUser.h"
#include "KivoWidget.h"
#include "PrinterCommandKinds.h"

#include <QHostAddress>
#include <QMap>
#include <QPoint>
#include <QString>

#include <memory>

namespace KivoTest {
class PrintPageProbe;
}

class KivoCircleWid;
class KivoFirmwareUpgrade;
class KivoPrintControls;
class KivoPrintStatusRows;
class KivoLogManager;
class KivoPrinterAliasEdit;
class KivoPrinterLinkLabel;
class KivoPrinterReceiver;
class KivoPrinterSession;
class KivoPrinterSettingPopup;
class PrinterUpdateObject;
class PrinterWidgetForm;
class QPushButton;
class USBDevice;

// The control page of one printer, shown beside the printer list bar. It holds the printer's
// session (KivoPrinterSession: the link, the job's road and state, the firmware road, the status
// and their waits), forwards the user's commands to it and renders what it emits; it never writes
// to the session's job state and acts on no reply the session refused. Every command leaves as
// one of the session's send signals, which the session passes on to its worker thread; every
// reply arrives as a signal of the session's decoder, which the session has handled first.
//
// The printer list bar owns the session and lends it to the page; a page made without one makes
// its own. The session's life does not follow the page's visibility: hidden, the page lets the session go
// (deactivate), which keeps its link while a job, a print or an update is under way; the printer
// list bar keeps the link of the printer the user chose while its page is set aside.
//
// The page keeps its own view of the connection (the label "USB", "LAN" or "Disconnected",
// changed at once); only the session's worker confirms a binding.
//
// The page may be deleted (USB unplug, a rebuild of the bar) while one of its slots waits in a
// modal dialog or box: such slots check through a guarded pointer after each wait that the page
// still exists, and return at once when it does not.
//
// Destruction stops a running transfer (cancel flag) before it quits the worker thread and waits
// for it, so it returns within one piece of the transfer.
//
// The page's dialogs and popup send their commands through session()'s signals.
//
// Beyond the session, what the page keeps and decides lives in small classes it holds and wires:
// how it holds the session (KivoPrinterSessionLease), the held job (KivoHeldPrintJob), the
// printer's reports (KivoPrinterReports), the status rows (KivoPrintStatusRows), the controls each
// state enables with the ring's progress (KivoPrintControls), the connection label and the usage
// events (KivoPrinterLinkLabel), the reply boxes (KivoPrinterReplyBoxes), the maintenance state
// (KivoMaintenanceState), the firmware road (KivoFirmwareUpgrade), the settings popup
// (KivoPrinterSettingPopup) and the printer-name field (KivoPrinterAliasEdit). The page keeps the
// members its callers and dialogs know it by, which forward to them.
class KivoPrintProcessWid : public KivoWidget,
                            public KivoStore::HttpOper::HttpDelegate,
                            public KivoStore::User::UserDelegate
{
    Q_OBJECT
public:
    // A page on the printer's session, which its owner (the printer list bar) lends it: the
    // session outlives the page and is never deleted by it.
    KivoPrintProcessWid(KivoPrinterSession* session, QWidget* parent);
    // A page that makes and owns a session of its own (a page without the list bar).
    explicit KivoPrintProcessWid(QWidget* parent = nullptr);
    // The same, with the serial number and model set as the list bar sets them.
    KivoPrintProcessWid(const QString& serialNumber, const QString& printerType, QWidget* parent = nullptr);
    ~KivoPrintProcessWid() override;

    void setDeviceSerialNumber(const QString& serialNumber);
    QString getDeviceSerialNumber() const { return deviceSerialNumber; }
    // Stores the model and hides what the model lacks (resin pump, settings popup).
    void setPrinterType(const QString& type);
    QString printerType() const { return m_printerType; }

    // 5 before the printer has reported, 6 waiting, 10 paused, 31 printing, 32 finished or idle.
    int getPrinterStatus() const;
    // 1 while the worker has a USB device bound, else 0.
    int getConnecttype() const;
    // 3 while the connection label reads "USB", else 4: the connection code of usage events.
    int getPrinterConnectionStatus() const;
    int getFirmWareVersion_big() const { return m_maintenance.firmwareMajor(); }
    int getFirmWareVersion_small() const { return m_maintenance.firmwareMinor(); }
    // The firmware version text "major.minor" ("" until the printer has reported it).
    QString getPrinterVersion() const { return m_reports.version(); }
    // Whether the printer last reported a wired connection.
    bool Ethernet_Connect() const { return m_reports.ethernetConnected(); }
    // 1 not registered, 2 registered and off, 3 on (0 before the printer has reported).
    int getRemoteMonitor() const { return m_reports.remoteMonitor(); }
    // Whether the version text, read as a number, is below 3.16 (no manual addressing on join).
    static bool lowerLevelThan3_16(QString version);
    bool canStartTask() const;
    void setReminderStatus(bool on) { m_replies.setLowResinArmed(on); }
    int getEstimatedTime() const;
    QString getHardware() const { return QString::number(m_reports.hardware()); }
    int getDeviceId() const;
    QString getPrinterType() const { return m_printerType; }

    // The model name row; "force" also writes while the printer is idle.
    void setmodelname(QString name, bool force);
    void setprintname(QString name);
    void setprintname(int result);
    void setprintsn(QString sn);
    void setprintversion(QString text);
    void setFineTuneZRLT(int ok);
    void setTopicRLT(int ok);
    void setRMRLT(int state);
    void setRMOpenOrOffRLT(int ok);
    void setLedOverTime(int minutes) { m_maintenance.setLedMinutes(minutes); }
    void setLcdOverTime(int minutes) { m_maintenance.setLcdMinutes(minutes); }
    void setWaterPumpOverTime(int minutes) { m_maintenance.setWaterPumpMinutes(minutes); }
    void setResinPumpOverTime(int minutes);
    void setAirPumpOverTime(int minutes);
    void setAutoPump(bool on);
    void startUpload() {}
    // The printer list bar's button of each serial number, whose tool tip shows the printer's
    // name (null: no bar).
    void setPrinterButtons(const QMap<QString, QPushButton*>* buttons);

    // The ring control; the printer list bar presses its start face for a print request.
    KivoCircleWid* circle() const { return circleWid; }
    KivoPrinterReceiver* getDeviceReceiver() const;
    // The bound USB device (null while none).
    USBDevice* usbDevice() const;
    // The printer's session: the page's dialogs send their commands through its signals.
    KivoPrinterSession* session() const { return m_session; }
    // Keeps the link open while the page is hidden (the printer stays the one the user chose), or
    // lets the session go again when the page is hidden.
    void keepLinkWhileHidden(bool keep);

    // Binds the printer's USB device and starts its reader; binding the bound device again
    // changes nothing (its frames reach the decoder once).
    void bindUSBDevice(USBDevice* device);
    // Lets the USB device go; unbindUSBdeviceFinished() follows once the worker has let go too,
    // and only then may the device be destroyed (session()->releasedUSBDeviceId() names it).
    void unbindUSBdevice();
    // Gives the link the printer's address; a shown page without a network link connects.
    void initWifiDevice(const QHostAddress& address);
    // Forgets that an address was given; an open link stays open.
    void destoyWifiDevice();
    // A link lost while the page is shown is tried again, firstMs after the loss and then at
    // twice the last pause, at most attempts times (1000 ms and 5 attempts: about 31 s); after
    // that the page stays "Disconnected" until the printer is searched for again.
    bool isUSBConnection() const { return usbDevice() != nullptr; }
    bool isWifiConnection() const;
    bool isWifiInit() const;
    void resetPrinterSetting();
    // Printer state 5, every control disabled, the start face shown.
    void disableAllPanelStatus();
    // Every maintenance button, the settings button, "Cancel Job" and the ring's faces.
    void changeAllBtnStatus(bool enabled);

    void sendSliceFile();
    // The job the application holds; the job name is then taken from its file on the next start.
    // Only a job sliced for this printer's type is this page's to print: for another type Print
    // says that the scene must be sliced again for this type.
    void setSliceJob(const KivoSliceResult& job);
    // A job file of this printer's type whose slice facts are not known (the print record then
    // has only the printer's own figures).
    void setSliceFilePath(const QString& path);
    // The job file this page would print: empty when none is held or it is of another type.
    QString getSliceFilePath() const;

    // Firmware 6 and later, and 5 whose minor version's leading digit is 4 or more, keep print
    // logs: the window records tasks and the button shows; otherwise neither.
    void setFirmWareVersion(int major, int minor);

    // The firmware check's service answer: only while shown, only eRequireUpdateVersion.
    void httpRequireResult(KivoStore::HttpOper::OperType type, const QByteArray& body) override;

    // --- Firmware update, task report and page events ---------------------------------------
    // The update parameters the printer reported (or the page filled in for old firmware).
    using UpdateParam = KivoFirmwareOffer::Parameters;
    // True unless the version, read as a number, is 3.12 or 3.14 and later.
    static bool lowerLevelThan3_12_14(QString printerVersion);
    // Shows the update label (newer firmware named by the service) or hides it ("Up To Date").
    void setPrinterUpdateState(bool available);
    // A double click on the update label: the upgrade question, then the updater.
    void onUpdatePrinterVersion();
    // The printer knows of newer firmware (reply 33): it may upgrade itself, while idle.
    void updateFirmware();
    // Writes the PDF task report of the job the printer just started (when reports are switched
    // on).
    void generateReports();

public slots:
    // The firmware update ended away from the page (a failed download, the page going): the
    // application progress bar reads "Ready" again.
    void downloadFileError();
    void queryPrinterNeedUpdate();
    // Appends the text and a line feed to "command.txt" beside the executable.
    void Record_Command(QString str);
    // Hides (true) or shows (false) an open settings popup.
    void hideSettingDialog(bool hide);
    // The hidden "Pre-delivery Inspection" button: the factory test dialog.
    void onMenuFactory_clicked();

public:
signals:
    void changePrintCheckboxStatus(bool checked);
    void printFinished(QString sn);
    void isPrinting(QString sn);
    // The worker has let the USB device go; the device may be destroyed now.
    void unbindUSBdeviceFinished();
    // Every typed reply of the printer, re-emitted for the settings popup and its dialogs; data
    // is valid during the call only.
    void sig_recevicedCommand(UPDATE_COMMAND commtype, void* data, int dataSize);
    void sig_recevicedCommand(WIFI_COMMAND commtype, void* data, int dataSize);
    void sig_recevicedCommand(ETHNET_COMMAND commtype, void* data, int dataSize);
    void sig_settingclose();
    // A task started (status 1) or ended early (0), with the printer's task identifier.
    void sendTaskStatusInfo(QString taskId, signed char status);
    // The issued job's road ended: 100 the printer started it after its transfer, 0 it failed or
    // was cancelled.
    void transferEnded(int percent);

public slots:
    void setCircleColor(int color);
    void setShine(bool on);
    void onStartBtnClicked();
    void onPausebtn_clicked();
    void onResumebtn_clicked();
    void cancelbtn_clicked();
    // Issues the job in the stored job file (filePath is not read: callers store the job with
    // setSliceFilePath first) with the job kind and name, while the printer is idle and no job
    // was issued since its last state change.
    void startPrinterTask(QString filePath, int sliceType, QString fileName = QString());
    void onTimerTicked();
    // Keeps an open settings pop-up beside its button after the main window moved.
    void onMoving();

    // The layer being printed: moves the ring, the layer text and the remaining time.
    void onChangeProgress(int progress);
    // The five function buttons together; the settings button and an open popup follow.
    void onChangeFuncButtonStatus(bool status);
    void onChangeCtlBtnForStartPrint();
    void on_fillbtn_clicked(bool ischecked);
    void on_redrawbtn_clicked(bool ischecked);
    void on_autoPumpBtn_clicked(bool ischecked);
    void on_cleanbtn_clicked();
    void on_mixBtn_clicked();
    void on_detectbtn_clicked();
    void onResetbtn_clicked();
    // The second step of the Z-axis zero reset, on the printer's release report (25), which
    // repeats with every poll while the axis is released: ignored while its question or dialog
    // is open.
    void releaseZ();
    // The Z-axis compensation dialog; a submitted value reports its usage event.
    void onFineadjustbtn_clicked();
    // The resin-level sensor dialog of the printer's model.
    void onResinlevelbtn_clicked();
    void onTransferingFile(bool transfering);
    void onPrintLog_clicked();
    // Checked: opens the settings popup beside the button (firmware 3.14 and later); unchecked:
    // destroys it.
    void on_m_pBtnPrinterSetting_clicked(bool checked);

private slots:
    void showAndHide();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the page's tests look at inside it: the form, the link objects and the state the
    // page keeps for itself.
    friend class KivoTest::PrintPageProbe;

    // The printer's replies, as the session's decoder delivers them once the session has taken
    // their state.
    void onReceiveMessage(int type);
    void onReceiveMessage(int type, int value);
    void onReceiveMessage(int type, int first, int second);
    void onReceiveMessage(int type, QString text);
    void onReceiveMessage(WIFI_COMMAND commType, void* data, int dataSize);
    void onReceiveMessage(ETHNET_COMMAND commType, void* data, int dataSize);
    // The firmware-update replies; every one is passed on as sig_recevicedCommand afterwards.
    void onReceiveMessage(UPDATE_COMMAND commtype, void* data, int dataSize);

    void initWidget();
    void initRightButtonStatus();
    void initConn();
    void resetUIByPrinterType();
    void waitPrint();
    void printing();
    void pauseFinished();
    void resumeFinished();
    void printFinished();
    void fillStarted();
    void redrawStarted();
    void pumpStoped();
    void devicePrintStatus();
    void jobCanceled() {}
    // The printer sent a reply of a group the decoder does not know: one box at a time, further
    // replies meanwhile only logged, at most once a second.
    void resetUSB();

    PrinterWidgetForm* ui = nullptr;
    KivoCircleWid* circleWid = nullptr;
    QString deviceSerialNumber;
    QString m_printerType;
    // The job the next start prints, and its task's name.
    KivoHeldPrintJob m_heldJob;
    // The printer's session: the link, the job state with the issued job's road, the waits. The
    // page only reads the job state.
    KivoPrinterSession* m_session = nullptr;
    // Whether the page made the session itself (and so deletes it) or borrows it, and whether its
    // link stays open while the page is hidden.
    KivoPrinterSessionLease m_lease{m_session};
    // The connection label, the page's own view of the connection.
    std::unique_ptr<KivoPrinterLinkLabel> m_link;
    // The boxes the printer's replies open (one per kind at a time), the low-resin warning armed
    // by a start or resume, and the print-finished note.
    KivoPrinterReplyBoxes m_replies{this};
    KivoLogManager* m_pLogManager = nullptr;
    // The printer-name field with its rename request, and the settings popup with its button.
    std::unique_ptr<KivoPrinterAliasEdit> m_alias;
    std::unique_ptr<KivoPrinterSettingPopup> m_settingPopup;
    // What each print state enables, and what the model lacks.
    std::unique_ptr<KivoPrintControls> m_controls;

    // What the printer's replies told of the printer itself, and the rows they fill.
    KivoPrinterReports m_reports;
    std::unique_ptr<KivoPrintStatusRows> m_statusRows;
    // The firmware gates of the maintenance questions, the wear times and their reminders.
    KivoMaintenanceState m_maintenance;

    // The update parameters, the service's offer, the upgrade question and the update's end.
    std::unique_ptr<KivoFirmwareUpgrade> m_firmware;
};
