/*
 * Plays a printer on the receiving end of a frame protocol: bytes go in, a list of encoded reply
 * frames comes out. handle() parses and logs the frame, then passes it to answer(), which picks a
 * handler by group and code; the replies then run through the knobs that drop, delay, repeat or
 * pad them. The handlers work on shared members guarded by m_mutex, which handle() holds for the
 * whole exchange, so they take no lock themselves. Time does not run by a clock: prints, network
 * joins and late replies move on as further frames arrive. The remaining methods are locked
 * accessors through which a test sets up the printer or observes it.
 */
#include "KivoEmuPrinter.h"

#include <QMutexLocker>
#include <QtEndian>

#include <cstring>

namespace {

constexpr quint16 kGeneral = 0x12;
constexpr quint16 kWifi = 0x11;
constexpr quint16 kEthernet = 0x10;
constexpr quint16 kUser = 0x13;
constexpr char kOk = 0x01;
// What a printer answers to a command it refuses.
constexpr char kFailed = char(0xFF);
constexpr char kFail = static_cast<char>(0xFF);

// The caller sizes the record, as nothing here checks that offset + 4 fits. data() detaches a
// shared QByteArray, so writing into a copy leaves the array it was copied from unchanged.
void putBe32(QByteArray& record, int offset, quint32 value)
{
    qToBigEndian<quint32>(value, reinterpret_cast<unsigned char*>(record.data()) + offset);
}

void putLe32(QByteArray& record, int offset, quint32 value)
{
    qToLittleEndian<quint32>(value, reinterpret_cast<unsigned char*>(record.data()) + offset);
}

// Copies at most size - 1 bytes, so in a zero-filled record the field keeps a closing NUL: a
// 40-character text in a 32-byte field is cut to 31. Bytes after a shorter text are left as they
// were, hence the need for a zeroed record.
void putText(QByteArray& record, int offset, int size, const QByteArray& text)
{
    std::memcpy(record.data() + offset, text.constData(), static_cast<size_t>(qMin(size - 1, text.size())));
}

} // namespace

KivoEmuPrinter::KivoEmuPrinter(const QString& serialNumber, const QString& model)
    : m_serial(serialNumber)
    , m_model(model)
{
}

QList<QByteArray> KivoEmuPrinter::handle(const QByteArray& frameBytes)
{
    // Held until the replies are complete, so the log, the print state and the delayed replies
    // change as one step for other threads.
    QMutexLocker lock(&m_mutex);
    Record record;
    record.wellFormed = KivoEmuFrame::parse(frameBytes, &record.frame);
    ++m_frames;
    // A frame adds at most one to the count, even when several checks fail. Wrong flags alone
    // count as bad but do not stop the frame from being answered; a CRC failure does, further
    // down.
    if (!record.wellFormed || !record.frame.crcOk || !record.frame.flagsOk)
        ++m_badFrames;
    // Logged whatever keepPieces says, since the parsed group and code mean nothing when parsing
    // failed.
    if (!record.wellFormed) {
        m_records.append(record);
        return {};
    }
    const KivoEmuFrame frame = record.frame;
    // Skipping piece frames keeps a large transfer from being held in memory through the log;
    // m_frames has already counted them.
    if (m_knobs.keepPieces || !(frame.group == kGeneral && frame.code == 10))
        m_records.append(record);
    if (!frame.crcOk)
        return {};
    // Leaves before answer(), so the printer's state stays as it was. A silent code, by contrast,
    // is cleared after answer() has acted on it.
    if (frame.group == kGeneral && m_knobs.lostGeneral.contains(frame.code))
        return {};
    QList<QByteArray> replies = answer(frame);
    if (frame.group == kGeneral && m_knobs.silentGeneral.contains(frame.code))
        replies.clear();
    // Replies of several late frames pile up in one list, and each late frame restarts the
    // countdown. With lateAfterFrames at 1 the very next frame that gets this far carries them;
    // frames dropped above for a bad CRC or as lost do not count.
    if (frame.group == kGeneral && m_knobs.lateGeneral.contains(frame.code)) {
        m_lateReplies += replies;
        m_lateCountdown = m_knobs.lateAfterFrames;
        replies.clear();
    } else if (!m_lateReplies.isEmpty() && --m_lateCountdown <= 0) {
        replies += m_lateReplies;
        m_lateReplies.clear();
    }
    // The codes count up from 0 and wrap after 65535. Frames that returned early above get no
    // flood.
    for (int i = 0; i < m_knobs.unknownFlood; ++i)
        replies.append(KivoEmuFrame::encode(0x77, static_cast<quint16>(i & 0xFFFF), QByteArray(1, kOk)));
    // A reference into the knobs, so counting down uses the flood up and the next frame is
    // answered normally. The copies are encoded directly, which keeps the group given in the flood
    // even while unknownGroup is set.
    Knobs::Flood& flood = m_knobs.flood;
    for (; flood.count > 0; --flood.count)
        replies.prepend(KivoEmuFrame::encode(flood.group, flood.code, flood.payload));
    return replies;
}

// The raw bytes go into the payload of an otherwise default frame, so a test can still see what
// arrived. Both counters rise, as they do for a frame that handle() cannot parse.
void KivoEmuPrinter::recordMalformed(const QByteArray& bytes)
{
    QMutexLocker lock(&m_mutex);
    Record record;
    record.wellFormed = false;
    record.frame.payload = bytes;
    m_records.append(record);
    ++m_frames;
    ++m_badFrames;
}

// The handlers build their replies through here, which is what lets unknownGroup divert them all
// at one point.
QByteArray KivoEmuPrinter::reply(quint16 group, quint16 code, const QByteArray& payload) const
{
    return KivoEmuFrame::encode(m_knobs.unknownGroup ? 0x77 : group, code, payload);
}

// Runs with m_mutex already held by handle(). QMutex is not recursive by default, so neither this
// method nor the handlers it calls may use the locking accessors such as state() or layer(). The
// order of the tests matters: the first one that matches a frame settles it.
QList<QByteArray> KivoEmuPrinter::answer(const KivoEmuFrame& frame)
{
    const QByteArray& p = frame.payload;
    const auto* bytes = reinterpret_cast<const unsigned char*>(p.constData());
    QList<QByteArray> maintenanceReplies;
    // Lets the maintenance object build its replies with reply(), so the unknownGroup knob applies
    // to them as well.
    const auto encode = [this](quint16 group, quint16 code, const QByteArray& payload) {
        return reply(group, code, payload);
    };
    if (frame.group == 0x15) {
        // The factory test and the calibration dialogs share the factory group: scripted readings
        // and the level sensor answer from the maintenance record, stored levels are recorded by
        // both, everything else comes from the factory values.
        const bool scripted = (frame.code == 6 && !m_maintenance.bottleReadings.isEmpty())
            || (frame.code == 8 && !m_maintenance.tankReadings.isEmpty()) || frame.code == 49 || frame.code == 59;
        if (scripted && m_maintenance.answer(frame, encode, &maintenanceReplies))
            return maintenanceReplies;
        // Called for its recording alone: the replies it collects are dropped, and answerFactory()
        // supplies the one that is sent. Returning both would answer the command twice.
        if (frame.code == 7 || frame.code == 9 || frame.code == 31)
            m_maintenance.answer(frame, encode, &maintenanceReplies);
        return answerFactory(frame);
    }
    if (frame.group == kGeneral && frame.code == 19)
        return answerUpdateParameters();
    // Has to come before the maintenance object is asked, because that also deals with user 13,
    // told apart by the first payload byte. The size test guards the p.at(0) that follows.
    if (frame.group == kUser && frame.code == 13 && p.size() >= 1 && p.at(0) == 0x06)
        return answerVersionQuery();
    if (frame.group == kWifi)
        return answerWifi(frame);
    if (frame.group == kEthernet)
        return answerEthernet(frame);
    // Asked ahead of answerUser(), whose default accepts any code with 01 and would otherwise
    // swallow the maintenance commands. A false result lets the frame go on to the tests below.
    if (m_maintenance.answer(frame, encode, &maintenanceReplies))
        return maintenanceReplies;
    if (frame.group == kUser)
        return answerUser(frame);
    if (frame.group == kGeneral
        && (frame.code == 16 || frame.code == 17 || frame.code == 18 || frame.code == 19 || frame.code == 23))
        return answerFirmware(frame);
    if (frame.group != kGeneral)
        return {reply(frame.group, frame.code, QByteArray(1, kOk))};

    switch (frame.code) {
    case 4: {
        // Each status query moves a running print on by one layer.
        if (m_state == Printing && ++m_layer >= m_knobs.layers) {
            // With 3 layers, the first query after the start reports layer 1, the second layer 2,
            // and the third reaches 3 and already reports idle. m_layer keeps its value until the
            // next start, so the idle record still shows the last layer figures.
            m_state = Idle;
            ++m_printsFinished;
        }
        QByteArray status = statusRecord();
        // A step alters only this reply's copy of the record. The layer advance above has taken
        // place by then, so a print that is running moves on behind the script too.
        if (!m_statusScript.isEmpty()) {
            const StatusStep step = m_statusScript.takeFirst();
            status[0] = static_cast<char>(step.state);
            status[1] = status[2] = status[3] = 0;
            // Bytes 1 to 3 were just zeroed, so one form of the progress is present at a time. 80
            // goes into byte 3; 300 (0x012C) goes into byte 1 as 0x2C and byte 2 as 0x01.
            if (step.progress <= 0xFF) {
                status[3] = static_cast<char>(step.progress);
            } else {
                status[1] = static_cast<char>(step.progress & 0xFF);
                status[2] = static_cast<char>((step.progress >> 8) & 0xFF);
            }
            if (step.length > 0)
                status.truncate(step.length);
        }
        return {reply(kGeneral, 4, status)};
    }
    // The shortest valid payload is 1 + 4 + 16 + 1 = 22 bytes, with an empty name. The name starts
    // at 21 and leaves out the closing NUL: a payload of 30 bytes holds an 8-byte name.
    case 5: {
        // 00, size (BE), digest, name, NUL.
        const bool valid = p.size() >= 22 && p.at(0) == 0 && p.endsWith('\0');
        if (!valid || m_knobs.refuseJob || m_state != Idle)
            return {reply(kGeneral, 5, QByteArray(1, kFail))};
        // The digest is kept so that a start can be matched against it. Clearing m_announced makes
        // pieces for this job be refused, as no transfer is open.
        if (m_knobs.fileExists) {
            m_announced = false;
            m_fileHeld = true;
            m_jobDigest = p.mid(5, 16);
            m_jobName = QString::fromUtf8(p.mid(21, p.size() - 22));
            return {reply(kGeneral, 5, QByteArray(1, 0x02))};
        }
        // A new announcement drops whatever an earlier transfer had gathered: byte count, piece
        // count, offsets and running MD5 all start again. m_hash is created here, and m_announced
        // being true is what the piece handler relies on to use it.
        m_fileHeld = false;
        m_announced = true;
        m_jobSize = qFromBigEndian<quint32>(bytes + 1);
        m_jobDigest = p.mid(5, 16);
        m_jobName = QString::fromUtf8(p.mid(21, p.size() - 22));
        m_received = 0;
        m_pieces = 0;
        m_offsets.clear();
        m_hash = std::make_unique<QCryptographicHash>(QCryptographicHash::Md5);
        return {reply(kGeneral, 5, QByteArray(1, kOk))};
    }
    // Layout: digest (16), offset (4, BE), job size (4, BE), then 1 to 3960 data bytes. The offset
    // must equal the bytes accepted so far, so after a first full piece the next one must say
    // 3960; a repeated or skipped piece is answered 02 and changes neither hash nor count. The
    // size tests come first so that the reads at 16 and 20 stay inside the payload.
    case 10: {
        const bool valid = m_announced && p.size() > 24 && p.size() <= 24 + 3960 && p.left(16) == m_jobDigest
            && qFromBigEndian<quint32>(bytes + 16) == static_cast<quint32>(m_received)
            && qFromBigEndian<quint32>(bytes + 20) == m_jobSize;
        // Noted before the verdict, so refused pieces show up in pieceOffsets() too, while
        // m_pieces counts accepted ones.
        if (p.size() >= 20)
            m_offsets.append(qFromBigEndian<quint32>(bytes + 16));
        if (!valid)
            return {reply(kGeneral, 10, QByteArray(1, 0x02))};
        m_hash->addData(p.constData() + 24, p.size() - 24);
        m_received += p.size() - 24;
        ++m_pieces;
        return {reply(kGeneral, 10, QByteArray(1, kOk))};
    }
    case 9: {
        // A held file counts as complete without any transfer. Otherwise the byte count must match
        // the announced size and the MD5 of the accepted pieces must match the announced digest.
        const bool whole = m_fileHeld
            || (m_announced && static_cast<quint32>(m_received) == m_jobSize && m_hash
                && m_hash->result() == m_jobDigest);
        const bool valid = whole && m_state == Idle && p.size() == 16 && p == m_jobDigest;
        if (!valid)
            return {reply(kGeneral, 9, QByteArray(1, kFail))};
        // The number is that of the print about to start: the first one on the default serial
        // number gets EMU-000001-1. m_printsStarted rises only on success, so a refused start
        // leaves the same identifier for the next attempt.
        const QString taskId = QStringLiteral("EMU-%1-%2").arg(m_serial.right(6)).arg(m_printsStarted + 1);
        const QByteArray report = taskReport(taskId);
        // Returns before any state changes, so the job stays ready and can be started again once
        // the knob allows it.
        if (m_knobs.startAnswer != kOk)
            return {reply(kGeneral, 9, QByteArray(1, static_cast<char>(m_knobs.startAnswer)) + report)};
        // The start uses the job up: printing the same file again takes a new announcement.
        m_announced = false;
        m_fileHeld = false;
        m_state = Printing;
        m_layer = 0;
        ++m_printsStarted;
        m_taskId = taskId;
        return {reply(kGeneral, 9, QByteArray(1, kOk) + report)};
    }
    // Pausing leaves m_layer alone, and status queries advance the layer only while Printing, so a
    // resumed print carries on where it stopped.
    case 6:
        if (m_state != Printing)
            return {reply(kGeneral, 6, QByteArray(1, kFail))};
        m_state = Paused;
        return {reply(kGeneral, 6, QByteArray(1, kOk))};
    case 7:
        if (m_state != Paused)
            return {reply(kGeneral, 7, QByteArray(1, kFail))};
        m_state = Printing;
        return {reply(kGeneral, 7, QByteArray(1, kOk))};
    case 8: {
        // Read before the two assignments below erase the answer. An announced job that has not
        // started counts as something to cancel. A cancelled print does not raise
        // m_printsFinished.
        const bool running = m_state != Idle || m_announced;
        m_state = Idle;
        m_announced = false;
        // Only a task that ran has a report.
        const QByteArray answerBytes = running ? QByteArray(1, kOk) + taskReport(m_taskId) : QByteArray(1, kFail);
        return {reply(kGeneral, 8, answerBytes)};
    }
    default:
        return {reply(kGeneral, frame.code, QByteArray(1, kOk))};
    }
}

QByteArray KivoEmuPrinter::taskReport(const QString& taskId)
{
    return QByteArray("{\"taskId\":\"") + taskId.toUtf8() + QByteArray("\"}");
}

QString KivoEmuPrinter::taskId() const
{
    QMutexLocker lock(&m_mutex);
    return m_taskId;
}

// Takes no lock, because answer() calls it with m_mutex held. The record is zero-filled first, and
// the fields are then written at fixed offsets in mixed byte order: job figures and used minutes
// big-endian, levels, lid and temperature little-endian. The fields do not overlap, so the order
// of the writes is free.
QByteArray KivoEmuPrinter::statusRecord() const
{
    QByteArray record(264, '\0');
    // A released Z axis is reported until its reset, unless a print runs.
    record[0] = static_cast<char>(m_state == Idle && m_maintenance.zReleased ? 7 : m_state);
    if (m_state != Idle) {
        // Whole percent, rounded down: layer 1 of 3 gives 33. The test on layers avoids a division
        // by zero.
        const int progress = m_knobs.layers > 0 ? m_layer * 100 / m_knobs.layers : 0;
        // Newer firmware keeps the progress in byte 3.
        record[3] = static_cast<char>(progress);
    }
    // A negative knob falls back to the current layer, at ten seconds each: layer 2 reports 20
    // seconds, and the layer count below reports 2.
    putBe32(record, 16, static_cast<quint32>(m_knobs.printSeconds >= 0 ? m_knobs.printSeconds : m_layer * 10));
    putBe32(record, 20, static_cast<quint32>(m_knobs.volume));
    putBe32(record, 24, static_cast<quint32>(m_knobs.totalLayers >= 0 ? m_knobs.totalLayers : m_layer));
    record[28] = 3; // pump stopped
    record[32] = 0; // automatic pumping off
    putLe32(record, 36, static_cast<quint32>(m_knobs.bottleLevel));
    putLe32(record, 40, static_cast<quint32>(m_knobs.tankLevel));
    putLe32(record, 44, static_cast<quint32>(m_knobs.lid));
    putLe32(record, 48, static_cast<quint32>(m_knobs.ledTemperature));
    // Firmware: minor then major, 16-bit little-endian.
    record[52] = static_cast<char>(m_knobs.firmwareMinor & 0xFF);
    record[53] = static_cast<char>((m_knobs.firmwareMinor >> 8) & 0xFF);
    record[54] = static_cast<char>(m_knobs.firmwareMajor & 0xFF);
    record[55] = static_cast<char>((m_knobs.firmwareMajor >> 8) & 0xFF);
    putText(record, 56, 32, m_jobNameSet ? m_jobNameText : m_model.toLatin1());
    putText(record, 92, 72,
            m_printerNameSet ? m_printerNameText : QByteArray("##name##") + m_serial.right(6).toLatin1());
    // The same rule as remoteMonitorState(); change the two together, or the accessor will
    // disagree with what the printer reports.
    putLe32(record, 164, static_cast<quint32>(!m_tokenStored ? 1 : (m_monitorOn ? 3 : 2)));
    putText(record, 168, 16, m_seriesText);
    putText(record, 184, 16, m_serial.left(15).toLatin1());
    putLe32(record, 200, 2);
    putLe32(record, 204, m_knobs.ethernetConnected ? 1 : 0);
    putBe32(record, 8, static_cast<quint32>(m_knobs.waterPumpMinutes));
    putBe32(record, 12, static_cast<quint32>(m_knobs.resinPumpMinutes));
    putBe32(record, 248, static_cast<quint32>(m_knobs.airPumpMinutes));
    putBe32(record, 252, static_cast<quint32>(m_knobs.ledMinutes));
    putBe32(record, 260, static_cast<quint32>(m_knobs.lcdMinutes));
    return record;
}

QList<KivoEmuPrinter::Record> KivoEmuPrinter::records() const
{
    QMutexLocker lock(&m_mutex);
    return m_records;
}

int KivoEmuPrinter::frameCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_frames;
}

int KivoEmuPrinter::badFrameCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_badFrames;
}

KivoEmuPrinter::State KivoEmuPrinter::state() const
{
    QMutexLocker lock(&m_mutex);
    return m_state;
}

int KivoEmuPrinter::layer() const
{
    QMutexLocker lock(&m_mutex);
    return m_layer;
}

// Accepted pieces of the latest transfer; an announcement that opens a new transfer sets it back
// to 0.
int KivoEmuPrinter::piecesReceived() const
{
    QMutexLocker lock(&m_mutex);
    return m_pieces;
}

qint64 KivoEmuPrinter::bytesReceived() const
{
    QMutexLocker lock(&m_mutex);
    return m_received;
}

QString KivoEmuPrinter::jobName() const
{
    QMutexLocker lock(&m_mutex);
    return m_jobName;
}

int KivoEmuPrinter::printsStarted() const
{
    QMutexLocker lock(&m_mutex);
    return m_printsStarted;
}

int KivoEmuPrinter::printsFinished() const
{
    QMutexLocker lock(&m_mutex);
    return m_printsFinished;
}

QByteArray KivoEmuPrinter::jobDigest() const
{
    QMutexLocker lock(&m_mutex);
    return m_jobDigest;
}

QList<quint32> KivoEmuPrinter::pieceOffsets() const
{
    QMutexLocker lock(&m_mutex);
    return m_offsets;
}

// Empties the frame log and its two counters. The print, the network state, the recorded join and
// address commands and the query counts stay.
void KivoEmuPrinter::clearRecords()
{
    QMutexLocker lock(&m_mutex);
    m_records.clear();
    m_frames = 0;
    m_badFrames = 0;
}

namespace {

// Unlike putText() it may fill the field to its last byte, so a text as long as the field has no
// closing NUL. A reader has to stop at the field size.
void putField(QByteArray& record, int offset, int size, const QByteArray& text)
{
    std::memcpy(record.data() + offset, text.constData(), static_cast<size_t>(qMin(size, text.size())));
}

QByteArray le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    putLe32(bytes, 0, value);
    return bytes;
}

} // namespace

// The signal strength is stored as decimal text, so -55 becomes the three characters "-55". Bytes
// 84 to 159 stay zero; they include the area from 88 that a join uses for the password. The join
// handling writes its state at 168, so these offsets must agree with it.
QByteArray KivoEmuPrinter::wifiRecord(const QByteArray& ssid, int dBm, const QByteArray& state, const QByteArray& bssid,
                                      const QByteArray& ip)
{
    QByteArray record(272, '\0');
    putField(record, 0, 20, bssid);
    putField(record, 20, 64, ssid);
    putField(record, 160, 8, QByteArray::number(dBm));
    putField(record, 168, 16, state);
    putField(record, 184, 16, ip);
    return record;
}

// The parameters are not in record order: conn is passed second but lies at 64, behind the
// gateway. answerEthernet() relies on the same offsets for state (0), address (16) and conn (64).
QByteArray KivoEmuPrinter::ethRecord(const QByteArray& state, const QByteArray& conn, const QByteArray& ip,
                                     const QByteArray& mask, const QByteArray& gate, const QByteArray& dns0,
                                     const QByteArray& dns1)
{
    QByteArray record(104, '\0');
    putField(record, 0, 16, state);
    putField(record, 16, 16, ip);
    putField(record, 32, 16, mask);
    putField(record, 48, 16, gate);
    putField(record, 64, 8, conn);
    putField(record, 72, 16, dns0);
    putField(record, 88, 16, dns1);
    return record;
}

QList<QByteArray> KivoEmuPrinter::answerWifi(const KivoEmuFrame& frame)
{
    switch (frame.code) {
    case 1: {
        ++m_wifiQueries;
        // Counts state queries after an accepted join. At 1 the first query already shows the new
        // network; at 2 the first still shows the zeroed record. A value of -1 means that nothing
        // is pending.
        if (m_joinCountdown > 0 && --m_joinCountdown == 0) {
            // The joined network comes up with the record's own address texts.
            QByteArray joined = m_pendingJoin;
            std::memset(joined.data() + 88, 0, 64); // the printer never reports the password
            putField(joined, 168, 16, QByteArray("COMPLETED"));
            m_wifiCurrent = joined;
            m_joinCountdown = -1;
        }
        if (!m_knobs.wifiRecord)
            return {reply(kWifi, 1, QByteArray())};
        return {reply(kWifi, 1, m_wifiCurrent)};
    }
    case 2: {
        QByteArray list;
        for (const QByteArray& record : m_knobs.scanRecords)
            list += record;
        return {reply(kWifi, 2, list)};
    }
    case 3:
        // Kept before the checks, so refused joins can be inspected as well. A refusal leaves the
        // current network as it is. The exact size is required because the completion step writes
        // at fixed offsets in this payload.
        m_joinRecords.append(frame.payload);
        if (m_knobs.joinFails || frame.payload.size() != 272)
            return {reply(kWifi, 3, le32(0))};
        // Leaving the old network at once, the new one pending.
        m_wifiCurrent = QByteArray(272, '\0');
        m_pendingJoin = frame.payload;
        // At least 1, because the query handler acts only on a countdown above 0, and a 0 here
        // would leave the join pending for good. A second join replaces the pending one and
        // restarts the count.
        m_joinCountdown = m_knobs.joinNeverConnects ? -1 : qMax(1, m_knobs.joinDelayQueries);
        return {reply(kWifi, 3, le32(1))};
    default:
        return {reply(kWifi, frame.code, le32(0))};
    }
}

QList<QByteArray> KivoEmuPrinter::answerEthernet(const KivoEmuFrame& frame)
{
    switch (frame.code) {
    case 1:
        ++m_ethQueries;
        // Works like the Wi-Fi countdown. The stored setting is copied first, then completed: an
        // address field of 16 zero bytes asks for automatic addressing and is filled in, while a
        // given address is kept.
        if (m_ethCountdown > 0 && --m_ethCountdown == 0) {
            QByteArray port = m_pendingEth;
            // Automatic addressing: the printer picks an address of its own.
            if (port.mid(16, 16).count('\0') == 16)
                putField(port, 16, 16, QByteArray("192.168.7.77"));
            putField(port, 0, 16, QByteArray("connect"));
            putField(port, 64, 8, QByteArray("connect"));
            m_ethCurrent = port;
            m_ethCountdown = -1;
        }
        return {reply(kEthernet, 1, m_ethCurrent)};
    case 2:
        m_ethRecords.append(frame.payload);
        // A payload of the wrong size is recorded but leaves the port and any pending setting
        // untouched.
        if (frame.payload.size() != 104)
            return {reply(kEthernet, 2, QByteArray(1, kFail))};
        m_pendingEth = frame.payload;
        // Until the countdown ends, the port reports itself disconnected with empty addresses, so
        // a client sees the link drop and return.
        m_ethCurrent = ethRecord(QByteArray("disconnect"), QByteArray(), QByteArray(), QByteArray(), QByteArray(),
                                 QByteArray(), QByteArray());
        m_ethCountdown = m_knobs.ethNeverConnects ? -1 : qMax(1, m_knobs.ethDelayQueries);
        return {reply(kEthernet, 2, QByteArray(1, kOk))};
    default:
        return {reply(kEthernet, frame.code, QByteArray(1, kFail))};
    }
}

// Replaces the record without checking its length. A join still pending is not cancelled and will
// overwrite it when its countdown ends.
void KivoEmuPrinter::setWifiCurrent(const QByteArray& record)
{
    QMutexLocker lock(&m_mutex);
    m_wifiCurrent = record;
}

QByteArray KivoEmuPrinter::wifiCurrent() const
{
    QMutexLocker lock(&m_mutex);
    return m_wifiCurrent;
}

void KivoEmuPrinter::setEthCurrent(const QByteArray& record)
{
    QMutexLocker lock(&m_mutex);
    m_ethCurrent = record;
}

QByteArray KivoEmuPrinter::ethCurrent() const
{
    QMutexLocker lock(&m_mutex);
    return m_ethCurrent;
}

QList<QByteArray> KivoEmuPrinter::joinRecords() const
{
    QMutexLocker lock(&m_mutex);
    return m_joinRecords;
}

QList<QByteArray> KivoEmuPrinter::ethRecords() const
{
    QMutexLocker lock(&m_mutex);
    return m_ethRecords;
}

int KivoEmuPrinter::wifiQueries() const
{
    QMutexLocker lock(&m_mutex);
    return m_wifiQueries;
}

int KivoEmuPrinter::ethQueries() const
{
    QMutexLocker lock(&m_mutex);
    return m_ethQueries;
}

// Gets the user commands that neither the version query nor the maintenance object took. Codes
// without a case here are accepted with 01.
QList<QByteArray> KivoEmuPrinter::answerUser(const KivoEmuFrame& frame)
{
    const QByteArray& p = frame.payload;
    const auto answerWith = [&](bool ok) {
        return QList<QByteArray>{reply(kUser, frame.code, QByteArray(1, ok ? kOk : kFailed))};
    };
    switch (frame.code) {
    case 17: {
        // Two 64-byte NUL-padded fields: device secret, device name.
        if (m_knobs.refuseToken || p.size() < 128)
            return answerWith(false);
        // Each field is cut at its first NUL; one that uses all 64 bytes has none and is kept
        // whole. Payload bytes beyond 128 are ignored.
        m_deviceSecret = p.left(64);
        m_deviceSecret.truncate(m_deviceSecret.indexOf('\0') < 0 ? 64 : m_deviceSecret.indexOf('\0'));
        m_deviceName = p.mid(64, 64);
        m_deviceName.truncate(m_deviceName.indexOf('\0') < 0 ? 64 : m_deviceName.indexOf('\0'));
        m_tokenStored = true;
        return answerWith(true);
    }
    case 18:
        // The empty test protects the p.at(0) below. Any first byte other than 01 switches
        // monitoring off.
        if (m_knobs.refuseSwitch || !m_tokenStored || p.isEmpty())
            return answerWith(false);
        m_monitorOn = p.at(0) == 0x01;
        return answerWith(true);
    case 24:
    case 25:
    case 26:
    case 27:
    case 28: {
        if (m_knobs.refuseRetime)
            return answerWith(false);
        // The table order is the code order, starting at 24: code 26 picks index 2, the water
        // pump. A counter added or moved here must keep its place matched to its code and case
        // label. The knob itself is zeroed, so the next status record shows it.
        int* counters[] = {&m_knobs.ledMinutes, &m_knobs.resinPumpMinutes, &m_knobs.waterPumpMinutes,
                           &m_knobs.airPumpMinutes, &m_knobs.lcdMinutes};
        *counters[frame.code - 24] = 0;
        return answerWith(true);
    }
    default:
        return answerWith(true);
    }
}

// Expects the order start (16), pieces (17), end (23), install (18). Refusals are answered 00
// here, not FF as in the other general commands.
QList<QByteArray> KivoEmuPrinter::answerFirmware(const KivoEmuFrame& frame)
{
    const QByteArray& p = frame.payload;
    const auto answerWith = [&](bool ok) { return reply(kGeneral, frame.code, QByteArray(1, ok ? kOk : 0)); };
    switch (frame.code) {
    case 16: {
        if (m_knobs.refuseFirmwareStart || p.size() < 8)
            return {answerWith(false)};
        // The 8 bytes taken off are the size in front and the four at the end. A 40-byte payload
        // therefore leaves 32 characters of digest text.
        m_firmwareSize = qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(p.constData()));
        m_firmwareDigest = p.mid(4, p.size() - 8);
        m_firmware.clear();
        m_firmwarePieces = 0;
        m_firmwareChecked = false;
        // Comes after the state has been reset, so the transfer can go ahead although the client
        // sees an empty answer.
        if (m_knobs.firmwareStartEmpty)
            return {reply(kGeneral, frame.code, QByteArray())};
        QList<QByteArray> answers;
        for (int i = 0; i < qMax(1, m_knobs.firmwareStartAnswers); ++i)
            answers << answerWith(true);
        return answers;
    }
    case 17:
        // Pieces carry no offset and are appended as they come. A lost, repeated or swapped piece
        // goes unnoticed until the end command compares size and MD5.
        m_firmware += p;
        ++m_firmwarePieces;
        return {answerWith(true)};
    case 23: {
        // Counts failed checks as well. toHex() gives lowercase digits, so a digest announced in
        // uppercase does not match.
        ++m_firmwareEnds;
        m_firmwareChecked = !m_knobs.refuseFirmwareCheck && static_cast<quint32>(m_firmware.size()) == m_firmwareSize
            && QCryptographicHash::hash(m_firmware, QCryptographicHash::Md5).toHex() == m_firmwareDigest;
        return {answerWith(m_firmwareChecked)};
    }
    case 18:
        // Needs a passed check, which stays in force until the next accepted start clears it.
        if (m_knobs.refuseInstall || !m_firmwareChecked)
            return {answerWith(false)};
        ++m_firmwareInstalls;
        return {answerWith(true)};
    default:
        return {answerWith(true)};
    }
}

int KivoEmuPrinter::remoteMonitorState() const
{
    QMutexLocker lock(&m_mutex);
    return !m_tokenStored ? 1 : (m_monitorOn ? 3 : 2);
}

QByteArray KivoEmuPrinter::storedDeviceSecret() const
{
    QMutexLocker lock(&m_mutex);
    return m_deviceSecret;
}

QByteArray KivoEmuPrinter::storedDeviceName() const
{
    QMutexLocker lock(&m_mutex);
    return m_deviceName;
}

int KivoEmuPrinter::firmwarePieces() const
{
    QMutexLocker lock(&m_mutex);
    return m_firmwarePieces;
}

QByteArray KivoEmuPrinter::firmwareReceived() const
{
    QMutexLocker lock(&m_mutex);
    return m_firmware;
}

bool KivoEmuPrinter::firmwareChecked() const
{
    QMutexLocker lock(&m_mutex);
    return m_firmwareChecked;
}

int KivoEmuPrinter::firmwareInstalls() const
{
    QMutexLocker lock(&m_mutex);
    return m_firmwareInstalls;
}

int KivoEmuPrinter::firmwareEnds() const
{
    QMutexLocker lock(&m_mutex);
    return m_firmwareEnds;
}

// Replaces the steps not yet played; an empty list returns the printer to reporting its own state.
void KivoEmuPrinter::scriptStatus(const QList<StatusStep>& steps)
{
    QMutexLocker lock(&m_mutex);
    m_statusScript = steps;
}

int KivoEmuPrinter::scriptedStepsLeft() const
{
    QMutexLocker lock(&m_mutex);
    return m_statusScript.size();
}

// The flag is kept apart from the text so that an empty name can be reported as such and does not
// fall back to the model.
void KivoEmuPrinter::setJobNameText(const QByteArray& text)
{
    QMutexLocker lock(&m_mutex);
    m_jobNameText = text;
    m_jobNameSet = true;
}

void KivoEmuPrinter::setPrinterNameText(const QByteArray& text)
{
    QMutexLocker lock(&m_mutex);
    m_printerNameText = text;
    m_printerNameSet = true;
}

void KivoEmuPrinter::setSeriesText(const QByteArray& text)
{
    QMutexLocker lock(&m_mutex);
    m_seriesText = text;
}

// Returns a copy, so changes to it do not reach the printer; use editMaintenance() for that.
KivoEmuMaintenance KivoEmuPrinter::maintenance() const
{
    QMutexLocker lock(&m_mutex);
    return m_maintenance;
}

// The callback runs with m_mutex held. It must not call handle() or a locking accessor of this
// printer, which would deadlock, and should not keep the reference after it returns.
void KivoEmuPrinter::editMaintenance(const std::function<void(KivoEmuMaintenance&)>& edit)
{
    QMutexLocker lock(&m_mutex);
    edit(m_maintenance);
}
