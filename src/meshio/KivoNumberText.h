#pragma once
// Number conversion of words cut out of a text file (C locale, no allocation). The mesh readers
// turn what does not convert into 0.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <system_error>

namespace KivoNumberText {

// from_chars takes no leading '+'; the text streams and QString conversions do.
inline const char* skipPlus(const char* begin, const char* end)
{
    return (end - begin > 1 && *begin == '+' && begin[1] != '-' && begin[1] != '+') ? begin + 1 : begin;
}

// The numbers mesh files hold ("-12.345678", "1.5e-03") without a general conversion: a
// mantissa of at most 2^53 and a power of ten within 1e22 are both exact doubles, so one
// multiplication or division rounds correctly (Clinger's fast path), the same double from_chars
// gives. Reads from `p` as from_chars does (an optional '-', digits, an optional fraction and
// exponent) and sets `stop` after the number; false, with nothing set, for everything else
// (no digit before the point, a point without digits after it, long exponents, too many
// digits, "inf", "nan"), which the caller hands to from_chars.
inline bool fastDecimal(const char* p, const char* end, double& value, const char*& stop)
{
    constexpr std::uint64_t kExactMantissa = std::uint64_t(1) << 53;
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    auto digit = [](char c) { return static_cast<unsigned>(c - '0') < 10u; };
    const char* q = p;
    const bool negative = q < end && *q == '-';
    if (negative)
        ++q;
    if (q == end || !digit(*q))
        return false;
    std::uint64_t mantissa = 0;
    for (; q < end && digit(*q); ++q)
        if ((mantissa = 10 * mantissa + std::uint64_t(*q - '0')) > kExactMantissa)
            return false;
    int exponent = 0;
    if (q < end && *q == '.') {
        const char* const fraction = ++q;
        for (; q < end && digit(*q); ++q)
            if ((mantissa = 10 * mantissa + std::uint64_t(*q - '0')) > kExactMantissa)
                return false;
        if (q == fraction)
            return false;
        exponent = -int(q - fraction);
    }
    if (q < end && (*q == 'e' || *q == 'E')) {
        const char* e = q + 1;
        const bool down = e < end && *e == '-';
        if (e < end && (*e == '-' || *e == '+'))
            ++e;
        const char* const first = e;
        int written = 0;
        for (; e < end && digit(*e) && e - first < 3; ++e)
            written = 10 * written + (*e - '0');
        if (e == first || (e < end && digit(*e)))
            return false;
        exponent += down ? -written : written;
        q = e;
    }
    if (exponent < -22 || exponent > 22)
        return false;
    const double magnitude =
        exponent < 0 ? double(mantissa) / kPowers[-exponent] : double(mantissa) * kPowers[exponent];
    value = negative ? -magnitude : magnitude;
    stop = q;
    return true;
}

// fastDecimal rounded to a float, the float from_chars gives. Rounding the correctly rounded
// double again can only differ from rounding the decimal once when the double lies exactly
// halfway between two floats; that case goes back to the caller. Every value of the fast path
// is a normal float, so the halfway test is on the 29 bits a float drops.
inline bool fastFloat(const char* p, const char* end, float& value, const char*& stop)
{
    double wide;
    const char* at;
    if (!fastDecimal(p, end, wide, at))
        return false;
    std::uint64_t bits;
    std::memcpy(&bits, &wide, sizeof bits);
    if ((bits & 0x1FFFFFFFu) == 0x10000000u)
        return false;
    value = float(wide);
    stop = at;
    return true;
}

// A word of decimal digits only, short enough not to overflow; false for everything else.
inline bool fastDigits(std::string_view word, std::uint64_t& value)
{
    if (word.empty() || word.size() > 18)
        return false;
    std::uint64_t v = 0;
    for (const char c : word) {
        if (static_cast<unsigned>(c - '0') >= 10u)
            return false;
        v = 10 * v + std::uint64_t(c - '0');
    }
    value = v;
    return true;
}

// The number at the start of the word, 0 when there is none or it is out of range; what follows
// it in the word is ignored (a text stream reading a float stops there too).
inline float leadingFloat(std::string_view word)
{
    const char* end = word.data() + word.size();
    const char* begin = skipPlus(word.data(), end);
    float value = 0.0f;
    const char* stop;
    if (fastFloat(begin, end, value, stop))
        return value;
    const auto result = std::from_chars(begin, end, value);
    return result.ec == std::errc() ? value : 0.0f;
}

// The word as a whole as a float; false (and 0) when any of it is not part of the number.
inline bool wholeFloat(std::string_view word, float& value)
{
    const char* end = word.data() + word.size();
    const char* begin = skipPlus(word.data(), end);
    const char* stop;
    if (fastFloat(begin, end, value, stop) && stop == end)
        return true;
    value = 0.0f;
    const auto result = std::from_chars(begin, end, value);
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
    std::uint64_t digits;
    if (fastDigits(word, digits)) {
        value = std::int64_t(digits);
        return true;
    }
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

// A number text the way the XML readers have always converted it (Qt's QString::toFloat), by
// the general road: surrounding white space ignored, a leading '+' taken, "nan" and "inf"
// accepted, the whole text must be the number. Past the float range the result is an infinity
// and `ok` false; below it 0; anything else that is no number gives 0 and `ok` false.
inline float generalXmlFloat(std::string_view word, bool* ok = nullptr)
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

// generalXmlFloat, by the fast path where it applies: within its range every value is finite,
// no float overflow and no zero from a nonzero text.
inline float xmlFloat(std::string_view word, bool* ok = nullptr)
{
    const std::string_view number = trimmed(word);
    const char* end = number.data() + number.size();
    double value;
    const char* stop;
    if (fastDecimal(skipPlus(number.data(), end), end, value, stop) && stop == end) {
        if (ok)
            *ok = true;
        return float(value);
    }
    return generalXmlFloat(number, ok);
}

// An unsigned 32-bit decimal the way QString::toUInt converts it: surrounding white space
// ignored, a leading '+' taken; 0 for anything else and for values past 2^32 - 1.
inline std::uint32_t xmlUInt(std::string_view word)
{
    word = trimmed(word);
    std::uint64_t value = 0;
    if (fastDigits(word, value))
        return value > 0xFFFFFFFFull ? 0u : std::uint32_t(value);
    const char* end = word.data() + word.size();
    const auto result = std::from_chars(skipPlus(word.data(), end), end, value, 10);
    if (result.ec != std::errc() || result.ptr != end || word.empty() || value > 0xFFFFFFFFull)
        return 0;
    return std::uint32_t(value);
}

} // namespace KivoNumberText
