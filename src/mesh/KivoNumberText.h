#pragma once
// Number conversion of words cut out of a text file (C locale, no allocation). The mesh readers
// turn what does not convert into 0.
#include <charconv>
#include <cstdint>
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

} // namespace KivoNumberText
