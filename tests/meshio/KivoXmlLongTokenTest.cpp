// Long tokens and long runs in the XML mesh readers: an attribute, a comment or whitespace
// megabytes long, in a 3MF model part and in an AMF file. expat scans an unfinished token again
// with every chunk it is handed, so the cost of one long token grows with the square of its
// length; whitespace costs little but holds no element at which the readers used to look at the
// cancel flag. The work is counted in bytes of input, never in time: how far the reader got
// between two looks at the cancel flag, and how far it got before it refused a token.
#include "Kivo3MFParser.h"
#include "KivoAMFParser.h"
#include "KivoXmlPullReader.h"
#include "ReaderFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>

using namespace ReaderFixtures;

namespace {

constexpr qint64 kKiB = 1024;
constexpr qint64 kMiB = 1024 * kKiB;
// The cancel flag is looked at at least this often, counted in bytes of input: the reader's
// threads read and parse a bounded number of chunks ahead of the thread that looks at it, and
// each stage holds one more as it works.
constexpr qint64 kPollSpacing = qint64(KivoXmlPullReader::kChunksAhead + 3) * KivoXmlPullReader::kChunk;
// A token too long to read is refused before this much input is consumed, whatever its length.
constexpr qint64 kRefusedWithin = KivoXmlPullReader::kMaxToken + kPollSpacing;

// An in-memory file that counts the bytes read from it, on whichever thread reads it.
class TracedBuffer : public QBuffer
{
public:
    explicit TracedBuffer(QByteArray* bytes)
        : QBuffer(bytes)
    {
    }
    std::atomic<qint64> consumed{0};

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 read = QBuffer::readData(data, maxSize);
        if (read > 0)
            consumed += read;
        return read;
    }
};

enum class Format
{
    ThreeMF,
    AMF
};

enum class Kind
{
    Attribute,    // an attribute value of this length on the first vertex (AMF: the object)
    Comment,      // a comment between the first and the second vertex
    Whitespace,   // whitespace between the first and the second vertex
    NumberText,   // leading zeros in the first vertex's x coordinate (AMF)
    NumberSpace,  // whitespace before the first vertex's x coordinate (AMF)
    Relationship, // an attribute value of this length on the model part's relationship (3MF)
};

// A 3MF package of one model part, stored, so that the bytes read from the archive are the XML
// reader's input; `relationshipExtra` goes into the part's relationship tag.
QByteArray storedPackage(const QByteArray& part, const QByteArray& relationshipExtra = QByteArray())
{
    const QByteArray rels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships "
                            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
                            "Target=\"/3D/3dmodel.model\" Id=\"rel0\" "
        + relationshipExtra + "Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/></Relationships>";
    return zip({{"[Content_Types].xml", "<Types/>"}, {"_rels/.rels", rels}, {"3D/3dmodel.model", part}}, true);
}

// One triangle with the long part placed by `kind`; `at` gets the offset of the long part in
// the returned file.
QByteArray fileWith(Format format, Kind kind, qint64 length, qint64* at)
{
    const bool space = kind == Kind::Whitespace || kind == Kind::NumberSpace;
    const QByteArray filler(int(length), space ? ' ' : kind == Kind::NumberText ? '0' : 'x');
    QByteArray head, tail;
    if (format == Format::ThreeMF) {
        head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<model unit=\"millimeter\" "
               "xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\"><resources><object id=\"1\" "
               "type=\"model\"><mesh><vertices><vertex x=\"0\" y=\"0\" z=\"0\"";
        QByteArray middle = kind == Kind::Attribute ? " note=\"" + filler + "\"/>"
            : kind == Kind::Comment                 ? "/><!--" + filler + "-->"
            : kind == Kind::Whitespace              ? "/>" + filler
                                                    : QByteArray("/>");
        tail = "<vertex x=\"1\" y=\"0\" z=\"0\"/><vertex x=\"0\" y=\"1\" z=\"0\"/></vertices><triangles><triangle "
               "v1=\"0\" v2=\"1\" v3=\"2\"/></triangles></mesh></object></resources><build><item objectid=\"1\"/>"
               "</build></model>\n";
        const QByteArray package = storedPackage(
            head + middle + tail, kind == Kind::Relationship ? "note=\"" + filler + "\" " : QByteArray());
        *at = package.indexOf(filler.left(64));
        return package;
    }
    const QByteArray vertex2 = "<vertex><coordinates><x>1</x><y>0</y><z>0</z></coordinates></vertex>";
    const QByteArray vertex3 = "<vertex><coordinates><x>0</x><y>1</y><z>0</z></coordinates></vertex>";
    const QByteArray rest = "</vertices><volume><triangle><v1>0</v1><v2>1</v2><v3>2</v3></triangle></volume></mesh>"
                            "</object></amf>\n";
    head = "<?xml version=\"1.0\"?>\n<amf unit=\"millimeter\"><object id=\"1\"";
    QByteArray body;
    switch (kind) {
    case Kind::Attribute:
        body = " note=\"" + filler + "\"><mesh><vertices><vertex><coordinates><x>0</x>";
        break;
    case Kind::NumberText:
    case Kind::NumberSpace:
        body = "><mesh><vertices><vertex><coordinates><x>" + filler + "0</x>";
        break;
    default:
        body = "><mesh><vertices><vertex><coordinates><x>0</x>";
        break;
    }
    body += "<y>0</y><z>0</z></coordinates></vertex>";
    if (kind == Kind::Comment)
        body += "<!--" + filler + "-->";
    else if (kind == Kind::Whitespace)
        body += filler;
    const QByteArray file = head + body + vertex2 + vertex3 + rest;
    *at = file.indexOf(filler.left(64));
    return file;
}

struct Trace
{
    int status = -1;      // the status thrown, -1 when the file was read
    int triangles = 0;    // of a file that was read
    qint64 end = 0;       // the bytes read in all
    qint64 widestGap = 0; // the most bytes read between two looks at the cancel flag
};

// Reads `bytes`; the cancel flag is set once `cancelFrom` bytes have been read (never when -1).
template <class Parser> Trace trace(const QByteArray& bytes, qint64 cancelFrom)
{
    QByteArray copy = bytes;
    TracedBuffer buffer(&copy);
    Trace result;
    qint64 previous = 0;
    auto step = [&] {
        const qint64 now = buffer.consumed;
        result.widestGap = qMax(result.widestGap, now - previous);
        previous = now;
        return now;
    };
    KivoReadControl control(QStringLiteral("memory"), nullptr, [&] { return step() >= cancelFrom && cancelFrom >= 0; });
    Parser parser(control);
    try {
        result.triangles = int(parser.read(buffer).triangleCount());
    } catch (KivoMeshReadStatus status) {
        result.status = int(status);
    }
    result.end = step();
    return result;
}

Trace traceFile(Format format, const QByteArray& bytes, qint64 cancelFrom = -1)
{
    return format == Format::ThreeMF ? trace<Kivo3MFParser>(bytes, cancelFrom)
                                     : trace<KivoAMFParser>(bytes, cancelFrom);
}

struct LongCase
{
    const char* name;
    Format format;
    Kind kind;
    qint64 length;
    bool refused; // too long to read: refused as too large; otherwise read whole
};

void PrintTo(const LongCase& c, std::ostream* os)
{
    *os << c.name;
}

class KivoXmlLongToken : public testing::TestWithParam<LongCase>
{
};

} // namespace

TEST_P(KivoXmlLongToken, costIsBoundedAndCancelIsSeen)
{
    const LongCase& c = GetParam();
    qint64 at = 0;
    const QByteArray file = fileWith(c.format, c.kind, c.length, &at);
    ASSERT_GT(at, 0);

    const Trace read = traceFile(c.format, file);
    if (c.refused) {
        EXPECT_EQ(read.status, 1) << "a token this long is refused as too large";
        EXPECT_LT(read.end - at, kRefusedWithin) << "refused after a bounded part of it, whatever its length";
    } else {
        EXPECT_EQ(read.status, -1);
        EXPECT_EQ(read.triangles, 1);
    }
    EXPECT_LE(read.widestGap, kPollSpacing) << "the cancel flag is looked at as the input goes by";

    // The user cancels while the reader is inside the long part.
    const qint64 cancelFrom = at + qMin<qint64>(c.length / 2, 384 * kKiB);
    const Trace cancelled = traceFile(c.format, file, cancelFrom);
    EXPECT_EQ(cancelled.status, 0);
    EXPECT_LE(cancelled.end - cancelFrom, kPollSpacing) << "the cancel is seen soon after it was set";
}

INSTANTIATE_TEST_SUITE_P(
    Readers, KivoXmlLongToken,
    testing::Values(LongCase{"ThreeMFAttributeHalfMiB", Format::ThreeMF, Kind::Attribute, kMiB / 2, false},
                    LongCase{"ThreeMFAttribute8MiB", Format::ThreeMF, Kind::Attribute, 8 * kMiB, true},
                    LongCase{"ThreeMFAttribute32MiB", Format::ThreeMF, Kind::Attribute, 32 * kMiB, true},
                    LongCase{"ThreeMFCommentHalfMiB", Format::ThreeMF, Kind::Comment, kMiB / 2, false},
                    LongCase{"ThreeMFComment16MiB", Format::ThreeMF, Kind::Comment, 16 * kMiB, true},
                    LongCase{"ThreeMFWhitespace16MiB", Format::ThreeMF, Kind::Whitespace, 16 * kMiB, false},
                    LongCase{"ThreeMFRelationship16MiB", Format::ThreeMF, Kind::Relationship, 16 * kMiB, true},
                    LongCase{"AMFAttributeHalfMiB", Format::AMF, Kind::Attribute, kMiB / 2, false},
                    LongCase{"AMFAttribute8MiB", Format::AMF, Kind::Attribute, 8 * kMiB, true},
                    LongCase{"AMFAttribute32MiB", Format::AMF, Kind::Attribute, 32 * kMiB, true},
                    LongCase{"AMFComment16MiB", Format::AMF, Kind::Comment, 16 * kMiB, true},
                    LongCase{"AMFWhitespace16MiB", Format::AMF, Kind::Whitespace, 16 * kMiB, false},
                    // A number's text is read whole; padded to megabytes it is no number.
                    LongCase{"AMFNumberTextHalfMiB", Format::AMF, Kind::NumberText, kMiB / 2, false},
                    LongCase{"AMFNumberText16MiB", Format::AMF, Kind::NumberText, 16 * kMiB, true},
                    LongCase{"AMFNumberSpace16MiB", Format::AMF, Kind::NumberSpace, 16 * kMiB, false}),
    [](const testing::TestParamInfo<LongCase>& info) { return std::string(info.param.name); });

TEST(KivoXmlDeepNesting, prefixedElementsNestedDeepReadAndCancel)
{
    // Foreign elements nested deep inside the resources, each declaring a prefix it never uses:
    // every level resolves a prefix with all the levels above it in scope.
    const int depth = 60000;
    const QByteArray nested =
        QByteArray("<p:x xmlns:q=\"urn:q\">").repeated(depth) + QByteArray("</p:x>").repeated(depth);
    const QByteArray part =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<model unit=\"millimeter\" "
        "xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\" xmlns:p=\"urn:p\"><resources>"
        + nested
        + "<object id=\"1\" type=\"model\"><mesh><vertices><vertex x=\"0\" y=\"0\" z=\"0\"/><vertex x=\"1\" y=\"0\" "
          "z=\"0\"/><vertex x=\"0\" y=\"1\" z=\"0\"/></vertices><triangles><triangle v1=\"0\" v2=\"1\" v3=\"2\"/>"
          "</triangles></mesh></object></resources><build><item objectid=\"1\"/></build></model>\n";
    const QByteArray package = storedPackage(part);
    const qint64 at = package.indexOf("<p:x");
    ASSERT_GT(at, 0);

    const Trace read = traceFile(Format::ThreeMF, package);
    EXPECT_EQ(read.status, -1);
    EXPECT_EQ(read.triangles, 1);
    EXPECT_LE(read.widestGap, kPollSpacing);

    const qint64 cancelFrom = at + nested.size() / 3;
    const Trace cancelled = traceFile(Format::ThreeMF, package, cancelFrom);
    EXPECT_EQ(cancelled.status, 0);
    EXPECT_LE(cancelled.end - cancelFrom, kPollSpacing) << "the cancel is seen soon after it was set";
}
