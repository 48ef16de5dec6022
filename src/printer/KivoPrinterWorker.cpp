/*
 * Turns numbered requests into calls on one WinUSBCommand. The bind and unbind slots pass the
 * device change to that object, announce it and set the flags that bound() combines. Each exec
 * slot tests bound() first and then picks its method by number. General, user and factory requests
 * number their commands independently, so 1 means startPrint(), redrawGum() or PumpNegative()
 * depending on the family. Within a family the argument list selects the overload, so both number
 * and arguments have to match. Commands with a data record are forwarded whole, together with
 * their type.
 */
#include "KivoPrinterWorker.h"

#include "KivoWifiDevice.h"
#include "USBDevice.h"
#include "WinUSBCommand.h"

#include <cstdlib>

// The command object is only borrowed: nothing here deletes it, so it has to outlive the worker.
// Leave parent null if the worker is to be moved to another thread, because Qt refuses
// moveToThread() for an object that has a parent.
KivoPrinterWorker::KivoPrinterWorker(WinUSBCommand* command, QObject* parent)
    : QObject(parent)
    , m_command(command)
{
}

void KivoPrinterWorker::onBindUSBDevice(USBDevice* device)
{
    m_command->bindUSBDevice(device);
    emit bindedUSBDevice();
    m_usbBound = true;
}

// Clears only the USB flag. With both links bound, bound() stays true through m_wifiBound and
// commands keep flowing; with USB alone, the next command is dropped.
void KivoPrinterWorker::onUnbindUSBDevice()
{
    m_command->unbindUSBDevice();
    emit unbindedUSBDevice();
    m_usbBound = false;
}

void KivoPrinterWorker::onBindWifiDevice(KivoWifiDevice* device)
{
    m_command->bindWifiDevice(device);
    emit bindedWifiDevice();
    m_wifiBound = true;
}

void KivoPrinterWorker::onUnbindWifiDevice()
{
    m_command->unbindWifiDevice();
    emit unbindedWifiDevice();
    m_wifiBound = false;
}

// Handles the general numbers that need no argument; 0, 3, 5 and 6 carry arguments and belong to
// the other overloads. Because the slot is overloaded, a connect() by member pointer has to name
// the signature, for instance with qOverload<int>.
void KivoPrinterWorker::execGeneralCommand(int commandType)
{
    if (!bound()) {
        if (commandType == 9)
            emit transferNotStarted();
        return;
    }
    switch (commandType) {
    case 1:
        m_command->startPrint();
        break;
    case 2:
        m_command->suspendJob();
        break;
    case 4:
        m_command->terminalJob();
        break;
    case 7:
        m_command->queryDeviceStatus();
        break;
    case 8:
        m_command->redLedFlicker();
        break;
    case 9:
        // A negative result is reported with the same signal as a missing link, so the receiver
        // cannot tell the two apart. Zero or more emits nothing here.
        if (m_command->sendFile() < 0)
            emit transferNotStarted();
        break;
    default:
        break;
    }
}

void KivoPrinterWorker::execGeneralCommand(int commandType, int intPara)
{
    if (!bound())
        return;
    switch (commandType) {
    case 3:
        // Only the low byte survives the mask: 5 stays 5, while 300 (0x12C) becomes 44 (0x2C).
        // Where char is signed, 200 arrives as -56.
        m_command->recoverJob(static_cast<char>(intPara & 0xFF));
        break;
    case 5:
        // Unsigned, unlike the char for number 3, so 200 arrives as 200.
        m_command->changeSliceType(static_cast<unsigned char>(intPara & 0xFF));
        break;
    default:
        break;
    }
}

void KivoPrinterWorker::execGeneralCommand(int commandType, QString strPara)
{
    if (!bound())
        return;
    if (commandType == 6)
        m_command->setPrinterName(strPara);
}

void KivoPrinterWorker::execGeneralCommand(int commandType, QString strParaOne, QString strParaTwo)
{
    if (!bound())
        return;
    if (commandType == 0)
        m_command->startPrintJob(strParaOne, strParaTwo);
}

// User numbers without an argument. Numbers 3, 4, 8, 10 and 11 need an integer and 9 needs two
// strings; sent through this overload they reach default.
void KivoPrinterWorker::execUserCommand(int commandType)
{
    if (!bound())
        return;
    switch (commandType) {
    case 0:
        m_command->fillGum();
        break;
    case 1:
        m_command->redrawGum();
        break;
    case 2:
        m_command->stopGum();
        break;
    case 5:
        m_command->resetZ();
        break;
    case 6:
        m_command->releaseZ();
        break;
    case 7:
        m_command->getFineAdjustment();
        break;
    case 12:
        m_command->showLogo();
        break;
    case 13:
        m_command->QueryVersion();
        break;
    case 14:
        m_command->UpgradeFirmware();
        break;
    case 15:
        m_command->ReclockLED();
        break;
    case 16:
        m_command->ReclockLCD();
        break;
    case 17:
        m_command->ReclockResinPump();
        break;
    case 18:
        m_command->ReclockWaterPump();
        break;
    case 19:
        m_command->ReclockAirPump();
        break;
    case 20:
        m_command->lockTray();
        break;
    case 21:
        m_command->unlockTray();
        break;
    default:
        break;
    }
}

void KivoPrinterWorker::execUserCommand(int commandType, int intPara)
{
    if (!bound())
        return;
    switch (commandType) {
    case 3:
        m_command->cleanPool(static_cast<char>(intPara & 0xFF));
        break;
    case 4:
        m_command->mixPool(static_cast<char>(intPara & 0xFF));
        break;
    case 8:
        // Passed at full width, without the byte mask used for 3 and 4, so negative values and
        // values above 255 go on unchanged.
        m_command->setFineAdjustment(intPara);
        break;
    case 10:
        // Any nonzero value counts as on: 1, 2 and -1 give true, only 0 gives false.
        m_command->setRMStatus(intPara != 0);
        break;
    case 11:
        m_command->setAutoPump(intPara != 0);
        break;
    default:
        break;
    }
}

void KivoPrinterWorker::execUserCommand(int commandType, QString strParaOne, QString strParaTwo)
{
    if (!bound())
        return;
    if (commandType == 9)
        m_command->setRMToken(strParaOne, strParaTwo);
}

// The numbers missing between 0 and 33 sit in the other overloads: 6, 8, 13 and 14 take one
// integer, 32 takes two. A new command should get a number that no overload of this family uses,
// or its meaning would depend on the signature alone.
void KivoPrinterWorker::execFactoryCommand(int commandType)
{
    if (!bound())
        return;
    switch (commandType) {
    case 0:
        m_command->PumpPositive();
        break;
    case 1:
        m_command->PumpNegative();
        break;
    case 2:
        m_command->PumpStop();
        break;
    case 3:
        m_command->SetLedOn();
        break;
    case 4:
        m_command->SetLedOff();
        break;
    case 5:
        m_command->GetBottle();
        break;
    case 7:
        m_command->GetLevel();
        break;
    case 9:
        m_command->GetLevelSensorMORVO2();
        break;
    case 10:
        m_command->AdjustLevelSensorMORVO2();
        break;
    case 11:
        m_command->GetSN();
        break;
    case 12:
        m_command->GetWLAN();
        break;
    case 15:
        m_command->GetRFID();
        break;
    case 16:
        m_command->SetZPositive();
        break;
    case 17:
        m_command->SetZNegative();
        break;
    case 18:
        m_command->SetZStop();
        break;
    case 19:
        m_command->GetMicromotion();
        break;
    case 20:
        m_command->SetWaterPumpStart();
        break;
    case 21:
        m_command->SetWaterPumpStop();
        break;
    case 22:
        m_command->GetTemperature();
        break;
    case 23:
        m_command->SetCoolFanHigh();
        break;
    case 24:
        m_command->SetCoolFanLow();
        break;
    case 25:
        m_command->SetCleanFanOpen();
        break;
    case 26:
        m_command->SetCleanFanClose();
        break;
    case 27:
        m_command->GetSlienceSwitch();
        break;
    case 28:
        m_command->GetResetSwitch();
        break;
    case 29:
        m_command->SetButtonRed();
        break;
    case 30:
        m_command->GetLidStatus();
        break;
    case 31:
        m_command->testCamera();
        break;
    case 33:
        m_command->GetH3Temperature();
        break;
    default:
        break;
    }
}

void KivoPrinterWorker::execFactoryCommand(int commandType, int intPara)
{
    if (!bound())
        return;
    switch (commandType) {
    case 6:
        m_command->AdjustBottle(intPara);
        break;
    case 8:
        m_command->AdjustLevel(intPara);
        break;
    case 13:
        m_command->SetPower(intPara);
        break;
    case 14:
        m_command->SetCalibration(intPara);
        break;
    default:
        break;
    }
}

// Despite its name, intPara is text. The parameter type separates this slot from the integer
// overload, where 34 finds no case.
void KivoPrinterWorker::execFactoryCommand(int commandType, QString intPara)
{
    if (!bound())
        return;
    if (commandType == 34)
        m_command->SetSN(intPara);
}

void KivoPrinterWorker::execFactoryCommand(int commandType, int intParaOne, int intParaTwo)
{
    if (!bound())
        return;
    if (commandType == 32)
        m_command->AdjustAutoLevel(intParaOne, intParaTwo);
}

// The typed commands own their record from the emission on: a refused one still frees it.
void KivoPrinterWorker::execWIFICommand(WIFI_COMMAND type, void* data)
{
    if (!bound()) {
        // std::free() only matches malloc() and its relatives, so the emitter has to allocate the
        // record that way and not with new. A null record is fine, as free() ignores it.
        std::free(data);
        return;
    }
    // The record is either freed above or handed on here, so no free() belongs after this call.
    m_command->runWifiCommand(type, data);
}

void KivoPrinterWorker::execUpdateCommand(UPDATE_COMMAND type, void* data, int datasize)
{
    if (!bound()) {
        // datasize plays no part in the release, but data must be the pointer the allocator
        // returned, not an offset into the block.
        std::free(data);
        return;
    }
    m_command->runUpdateCommand(type, data, datasize);
}

void KivoPrinterWorker::execEthnetCommand(ETHNET_COMMAND type, void* data, int datasize)
{
    if (!bound()) {
        std::free(data);
        return;
    }
    m_command->runEthnetCommand(type, data, datasize);
}
