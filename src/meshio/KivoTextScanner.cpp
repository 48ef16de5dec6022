/*
 * Cuts a device's bytes into words or lines through one buffer that refill slides and tops up.
 * Results are views into that buffer, or into m_longWord for some overlong words, so they must be
 * used before the next read call. Positions into the buffer also go stale at a refill, which is
 * why the loops recompute them.
 */
#include "KivoTextScanner.h"

#include <QIODevice>

#include <cstring>

namespace {
constexpr std::size_t kBlock = 1 << 20;
}

KivoTextScanner::KivoTextScanner(QIODevice& device, qint64 limit)
    : m_device(device)
    , m_limit(limit)
{
    // Small files get a small buffer; it must still hold a whole cut word.
    qint64 want = device.isSequential() ? qint64(kBlock) : device.bytesAvailable() + 1;
    // The spare byte in both sizes keeps a short text without a newline from filling the buffer,
    // which nextLine would take for TooLong.
    if (limit >= 0)
        want = qMin(want, limit + 1);
    m_buffer.resize(std::size_t(qBound<qint64>(2 * kMaxWord, want, qint64(kBlock))));
}

// Moves the bytes from `keepFrom` on to the front and reads behind them; `keepFrom` must not
// exceed m_pos. A failed read has still moved them, but once m_eof is set nothing moves.
bool KivoTextScanner::refill(std::size_t keepFrom)
{
    if (m_eof)
        return false;
    const std::size_t kept = m_end - keepFrom;
    if (kept > 0 && keepFrom > 0)
        std::memmove(m_buffer.data(), m_buffer.data() + keepFrom, kept);
    m_consumedBase += qint64(keepFrom);
    m_pos -= keepFrom;
    m_end = kept;
    qint64 want = qint64(m_buffer.size() - m_end);
    if (m_limit >= 0)
        want = qMin(want, m_limit - m_readTotal);
    const qint64 got = want > 0 ? m_device.read(m_buffer.data() + m_end, want) : 0;
    // No room, a reached limit, the device's end and a read error all count as the end, for good.
    if (got <= 0) {
        m_eof = true;
        return false;
    }
    m_readTotal += got;
    m_end += std::size_t(got);
    return true;
}

bool KivoTextScanner::atEnd()
{
    // True straight after a last word with nothing behind it; a trailing newline keeps it false.
    return m_pos >= m_end && !refill(m_pos);
}

void KivoTextScanner::skipRestOfWord()
{
    for (;;) {
        while (m_pos < m_end && !isSpace(m_buffer[m_pos]))
            ++m_pos;
        if (m_pos < m_end || !refill(m_pos))
            return;
    }
}

std::string_view KivoTextScanner::nextWord()
{
    for (;;) {
        while (m_pos < m_end && isSpace(m_buffer[m_pos]))
            ++m_pos;
        if (m_pos < m_end)
            break;
        if (!refill(m_pos)) {
            m_wordOffset = offset();
            return {};
        }
    }
    std::size_t start = m_pos;
    m_wordOffset = offset();
    for (;;) {
        while (m_pos < m_end && !isSpace(m_buffer[m_pos]))
            ++m_pos;
        if (m_pos < m_end)
            break;
        if (m_pos - start >= std::size_t(kMaxWord)) {
            // The start is copied out because skipping the rest may overwrite the buffer.
            m_longWord.assign(m_buffer.data() + start, kMaxWord);
            skipRestOfWord();
            return m_longWord;
        }
        const std::size_t before = m_pos - start;
        if (!refill(start)) {
            // Right whether or not refill moved the bytes: with start 900 and m_pos 905, m_pos
            // becomes 5 and start 0, or both stay.
            start = m_pos - before;
            break;
        }
        start = 0;
    }
    if (m_pos - start > std::size_t(kMaxWord))
        return std::string_view(m_buffer.data() + start, kMaxWord);
    return std::string_view(m_buffer.data() + start, m_pos - start);
}

KivoTextScanner::Token KivoTextScanner::nextLineWord(std::string_view& word, qint64 limit)
{
    // The buffer is refilled only while the offset is below the limit, a block at most past it.
    for (;;) {
        while (m_pos < m_end && m_buffer[m_pos] != '\n' && isSpace(m_buffer[m_pos]))
            ++m_pos;
        if (m_pos < m_end)
            break;
        // Tested only when the buffer runs out, so words already loaded past the limit are still
        // returned.
        if (offset() >= limit)
            return Token::TooLong;
        if (!refill(m_pos))
            return Token::End;
    }
    if (m_buffer[m_pos] == '\n') {
        ++m_pos;
        return Token::LineEnd;
    }
    std::size_t start = m_pos;
    for (;;) {
        while (m_pos < m_end && !isSpace(m_buffer[m_pos]))
            ++m_pos;
        if (m_pos < m_end)
            break;
        if (m_pos - start >= std::size_t(kMaxWord)) {
            m_longWord.assign(m_buffer.data() + start, kMaxWord);
            // Does the work of skipRestOfWord, but with the limit checked before each refill.
            for (;;) {
                while (m_pos < m_end && !isSpace(m_buffer[m_pos]))
                    ++m_pos;
                if (m_pos < m_end)
                    break;
                if (offset() >= limit)
                    return Token::TooLong;
                if (!refill(m_pos))
                    break;
            }
            word = m_longWord;
            return Token::Word;
        }
        if (offset() >= limit)
            return Token::TooLong;
        const std::size_t before = m_pos - start;
        if (!refill(start)) {
            start = m_pos - before;
            break;
        }
        start = 0;
    }
    word = std::string_view(m_buffer.data() + start, qMin(m_pos - start, std::size_t(kMaxWord)));
    return Token::Word;
}

KivoTextScanner::Line KivoTextScanner::nextLine(std::string_view& line)
{
    for (;;) {
        const char* const begin = m_buffer.data() + m_pos;
        const void* newline = m_pos < m_end ? std::memchr(begin, '\n', m_end - m_pos) : nullptr;
        if (newline) {
            const std::size_t length = std::size_t(static_cast<const char*>(newline) - begin);
            line = std::string_view(begin, length);
            m_pos += length + 1;
            return Line::Whole;
        }
        // Sliding cannot make room here, and a refill would ask for zero bytes and set m_eof.
        // Nothing is consumed, so another call gives TooLong again.
        if (m_pos == 0 && m_end == m_buffer.size())
            return Line::TooLong;
        if (!refill(m_pos)) {
            // Text ending in a newline gives no extra empty line; otherwise the remainder is
            // returned as a last line.
            if (m_pos == m_end)
                return Line::End;
            line = std::string_view(m_buffer.data() + m_pos, m_end - m_pos);
            m_pos = m_end;
            return Line::Whole;
        }
    }
}
