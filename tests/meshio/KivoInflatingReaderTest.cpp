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
