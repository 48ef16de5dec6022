/*
 * Reads UTF-8 XML a chunk at a time and writes its start, end and text events straight into a
 * batch. parse() joins the chunk to the bytes left over from the one before, run() picks a routine
 * by the phase (start, prolog, content, epilog) and the next bytes, and that routine moves the
 * shared pointer past what it has consumed. A construct cut off by the end of a chunk gives
 * NeedMore, and its bytes are read again from its start with the next chunk. For an encoding, a
 * declaration or a document type it does not read, it gives Handover and leaves in m_handover the
 * bytes expat has to begin with. The phase, the open elements, the namespace bindings and an open
 * CDATA section carry over between calls, so the chunks must come in document order.
 */
#include "KivoXmlTokenizer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string_view>

namespace {

// One bit for each question the scanning loops ask, eight in all, so that a table entry fits in
// one byte. A byte without the bit is not necessarily wrong: it ends the quick loop, and the code
// after the loop decides.
enum : unsigned char
{
    kNameStart = 1 << 0, // ASCII letters and '_'
    kNameChar = 1 << 1,  // and digits, '.', '-'
    kTextChar = 1 << 2,  // text that needs no second look
    kValueChar = 1 << 3, // attribute value bytes that need no second look
    kCdataChar = 1 << 4, // CDATA section bytes that need no second look
    kSpace = 1 << 5,
    kCommentChar = 1 << 6, // comment bytes that need no second look
    kPiChar = 1 << 7,      // processing instruction bytes that need no second look
};

// Evaluated at compile time. The entries from 0x80 up stay 0, so the quick loops stop at a
// non-ASCII byte and character() gets to check its UTF-8 sequence.
constexpr std::array<unsigned char, 256> classes()
{
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 0x80; ++c) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool nameChar = letter || (c >= '0' && c <= '9') || c == '.' || c == '-';
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        const bool printable = c >= 0x20;
        unsigned char bits = 0;
        if (letter)
            bits |= kNameStart;
        if (nameChar)
            bits |= kNameChar;
        // A carriage return is left out because line ends are rewritten to a line feed, and ']'
        // because it may begin "]]>".
        if ((printable && c != '<' && c != '&' && c != ']') || c == '\t' || c == '\n')
            bits |= kTextChar;
        // Tab, line feed and carriage return are left out since each becomes a space in a value.
        // Both quotes are left out because the table cannot know which one closes the value.
        if (printable && c != '<' && c != '&' && c != '"' && c != '\'')
            bits |= kValueChar;
        // '<' and '&' are plain characters inside a section, unlike in text.
        if ((printable && c != ']') || c == '\t' || c == '\n')
            bits |= kCdataChar;
        if (space)
            bits |= kSpace;
        // A carriage return may pass here and in an instruction: neither produces a token, so
        // there is no line end to rewrite.
        if ((printable && c != '-') || space)
            bits |= kCommentChar;
        if ((printable && c != '?') || space)
            bits |= kPiChar;
        table[std::size_t(c)] = bits;
    }
    return table;
}
constexpr std::array<unsigned char, 256> kClasses = classes();

inline bool is(char c, unsigned char bits)
{
    // The cast keeps a byte above 0x7F from becoming a negative index where char is signed.
    return (kClasses[static_cast<unsigned char>(c)] & bits) != 0;
}

// Whether [p, end) starts with `literal`: 1 it does, 0 it does not, -1 too short to tell.
int startsWith(const char* p, const char* end, std::string_view literal)
{
    const std::size_t available = std::size_t(end - p);
    const std::size_t n = std::min(available, literal.size());
    // Comparing just the bytes at hand settles a mismatch early: "<!D" against "<!--" is 0 at its
    // third byte, while "<!-" is -1 and has to wait for more input.
    if (std::memcmp(p, literal.data(), n) != 0)
        return 0;
    return n == literal.size() ? 1 : -1;
}

// The length of the well-formed UTF-8 character at `s` (a byte above 0x7F), as expat takes it:
// no overlong forms, no surrogates, nothing above U+10FFFF, and neither U+FFFE nor U+FFFF. 0 when
// it is not one, -1 when the input ends inside it.
int utf8Length(const char* s, const char* end)
{
    // Reads the first byte unasked, so `s` must lie before `end`. Each later byte is judged before
    // the one after it is missed: a wrong second byte gives 0 even when the third has not come
    // yet.
    const auto* u = reinterpret_cast<const unsigned char*>(s);
    const std::ptrdiff_t available = end - s;
    const unsigned lead = u[0];
    const auto follows = [](unsigned byte) { return (byte & 0xC0) == 0x80; };
    // 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could only begin overlong forms, and from
    // 0xF5 on the character would lie above U+10FFFF.
    if (lead < 0xC2 || lead > 0xF4)
        return 0;
    if (available < 2)
        return -1;
    const unsigned second = u[1];
    if (lead < 0xE0)
        return follows(second) ? 2 : 0;
    if (lead < 0xF0) {
        // After 0xE0 a second byte below 0xA0 would spell a character below U+0800 in three bytes;
        // after 0xED one above 0x9F would be a surrogate (ED A0 80 is U+D800).
        if (lead == 0xE0       ? second < 0xA0 || second > 0xBF
                : lead == 0xED ? second < 0x80 || second > 0x9F
                               : !follows(second))
            return 0;
        if (available < 3)
            return -1;
        const unsigned third = u[2];
        // EF BF BE and EF BF BF are U+FFFE and U+FFFF.
        if (!follows(third) || (lead == 0xEF && second == 0xBF && third > 0xBD))
            return 0;
        return 3;
    }
    // After 0xF0 a second byte below 0x90 would be an overlong form; after 0xF4 one above 0x8F
    // would pass the last character (F4 90 80 80 would be U+110000).
    if (lead == 0xF0       ? second < 0x90 || second > 0xBF
            : lead == 0xF4 ? second < 0x80 || second > 0x8F
                           : !follows(second))
        return 0;
    if (available < 3)
        return -1;
    if (!follows(u[2]))
        return 0;
    if (available < 4)
        return -1;
    return follows(u[3]) ? 4 : 0;
}

// A character reference's number names an XML character.
bool xmlChar(std::uint32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c < 0xD800) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// Does not check `c`; reference() has put it through xmlChar() before. Example: 0x20AC takes the
// three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, std::uint32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Only `a` is folded, and only its ASCII letters, so `b` has to be given in lower case.
bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (x != b[i])
            return false;
    }
    return true;
}

// The XML declaration from "<?xml" up to (without) its "?>", in the one layout the tokenizer
// reads: version "1.0", then optionally an encoding and a standalone flag. False for anything
// else (expat then reads the document); `ascii` tells a declared US-ASCII.
bool readDeclaration(const char* q, const char* end, bool* ascii)
{
    // `end` points at the closing "?>", and the caller has already matched these five bytes.
    q += 5;
    const auto spaces = [&] {
        const char* from = q;
        while (q < end && is(*q, kSpace))
            ++q;
        return q > from;
    };
    // One pseudo-attribute `key`; q stays where it was when the next one is another.
    const auto pseudo = [&](std::string_view key, std::string_view* value) {
        // White space is required before the key, and a failed try puts q back in front of it.
        // With version="1.0" standalone="yes" the try for "encoding" fails at the 's' and returns
        // to the space, which the try for "standalone" then needs.
        const char* from = q;
        if (!spaces() || std::size_t(end - q) < key.size() || std::string_view(q, key.size()) != key) {
            q = from;
            return false;
        }
        q += key.size();
        spaces();
        if (q == end || *q != '=') {
            q = from;
            return false;
        }
        ++q;
        spaces();
        if (q == end || (*q != '"' && *q != '\'')) {
            q = from;
            return false;
        }
        const char quote = *q++;
        const char* start = q;
        while (q < end && *q != quote)
            ++q;
        if (q == end) {
            q = from;
            return false;
        }
        *value = std::string_view(start, std::size_t(q - start));
        ++q;
        return true;
    };
    std::string_view version, encoding, standalone;
    if (!pseudo("version", &version) || version != "1.0")
        return false;
    *ascii = false;
    // Without an encoding the document counts as UTF-8. Another encoding than these two returns
    // false, which leaves the document to expat.
    if (pseudo("encoding", &encoding)) {
        if (equalsIgnoringCase(encoding, "us-ascii"))
            *ascii = true;
        else if (!equalsIgnoringCase(encoding, "utf-8"))
            return false;
    }
    if (pseudo("standalone", &standalone) && standalone != "yes" && standalone != "no")
        return false;
    // Whatever is still left, such as an unknown key, keys in another order or a malformed one,
    // makes this false, so expat gives the verdict on it.
    spaces();
    return q == end;
}

} // namespace

KivoXmlTokenizer::KivoXmlTokenizer() = default;

// `last` marks the end of the input: what is unfinished then is a failure rather than a wait.
// Events added before an error stay in the batch.
KivoXmlTokenizer::Outcome KivoXmlTokenizer::parse(const char* data, std::size_t size, bool last, Batch& batch)
{
    // Numbers the calls. endTag() compares it with the number noted at the start tag to tell
    // whether a stored name offset belongs to the arena of the present batch.
    ++m_batch;
    const bool carried = !m_pending.empty();
    const char* begin = data;
    const char* end = data + size;
    // With nothing left over the chunk is parsed where it lies, without a copy. Otherwise the
    // pointers run through m_pending, which must not change until run() has returned.
    if (carried) {
        m_pending.append(data, size);
        begin = m_pending.data();
        end = begin + m_pending.size();
    }
    const char* p = begin;
    const Step step = run(p, end, last, batch);
    switch (step) {
    case Step::Error:
        m_pending.clear();
        return Outcome::Failed;
    // The routine that asked for the handover has copied its bytes to m_handover, so the leftover
    // can go.
    case Step::Handover:
        m_pending.clear();
        return Outcome::Handover;
    case Step::NeedMore:
        if (last) {
            m_pending.clear();
            return Outcome::Failed;
        }
        // p stands at the start of what could not be finished. If a chunk ends in <vertex x="1
        // these 12 bytes are kept, and the next call reads the tag again from its '<'.
        if (carried)
            m_pending.erase(0, std::size_t(p - begin));
        else
            m_pending.assign(p, end);
        return Outcome::More;
    case Step::Done:
        break;
    }
    m_pending.clear();
    if (!last)
        return Outcome::More;
    // The input is a whole document only once the root element has closed. An empty input never
    // leaves the start phase and therefore fails.
    return m_phase == Phase::Epilog && !m_inCdata ? Outcome::Finished : Outcome::Failed;
}

KivoXmlTokenizer::Step KivoXmlTokenizer::run(const char*& p, const char* end, bool last, Batch& batch)
{
    while (p < end) {
        Step step = Step::Done;
        // Asked first, because '<' and '&' are text inside a section, and the section may have
        // been opened in an earlier chunk.
        if (m_inCdata) {
            step = text(p, end, last, batch);
        } else if (m_phase == Phase::Content) {
            if (*p != '<') {
                step = text(p, end, last, batch);
            } else if (end - p < 2) {
                return Step::NeedMore;
            } else if (p[1] == '/') {
                step = endTag(p, end, batch);
            } else if (p[1] == '?') {
                step = instruction(p, end);
            } else if (p[1] == '!') {
                // The two openings are told apart as soon as the bytes allow: "<!" and "<!-" wait
                // for more, "<![CD" can only become a section and waits too, and "<!DOCTYPE"
                // inside an element is an error.
                if (const int comment = startsWith(p, end, "<!--"); comment != 0) {
                    step = comment > 0 ? this->comment(p, end) : Step::NeedMore;
                } else if (const int section = startsWith(p, end, "<![CDATA["); section > 0) {
                    // The opening is consumed at once, so the section's text can be handed out
                    // piece by piece across chunks instead of being held until "]]>" comes.
                    p += 9;
                    m_inCdata = true;
                } else {
                    step = section < 0 ? Step::NeedMore : Step::Error;
                }
            } else {
                step = startTag(p, end, batch);
            }
        } else if (m_phase == Phase::Start) {
            step = start(p, end, last);
        } else if (is(*p, kSpace)) {
            // White space before and after the root element yields no token; other text there is
            // an error.
            while (p < end && is(*p, kSpace))
                ++p;
        } else if (*p == '<') {
            step = prologMarkup(p, end, last, batch);
        } else {
            step = Step::Error;
        }
        // A step that is Done has moved p or, in start() without a byte order mark or declaration,
        // has changed the phase, so the loop always gets on.
        if (step != Step::Done)
            return step;
    }
    return Step::Done;
}

// Reads the byte order mark and the XML declaration. Nothing is consumed or noted as long as it
// answers NeedMore, so it can begin afresh with more bytes. The caller must have at least one
// byte.
KivoXmlTokenizer::Step KivoXmlTokenizer::start(const char*& p, const char* end, bool last)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    const std::ptrdiff_t available = end - p;
    if (available < 4 && !last)
        return Step::NeedMore;
    // UTF-16 (with a byte order mark or without: a NUL among the first two bytes) and whatever
    // else a byte order mark may announce.
    if (u[0] == 0 || u[0] == 0xFE || u[0] == 0xFF || (available > 1 && u[1] == 0)) {
        // p is still at the first byte of the document here, so expat gets the input from its very
        // beginning.
        m_handover.assign(p, end);
        return Step::Handover;
    }
    const std::ptrdiff_t bom = available >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF ? 3 : 0;
    const char* d = p + bom;
    const int declaration = startsWith(d, end, "<?xml");
    if (declaration < 0 && !last)
        return Step::NeedMore;
    if (declaration > 0) {
        if (end - d < 6 && !last)
            return Step::NeedMore;
        // "<?xml" counts as the declaration only with white space or '?' after it.
        // "<?xml-stylesheet" is an ordinary instruction and falls through to the prolog.
        if (end - d >= 6 && (is(d[5], kSpace) || d[5] == '?')) {
            const char* close = d + 5;
            while (close + 1 < end && !(close[0] == '?' && close[1] == '>'))
                ++close;
            // No "?>" yet: wait for it, or at the end of the input let expat judge the broken
            // declaration.
            if (close + 1 >= end) {
                if (!last)
                    return Step::NeedMore;
                m_handover.assign(p, end);
                return Step::Handover;
            }
            if (!readDeclaration(d, close, &m_ascii)) {
                m_handover.assign(p, end);
                return Step::Handover;
            }
            // The byte order mark and the declaration are kept because a document type met later
            // sends expat over the document, and it has to see them first.
            m_head.assign(p, std::size_t(close + 2 - p));
            p = close + 2;
            m_phase = Phase::Prolog;
            return Step::Done;
        }
    }
    // Without a declaration only the mark, if there is one, is kept; p steps over it so that the
    // prolog begins at markup or white space.
    m_head.assign(p, std::size_t(bom));
    p = d;
    m_phase = Phase::Prolog;
    return Step::Done;
}

// Handles markup outside the root element, before it as well as after it; the phase decides
// whether a document type or a start tag is still allowed.
KivoXmlTokenizer::Step KivoXmlTokenizer::prologMarkup(const char*& p, const char* end, bool last, Batch& batch)
{
    Q_UNUSED(last);
    if (end - p < 2)
        return Step::NeedMore;
    switch (p[1]) {
    case '?':
        return instruction(p, end);
    case '/':
        return Step::Error;
    case '!': {
        const int comment = startsWith(p, end, "<!--");
        if (comment > 0)
            return this->comment(p, end);
        // After the root element the answer is 0, so a document type there ends up as an error and
        // not as a handover.
        const int doctype = m_phase == Phase::Prolog ? startsWith(p, end, "<!DOCTYPE") : 0;
        if (doctype > 0) {
            // expat reads the rest: the declaration first (its encoding and standalone flag
            // count), then from the document type on; what lay between holds no token.
            m_handover = m_head;
            m_handover.append(p, std::size_t(end - p));
            return Step::Handover;
        }
        return comment < 0 || doctype < 0 ? Step::NeedMore : Step::Error;
    }
    default:
        // A start tag in the epilog would be a second root element.
        return m_phase == Phase::Prolog ? startTag(p, end, batch) : Step::Error;
    }
}

// Checks one character that begins with a byte above 0x7F and steps over it; p stays put unless
// the answer is Done. In a document declared as US-ASCII such a byte is an error.
KivoXmlTokenizer::Step KivoXmlTokenizer::character(const char*& p, const char* end) const
{
    if (m_ascii)
        return Step::Error;
    const int length = utf8Length(p, end);
    if (length == 0)
        return Step::Error;
    if (length < 0)
        return Step::NeedMore;
    p += length;
    return Step::Done;
}

// A name in namespace mode: an NCName, or two joined by one colon when `qualified`. `colon` is
// the colon's offset, 0 when there is none.
KivoXmlTokenizer::Step KivoXmlTokenizer::name(const char*& p, const char* end, bool qualified,
                                              std::uint32_t* colon) const
{
    // Works on a copy, so that p still marks the start of the name when more input is needed.
    const char* q = p;
    bool first = true;
    *colon = 0;
    for (;;) {
        // A name that touches the end may go on in the next chunk. On the last chunk this is a
        // truncated document, as no construct ends with a name.
        if (q == end)
            return Step::NeedMore;
        const char c = *q;
        if (static_cast<unsigned char>(c) < 0x80) {
            if (is(c, first ? kNameStart : kNameChar)) {
                ++q;
                first = false;
                continue;
            }
            // In "m:id" the colon's offset is 1, and what follows must begin like a name again, so
            // "m:" before a space and "m::id" are errors. In "a:b:c" the name ends before the
            // second colon, which the caller then refuses as an unexpected character.
            if (c == ':' && qualified && !first && *colon == 0) {
                *colon = std::uint32_t(q - p);
                ++q;
                first = true;
                continue;
            }
            if (first)
                return Step::Error;
            break;
        }
        const Step step = character(q, end);
        if (step != Step::Done)
            return step;
        first = false;
    }
    p = q;
    return Step::Done;
}

// Resolves the reference at p, which points at '&', into `out`. p moves past the ';' only when the
// answer is Done, so a reference cut by a chunk is read again whole.
KivoXmlTokenizer::Step KivoXmlTokenizer::reference(const char*& p, const char* end, std::string& out) const
{
    out.clear();
    const char* q = p + 1;
    if (q == end)
        return Step::NeedMore;
    if (*q == '#') {
        ++q;
        if (q == end)
            return Step::NeedMore;
        const bool hex = *q == 'x';
        if (hex)
            ++q;
        const char* digits = q;
        // The value is held at 0x110000, which xmlChar() refuses, so a long run of digits cannot
        // wrap around: without the limit &#4294967361; would come out as 65, the letter A.
        std::uint32_t value = 0;
        for (;; ++q) {
            if (q == end)
                return Step::NeedMore;
            const char c = *q;
            std::uint32_t digit;
            if (c >= '0' && c <= '9')
                digit = std::uint32_t(c - '0');
            else if (hex && c >= 'a' && c <= 'f')
                digit = std::uint32_t(c - 'a' + 10);
            else if (hex && c >= 'A' && c <= 'F')
                digit = std::uint32_t(c - 'A' + 10);
            else
                break;
            // Past the last character there is no need to count on.
            value = std::min<std::uint32_t>(value * (hex ? 16 : 10) + digit, 0x110000);
        }
        // Refuses a reference without digits ("&#;"), without its semicolon, or to a number that
        // is no XML character, such as "&#0;".
        if (q == digits || *q != ';' || !xmlChar(value))
            return Step::Error;
        appendUtf8(out, value);
        p = q + 1;
        return Step::Done;
    }
    std::uint32_t colon = 0;
    const Step step = name(q, end, false, &colon);
    if (step != Step::Done)
        return step;
    if (q == end)
        return Step::NeedMore;
    if (*q != ';')
        return Step::Error;
    const std::string_view entity(p + 1, std::size_t(q - p - 1));
    // Without a document type only the predefined entities are known.
    if (entity == "lt")
        out = "<";
    else if (entity == "gt")
        out = ">";
    else if (entity == "amp")
        out = "&";
    else if (entity == "quot")
        out = "\"";
    else if (entity == "apos")
        out = "'";
    else
        return Step::Error;
    p = q + 1;
    return Step::Done;
}

// Hands out text up to the next '<', the end of the section or the end of the chunk. One text may
// therefore come as several Characters events, also around references and line ends.
KivoXmlTokenizer::Step KivoXmlTokenizer::text(const char*& p, const char* end, bool last, Batch& batch)
{
    // Text and a CDATA section differ in what ends them and in the references; line ends, the
    // characters and "]]>" are checked alike.
    const bool section = m_inCdata;
    const unsigned char plain = section ? kCdataChar : kTextChar;
    const char* q = p;
    const char* run = p;
    // Adds the bytes between `run` and q that can be copied as they are. A branch that goes on
    // after a flush has to move `run` behind what it handled, or the same text would be added
    // twice.
    const auto flush = [&] {
        if (q > run)
            batch.addText(run, std::size_t(q - run));
    };
    for (;;) {
        while (q < end && is(*q, plain))
            ++q;
        // Text is delivered at the end of a chunk rather than kept, so its length does not matter
        // to the leftover.
        if (q == end) {
            flush();
            p = q;
            return Step::Done;
        }
        const char c = *q;
        if (c == '<' && !section) {
            flush();
            p = q;
            return Step::Done;
        }
        if (c == '&' && !section) {
            flush();
            const Step step = reference(q, end, m_decoded);
            // p goes to the '&': the text before it has been delivered, and only the reference is
            // read again with the next chunk.
            if (step != Step::Done) {
                p = q;
                return step;
            }
            batch.addText(m_decoded.data(), m_decoded.size());
            run = q;
        } else if (c == '\r') {
            flush();
            // The carriage return may be the first half of a CR LF. If "1\r" and "\n2" come in two
            // chunks, waiting here gives one line feed and not two.
            if (q + 1 == end && !last) {
                p = q;
                return Step::NeedMore;
            }
            batch.addText("\n", 1);
            ++q;
            if (q < end && *q == '\n')
                ++q;
            run = q;
        } else if (c == ']') {
            // "]]>" ends a section and may not stand in text; the last two brackets wait for what
            // follows them.
            if (end - q < 3 && !last) {
                flush();
                p = q;
                return Step::NeedMore;
            }
            if (end - q >= 3 && q[1] == ']' && q[2] == '>') {
                if (!section)
                    return Step::Error;
                flush();
                p = q + 3;
                m_inCdata = false;
                return Step::Done;
            }
            // A bracket that does not begin "]]>" is ordinary text and stays in the current run.
            ++q;
        } else if (static_cast<unsigned char>(c) >= 0x80) {
            const char* from = q;
            const Step step = character(q, end);
            // A character cut by the chunk's end: the text before it goes out now, and its one to
            // three bytes wait for the rest. At the end of the input it is an error.
            if (step == Step::NeedMore && !last) {
                q = from;
                flush();
                p = from;
                return step;
            }
            if (step != Step::Done)
                return Step::Error;
        } else {
            return Step::Error;
        }
    }
}

// Steps over a comment without adding an event. p moves only once "-->" has been found, so a
// comment cut by a chunk is scanned again from its start.
KivoXmlTokenizer::Step KivoXmlTokenizer::comment(const char*& p, const char* end) const
{
    const char* q = p + 4;
    for (;;) {
        while (q < end && is(*q, kCommentChar))
            ++q;
        if (q == end)
            return Step::NeedMore;
        if (*q == '-') {
            if (end - q < 2)
                return Step::NeedMore;
            if (q[1] != '-') {
                ++q;
                continue;
            }
            if (end - q < 3)
                return Step::NeedMore;
            // Two dashes may stand only at the end, so "<!-- a -- b -->" is refused.
            if (q[2] != '>')
                return Step::Error;
            p = q + 3;
            return Step::Done;
        }
        if (static_cast<unsigned char>(*q) < 0x80)
            return Step::Error;
        const Step step = character(q, end);
        if (step != Step::Done)
            return step;
    }
}

// Checks a processing instruction and steps over it without adding an event. The target may hold
// no colon: the name ends there, and a colon is neither '?' nor white space.
KivoXmlTokenizer::Step KivoXmlTokenizer::instruction(const char*& p, const char* end) const
{
    const char* q = p + 2;
    std::uint32_t colon = 0;
    const Step step = name(q, end, false, &colon);
    if (step != Step::Done)
        return step;
    // The declaration's target is reserved, in any case, after the start.
    if (equalsIgnoringCase(std::string_view(p + 2, std::size_t(q - p - 2)), "xml"))
        return Step::Error;
    if (q == end)
        return Step::NeedMore;
    // The target ends the instruction ("?>") or is followed by white space: "<?q?x?>" is refused.
    if (*q == '?') {
        if (end - q < 2)
            return Step::NeedMore;
        if (q[1] != '>')
            return Step::Error;
        p = q + 2;
        return Step::Done;
    }
    if (!is(*q, kSpace))
        return Step::Error;
    for (;;) {
        while (q < end && is(*q, kPiChar))
            ++q;
        if (q == end)
            return Step::NeedMore;
        if (*q == '?') {
            if (end - q < 2)
                return Step::NeedMore;
            if (q[1] == '>') {
                p = q + 2;
                return Step::Done;
            }
            ++q;
            continue;
        }
        if (static_cast<unsigned char>(*q) < 0x80)
            return Step::Error;
        const Step character = this->character(q, end);
        if (character != Step::Done)
            return character;
    }
}

// Reads a whole tag before anything is reported: attributes are collected in m_raw, and
// finishStartTag() adds the events. A tag cut by a chunk can so be read again without giving an
// event twice.
KivoXmlTokenizer::Step KivoXmlTokenizer::startTag(const char*& p, const char* end, Batch& batch)
{
    const char* q = p + 1;
    const char* elementName = q;
    std::uint32_t colon = 0;
    const Step named = name(q, end, true, &colon);
    if (named != Step::Done)
        return named;
    const auto nameLength = std::uint32_t(q - elementName);
    // Values are decoded straight into the arena, so an unfinished tag has to take back what it
    // wrote, or its next reading would leave the first copies behind.
    const std::size_t arenaMark = batch.arena.size();
    // The tag goes on in the next chunk: it is read again from its start then.
    const auto later = [&] {
        batch.arena.resize(arenaMark);
        return Step::NeedMore;
    };
    m_raw.clear();
    bool empty = false;
    for (;;) {
        bool spaced = false;
        while (q < end && is(*q, kSpace)) {
            ++q;
            spaced = true;
        }
        if (q == end)
            return later();
        if (*q == '>') {
            ++q;
            break;
        }
        if (*q == '/') {
            if (q + 1 == end)
                return later();
            if (q[1] != '>')
                return Step::Error;
            q += 2;
            empty = true;
            break;
        }
        // Attributes need white space before them: a="1"b="2" is an error, while "/>" and ">" may
        // follow directly.
        if (!spaced)
            return Step::Error;
        const char* attributeName = q;
        std::uint32_t attributeColon = 0;
        const Step step = name(q, end, true, &attributeColon);
        if (step != Step::Done)
            return step == Step::NeedMore ? later() : step;
        const auto attributeLength = std::uint32_t(q - attributeName);
        while (q < end && is(*q, kSpace))
            ++q;
        if (q == end)
            return later();
        if (*q != '=')
            return Step::Error;
        ++q;
        while (q < end && is(*q, kSpace))
            ++q;
        if (q == end)
            return later();
        const char quote = *q;
        if (quote != '"' && quote != '\'')
            return Step::Error;
        ++q;
        // The value as expat hands it on: each literal TAB, LF, CR or CR LF one space, the
        // references resolved.
        std::string& arena = batch.arena;
        // Kept as an offset, since the arena may move in memory while it grows.
        const auto value = std::uint32_t(arena.size());
        const char* run = q;
        for (;;) {
            while (q < end && is(*q, kValueChar))
                ++q;
            if (q == end)
                return later();
            const char c = *q;
            if (c == quote) {
                arena.append(run, std::size_t(q - run));
                ++q;
                break;
            }
            // The other kind of quote is part of the value, as the apostrophe in "it's", and stays
            // in the run.
            if (c == '"' || c == '\'') {
                ++q;
            } else if (c == '\t' || c == '\n' || c == '\r') {
                arena.append(run, std::size_t(q - run));
                arena += ' ';
                ++q;
                if (c == '\r') {
                    // A line feed at the start of the next chunk would belong to this carriage
                    // return, and the two make one space.
                    if (q == end)
                        return later();
                    if (*q == '\n')
                        ++q;
                }
                run = q;
            } else if (c == '&') {
                arena.append(run, std::size_t(q - run));
                // What a reference yields is appended unchanged: "&#10;" stays a line feed, while
                // a literal one becomes a space.
                const Step resolved = reference(q, end, m_decoded);
                if (resolved != Step::Done)
                    return resolved == Step::NeedMore ? later() : resolved;
                arena += m_decoded;
                run = q;
            } else if (static_cast<unsigned char>(c) >= 0x80) {
                const Step checked = character(q, end);
                if (checked != Step::Done)
                    return checked == Step::NeedMore ? later() : checked;
            } else {
                return Step::Error; // '<' or a control character
            }
        }
        // The name points into the input, which stays in place until the tag is finished. Its
        // prefix cannot be resolved yet, because the declaration may come later in the same tag.
        m_raw.push_back(
            RawAttribute{attributeName, attributeLength, attributeColon, value, std::uint32_t(arena.size() - value)});
    }
    if (!finishStartTag(elementName, nameLength, colon, empty, batch))
        return Step::Error;
    p = q;
    return Step::Done;
}

// Resolves the namespaces of a complete tag, refuses duplicate attributes and adds the events.
// False means an error in the document: a binding that is refused, an undeclared prefix or an
// attribute given twice.
bool KivoXmlTokenizer::finishStartTag(const char* name, std::uint32_t length, std::uint32_t colon, bool empty,
                                      Batch& batch)
{
    // The depth before this element's own declarations; unbinding to it at the end tag drops
    // exactly those.
    const std::uint32_t bindings = m_scope.depth();
    constexpr std::string_view xmlns = "xmlns";
    // Good only until the first store() below, which may move the arena; the values are read
    // through it just for the bindings.
    const char* arena = batch.arena.data();
    // The declarations first: they hold for the element's own name and all its attributes.
    for (const RawAttribute& a : m_raw) {
        const bool declaration =
            std::string_view(a.name, std::min<std::uint32_t>(a.length, 5)) == xmlns && (a.length == 5 || a.colon == 5);
        if (!declaration)
            continue;
        // "xmlns" alone binds the default namespace (no prefix). In "xmlns:m" the prefix begins at
        // offset 6 and is 7 - 6 = 1 byte long. A name like "xmlnsx" is an ordinary attribute.
        const char* prefix = a.length == 5 ? nullptr : a.name + 6;
        const std::uint32_t prefixLength = a.length == 5 ? 0 : a.length - 6;
        if (!m_scope.bind(prefix, prefixLength, arena + a.value, a.valueLength))
            return false;
    }
    // Compares the names as written, declarations included; the resolved names are compared
    // further down.
    if (m_raw.size() > 1) {
        m_keys.clear();
        for (const RawAttribute& a : m_raw)
            m_keys.emplace_back(a.name, a.length);
        if (duplicates())
            return false;
    }
    std::string_view uri;
    // The element's namespace is looked up just to refuse an undeclared prefix; the event carries
    // the local name alone.
    if (colon && !m_scope.lookup(name, colon, uri))
        return false;

    const auto first = std::uint32_t(batch.attributes.size());
    std::uint32_t count = 0;
    std::uint32_t prefixed = 0;
    for (const RawAttribute& a : m_raw) {
        if (std::string_view(a.name, std::min<std::uint32_t>(a.length, 5)) == xmlns && (a.length == 5 || a.colon == 5))
            continue;
        KivoXmlPullReader::Attribute attribute{0, 0, a.value, a.valueLength};
        // An attribute without a prefix is in no namespace, whatever the default is, and keeps its
        // plain name. With m bound to "urn:m", "m:id" is stored as "urn:m", a line feed and "id",
        // 8 bytes in all, so it cannot be taken for a plain "id".
        if (a.colon) {
            if (!m_scope.lookup(a.name, a.colon, uri))
                return false;
            // As expat names it: the namespace, the separator, the local name.
            attribute.name = batch.store(uri.data(), std::uint32_t(uri.size()));
            batch.arena += '\n';
            batch.arena.append(a.name + a.colon + 1, a.length - a.colon - 1);
            attribute.nameLength = std::uint32_t(batch.arena.size() - attribute.name);
            ++prefixed;
        } else {
            attribute.name = batch.store(a.name, a.length);
            attribute.nameLength = a.length;
        }
        batch.attributes.push_back(attribute);
        ++count;
    }
    // With a and b bound to the same namespace, a:x and b:x pass the first check but are the same
    // attribute. This takes at least two prefixed names.
    if (prefixed > 1) {
        // Two prefixes may name one namespace.
        m_keys.clear();
        for (std::uint32_t i = first; i < first + count; ++i) {
            const KivoXmlPullReader::Attribute& a = batch.attributes[i];
            m_keys.emplace_back(batch.arena.data() + a.name, a.nameLength);
        }
        if (duplicates())
            return false;
    }

    // For "m:vertex" the colon is at 1, so the local name begins at 2 and has 8 - 2 = 6 bytes.
    const std::uint32_t local = colon ? colon + 1 : 0;
    const std::uint32_t localLength = length - local;
    const std::uint32_t stored = batch.store(name + local, localLength);
    batch.addEvent(KivoXmlPullReader::StartElement, stored, localLength, first, count);
    // The root element has begun. A document type can no longer come, so the kept head is not
    // needed any more.
    if (m_phase == Phase::Prolog) {
        m_phase = Phase::Content;
        m_head.clear();
        m_head.shrink_to_fit();
    }
    // An empty element gives both events, sharing one stored name, and never goes on the stack. If
    // the stack is empty here, the element was the root itself and the document's content is over.
    if (empty) {
        batch.addEvent(KivoXmlPullReader::EndElement, stored, localLength);
        m_scope.unbind(bindings);
        if (m_open.empty())
            m_phase = Phase::Epilog;
        return true;
    }
    // m_names holds the names of the open elements end to end, and its size before the append is
    // where this one begins. The name is kept with its prefix, as the end tag must repeat it byte
    // for byte.
    m_open.push_back(Open{std::uint32_t(m_names.size()), length, bindings, local, m_batch, stored});
    m_names.append(name, length);
    return true;
}

// Tells whether two of m_keys are equal. Up to 16 keys take at most 120 comparisons; more are
// sorted, which changes their order, so that equal ones stand side by side.
bool KivoXmlTokenizer::duplicates()
{
    // A tag has a handful of attributes; a hostile one may have a hundred thousand.
    if (m_keys.size() <= 16) {
        for (std::size_t i = 0; i < m_keys.size(); ++i)
            for (std::size_t j = i + 1; j < m_keys.size(); ++j)
                if (m_keys[i] == m_keys[j])
                    return true;
        return false;
    }
    std::sort(m_keys.begin(), m_keys.end());
    return std::adjacent_find(m_keys.begin(), m_keys.end()) != m_keys.end();
}

KivoXmlTokenizer::Step KivoXmlTokenizer::endTag(const char*& p, const char* end, Batch& batch)
{
    // There is an open element whenever this runs: the phase is Content from the root's start tag
    // until the stack is empty again.
    const Open open = m_open.back();
    const char* q = p + 2;
    const std::size_t available = std::size_t(end - q);
    // Names are short: a loop beats a call to memcmp.
    const char* expected = m_names.data() + open.name;
    const std::size_t compared = std::min<std::size_t>(available, open.length);
    // The bytes at hand are compared before their number is looked at, so a wrong name fails at
    // once even when the tag is cut by the chunk's end.
    for (std::size_t i = 0; i < compared; ++i)
        if (q[i] != expected[i])
            return Step::Error;
    if (available < open.length)
        return Step::NeedMore;
    q += open.length;
    while (q < end && is(*q, kSpace))
        ++q;
    if (q == end)
        return Step::NeedMore;
    if (*q != '>')
        return Step::Error; // another name, longer than the open one
    p = q + 1;
    // An element read whole within one batch (nearly every one) has its name stored already.
    const std::uint32_t length = open.length - open.localOffset;
    // In a later batch the old offset would point into another arena, so the local name is stored
    // again from m_names. This has to happen before m_names is shortened below.
    const std::uint32_t stored =
        open.batch == m_batch ? open.stored : batch.store(m_names.data() + open.name + open.localOffset, length);
    batch.addEvent(KivoXmlPullReader::EndElement, stored, length);
    // Cuts this name off the end of the stack of names; what is left belongs to the elements
    // around it.
    m_names.resize(open.name);
    m_scope.unbind(open.bindings);
    m_open.pop_back();
    // The root has closed: from here on run() lets through just white space, comments and
    // instructions.
    if (m_open.empty())
        m_phase = Phase::Epilog;
    return Step::Done;
}
