// Number texts of the system's files and values read back from the settings store.
#include "KivoShortestNumber.h"
#include "KivoSettingValue.h"

#include <gtest/gtest.h>

#include <limits>

// The text must be the shortest one that gives the same number back in its own precision. That is
// why 2.2f becomes "2.2", although widened to double it is about 2.2000000477.
TEST(KivoShortestNumber, ShortestTextThatReadsBack)
{
    EXPECT_EQ(KivoShortestNumber::fromDouble(0.05), QStringLiteral("0.05"));
    EXPECT_EQ(KivoShortestNumber::fromDouble(15.0), QStringLiteral("15"));
    EXPECT_EQ(KivoShortestNumber::fromDouble(-1.0), QStringLiteral("-1"));
    EXPECT_EQ(KivoShortestNumber::fromFloat(2.2f), QStringLiteral("2.2"));
    EXPECT_EQ(KivoShortestNumber::fromFloat(15.0f), QStringLiteral("15"));
    EXPECT_EQ(KivoShortestNumber::fromFloat(0.0f), QStringLiteral("0"));
    EXPECT_EQ(KivoShortestNumber::fromFloat(-0.3f), QStringLiteral("-0.3"));
    // Goes from float to double by way of the short text, so the result equals the literal 2.2; a
    // plain cast would not.
    EXPECT_EQ(KivoShortestNumber::floatAsShortestDouble(2.2f), 2.2);

    for (const double value : {0.1, 1.0 / 3.0, 1e-7, 123456.789, 1.05, 0.9999})
        EXPECT_EQ(KivoShortestNumber::fromDouble(value).toDouble(), value) << value;
    // Covers the edges of float: a neighbour of 1, the largest value and the smallest denormal.
    // 16777217 is 2^24 + 1, which float cannot hold, so the literal itself is already 16777216.
    for (const float value : {1.0000001f, 1.0f / 3.0f, 7.25f, 1e-7f, 16777217.0f, std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::denorm_min()}) {
        const QString text = KivoShortestNumber::fromFloat(value);
        EXPECT_EQ(text.toFloat(), value) << qPrintable(text) << " reads back";
    }
    EXPECT_EQ(KivoShortestNumber::fromFloat(1.0000001f), QStringLiteral("1.0000001")) << "more than the DOM's six digits";
}

TEST(KivoSettingValue, TextOfAnEarlierRunAndTypedValuesAgree)
{
    // Each value is read three ways. "true" is true as a flag but 0 as a number, 7.5 is cut to 7
    // and not rounded to 8, and 1e40 fits a double but not an int, so it gives 0 there while still
    // counting as true.
    struct
    {
        QVariant value;
        double asDouble;
        int asInt;
        bool asBool;
    } const cases[] = {
        {QStringLiteral("7.5"), 7.5, 7, true},
        {QStringLiteral("-1"), -1.0, -1, true},
        {QStringLiteral("0"), 0.0, 0, false},
        {QStringLiteral("true"), 0.0, 0, true},
        {QStringLiteral("false"), 0.0, 0, false},
        {QStringLiteral("not a number"), 0.0, 0, false},
        {QStringLiteral(" 12 "), 12.0, 12, true},
        {QStringLiteral("1e40"), 1e40, 0, true},
        {QVariant(7.5), 7.5, 7, true},
        {QVariant(true), 1.0, 1, true},
        {QVariant(-1), -1.0, -1, true},
        {QVariant(), 0.0, 0, false},
    };
    for (const auto& c : cases) {
        // The type name is added because the text "7.5" and the double 7.5 print alike.
        const QString what = c.value.toString() + QLatin1Char(' ') + QLatin1String(c.value.typeName());
        EXPECT_EQ(KivoSettingValue::toDouble(c.value), c.asDouble) << qPrintable(what);
        EXPECT_EQ(KivoSettingValue::toInt(c.value), c.asInt) << qPrintable(what);
        EXPECT_EQ(KivoSettingValue::toBool(c.value), c.asBool) << qPrintable(what);
    }
    EXPECT_EQ(KivoSettingValue::toFloat(QStringLiteral("2.2")), 2.2f);
    EXPECT_EQ(KivoSettingValue::toFloat(QVariant(2.2f)), 2.2f);
    EXPECT_EQ(KivoSettingValue::toFloat(QVariant(2.2)), 2.2f);
}
