#pragma once
// Reads a text device in large blocks and cuts it into whitespace-separated words or lines of
// words, without a per-word allocation. Whitespace is the ASCII set (space, tab, CR, LF, VT,
// FF). A word longer than kMaxWord bytes is cut to its first kMaxWord bytes and the rest of it
// skipped, so a file without whitespace never has to fit in memory.
#include <QtGlobal>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QIODevice;

class KivoTextScanner
{
public:
    static constexpr int kMaxWord = 4096;

    // The device must be open; reading starts at its current position. With a limit >= 0 the
    // scanner reads no further than that many bytes.
    explicit KivoTextScanner(QIODevice& device, qint64 limit = -1);

    static bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

    // The next word, empty at the end of the input. The view lasts until the next call.
    std::string_view nextWord();
    // Byte offset (from where the scanner started) at which the last word began.
    qint64 wordOffset() const { return m_wordOffset; }
    // True when no byte at all (not even whitespace) is left.
    bool atEnd();
    // Byte offset of the next unread byte, from where the scanner started.
    qint64 offset() const { return m_consumedBase + qint64(m_pos); }

    enum class Line
    {
        Whole,   // the line is in the view
        TooLong, // the line does not fit the buffer: nothing moved, read it with nextLineWord
        End      // no byte is left
    };
    // The next line (up to '\n', without it, or up to the end) as a view into the buffer that
    // lasts until the next call: the words of a line without copying them.
    Line nextLine(std::string_view& line);

    enum class Token
    {
        Word,    // a word of the current line, cut to kMaxWord bytes as nextWord cuts it
        LineEnd, // the line ended (its '\n' consumed)
        End,     // no byte is left
        TooLong  // the line goes on at `limit`: nothing at or past it was read
    };
    // The next word of the current line, for a line too long for nextLine, reading no byte at or
    // past the offset `limit`, so that a line of any length costs at most that much reading and
    // no memory beyond the buffer.
    Token nextLineWord(std::string_view& word, qint64 limit);

private:
    // Keeps the bytes from `keepFrom` on, reads more behind them; false when nothing more came.
    bool refill(std::size_t keepFrom);
    void skipRestOfWord();

    QIODevice& m_device;
    qint64 m_limit;
    qint64 m_readTotal = 0;
    std::vector<char> m_buffer;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    qint64 m_consumedBase = 0; // offset of m_buffer[0]
    qint64 m_wordOffset = 0;
    bool m_eof = false;
    std::string m_longWord;
};
