/*
 * Checks a CRC-32 class against known check values and against zlib. FullCRC takes a whole buffer
 * and returns the finished checksum, while PartialCRC folds bytes into a running value that the
 * caller seeds with all ones and inverts at the end. Both ways must give the same number for the
 * same bytes, wherever the input is split or starts in memory. Reflect and single table entries
 * are checked on their own.
 */
#include "KivoCCRC32.h"

#include <QByteArray>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

const unsigned char* bytes(const char* text)
{
    return reinterpret_cast<const unsigned char*>(text);
}

// The inner call with a null buffer yields zlib's starting value, which the outer call carries
// over the data. Narrowing to uInt loses nothing here, as the longest buffer passed is 65537
// bytes.
unsigned int zlibCrc(const unsigned char* data, unsigned long length)
{
    return static_cast<unsigned int>(crc32(crc32(0L, Z_NULL, 0), data, static_cast<uInt>(length)));
}

TEST(KivoCCRC32, CheckValuesOfKnownTexts)
{
    KivoCCRC32 crc;
    const struct
    {
        const char* text;
        unsigned int expected;
    } cases[] = {
        {"", 0u},
        {"123456789", 0xCBF43926u},
        {"abc", 0x352441C2u},
        {"a", 0xE8B7BE43u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(crc.FullCRC(bytes(c.text), std::strlen(c.text)), c.expected) << '"' << c.text << '"';
}

TEST(KivoCCRC32, TableIsTheReflectedZipTable)
{
    KivoCCRC32 crc;
    // The table is private; a one-byte fold from zero exposes entry b directly.
    const auto entry = [&crc](unsigned char b) {
        // With no all-ones seed and no final inversion, the fold leaves the bare table entry as
        // its result.
        unsigned int value = 0;
        crc.PartialCRC(&value, &b, 1);
        return value;
    };
    EXPECT_EQ(entry(0), 0u);
    EXPECT_EQ(entry(1), 0x77073096u);
    // Bit 7 of 128 needs seven plain right shifts to reach bit 0; the eighth shift then brings in
    // the reflected polynomial, so this entry is the polynomial itself.
    EXPECT_EQ(entry(128), 0xEDB88320u);
    EXPECT_EQ(entry(255), 0x2D02EF8Du);
    crc.Initialize();
    EXPECT_EQ(entry(1), 0x77073096u) << "rebuilding gives the same table";
}

TEST(KivoCCRC32, ReflectReversesTheLowBits)
{
    KivoCCRC32 crc;
    EXPECT_EQ(crc.Reflect(0x1u, 8), 0x80u);
    // A width of zero or less gives zero, whatever the value holds.
    EXPECT_EQ(crc.Reflect(0x3u, 0), 0u);
    EXPECT_EQ(crc.Reflect(0x3u, -4), 0u);
    EXPECT_EQ(crc.Reflect(0x1u, 32), 0x80000000u);
    EXPECT_EQ(crc.Reflect(0x04C11DB7u, 32), 0xEDB88320u);
    EXPECT_EQ(crc.Reflect(0xF0u, 4), 0u) << "only the low bits are read";
    EXPECT_EQ(crc.Reflect(0x1u, 1), 1u);
}

TEST(KivoCCRC32, PiecewiseFoldingMatchesTheWholeBuffer)
{
    KivoCCRC32 crc;
    const QByteArray text("123456789");
    const auto* data = bytes(text.constData());
    for (int split = 0; split <= text.size(); ++split) {
        // The seed must be set again for each split, because PartialCRC continues from whatever
        // value it finds. Splits 0 and 9 also pass an empty piece, which must leave the value
        // unchanged.
        unsigned int value = 0xFFFFFFFFu;
        crc.PartialCRC(&value, data, static_cast<unsigned long>(split));
        crc.PartialCRC(&value, data + split, static_cast<unsigned long>(text.size() - split));
        EXPECT_EQ(~value, 0xCBF43926u) << "split at " << split;
    }
}

// Random lengths around the eight-byte fold and odd start addresses, against zlib's crc32.
TEST(KivoCCRC32, AgreesWithZlibOnRandomBuffers)
{
    KivoCCRC32 crc;
    std::mt19937 random(20240611u);
    // The furthest read is length 65537 at offset 7, which ends at byte 65544 and so stays inside
    // the buffer. Raise this size along with the lengths or offsets below.
    std::vector<unsigned char> buffer(70000);
    for (unsigned char& b : buffer)
        b = static_cast<unsigned char>(random());

    std::vector<unsigned long> lengths;
    for (unsigned long n = 0; n <= 40; ++n)
        lengths.push_back(n);
    for (unsigned long n : {63ul, 64ul, 65ul, 1023ul, 4096ul, 65537ul})
        lengths.push_back(n);
    std::uniform_int_distribution<unsigned long> anyLength(0, 60000);
    for (int i = 0; i < 20; ++i)
        lengths.push_back(anyLength(random));

    for (unsigned long length : lengths) {
        for (unsigned long offset : {0ul, 1ul, 3ul, 7ul}) {
            const unsigned char* data = buffer.data() + offset;
            const unsigned int expected = zlibCrc(data, length);
            EXPECT_EQ(crc.FullCRC(data, length), expected) << "length " << length << " offset " << offset;
            unsigned int partial = 0xFFFFFFFFu;
            crc.PartialCRC(&partial, data, length);
            EXPECT_EQ(~partial, expected) << "byte-wise, length " << length << " offset " << offset;
        }
    }
}

TEST(KivoCCRC32, UnusedFormsLeaveTheirOutputAlone)
{
    KivoCCRC32 crc;
    // A non-zero marker shows any write to the output, including one that merely clears it.
    unsigned int out = 0x12345678u;
    crc.FullCRC(bytes("abc"), 3, &out);
    EXPECT_EQ(out, 0x12345678u);
    EXPECT_TRUE(crc.FileCRC("/nonexistent/file", &out));
    EXPECT_TRUE(crc.FileCRC("/nonexistent/file", &out, 4096));
    EXPECT_EQ(out, 0x12345678u);
}

} // namespace
