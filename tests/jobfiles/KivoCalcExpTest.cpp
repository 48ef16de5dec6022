// The template arithmetic: precedence, associativity, parentheses and every malformed input.
#include "KivoCalcExp.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <string>

namespace {

// Rejected input is expected to give 0 as well, so the value alone cannot tell a failure from a
// true zero; the flag tested further down does that.
struct Case
{
    const char* expression;
    double value;
};

class CalcExp : public ::testing::TestWithParam<Case>
{
};

TEST_P(CalcExp, Evaluates)
{
    const Case& c = GetParam();
    EXPECT_DOUBLE_EQ(KivoCalcExp::calcExp(c.expression), c.value) << c.expression;
}

// The chains pin down grouping from the left: 1-2-3 would be 2 and 8/4/2 would be 4 if grouped
// from the right. In 1.5.5 the second point is skipped and the number reads as 1.55.
INSTANTIATE_TEST_SUITE_P(Arithmetic, CalcExp,
                         ::testing::Values(Case{"5+3*2=", 11}, Case{"(1+2)*3=", 9}, Case{"2*3/4=", 1.5},
                                           Case{"10/4=", 2.5}, Case{"1-2-3=", -4}, Case{"8/4/2=", 1},
                                           Case{"8+0.050=", 8.05}, Case{"5+0.05=", 5.05}, Case{"2*(3+4)-1=", 13},
                                           Case{"((2))+1=", 3}, Case{"1.5.5+1=", 2.55}, Case{".5+1=", 1.5}));

// A division by zero counts as 0 and the evaluation goes on, so 2/0+1= gives 1. Without the
// closing equals sign even 1+2 is refused, while 5= is valid and shows that a lone number passes.
INSTANTIATE_TEST_SUITE_P(Malformed, CalcExp,
                         ::testing::Values(Case{"2/0=", 0}, Case{"2/0+1=", 1}, Case{"1+a=", 0}, Case{"(1+2=", 0},
                                           Case{"1 + 2=", 0}, Case{"5+=", 0}, Case{"+3=", 0}, Case{"*3=", 0},
                                           Case{"1+2)=", 0}, Case{"1+2", 0}, Case{"", 0}, Case{"5=", 5}));

TEST(CalcExpMessages, InputErrorsAndDivisionsAreReported)
{
    // The unmatched parenthesis prints two lines, its own message and then the general input
    // error, whereas the division by zero prints only one. That makes four lines from three calls.
    testing::internal::CaptureStdout();
    KivoCalcExp::calcExp("2/0=");
    KivoCalcExp::calcExp("1+a=");
    KivoCalcExp::calcExp("(1+2=");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "被0除错误\n输入有误\n括号不匹配\n输入有误\n");
}

TEST(CalcExpNumbers, NumbersLongerThanTheBufferAreRejected)
{
    const QByteArray fits = QByteArray(31, '1') + "+0=";
    EXPECT_DOUBLE_EQ(KivoCalcExp::calcExp(fits.constData()), 1111111111111111111111111111111.0)
        << "31 characters fit the number buffer";
    // Capturing starts after the accepted number, so the two lines expected below belong to the
    // two rejected ones.
    testing::internal::CaptureStdout();
    const QByteArray tooLong = QByteArray(32, '1') + "+0=";
    EXPECT_EQ(KivoCalcExp::calcExp(tooLong.constData()), 0.0) << "32 characters do not";
    const QByteArray huge = QByteArray(5000, '9') + "=";
    EXPECT_EQ(KivoCalcExp::calcExp(huge.constData()), 0.0) << "no write past the buffer";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "输入有误\n输入有误\n");
}

TEST(CalcExpFailures, TheCallerLearnsWhenTheZeroStandsForNoValue)
{
    // A job writes the value into a move: "-10+0.050" (a negative lift height) gave 0, and the
    // printer moved into the vat.
    const struct
    {
        // The flag is stricter than the value: 2/0+1= returns 1 but is still reported as failed. A
        // null expression must be reported the same way.
        const char* expression;
        bool ok;
    } rows[] = {{"8+0.050=", true}, {"5=", true},      {"0-1=", true}, {"-10+0.050=", false}, {"1+a=", false},
                {"(1+2=", false},   {"2/0+1=", false}, {"1+2", false}, {"", false},           {nullptr, false}};
    // The capture only keeps the error messages out of the test log; its text is dropped at the
    // end.
    testing::internal::CaptureStdout();
    for (const auto& row : rows) {
        // The flag starts as the opposite of what is expected, so a call that never writes it
        // fails the check.
        bool ok = !row.ok;
        KivoCalcExp::calcExp(row.expression, &ok);
        EXPECT_EQ(ok, row.ok) << (row.expression ? row.expression : "null");
    }
    testing::internal::GetCapturedStdout();
}

TEST(CalcExpParts, HelpersFollowTheSameRules)
{
    EXPECT_DOUBLE_EQ(KivoCalcExp::numberSplicing("12.5"), 12.5);
    EXPECT_DOUBLE_EQ(KivoCalcExp::numberSplicing(".5"), 0.5);
    // Only the first point counts; digits after a later one carry on as further decimals.
    EXPECT_DOUBLE_EQ(KivoCalcExp::numberSplicing("1.2.3"), 1.23);
    EXPECT_DOUBLE_EQ(KivoCalcExp::numberSplicing(""), 0.0);
    for (char c : std::string("()*+-/="))
        EXPECT_TRUE(KivoCalcExp::isOperator(c)) << c;
    EXPECT_FALSE(KivoCalcExp::isOperator('.'));
    EXPECT_FALSE(KivoCalcExp::isOperator(' '));
    // The result is -1 when the right operator goes first, 1 when the left one does, and 0 when
    // the two close each other. A zero character on the left is not simply the weakest: it yields
    // to an opening parenthesis but outranks a plus.
    EXPECT_EQ(KivoCalcExp::priority('+', '*'), -1);
    EXPECT_EQ(KivoCalcExp::priority('*', '+'), 1);
    EXPECT_EQ(KivoCalcExp::priority('(', ')'), 0);
    EXPECT_EQ(KivoCalcExp::priority('=', '='), 0);
    EXPECT_EQ(KivoCalcExp::priority(0, '('), -1);
    EXPECT_EQ(KivoCalcExp::priority(0, '+'), 1);
    EXPECT_DOUBLE_EQ(KivoCalcExp::calculate(7, '-', 2), 5);
}

} // namespace
