// The numeric line edit: stepping within the limits, range validation and the reset value.
#include "KivoLineEdit.h"
#include "KivoPushButton.h"

#include <QDoubleValidator>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// One step: limits, step size, text before, direction and text after. The values are compared as
// text because the format matters too: the result must read "2", not "2.00".
struct StepCase
{
    const char* name;
    float min, max, step;
    const char* start;
    bool up;
    const char* expected;
};

// gtest finds this through the argument's type and prints the case name in failures instead of raw
// bytes. It has to stay in the same namespace as StepCase.
void PrintTo(const StepCase& c, std::ostream* os)
{
    *os << c.name;
}

class KivoLineEditStepTest : public testing::TestWithParam<StepCase>
{
};

// Finds the button by its object name and returns null if there is none by that name.
KivoPushButton* stepButton(KivoLineEdit& edit, bool up)
{
    return edit.findChild<KivoPushButton*>(up ? "upbtn" : "downbtn");
}

} // namespace

// The range goes in before the text because setDoubleRange() rewrites what the field holds.
// Stepping has to be switched on as well, since a new field ignores it.
TEST_P(KivoLineEditStepTest, StepButtonsMoveWithinTheLimits)
{
    const StepCase& c = GetParam();
    KivoLineEdit edit;
    edit.setDoubleRange(c.min, c.max);
    edit.setN(c.step);
    edit.m_bStepEnabled = true;
    edit.setText(c.start);
    QTest::mouseClick(stepButton(edit, c.up), Qt::LeftButton);
    EXPECT_EQ(edit.text(), c.expected);
}

// A step that would pass a limit is dropped, not cut to the limit: 1.99 + 0.01 reaches 2, but
// 1.995 + 0.01 = 2.005 leaves the text at 1.995. Case names become part of the test names, so they
// may hold only letters, digits and underscores and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Steps, KivoLineEditStepTest,
    testing::Values(StepCase{"down_to_zero_snaps", 0, 2, 0.01f, "0.01", false, "0"},
                    StepCase{"up_onto_the_maximum", 0, 2, 0.01f, "1.99", true, "2"},
                    StepCase{"up_at_the_maximum_stays", 0, 2, 0.01f, "2", true, "2"},
                    StepCase{"overshoot_is_not_clamped", 0, 2, 0.01f, "1.995", true, "1.995"},
                    StepCase{"down_at_the_minimum_stays", 0, 2, 0.01f, "0", false, "0"},
                    StepCase{"empty_counts_as_zero", -360, 360, 1.0f, "", true, "1"},
                    StepCase{"negative_down", -360, 360, 0.5f, "-1", false, "-1.5"},
                    StepCase{"six_significant_digits", -1000, 1000, 0.1f, "123.45", true, "123.55"}),
    [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

// Even with stepping off, a click on a step button stores the current value as the reset value,
// here 7.5, without touching the text.
TEST(KivoLineEditTest, ANewFieldOnlyRemembersTheValue)
{
    KivoLineEdit edit;
    edit.setText("7.5");
    QSignalSpy edited(&edit, &QLineEdit::textChanged);
    QTest::mouseClick(stepButton(edit, true), Qt::LeftButton);
    QTest::mouseClick(stepButton(edit, false), Qt::LeftButton);
    EXPECT_EQ(edit.text(), "7.5") << "stepping is off until the owner turns it on";
    EXPECT_EQ(edited.count(), 0);
    EXPECT_FLOAT_EQ(edit.getReset_value(), 7.5f);

    edit.m_bStepEnabled = true;
    // This switch goes further than turning stepping off: the clicks no longer store a value
    // either, so the reset value stays 7.5 although the text is now 1.
    edit.setB_disconnect(true);
    edit.setText("1");
    QTest::mouseClick(stepButton(edit, true), Qt::LeftButton);
    EXPECT_EQ(edit.text(), "1") << "disconnected buttons do nothing";
    EXPECT_FLOAT_EQ(edit.getReset_value(), 7.5f);
}

// The value is stored before the step is applied, so 3 goes to 4 and comes back. No step size is
// set here, which shows that the default is 1.
TEST(KivoLineEditTest, ResetValueRestoresTheValueBeforeTheLastStep)
{
    KivoLineEdit edit;
    edit.m_bStepEnabled = true;
    edit.setText("3");
    QSignalSpy edited(&edit, &QLineEdit::textChanged);
    QTest::mouseClick(stepButton(edit, true), Qt::LeftButton);
    EXPECT_EQ(edit.text(), "4");
    EXPECT_EQ(edited.count(), 1) << "stepping emits the standard text signals";
    edit.resetValue();
    EXPECT_EQ(edit.text(), "3");
}

// Setting the range also parses the text and writes it back as a number, so "5.500" turns into
// "5.5".
TEST(KivoLineEditTest, DoubleRangeInstallsAValidatorAndRewritesTheText)
{
    KivoLineEdit edit;
    edit.setText("5.500");
    edit.setDoubleRange(0, 10);
    EXPECT_EQ(edit.text(), "5.5");
    const auto* validator = qobject_cast<const QDoubleValidator*>(edit.validator());
    ASSERT_NE(validator, nullptr);
    EXPECT_EQ(validator->bottom(), 0.0);
    EXPECT_EQ(validator->top(), 10.0);
    EXPECT_EQ(validator->decimals(), 2);
    EXPECT_EQ(validator->notation(), QDoubleValidator::StandardNotation);

    // Typing goes through the validator: out of range is not acceptable, a third decimal is refused.
    edit.clear();
    // Both digits stay in the field, as the validator treats 12 as unfinished input rather than
    // refusing the key. Code that reads the field therefore has to ask hasAcceptableInput().
    QTest::keyClicks(&edit, "12");
    EXPECT_FALSE(edit.hasAcceptableInput());
    edit.clear();
    // The 6 would be a third decimal and is refused as it is typed. Text set by code is not
    // filtered this way: the step cases above start from 1.995.
    QTest::keyClicks(&edit, "3.456");
    EXPECT_EQ(edit.text(), "3.45");

    // Text that is not a number counts as 0 when the range is set.
    KivoLineEdit junk;
    junk.setText("abc");
    junk.setDoubleRange(-1, 1);
    EXPECT_EQ(junk.text(), "0");
}

TEST(KivoLineEditTest, FieldHasItsNameSizeAndUnitPicture)
{
    KivoLineEdit edit;
    EXPECT_EQ(edit.objectName(), "kivolineEdit");
    EXPECT_EQ(edit.size(), QSize(82, 18));
    EXPECT_EQ(edit.textMargins(), QMargins(5, 1, 20, 1));
    EXPECT_EQ(stepButton(edit, true)->size(), QSize(12, 10));
    // With the field as focus proxy, focus meant for a step button goes to the field instead.
    EXPECT_EQ(stepButton(edit, true)->focusProxy(), &edit);
    // Takes the label without a name, so a second QLabel inside the field could make this test
    // look at the wrong one.
    auto* unit = edit.findChild<QLabel*>();
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->height(), 16);
    // One label serves all the units: each call swaps its picture, and nolabel() hides it.
    edit.mmlabelshow();
    EXPECT_EQ(unit->pixmap(Qt::ReturnByValue).size(), QSize(16, 6));
    edit.degreelabelshow();
    EXPECT_EQ(unit->pixmap(Qt::ReturnByValue).size(), QSize(17, 20));
    edit.secondlabelshow();
    EXPECT_EQ(unit->pixmap(Qt::ReturnByValue).size(), QSize(5, 6));
    edit.nolabel();
    EXPECT_TRUE(unit->isHidden());
}

// The press and the focus gain raise the same signal, so the count runs on from 1 to 2. The focus
// events are sent by hand because the field is never shown and should not depend on the window
// system for focus.
TEST(KivoLineEditTest, PressAndFocusSignals)
{
    KivoLineEdit edit;
    QSignalSpy select(&edit, &KivoLineEdit::selectFacesignal);
    QSignalSpy out(&edit, &KivoLineEdit::focusOuted);
    QTest::mousePress(&edit, Qt::LeftButton, {}, QPoint(10, 9));
    EXPECT_EQ(select.count(), 1) << "every press";
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&edit, &focusIn);
    EXPECT_EQ(select.count(), 2) << "every focus gain";
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&edit, &focusOut);
    EXPECT_EQ(out.count(), 1);
}
