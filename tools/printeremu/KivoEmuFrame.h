#pragma once
#include <QByteArray>
#include <QtGlobal>

// A printer command frame as the printer sees it: the emulator's own reading of the wire layout
// (length, CRC-32 over bytes 6..n-1 taken with bytes 4-7 zero, flags, group, code, big-endian,
// then the payload). Independent of the application's codec on purpose.
struct KivoEmuFrame
{
    static constexpr int headerSize = 16;
    static constexpr int blockSize = 4096;

    quint32 length = 0;
    quint32 crc = 0;
    QByteArray flags;
    quint16 group = 0;
    quint16 code = 0;
    QByteArray payload;
    // Checks made on arrival.
    bool crcOk = false;
    bool flagsOk = false;

    // Reads one whole frame of bytes (exactly length bytes); false when shorter than a header or
    // its length field disagrees with the bytes.
    static bool parse(const QByteArray& bytes, KivoEmuFrame* frame);
    // The bytes of a frame the printer sends (flags 00 00 00 01 unless given).
    static QByteArray encode(quint16 group, quint16 code, const QByteArray& payload,
                             const QByteArray& flags = QByteArray::fromHex("00000001"));
    static quint32 crc32(const unsigned char* data, int size);
};
