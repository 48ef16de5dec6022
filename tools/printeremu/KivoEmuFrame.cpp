#include "KivoEmuFrame.h"

#include <QtEndian>

#include <array>

namespace {

std::array<quint32, 256> makeTable()
{
    std::array<quint32, 256> table{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

} // namespace

quint32 KivoEmuFrame::crc32(const unsigned char* data, int size)
{
    static const std::array<quint32, 256> table = makeTable();
    quint32 c = 0xFFFFFFFFu;
    for (int i = 0; i < size; ++i)
        c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return size > 0 ? ~c : 0;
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
    QByteArray zeroed = bytes;
    std::fill(zeroed.begin() + 4, zeroed.begin() + 8, '\0');
    frame->crcOk =
        crc32(reinterpret_cast<const unsigned char*>(zeroed.constData()) + 6, zeroed.size() - 6) == frame->crc;
    frame->flagsOk = frame->flags == QByteArray::fromHex("00000001");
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
    const quint32 sum = crc32(reinterpret_cast<const unsigned char*>(bytes.constData()) + 6, bytes.size() - 6);
    qToBigEndian<quint32>(sum, reinterpret_cast<unsigned char*>(bytes.data()) + 4);
    return bytes;
}
