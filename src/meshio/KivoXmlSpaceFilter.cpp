#include "KivoXmlSpaceFilter.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {
bool isSpace(char c)
{
    // Bits 9, 10, 13 and 32: tab, line feed, carriage return, space.
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' && ((0x100002600ull >> byte) & 1u) != 0;
}

// The first byte of [p, end) that is a, b or c; end when there is none. Attribute values and
// tags of a mesh file are runs of ten to forty bytes, which a byte loop took several cycles each
// for (a fifth of a large AMF load went to this filter).
const char* findFirstOf(const char* p, const char* end, char a, char b, char c)
{
#ifdef __SSE2__
    const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b), vc = _mm_set1_epi8(c);
    for (; end - p >= 16; p += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int hits = _mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, va), _mm_cmpeq_epi8(x, vb)), _mm_cmpeq_epi8(x, vc)));
        if (hits)
            return p + __builtin_ctz(unsigned(hits));
    }
#endif
    while (p < end && *p != a && *p != b && *p != c)
        ++p;
    return p;
}

// The first byte of [p, end) that is not whitespace; end when there is none. The indentation of
// a pretty-printed file is about half its bytes.
const char* skipSpaces(const char* p, const char* end)
{
#ifdef __SSE2__
    const __m128i space = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t'), feed = _mm_set1_epi8('\n'),
                  ret = _mm_set1_epi8('\r');
    for (; end - p >= 16; p += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i blank = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, space), _mm_cmpeq_epi8(x, tab)),
                                           _mm_or_si128(_mm_cmpeq_epi8(x, feed), _mm_cmpeq_epi8(x, ret)));
        const unsigned other = ~unsigned(_mm_movemask_epi8(blank)) & 0xFFFFu;
        if (other)
            return p + __builtin_ctz(other);
    }
#endif
    while (p < end && isSpace(*p))
        ++p;
    return p;
}

// UTF-16 and UTF-32 text (with or without a byte order mark) holds NUL bytes or starts with a
// mark whose bytes are no ASCII; the byte-wise view below would not see its markup.
bool asciiCompatible(const char* data, std::size_t size)
{
    const auto byte = [data](std::size_t i) { return static_cast<unsigned char>(data[i]); };
    if (size >= 2 && ((byte(0) == 0xFE && byte(1) == 0xFF) || (byte(0) == 0xFF && byte(1) == 0xFE)))
        return false;
    for (std::size_t i = 0; i < size && i < 4; ++i)
        if (byte(i) == 0)
            return false;
    return true;
}
} // namespace

KivoXmlSpaceFilter::State KivoXmlSpaceFilter::next(State state, char c)
{
    switch (state) {
    case State::MarkupOpen:
        if (c == '!')
            return State::Bang;
        if (c == '?')
            return State::Instruction;
        return next(State::Tag, c);
    case State::Tag:
        if (c == '>')
            return State::AfterMarkup;
        if (c == '"')
            return State::TagDoubleQuote;
        if (c == '\'')
            return State::TagSingleQuote;
        return State::Tag;
    case State::TagDoubleQuote:
        return c == '"' ? State::Tag : State::TagDoubleQuote;
    case State::TagSingleQuote:
        return c == '\'' ? State::Tag : State::TagSingleQuote;
    case State::Bang:
        // "<![CDATA[" and "<!DOCTYPE" are not followed.
        return c == '-' ? State::BangDash : State::Off;
    case State::BangDash:
        return c == '-' ? State::Comment : State::Off;
    case State::Comment:
        return c == '-' ? State::CommentDash : State::Comment;
    case State::CommentDash:
        return c == '-' ? State::CommentDashDash : State::Comment;
    case State::CommentDashDash:
        // Text may go on after a comment or an instruction: whitespace there is kept.
        if (c == '>')
            return State::Content;
        return c == '-' ? State::CommentDashDash : State::Comment;
    case State::Instruction:
        return c == '?' ? State::InstructionMark : State::Instruction;
    case State::InstructionMark:
        if (c == '>')
            return State::Content;
        return c == '?' ? State::InstructionMark : State::Instruction;
    default:
        return state;
    }
}

std::size_t KivoXmlSpaceFilter::filter(char* data, std::size_t size)
{
    if (m_state == State::Start && size > 0)
        m_state = asciiCompatible(data, size) ? State::Content : State::Off;
    if (m_state == State::Off)
        return size;
    // One pass, writing behind the reading position (nothing moves until the first whitespace
    // is dropped). Text, tags and attribute values, nearly all of what is kept, are found a run
    // at a time; the rarer states go byte by byte through next().
    const char* in = data;
    const char* const end = data + size;
    char* out = data;
    auto keep = [&in, &out, end](std::size_t run) {
        if (out != in) {
#ifdef __SSE2__
            // Most runs are a number or a name: one 16-byte move, when its reach stays behind
            // the reading position (what it writes past the run is written over later) and
            // inside the input.
            if (run <= 16 && in - out >= 16 && end - in >= 16)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(in)));
            else
#endif
                std::memmove(out, in, run);
        }
        out += run;
        in += run;
    };
    // Keeps the run up to and with the first of a, b, c and returns that byte; -1 when the input
    // ended first.
    auto keepThrough = [&](char a, char b, char c) {
        const char* const stop = findFirstOf(in, end, a, b, c);
        const int found = stop < end ? static_cast<unsigned char>(*stop) : -1;
        keep(std::size_t(stop - in) + (stop < end ? 1 : 0));
        return found;
    };
    State state = m_state;
    while (in < end) {
        switch (state) {
        case State::AfterMarkup:
            in = skipSpaces(in, end);
            if (in < end)
                state = State::Content;
            break;
        case State::Content: {
            // Up to and with the next "<", in one move: a text is a number or a run of them.
            const void* open = std::memchr(in, '<', std::size_t(end - in));
            keep(open ? std::size_t(static_cast<const char*>(open) - in) + 1 : std::size_t(end - in));
            if (open)
                state = State::MarkupOpen;
            break;
        }
        case State::Tag: {
            const int found = keepThrough('>', '"', '\'');
            if (found >= 0)
                state = next(State::Tag, char(found));
            break;
        }
        case State::TagDoubleQuote:
            if (keepThrough('"', '"', '"') >= 0)
                state = State::Tag;
            break;
        case State::TagSingleQuote:
            if (keepThrough('\'', '\'', '\'') >= 0)
                state = State::Tag;
            break;
        case State::Off:
            keep(std::size_t(end - in));
            break;
        default: {
            const char c = *in;
            keep(1);
            state = next(state, c);
            break;
        }
        }
    }
    m_state = state;
    return std::size_t(out - data);
}
