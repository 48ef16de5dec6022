// The readers' number conversions give, bit for bit, what a general conversion gives: from_chars
// for the OBJ and STL words, Qt's string conversions for the XML attributes and texts. The words
// are the forms mesh files hold and the ones next to them where a shortcut would go wrong: signs,
// exponents, many digits, values halfway between two floats, "nan" and "inf".
#include "KivoNumberText.h"

#include <QString>

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// The general conversions the readers stand for.
float generalLeading(const std::string& word)
{
    const char* end = word.data() + word.size();
    float value = 0.0f;
    const auto result = std::from_chars(KivoNumberText::skipPlus(word.data(), end), end, value);
    return result.ec == std::errc() ? value : 0.0f;
}

bool generalWhole(const std::string& word, float& value)
{
    const char* end = word.data() + word.size();
    value = 0.0f;
    const auto result = std::from_chars(KivoNumberText::skipPlus(word.data(), end), end, value);
    if (result.ec != std::errc() || result.ptr != end || word.empty()) {
        value = 0.0f;
        return false;
    }
    return true;
}

std::uint32_t bitsOf(float v)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// Every conversion of `word` against its general counterpart; false with a message on the first
// difference. Qt's conversions are slow, so they are asked only when `withQt`.
testing::AssertionResult convertsAsGeneral(const std::string& word, bool withQt)
{
    const float leading = KivoNumberText::leadingFloat(word), expectedLeading = generalLeading(word);
    if (bitsOf(leading) != bitsOf(expectedLeading) && !(std::isnan(leading) && std::isnan(expectedLeading)))
        return testing::AssertionFailure()
            << "leadingFloat(\"" << word << "\") = " << leading << ", not " << expectedLeading;
    float whole = 0.0f, expectedWhole = 0.0f;
    const bool wholeOk = KivoNumberText::wholeFloat(word, whole);
    const bool expectedOk = generalWhole(word, expectedWhole);
    if (wholeOk != expectedOk
        || (bitsOf(whole) != bitsOf(expectedWhole) && !(std::isnan(whole) && std::isnan(expectedWhole))))
        return testing::AssertionFailure() << "wholeFloat(\"" << word << "\") = " << wholeOk << " " << whole << ", not "
                                           << expectedOk << " " << expectedWhole;
    std::int64_t integer = 0;
    const bool integerOk = KivoNumberText::wholeInt64(word, integer);
    std::int64_t expectedInteger = 0;
    const char* end = word.data() + word.size();
    const auto parsed = std::from_chars(KivoNumberText::skipPlus(word.data(), end), end, expectedInteger, 10);
    const bool expectedIntegerOk = parsed.ec == std::errc() && parsed.ptr == end && !word.empty();
    if (integerOk != expectedIntegerOk || (expectedIntegerOk && integer != expectedInteger))
        return testing::AssertionFailure() << "wholeInt64(\"" << word << "\") = " << integerOk << " " << integer;
    bool generalOk = false, fastOk = false;
    const float general = KivoNumberText::generalXmlFloat(word, &generalOk);
    const float fast = KivoNumberText::xmlFloat(word, &fastOk);
    if (fastOk != generalOk || (bitsOf(fast) != bitsOf(general) && !(std::isnan(fast) && std::isnan(general))))
        return testing::AssertionFailure()
            << "xmlFloat(\"" << word << "\") = " << fastOk << " " << fast << ", not " << generalOk << " " << general;
    if (withQt) {
        const QString text = QString::fromStdString(word);
        bool qtOk = false, ok = false;
        const float qt = text.toFloat(&qtOk);
        const float xml = KivoNumberText::xmlFloat(word, &ok);
        if (ok != qtOk || (bitsOf(xml) != bitsOf(qt) && !(std::isnan(xml) && std::isnan(qt))))
            return testing::AssertionFailure()
                << "xmlFloat(\"" << word << "\") = " << ok << " " << xml << ", Qt " << qtOk << " " << qt;
        if (KivoNumberText::xmlUInt(word) != text.toUInt())
            return testing::AssertionFailure()
                << "xmlUInt(\"" << word << "\") = " << KivoNumberText::xmlUInt(word) << ", Qt " << text.toUInt();
    }
    return testing::AssertionSuccess();
}

std::string printed(const char* format, double v)
{
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

} // namespace

TEST(KivoNumberText, wordsNextToTheCommonFormsConvertAsInGeneral)
{
    const char* const words[] = {
        "0", "-0", "+0", "0.0", "-0.000", "1", "-1", "+1.5", "+-1", "-+1", "--1", "-", "+", ".", "", ".5", "-.5", "5.",
        "-5.", "5.e3", "1e", "1e+", "1e-", "1e5", "1E5", "1e+05", "1e-05", "-1.25e-3", "1.5e22", "1e23", "1e-22",
        "1e-23", "1e308", "1e309", "-1e400", "1e-400", "1e-45", "1e-46", "3.4028235e38", "3.4028236e38", "3.5e38",
        "1.17549435e-38", "1e0005", "1e005", "12.5.3", "1.5x", "1.5 ", " 1.5", "7/8/9", "1,5", "0x10", "0X1p3", "1e5.5",
        "nan", "-nan", "NaN", "inf", "-inf", "+inf", "Infinity", "infinity", "-INF", "infx",
        // Mantissas around 2^53 and 2^64, leading and trailing zeros.
        "9007199254740992", "9007199254740993", "9007199254740993.5", "900719925474099.3", "18446744073709551615",
        "18446744073709551616", "123456789012345678901234567890", "0.00000000000000000000001", "000000012.5000000",
        "0.30000000000000004", "-17.663078", "11.0816574", "999999999999999999", "1000000000000000000",
        // Exactly halfway between two floats: ties to even either way.
        "16777217", "16777219", "-33554434", "8388608.5", "4194304.25", "2097152.125", "0.5000000298023223876953125",
        "4294967295", "4294967296", "-3", " 7", "7\t"};
    // "-nan" has always been read as a NaN by the XML readers, where Qt refuses it.
    for (const char* word : words)
        EXPECT_TRUE(convertsAsGeneral(word, std::strcmp(word, "-nan") != 0));
}

// Printed floats of every precision and notation, and digit strings of random shape, tens of
// thousands in all; the XML conversions against Qt on a share of them.
TEST(KivoNumberText, generatedNumbersConvertAsInGeneral)
{
    std::mt19937_64 random(20261219);
    std::uniform_int_distribution<int> exponent(-40, 40), digits(1, 22), coin(0, 1), chance(0, 15);
    const char* const formats[] = {"%.1f", "%.3f",  "%.6f", "%.9f", "%.6g",  "%.7g",  "%.8g",
                                   "%.9g", "%.17g", "%.3e", "%.8e", "%.15e", "%+.6f", "%.0f"};
    int failures = 0;
    for (int i = 0; i < 20000 && failures < 10; ++i) {
        const double v = std::ldexp(double(random() >> 11) / double(1ull << 53), exponent(random) / 2)
            * (coin(random) ? -1.0 : 1.0) * std::pow(10.0, exponent(random) / 4);
        for (const char* format : formats)
            if (!convertsAsGeneral(printed(format, v), i % 8 == 0)) {
                ADD_FAILURE() << convertsAsGeneral(printed(format, v), true).message();
                ++failures;
            }
        std::string word = coin(random) ? "-" : "";
        const int count = digits(random), point = chance(random) < 12 ? int(random() % unsigned(count + 1)) : -1;
        for (int d = 0; d < count; ++d) {
            if (d == point)
                word += '.';
            word += char('0' + random() % 10);
        }
        if (chance(random) < 5)
            word += (coin(random) ? "e" : "E") + std::string(coin(random) ? "-" : "+") + std::to_string(random() % 40);
        if (!convertsAsGeneral(word, i % 8 == 0)) {
            ADD_FAILURE() << convertsAsGeneral(word, true).message();
            ++failures;
        }
    }
}

// The one place where rounding a decimal to a double and then to a float differs from rounding
// it to a float at once: a short decimal whose nearest double is exactly halfway between two
// floats while the decimal itself is not. Such words are searched near the halfway points.
TEST(KivoNumberText, decimalsWhoseDoubleIsHalfwayBetweenFloatsRoundOnce)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> magnitude(1.0f, 2.0f);
    int found = 0;
    for (int i = 0; i < 200000 && found < 200; ++i) {
        const float f = std::ldexp(magnitude(random), int(random() % 60) - 20);
        const double halfway = (double(f) + double(std::nextafter(f, std::numeric_limits<float>::infinity()))) / 2;
        for (const char* format : {"%.15e", "%.14e"}) {
            const std::string word = printed(format, halfway);
            double wide = 0.0;
            std::from_chars(word.data(), word.data() + word.size(), wide);
            // Long double holds the halfway point exactly and tells a decimal 1e-16 away from it.
            if (wide != halfway || std::strtold(word.c_str(), nullptr) == static_cast<long double>(halfway))
                continue; // not the case looked for, or the decimal is the halfway point itself
            ++found;
            EXPECT_TRUE(convertsAsGeneral(word, false));
        }
    }
    EXPECT_GT(found, 20) << "the search should meet enough such words to mean something";
}
