#include "KivoXmlSpaceFilter.h"

#include <cstring>

namespace {
bool isSpace(char c)
{
    // Bits 9, 10, 13 and 32: tab, line feed, carriage return, space.
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' && ((0x100002600ull >> byte) & 1u) != 0;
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
    // One pass, writing behind the reading position. Text and tags, nearly all of what is kept,
    // have loops of their own; the rarer states go byte by byte through next().
    const char* in = data;
    const char* const end = data + size;
    char* out = data;
    State state = m_state;
    while (in < end) {
        switch (state) {
        case State::AfterMarkup:
            while (in < end && isSpace(*in))
                ++in;
            if (in < end)
                state = State::Content;
            break;
        case State::Content: {
            // Up to and with the next "<", in one move: a text is a number or a run of them.
            const void* open = std::memchr(in, '<', std::size_t(end - in));
            const std::size_t run = open ? std::size_t(static_cast<const char*>(open) - in) + 1 : std::size_t(end - in);
            std::memmove(out, in, run);
            out += run;
            in += run;
            if (open)
                state = State::MarkupOpen;
            break;
        }
        case State::Tag:
            while (in < end) {
                const char c = *in++;
                *out++ = c;
                if (c == '>' || c == '"' || c == '\'') {
                    state = next(State::Tag, c);
                    break;
                }
            }
            break;
        case State::Off: {
            const std::size_t rest = std::size_t(end - in);
            std::memmove(out, in, rest);
            out += rest;
            in = end;
            break;
        }
        default: {
            const char c = *in++;
            *out++ = c;
            state = next(state, c);
            break;
        }
        }
    }
    m_state = state;
    return std::size_t(out - data);
}
