/*
 * Turns a mask into a PNG by way of runs of equal bytes. Spans and images are first reduced to
 * runs in the row order of the raw PNG data; that list is then walked twice by the same symbol
 * generator, once to count how often each Huffman symbol occurs and once to write the symbols.
 * Both walks must yield the same symbols, or the code tables would not match the data. The
 * compressed stream is finished before the chunks are assembled, since a chunk starts with its
 * length.
 */
#include "KivoMaskPng.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <queue>

namespace {

constexpr int kLiteralSymbols = 286; // 0-255 literals, 256 end of block, 257-285 lengths
constexpr int kEndOfBlock = 256;
constexpr int kMaxMatch = 258;
constexpr std::uint32_t kAdlerBase = 65521;

// Entry i is the shortest length that symbol 257 + i stands for; kLengthExtra[i] bits then add an
// offset. Length 12 falls to index 8 (base 11, one extra bit), so it is symbol 265 with extra
// value 1.
constexpr std::array<int, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// The order in which the code length code's lengths are stored.
constexpr std::array<int, 19> kCodeLengthOrder = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

struct Symbol
{
    std::uint16_t code;  // literal/length symbol, or code length symbol
    std::uint16_t extra; // the value of its extra bits
};

// Packs values into bytes starting at the lowest bit, as deflate demands. Fewer than 8 bits stay
// pending between calls, so the 64-bit buffer has room for a count of up to 32.
class BitWriter
{
public:
    explicit BitWriter(QByteArray& out)
        : m_out(out)
    {
    }
    void put(std::uint32_t bits, int count)
    {
        // `bits` must have nothing set at or above position `count`, because stray bits would be
        // ORed into the value that follows.
        m_buffer |= static_cast<std::uint64_t>(bits) << m_count;
        m_count += count;
        while (m_count >= 8) {
            m_out.append(static_cast<char>(m_buffer & 0xFF));
            m_buffer >>= 8;
            m_count -= 8;
        }
    }
    // Pads the last partial byte with zero bits. It has to run before the checksum is appended,
    // which starts on a byte boundary.
    void flush()
    {
        if (m_count > 0)
            m_out.append(static_cast<char>(m_buffer & 0xFF));
        m_buffer = 0;
        m_count = 0;
    }

private:
    QByteArray& m_out;
    std::uint64_t m_buffer = 0;
    int m_count = 0;
};

// Huffman code lengths of at most `limit` bits for the used symbols (frequency above 0). A lone
// used symbol gets length 1. Frequencies are halved until the lengths fit the limit.
std::vector<std::uint8_t> codeLengths(std::vector<std::uint32_t> frequencies, int limit)
{
    const int n = static_cast<int>(frequencies.size());
    std::vector<std::uint8_t> lengths(static_cast<std::size_t>(n), 0);
    // Each pass builds a new tree. The loop ends because halving drives the used frequencies
    // towards 1, where the tree is nearly balanced: 286 symbols then need at most 9 bits and 19
    // need at most 5, under the limits of 15 and 7 used here.
    for (;;) {
        struct Node
        {
            std::uint64_t weight;
            int left, right; // children, or -1 for a leaf
            int symbol;
        };
        std::vector<Node> nodes;
        using Entry = std::pair<std::uint64_t, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
        for (int s = 0; s < n; ++s)
            if (frequencies[s] > 0) {
                nodes.push_back({frequencies[s], -1, -1, s});
                queue.emplace(frequencies[s], static_cast<int>(nodes.size()) - 1);
            }
        if (nodes.empty())
            return lengths;
        // The merge loop would leave a lone leaf at depth 0, which means unused, hence the special
        // case.
        if (nodes.size() == 1) {
            lengths[static_cast<std::size_t>(nodes[0].symbol)] = 1;
            return lengths;
        }
        while (queue.size() > 1) {
            const Entry a = queue.top();
            queue.pop();
            const Entry b = queue.top();
            queue.pop();
            nodes.push_back({a.first + b.first, a.second, b.second, -1});
            queue.emplace(a.first + b.first, static_cast<int>(nodes.size()) - 1);
        }
        // Depths by walking down from the root (the last node); parents come after children.
        std::vector<int> depth(nodes.size(), 0);
        int deepest = 0;
        for (int i = static_cast<int>(nodes.size()) - 1; i >= 0; --i) {
            const Node& node = nodes[static_cast<std::size_t>(i)];
            if (node.left < 0) {
                lengths[static_cast<std::size_t>(node.symbol)] = static_cast<std::uint8_t>(depth[i]);
                deepest = std::max(deepest, depth[i]);
            } else {
                depth[static_cast<std::size_t>(node.left)] = depth[i] + 1;
                depth[static_cast<std::size_t>(node.right)] = depth[i] + 1;
            }
        }
        if (deepest <= limit)
            return lengths;
        // A used symbol must stay above zero or it would lose its code: 5, 2, 1 becomes 2, 1, 1.
        for (std::uint32_t& f : frequencies)
            if (f > 0)
                f = std::max<std::uint32_t>(1, f >> 1);
    }
}

// Canonical codes of the lengths, bit-reversed for the least-significant-bit-first stream.
std::vector<std::uint16_t> canonicalCodes(const std::vector<std::uint8_t>& lengths)
{
    std::array<int, 16> count{};
    for (const std::uint8_t l : lengths)
        ++count[l];
    // Unused symbols have length 0 and take no code space; counting them would shift the first
    // code of each length.
    count[0] = 0;
    std::array<int, 16> next{};
    int code = 0;
    for (int bits = 1; bits < 16; ++bits) {
        // The first code of a length follows the last code of the length before, with a zero bit
        // added. Lengths 2, 1, 3, 3 give first codes 0, 10 and 110 for one, two and three bits, so
        // the symbols get 10, 0, 110 and 111 before reversal.
        code = (code + count[bits - 1]) << 1;
        next[bits] = code;
    }
    std::vector<std::uint16_t> codes(lengths.size(), 0);
    for (std::size_t s = 0; s < lengths.size(); ++s) {
        const int l = lengths[s];
        if (l == 0)
            continue;
        int c = next[l]++;
        int reversed = 0;
        for (int b = 0; b < l; ++b) {
            reversed = (reversed << 1) | (c & 1);
            c >>= 1;
        }
        codes[s] = static_cast<std::uint16_t>(reversed);
    }
    return codes;
}

int lengthIndex(int length)
{
    return static_cast<int>(std::upper_bound(kLengthBase.begin(), kLengthBase.end(), length) - kLengthBase.begin())
        - 1;
}

// Calls visit(symbol) for every literal and distance-1 match of the runs, then the end of block.
template <class Visit> void forEachRunSymbol(const std::vector<KivoMaskPng::Run>& runs, Visit&& visit)
{
    // A run of 603 bytes becomes one literal, two matches of 258 and, for the 86 left, symbol 278
    // with extra value 3. The literal has to come first because a match at distance 1 copies the
    // byte just written.
    for (const KivoMaskPng::Run& run : runs) {
        if (run.length == 0)
            continue;
        visit(Symbol{run.value, 0});
        std::uint32_t rest = run.length - 1;
        if (rest >= kMaxMatch) {
            // The long stretches of black: one symbol repeated.
            const Symbol full{static_cast<std::uint16_t>(257 + kLengthBase.size() - 1), 0};
            for (; rest >= kMaxMatch; rest -= kMaxMatch)
                visit(full);
        }
        if (rest >= 3) {
            const int index = lengthIndex(static_cast<int>(rest));
            visit(Symbol{static_cast<std::uint16_t>(257 + index), static_cast<std::uint16_t>(rest - kLengthBase[index])});
            rest = 0;
        }
        for (; rest > 0; --rest)
            visit(Symbol{run.value, 0});
    }
    visit(Symbol{kEndOfBlock, 0});
}

// The code lengths of both trees as code length symbols (16-18 for runs).
std::vector<Symbol> lengthSymbols(const std::vector<std::uint8_t>& lengths)
{
    std::vector<Symbol> out;
    // The run is measured afresh at each step, so one longer than a symbol can hold is split: 150
    // zeros become symbol 18 with extra 127 (138 zeros) and symbol 18 with extra 1 (12 zeros).
    for (std::size_t i = 0; i < lengths.size();) {
        std::size_t run = 1;
        while (i + run < lengths.size() && lengths[i + run] == lengths[i])
            ++run;
        if (lengths[i] == 0 && run >= 3) {
            const std::size_t take = std::min<std::size_t>(run, 138);
            if (take >= 11)
                out.push_back({18, static_cast<std::uint16_t>(take - 11)});
            else
                out.push_back({17, static_cast<std::uint16_t>(take - 3)});
            i += take;
        } else if (lengths[i] != 0 && run >= 4) {
            // Symbol 16 repeats the length before it 3 to 6 times, so the length itself is written
            // first; that is why a run needs at least 4. Nine equal lengths become the length, a
            // repeat of 6, and then two single lengths.
            out.push_back({lengths[i], 0});
            const std::size_t take = std::min<std::size_t>(run - 1, 6);
            out.push_back({16, static_cast<std::uint16_t>(take - 3)});
            i += 1 + take;
        } else {
            out.push_back({lengths[i], 0});
            ++i;
        }
    }
    return out;
}

void appendBigEndian(QByteArray& out, quint32 value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    out.append(bytes, 4);
}

// The CRC covers type and data but not the length, so an empty chunk still has one, taken over its
// four type bytes.
void appendChunk(QByteArray& out, const char* type, const char* data, int size)
{
    appendBigEndian(out, static_cast<quint32>(size));
    const int start = out.size();
    out.append(type, 4);
    out.append(data, size);
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(out.constData() + start), static_cast<uInt>(size + 4));
    appendBigEndian(out, static_cast<quint32>(crc));
}

// Merges a run with an equal neighbour, also across row ends, since the filter byte is 0 like
// black: an all-black 10 × 2 mask is a single run of 22 bytes.
void addRun(std::vector<KivoMaskPng::Run>& runs, std::uint8_t value, std::uint32_t length)
{
    if (length == 0)
        return;
    if (!runs.empty() && runs.back().value == value)
        runs.back().length += length;
    else
        runs.push_back({value, length});
}

// The raw data has one filter byte per row, hence width + 1. The product is taken in 64 bits so
// that it cannot wrap before the comparison; 3840 × 2400 gives 9,218,400.
bool fitsTheFormat(int width, int height)
{
    return width > 0 && height > 0 && (static_cast<qint64>(width) + 1) * height < (qint64(1) << 31);
}

} // namespace

// The runs must add up to (width + 1) × height bytes, filter bytes included, as the size in the
// header is taken from the arguments and not from the runs.
QByteArray KivoMaskPng::encodeRuns(int width, int height, const std::vector<Run>& runs)
{
    if (!fitsTheFormat(width, height))
        return QByteArray();
    std::vector<std::uint32_t> literalFrequencies(kLiteralSymbols, 0);
    std::size_t symbolCount = 0;
    forEachRunSymbol(runs, [&](const Symbol& s) {
        ++literalFrequencies[s.code];
        ++symbolCount;
    });
    const std::vector<std::uint8_t> literalLengths = codeLengths(literalFrequencies, 15);
    // Every match has distance 1 (distance code 0): a tree of one code of one bit, which the
    // format allows, also when no match is made.
    const std::vector<std::uint8_t> distanceLengths = {1};
    // Trailing unused symbols are not stored, but the count stays at 257 or more: the end of block
    // symbol is always used.
    int literalCount = kLiteralSymbols;
    while (literalCount > 257 && literalLengths[static_cast<std::size_t>(literalCount - 1)] == 0)
        --literalCount;
    std::vector<std::uint8_t> allLengths(literalLengths.begin(), literalLengths.begin() + literalCount);
    allLengths.insert(allLengths.end(), distanceLengths.begin(), distanceLengths.end());
    const std::vector<Symbol> lengthCode = lengthSymbols(allLengths);
    std::vector<std::uint32_t> lengthFrequencies(19, 0);
    for (const Symbol& s : lengthCode)
        ++lengthFrequencies[s.code];
    // The code length code must be complete: a lone symbol gets a partner.
    if (std::count_if(lengthFrequencies.begin(), lengthFrequencies.end(), [](std::uint32_t f) { return f > 0; }) < 2)
        ++lengthFrequencies[lengthFrequencies[0] > 0 ? 1 : 0];
    const std::vector<std::uint8_t> lengthLengths = codeLengths(lengthFrequencies, 7);
    int lengthCount = 19;
    while (lengthCount > 4 && lengthLengths[static_cast<std::size_t>(kCodeLengthOrder[lengthCount - 1])] == 0)
        --lengthCount;

    const std::vector<std::uint16_t> literalCodes = canonicalCodes(literalLengths);
    const std::vector<std::uint16_t> lengthCodes = canonicalCodes(lengthLengths);

    QByteArray stream;
    stream.reserve(static_cast<int>(symbolCount / 3 + 1024));
    stream.append(char(0x78));
    stream.append(char(0xDA));
    BitWriter bits(stream);
    bits.put(1, 1); // the last block
    bits.put(2, 2); // dynamic Huffman codes
    bits.put(static_cast<std::uint32_t>(literalCount - 257), 5);
    bits.put(0, 5); // one distance code
    bits.put(static_cast<std::uint32_t>(lengthCount - 4), 4);
    for (int i = 0; i < lengthCount; ++i)
        bits.put(lengthLengths[static_cast<std::size_t>(kCodeLengthOrder[i])], 3);
    for (const Symbol& s : lengthCode) {
        bits.put(lengthCodes[s.code], lengthLengths[s.code]);
        if (s.code == 16)
            bits.put(s.extra, 2);
        else if (s.code == 17)
            bits.put(s.extra, 3);
        else if (s.code == 18)
            bits.put(s.extra, 7);
    }
    forEachRunSymbol(runs, [&](const Symbol& s) {
        bits.put(literalCodes[s.code], literalLengths[s.code]);
        if (s.code > kEndOfBlock) {
            const int index = s.code - 257;
            if (kLengthExtra[index] > 0)
                bits.put(s.extra, kLengthExtra[index]);
            bits.put(0, 1); // distance code 0: distance 1
        }
    });
    bits.flush();

    // Adler-32 of the raw stream, a run at a time: a run of L bytes of value v adds L·v to A and
    // L·A + v·L(L + 1)/2 to B.
    std::uint64_t a = 1, b = 0;
    // Three bytes of 255 from A = 1, B = 0 give B = 3·1 + 255·6 = 1533 and A = 1 + 765 = 766. B is
    // updated first because the formula needs A as it was before the run.
    for (const Run& run : runs) {
        const std::uint64_t length = run.length;
        // One of L and L + 1 is even; halving that one first keeps the division exact and the
        // product within 64 bits.
        const std::uint64_t triangle = (length % 2 == 0) ? (length / 2) * (length + 1) : length * ((length + 1) / 2);
        b = (b + (length % kAdlerBase) * a + run.value * (triangle % kAdlerBase)) % kAdlerBase;
        a = (a + run.value * (length % kAdlerBase)) % kAdlerBase;
    }
    appendBigEndian(stream, static_cast<quint32>((b << 16) | a));

    QByteArray out;
    out.reserve(stream.size() + 64);
    out.append("\x89PNG\r\n\x1a\n", 8);
    char header[13];
    const auto put32 = [](char* at, quint32 v) {
        at[0] = char(v >> 24);
        at[1] = char(v >> 16);
        at[2] = char(v >> 8);
        at[3] = char(v);
    };
    put32(header, static_cast<quint32>(width));
    put32(header + 4, static_cast<quint32>(height));
    header[8] = 8;  // bit depth
    header[9] = 0;  // grey
    header[10] = 0; // deflate
    header[11] = 0; // adaptive filtering
    header[12] = 0; // no interlace
    appendChunk(out, "IHDR", header, sizeof header);
    appendChunk(out, "IDAT", stream.constData(), stream.size());
    appendChunk(out, "IEND", nullptr, 0);
    return out;
}

QByteArray KivoMaskPng::encodeSpans(int width, int height, const std::vector<std::vector<Span>>& rows)
{
    if (!fitsTheFormat(width, height))
        return QByteArray();
    std::vector<Run> runs;
    for (int y = 0; y < height; ++y) {
        addRun(runs, 0, 1); // filter byte: none
        int x = 0;
        if (y < static_cast<int>(rows.size()))
            for (const Span& span : rows[static_cast<std::size_t>(y)]) {
                // x is the first pixel not yet written. Clamping to it and to the width keeps the
                // row at exactly `width` pixels whatever the spans hold; with width 10, a span [8,
                // 14) gives 8 black and 2 white.
                const int begin = std::max(x, std::min(span.begin, width));
                const int end = std::max(begin, std::min(span.end, width));
                addRun(runs, 0, static_cast<std::uint32_t>(begin - x));
                addRun(runs, 255, static_cast<std::uint32_t>(end - begin));
                x = end;
            }
        addRun(runs, 0, static_cast<std::uint32_t>(width - x));
    }
    return encodeRuns(width, height, runs);
}

QByteArray KivoMaskPng::encodeImage(const QImage& image)
{
    const QImage grey =
        image.format() == QImage::Format_Grayscale8 ? image : image.convertToFormat(QImage::Format_Grayscale8);
    const int width = grey.width();
    const int height = grey.height();
    if (!fitsTheFormat(width, height))
        return QByteArray();
    std::vector<Run> runs;
    for (int y = 0; y < height; ++y) {
        addRun(runs, 0, 1);
        const uchar* line = grey.constScanLine(y);
        int x = 0;
        while (x < width) {
            const uchar value = line[x];
            int end = x + 1;
            // Eight pixels at a time while they all repeat the value.
            std::uint64_t pattern = value;
            pattern |= pattern << 8;
            pattern |= pattern << 16;
            pattern |= pattern << 32;
            while (end + 8 <= width) {
                std::uint64_t word;
                std::memcpy(&word, line + end, 8);
                if (word != pattern)
                    break;
                end += 8;
            }
            // Finishes the run byte by byte: the equal pixels before a change inside the next
            // eight, or the fewer than eight left at the row's end.
            while (end < width && line[end] == value)
                ++end;
            addRun(runs, value, static_cast<std::uint32_t>(end - x));
            x = end;
        }
    }
    return encodeRuns(width, height, runs);
}
