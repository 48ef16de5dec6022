#include "KivoSTLParser.h"

#include "KivoLargeArray.h"
#include "KivoLogCategories.h"
#include "KivoNumberText.h"
#include "KivoTextScanner.h"

#include <QDebug>
#include <QIODevice>
#include <QtEndian>

#include <cmath>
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
        if (m_binaryNonFinite)
            m_control.dropNonFinite(mesh);
        mesh.finite = !m_binaryNonFinite;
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
    KivoLargeArray::reserve(*vertices, std::size_t(3 * expected));
    vertices->resize(int(3 * expected));
    qint64 facets = 0;

    // Large blocks, whole facets each; a facet cut by a block end is carried to the next one.
    constexpr qint64 kBlockFacets = 20000;
    std::vector<char> block(
        std::size_t(qBound<qint64>(kFacetSize, m_fileSize - kHeaderSize, kBlockFacets * kFacetSize)));
    qint64 held = 0;
    int counter = 0;
    bool nonFinite = false;
    // Taken once: QVector::data() looks at the sharing count on every call.
    QVector3D* stored = vertices->data();
    auto takeFacet = [&](const char* record) {
        // A look at the flag is a call through the importer; every 4,096 facets is a fraction of
        // a millisecond apart.
        if ((facets & 0xFFF) == 0)
            m_control.pollCancel("task is canceled");
        if (++counter > kReportInterval) {
            reportPosition(kHeaderSize + kFacetSize * facets);
            counter = 0;
        }
        if (facets >= expected) {
            // The device gave more than its size promised.
            m_control.checkVertexCount(3 * (facets + 1));
            vertices->resize(int(3 * (facets + 1)));
            stored = vertices->data();
        }
        float numbers[9];
        std::memcpy(numbers, record + 12, sizeof(numbers));
        QVector3D* out = stored + 3 * facets;
        for (int c = 0; c < 3; ++c)
            out[c] = QVector3D(qFromLittleEndian(numbers[3 * c]), qFromLittleEndian(numbers[3 * c + 1]),
                               qFromLittleEndian(numbers[3 * c + 2]));
        for (int c = 0; c < 3; ++c)
            nonFinite |= !(std::isfinite(out[c].x()) && std::isfinite(out[c].y()) && std::isfinite(out[c].z()));
        ++facets;
    };
    for (;;) {
        const qint64 got = file.read(block.data() + held, qint64(block.size()) - held);
        if (got <= 0)
            break;
        held += got;
        qint64 at = 0;
        for (; held - at >= kFacetSize; at += kFacetSize)
            takeFacet(block.data() + at);
        if (at > 0 && held > at)
            std::memmove(block.data(), block.data() + at, std::size_t(held - at));
        held -= at;
    }
    // The last facet may lack its two attribute bytes; fewer than its 48 number bytes is broken.
    if (held > 0) {
        if (held < kFacetNumbers)
            m_control.fail(QT_TRANSLATE_NOOP("KivoReadControl", " ends inside a triangle."));
        takeFacet(block.data());
    }
    vertices->resize(int(3 * facets));
    m_binaryNonFinite = nonFinite;
    qCDebug(kivoMesh) << "readFile is finished";
    KivoRawMesh mesh;
    mesh.indices = soupIndices(vertices->size());
    mesh.vertices = vertices;
    return mesh;
}
