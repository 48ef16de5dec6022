/*
 * Answers maintenance commands of two groups from state held in the object: flags and stored
 * values that commands change, counters of what was received, and scripted readings handed out one
 * per request. A command is picked by group and then code, since code 31 means something different
 * in each group. Numbers inside payloads are little-endian, unlike the frame header.
 */
#include "KivoEmuMaintenance.h"

#include <QtEndian>

namespace {

constexpr quint16 kEmuUserGroup = 0x13;
constexpr quint16 kEmuFactoryGroup = 0x15;

QByteArray emuLe32(qint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<qint32>(value, reinterpret_cast<uchar*>(bytes.data()));
    return bytes;
}

// A payload too short for the number reads as 0, so a truncated store command still records an
// entry.
qint32 emuPayloadInt(const QByteArray& payload, int offset)
{
    if (payload.size() < offset + 4)
        return 0;
    return qFromLittleEndian<qint32>(reinterpret_cast<const uchar*>(payload.constData()) + offset);
}

} // namespace

// Consumes the script up to its last entry, which then repeats: {5, 7} yields 5, 7, 7 and so on.
// An empty script yields 0.
int KivoEmuMaintenance::next(QList<int>& script)
{
    if (script.isEmpty())
        return 0;
    return script.size() > 1 ? script.takeFirst() : script.first();
}

// False means the command is not handled and leaves payload untouched; true with an empty payload
// is still a handled command.
bool KivoEmuMaintenance::answerPayload(const KivoEmuFrame& frame, QByteArray* payload)
{
    const QByteArray& p = frame.payload;
    const QByteArray ok(1, 0x01);
    if (frame.group == kEmuUserGroup) {
        switch (frame.code) {
        case 13: {
            // One byte naming the action; the answer repeats it before the result.
            const char sub = p.isEmpty() ? 0 : p.at(0);
            if (sub == 0x05) {
                zReleased = true;
            } else if (sub == 0x03) {
                zReleased = false;
                ++zResets;
            } else if (sub != 0x04) {
                // An empty payload also ends here, as its action byte is taken as 0.
                return false;
            }
            *payload = QByteArray(1, sub) + ok;
            return true;
        }
        case 16:
            // A refusal is still an answer, the single byte FF, and the stored steps keep their
            // old value for code 20 to report.
            if (refuseFineAdjustment || p.size() < 4) {
                *payload = QByteArray(1, char(0xFF));
                return true;
            }
            fineAdjustmentSteps = emuPayloadInt(p, 0);
            *payload = ok;
            return true;
        case 20:
            *payload = emuLe32(fineAdjustmentSteps);
            return true;
        case 31:
            ++platformLocks;
            *payload = ok;
            return true;
        case 32:
            ++platformUnlocks;
            *payload = ok;
            return true;
        default:
            return false;
        }
    }
    if (frame.group != kEmuFactoryGroup)
        return false;
    switch (frame.code) {
    case 6:
        ++bottleReads;
        *payload = emuLe32(next(bottleReadings));
        return true;
    case 7:
        storedBottleLevels.append(emuPayloadInt(p, 0));
        *payload = ok;
        return true;
    case 8:
        ++tankReads;
        *payload = emuLe32(next(tankReadings));
        return true;
    case 9:
        storedTankLevels.append(emuPayloadInt(p, 0));
        *payload = ok;
        return true;
    case 31:
        // With only four payload bytes the second threshold is stored as 0.
        storedTankThresholds.append({emuPayloadInt(p, 0), emuPayloadInt(p, 4)});
        *payload = ok;
        return true;
    case 49:
        ++levelSensorCalibrations;
        if (levelSensorCalibrationSilent)
            *payload = QByteArray();
        else
            *payload = ok;
        return true;
    case 59:
        // Three numbers; the states are the third.
        ++levelSensorReads;
        *payload = emuLe32(0) + emuLe32(0) + emuLe32(next(levelSensorStates));
        return true;
    default:
        return false;
    }
}
