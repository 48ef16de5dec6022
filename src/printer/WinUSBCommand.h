#pragma once
#include "GeneralTransferFrame.h"
#include "KivoCCRC32.h"
#include "PrinterCommandKinds.h"

#include <QObject>
#include <QString>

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

    explicit WinUSBCommand(QObject* parent = nullptr);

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

private:
    int sendBytes(quint16 group, quint16 code, const QByteArray& payload);
    int sendByte(quint16 group, quint16 code, unsigned char value);
    int sendInt(quint16 group, quint16 code, int value);
    // Sends a malloc'd record of size bytes as the payload; the record is taken in every case.
    int sendRecord(quint16 group, quint16 code, void* data, int size);

    KivoPrinterTransport* m_usbDevice = nullptr;
    KivoPrinterTransport* m_wifiDevice = nullptr;
    KivoCCRC32 m_crc;
};
