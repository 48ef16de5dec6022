/*
 * Builds printer commands as frames, sends them over USB or the network, and drives the transfer
 * of a print file. The small command methods choose a group, code and payload; these pass through
 * sendRecord, which checks the size, to sendData, which encodes and sends. A print runs in order:
 * startPrintJob announces the file and stores its path, size and digest, sendFile sends pieces
 * marked with that digest and size, and startPrint follows once the file is read to its end.
 */
#include "WinUSBCommand.h"

#include "KivoFrameCodec.h"
#include "KivoLogCategories.h"
#include "KivoPrinterTransport.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The longest prefix of at most maxBytes bytes that ends on a character boundary.
QByteArray cutUtf8(const QByteArray& text, int maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    // end is the index of the first byte dropped. While that is a continuation byte (10xxxxxx),
    // the cut would split a character, so it moves back. With the bytes 61 C3 A9 and maxBytes 2,
    // index 2 holds A9, index 1 holds C3, and just 61 is kept.
    int end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text.at(end)) & 0xC0) == 0x80)
        --end;
    return text.left(end);
}

constexpr int kTokenFieldSize = 64;
constexpr int kWifiRecordSize = 272;
constexpr int kEthernetRecordSize = 104;

} // namespace

WinUSBCommand::WinUSBCommand(QObject* parent)
    : QObject(parent)
{
    m_crc.Initialize();
    connect(this, &WinUSBCommand::sendFileFinished, this, &WinUSBCommand::onSendFileFinished);
}

WinUSBCommand::~WinUSBCommand() = default;

int WinUSBCommand::startPrintJob(const QString& path, const QString& name)
{
    // Kept for sendFile, which opens the file again by this path. The size and digest taken below
    // go into each piece, so the file must stay unchanged between the announcement and the
    // transfer.
    m_jobPath = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(kivoPrinter).noquote() << QStringLiteral("Open File Error.[") + path + QStringLiteral("]");
        return -1;
    }
    const QString jobName = name.isEmpty() ? QFileInfo(path).completeBaseName() : name;
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&file)) {
        qCDebug(kivoPrinter).noquote() << QStringLiteral("Open File Error.[") + path + QStringLiteral("]");
        return -1;
    }
    m_fileSize = file.size();
    m_digest = hash.result();
    file.close();

    // Byte 0, the size, the digest and the name's NUL take 22 bytes of the block's payload.
    const QByteArray nameBytes = cutUtf8(jobName.toUtf8(), KivoFrameCodec::maxBlockPayload - 22);
    // Byte 0 stays zero, bytes 1 to 4 hold the size in big-endian order and bytes 5 to 20 the MD5;
    // the name follows at byte 21. For a file of 1000 bytes, bytes 1 to 4 are 00 00 03 E8.
    QByteArray payload(21, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(m_fileSize), payload.data() + 1);
    std::memcpy(payload.data() + 5, m_digest.constData(), 16);
    payload.append(nameBytes);
    payload.append('\0');
    return sendBytes(TransferGroupGeneral, 5, payload);
}

// Returns once the transfer has finished, failed or been cancelled. The result is -1 only when the
// file cannot be opened; later failures return 0 and show as sendPercent(0) and sendFileFailed, so
// a caller must follow the signals for the outcome.
int WinUSBCommand::sendFile()
{
    m_file = std::make_unique<QFile>(m_jobPath);
    if (!m_file->open(QIODevice::ReadOnly)) {
        qCDebug(kivoPrinter) << "Open file error ..." << m_jobPath;
        m_file.reset();
        return -1;
    }
    emit changeProgressColor(1);

    // The fraction is taken over the whole 64-bit size, so files above 4 GiB report sensibly too.
    const double step = m_fileSize > 0 ? 1.0 / static_cast<double>(m_fileSize) : 0.0;
    quint64 sent = 0;
    float reported = 0.0f;
    for (;;) {
        // The inner loop sends pieces until at least another hundredth is done, which limits the
        // number of progress signals. With pieces of 0.4 % each, the third reaches 0.012 and
        // reports 1; the threshold is then 0.022, and the sixth reaches 0.024 and reports 2.
        const float threshold = reported + 0.01f;
        float fraction = 0.0f;
        do {
            const int length = sendFileData();
            // A cancel that arrives with the last piece still holds: a cancelled file is never
            // started.
            if (length < 0 || m_cancel) {
                emit transferingFile(false);
                onSendFileFailed();
                return 0;
            }
            // The end shows as an empty read after the last piece, so an empty file gets here on
            // the first pass and goes straight to the start frame.
            if (length == 0) {
                emit transferingFile(false);
                onSendFileFinished();
                return 0;
            }
            sent += static_cast<quint64>(length);
            fraction = static_cast<float>(static_cast<double>(sent) * step);
        } while (fraction < threshold);
        // The whole file is reported once, by the finish, after the start frame went out.
        if (fraction < 1.0f)
            emit sendPercent(static_cast<int>(fraction * 100.0f));
        reported = fraction;
    }
}

int WinUSBCommand::sendFileData()
{
    if (!m_file)
        return -1;
    if (!m_piece)
        m_piece.reset(new unsigned char[filePieceSize]);
    std::memset(m_piece.get(), 0, filePieceSize);
    const qint64 length = m_file->read(reinterpret_cast<char*>(m_piece.get()), filePieceSize);
    if (length == 0)
        return 0;
    if (length < 0)
        return -1;
    // The read has already moved the position, so the piece began at the position less its length:
    // after a second piece of 1000 bytes, 2000 - 1000 gives 1000.
    const qint64 offset = m_file->pos() - length;

    // The piece header takes 24 bytes: digest at 0, offset at 16, file size at 20, the last two
    // big-endian. The data follows it.
    const int size = 24 + static_cast<int>(length);
    auto* payload = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(size)));
    std::memset(payload, 0, 16);
    std::memcpy(payload, m_digest.constData(), static_cast<size_t>(qMin(16, m_digest.size())));
    qToBigEndian<quint32>(static_cast<quint32>(offset), payload + 16);
    qToBigEndian<quint32>(static_cast<quint32>(m_fileSize), payload + 20);
    std::memcpy(payload + 24, m_piece.get(), static_cast<size_t>(length));
    if (sendRecord(TransferGroupGeneral, 10, payload, size) < 0)
        return -1;
    return static_cast<int>(length);
}

int WinUSBCommand::startPrint()
{
    // The digest identifies the announced file. One shorter than 16 bytes is filled up with zeros,
    // so the frame keeps its size.
    QByteArray digest = m_digest.left(16);
    digest.append(QByteArray(16 - digest.size(), '\0'));
    return sendBytes(TransferGroupGeneral, 9, digest);
}

void WinUSBCommand::onSendFileFinished()
{
    m_file.reset();
    // Only a transfer whose start frame went out too is complete.
    if (startPrint() < 0) {
        onSendFileFailed();
        return;
    }
    emit sendPercent(100);
}

void WinUSBCommand::onSendFileFailed()
{
    m_file.reset();
    emit sendPercent(0);
    emit sendFileFailed();
}

// Encodes one frame and sends it over the link in use. The payload must come from malloc: it is
// freed here whatever encode returns, and the frame's pointer is cleared so that the caller cannot
// use it again.
int WinUSBCommand::sendData(GeneralTransferFrame* frame)
{
    std::unique_ptr<unsigned char[]> block(new unsigned char[KivoFrameCodec::blockSize]);
    const int length = KivoFrameCodec::encode(*frame, block.get(), m_crc);
    std::free(frame->payload);
    frame->payload = nullptr;
    if (length < 0)
        return -1;
    int result = 0;
    // USB is used when both links are set. It gets the whole block, while the network gets just
    // the length that encode returned, without padding.
    if (m_usbDevice)
        result = m_usbDevice->sendData(block.get(), KivoFrameCodec::blockSize);
    else if (m_wifiDevice)
        result = m_wifiDevice->sendData(block.get(), length);
    return result < 0 ? -1 : 0;
}

// Copies the bytes into a malloc'd buffer because sendRecord takes over what it is given. An empty
// array becomes a null pointer with size 0, which sendRecord accepts as a frame without payload.
int WinUSBCommand::sendBytes(quint16 group, quint16 code, const QByteArray& payload)
{
    void* data = nullptr;
    if (!payload.isEmpty()) {
        data = std::malloc(static_cast<size_t>(payload.size()));
        std::memcpy(data, payload.constData(), static_cast<size_t>(payload.size()));
    }
    return sendRecord(group, code, data, payload.size());
}

int WinUSBCommand::sendByte(quint16 group, quint16 code, unsigned char value)
{
    return sendBytes(group, code, QByteArray(1, static_cast<char>(value)));
}

// The number goes out as four little-endian bytes, unlike the big-endian size and offset of the
// file frames: 1000 becomes E8 03 00 00.
int WinUSBCommand::sendInt(quint16 group, quint16 code, int value)
{
    QByteArray payload(4, '\0');
    qToLittleEndian<qint32>(value, payload.data());
    return sendBytes(group, code, payload);
}

// Owns data from the call on, even when it refuses: a negative size, one above a block's payload,
// or a null pointer with a size above 0 ends in -1 with the buffer freed. The frame length counts
// the fixed 16 bytes too, so a one-byte command has length 17.
int WinUSBCommand::sendRecord(quint16 group, quint16 code, void* data, int size)
{
    GeneralTransferFrame frame;
    frame.payload = static_cast<unsigned char*>(data);
    if (size < 0 || size > KivoFrameCodec::maxBlockPayload || (size > 0 && !data)) {
        std::free(frame.payload);
        return -1;
    }
    frame.length = frameFixedLength + size;
    frame.group = group;
    frame.code = code;
    return sendData(&frame);
}

// General group.
int WinUSBCommand::queryDeviceStatus()
{
    return sendByte(TransferGroupGeneral, 4, 0x01);
}
int WinUSBCommand::suspendJob()
{
    return sendByte(TransferGroupGeneral, 6, 0x02);
}
int WinUSBCommand::recoverJob(char value)
{
    return sendByte(TransferGroupGeneral, 7, static_cast<unsigned char>(value));
}
int WinUSBCommand::terminalJob()
{
    return sendByte(TransferGroupGeneral, 8, 0x01);
}
int WinUSBCommand::changeSliceType(unsigned char value)
{
    return sendByte(TransferGroupGeneral, 13, value);
}
int WinUSBCommand::redLedFlicker()
{
    return sendByte(TransferGroupGeneral, 15, 0x01);
}

int WinUSBCommand::setPrinterName(QString name)
{
    // The name and its NUL must fit one block after the header.
    QByteArray payload = cutUtf8(name.toUtf8(), KivoFrameCodec::maxBlockPayload - 1);
    payload.append('\0');
    return sendBytes(TransferGroupGeneral, 14, payload);
}

// User group.
int WinUSBCommand::cleanPool(char value)
{
    return sendByte(TransferGroupUser, 7, static_cast<unsigned char>(value));
}
int WinUSBCommand::redrawGum()
{
    return sendByte(TransferGroupUser, 10, 0x01);
}
int WinUSBCommand::fillGum()
{
    return sendByte(TransferGroupUser, 11, 0x01);
}
int WinUSBCommand::stopGum()
{
    return sendByte(TransferGroupUser, 12, 0x01);
}
// Code 13 of the user group carries five commands told apart by their byte: 3 here, and 4 to 7 in
// the methods down to UpgradeFirmware.
int WinUSBCommand::resetZ()
{
    return sendByte(TransferGroupUser, 13, 0x03);
}

int WinUSBCommand::showLogo()
{
    qCDebug(kivoPrinter) << "ShowLogo...";
    return sendByte(TransferGroupUser, 13, 0x04);
}

int WinUSBCommand::releaseZ()
{
    return sendByte(TransferGroupUser, 13, 0x05);
}
int WinUSBCommand::QueryVersion()
{
    return sendByte(TransferGroupUser, 13, 0x06);
}
int WinUSBCommand::UpgradeFirmware()
{
    return sendByte(TransferGroupUser, 13, 0x07);
}
int WinUSBCommand::setAutoPump(bool on)
{
    // On and off are separate codes with the same byte, while setRMStatus and setLedKeepOn each
    // use one code and put the state in the byte.
    return sendByte(TransferGroupUser, on ? 14 : 15, 0x01);
}
int WinUSBCommand::setFineAdjustment(int value)
{
    return sendInt(TransferGroupUser, 16, value);
}

int WinUSBCommand::setRMToken(QString secret, QString name)
{
    // Each field keeps room for its NUL; the rest of the field stays zero.
    QByteArray payload(2 * kTokenFieldSize, '\0');
    // The secret starts at byte 0 and the name at byte 64. A 70-byte ASCII name is cut to 63
    // bytes, filling bytes 64 to 126, and byte 127 stays zero as its NUL.
    const QByteArray first = cutUtf8(secret.toUtf8(), kTokenFieldSize - 1);
    const QByteArray second = cutUtf8(name.toUtf8(), kTokenFieldSize - 1);
    std::memcpy(payload.data(), first.constData(), static_cast<size_t>(first.size()));
    std::memcpy(payload.data() + kTokenFieldSize, second.constData(), static_cast<size_t>(second.size()));
    return sendBytes(TransferGroupUser, 17, payload);
}

int WinUSBCommand::setRMStatus(bool on)
{
    return sendByte(TransferGroupUser, 18, on ? 0x01 : 0x02);
}
int WinUSBCommand::setLedKeepOn(bool on)
{
    return sendByte(TransferGroupUser, 19, on ? 0x01 : 0x00);
}
int WinUSBCommand::getFineAdjustment()
{
    return sendByte(TransferGroupUser, 20, 0x01);
}
int WinUSBCommand::ReclockLED()
{
    return sendByte(TransferGroupUser, 24, 0x01);
}
int WinUSBCommand::ReclockResinPump()
{
    return sendByte(TransferGroupUser, 25, 0x01);
}
int WinUSBCommand::ReclockWaterPump()
{
    return sendByte(TransferGroupUser, 26, 0x01);
}
int WinUSBCommand::ReclockAirPump()
{
    return sendByte(TransferGroupUser, 27, 0x01);
}
int WinUSBCommand::ReclockLCD()
{
    return sendByte(TransferGroupUser, 28, 0x01);
}
int WinUSBCommand::mixPool(char value)
{
    return sendByte(TransferGroupUser, 30, static_cast<unsigned char>(value));
}
int WinUSBCommand::lockTray()
{
    return sendByte(TransferGroupUser, 31, 0x01);
}
int WinUSBCommand::unlockTray()
{
    return sendByte(TransferGroupUser, 32, 0x01);
}

// Factory group.
int WinUSBCommand::PumpPositive()
{
    return sendByte(TransferGroupFactory, 1, 0x01);
}
int WinUSBCommand::PumpNegative()
{
    return sendByte(TransferGroupFactory, 2, 0x01);
}
int WinUSBCommand::PumpStop()
{
    return sendByte(TransferGroupFactory, 3, 0x01);
}
int WinUSBCommand::SetLedOn()
{
    return sendByte(TransferGroupFactory, 4, 0x01);
}
int WinUSBCommand::SetLedOff()
{
    return sendByte(TransferGroupFactory, 5, 0x01);
}
int WinUSBCommand::GetBottle()
{
    return sendByte(TransferGroupFactory, 6, 0x01);
}
int WinUSBCommand::AdjustBottle(int value)
{
    return sendInt(TransferGroupFactory, 7, value);
}
int WinUSBCommand::GetLevel()
{
    return sendByte(TransferGroupFactory, 8, 0x01);
}
int WinUSBCommand::AdjustLevel(int value)
{
    return sendInt(TransferGroupFactory, 9, value);
}
int WinUSBCommand::GetSN()
{
    return sendByte(TransferGroupFactory, 10, 0x01);
}
int WinUSBCommand::GetWLAN()
{
    return sendByte(TransferGroupFactory, 11, 0x01);
}
int WinUSBCommand::SetPower(int value)
{
    return sendInt(TransferGroupFactory, 12, value);
}
int WinUSBCommand::SetCalibration(int value)
{
    return sendInt(TransferGroupFactory, 13, value);
}
int WinUSBCommand::GetRFID()
{
    return sendByte(TransferGroupFactory, 14, 0x01);
}
int WinUSBCommand::SetZPositive()
{
    return sendByte(TransferGroupFactory, 15, 0x01);
}
int WinUSBCommand::SetZNegative()
{
    return sendByte(TransferGroupFactory, 16, 0x01);
}
int WinUSBCommand::SetZStop()
{
    return sendByte(TransferGroupFactory, 17, 0x01);
}
int WinUSBCommand::GetMicromotion()
{
    return sendByte(TransferGroupFactory, 18, 0x01);
}
int WinUSBCommand::SetWaterPumpStart()
{
    return sendByte(TransferGroupFactory, 19, 0x01);
}
int WinUSBCommand::SetWaterPumpStop()
{
    return sendByte(TransferGroupFactory, 20, 0x01);
}
int WinUSBCommand::GetTemperature()
{
    return sendByte(TransferGroupFactory, 21, 0x01);
}
int WinUSBCommand::SetCoolFanHigh()
{
    return sendByte(TransferGroupFactory, 22, 0x01);
}
int WinUSBCommand::SetCoolFanLow()
{
    return sendByte(TransferGroupFactory, 23, 0x01);
}
int WinUSBCommand::SetCleanFanOpen()
{
    return sendByte(TransferGroupFactory, 24, 0x01);
}
int WinUSBCommand::SetCleanFanClose()
{
    return sendByte(TransferGroupFactory, 25, 0x01);
}
int WinUSBCommand::GetSlienceSwitch()
{
    return sendByte(TransferGroupFactory, 26, 0x01);
}
int WinUSBCommand::GetResetSwitch()
{
    return sendByte(TransferGroupFactory, 27, 0x01);
}
int WinUSBCommand::SetButtonRed()
{
    return sendByte(TransferGroupFactory, 28, 0x01);
}
int WinUSBCommand::GetLidStatus()
{
    return sendByte(TransferGroupFactory, 29, 0x01);
}
int WinUSBCommand::testCamera()
{
    return sendByte(TransferGroupFactory, 30, 0x01);
}

// Both numbers share one payload: first in bytes 0 to 3, second in bytes 4 to 7.
int WinUSBCommand::AdjustAutoLevel(int first, int second)
{
    QByteArray payload(8, '\0');
    qToLittleEndian<qint32>(first, payload.data());
    qToLittleEndian<qint32>(second, payload.data() + 4);
    return sendBytes(TransferGroupFactory, 31, payload);
}

int WinUSBCommand::GetH3Temperature()
{
    return sendByte(TransferGroupFactory, 32, 0x01);
}
int WinUSBCommand::SetSN(QString serialNumber)
{
    // The text goes out without a NUL and is not cut: one longer than a block's payload is refused
    // with -1, and an empty one sends a frame without payload.
    return sendBytes(TransferGroupFactory, 33, serialNumber.toUtf8());
}
int WinUSBCommand::AdjustLevelSensorMORVO2()
{
    return sendByte(TransferGroupFactory, 49, 0x01);
}
int WinUSBCommand::GetLevelSensorMORVO2()
{
    return sendByte(TransferGroupFactory, 59, 0x01);
}

// Typed groups.
int WinUSBCommand::runWifiCommand(WIFI_COMMAND kind, void* data)
{
    // data is used up on each path: the queries need no record and free it, while the record kinds
    // hand it to sendRecord. It must be malloc'd, hold 272 bytes for a record kind, and not be
    // touched after the call.
    switch (kind) {
    case WIFI_QUERY_STATE:
        std::free(data);
        return sendByte(TransferGroupWifi, 1, 0x00);
    case WIFI_SCAN:
        std::free(data);
        return sendByte(TransferGroupWifi, 2, 0x00);
    case WIFI_JOIN:
    case WIFI_RECORD:
        if (!data)
            return -1;
        return sendRecord(TransferGroupWifi, kind == WIFI_JOIN ? 3 : 4, data, kWifiRecordSize);
    }
    std::free(data);
    return 0;
}

// Ownership of data is as in runWifiCommand. As size is ignored, the buffer for ETHNET_SET must
// hold the full 104 bytes.
int WinUSBCommand::runEthnetCommand(ETHNET_COMMAND kind, void* data, int size)
{
    Q_UNUSED(size);
    switch (kind) {
    case ETHNET_QUERY:
        std::free(data);
        return sendByte(TransferGroupEthernet, 1, 0x00);
    case ETHNET_SET:
        if (!data)
            return -1;
        return sendRecord(TransferGroupEthernet, 2, data, kEthernetRecordSize);
    }
    std::free(data);
    return 0;
}

int WinUSBCommand::runUpdateCommand(UPDATE_COMMAND kind, void* data, int size)
{
    // Zero marks a kind without a code: 5 and 6, for example, match no case, so their data is
    // freed, nothing is sent and the result is 0.
    quint16 code = 0;
    switch (kind) {
    case UPDATE_START:
        return sendRecord(TransferGroupGeneral, 16, data, size);
    case UPDATE_PIECE:
        return sendRecord(TransferGroupGeneral, 17, data, size);
    case UPDATE_PARAMETERS:
        code = 19;
        break;
    case UPDATE_RESERVED:
        code = 256;
        break;
    case UPDATE_INSTALL:
        code = 18;
        break;
    case UPDATE_END:
        code = 23;
        break;
    }
    std::free(data);
    if (code == 0)
        return 0;
    return sendByte(TransferGroupGeneral, code, 0x00);
}
