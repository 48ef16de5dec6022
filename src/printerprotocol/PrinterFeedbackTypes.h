#pragma once

// Numbers the reply decoder emits with receiveFeedback: one numbering for every overload; the
// meaning of a value is that of the reply it comes from.
enum FeedbackType
{
    FeedbackJobAccepted = 0,       // job announcement accepted: send the file
    FeedbackFileExists = 1,        // the printer already holds the file
    FeedbackJobRefused = 3,        // job announcement failed
    FeedbackStateWaiting = 6,      // status: waiting
    FeedbackCancelReply = 8,       // (int, void*, int): cancel reply text; (int): start answered 2
    FeedbackStartReply = 9,        // (int, void*, int): start reply text
    FeedbackStatePaused = 10,      // status: paused
    FeedbackPauseFailed = 11,
    FeedbackResumeFailed = 13,
    FeedbackJobCancelled = 14,
    FeedbackCancelFailed = 15,
    FeedbackFilling = 17,          // filling started (reply) or pump filling (status)
    FeedbackFillFailed = 18,
    FeedbackRedrawing = 19,        // redrawing started (reply) or pump redrawing (status)
    FeedbackRedrawFailed = 20,
    FeedbackPumpStopped = 21,      // status: pump stopped
    FeedbackCleanDone = 22,
    FeedbackCleanFailed = 23,
    FeedbackZReleased = 25,
    FeedbackFineAdjustmentStored = 26, // (int, int): 1 success, 0 failure
    FeedbackAutoPumpOn = 28,
    FeedbackAutoPumpOff = 29,
    FeedbackAutoPumpFailed = 30,
    FeedbackStatePrinting = 31,
    FeedbackStateIdle = 32,
    FeedbackNewVersion = 33,
    FeedbackPrintTime = 34,        // (int, int)
    FeedbackResinVolume = 35,      // (int, int), thousandths of the shown unit
    FeedbackLayerCount = 36,       // (int, int)
    FeedbackResinLevels = 37,      // (int, int, int): bottle, tank
    FeedbackLid = 38,              // (int, int): 1 open
    FeedbackLedTemperature = 39,   // (int, int)
    FeedbackFirmwareVersion = 40,  // (int, int, int): major, minor
    FeedbackModelName = 41,        // (int, QString)
    FeedbackPrinterName = 42,      // (int, QString) from the status; (int, int) rename result
    FeedbackUnknownGroup = 43,
    FeedbackRemoteMonitorState = 44, // (int, int): 1 not registered, 2 registered and off, 3 on
    FeedbackTokenStored = 45,      // (int, int): 1 success, 0 failure
    FeedbackRemoteMonitorSwitched = 46, // (int, int): 1 success, 0 failure
    FeedbackEthernetState = 47,    // (int, int)
    FeedbackHardwareVersion = 48,  // (int, int)
    FeedbackStatusText184 = 49,    // (int, QString)
    FeedbackStatusText232 = 50,    // (int, QString)
    FeedbackSeries = 51,           // (int, QString)
    FeedbackLedHours = 52,         // (int, int)
    FeedbackLcdHours = 53,         // (int, int)
    FeedbackResinPumpHours = 54,   // (int, int)
    FeedbackWaterPumpHours = 55,   // (int, int)
    FeedbackAirPumpHours = 56,     // (int, int)
    FeedbackStartAnswer = 57,      // (int, int): the start's result byte, before the value-9 report
    FeedbackNoNewVersion = 58,     // the version query found no newer firmware (33: it found some)
};

// The one start result that means the printer started the print; every other value refuses it.
constexpr int kStartAccepted = 0x01;

// Numbers the reply decoder emits with receiveFactoryFeedback for the factory group's replies.
enum FactoryFeedbackType
{
    FactoryPumpPositive = 0,
    FactoryPumpNegative = 1,
    FactoryPumpStop = 2,
    FactoryLedOn = 3,
    FactoryLedOff = 4,
    FactorySerialNumber = 5,     // text
    FactoryWlan = 6,             // text: three texts joined with ';'
    FactoryBottleAdjusted = 7,
    FactoryLevelAdjusted = 8,
    FactoryBottle = 9,           // value
    FactoryLevel = 10,           // value
    FactoryPowerSet = 11,
    FactoryCalibrationSet = 12,
    FactoryRfid = 13,            // text: the value in decimal
    FactoryZPositive = 14,
    FactoryZNegative = 15,
    FactoryZStop = 16,
    FactoryMicromotion = 17,     // value
    FactoryWaterPumpStart = 18,
    FactoryWaterPumpStop = 19,
    FactoryTemperature = 20,     // value
    FactoryCoolFanHigh = 21,
    FactoryCoolFanLow = 22,
    FactoryCleanFanOpen = 23,
    FactoryCleanFanClose = 24,
    FactorySilenceSwitch = 25,   // value
    FactoryResetSwitch = 26,     // value
    FactoryButtonRed = 27,
    FactoryFineAdjustment = 27,  // value, the user group's fine-adjustment read
    FactoryLid = 28,             // value
    FactoryCamera = 29,          // value
    FactoryAutoLevelAdjusted = 30,
    FactoryH3Temperature = 31,   // value
    FactorySerialNumberSet = 32,
    FactoryLevelSensorValue = 33, // value
    FactoryLevelSensorAdjusted = 34,
};
