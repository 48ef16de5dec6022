// Cutting received bytes back into frames: whole USB blocks and the TCP byte stream.
#include "PrinterTestSupport.h"

#include "KivoCCRC32.h"
#include "KivoFrameCodec.h"
#include "KivoTcpDeframer.h"

#include <QtEndian>

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

using PrinterTest::pattern;

namespace {

// A frame as the printer writes it: length, a checksum the readers ignore, flags, group, code.
QByteArray wireFrame(quint16 group, quint16 code, const QByteArray& payload, qint64 length = -1)
{
    QByteArray bytes(16, '\0');
    // A negative length means "work it out": a 4-byte payload gives 16 + 4 = 20. Any other value
    // is written as given, even when it contradicts the bytes that follow, which is how the tests
    // build bad headers. The parameter is 64 bits wide so that 0xFFFFFFFF arrives as 4294967295
    // and is not taken for the -1 default.
    qToBigEndian<quint32>(length >= 0 ? quint32(length) : quint32(16 + payload.size()), bytes.data());
    qToBigEndian<quint32>(0xDEADBEEF, bytes.data() + 4);
    // Bytes 8 to 11 are the flags. Bytes 9 and 10 keep the zero fill, so the readers must report
    // 0a000001.
    bytes[8] = 0x0A;
    bytes[11] = 0x01;
    qToBigEndian<quint16>(group, bytes.data() + 12);
    qToBigEndian<quint16>(code, bytes.data() + 14);
    return bytes + payload;
}

// Holds copies only, so a frame can still be examined after its payload has been freed and after
// later reads.
struct Received
{
    qint32 length;
    quint16 group;
    quint16 code;
    QByteArray flags;
    QByteArray payload;
};

// Collects the frames a deframer delivers, copying and freeing each payload as a receiver would.
struct Collector
{
    KivoTcpDeframer deframer;
    std::vector<Received> frames;

    // Passes on the deframer's verdict. False means a length was refused, but frames completed
    // earlier in the same call have already been added to the list.
    bool feed(const QByteArray& bytes)
    {
        return deframer.feed(bytes.constData(), bytes.size(), [this](const GeneralTransferFrame& f) {
            // The length counts the 16-byte header, so 17 means one payload byte and 16 means
            // none.
            const int size = f.length - 16;
            frames.push_back({f.length, f.group, f.code, QByteArray(reinterpret_cast<const char*>(f.flag), 4),
                size > 0 ? QByteArray(reinterpret_cast<const char*>(f.payload), size) : QByteArray()});
            EXPECT_EQ(f.payload == nullptr, size == 0) << "payload present exactly when the frame has one";
            // The callback owns the payload and must release it with free, not delete. This comes
            // after the copy above. For a header-only frame the pointer is null, which free
            // accepts.
            std::free(f.payload);
        });
    }
};

TEST(KivoFrameCodecTest, UsbBlocksByLength)
{
    struct Case
    {
        const char* what;
        quint32 length;
        bool delivered;
        // How many payload bytes the test compares. It can exceed length - 16, because the copy is
        // rounded up to a multiple of four: length 17 becomes 20, which leaves 4 bytes after the
        // header.
        int payloadCopied;
    };
    // The rows sit on both sides of each limit. Length 13 would round up to 16 and look like a
    // bare header, so the lower limit has to be judged on the unrounded value. 0xFFFFFFFE would
    // wrap to a small number if rounded up in 32 bits, and so slip under the upper limit.
    const Case cases[] = {
        {"status query", 17, true, 4},
        {"header only", 16, true, 0},
        {"one below a block, rounded up to the block", 4095, true, 4080},
        {"a whole block", 4096, true, 4080},
        {"one over a block", 4097, false, 0},
        {"below the header", 15, false, 0},
        {"below the header, rounding to 16", 13, false, 0},
        {"zero", 0, false, 0},
        {"huge, must not wrap", 0xFFFFFFFE, false, 0},
    };
    for (const Case& c : cases) {
        // The block is a full 4096 bytes whatever length the header claims, as 16 + 4080 shows.
        // Only the length field differs between rows, so it alone decides the outcome.
        QByteArray block = wireFrame(TransferGroupUser, 13, pattern(4080), c.length);
        ASSERT_EQ(block.size(), 4096);
        GeneralTransferFrame frame;
        const bool delivered = KivoFrameCodec::decodeBlock(reinterpret_cast<const unsigned char*>(block.constData()), &frame);
        EXPECT_EQ(delivered, c.delivered) << c.what;
        if (!delivered)
            continue;
        // The reported length is the one on the wire, not the rounded one: the status query stays
        // 17 although 4 bytes were copied.
        EXPECT_EQ(frame.length, qint32(c.length)) << c.what;
        EXPECT_EQ(frame.group, TransferGroupUser) << c.what;
        EXPECT_EQ(frame.code, 13) << c.what;
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(frame.flag), 4).toHex(), QByteArray("0a000001")) << c.what;
        if (c.payloadCopied > 0) {
            ASSERT_NE(frame.payload, nullptr) << c.what;
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(frame.payload), c.payloadCopied), pattern(c.payloadCopied)) << c.what;
        } else {
            EXPECT_EQ(frame.payload, nullptr) << c.what;
        }
        std::free(frame.payload);
    }
}

TEST(KivoFrameCodecTest, EncodeThenDecodeGivesTheFrameBack)
{
    KivoCCRC32 crc;
    crc.Initialize();
    QByteArray payload = pattern(300);
    GeneralTransferFrame frame;
    frame.length = 316;
    frame.group = TransferGroupFactory;
    frame.code = 33;
    // The frame only borrows the QByteArray's buffer, so this payload must not be freed. The
    // decoded one further down is a separate allocation and is.
    frame.payload = reinterpret_cast<unsigned char*>(payload.data());
    // The filler is not zero, so a header byte that encode left unwritten would show up in the
    // comparisons instead of passing as a zero.
    std::vector<unsigned char> block(4096, 0xEE);
    ASSERT_EQ(KivoFrameCodec::encode(frame, block.data(), crc), 316);

    GeneralTransferFrame back;
    ASSERT_TRUE(KivoFrameCodec::decodeBlock(block.data(), &back));
    EXPECT_EQ(back.length, 316);
    EXPECT_EQ(back.group, TransferGroupFactory);
    EXPECT_EQ(back.code, 33);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(back.payload), 300), payload);
    // The test never sets the flags itself, so 00000001 is what a frame carries when its sender
    // leaves them alone.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(back.flag), 4).toHex(), QByteArray("00000001"));
    std::free(back.payload);

    // The checksum is the CRC-32 of bytes 6 .. n-1 with bytes 4-7 zero.
    std::vector<unsigned char> copy(block.begin(), block.begin() + 316);
    copy[4] = copy[5] = copy[6] = copy[7] = 0;
    // 316 - 6 = 310 bytes are summed. Bytes 4 and 5 lie before that range, so of the four cleared
    // bytes only 6 and 7 affect the result. They hold the low half of the stored checksum, which
    // could not be reproduced if they stayed in.
    EXPECT_EQ(qFromBigEndian<quint32>(block.data() + 4), crc.FullCRC(copy.data() + 6, 310));
}

TEST(KivoTcpDeframerTest, StreamsCutIntoFramesInOrder)
{
    const QByteArray first = wireFrame(TransferGroupGeneral, 4, pattern(264));
    const QByteArray second = wireFrame(TransferGroupWifi, 3, QByteArray::fromHex("07000000"));
    const QByteArray third = wireFrame(TransferGroupUser, 12, QByteArray());
    // The frames are 280, 20 and 16 bytes, 316 in all. The last has no payload, so it must be
    // delivered on its header alone.
    const QByteArray stream = first + second + third;

    struct Case
    {
        const char* what;
        std::vector<int> pieces; // sizes; the rest of the stream comes last
    };
    // Pieces {4, 100} give reads of 4, 100 and 212 bytes. A cut at 280 + 9 = 289 ends the first
    // frame and starts the second within one read, so the deframer has to deliver one frame and
    // keep the remainder of the same buffer.
    const Case cases[] = {
        {"all in one read", {}},
        {"split inside the first length prefix", {2}},
        {"prefix complete, body split", {4, 100}},
        {"split inside the second frame's body", {int(first.size()) + 9}},
        {"frame end on a read end", {int(first.size())}},
    };
    for (const Case& c : cases) {
        Collector collector;
        int at = 0;
        for (int size : c.pieces) {
            EXPECT_TRUE(collector.feed(stream.mid(at, size))) << c.what;
            at += size;
        }
        EXPECT_TRUE(collector.feed(stream.mid(at))) << c.what;
        // Stops the test here on a wrong count, because the lines below index three frames.
        ASSERT_EQ(collector.frames.size(), 3u) << c.what;
        EXPECT_EQ(collector.frames[0].length, 280) << c.what;
        EXPECT_EQ(collector.frames[0].payload, pattern(264)) << c.what;
        EXPECT_EQ(collector.frames[1].group, TransferGroupWifi) << c.what;
        EXPECT_EQ(collector.frames[1].code, 3) << c.what;
        EXPECT_EQ(collector.frames[1].payload.toHex(), QByteArray("07000000")) << c.what;
        EXPECT_EQ(collector.frames[1].flags.toHex(), QByteArray("0a000001")) << c.what;
        EXPECT_EQ(collector.frames[2].length, 16) << c.what;
        EXPECT_TRUE(collector.frames[2].payload.isEmpty()) << c.what;
        // -1 means no length is pending: the stream ended on a frame boundary and nothing was left
        // over.
        EXPECT_EQ(collector.deframer.expectedLength(), -1) << c.what;
    }
}

TEST(KivoTcpDeframerTest, OneByteAtATimeDeliversEachFrameWhenItCompletes)
{
    const QByteArray first = wireFrame(TransferGroupGeneral, 5, QByteArray::fromHex("01"));
    const QByteArray second = wireFrame(TransferGroupGeneral, 8, QByteArray::fromHex("01414243"));
    const QByteArray stream = first + second;
    Collector collector;
    for (int i = 0; i < stream.size(); ++i) {
        ASSERT_TRUE(collector.feed(stream.mid(i, 1)));
        // The frames are 17 and 20 bytes. None is due up to i = 15, one from i = 16, and two at i
        // = 36, so a frame must arrive with its last byte, neither earlier nor one read late.
        const size_t expected = i + 1 >= stream.size() ? 2 : (i + 1 >= first.size() ? 1 : 0);
        ASSERT_EQ(collector.frames.size(), expected) << "after byte " << i;
        // The four length bytes are complete at i = 3 and the frame is delivered at i = 16, so the
        // expected length must read 17 for i from 3 to 15.
        if (i >= 3 && i < first.size() - 1) {
            EXPECT_EQ(collector.deframer.expectedLength(), 17) << "the prefix is kept across reads, byte " << i;
        }
    }
    EXPECT_EQ(collector.frames[1].payload.toHex(), QByteArray("01414243"));
}

TEST(KivoTcpDeframerTest, RefusedLengthsEndTheStreamUntilReset)
{
    struct Case
    {
        const char* what;
        quint32 length;
    };
    const Case cases[] = {
        {"below the header", 15},
        {"zero", 0},
        {"a user reply one over its bound", 16 * 1024 + 1},
        {"a user reply of a mebibyte", 1024 * 1024},
        {"huge", 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        Collector collector;
        const QByteArray good = wireFrame(TransferGroupUser, 12, QByteArray::fromHex("01"));
        const QByteArray bad = wireFrame(TransferGroupUser, 12, QByteArray::fromHex("01"), c.length);
        // The second good frame follows the bad one in the same read. Finding only one frame shows
        // that the deframer does not skip ahead and try to pick up the stream again.
        EXPECT_FALSE(collector.feed(good + bad + good)) << c.what;
        EXPECT_EQ(collector.frames.size(), 1u) << c.what << ": frames before the bad length are delivered";
        EXPECT_TRUE(collector.deframer.failed()) << c.what;
        EXPECT_FALSE(collector.feed(good)) << c.what << ": nothing more after a refusal";
        EXPECT_EQ(collector.frames.size(), 1u) << c.what;

        // Only the deframer forgets. The collector's list keeps its first frame, so the count goes
        // from 1 to 2.
        collector.deframer.reset();
        EXPECT_TRUE(collector.feed(good)) << c.what << ": a new connection starts clean";
        EXPECT_EQ(collector.frames.size(), 2u) << c.what;
    }

    // The largest length each group may have waits for its bytes; one byte more ends the stream
    // as soon as the header is there, before any of the payload is kept.
    struct Bound
    {
        const char* what;
        quint16 group;
        int length;
    };
    for (const Bound& b :
         {Bound{"Wi-Fi scan", TransferGroupWifi, 64 * 1024}, Bound{"general", TransferGroupGeneral, 16 * 1024},
          Bound{"unknown group", 0x77, 16 * 1024}}) {
        Collector large;
        // The payload is 16 bytes short of the bound, so header and payload together reach it
        // exactly: 65536 for the Wi-Fi group, 16384 for the other two.
        const QByteArray big = wireFrame(b.group, 2, pattern(b.length - 16));
        EXPECT_TRUE(large.feed(big.left(b.length / 2))) << b.what;
        EXPECT_TRUE(large.frames.empty()) << b.what;
        EXPECT_TRUE(large.feed(big.mid(b.length / 2))) << b.what;
        ASSERT_EQ(large.frames.size(), 1u) << b.what;
        EXPECT_EQ(large.frames[0].length, b.length) << b.what;

        Collector over;
        // The bound depends on the group, which sits in bytes 12 and 13, so the length prefix
        // alone is not enough to refuse. The header comes without any payload, which proves that
        // the refusal does not wait for one.
        const QByteArray header = wireFrame(b.group, 2, QByteArray(), b.length + 1);
        EXPECT_TRUE(over.feed(header.left(3))) << b.what << ": the length is not read yet";
        EXPECT_FALSE(over.feed(header.mid(3))) << b.what << ": refused with the header, before any payload";
        EXPECT_TRUE(over.frames.empty()) << b.what;
    }
}

TEST(KivoTcpDeframerTest, ResetForgetsAPartialFrame)
{
    Collector collector;
    const QByteArray frame = wireFrame(TransferGroupUser, 12, QByteArray::fromHex("01"));
    // Ten of 17 bytes are held at this point. Without the reset, the first seven bytes of the next
    // frame would complete this one, and the rest would be read from the wrong place.
    EXPECT_TRUE(collector.feed(frame.left(10)));
    collector.deframer.reset();
    EXPECT_EQ(collector.deframer.expectedLength(), -1);
    EXPECT_TRUE(collector.feed(frame));
    ASSERT_EQ(collector.frames.size(), 1u) << "the connection's leftovers are not glued to the next";
    EXPECT_EQ(collector.frames[0].payload.toHex(), QByteArray("01"));
}

} // namespace
