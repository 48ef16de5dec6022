// The STL reader: binary and ASCII recognition, the soup it gives, broken and cancelled reads.
#include "KivoSTLParser.h"
#include "ReaderFixtures.h"

#include <QTemporaryFile>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace ReaderFixtures;

namespace {

QVector<QVector3D> threeFacets()
{
    return {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
}

Outcome parseSTL(const QByteArray& bytes, const std::atomic<bool>* cancel = nullptr)
{
    return parseBytes<KivoSTLParser>(bytes, cancel);
}

// The status a read of `file` under a control named after it ends with (-1: read).
int readStatus(QFile& file)
{
    KivoReadControl control(file.fileName(), nullptr, nullptr);
    KivoSTLParser parser(control);
    try {
        parser.read(file);
    } catch (KivoMeshReadStatus s) {
        return int(s);
    }
    return -1;
}

} // namespace

TEST(KivoSTLParser, binaryGivesOneVertexPerCornerAndSoupIndices)
{
    const Outcome out = parseSTL(binarySTL(threeFacets()));
    ASSERT_EQ(out.status, -1);
    EXPECT_EQ(*out.mesh.vertices, threeFacets()) << "corners in file order, shared ones repeated";
    QVector<unsigned int> expected;
    for (unsigned int i = 0; i < 9; ++i)
        expected << i;
    EXPECT_EQ(*out.mesh.indices, expected);
    EXPECT_FALSE(out.mesh.hasUnit) << "STL carries no unit";
}

TEST(KivoSTLParser, asciiGivesTheSameArraysAsBinary)
{
    const Outcome binary = parseSTL(binarySTL(threeFacets()));
    const Outcome ascii = parseSTL(asciiSTL(threeFacets()));
    ASSERT_EQ(ascii.status, -1);
    EXPECT_EQ(*ascii.mesh.vertices, *binary.mesh.vertices);
    EXPECT_EQ(*ascii.mesh.indices, *binary.mesh.indices);
}

TEST(KivoSTLParser, storedNormalsPlayNoPart)
{
    QByteArray text = asciiSTL(threeFacets());
    text.replace("facet normal 0 0 0", "facet normal 9.5 -3 nonsense");
    const Outcome out = parseSTL(text);
    ASSERT_EQ(out.status, -1);
    EXPECT_EQ(*out.mesh.vertices, threeFacets());
}

struct RecognitionCase
{
    const char* name;
    QByteArray bytes;
    int status;     // -1: read
    int triangles;  // when read
};

class KivoSTLRecognition : public testing::TestWithParam<RecognitionCase>
{
};

TEST_P(KivoSTLRecognition, decidesByContent)
{
    const RecognitionCase& c = GetParam();
    const Outcome out = parseSTL(c.bytes);
    EXPECT_EQ(out.status, c.status) << c.name;
    if (c.status == -1) {
        EXPECT_EQ(out.mesh.triangleCount(), c.triangles) << c.name;
    }
}

static QByteArray longSolidName(int words)
{
    QByteArray name;
    for (int i = 0; i < words; ++i)
        name += "w" + QByteArray::number(i) + " ";
    return name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KivoSTLRecognition,
    testing::Values(
        RecognitionCase{"binary whose header begins with solid", binarySTL(threeFacets(), "solid binary export"), -1, 3},
        RecognitionCase{"facet in mixed case", asciiSTL(threeFacets()).replace("facet normal", "FaCeT normal"), -1, 3},
        RecognitionCase{"empty file", QByteArray(), 1, 0},
        RecognitionCase{"84-byte header with count 0", binarySTL({}), -1, 0},
        RecognitionCase{"84-byte header with count 0 and one extra byte", binarySTL({}) + "x", 1, 0},
        RecognitionCase{"count that does not match the size", binarySTL(threeFacets(), QByteArray(), 4), 1, 0},
        RecognitionCase{"solid name of 48 words still finds facet", asciiSTL(threeFacets(), longSolidName(47)), -1, 3},
        RecognitionCase{"solid name of 49 words hides facet", asciiSTL(threeFacets(), longSolidName(49)), 1, 0},
        RecognitionCase{"ASCII without facets", QByteArray("solid empty\nendsolid empty\n"), 1, 0}),
    [](const testing::TestParamInfo<RecognitionCase>& info) { return std::to_string(info.index); });

TEST(KivoSTLParser, capitalEndsolidDoesNotStopTheParse)
{
    QByteArray text = asciiSTL(threeFacets());
    text.replace("endsolid", "ENDSOLID");
    const Outcome out = parseSTL(text);
    ASSERT_EQ(out.status, -1);
    // The words after it are read as one more facet whose numbers are all missing.
    ASSERT_EQ(out.mesh.triangleCount(), 4);
    EXPECT_EQ(out.mesh.vertices->mid(0, 9), threeFacets());
    EXPECT_EQ(out.mesh.vertices->at(9), QVector3D(0, 0, 0));
    EXPECT_EQ(out.mesh.vertices->at(11), QVector3D(0, 0, 0));
}

TEST(KivoSTLParser, asciiEndingInsideAFacetKeepsItWithMissingNumbersZero)
{
    const QByteArray text = "solid cut\nfacet normal 0 0 1\nouter loop\nvertex 1 2 3\nvertex 4 5";
    const Outcome out = parseSTL(text);
    ASSERT_EQ(out.status, -1);
    ASSERT_EQ(out.mesh.vertices->size(), 3);
    EXPECT_EQ(out.mesh.vertices->at(0), QVector3D(1, 2, 3));
    EXPECT_EQ(out.mesh.vertices->at(1), QVector3D(4, 5, 0));
    EXPECT_EQ(out.mesh.vertices->at(2), QVector3D(0, 0, 0));
}

TEST(KivoSTLParser, shortLastBinaryFacet)
{
    const QByteArray two = binarySTL(threeFacets().mid(0, 6));
    KivoReadControl control(QStringLiteral("memory"), nullptr, nullptr);
    {
        // Without its two attribute bytes the last facet is still whole.
        QByteArray bytes = two.left(two.size() - 2);
        QBuffer buffer(&bytes);
        KivoSTLParser parser(control);
        EXPECT_EQ(parser.loadBinaryFile(buffer).triangleCount(), 2);
        EXPECT_FALSE(buffer.isOpen()) << "closed after the read";
    }
    {
        QByteArray bytes = two.left(two.size() - 20);
        QBuffer buffer(&bytes);
        KivoSTLParser parser(control);
        int status = -1;
        try {
            parser.loadBinaryFile(buffer);
        } catch (KivoMeshReadStatus s) {
            status = int(s);
        }
        EXPECT_EQ(status, 1) << "fewer than 48 number bytes is a broken facet";
        EXPECT_FALSE(buffer.isOpen()) << "closed on the way out of a failure";
    }
}

// A device that gives more facets than its size announces: the read keeps every one of them.
TEST(KivoSTLParser, facetsPastTheAnnouncedSizeAreKept)
{
    class ShortSizedBuffer : public QBuffer
    {
    public:
        using QBuffer::QBuffer;
        qint64 size() const override { return 84 + 50; }
    };
    QByteArray bytes = binarySTL(threeFacets());
    ShortSizedBuffer buffer(&bytes);
    KivoReadControl control(QStringLiteral("memory"), nullptr, nullptr);
    KivoSTLParser parser(control);
    const KivoRawMesh mesh = parser.loadBinaryFile(buffer);
    EXPECT_EQ(*mesh.vertices, threeFacets());
    EXPECT_EQ(mesh.triangleCount(), 3);
}

TEST(KivoSTLParser, cancelFlagThrowsCancelledForBothForms)
{
    const std::atomic<bool> cancel{true};
    EXPECT_EQ(parseSTL(binarySTL(threeFacets()), &cancel).status, 0);
    EXPECT_EQ(parseSTL(asciiSTL(threeFacets()), &cancel).status, 0);
}

TEST(KivoSTLParser, missingFileIsUnreadable)
{
    QFile missing(QStringLiteral("/nonexistent/kivo/none.stl"));
    EXPECT_EQ(readStatus(missing), 1);
}

TEST(KivoSTLParser, sizeBeyondFourGiBIsNotMistakenForAnEmptyBinary)
{
    // 4 GiB + 84 bytes with count 0: in 32-bit arithmetic 84 + 50 * 0 would match the size.
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write(binarySTL({}));
    if (!file.resize((qint64(1) << 32) + 84))
        GTEST_SKIP() << "the temporary folder holds no sparse file of that size";
    file.close();
    KivoReadControl control(file.fileName(), nullptr, nullptr);
    KivoSTLParser parser(control);
    EXPECT_FALSE(parser.isBinary(file));
    EXPECT_EQ(parser.fileSize(), (qint64(1) << 32) + 84);
    EXPECT_EQ(readStatus(file), 1);
}

namespace {

// A file that counts the bytes its readers take.
class CountingFile : public QFile
{
public:
    using QFile::QFile;
    qint64 bytesRead = 0;

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 got = QFile::readData(data, maxSize);
        bytesRead += qMax<qint64>(0, got);
        return got;
    }
};

} // namespace

// A binary file whose length (and header) says it holds more triangles than one model may is
// refused from its length, before its triangles are read, saying how many it holds; one at the
// limit is read. The limit is what a mesh can hold, so 46 million (more than a mesh takes, fewer
// than an arbitrary round bound) is refused too. Sparse files stand in for gigabytes of triangles.
TEST(KivoSTLParser, moreTrianglesThanTheLimitAreRefusedBeforeReading)
{
    const qint64 limit = KivoReadControl::kMaxTriangles;
    ASSERT_EQ(limit, (qint64(0x7FFFFFFF) - 64) / 16 / 3) << "one QVector4D per corner in one Qt 5 block";
    for (const qint64 count : {limit + 1, qint64(46000000), qint64(53687091)}) {
        QTemporaryFile temporary;
        ASSERT_TRUE(temporary.open());
        temporary.write(binarySTL({}, QByteArray(), count));
        if (!temporary.resize(84 + 50 * count))
            GTEST_SKIP() << "the temporary folder holds no sparse file of that size";
        temporary.close();
        CountingFile file(temporary.fileName());
        EXPECT_EQ(readStatus(file), 1) << count;
        const QString told = KivoReadControl::takeLastFailure();
        EXPECT_EQ(told,
                  QStringLiteral(" is too large: it holds %1 triangles, more than the %2 one model may have.")
                      .arg(count)
                      .arg(limit));
        EXPECT_LT(file.bytesRead, 4 << 20) << count << ": refused before its 2.5 GB of triangles are read";
    }
    // Below a lowered limit's worth of triangles the file is read.
    const QByteArray four = binarySTL(threeFacets() + threeFacets().mid(0, 3));
    EXPECT_EQ(parseBytes<KivoSTLParser>(four, nullptr, [](KivoReadControl& c) { c.setOutputLimit(12); }).status, -1);
    EXPECT_EQ(parseBytes<KivoSTLParser>(four, nullptr, [](KivoReadControl& c) { c.setOutputLimit(11); }).status, 1)
        << "twelve corners pass a limit of eleven";
}

TEST(KivoSTLParser, nonFiniteCornersDropTheirFacetsInBothForms)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    QVector<QVector3D> soup = cubeSoup();
    soup << QVector3D(0, 0, 0) << QVector3D(nan, 1, 0) << QVector3D(0, 1, 0);
    soup << QVector3D(0, 0, 0) << QVector3D(1, 0, 0) << QVector3D(0, -inf, 0);
    for (const QByteArray& bytes : {binarySTL(soup), asciiSTL(soup)}) {
        const Outcome out = parseSTL(bytes);
        ASSERT_EQ(out.status, -1);
        EXPECT_EQ(out.mesh.triangleCount(), 12) << "the cube without the two non-finite facets";
        for (unsigned int i : *out.mesh.indices) {
            const QVector3D p = out.mesh.vertices->at(int(i));
            EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z()));
        }
    }
    const QVector<QVector3D> allBad = {QVector3D(nan, 0, 0), QVector3D(1, 0, 0), QVector3D(0, 1, 0)};
    EXPECT_EQ(parseSTL(binarySTL(allBad)).status, 1) << "nothing usable remains";
    EXPECT_EQ(parseSTL(asciiSTL(allBad)).status, 1);
}

// A binary facet with two corners equal bit for bit collapses in any weld, so the reader leaves it
// out as it reads and counts it; a facet with a corner that is not finite is left to that rule
// instead. When nothing is kept, the refusal names every collapsed facet, as the loader would
// after the weld. Each row: what it is, the facets after the cube's (none: no cube), the kept
// triangles and the collapsed count when read, else the refusal.
TEST(KivoSTLParser, collapsedBinaryFacetsAreLeftOutWhileReadingAndCounted)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const QVector3D o(0, 0, 0), x(1, 0, 0), y(0, 1, 0), n(nan, 0, 0);
    struct Row
    {
        const char* name;
        bool cube;
        QVector<QVector3D> extra;
        int triangles;
        qint64 collapsed;
        QString failure;
    };
    const QString allCollapsed =
        QStringLiteral(" has no usable triangle: each of its %1 triangles has two corners at the same point.");
    const Row rows[] = {
        {"first two corners equal", true, {o, o, x}, 12, 1, {}},
        {"last two and first and last equal", true, {o, x, x, y, o, y}, 12, 2, {}},
        {"minus zero is another bit pattern: the weld decides", true, {o, QVector3D(-0.0f, 0, 0), x}, 13, 0, {}},
        {"a collapsed facet that is not finite counts as not finite", true, {n, n, x}, 12, 0, {}},
        {"every facet collapsed", false, {o, o, o, x, x, y}, -1, 0, allCollapsed.arg(2)},
        {"collapsed and non-finite ones, nothing else", false, {o, o, o, n, x, y}, -1, 0, allCollapsed.arg(1)},
        {"non-finite ones only", false, {n, x, y}, -1, 0, QStringLiteral(" has no usable triangle.")},
    };
    for (const Row& row : rows) {
        const QVector<QVector3D> soup = (row.cube ? cubeSoup() : QVector<QVector3D>()) + row.extra;
        KivoReadControl::takeLastFailure();
        const Outcome out = parseSTL(binarySTL(soup));
        if (row.triangles < 0) {
            EXPECT_EQ(out.status, 1) << row.name;
            EXPECT_EQ(KivoReadControl::takeLastFailure().toStdString(), row.failure.toStdString()) << row.name;
            continue;
        }
        ASSERT_EQ(out.status, -1) << row.name;
        EXPECT_EQ(out.mesh.triangleCount(), row.triangles) << row.name;
        EXPECT_EQ(out.mesh.droppedDegenerate, row.collapsed) << row.name;
        EXPECT_EQ(out.mesh.vertices->mid(0, 36), cubeSoup()) << row.name << ": the kept facets in file order";
    }
}

// A file of a million collapsed facets around one cube (a sparse file, its facets zero bytes)
// keeps arrays sized by the cube, not by its header's count.
TEST(KivoSTLParser, arraysFollowTheKeptFacetsNotTheHeaderCount)
{
    const qint64 facets = 1000000;
    QTemporaryFile temporary;
    ASSERT_TRUE(temporary.open());
    temporary.write(binarySTL(cubeSoup(), QByteArray(), facets));
    if (!temporary.resize(84 + 50 * facets))
        GTEST_SKIP() << "the temporary folder holds no sparse file of that size";
    temporary.close();
    QFile file(temporary.fileName());
    KivoReadControl control(file.fileName(), nullptr, nullptr);
    KivoSTLParser parser(control);
    const KivoRawMesh mesh = parser.read(file);
    EXPECT_EQ(mesh.triangleCount(), 12);
    EXPECT_EQ(mesh.droppedDegenerate, facets - 12);
    EXPECT_LT(mesh.vertices->capacity(), facets / 4) << "room for a fraction of the header's 3 million corners";
    EXPECT_LT(mesh.indices->capacity(), facets / 4);
}
