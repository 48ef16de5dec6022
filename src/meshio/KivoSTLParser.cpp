#include "KivoSTLParser.h"

#include "KivoLargeArray.h"
#include "KivoLogCategories.h"
#include "KivoNumberText.h"
#include "KivoTextScanner.h"

#include <QDebug>
#include <QIODevice>
#include <QtEndian>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

constexpr int kWordWindow = 50;
// The 50 words of the ASCII test are looked for in this many bytes at most, so a binary file
// without whitespace is not read to its end just to find its first words.
constexpr qint64 kDetectBytes = 1 << 20;
constexpr int kReportInterval = 20480;
constexpr qint64 kHeaderSize = 84;
constexpr qint64 kFacetSize = 50;
constexpr qint64 kFacetNumbers = 48;

bool isFacetWord(std::string_view word)
{
    if (word.size() != 5)
        return false;
    static const char facet[] = "facet";
    for (int i = 0; i < 5; ++i) {
        const char c = word[std::size_t(i)];
        const char lower = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        if (lower != facet[i])
            return false;
    }
    return true;
}

// Soup indices 0 .. n-1 for n corners.
QSharedPointer<QVector<unsigned int>> soupIndices(int corners)
{
    auto indices = QSharedPointer<QVector<unsigned int>>::create();
    KivoLargeArray::reserve(*indices, std::size_t(corners));
    indices->resize(corners);
    std::iota(indices->begin(), indices->end(), 0u);
    return indices;
}

} // namespace

KivoSTLParser::KivoSTLParser(const KivoReadControl& control)
    : m_control(control)
{
}

bool KivoSTLParser::openForReading(QIODevice& file, bool throwOnFailure)
{
    if (file.isOpen())
        file.close();
    if (file.open(QIODevice::ReadOnly))
        return true;
    if (throwOnFailure)
        m_control.fail(QT_TRANSLATE_NOOP("KivoReadControl", " cannot be opened."));
    qCritical().noquote().nospace() << "Loading Error:" << m_control.fileName() << "  cannot be opened.";
    return false;
}

void KivoSTLParser::reportPosition(qint64 position) const
{
    if (m_fileSize > 0)
        m_control.report(double(position) / double(m_fileSize));
}

KivoRawMesh KivoSTLParser::read(QIODevice& file)
{
    if (isASCII(file)) {
        KivoRawMesh mesh = loadASCIIFile(file);
        m_control.dropNonFinite(mesh);
        return mesh;
    }
    if (isBinary(file)) {
        KivoRawMesh mesh = loadBinaryFile(file);
        // The read looked at every coordinate already: a second pass over them is only needed
        // when one was not finite.
        const qint64 nonFinite = m_binaryNonFinite ? mesh.dropNonFiniteTriangles() : 0;
        mesh.finite = !m_binaryNonFinite;
        mesh.droppedDegenerate = m_droppedDegenerate;
        // Told as the loader tells a file whose facets all collapse in the weld, and before the
        // weld is ever reached.
        if (mesh.triangleCount() == 0 && m_droppedDegenerate > 0)
            m_control.failEveryTriangleDegenerate(m_droppedDegenerate);
        if (mesh.triangleCount() == 0 && nonFinite > 0)
            m_control.fail(QT_TRANSLATE_NOOP("KivoReadControl", " has no usable triangle."));
        return mesh;
    }
    // Told apart for the user: nothing at all, a binary file cut short (its count announces more
    // triangles than the file holds), and anything else; a file that cannot be opened says so.
    openForReading(file, true);
    {
        KivoReadControl::DeviceGuard guard(file);
        m_fileSize = file.size();
    }
    if (m_fileSize == 0)
        m_control.fail(QT_TRANSLATE_NOOP("KivoReadControl", " is empty."));
    if (isCutShortBinary(file))
        m_control.fail(
            QT_TRANSLATE_NOOP("KivoReadControl", " is cut short: it ends before the triangles its header announces."));
    m_control.fail(QT_TRANSLATE_NOOP("KivoReadControl", " is not an ASCII or binary STL file."));
}

bool KivoSTLParser::isCutShortBinary(QIODevice& file)
{
    if (m_fileSize < kHeaderSize || !openForReading(file, false))
        return false;
    KivoReadControl::DeviceGuard guard(file);
    uchar countBytes[4];
    if (!file.seek(80) || file.read(reinterpret_cast<char*>(countBytes), 4) != 4)
        return false;
    const qint64 count = qFromLittleEndian<quint32>(countBytes);
    return count > 0 && kHeaderSize + kFacetSize * count > m_fileSize;
}

bool KivoSTLParser::isASCII(QIODevice& file)
{
    if (!openForReading(file, false))
        return false;
    KivoReadControl::DeviceGuard guard(file);
    m_fileSize = file.size();
    KivoTextScanner scanner(file, kDetectBytes);
    for (int i = 0; i < kWordWindow; ++i) {
        if (isFacetWord(scanner.nextWord())) {
            qCDebug(kivoMesh) << "ModelLoader: the file is an ascii stl";
            return true;
        }
    }
    return false;
}

bool KivoSTLParser::isBinary(QIODevice& file)
{
    if (!openForReading(file, false))
        return false;
    KivoReadControl::DeviceGuard guard(file);
    m_fileSize = file.size();
    if (m_fileSize < kHeaderSize || !file.seek(80))
        return false;
    uchar countBytes[4];
    if (file.read(reinterpret_cast<char*>(countBytes), 4) != 4)
        return false;
    // 64-bit, so a file of 4 GiB + 84 bytes does not pass for an empty one.
    const qint64 count = qFromLittleEndian<quint32>(countBytes);
    return kHeaderSize + kFacetSize * count == m_fileSize;
}

KivoRawMesh KivoSTLParser::loadASCIIFile(QIODevice& file)
{
    openForReading(file, true);
    KivoReadControl::DeviceGuard guard(file);
    if (m_fileSize <= 0)
        m_fileSize = file.size();

    // The header (normally "solid" and a name) is skipped up to the first facet.
    {
        KivoTextScanner finder(file, kDetectBytes);
        qint64 facetAt = -1;
        for (int i = 0; i < kWordWindow && facetAt < 0; ++i) {
            const std::string_view word = finder.nextWord();
            if (isFacetWord(word))
                facetAt = finder.wordOffset();
        }
        // Without a facet among them the parse starts after the window, where the finder is.
        if (!file.seek(facetAt >= 0 ? facetAt : finder.offset()))
            m_control.fail(QT_TRANSLATE_NOOP("KivoReadControl", " cannot be opened."));
    }

    KivoTextScanner scanner(file);
    auto vertices = QSharedPointer<QVector<QVector3D>>::create();
    // The parse is positional: keywords are read as words and not checked.
    auto skip = [&scanner](int words) {
        for (int i = 0; i < words; ++i)
            scanner.nextWord();
    };
    int counter = 0;
    for (;;) {
        const std::string_view first = scanner.nextWord();
        if (first == "endsolid" || scanner.atEnd())
            break;
        m_control.pollCancel("task is canceled");
        skip(4); // normal nx ny nz
        skip(2); // outer loop
        QVector3D corners[3];
        for (QVector3D& corner : corners) {
            skip(1); // vertex
            const float x = KivoNumberText::leadingFloat(scanner.nextWord());
            const float y = KivoNumberText::leadingFloat(scanner.nextWord());
            const float z = KivoNumberText::leadingFloat(scanner.nextWord());
            corner = QVector3D(x, y, z);
        }
        skip(2); // endloop endfacet
        if (++counter > kReportInterval) {
            reportPosition(file.pos());
            counter = 0;
        }
        m_control.checkVertexCount(qint64(vertices->size()) + 3);
        vertices->append(corners[0]);
        vertices->append(corners[1]);
        vertices->append(corners[2]);
    }
    qCDebug(kivoMesh) << "read file finished...";
    KivoRawMesh mesh;
    mesh.indices = soupIndices(vertices->size());
    mesh.vertices = vertices;
    return mesh;
}

KivoRawMesh KivoSTLParser::loadBinaryFile(QIODevice& file)
{
    openForReading(file, true);
    KivoReadControl::DeviceGuard guard(file);
    if (m_fileSize <= 0)
        m_fileSize = file.size();
    if (!file.seek(kHeaderSize)) {
        // Shorter than a header: nothing follows it.
        KivoRawMesh empty;
        empty.vertices = QSharedPointer<QVector<QVector3D>>::create();
        empty.indices = QSharedPointer<QVector<unsigned int>>::create();
        return empty;
    }

    m_binaryNonFinite = false;
    m_droppedDegenerate = 0;
    const qint64 expected = qMax<qint64>(0, (m_fileSize - kHeaderSize + kFacetSize - 1) / kFacetSize);
    // The file's length tells the triangle count before any is read: one past the limit is
    // refused here, not after gigabytes have been read in.
    if (expected > m_control.triangleLimit())
        m_control.failWithNumbers(
            QT_TRANSLATE_NOOP("KivoReadControl",
                              " is too large: it holds %1 triangles, more than the %2 one model may "
                              "have."),
            expected, m_control.triangleLimit());
    m_control.checkVertexCount(3 * expected);
    auto vertices = QSharedPointer<QVector<QVector3D>>::create();
    // Facets kept so far; a facet with two bitwise equal corners is left out as it is read.
    qint64 kept = 0;
    qint64 dropped = 0;
    qint64 facets = 0;

    // Large blocks, whole facets each; a facet cut by a block end is carried to the next one.
    constexpr qint64 kBlockFacets = 20000;
    std::vector<char> block(
        std::size_t(qBound<qint64>(kFacetSize, m_fileSize - kHeaderSize, kBlockFacets * kFacetSize)));
    qint64 held = 0;
    bool nonFinite = false;
    QVector3D* stored = nullptr;
    // Before `more` facets are taken: room for all of them past the kept ones. The array grows
    // with what is kept, not with the header's count, so a file of collapsed facets never holds
    // arrays of its size. An ordinary file keeps every facet of its first block and so gets its
    // whole count's room at the first growth; one that drops facets grows at the rate it keeps
    // them, doubling at least, so the copies stay linear.
    auto makeRoom = [&](qint64 more) {
        const qint64 needed = 3 * (kept + more);
        if (needed <= vertices->size())
            return;
        if (needed > vertices->capacity()) {
            qint64 room = 3 * qMin<qint64>(expected, kBlockFacets);
            if (facets > 0) {
                const qint64 keptShare = expected * kept / facets;
                room = qMin<qint64>(3 * expected, qMax<qint64>(2 * qint64(vertices->capacity()), 3 * keptShare));
            }
            m_control.checkVertexCount(needed);
            KivoLargeArray::reserve(*vertices, std::size_t(qMax(needed, room)));
        }
        vertices->resize(int(needed));
        stored = vertices->data();
    };
    // Takes `count` whole facets from `records`: pollCancel and progress once a block (a block of
    // 20,000 facets is read in well under a millisecond), the facets in a loop of their own.
    auto takeFacets = [&](const char* records, qint64 count) {
        m_control.pollCancel("task is canceled");
        reportPosition(kHeaderSize + kFacetSize * facets);
        makeRoom(count);
        QVector3D* out = stored + 3 * kept;
        qint64 keptHere = 0;
        qint64 droppedHere = 0;
        bool finiteHere = true;
        for (qint64 f = 0; f < count; ++f) {
            // The corners' bits, little-endian like the file, so bitwise equal corners and the
            // exponent of a value that is not finite show without a float operation or a branch.
            const char* record = records + kFacetSize * f + 12;
            std::uint32_t bits[9];
            std::memcpy(bits, record, sizeof(bits));
            // A corner's twelve bytes as eight and four.
            std::uint64_t head[3];
            for (int c = 0; c < 3; ++c)
                std::memcpy(&head[c], record + 12 * c, sizeof(head[c]));
            const auto same = [&bits, &head](int a, int b) {
                return ((head[a] ^ head[b]) | (bits[3 * a + 2] ^ bits[3 * b + 2])) == 0;
            };
            constexpr std::uint32_t kExponent = 0x7F800000u;
            bool finite = true;
            for (const std::uint32_t word : bits)
                finite &= (qFromLittleEndian(word) & kExponent) != kExponent;
            float numbers[9];
            std::memcpy(numbers, bits, sizeof(numbers));
            QVector3D* corner = out + 3 * keptHere;
            for (int c = 0; c < 3; ++c)
                corner[c] = QVector3D(qFromLittleEndian(numbers[3 * c]), qFromLittleEndian(numbers[3 * c + 1]),
                                      qFromLittleEndian(numbers[3 * c + 2]));
            // Bitwise equal corners weld into one whatever the weld's tolerance, so the facet
            // is dropped then anyway: it is written and not kept. One with a corner that is not
            // finite is left to the non-finite rule, which counts it apart.
            const bool collapsed = (same(0, 1) | same(1, 2) | same(0, 2)) & finite;
            droppedHere += collapsed;
            keptHere += !collapsed;
            finiteHere &= finite;
        }
        facets += count;
        kept += keptHere;
        dropped += droppedHere;
        nonFinite |= !finiteHere;
    };
    for (;;) {
        const qint64 got = file.read(block.data() + held, qint64(block.size()) - held);
        if (got <= 0)
            break;
        held += got;
        const qint64 whole = held / kFacetSize;
        takeFacets(block.data(), whole);
        const qint64 at = whole * kFacetSize;
        if (at > 0 && held > at)
            std::memmove(block.data(), block.data() + at, std::size_t(held - at));
        held -= at;
    }
    // The last facet may lack its two attribute bytes; fewer than its 48 number bytes is broken.
    if (held > 0) {
        if (held < kFacetNumbers)
            m_control.fail(QT_TRANSLATE_NOOP("KivoReadControl", " ends inside a triangle."));
        takeFacets(block.data(), 1);
    }
    vertices->resize(int(3 * kept));
    m_binaryNonFinite = nonFinite;
    m_droppedDegenerate = dropped;
    qCDebug(kivoMesh) << "readFile is finished";
    KivoRawMesh mesh;
    mesh.indices = soupIndices(vertices->size());
    mesh.vertices = vertices;
    return mesh;
}
