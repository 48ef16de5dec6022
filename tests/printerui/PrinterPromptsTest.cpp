// The printer pages and their dialogs ask through the process-wide prompts: with scripted prompts
// installed, the roads that report to the user are recorded there, word for word, and no modal
// window comes up.
#include "KivoScopedPrompts.h"
#include "PrintLogTestSupport.h"

#include "KivoCalBottleDialog.h"
#include "KivoLineEdit.h"
#include "KivoPrintProcessWid.h"
#include "KivoPrinterSession.h"
#include "KivoResetZAxizDlg.h"
#include "kivoInputTime.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct PromptRoad
{
    const char* name;
    std::function<void()> drive;
    const char* kind;
    const char* title;
    const char* text;
};

TEST(PrinterPrompts, BoxesGoThroughThePromptsAndNoModalWindowOpens)
{
    PrintLogTest::Service service;
    const PromptRoad roads[] = {
        {"control page: start without a sliced job",
         [] {
             KivoPrintProcessWid page(QStringLiteral("KV0450EMU000000000077"), QStringLiteral("MORVO 2"));
             page.session()->takeKnownStatus(32);
             page.onStartBtnClicked(); // what the start button's click runs; no printer link enables it here
         },
         "warning", "Warning", "Slice not found. Please slice a model first."},
        {"Z-axis reset without a control page",
         [] { KivoResetZAxizDlg(nullptr, nullptr).setSN(QStringLiteral("SN404")); }, "error", "No Printer Error",
         " The printer SN404 could not be detected."},
        {"bottle calibration before a reading",
         [] {
             KivoCalBottleDialog dialog;
             dialog.findChild<QPushButton*>(QStringLiteral("cal_empty"))->click();
         },
         "warning", "Error", "Value is empty,please click Read Button to acquire reading."},
        {"empty time entered with Return",
         [] {
             kivoInputTime input(nullptr, QStringLiteral("Time"), QStringLiteral("Minutes:"),
                                 QStringLiteral("Enter a time."));
             input.show();
             // An empty time given to the field; a typed one is refused when its entry ends.
             input.timeField()->clear();
             QTest::keyClick(input.timeField(), Qt::Key_Return);
         },
         "warning", "Warning", "Enter a time."},
    };
    for (const PromptRoad& road : roads) {
        KivoTest::ScopedPrompts prompts;
        KivoTest::ModalWatch watch;
        road.drive();
        EXPECT_TRUE(watch.seen.isEmpty()) << road.name << ": " << watch.seen.join(", ").toStdString();
        if (prompts->boxes.size() != 1) {
            ADD_FAILURE() << road.name << ": the prompts were asked " << prompts->boxes.size() << " times, not once";
            continue;
        }
        EXPECT_EQ(prompts->boxes[0].kind, QString::fromLatin1(road.kind)) << road.name;
        EXPECT_EQ(prompts->boxes[0].title, QString::fromLatin1(road.title)) << road.name;
        EXPECT_EQ(prompts->boxes[0].text, QString::fromLatin1(road.text)) << road.name;
    }
}

} // namespace
