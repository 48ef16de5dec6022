#include "KivoOBJParser.h"

#include "KivoFlipFaceFuctor.h"
#include "KivoLargeArray.h"
#include "KivoLogCategories.h"
#include "KivoNumberText.h"
#include "KivoTextScanner.h"
#include "KivoTwoThreads.h"
#include "TriangleFunctor.h"
#include "TriangleIndexFunctor.h"

#include <QDebug>
#include <QIODevice>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <thread>

namespace {

constexpr int kLineReportInterval = 20480;
constexpr int kFaceReportInterval = 51200;
constexpr unsigned int kGlTriangles = 4;

// The vertex number of one face word: the first part between '/' separators.
std::string_view firstIndexPart(std::string_view word)
{
    std::size_t begin = 0;
    while (begin < word.size() && word[begin] == '/')
        ++begin;
    std::size_t end = begin;
    while (end < word.size() && word[end] != '/')
        ++end;
    return word.substr(begin, end - begin);
}

// The words of one line, each cut to KivoTextScanner::kMaxWord bytes as the scanner cuts them.
void splitWords(std::string_view line, std::vector<std::string_view>& words)
{
    const char* p = line.data();
    const char* const end = p + line.size();
    for (;;) {
        while (p < end && KivoTextScanner::isSpace(*p))
            ++p;
        if (p == end)
            return;
        const char* const start = p;
        while (p < end && !KivoTextScanner::isSpace(*p))
            ++p;
        words.emplace_back(start, std::min<std::size_t>(std::size_t(p - start), KivoTextScanner::kMaxWord));
    }
}

// The vertex of a "v" line. Missing numbers are 0, so the vertex numbering of the file holds.
QVector3D vertexOfLine(const std::vector<std::string_view>& words)
{
    float xyz[3] = {0.0f, 0.0f, 0.0f};
    for (std::size_t i = 1; i < 4 && i < words.size(); ++i)
        xyz[i - 1] = KivoNumberText::wholeFloatOrZero(words[i]);
    return QVector3D(xyz[0], xyz[1], xyz[2]);
}

// The number of a face word: 1-based, negative counting back from the vertices so far, 0 for
// "the corner before" (no number, or one outside the int range).
std::int64_t faceNumber(std::string_view word)
{
    std::int64_t n = 0;
    if (!KivoNumberText::wholeInt64(firstIndexPart(word), n) || n < std::numeric_limits<int>::min()
        || n > std::numeric_limits<int>::max())
        n = 0;
    return n;
}

// A block's face corner before the merge: the kind in the low two bits, a value above them.
enum CornerKind : std::int64_t
{
    kPreviousCorner = 0, // as the corner before it
    kAbsoluteCorner = 1, // value: the 0-based vertex
    kRelativeCorner = 2, // value: the 0-based vertex counted from the block's first vertex
};
std::int64_t encodeCorner(std::int64_t value, CornerKind kind)
{
    return value * 4 + kind;
}

// Whether the line that ends at data[q] (a line feed) goes on in the next one: its last word is
// "\". data[0] starts a line.
bool continuedBefore(const char* data, std::size_t q)
{
    std::size_t i = q;
    while (i > 0 && data[i - 1] != '\n' && KivoTextScanner::isSpace(data[i - 1]))
        --i;
    return i > 0 && data[i - 1] == '\\' && (i == 1 || KivoTextScanner::isSpace(data[i - 2]));
}

// The end of the last logical line that ends within data[0, size), 0 when none does.
std::size_t lastLineEnd(const char* data, std::size_t size)
{
    for (std::size_t q = size; q-- > 0;)
        if (data[q] == '\n' && !continuedBefore(data, q))
            return q + 1;
    return 0;
}

// The end of the first logical line that ends at or after `from`, `limit` at most.
std::size_t nextLineEnd(const char* data, std::size_t from, std::size_t limit)
{
    for (std::size_t q = from; q < limit; ++q) {
        const void* feed = std::memchr(data + q, '\n', limit - q);
        if (!feed)
            break;
        q = std::size_t(static_cast<const char*>(feed) - data);
        if (!continuedBefore(data, q))
            return q + 1;
    }
    return limit;
}

// The word that starts at or after p, up to end; empty at the end of the line.
std::string_view nextWord(const char*& p, const char* end)
{
    while (p < end && KivoTextScanner::isSpace(*p))
        ++p;
    const char* const start = p;
    while (p < end && !KivoTextScanner::isSpace(*p))
        ++p;
    return std::string_view(start, std::size_t(p - start));
}

// The number of the face word at p when it is the common kind: an optional '-' and up to nine
// digits, alone or before a '/' (what follows the '/' does not count). Moves p past the word;
// false, with p unchanged, for every other word, which faceNumber then reads. Nine digits stay
// within the int range faceNumber keeps, so both give the same number.
inline bool plainFaceNumber(const char*& p, const char* end, std::int64_t& n)
{
    const char* q = p;
    const bool negative = q < end && *q == '-';
    if (negative)
        ++q;
    const char* const digits = q;
    std::int64_t value = 0;
    for (; q < end && q - digits < 9 && static_cast<unsigned>(*q - '0') < 10u; ++q)
        value = 10 * value + (*q - '0');
    if (q == digits || (q < end && !KivoTextScanner::isSpace(*q) && *q != '/'))
        return false;
    while (q < end && !KivoTextScanner::isSpace(*q))
        ++q;
    if (q - p > KivoTextScanner::kMaxWord)
        return false;
    n = negative ? -value : value;
    p = q;
    return true;
}

// The coordinate word at p (spaces before it skipped) as wholeFloatOrZero reads it, converted
// where it lies instead of cut out first; p moves past it. False for a word longer than the
// scanner keeps.
inline bool coordinateWord(const char*& p, const char* end, float& value)
{
    while (p < end && KivoTextScanner::isSpace(*p))
        ++p;
    if (p == end)
        return true;
    const char* stop;
    float fast;
    if (*p != '+' && KivoNumberText::fastFloat(p, end, fast, stop)
        && (stop == end || KivoTextScanner::isSpace(*stop))) {
        if (stop - p > KivoTextScanner::kMaxWord)
            return false;
        value = fast;
        p = stop;
        return true;
    }
    const std::string_view word = nextWord(p, end);
    if (word.size() > std::size_t(KivoTextScanner::kMaxWord))
        return false;
    value = KivoNumberText::wholeFloatOrZero(word);
    return true;
}

// Whether the line's last word is "\": the line goes on in the next one.
bool endsContinued(const char* begin, const char* end)
{
    const char* q = end;
    while (q > begin && KivoTextScanner::isSpace(q[-1]))
        --q;
    return q > begin && q[-1] == '\\' && (q - 1 == begin || KivoTextScanner::isSpace(q[-2]));
}

// The fewest bytes a vertex line ("v 0 0 0") and a triangle line ("f 1 2 3") take, each with its
// line end.
constexpr qint64 kMinLineBytes = 8;

} // namespace

KivoOBJParser::KivoOBJParser(const KivoReadControl& control)
    : m_control(control)
    , m_cutter(control)
{
}

KivoRawMesh KivoOBJParser::read(QIODevice& file)
{
    auto vertices = QSharedPointer<QVector<QVector3D> >::create();
    auto indices = QSharedPointer<QVector<unsigned int> >::create();
    {
        FaceList faces;
        loadOBJ(file, *vertices, faces);
        if (!takeTriangles(faces, quint32(vertices->size()), *indices))
            trianglateMesh(faces, *vertices, *indices);
    }
    if (m_lostFaces.total() > 0 && indices->isEmpty())
        m_control.fail(QT_TRANSLATE_NOOP("KivoReadControl", " has no usable face."));
    KivoRawMesh mesh;
    mesh.vertices = vertices;
    mesh.indices = indices;
    mesh.lostFaces = m_lostFaces;
    // Before the vote: a non-finite corner would win every extreme.
    m_control.dropNonFinite(mesh);
    if (!vertices->isEmpty() && !indices->isEmpty())
        flipNormalsOutside(*vertices, *indices);
    return mesh;
}

void KivoOBJParser::loadOBJ(QIODevice& file, QVector<QVector3D>& vertices, FaceList& faces)
{
    if (file.isOpen())
        file.close();
    if (!file.open(QIODevice::ReadOnly))
        m_control.fail(QT_TRANSLATE_NOOP("KivoReadControl", " cannot be opened."));
    KivoReadControl::DeviceGuard guard(file);
    m_fileSize = file.size();
    m_hasPrevious = false;
    m_previousIndex = 0;

    // Growing the big arrays line by line copied each of them several times, and every copy
    // touched fresh pages; room for what the file could hold is taken at once instead (room never
    // written to costs address space only). Triangles are the common case; polygons grow the
    // corners as they come.
    if (m_fileSize > 0) {
        KivoLargeArray::reserveForText(vertices, m_fileSize, kMinLineBytes, m_control.outputLimit(), 1);
        KivoLargeArray::reserveForText(faces.corners, m_fileSize, kMinLineBytes, m_control.triangleLimit(), 3);
    }

    m_parsedInBlocks = false;
    if (!file.isSequential() && m_fileSize > qint64(m_blockBytes) && std::thread::hardware_concurrency() > 1) {
        if (loadInBlocks(file, vertices, faces)) {
            m_parsedInBlocks = true;
            return;
        }
        vertices.resize(0);
        faces.corners.clear();
        faces.starts.clear();
        faces.leadingTriangles = 0;
        m_hasPrevious = false;
        m_previousIndex = 0;
        if (!file.seek(0))
            m_control.fail(QT_TRANSLATE_NOOP("KivoReadControl", " cannot be opened."));
    }

    KivoTextScanner scanner(file);
    std::string text;
    std::vector<std::pair<quint32, quint32> > spans;
    std::vector<std::string_view> words;
    // Words of continued lines, kept until the logical line ends.
    std::vector<std::string> pending;
    qint64 pendingBytes = 0;
    int counter = 0;
    std::string_view line;
    for (;;) {
        const KivoTextScanner::Line got = scanner.nextLine(line);
        if (got == KivoTextScanner::Line::End)
            break;
        if (++counter > kLineReportInterval) {
            if (m_fileSize > 0)
                m_control.report(0.8 * double(file.pos()) / double(m_fileSize));
            counter = 0;
        }
        m_control.pollCancel("Loading is cancaled.", true);
        words.clear();
        if (got == KivoTextScanner::Line::Whole) {
            splitWords(line, words);
        } else {
            readLongLine(scanner, pending, text, spans);
            for (const auto& span : spans)
                words.emplace_back(text.data() + span.first, span.second);
        }
        const bool continued = !words.empty() && words.back() == "\\";
        if (continued)
            words.pop_back();
        if (continued || !pending.empty()) {
            // Only a face needs every word of a continued line; other lines need four at most.
            const bool face = pending.empty() ? !words.empty() && words.front() == "f" : pending.front() == "f";
            for (std::string_view w : words) {
                if (!face && pending.size() >= 4)
                    break;
                pending.emplace_back(w);
                pendingBytes += qint64(w.size()) + 1;
            }
            if (face && pending.size() > kMaxFaceCorners + 1)
                refuseLongFace();
            if (pendingBytes > kMaxLineBytes)
                refuseLongLine();
            if (continued)
                continue;
            pendingBytes = 0;
            words.assign(pending.begin(), pending.end());
            interpretLine(words, vertices, faces);
            pending.clear();
        } else if (!words.empty()) {
            interpretLine(words, vertices, faces);
        }
    }
}

bool KivoOBJParser::loadInBlocks(QIODevice& file, QVector<QVector3D>& vertices, FaceList& faces)
{
    // Two blocks at a time, cut after a logical line, the rest of the buffer carried to the next
    // round. The later block is parsed on a second thread; this one merges the later block of
    // the round before, then parses and merges the earlier block, which is made smaller by about
    // what a merge costs, so the merges (in file order) add no round of their own.
    constexpr std::size_t kEarlierPercent = 43;
    std::vector<char> buffer(2 * m_blockBytes);
    std::size_t held = 0;
    bool atEnd = false;
    qint64 consumed = 0;
    Block earlier;
    Block later[2];
    Block* waiting = nullptr; // the later block of the round before, parsed, not merged
    std::atomic<bool> stop{false};
    while (!atEnd || held > 0) {
        while (!atEnd && held < buffer.size()) {
            const qint64 got = file.read(buffer.data() + held, qint64(buffer.size() - held));
            if (got <= 0)
                atEnd = true;
            else
                held += std::size_t(got);
        }
        // The round before may have taken the last byte, when the file ends on a full buffer.
        if (held == 0)
            break;
        const char* data = buffer.data();
        const std::size_t cut = atEnd ? held : lastLineEnd(data, held);
        if (cut == 0)
            return false;
        const std::size_t middle = nextLineEnd(data, cut * kEarlierPercent / 100, cut);
        Block& next = waiting == &later[0] ? later[1] : later[0];
        Block* const previous = waiting;
        const bool parsed = KivoTwoThreads::runBoth(
            stop, [&] { return parseBlock(data + middle, data + cut, next); },
            [&] {
                if (previous)
                    mergeBlock(*previous, vertices, faces);
                if (!parseBlock(data, data + middle, earlier))
                    return false;
                mergeBlock(earlier, vertices, faces);
                return true;
            });
        m_control.pollCancel("Loading is cancaled.", true);
        if (!parsed)
            m_control.cancelled("Loading is cancaled.", true);
        waiting = &next;
        consumed += qint64(cut);
        if (m_fileSize > 0)
            m_control.report(0.8 * double(consumed) / double(m_fileSize));
        std::memmove(buffer.data(), buffer.data() + cut, held - cut);
        held -= cut;
    }
    if (waiting)
        mergeBlock(*waiting, vertices, faces);
    return true;
}

bool KivoOBJParser::parseCommonLine(const char* begin, const char* end, Block& block)
{
    // What splitWords and the interpretation give, without the word list: a line that goes on in
    // the next one or has a word the scanner would cut is left to them.
    if (endsContinued(begin, end))
        return false;
    const char* p = begin;
    while (p < end && KivoTextScanner::isSpace(*p))
        ++p;
    if (p == end || (*p != 'v' && *p != 'f') || (p + 1 < end && !KivoTextScanner::isSpace(p[1])))
        return false;
    if (*p++ == 'v') {
        float xyz[3] = {0.0f, 0.0f, 0.0f};
        for (float& value : xyz)
            if (!coordinateWord(p, end, value))
                return false;
        block.vertices.emplace_back(xyz[0], xyz[1], xyz[2]);
        return true;
    }
    const std::size_t first = block.corners.size();
    block.starts.push_back(first);
    const std::int64_t relativeBase = std::int64_t(block.vertices.size());
    for (;;) {
        while (p < end && KivoTextScanner::isSpace(*p))
            ++p;
        if (p == end)
            break;
        std::int64_t n;
        if (!plainFaceNumber(p, end, n)) {
            const std::string_view word = nextWord(p, end);
            if (word.size() > std::size_t(KivoTextScanner::kMaxWord)) {
                block.corners.resize(first);
                block.starts.pop_back();
                return false;
            }
            n = faceNumber(word);
        }
        block.corners.push_back(n > 0       ? encodeCorner(n - 1, kAbsoluteCorner)
                                    : n < 0 ? encodeCorner(n + relativeBase, kRelativeCorner)
                                            : encodeCorner(0, kPreviousCorner));
    }
    return true;
}

bool KivoOBJParser::parseBlock(const char* begin, const char* end, Block& block) const
{
    block.clear();
    std::vector<std::string_view> words, pending;
    auto interpret = [&block](const std::vector<std::string_view>& line) {
        if (line[0] == "v") {
            block.vertices.push_back(vertexOfLine(line));
        } else if (line[0] == "f") {
            block.starts.push_back(block.corners.size());
            for (std::size_t i = 1; i < line.size(); ++i) {
                const std::int64_t n = faceNumber(line[i]);
                block.corners.push_back(n > 0   ? encodeCorner(n - 1, kAbsoluteCorner)
                                        : n < 0 ? encodeCorner(n + std::int64_t(block.vertices.size()), kRelativeCorner)
                                                : encodeCorner(0, kPreviousCorner));
            }
        }
    };
    std::size_t lines = 0;
    for (const char* p = begin; p < end;) {
        if ((++lines & 0xFFF) == 0 && m_control.isCancelled())
            return false;
        const void* feed = std::memchr(p, '\n', std::size_t(end - p));
        const char* const lineEnd = feed ? static_cast<const char*>(feed) : end;
        if (pending.empty() && parseCommonLine(p, lineEnd, block)) {
            p = feed ? lineEnd + 1 : end;
            continue;
        }
        words.clear();
        splitWords(std::string_view(p, std::size_t(lineEnd - p)), words);
        p = feed ? lineEnd + 1 : end;
        // Continuations as the line walk takes them; a block never ends inside one.
        const bool continued = !words.empty() && words.back() == "\\";
        if (continued)
            words.pop_back();
        if (continued || !pending.empty()) {
            pending.insert(pending.end(), words.begin(), words.end());
            if (continued)
                continue;
            if (!pending.empty())
                interpret(pending);
            pending.clear();
        } else if (!words.empty()) {
            interpret(words);
        }
    }
    return true;
}

void KivoOBJParser::mergeBlock(const Block& block, QVector<QVector3D>& vertices, FaceList& faces)
{
    const qint64 vertexBase = vertices.size();
    if (!block.vertices.empty()) {
        m_control.checkVertexCount(vertexBase + qint64(block.vertices.size()));
        vertices.resize(int(vertexBase + qint64(block.vertices.size())));
        std::copy(block.vertices.begin(), block.vertices.end(), vertices.begin() + int(vertexBase));
    }
    const std::size_t cornerBase = std::size_t(faces.corners.size());
    for (std::size_t k = 0; k < block.starts.size(); ++k) {
        const std::size_t end = k + 1 < block.starts.size() ? block.starts[k + 1] : block.corners.size();
        if (end - block.starts[k] > kMaxFaceCorners)
            refuseLongFace();
        faces.add(cornerBase + block.starts[k], end - block.starts[k]);
    }
    if (block.corners.empty())
        return;
    faces.corners.resize(int(cornerBase + block.corners.size()));
    quint32* out = faces.corners.data() + cornerBase;
    for (const std::int64_t corner : block.corners) {
        const std::int64_t kind = corner & 3;
        const std::int64_t value = (corner - kind) / 4;
        *out++ = kind == kAbsoluteCorner ? resolveCorner(value, true)
            : kind == kRelativeCorner    ? resolveCorner(value + vertexBase, true)
                                         : resolveCorner(m_previousIndex, m_hasPrevious);
    }
}

void KivoOBJParser::refuseLongFace() const
{
    m_control.failWithNumber(QT_TRANSLATE_NOOP("KivoReadControl", " has a face of more than %1 corners."),
                             qint64(kMaxFaceCorners));
}

void KivoOBJParser::refuseLongLine() const
{
    m_control.failWithNumber(QT_TRANSLATE_NOOP("KivoReadControl", " has a line longer than %1 bytes."), kMaxLineBytes);
}

void KivoOBJParser::readLongLine(KivoTextScanner& scanner, const std::vector<std::string>& pending, std::string& text,
                                 std::vector<std::pair<quint32, quint32>>& spans) const
{
    text.clear();
    spans.clear();
    const qint64 limit = scanner.offset() + kMaxLineBytes;
    // Words of this line that can matter: every one of a face, four of a vertex line (keyword
    // included), the keyword alone of any other line, nothing more of a logical line that is
    // neither; the last word is looked at whatever it is, for the continuation mark.
    std::size_t wanted = 0;
    bool decided = !pending.empty();
    if (decided)
        wanted = pending.front() == "f" ? std::numeric_limits<std::size_t>::max()
            : pending.front() == "v"    ? 4 - std::min<std::size_t>(4, pending.size())
                                        : 0;
    std::size_t count = 0;
    bool lastKept = true;
    bool lastIsMark = false;
    std::string_view word;
    for (;;) {
        const KivoTextScanner::Token token = scanner.nextLineWord(word, limit);
        if (token == KivoTextScanner::Token::TooLong)
            refuseLongLine();
        if (token != KivoTextScanner::Token::Word)
            break;
        if ((++count & 0xFFF) == 0)
            m_control.pollCancel("Loading is cancaled.", true);
        if (!decided) {
            decided = true;
            wanted = word == "f" ? std::numeric_limits<std::size_t>::max() : word == "v" ? 4 : 1;
        }
        lastIsMark = word == "\\";
        lastKept = spans.size() < wanted;
        if (!lastKept)
            continue;
        if (pending.size() + spans.size() > kMaxFaceCorners + 1)
            refuseLongFace();
        spans.emplace_back(quint32(text.size()), quint32(word.size()));
        text.append(word);
    }
    if (lastIsMark && !lastKept) {
        spans.emplace_back(quint32(text.size()), 1u);
        text.push_back('\\');
    }
}

quint32 KivoOBJParser::resolveCorner(qint64 resolved, bool known)
{
    m_previousIndex = resolved;
    m_hasPrevious = known;
    return known && resolved >= 0 && resolved < qint64(kNoVertex) ? quint32(resolved) : kNoVertex;
}

void KivoOBJParser::interpretLine(const std::vector<std::string_view>& words, QVector<QVector3D>& vertices,
                                  FaceList& faces)
{
    if (words.empty())
        return;
    if (words[0] == "v") {
        m_control.checkVertexCount(qint64(vertices.size()) + 1);
        vertices.append(vertexOfLine(words));
    } else if (words[0] == "f") {
        if (words.size() > kMaxFaceCorners + 1)
            refuseLongFace();
        faces.add(std::size_t(faces.corners.size()), words.size() - 1);
        for (std::size_t i = 1; i < words.size(); ++i) {
            const std::int64_t n = faceNumber(words[i]);
            faces.corners.push_back(n > 0   ? resolveCorner(n - 1, true)
                                    : n < 0 ? resolveCorner(n + vertices.size(), true)
                                            : resolveCorner(m_previousIndex, m_hasPrevious));
        }
    }
}

void KivoOBJParser::trianglateMesh(const FaceList& faces, const QVector<QVector3D>& vertices,
                                   QVector<unsigned int>& indices)
{
    m_lostFaces = KivoLostFaces();
    m_cutter.reset();
    const std::size_t faceCount = faces.size();
    const quint32 vertexCount = quint32(vertices.size());
    // A face of m corners gives m - 2 triangles.
    if (std::size_t(faces.corners.size()) > 2 * faceCount) {
        const qint64 triangles = qint64(std::size_t(faces.corners.size()) - 2 * faceCount);
        KivoLargeArray::reserve(indices, std::size_t(3 * qMin(triangles, m_control.triangleLimit())));
    }
    int counter = 0;
    for (std::size_t k = 0; k < faceCount; ++k) {
        if (++counter > kFaceReportInterval) {
            m_control.report(0.8 + 0.2 * double(k) / double(faceCount));
            counter = 0;
        }
        m_control.pollCancel("task is canceled!");
        const std::size_t m = faces.cornerCount(k);
        if (m == 0)
            continue;
        const quint32* f = faces.face(k);
        if (m < 3) {
            ++m_lostFaces.fewCorners;
            continue;
        }
        bool usable = true;
        for (std::size_t i = 0; usable && i < m; ++i)
            usable = f[i] < vertexCount;
        if (!usable) {
            ++m_lostFaces.outOfRange;
            continue;
        }
        m_control.checkVertexCount(qint64(indices.size()) / 3 + qint64(m));
        if (m == 3) {
            indices.append(f[0]);
            indices.append(f[1]);
            indices.append(f[2]);
        } else if (m == 4) {
            m_cutter.cutQuad(f, vertices, indices);
        } else if (!m_cutter.clipEars(f, m, vertices, indices)) {
            ++m_lostFaces.selfCrossing;
            qCWarning(kivoMesh).noquote() << "Loading:" << m_control.fileName() << ": face" << k + 1 << "has" << m
                                          << "corners and crosses or touches itself, so no cut into triangles covers it"
                                          << "once. The face is left out.";
        }
    }
    qCDebug(kivoMesh) << " triangleate end.....";
}

bool KivoOBJParser::takeTriangles(FaceList& faces, quint32 vertexCount, QVector<unsigned int>& indices)
{
    const std::size_t faceCount = faces.size();
    if (faceCount == 0 || faceCount != faces.leadingTriangles || std::size_t(faces.corners.size()) != 3 * faceCount)
        return false;
    for (const quint32 corner : faces.corners)
        if (corner >= vertexCount)
            return false;
    m_control.pollCancel("task is canceled!");
    // The largest count the face-by-face walk checks.
    m_control.checkVertexCount(qint64(faceCount) + 2);
    m_lostFaces = KivoLostFaces();
    m_cutter.reset();
    indices = std::move(faces.corners);
    faces.corners = QVector<quint32>();
    faces.starts.clear();
    faces.leadingTriangles = 0;
    m_control.report(1.0);
    return true;
}

QVector<QVector3D> KivoOBJParser::vertexNormals(const QVector<QVector3D>& vertices,
                                                const QVector<unsigned int>& indices, const QVector<int>& wanted)
{
    // Only the wanted vertices' sums are kept: the vote needs fourteen of them, and a normal for
    // every vertex of a million-triangle scan cost a tenth of its load. Each sum still takes its
    // faces in file order, so it is the same as it would be for the whole mesh.
    QVector<QVector3D> sums(wanted.size());
    const int vertexCount = vertices.size();
    std::vector<int> slot(std::size_t(vertexCount), -1);
    for (int k = 0; k < wanted.size(); ++k)
        if (wanted[k] >= 0 && wanted[k] < vertexCount && slot[std::size_t(wanted[k])] < 0)
            slot[std::size_t(wanted[k])] = k;
    for (int t = 0; t + 2 < indices.size(); t += 3) {
        const unsigned int corner[3] = {indices[t], indices[t + 1], indices[t + 2]};
        if (corner[0] >= unsigned(vertexCount) || corner[1] >= unsigned(vertexCount)
            || corner[2] >= unsigned(vertexCount))
            continue;
        if (slot[corner[0]] < 0 && slot[corner[1]] < 0 && slot[corner[2]] < 0)
            continue;
        const QVector3D& a = vertices[int(corner[0])];
        const QVector3D n = QVector3D::crossProduct(vertices[int(corner[1])] - a, vertices[int(corner[2])] - a).normalized();
        for (unsigned int c : corner)
            if (slot[c] >= 0)
                sums[slot[c]] += n;
    }
    // A vertex wanted twice has its sum in its first place.
    QVector<QVector3D> normals(wanted.size());
    for (int k = 0; k < wanted.size(); ++k)
        if (wanted[k] >= 0 && wanted[k] < vertexCount) {
            normals[k] = sums[slot[std::size_t(wanted[k])]];
            normals[k].normalize();
        }
    return normals;
}

bool KivoOBJParser::flipNormalsOutside(const QVector<QVector3D>& vertices, QVector<unsigned int>& indices)
{
    const QVector3D directions[] = {
        QVector3D(1, 0, 0),   QVector3D(0, 1, 0),   QVector3D(0, 0, 1),  QVector3D(1, 1, 1).normalized(),
        QVector3D(-1, 1, 1).normalized(), QVector3D(-1, -1, 1).normalized(), QVector3D(1, -1, 1).normalized(),
    };
    constexpr float kSin5Degrees = 0.087155744f;
    // The lowest and highest vertex along each direction, -1 where there is none. All directions
    // in one pass over the vertices (seven passes were a tenth of a large file's read); the
    // heights are QVector3D::dotProduct's, term by term.
    constexpr int kDirections = int(std::size(directions));
    int lowest[kDirections], highest[kDirections];
    float low[kDirections], high[kDirections];
    std::fill(std::begin(lowest), std::end(lowest), -1);
    std::fill(std::begin(highest), std::end(highest), -1);
    std::fill(std::begin(low), std::end(low), 0.0f);
    std::fill(std::begin(high), std::end(high), 0.0f);
    for (int i = 0; i < vertices.size(); ++i) {
        const QVector3D& v = vertices[i];
        for (int k = 0; k < kDirections; ++k) {
            const QVector3D& d = directions[k];
            const float h = v.x() * d.x() + v.y() * d.y() + v.z() * d.z();
            if (!std::isfinite(h))
                continue; // a corner of a dropped triangle
            if (lowest[k] < 0) {
                lowest[k] = highest[k] = i;
                low[k] = high[k] = h;
            } else if (h < low[k]) {
                low[k] = h;
                lowest[k] = i;
            }
            if (h > high[k]) {
                high[k] = h;
                highest[k] = i;
            }
        }
    }
    QVector<int> extremes;
    for (int k = 0; k < kDirections; ++k)
        extremes << lowest[k] << highest[k];
    const QVector<QVector3D> normals = vertexNormals(vertices, indices, extremes);
    int votes = 0;
    for (int k = 0; k < int(std::size(directions)); ++k) {
        // An extreme vertex whose normal points into the body votes for a flip.
        if (QVector3D::dotProduct(normals[2 * k], directions[k]) > kSin5Degrees)
            ++votes;
        if (QVector3D::dotProduct(normals[2 * k + 1], directions[k]) < -kSin5Degrees)
            ++votes;
    }
    qCDebug(kivoMesh) << "voteCount: " << votes;
    if (votes >= int(std::size(directions)) / 2) {
        flipMesh(indices);
        qCDebug(kivoMesh) << "mesh is negetive.........";
        return true;
    }
    qCDebug(kivoMesh) << "mesh is positive........";
    return false;
}

void KivoOBJParser::flipMesh(QVector<unsigned int>& indices)
{
    QVector<unsigned int> flipped;
    flipped.reserve(indices.size());
    TriangleIndexFunctor<KivoFlipFaceFuctor> flipWalk;
    flipWalk.flippedIndices = &flipped;
    flipWalk.drawElements(kGlTriangles, indices.size(), indices.constData());
    indices = flipped;
}
