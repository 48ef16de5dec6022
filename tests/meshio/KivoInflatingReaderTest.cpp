// The archive entry reader of the XML mesh readers gives the bytes the archive library gives:
// the same content for deflated and stored entries whatever the read sizes, and an error, never
// a complete-looking entry, when the compressed data is damaged or cut short.
#include "KivoInflatingReader.h"
#include "ReaderFixtures.h"

#include <QBuffer>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <gtest/gtest.h>

using namespace ReaderFixtures;

namespace {

// An indented document of about half a megabyte: several raw chunks, many inflate calls.
QByteArray document()
{
    QByteArray text = "<?xml version=\"1.0\"?>\n<amf>\n";
    for (int i = 0; i < 12000; ++i)
        text += "  <vertex><x>" + QByteArray::number(i * 0.37, 'g', 9) + "</x><y>" + QByteArray::number(i % 97)
            + "</y></vertex>\n";
    return text + "</amf>\n";
}

struct Read
{
    QByteArray bytes;
    bool opened = false;
    bool failed = false; // a read returned -1
};

// Reads the first entry of `archive` through KivoInflatingReader (or the library's own entry
// device) in reads of `step` bytes.
Read readEntry(QByteArray archive, qint64 step, bool library)
{
    QBuffer buffer(&archive);
    QuaZip zip(&buffer);
    Read read;
    if (!zip.open(QuaZip::mdUnzip) || !zip.goToFirstFile())
        return read;
    KivoInflatingReader ours(&zip);
    QuaZipFile theirs(&zip);
    QIODevice& device = library ? static_cast<QIODevice&>(theirs) : static_cast<QIODevice&>(ours);
    read.opened = device.open(QIODevice::ReadOnly);
    if (!read.opened)
        return read;
    QByteArray chunk(int(step), '\0');
    for (;;) {
        const qint64 got = device.read(chunk.data(), step);
        if (got < 0)
            read.failed = true;
        if (got <= 0)
            break;
        read.bytes.append(chunk.constData(), int(got));
    }
    device.close();
    return read;
}

} // namespace

TEST(KivoInflatingReader, givesTheEntryAsTheLibraryDoes)
{
    const QByteArray text = document();
    for (const bool stored : {false, true}) {
        const QByteArray archive = zip({{"model.amf", text}, {"other.txt", "x"}}, stored);
        ASSERT_FALSE(archive.isEmpty());
        for (const qint64 step : {qint64(1) << 17, qint64(4093), qint64(1)}) {
            if (step == 1 && !stored)
                continue; // a byte at a time through the whole document takes too long to be worth it
            SCOPED_TRACE(testing::Message() << (stored ? "stored" : "deflated") << ", reads of " << step);
            const Read read = readEntry(archive, step, false);
            EXPECT_TRUE(read.opened);
            EXPECT_FALSE(read.failed);
            EXPECT_EQ(read.bytes, text);
        }
    }
    QBuffer buffer;
    const QByteArray archive = zip({{"model.amf", text}});
    buffer.setData(archive);
    QuaZip zip(&buffer);
    ASSERT_TRUE(zip.open(QuaZip::mdUnzip) && zip.goToFirstFile());
    EXPECT_EQ(KivoInflatingReader(&zip).usize(), text.size());
}

TEST(KivoInflatingReader, aDamagedOrCutEntryReadsAsAnErrorAsWithTheLibrary)
{
    const QByteArray text = document();
    const QByteArray archive = zip({{"model.amf", text}});
    // The compressed data starts after the 30-byte local header and the 9-byte name and ends
    // where the central directory starts (the archive has no data descriptors).
    const int data = 30 + 9;
    const int compressed = archive.indexOf("PK\x01\x02") - data;
    QByteArray damaged = archive;
    for (int i = data + compressed / 2; i < data + compressed / 2 + 60; ++i)
        damaged[i] = char(0xFF);
    // Cut inside the data: the central directory the library needs to open the archive is kept,
    // the entry's compressed bytes past the cut are zeros.
    QByteArray cut = archive;
    for (int i = data + compressed / 2; i < data + compressed; ++i)
        cut[i] = '\0';
    for (const auto& [name, bytes] : {std::pair<const char*, QByteArray>("damaged", damaged), {"cut", cut}}) {
        SCOPED_TRACE(name);
        const Read ours = readEntry(bytes, qint64(1) << 17, false);
        const Read library = readEntry(bytes, qint64(1) << 17, true);
        ASSERT_TRUE(ours.opened);
        ASSERT_TRUE(library.opened);
        EXPECT_EQ(ours.failed, library.failed);
        EXPECT_NE(library.bytes, text) << "the fixture should break the entry";
        if (!library.failed) {
            EXPECT_EQ(ours.bytes, library.bytes);
        }
        EXPECT_TRUE(ours.bytes.startsWith(text.left(1000))) << "what comes before the damage is the text";
    }
}

// A zip64 record may state any 64-bit size: one past what a signed size holds is taken as no
// limit, never as a negative one that lifts the cap on each read.
TEST(KivoInflatingReader, aStatedSizePastTheSignedRangeReadsTheEntryAsTheLibraryDoes)
{
    const QByteArray text = document();
    QByteArray archive = zip({{"model.amf", text}});
    const auto put16 = [&archive](int at, quint16 v) {
        archive[at] = char(v & 0xFF);
        archive[at + 1] = char(v >> 8);
    };
    const auto get16 = [&archive](int at) { return quint16(quint8(archive[at]) | (quint8(archive[at + 1]) << 8)); };
    const int local = 0, central = archive.indexOf("PK\x01\x02");
    ASSERT_GT(central, 0);
    // Sizes come from the central record alone once the entry says a descriptor follows it.
    put16(local + 6, get16(local + 6) | 8);
    put16(central + 8, get16(central + 8) | 8);
    for (int i = 0; i < 4; ++i)
        archive[central + 24 + i] = char(0xFF); // the size is in the zip64 record
    const int nameLength = get16(central + 28), extraLength = get16(central + 30);
    const QByteArray zip64("\x01\x00\x08\x00\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 12);
    archive.insert(central + 46 + nameLength + extraLength, zip64);
    put16(central + 30, quint16(extraLength + zip64.size()));
    const int end = archive.indexOf("PK\x05\x06");
    ASSERT_GT(end, central);
    const quint32 directorySize = quint32(quint8(archive[end + 12])) | (quint32(quint8(archive[end + 13])) << 8)
        | (quint32(quint8(archive[end + 14])) << 16) | (quint32(quint8(archive[end + 15])) << 24);
    const quint32 grown = directorySize + quint32(zip64.size());
    for (int i = 0; i < 4; ++i)
        archive[end + 12 + i] = char((grown >> (8 * i)) & 0xFF);

    const Read library = readEntry(archive, qint64(1) << 17, true);
    ASSERT_TRUE(library.opened);
    ASSERT_EQ(library.bytes, text) << "the library should read the patched entry whole";
    const Read ours = readEntry(archive, qint64(1) << 17, false);
    EXPECT_TRUE(ours.opened);
    EXPECT_FALSE(ours.failed);
    EXPECT_EQ(ours.bytes, text);
}
