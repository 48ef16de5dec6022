#pragma once
#include "KivoEmuFrame.h"

#include <QByteArray>
#include <QList>
#include <QPair>

// The maintenance side of the emulated printer: the user commands of the maintenance column that
// change its state (Z axis released and reset, platform lock, Z compensation) and the factory
// sensor reads and calibrations, with scripted readings. Plain data: KivoEmuPrinter holds one
// under its lock and hands it out through maintenance() and editMaintenance().
//
// A released Z axis makes every status record report state 7 until the reset (user 13, sub 3).
// Readings are scripted as lists: each read answers the next value, the last one repeating.
class KivoEmuMaintenance
{
public:
    // Scripted readings: bottle sensor (factory 6), tank sensor (factory 8) and the six-sensor
    // states of a "MORVO 2" bottle (factory 59, a bit mask). Empty: 0.
    QList<int> bottleReadings;
    QList<int> tankReadings;
    QList<int> levelSensorStates;
    // The compensation the printer keeps, in Z motor steps (user 20 reads, user 16 stores).
    int fineAdjustmentSteps = 0;
    // Refusals: the compensation store answers FF, the six-sensor calibration is never answered.
    bool refuseFineAdjustment = false;
    bool levelSensorCalibrationSilent = false;

    // State and what arrived.
    bool zReleased = false;
    int zResets = 0;
    int platformLocks = 0;
    int platformUnlocks = 0;
    QList<int> storedBottleLevels;               // factory 7
    QList<int> storedTankLevels;                 // factory 9
    QList<QPair<int, int>> storedTankThresholds; // factory 31: low, high
    int levelSensorCalibrations = 0;             // factory 49
    int bottleReads = 0;
    int tankReads = 0;
    int levelSensorReads = 0;

    // The replies to a user (0x13) or factory (0x15) frame this side handles, encoded by
    // `reply`; false when the frame is not one of them (the printer answers it as before).
    template <typename Reply> bool answer(const KivoEmuFrame& frame, Reply reply, QList<QByteArray>* replies)
    {
        QByteArray payload;
        if (!answerPayload(frame, &payload))
            return false;
        if (!payload.isNull())
            replies->append(reply(frame.group, frame.code, payload));
        return true;
    }

private:
    // The payload of the reply (null: no reply at all); false when the frame is not handled here.
    bool answerPayload(const KivoEmuFrame& frame, QByteArray* payload);
    static int next(QList<int>& script);
};
