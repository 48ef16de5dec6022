#include "KivoFrameCodec.h"

#include "KivoCCRC32.h"

#include <QtEndian>

#include <cstdlib>
#include <cstring>

int KivoFrameCodec::encode(const GeneralTransferFrame& frame, unsigned char* block, KivoCCRC32& crc)
{
    std::memset(block, 0, blockSize);
    const int n = frame.length;
    if (n < frameFixedLength || n > blockSize || (n > frameFixedLength && !frame.payload))
        return -1;
    qToBigEndian<quint32>(static_cast<quint32>(n), block);
    std::memcpy(block + 8, frame.flag, 4);
    qToBigEndian<quint16>(frame.group, block + 12);
    qToBigEndian<quint16>(frame.code, block + 14);
    if (n > frameFixedLength)
        std::memcpy(block + frameFixedLength, frame.payload, static_cast<size_t>(n - frameFixedLength));
    // The printer checks from byte 6 on, so the two upper checksum bytes, still zero, are part of
    // the range.
    const unsigned int sum = crc.FullCRC(block + 6, static_cast<unsigned long>(n - 6));
    qToBigEndian<quint32>(sum, block + 4);
    return n;
}

bool KivoFrameCodec::decodeBlock(const unsigned char* block, GeneralTransferFrame* frame)
{
    const quint32 length = qFromBigEndian<quint32>(block);
    // Computed wide: a length near 2^32 must not wrap into a small payload.
    const qint64 padded = (static_cast<qint64>(length) + 3) / 4 * 4;
    const qint64 payloadSize = padded - frameFixedLength;
    // Lengths 13-15 round up to an empty payload but cannot hold a header: dropped as well.
    if (length < frameFixedLength || payloadSize > maxBlockPayload)
        return false;
    frame->length = static_cast<qint32>(length);
    std::memcpy(frame->flag, block + 8, 4);
    frame->group = qFromBigEndian<quint16>(block + 12);
    frame->code = qFromBigEndian<quint16>(block + 14);
    frame->payload = nullptr;
    if (payloadSize > 0) {
        frame->payload = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(payloadSize)));
        if (!frame->payload)
            return false;
        std::memcpy(frame->payload, block + frameFixedLength, static_cast<size_t>(payloadSize));
    }
    return true;
}

void KivoFrameCodec::readHeaderAfterLength(const unsigned char* header, GeneralTransferFrame* frame)
{
    std::memcpy(frame->flag, header + 4, 4);
    frame->group = qFromBigEndian<quint16>(header + 8);
    frame->code = qFromBigEndian<quint16>(header + 10);
}
