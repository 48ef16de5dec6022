// The boxes a printer's replies open on a page, through their own class: each answer's box says
// its own words with the page as owner, one per kind is open at a time while the printer repeats
// itself, the low-resin warning comes once per start or resume, and the print-finished note is
// one at a time and goes with the page.
#include "KivoScopedPrompts.h"

#include "KivoMessageBox.h"
#include "KivoPrintJobState.h"
#include "KivoPrinterReplyBoxes.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <cctype>
#include <functional>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

namespace {

using Boxes = KivoPrinterReplyBoxes;

// One row becomes one test: answer makes a single call on the boxes, and the other fields say what
// the recorded box must hold. The texts are compared character for character, so spacing and
// punctuation count too.
struct AnswerRow
{
    const char* name;
    std::function<void(Boxes&)> answer;
    const char* kind;
    const char* title;
    const char* text;
};

// googletest uses this to print the parameter in its messages; without it the row would appear as
// raw bytes. It is found by argument lookup, so it must stay in the namespace of AnswerRow.
std::ostream& operator<<(std::ostream& out, const AnswerRow& row)
{
    return out << row.name;
}

// Empty on purpose: the base class supplies GetParam, and each test builds its own prompts, page
// and boxes.
class PrinterReplyBoxesAnswer : public ::testing::TestWithParam<AnswerRow>
{
};

// The same answer arriving again while its box is open (the box's own event loop is where the
// next reply comes in) adds no second box; once the box is closed the next one shows.
TEST_P(PrinterReplyBoxesAnswer, SaysItsWordsOncePerOpenBox)
{
    const AnswerRow& row = GetParam();
    KivoTest::ScopedPrompts prompts;
    QWidget page;
    Boxes boxes(&page);
    // Keeps a broken gate from recursing without end. With the gate working, the hook runs once
    // and its repeat opens nothing. Without it, the hook would answer at counts 0, 1 and 2 and
    // stop at 3, leaving four boxes for the check below to report.
    int repeats = 0;
    prompts->onBox = [&](const KivoTest::RecordingPrompts::Box&) {
        if (repeats++ < 3)
            row.answer(boxes);
    };
    row.answer(boxes);
    ASSERT_EQ(prompts->boxes.size(), 1) << row.name << ": the repeats while the box is open are coalesced";
    // A reference into the recorded list, used up before the next answer is recorded, since a
    // growing list may move its entries.
    const auto& box = prompts->boxes.first();
    EXPECT_EQ(box.kind, QLatin1String(row.kind)) << row.name;
    EXPECT_EQ(box.title, QLatin1String(row.title)) << row.name;
    EXPECT_EQ(box.text, QLatin1String(row.text)) << row.name;
    EXPECT_EQ(box.owner, &page) << row.name << ": a page that goes ends its box";

    // The hook is removed so that the next answer comes alone, after the first box has closed.
    prompts->onBox = nullptr;
    row.answer(boxes);
    EXPECT_EQ(prompts->boxes.size(), 2) << row.name << ": a closed box does not hold the next answer back";
}

// A job failure is passed as an int with the printer's answer beside it. The answer appears in the
// text of a refused start, as two hex digits: 10 becomes 0A. The other failures listed pass 0 and
// show no number.
INSTANTIATE_TEST_SUITE_P(
    Answers, PrinterReplyBoxesAnswer,
    ::testing::Values(
        AnswerRow{"rename refused", [](Boxes& b) { b.renameRefused(); }, "error", "Error",
                  "Failed to rename this printer."},
        AnswerRow{"Z compensation stored", [](Boxes& b) { b.fineAdjustAnswered(true); }, "message", "Success",
                  "Set Z-axis compensation successfully."},
        AnswerRow{"Z compensation refused", [](Boxes& b) { b.fineAdjustAnswered(false); }, "error", "Error",
                  "Failed to set Z-axis compensation . Please restart the printer and try again."},
        AnswerRow{"token stored", [](Boxes& b) { b.tokenAnswered(true); }, "message", "Remote Monitoring",
                  "Registration successful."},
        AnswerRow{"token refused", [](Boxes& b) { b.tokenAnswered(false); }, "error", "Remote Monitoring",
                  "Failed to register the printer in IoT. Please check network connection or restart your printer "
                  "and try again."},
        AnswerRow{"remote monitoring switch refused", [](Boxes& b) { b.remoteMonitorSwitchRefused(); }, "error",
                  "Error", "Failed to  turn on/off remote monitoring.Please reset printer and try again later."},
        AnswerRow{"unknown reply group", [](Boxes& b) { b.unsupportedGroup(); }, "error", "Error",
                  "Unfortunately the current version of Printer doesn't support this function."},
        AnswerRow{"announcement unanswered",
                  [](Boxes& b) { b.jobFailed(int(KivoPrintJobState::Failure::AnnounceUnanswered), 0); }, "error",
                  "Error", "The printer did not answer. Please check the connection and try again."},
        AnswerRow{"start unanswered",
                  [](Boxes& b) { b.jobFailed(int(KivoPrintJobState::Failure::StartUnanswered), 0); }, "error", "Error",
                  "The printer did not answer. Please check the connection and try again."},
        AnswerRow{"transfer failed", [](Boxes& b) { b.jobFailed(int(KivoPrintJobState::Failure::TransferFailed), 0); },
                  "error", "Error",
                  "The print job could not be sent to the printer. Please check the connection and try again."},
        AnswerRow{"start refused, answer in two hex digits",
                  [](Boxes& b) { b.jobFailed(int(KivoPrintJobState::Failure::StartRefused), 10); }, "error", "Error",
                  "The printer refused to start the print job (answer 0A). Please try again."},
        AnswerRow{
            "firmware failed",
            [](Boxes& b) { b.firmwareFailed(QStringLiteral("Firmware Upgrade Error"), QStringLiteral("Read error.")); },
            "error", "Firmware Upgrade Error", "Read error."}),
    [](const ::testing::TestParamInfo<AnswerRow>& info) {
        // Test names may hold letters, digits and underscores, so every other character becomes an
        // underscore: "transfer failed" turns into transfer_failed. Names must stay unique after
        // this, so two rows may not differ in punctuation alone.
        std::string name;
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can have.
        for (const char* c = info.param.name; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(PrinterReplyBoxes, KindsAreGatedApart)
{
    KivoTest::ScopedPrompts prompts;
    QWidget page;
    Boxes boxes(&page);
    // A job failure arriving while the rename refusal is open is another kind: it shows too.
    prompts->onBox = [&](const KivoTest::RecordingPrompts::Box& box) {
        // The job failure's own box runs this hook too. Its text does not match, so the nesting
        // ends at two boxes.
        if (box.text == QLatin1String("Failed to rename this printer."))
            boxes.jobFailed(int(KivoPrintJobState::Failure::TransferFailed), 0);
    };
    boxes.renameRefused();
    // The order shows that a box is recorded when it opens: the rename refusal stands first
    // although the job failure arrived before it was closed.
    EXPECT_EQ(prompts->texts(),
              QStringList({QStringLiteral("Failed to rename this printer."),
                           QStringLiteral("The print job could not be sent to the printer. Please check the "
                                          "connection and try again.")}));
}

// The page goes on with the monitoring query only after a token box the user saw, and never once
// the page is gone.
TEST(PrinterReplyBoxes, TokenAnswerSaysWhetherTheBoxWasShownAndThePageLives)
{
    KivoTest::ScopedPrompts prompts;
    auto page = std::make_unique<QWidget>();
    // Owned by the page as the page holds it: it goes with the page.
    auto* boxes = new Boxes(page.get());
    QObject::connect(page.get(), &QObject::destroyed, [boxes] { delete boxes; });

    EXPECT_TRUE(boxes->tokenAnswered(true)) << "shown, the page lives";

    // Starts as true so that the check for false passes only if the nested call really ran and was
    // turned away.
    bool inner = true;
    bool repeated = false;
    prompts->onBox = [&](const KivoTest::RecordingPrompts::Box&) {
        // exchange returns the old value and sets the flag in one step, so the nested call is made
        // the first time the hook runs and not again.
        if (!std::exchange(repeated, true))
            inner = boxes->tokenAnswered(true);
    };
    EXPECT_TRUE(boxes->tokenAnswered(true));
    EXPECT_FALSE(inner) << "a repeat while the box is open is coalesced";

    // Resetting the page deletes the boxes object in the middle of its own tokenAnswered call. The
    // result must then be formed without reading any member.
    prompts->onBox = [&page](const KivoTest::RecordingPrompts::Box&) { page.reset(); };
    EXPECT_FALSE(boxes->tokenAnswered(true)) << "the page went while its box was open";
    // The hook is what empties this pointer, so it also proves that the box was opened before the
    // call returned false.
    EXPECT_FALSE(page);
}

// Arming is a flag, not a count: showing the warning clears it, and further low levels are silent
// until it is set again. Counts add up over the test, so the last check expects two boxes in all.
TEST(PrinterReplyBoxes, LowResinWarningOncePerArming)
{
    KivoTest::ScopedPrompts prompts;
    QWidget page;
    Boxes boxes(&page);
    boxes.lowResin();
    EXPECT_EQ(prompts->boxes.size(), 0) << "no start or resume armed it";

    boxes.setLowResinArmed(true);
    boxes.lowResin();
    boxes.lowResin();
    ASSERT_EQ(prompts->boxes.size(), 1) << "one warning for one arming, however often the level is low";
    EXPECT_EQ(prompts->boxes.first().key, QLatin1String("KivoPrintProcessWid::onReceiveMessage"))
        << "the don't-show-again key the user's choice is kept under";
    EXPECT_EQ(prompts->boxes.first().text, QLatin1String("Not enough resin in bottle. Please replace the bottle."));
    EXPECT_FALSE(boxes.lowResinArmed());

    boxes.setLowResinArmed(true);
    boxes.lowResin();
    EXPECT_EQ(prompts->boxes.size(), 2) << "the next start arms it again";
}

TEST(PrinterReplyBoxes, WornPartRemindersGiveHoursWithOneDecimal)
{
    KivoTest::ScopedPrompts prompts;
    QWidget page;
    Boxes boxes(&page);
    // The arguments are minutes, divided by 60 for the text: 18090 gives 301.5, and 18001 gives
    // 300.02, shown as 300.0 with the decimal kept.
    boxes.resinPumpWorn(18090);
    boxes.airPumpWorn(18001);
    // Filtering by kind also checks that both reminders are "info" boxes; one of another kind
    // would be missing from the list, which keeps the order of the calls.
    EXPECT_EQ(prompts->texts(QStringLiteral("info")),
              QStringList({QStringLiteral("The resin pump tube has been used for 301.5 hours. It is recommended to "
                                          "replace a new one and retime it on printer control panel."),
                           QStringLiteral("The air pump has been used for 300.0 hours. It is recommended to replace "
                                          "a new one and retime it on printer control panel.")}));
}

TEST(PrinterReplyBoxes, PrintFinishedNoteIsOneAtATimeAndGoesWithThePage)
{
    KivoTest::ScopedPrompts prompts;
    auto page = std::make_unique<QWidget>();
    Boxes boxes(page.get());
    ASSERT_TRUE(boxes.printEnded());
    // A QPointer becomes null when its object is deleted, which is how the test sees the note go.
    // A plain pointer would be left dangling.
    QPointer<KivoMessageBox> note = boxes.printEndedNote();
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->isVisible()) << "a note, not a question through the prompts";
    EXPECT_FALSE(note->isModal());
    // The note does not pass through the prompts, so the scripted ones cannot see it and it has to
    // be checked as a real window.
    EXPECT_EQ(prompts->boxes.size(), 0);
    EXPECT_FALSE(boxes.printEnded()) << "a second print's end while the note is up adds none";

    note->done(0);
    // A closed note is deleted through a deferred delete event. No event loop runs here, so the
    // test delivers that event itself; without this the note would still exist at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(note) << "a closed note is deleted";
    ASSERT_TRUE(boxes.printEnded()) << "after it was closed the next print's end shows one again";
    // Fetched again because the pointer went null with the first note, and the check after the
    // page's end needs the second one.
    note = boxes.printEndedNote();

    // The boxes object is a local and outlives its page here, so its destructor has to cope with a
    // page that is already gone.
    page.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(note) << "the note goes with its page";
}

} // namespace
