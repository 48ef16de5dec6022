/*
 * Reads and builds the emulator's command frames, a 16-byte big-endian header followed by the
 * payload. Parsing rejects only a wrong size; a bad checksum or unexpected flags still return true
 * and are reported through crcOk and flagsOk, so callers must test those too. Encoding writes the
 * checksum last, because it covers the finished header and payload.
 */
#include "KivoEmuFrame.h"

#include <QtEndian>

#include <zlib.h>

quint32 KivoEmuFrame::crc32(const unsigned char* data, int size)
{
    return static_cast<quint32>(::crc32(0L, data, static_cast<uInt>(size)));
}

bool KivoEmuFrame::parse(const QByteArray& bytes, KivoEmuFrame* frame)
{
    if (bytes.size() < headerSize)
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    frame->length = qFromBigEndian<quint32>(p);
    if (frame->length != static_cast<quint32>(bytes.size()))
        return false;
    frame->crc = qFromBigEndian<quint32>(p + 4);
    frame->flags = bytes.mid(8, 4);
    frame->group = qFromBigEndian<quint16>(p + 12);
    frame->code = qFromBigEndian<quint16>(p + 14);
    frame->payload = bytes.mid(headerSize);
    // The sum covers bytes 6 .. n-1 as they were before it was written: two zero bytes first.
    static const unsigned char zeros[2] = {0, 0};
    // The zeros stand in for bytes 6 and 7, the half of the checksum field that lies inside the
    // summed range.
    uLong sum = ::crc32(0L, zeros, 2);
    sum = ::crc32(sum, p + 8, static_cast<uInt>(bytes.size() - 8));
    frame->crcOk = static_cast<quint32>(sum) == frame->crc;
    static const QByteArray expectedFlags = QByteArray::fromHex("00000001");
    frame->flagsOk = frame->flags == expectedFlags;
    return true;
}

QByteArray KivoEmuFrame::encode(quint16 group, quint16 code, const QByteArray& payload, const QByteArray& flags)
{
    QByteArray bytes(headerSize, '\0');
    auto* p = reinterpret_cast<unsigned char*>(bytes.data());
    qToBigEndian<quint32>(static_cast<quint32>(headerSize + payload.size()), p);
    std::copy(flags.begin(), flags.begin() + qMin(4, flags.size()), bytes.begin() + 8);
    qToBigEndian<quint16>(group, p + 12);
    qToBigEndian<quint16>(code, p + 14);
    bytes.append(payload);
    // Bytes 4-7 are still zero here, as parse assumes; a 4-byte payload gives length 20 and a sum
    // over 14 bytes.
    const quint32 sum = crc32(reinterpret_cast<const unsigned char*>(bytes.constData()) + 6, bytes.size() - 6);
    qToBigEndian<quint32>(sum, reinterpret_cast<unsigned char*>(bytes.data()) + 4);
    return bytes;
}
