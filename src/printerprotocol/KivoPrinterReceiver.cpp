/*
 * Turns a reply frame from the printer into Qt signals. receiveData() picks a handler by group,
 * the handler picks the signals by code, and the payload block is freed once the handler has
 * returned. Handlers read the payload through a small view that knows its size, so that a reply
 * too short for a field can be passed over. General and user replies go out mainly through
 * receiveFeedback(), factory answers through receiveFactoryFeedback(). The status record is the
 * richest reply: one frame raises a series of signals in a fixed order.
 */
#include "KivoPrinterReceiver.h"

#include "PrinterStatusRecord.h"
#include "KivoLogCategories.h"

#include <QDebug>
#include <QTextCodec>
#include <QtEndian>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Subtracted from the frame length to get the payload size, so it must stay equal to
// KivoFrameCodec::frameFixedLength.
constexpr int kFrameHeader = 16;
// Where a handler tests for both of these values, any other byte, such as 0, counts as neither
// success nor failure.
constexpr unsigned char kResultOk = 0x01;
constexpr unsigned char kResultFailed = 0xFF;

// Bounds-checked reads from a received payload; every accessor's caller has asked has() first.
class Payload
{
public:
    // The size comes from the frame length, not from the allocated block, which may be rounded up:
    // length 18 gives 2 usable bytes even if 4 were allocated. A null payload or a length of 16 or
    // less gives size 0, so has() refuses every read of a byte or more.
    explicit Payload(const GeneralTransferFrame& frame)
        : m_data(frame.payload)
        , m_size(frame.payload && frame.length > kFrameHeader ? frame.length - kFrameHeader : 0)
    {
    }

    int size() const { return m_size; }
    unsigned char* data() const { return m_data; }
    // Subtracts instead of adding offset and count, so large values cannot overflow. With 4 bytes,
    // has(0, 4) compares 0 with 0 and passes, while has(1, 4) compares 1 with 0 and fails.
    bool has(int offset, int count) const { return offset >= 0 && count >= 0 && offset <= m_size - count; }

    unsigned char byte(int offset) const { return m_data[offset]; }
    // These reads work at any offset: Qt's endian functions that take a raw pointer do not need it
    // to be aligned.
    qint32 le32(int offset) const { return qFromLittleEndian<qint32>(m_data + offset); }
    qint32 be32(int offset) const { return qFromBigEndian<qint32>(m_data + offset); }
    quint32 le32u(int offset) const { return qFromLittleEndian<quint32>(m_data + offset); }
    quint16 le16(int offset) const { return qFromLittleEndian<quint16>(m_data + offset); }

    // The bytes of a field of size bytes up to its first NUL.
    int textLength(int offset, int size) const
    {
        // The search stops at the end of the field, so a text that fills its field without a NUL
        // gives the full size and never runs into the next field.
        const void* nul = std::memchr(m_data + offset, 0, static_cast<size_t>(size));
        return nul ? static_cast<int>(static_cast<const unsigned char*>(nul) - (m_data + offset)) : size;
    }
    QString latin1(int offset, int size) const
    {
        return QString::fromLatin1(reinterpret_cast<const char*>(m_data + offset), textLength(offset, size));
    }
    QString local8Bit(int offset, int length) const
    {
        // Converts exactly length bytes, zero bytes included. A caller that wants the text to end
        // at the first NUL has to pass the result of textLength().
        return QTextCodec::codecForLocale()->toUnicode(reinterpret_cast<const char*>(m_data + offset), length);
    }

private:
    unsigned char* m_data;
    int m_size;
};

QString hex(int value)
{
    return QString::number(value, 16);
}

} // namespace

KivoPrinterReceiver::KivoPrinterReceiver(QObject* parent)
    : QObject(parent)
{
}

// Takes over the payload block of the frame: the handlers only borrow it, and it is gone when this
// method returns. The caller must not use or free the pointer afterwards, even through another
// copy of the frame.
void KivoPrinterReceiver::receiveData(GeneralTransferFrame command)
{
    switch (command.group) {
    case TransferGroupEthernet:
        receiveEthnetCommand(command);
        break;
    case TransferGroupWifi:
        receiveWifiCommand(command);
        break;
    case TransferGroupGeneral:
        receiveGeneralCommand(command);
        break;
    case TransferGroupUser:
        receiveUserCommand(command);
        break;
    case TransferGroupFactory:
        receiveFactoryCommand(command);
        break;
    default:
        // A printer may send these in any number: the first is described, the rest counted and
        // summed up at most once a second.
        ++m_unknownFrames;
        // The clock is invalid until its first start, so the first unknown frame is logged at
        // once. Of a burst arriving in the following second nothing is logged; the next unknown
        // frame after that second reports the running total, which is not set back here.
        if (!m_unknownLogClock.isValid() || m_unknownLogClock.elapsed() >= 1000) {
            qWarning().noquote() << QStringLiteral("USB Communication: Bad Data [ 0x") + hex(command.group)
                    + QStringLiteral(" ]");
            qWarning().noquote() << QStringLiteral("USB Communication: Bad Data [ 0x") + hex(command.code)
                    + QStringLiteral(" ]");
            qWarning().noquote() << QStringLiteral("USB frame lengh is: ") + QStringLiteral("[0x")
                    + QString::number(static_cast<quint32>(command.length), 16) + QStringLiteral("]");
            if (m_unknownFrames > 1)
                qWarning() << "replies of unknown groups so far:" << m_unknownFrames;
            m_unknownLogClock.start();
        }
        // Emitted for every unknown frame; only the log lines above are held back by the clock.
        emit receiveFeedback(static_cast<int>(FeedbackUnknownGroup));
        break;
    }
    // The one place where the payload is released, reached from every branch. Signals that carry a
    // pointer into the block are therefore usable only while they are being emitted: a slot must
    // copy what it needs, and a queued connection would find the memory already freed. A null
    // payload is fine, as free() ignores it.
    std::free(command.payload);
}

// Hands on the raw bytes without checking their number. An empty reply is still signalled, with
// size 0, so the receiver must look at the size before reading a record from the pointer.
void KivoPrinterReceiver::receiveEthnetCommand(GeneralTransferFrame command)
{
    const Payload p(command);
    if (command.code == 1)
        emit receiveFeedback(ETHNET_QUERY, static_cast<void*>(p.data()), p.size());
    else if (command.code == 2)
        emit receiveFeedback(ETHNET_SET, static_cast<void*>(p.data()), p.size());
}

void KivoPrinterReceiver::receiveWifiCommand(GeneralTransferFrame command)
{
    const Payload p(command);
    switch (command.code) {
    case 1:
        emit receiveFeedback(WIFI_QUERY_STATE, static_cast<void*>(p.data()), p.size());
        break;
    case 2:
        emit receiveFeedback(WIFI_SCAN, static_cast<void*>(p.data()), p.size());
        break;
    case 3:
    case 4:
        // The join answer is a number; it travels in the pointer argument.
        if (p.has(0, 4)) {
            // Widened through intptr_t so that the sign survives on 64-bit systems: -1 travels as
            // all ones and reads back as -1 when the receiver casts the same way. This argument
            // must not be dereferenced, and the size beside it is still that of the payload, not
            // of something it points to.
            const auto value = reinterpret_cast<void*>(static_cast<std::intptr_t>(p.le32(0)));
            emit receiveFeedback(command.code == 3 ? WIFI_JOIN : WIFI_RECORD, value, p.size());
        }
        break;
    default:
        qCDebug(kivoPrinter).noquote() << QStringLiteral("Wi-Fi Communication: unknown code 0x") + hex(command.code);
        break;
    }
}

// Translates the update codes of the general group into their UPDATE_COMMAND values and passes the
// payload on as raw bytes. receiveGeneralCommand() lists the same codes before calling here, so a
// new code has to be added in both places.
void KivoPrinterReceiver::receiveUpdateCommand(GeneralTransferFrame command)
{
    const Payload p(command);
    UPDATE_COMMAND kind;
    switch (command.code) {
    case 16: kind = UPDATE_START; break;
    case 17: kind = UPDATE_PIECE; break;
    case 18: kind = UPDATE_INSTALL; break;
    case 19: kind = UPDATE_PARAMETERS; break;
    case 23: kind = UPDATE_END; break;
    case 256: kind = UPDATE_RESERVED; break;
    // Leaves before the signal, since kind has no value for a code outside the list.
    default: return;
    }
    emit receiveFeedback(kind, static_cast<void*>(p.data()), p.size());
}

void KivoPrinterReceiver::receiveGeneralCommand(GeneralTransferFrame command)
{
    const Payload p(command);
    // Many general replies start with a result byte. The flag is kept beside the value because an
    // empty payload also yields 0, which could otherwise be taken for a 0 sent by the printer.
    const bool hasResult = p.has(0, 1);
    const unsigned char result = hasResult ? p.byte(0) : 0;
    switch (command.code) {
    // The status record has no leading result byte, so its parser gets the whole frame and ignores
    // the two values above.
    case 4:
        parseQueryCommand(command);
        break;
    case 5:
        if (!hasResult)
            break;
        if (result == kResultOk) {
            qCDebug(kivoPrinter) << "Communication: File Transfer begin!";
            emit receiveFeedback(static_cast<int>(FeedbackJobAccepted));
        } else if (result == 2) {
            qCDebug(kivoPrinter) << "Communication: File Exist!";
            emit receiveFeedback(static_cast<int>(FeedbackFileExists));
        } else if (result == kResultFailed) {
            qCDebug(kivoPrinter) << "Communication: File Transfer error!";
            emit receiveFeedback(static_cast<int>(FeedbackJobRefused));
        }
        break;
    // Only a failure is signalled. The pause itself becomes visible through the status record,
    // whose state 4 raises FeedbackStatePaused.
    case 6:
        if (hasResult && result == kResultFailed) {
            qCDebug(kivoPrinter) << "pause fail";
            emit receiveFeedback(static_cast<int>(FeedbackPauseFailed));
        } else if (hasResult && result == kResultOk) {
            qCDebug(kivoPrinter) << "pause.";
        }
        break;
    case 7:
        if (hasResult && result == kResultFailed) {
            qCDebug(kivoPrinter) << "resume error";
            emit receiveFeedback(static_cast<int>(FeedbackResumeFailed));
        } else if (hasResult && result == kResultOk) {
            qCDebug(kivoPrinter) << "resume";
        }
        break;
    case 8:
        if (!hasResult)
            break;
        if (result == kResultFailed) {
            qCDebug(kivoPrinter) << "Job cancel error.";
            emit receiveFeedback(static_cast<int>(FeedbackCancelFailed));
        } else if (result == kResultOk) {
            qCDebug(kivoPrinter) << "job has been canceled.";
            emit receiveFeedback(static_cast<int>(FeedbackJobCancelled));
        }
        // Sent after the outcome and whatever the result was, with the bytes behind the result
        // byte: a payload of 5 bytes passes on 4. A payload of 1 byte gives size 0, and the
        // pointer then stands just past the data.
        emit receiveFeedback(static_cast<int>(FeedbackCancelReply), static_cast<void*>(p.data() + 1), p.size() - 1);
        break;
    case 9:
        if (!hasResult)
            break;
        // The result first: only the accepted value starts a print, and the page must know a
        // refusal before the report that names the refused task.
        emit receiveFeedback(static_cast<int>(FeedbackStartAnswer), static_cast<int>(result));
        // The result has already been signalled, so 0xFF and 1 only add a log line here. A 2 also
        // raises FeedbackCancelReply, here in the form without bytes, unlike the reply to code 8.
        if (result == kResultFailed)
            qCDebug(kivoPrinter) << "Communication: 0x12 0x09 Error.";
        else if (result == 2)
            emit receiveFeedback(static_cast<int>(FeedbackCancelReply));
        else if (result == kResultOk)
            qCDebug(kivoPrinter) << "Communication: 0x12 0x09 Success!";
        emit receiveFeedback(static_cast<int>(FeedbackStartReply), static_cast<void*>(p.data() + 1), p.size() - 1);
        break;
    // This reply is only logged. Every result other than 1 and 2 ends up with the last text, not
    // just 0xFF.
    case 10:
        if (!hasResult)
            break;
        if (result == 2)
            qCDebug(kivoPrinter) << "Communication: 0x12 0x0a File stack overflow!";
        else if (result == kResultOk)
            qCDebug(kivoPrinter) << "0x12 0x0a Success!";
        else
            qCDebug(kivoPrinter) << "Communication: 0x12 0x0a File didn't exist!";
        break;
    // Accepted without any action; listed so that these codes do not reach the log line for
    // unknown ones.
    case 12:
    case 13:
        break;
    // The second argument is an int flag here, 0 for failure and 1 for success. The status record
    // uses the same feedback value with a QString holding the name, so receivers tell the two
    // apart by the overload.
    case 14:
        if (hasResult && result == kResultFailed) {
            qCDebug(kivoPrinter) << "Communication: 0x12 0x0E Error.";
            emit receiveFeedback(static_cast<int>(FeedbackPrinterName), 0);
        } else if (hasResult && result == kResultOk) {
            qCDebug(kivoPrinter) << "Communication: 0x12 0x0E Success!";
            emit receiveFeedback(static_cast<int>(FeedbackPrinterName), 1);
        }
        break;
    case 15:
        if (hasResult && result == kResultOk)
            qCDebug(kivoPrinter) << "Red led flicker!";
        break;
    // Grouped here because these replies have their own translation to feedback values; the result
    // byte read above plays no part for them.
    case 16:
    case 17:
    case 18:
    case 19:
    case 23:
    case 256:
        receiveUpdateCommand(command);
        break;
    default:
        qCDebug(kivoPrinter).noquote() << QStringLiteral("a [ 0x12") + hex(command.code) + QStringLiteral("]");
        break;
    }
}

// Most codes carry a result byte and go through one of the two helpers below or a like test. Code
// 13 has a second level, an action byte followed by its result, and code 20 carries a number
// instead of a result.
void KivoPrinterReceiver::receiveUserCommand(GeneralTransferFrame command)
{
    const Payload p(command);
    const bool hasResult = p.has(0, 1);
    const unsigned char result = hasResult ? p.byte(0) : 0;

    // Replies whose success and failure each map to one feedback value, logged first.
    auto okOrFailed = [&](const char* okText, int okType, const char* failText, int failType) {
        if (!hasResult)
            return;
        if (result == kResultOk) {
            qCDebug(kivoPrinter) << okText;
            emit receiveFeedback(okType);
        } else if (result == kResultFailed) {
            qCDebug(kivoPrinter) << failText;
            emit receiveFeedback(failType);
        }
    };
    // Replies that report 1 for success and 0 for failure with the (int, int) overload.
    auto stored = [&](int type) {
        if (hasResult && result == kResultOk)
            emit receiveFeedback(type, 1);
        else if (hasResult && result == kResultFailed)
            emit receiveFeedback(type, 0);
    };

    switch (command.code) {
    case 7:
        okOrFailed("Explorse Success.", FeedbackCleanDone, "Explorse Error.", FeedbackCleanFailed);
        break;
    case 10:
        okOrFailed("Redraw end.", FeedbackRedrawing, "Redraw error.", FeedbackRedrawFailed);
        break;
    case 11:
        okOrFailed("Filling has successed.", FeedbackFilling, "Fill error.", FeedbackFillFailed);
        break;
    // The outcome is only logged, no signal follows.
    case 12:
        if (hasResult && result == kResultOk)
            qCDebug(kivoPrinter) << "stop pump end.";
        else if (hasResult && result == kResultFailed)
            qCDebug(kivoPrinter) << "stop pump error.";
        break;
    // Two bytes are needed: the action, then its result. For example 05 01 raises
    // FeedbackZReleased and 06 FF raises FeedbackNoNewVersion, while actions 1 to 4 only write to
    // the log.
    case 13: {
        if (!p.has(0, 2))
            break;
        const unsigned char sub = p.byte(0);
        const unsigned char subResult = p.byte(1);
        const bool ok = subResult == kResultOk;
        const bool failed = subResult == kResultFailed;
        // Anything but success or failure leaves here, so in the cases below a false ok means that
        // the printer reported a failure.
        if (!ok && !failed)
            break;
        switch (sub) {
        case 1:
            qCDebug(kivoPrinter) << (ok ? "reset water pump finished." : "reset water pump error.");
            break;
        case 2:
            qCDebug(kivoPrinter) << (ok ? "reset glue pump finished." : "reset glue pump error.");
            break;
        case 3:
            qCDebug(kivoPrinter) << (ok ? "reset Z finished." : "reset Z error.");
            break;
        case 4:
            qCDebug(kivoPrinter) << (ok ? "show logo finished." : "show logo error.");
            break;
        case 5:
            if (ok) {
                qCDebug(kivoPrinter) << "release Z finished.";
                // The status record raises the same value for state 7, so receivers may get it
                // more than once for one release.
                emit receiveFeedback(static_cast<int>(FeedbackZReleased));
            } else {
                qCDebug(kivoPrinter) << "release Z error.";
            }
            break;
        case 6:
            if (ok) {
                qCDebug(kivoPrinter) << "Query new version finished.";
                emit receiveFeedback(static_cast<int>(FeedbackNewVersion));
            } else {
                qCDebug(kivoPrinter) << "Query has new version error.";
                emit receiveFeedback(static_cast<int>(FeedbackNoNewVersion));
            }
            break;
        default:
            break;
        }
        break;
    }
    // Codes 14 and 15 share one failure value, so a receiver cannot tell from it whether switching
    // on or switching off failed. The success values are the ones the status record also sends for
    // its auto pump byte.
    case 14:
        if (hasResult && result == kResultOk) {
            emit receiveFeedback(static_cast<int>(FeedbackAutoPumpOn));
        } else if (hasResult && result == kResultFailed) {
            qCDebug(kivoPrinter) << "Fill error.";
            emit receiveFeedback(static_cast<int>(FeedbackAutoPumpFailed));
        }
        break;
    case 15:
        if (hasResult && result == kResultOk)
            emit receiveFeedback(static_cast<int>(FeedbackAutoPumpOff));
        else if (hasResult && result == kResultFailed)
            emit receiveFeedback(static_cast<int>(FeedbackAutoPumpFailed));
        break;
    case 16:
        stored(FeedbackFineAdjustmentStored);
        break;
    case 17:
        stored(FeedbackTokenStored);
        break;
    case 18:
        stored(FeedbackRemoteMonitorSwitched);
        break;
    // Belongs to the user group but answers through the factory signal, since it reports a stored
    // number, not a result.
    case 20:
        if (p.has(0, 4))
            emit receiveFactoryFeedback(static_cast<int>(FactoryFineAdjustment), static_cast<int>(p.le32(0)));
        break;
    default:
        qCDebug(kivoPrinter).noquote() << QStringLiteral("Communication: Bad Data [ 0x13") + hex(command.code) + QStringLiteral("]");
        break;
    }
}

// Nearly all factory replies follow one of two patterns, kept in the two helpers: a success byte
// or a number. Replies with texts or several numbers are taken apart in their own cases.
void KivoPrinterReceiver::receiveFactoryCommand(GeneralTransferFrame command)
{
    const Payload p(command);
    // Only success is signalled. A failure byte or an empty payload raises nothing, so a receiver
    // waiting for the answer needs its own time limit.
    auto ok = [&](int type) {
        if (p.has(0, 1) && p.byte(0) == kResultOk)
            emit receiveFactoryFeedback(type);
    };
    // The first four bytes as a signed little-endian number: 2C 01 00 00 gives 300. A shorter
    // payload is dropped, not filled up with zeros.
    auto value = [&](int type) {
        if (p.has(0, 4))
            emit receiveFactoryFeedback(type, static_cast<int>(p.le32(0)));
    };

    switch (command.code) {
    case 1: ok(FactoryPumpPositive); break;
    case 2: ok(FactoryPumpNegative); break;
    case 3: ok(FactoryPumpStop); break;
    case 4: ok(FactoryLedOn); break;
    case 5: ok(FactoryLedOff); break;
    case 6: value(FactoryBottle); break;
    case 7: ok(FactoryBottleAdjusted); break;
    case 8: value(FactoryLevel); break;
    case 9: ok(FactoryLevelAdjusted); break;
    case 10:
        // A 64-byte field whose last byte counts as a terminator.
        if (p.has(0, 64))
            emit receiveFactoryFeedback(static_cast<int>(FactorySerialNumber), p.latin1(0, 63));
        break;
    // The three texts travel as one string with semicolons between them. An empty field keeps its
    // place, as in "a;;c", so the receiver can split by position as long as no text contains a
    // semicolon itself.
    case 11:
        // Three 64-byte fields; a text that fills its field ends with the field.
        if (p.has(0, 192)) {
            emit receiveFactoryFeedback(static_cast<int>(FactoryWlan),
                p.latin1(0, 64) + QLatin1Char(';') + p.latin1(64, 64) + QLatin1Char(';') + p.latin1(128, 64));
        }
        break;
    case 12: ok(FactoryPowerSet); break;
    case 13: ok(FactoryCalibrationSet); break;
    // Sent as decimal text through the QString overload. The number is signed, so FF FF FF FF
    // arrives as "-1".
    case 14:
        if (p.has(0, 4))
            emit receiveFactoryFeedback(static_cast<int>(FactoryRfid), QString::number(p.le32(0)));
        break;
    case 15: ok(FactoryZPositive); break;
    case 16: ok(FactoryZNegative); break;
    case 17: ok(FactoryZStop); break;
    case 18: value(FactoryMicromotion); break;
    case 19: ok(FactoryWaterPumpStart); break;
    case 20: ok(FactoryWaterPumpStop); break;
    case 21: value(FactoryTemperature); break;
    case 22: ok(FactoryCoolFanHigh); break;
    case 23: ok(FactoryCoolFanLow); break;
    case 24: ok(FactoryCleanFanOpen); break;
    case 25: ok(FactoryCleanFanClose); break;
    case 26: value(FactorySilenceSwitch); break;
    case 27: value(FactoryResetSwitch); break;
    case 28: ok(FactoryButtonRed); break;
    case 29: value(FactoryLid); break;
    case 30: value(FactoryCamera); break;
    case 31: ok(FactoryAutoLevelAdjusted); break;
    case 32: value(FactoryH3Temperature); break;
    case 33: ok(FactorySerialNumberSet); break;
    // Same test as ok(), but the signal carries an explicit 1 and so uses the overload with two
    // numbers.
    case 49:
        if (p.has(0, 1) && p.byte(0) == kResultOk)
            emit receiveFactoryFeedback(static_cast<int>(FactoryLevelSensorAdjusted), 1);
        break;
    // Reads bytes 8 to 11, so at least 12 payload bytes are needed; the two numbers before them
    // are not used.
    case 59:
        // The third of three numbers.
        if (p.has(8, 4))
            emit receiveFactoryFeedback(static_cast<int>(FactoryLevelSensorValue), static_cast<int>(p.le32(8)));
        break;
    default:
        qCDebug(kivoPrinter).noquote() << QStringLiteral("Factory Communication: unknown code 0x") + hex(command.code);
        break;
    }
}

// Works in three steps whose order matters: the version decides which record size to expect, the
// size decides whether the record counts at all, and only then are signals emitted. A refused
// record thus leaves receivers with their previous values instead of a partly updated set.
void KivoPrinterReceiver::parseQueryCommand(GeneralTransferFrame command)
{
    using R = PrinterStatusRecord;
    const Payload p(command);

    // Read as a decimal number on purpose: the firmware counts 3.2 as later than 3.17.
    const bool hasVersion = p.has(R::minorVersion, 4);
    const int minor = hasVersion ? p.le16(R::minorVersion) : 0;
    const int major = hasVersion ? p.le16(R::majorVersion) : 0;
    // Major 3 with minor 17 becomes "3.17" and passes, as does 3.2; 3.16 does not, and 3.100 reads
    // as 3.1 and counts as older. Comparing the two parts as integers would sort 3.2 and 3.100 the
    // other way round.
    const bool laterRecord = hasVersion && QStringLiteral("%1.%2").arg(major).arg(minor).toDouble() >= 3.17;
    // A record cut short is no report: its state byte alone would read as the end of a print,
    // and its missing figures as a printer without resin or firmware.
    if (!p.has(0, laterRecord ? R::size : R::olderSize)) {
        qCWarning(kivoPrinter) << "status record of" << p.size() << "bytes is shorter than its firmware's; ignored";
        return;
    }

    if (p.has(R::state, 1)) {
        // Progress sits in bytes 1-2 on older firmware and in byte 3 on newer.
        auto emitProgress = [&] {
            if (!p.has(R::progress, 4))
                return;
            // Read little-endian, byte 3 is the top byte. On newer firmware 00 00 00 2A gives
            // 0x2A000000, and shifting by 24 yields 42; on older firmware 00 2A 00 00 gives
            // 0x2A00, and shifting by 8 yields 42.
            const quint32 v = p.le32u(R::progress);
            emit changeProcessSignal(static_cast<int>(v > 0x01000000u ? v >> 24 : v >> 8));
        };
        // Progress is sent only while printing or paused, and after the state, so a receiver knows
        // the state before the figure arrives. An unlisted state raises no state signal, but the
        // rest of the record is still evaluated.
        switch (p.byte(R::state)) {
        case 1:
            emit receiveFeedback(static_cast<int>(FeedbackStateIdle));
            break;
        case 2:
            emit receiveFeedback(static_cast<int>(FeedbackStatePrinting));
            emitProgress();
            break;
        case 3:
            emit receiveFeedback(static_cast<int>(FeedbackStateWaiting));
            break;
        case 4:
            emit receiveFeedback(static_cast<int>(FeedbackStatePaused));
            emitProgress();
            break;
        case 7:
            emit receiveFeedback(static_cast<int>(FeedbackZReleased));
            break;
        // The error state is only logged; receivers get no state signal for it.
        case 0xFF:
            if (p.has(R::errorDetail, 1))
                qCDebug(kivoPrinter).noquote() << QStringLiteral("Query Status Error: ") + QString::number(p.byte(R::errorDetail));
            break;
        default:
            break;
        }
    }

    // The record mixes byte orders, so each field must use the matching helper. The bytes 00 00 00
    // 05 are 5 when read big-endian but 83886080 when read little-endian.
    auto beNumber = [&](int type, int offset) {
        if (p.has(offset, 4))
            emit receiveFeedback(type, static_cast<int>(p.be32(offset)));
    };
    auto leNumber = [&](int type, int offset) {
        if (p.has(offset, 4))
            emit receiveFeedback(type, static_cast<int>(p.le32(offset)));
    };

    beNumber(FeedbackWaterPumpHours, R::waterPumpHours);
    beNumber(FeedbackResinPumpHours, R::resinPumpHours);
    beNumber(FeedbackPrintTime, R::printTime);
    beNumber(FeedbackResinVolume, R::resinVolume);
    beNumber(FeedbackLayerCount, R::layerCount);

    if (p.has(R::autoPump, 1)) {
        const unsigned char autoPump = p.byte(R::autoPump);
        // The pump activity is reported only beside a known auto pump value: with a 2 in this byte
        // neither signal goes out. The switch setting comes first, the activity after it.
        if (autoPump == 0 || autoPump == 1) {
            emit receiveFeedback(static_cast<int>(autoPump == 0 ? FeedbackAutoPumpOff : FeedbackAutoPumpOn));
            switch (p.byte(R::pumpActivity)) {
            case 3: emit receiveFeedback(static_cast<int>(FeedbackPumpStopped)); break;
            case 2: emit receiveFeedback(static_cast<int>(FeedbackRedrawing)); break;
            case 1: emit receiveFeedback(static_cast<int>(FeedbackFilling)); break;
            default: break;
            }
        }
    }

    // Both levels go out in one signal, so a receiver never sees a new bottle level beside an old
    // tank level. The check of eight bytes covers both as long as tankLevel directly follows
    // bottleLevel.
    if (p.has(R::bottleLevel, 8)) {
        emit receiveFeedback(static_cast<int>(FeedbackResinLevels), static_cast<int>(p.le32(R::bottleLevel)),
            static_cast<int>(p.le32(R::tankLevel)));
    }
    leNumber(FeedbackLid, R::lid);
    leNumber(FeedbackLedTemperature, R::ledTemperature);

    // A zero in either part counts as no version. The parts are sent as two integers, so the
    // decimal reading used above stays inside this method.
    if (minor > 0 && major > 0)
        emit receiveFeedback(static_cast<int>(FeedbackFirmwareVersion), major, minor);

    if (p.has(R::modelName, R::modelNameSize)) {
        const QString model = p.latin1(R::modelName, R::modelNameSize - 1);
        // A name of more than 29 characters is dropped, not shortened.
        if (model.size() <= 29)
            emit receiveFeedback(static_cast<int>(FeedbackModelName), model);
    }

    if (p.has(R::printerName, R::printerNameSize)) {
        static const QString prefix = QStringLiteral("##name##");
        const QString name = p.latin1(R::printerName, R::printerNameSize);
        // The prefix has 8 characters, so at least one must follow it: "##name##Lab" is sent as
        // "Lab", while the bare prefix raises nothing. The upper limit of 61 characters leaves at
        // most 53 for the name itself.
        if (name.size() >= 9 && name.startsWith(prefix) && name.size() < 62)
            emit receiveFeedback(static_cast<int>(FeedbackPrinterName), name.mid(prefix.size()));
    }

    leNumber(FeedbackRemoteMonitorState, R::remoteMonitor);

    // Records of older firmware end their evaluation here; the fields below are read only from the
    // longer record.
    if (!laterRecord)
        return;

    // Cut at the first NUL before the conversion, because local8Bit() would otherwise turn the
    // padding into characters of the string.
    if (p.has(R::seriesText, R::shortTextSize)) {
        emit receiveFeedback(static_cast<int>(FeedbackSeries),
            p.local8Bit(R::seriesText, p.textLength(R::seriesText, R::shortTextSize)));
    }
    // Passed on at its full size without a cut at the first NUL, and so is the text at text232
    // below; a receiver has to expect zero characters in both.
    if (p.has(R::text184, R::shortTextSize))
        emit receiveFeedback(static_cast<int>(FeedbackStatusText184), p.local8Bit(R::text184, R::shortTextSize));
    leNumber(FeedbackHardwareVersion, R::hardwareVersion);
    leNumber(FeedbackEthernetState, R::ethernetState);
    if (p.has(R::text232, R::shortTextSize))
        emit receiveFeedback(static_cast<int>(FeedbackStatusText232), p.local8Bit(R::text232, R::shortTextSize));
    // The hour counters are big-endian again, like the pump hours near the top of the record,
    // although the two numbers read just before are little-endian.
    beNumber(FeedbackAirPumpHours, R::airPumpHours);
    beNumber(FeedbackLedHours, R::ledHours);
    beNumber(FeedbackLcdHours, R::lcdHours);
}
