#pragma once
// Number conversion of words cut out of a text file (C locale, no allocation). The mesh readers
// turn what does not convert into 0.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <system_error>

namespace KivoNumberText {

// from_chars takes no leading '+'; the text streams and QString conversions do.
inline const char* skipPlus(const char* begin, const char* end)
{
    return (end - begin > 1 && *begin == '+' && begin[1] != '-' && begin[1] != '+') ? begin + 1 : begin;
}

// The number at the start of the word, 0 when there is none or it is out of range; what follows
// it in the word is ignored (a text stream reading a float stops there too).
inline float leadingFloat(std::string_view word)
{
    const char* end = word.data() + word.size();
    float value = 0.0f;
    const auto result = std::from_chars(skipPlus(word.data(), end), end, value);
    return result.ec == std::errc() ? value : 0.0f;
}

// The word as a whole as a float; false (and 0) when any of it is not part of the number.
inline bool wholeFloat(std::string_view word, float& value)
{
    const char* end = word.data() + word.size();
    value = 0.0f;
    const auto result = std::from_chars(skipPlus(word.data(), end), end, value);
    if (result.ec != std::errc() || result.ptr != end || word.empty()) {
        value = 0.0f;
        return false;
    }
    return true;
}

inline float wholeFloatOrZero(std::string_view word)
{
    float value;
    wholeFloat(word, value);
    return value;
}

// The word as a whole as a decimal integer; false (and 0) when it is not one or out of range.
inline bool wholeInt64(std::string_view word, std::int64_t& value)
{
    const char* end = word.data() + word.size();
    value = 0;
    const auto result = std::from_chars(skipPlus(word.data(), end), end, value, 10);
    if (result.ec != std::errc() || result.ptr != end || word.empty()) {
        value = 0;
        return false;
    }
    return true;
}

inline bool isAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

inline std::string_view trimmed(std::string_view word)
{
    while (!word.empty() && isAsciiSpace(word.front()))
        word.remove_prefix(1);
    while (!word.empty() && isAsciiSpace(word.back()))
        word.remove_suffix(1);
    return word;
}

// A number text the way the XML readers have always converted it (Qt's QString::toFloat):
// surrounding white space ignored, a leading '+' taken, "nan" and "inf" accepted, the whole
// text must be the number. Past the float range the result is an infinity and `ok` false; below
// it 0; anything else that is no number gives 0 and `ok` false.
inline float xmlFloat(std::string_view word, bool* ok = nullptr)
{
    word = trimmed(word);
    const char* end = word.data() + word.size();
    const char* begin = skipPlus(word.data(), end);
    double value = 0.0;
    const auto result = std::from_chars(begin, end, value);
    const bool whole = result.ptr == end && !word.empty();
    bool good = false;
    float out = 0.0f;
    if (result.ec == std::errc() && whole) {
        const std::size_t digits = std::size_t(end - begin) - (*begin == '-' ? 1 : 0);
        if (std::isinf(value) && digits != 3) {
            out = 0.0f; // "infinity" is not one of the accepted spellings
        } else if (std::isfinite(value) && std::fabs(value) > double(std::numeric_limits<float>::max())) {
            out = value < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
        } else {
            out = float(value);
            good = value == 0.0 || out != 0.0f; // a value that becomes 0 as a float is refused
        }
    } else if (result.ec == std::errc::result_out_of_range && whole) {
        // Overflow gives an infinity, underflow 0.
        const std::string_view text(begin, std::size_t(end - begin));
        const std::size_t e = text.find_first_of("eE");
        bool overflow;
        if (e != std::string_view::npos)
            overflow = e + 1 < text.size() && text[e + 1] != '-';
        else
            overflow = text.find_first_of("123456789") < text.find('.');
        if (overflow)
            out = *begin == '-' ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    }
    if (ok)
        *ok = good;
    return out;
}

// An unsigned 32-bit decimal the way QString::toUInt converts it: surrounding white space
// ignored, a leading '+' taken; 0 for anything else and for values past 2^32 - 1.
inline std::uint32_t xmlUInt(std::string_view word)
{
    word = trimmed(word);
    const char* end = word.data() + word.size();
    std::uint64_t value = 0;
    const auto result = std::from_chars(skipPlus(word.data(), end), end, value, 10);
    if (result.ec != std::errc() || result.ptr != end || word.empty() || value > 0xFFFFFFFFull)
        return 0;
    return std::uint32_t(value);
}

} // namespace KivoNumberText
