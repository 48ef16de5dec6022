// libFuzzer target of the XML pull reader's two parsers: the tokenizer and expat must accept and
// refuse the same inputs and give the same tokens. Both read the input after the whitespace
// filter, so expat also reads it as it is: the filter may change no outcome and drop nothing but
// the whitespace that starts a text. The one difference allowed is the tokenizer's
// wider idea of a name character above 0x7F: where only that is in question, the input is checked
// again with each well-formed multi-byte character spelled as ASCII letters.
#include "FuzzReader.h"
#include "KivoXmlDifferential.h"

#include <QByteArray>

#include <cstdlib>

namespace {

// The length of the well-formed UTF-8 sequence at `i` (RFC 3629, without U+FFFE and U+FFFF,
// which XML does not take), 0 when there is none. Written apart from the tokenizer's own check.
int sequence(const QByteArray& bytes, int i)
{
    const auto byte = [&](int k) { return k < bytes.size() ? static_cast<unsigned char>(bytes[k]) : 0u; };
    const unsigned lead = byte(i);
    const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || i + length > bytes.size())
        return 0;
    unsigned code = lead & (0x7Fu >> length);
    for (int k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    const unsigned least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE
        || code == 0xFFFF)
        return 0;
    return length;
}

QByteArray asciiNames(const QByteArray& bytes)
{
    // A leading byte-order mark is no name character: it stays, or the document would start
    // with text.
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    QByteArray out = bom ? bytes.left(3) : QByteArray();
    for (int i = bom ? 3 : 0; i < bytes.size();) {
        const int length = sequence(bytes, i);
        if (length > 0) {
            out.append(QByteArray(length, 'n'));
            i += length;
        } else {
            out.append(bytes[i++]);
        }
    }
    return out;
}

bool same(const KivoXmlDifferential::Walk& a, const KivoXmlDifferential::Walk& b)
{
    return a.end == b.end && (a.end != "END" || a.tokens == b.tokens);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(KivoFuzz::silence), true);
    Q_UNUSED(quiet);
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    using KivoXmlDifferential::walk;
    const auto ours = walk(bytes, KivoXmlPullReader::Parsing::Fast);
    const auto expat = walk(bytes, KivoXmlPullReader::Parsing::ExpatOnly);
    const auto raw = walk(bytes, KivoXmlPullReader::Parsing::ExpatUnfiltered);
    using KivoXmlDifferential::withoutLeadingSpace;
    if (raw.end != expat.end
        || (raw.end == "END" && withoutLeadingSpace(raw.tokens) != withoutLeadingSpace(expat.tokens)))
        std::abort();
    if (same(ours, expat))
        return 0;
    const QByteArray ascii = asciiNames(bytes);
    if (ours.end == "END" && expat.end == "INVALID" && ascii != bytes
        && same(walk(ascii, KivoXmlPullReader::Parsing::Fast), walk(ascii, KivoXmlPullReader::Parsing::ExpatOnly))
        && walk(ascii, KivoXmlPullReader::Parsing::ExpatOnly).end == "END")
        return 0;
    std::abort();
}
