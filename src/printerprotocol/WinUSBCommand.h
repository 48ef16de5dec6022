#pragma once
#include "GeneralTransferFrame.h"
#include "KivoCCRC32.h"
#include "PrinterCommandKinds.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QFile;

class KivoPrinterTransport;

// The command encoder of one printer control page: one method per printer command, each building
// a frame and sending it on the bound transport. Lives on the page's worker thread; every method
// runs there, one after another.
//
// Every command method returns sendData's result (callers of single commands ignore it). Records
// handed to the typed dispatch methods (runWifiCommand, runEthnetCommand, runUpdateCommand) are
// malloc'd blocks that belong to the encoder from the call on: they are freed after sending, and
// also when the kind sends nothing or the command is refused.
//
// No frame exceeds one 4096-byte USB block: a printer name is cut at a UTF-8 character boundary
// so that its frame fits, each remote-monitoring text is cut to 63 bytes at a character boundary,
// and any other frame that would be longer is refused with -1.
class WinUSBCommand : public QObject
{
    Q_OBJECT
public:
    static constexpr int frameFixedLength = 16;
    // The largest piece of a job file one frame carries.
    static constexpr int filePieceSize = 3960;

    explicit WinUSBCommand(QObject* parent = nullptr);
    ~WinUSBCommand() override;

    // The transports: neither is owned. USB wins when both are bound.
    void bindUSBDevice(KivoPrinterTransport* device) { m_usbDevice = device; }
    void unbindUSBDevice() { m_usbDevice = nullptr; }
    void bindWifiDevice(KivoPrinterTransport* device) { m_wifiDevice = device; }
    void unbindWifiDevice() { m_wifiDevice = nullptr; }
    KivoPrinterTransport* usbDevice() const { return m_usbDevice; }
    KivoPrinterTransport* wifiDevice() const { return m_wifiDevice; }

    // Encodes and transmits one frame: the whole 4096-byte block on USB, the frame's own bytes on
    // the network. Takes the payload and frees it in every case (the pointer is cleared). 0 on
    // success and when no transport is bound; -1 when the transport failed or the frame is longer
    // than 4096 bytes, shorter than its header, or lacks its payload.
    int sendData(GeneralTransferFrame* frame);

    // Job transfer, in three steps run on the worker thread: announce, send the pieces, start.
    //
    // Announces the file at path with its size, MD5 digest and name (the file's complete base
    // name when name is empty; cut at a character boundary so the frame fits one block). Nothing
    // is sent, the failure logged, when the file cannot be read.
    int startPrintJob(const QString& path, const QString& name);
    // Sends the announced file in pieces of filePieceSize bytes, then the start frame. Returns 0
    // when the transfer ran, successfully (sendPercent(100), once, after the start frame went out)
    // or not (sendPercent(0) and sendFileFailed()), and -1 without any signal when the file cannot
    // be opened. A piece or start frame that cannot be sent, a read error or the cancel flag ends
    // the transfer after the current piece. A piece counts as sent once the transport has it on a
    // live link; only the printer's answer to the start tells that it arrived whole.
    int sendFile();
    // Reads and sends one piece: its length, 0 at the end of the file, -1 when it failed.
    int sendFileData();
    // The start frame of the announced job.
    int startPrint();
    // Set by the control page (any thread) when the user cancels, cleared when a new job starts.
    void setCancelTransferFile(bool cancel) { m_cancel = cancel; }
    bool cancelTransferFile() const { return m_cancel; }
    QByteArray jobDigest() const { return m_digest; }
    qint64 jobSize() const { return m_fileSize; }

    // General group.
    int queryDeviceStatus();
    int suspendJob();
    int recoverJob(char value);
    int terminalJob();
    int changeSliceType(unsigned char value);
    int setPrinterName(QString name);
    int redLedFlicker();

    // User group.
    int cleanPool(char value);
    int redrawGum();
    int fillGum();
    int stopGum();
    int resetZ();
    int showLogo();
    int releaseZ();
    int QueryVersion();
    int UpgradeFirmware();
    int setAutoPump(bool on);
    int setFineAdjustment(int value);
    // The device secret and the device name the online service returned, in this order. Never
    // logged.
    int setRMToken(QString secret, QString name);
    int setRMStatus(bool on);
    int setLedKeepOn(bool on);
    int getFineAdjustment();
    int ReclockLED();
    int ReclockResinPump();
    int ReclockWaterPump();
    int ReclockAirPump();
    int ReclockLCD();
    int mixPool(char value);
    int lockTray();
    int unlockTray();

    // Factory group.
    int PumpPositive();
    int PumpNegative();
    int PumpStop();
    int SetLedOn();
    int SetLedOff();
    int GetBottle();
    int AdjustBottle(int value);
    int GetLevel();
    int AdjustLevel(int value);
    int GetSN();
    int GetWLAN();
    int SetPower(int value);
    int SetCalibration(int value);
    int GetRFID();
    int SetZPositive();
    int SetZNegative();
    int SetZStop();
    int GetMicromotion();
    int SetWaterPumpStart();
    int SetWaterPumpStop();
    int GetTemperature();
    int SetCoolFanHigh();
    int SetCoolFanLow();
    int SetCleanFanOpen();
    int SetCleanFanClose();
    int GetSlienceSwitch();
    int GetResetSwitch();
    int SetButtonRed();
    int GetLidStatus();
    int testCamera();
    int AdjustAutoLevel(int first, int second);
    int GetH3Temperature();
    // The serial number in UTF-8 without a terminator.
    int SetSN(QString serialNumber);
    int AdjustLevelSensorMORVO2();
    int GetLevelSensorMORVO2();

    // Typed groups. Kinds 2 and 3 of the Wi-Fi group carry one 272-byte record, kind 1 of the
    // Ethernet group one 104-byte record, kinds 2 and 3 of the update group size bytes of data;
    // the other kinds send the single byte 00. A kind the group does not know sends nothing and
    // returns 0; a record kind without its record, or an update block of a size outside
    // 0..4080, is refused with -1.
    int runWifiCommand(WIFI_COMMAND kind, void* data);
    int runEthnetCommand(ETHNET_COMMAND kind, void* data, int size);
    int runUpdateCommand(UPDATE_COMMAND kind, void* data, int size);

signals:
    void changeProcessSignal(int progress);
    void transferingFile(bool transfering);
    void sendFileFinished();
    void sendFileFailed();
    void sendPercent(int percent);
    void changeProgressColor(int color);

public slots:
    void onSendFileFinished();
    void onSendFileFailed();

private:
    int sendBytes(quint16 group, quint16 code, const QByteArray& payload);
    int sendByte(quint16 group, quint16 code, unsigned char value);
    int sendInt(quint16 group, quint16 code, int value);
    // Sends a malloc'd record of size bytes as the payload; the record is taken in every case.
    int sendRecord(quint16 group, quint16 code, void* data, int size);

    KivoPrinterTransport* m_usbDevice = nullptr;
    KivoPrinterTransport* m_wifiDevice = nullptr;
    KivoCCRC32 m_crc;

    QString m_jobPath;
    qint64 m_fileSize = 0;
    QByteArray m_digest;
    std::atomic<bool> m_cancel{false};
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<unsigned char[]> m_piece;
};
