#pragma once
#include "GeneralTransferFrame.h"

class KivoCCRC32;

// The bytes of a printer command frame on the wire, both ways. Stateless; the TCP stream reader,
// which has to remember a pending length, is KivoTcpDeframer.
//
// Wire layout: length (4 bytes), CRC-32 (4), flag bytes (4), group (2), code (2), all big-endian,
// then the payload. On USB every transfer is a whole zero-tailed block of blockSize bytes holding
// one frame at its start; on TCP frames follow each other without padding.
class KivoFrameCodec
{
public:
    static constexpr int frameFixedLength = 16;
    static constexpr int blockSize = 4096;
    static constexpr int maxBlockPayload = blockSize - frameFixedLength;

    // Writes the frame into block (blockSize bytes, zero-filled here first) and returns its length
    // n; the first n bytes are what TCP carries, all blockSize bytes what USB carries. The CRC
    // covers bytes 6 .. n-1 taken while bytes 4-7 are still zero. Returns -1, writing nothing but
    // the zeros, when the length is below 16 or above blockSize or the payload is missing. Never
    // frees the payload.
    static int encode(const GeneralTransferFrame& frame, unsigned char* block, KivoCCRC32& crc);

    // Cuts one received USB block (blockSize bytes) into a frame whose payload is a new malloc'd
    // copy of the length rounded up to a multiple of 4, minus 16 (null when that is 0). Returns
    // false, allocating nothing, when the length is below 16 or that payload size is above
    // maxBlockPayload. The checksum is not examined.
    static bool decodeBlock(const unsigned char* block, GeneralTransferFrame* frame);

    // Big-endian header fields after the length prefix: bytes 0-3 checksum (ignored), 4-7 flags,
    // 8-9 group, 10-11 code. Used by the stream reader.
    static void readHeaderAfterLength(const unsigned char* header, GeneralTransferFrame* frame);
};
