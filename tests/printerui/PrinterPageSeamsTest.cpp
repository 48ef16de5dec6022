// Two of the print page's seams through their own interfaces, without a page: the printer-name
// field (editing, the empty name, the firmware that cannot be renamed, the characters it refuses)
// and the firmware road's answers (the question's refusals, a page that goes under its question,
// the boxes of an update's end).
#include "KivoScopedPrompts.h"

#include "KivoFirmwareUpgrade.h"
#include "KivoPrinterAliasEdit.h"
#include "KivoPrinterReplyBoxes.h"
#include "KivoPrinterReports.h"
#include "KivoPrinterSession.h"
#include "PrinterWidgetForm.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QValidator>

#include <memory>

#include <gtest/gtest.h>

namespace {

// The alias editor gets plain pointers to the page, the form and the session. Members are
// destroyed in reverse order, so it goes before all three; keep it declared last. It is built in
// the constructor body because setupUi has to create the form's widgets first.
struct AliasFixture
{
    QWidget page;
    PrinterWidgetForm form;
    KivoPrinterSession session;
    std::unique_ptr<KivoPrinterAliasEdit> alias;

    AliasFixture()
    {
        form.setupUi(&page);
        // Read-only is the resting state that a double click ends, so the editing test depends on
        // this line.
        form.printerAlias_edit->setReadOnly(true);
        alias = std::make_unique<KivoPrinterAliasEdit>(&page, &form, &session);
    }
    // The event is handed straight to the filter instead of being sent through Qt, so the test
    // sees the filter's own return value and needs neither a shown page nor keyboard focus.
    bool doubleClick()
    {
        QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        return alias->filter(&event);
    }
    bool enter()
    {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        return alias->filter(&event);
    }
};

TEST(PrinterAliasEdit, EditingEndsOnlyWithANameAndRenamesOnlyFirmwareThatCan)
{
    KivoTest::ScopedPrompts prompts;
    AliasFixture f;
    QLineEdit* field = f.form.printerAlias_edit;
    // sendGeneralCommand is overloaded, so QOverload picks the signal that carries an int and a
    // QString. The spy is set up before any editing, so a rename sent at any step would be
    // counted.
    QSignalSpy renames(&f.session, QOverload<int, QString>::of(&KivoPrinterSession::sendGeneralCommand));

    EXPECT_TRUE(f.doubleClick()) << "a double click on the read-only name starts editing";
    EXPECT_FALSE(field->isReadOnly());

    // Three spaces are not an empty string, yet they must be refused as an empty name.
    field->setText(QStringLiteral("   "));
    EXPECT_FALSE(f.enter()) << "the field lives on";
    EXPECT_EQ(prompts->texts(QStringLiteral("error")), QStringList{QStringLiteral("Printer name cannot be empty.")});
    EXPECT_FALSE(field->isReadOnly()) << "an empty name keeps the field open for another";

    // Firmware 3.9 keeps its name: the field closes, nothing is sent and nothing is posted.
    f.form.printerVersion_lbl->setText(QStringLiteral("3.9"));
    // The field is still open from the refused name, so no second double click is needed before
    // this one is entered. The version has to be on the label before Return, as the decision falls
    // there.
    field->setText(QStringLiteral("bench-2"));
    f.enter();
    EXPECT_TRUE(field->isReadOnly());
    // Versions compare part by part: 3.9 is older than 3.10 because 9 is less than 10, although as
    // decimal numbers 3.9 would be the larger.
    EXPECT_EQ(renames.count(), 0) << "no rename for firmware before 3.10";

    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    EXPECT_FALSE(f.alias->filter(&other)) << "other keys go on to the field";
}

TEST(PrinterAliasEdit, TheFieldTakesOneToFifteenCharactersNoneOfThemExcluded)
{
    AliasFixture f;
    const QValidator* validator = f.form.printerAlias_edit->validator();
    // Stops the test here, since the loop below calls through this pointer.
    ASSERT_NE(validator, nullptr);
    struct Row
    {
        const char* text;
        bool acceptable;
    };
    // The length limit is pinned from both sides: A to O is 15 characters and passes, A to P is 16
    // and fails. The rows with punctuation are well under the limit, so it is their characters
    // that are refused.
    const Row rows[] = {
        {"bench-2", true},
        {"ABCDEFGHIJKLMNO", true},
        {"ABCDEFGHIJKLMNOP", false},
        {"a.b", false},
        {"a@b", false},
        {"a\"b", false},
        {"a/b", false},
        {"a\\b", false},
        {"a{b}", false},
        {"", false},
    };
    for (const Row& row : rows) {
        // validate takes the text and the cursor position by non-const reference and may change
        // them, so each row passes copies of its own.
        QString text = QString::fromUtf8(row.text);
        int position = text.size();
        // Comparing with Acceptable puts Intermediate and Invalid together as a refusal. The empty
        // name may therefore be either.
        EXPECT_EQ(validator->validate(text, position) == QValidator::Acceptable, row.acceptable) << row.text;
    }
}

// The page is on the heap so that a test can destroy it while the session and the reports live on.
// It is declared first because the reply boxes and the firmware object are built from its pointer,
// and the firmware object comes last because it takes all the others.
struct FirmwareFixture
{
    std::unique_ptr<QWidget> page = std::make_unique<QWidget>();
    QLabel version;
    KivoPrinterSession session;
    KivoPrinterReports reports;
    KivoPrinterReplyBoxes replies{page.get()};
    std::unique_ptr<KivoFirmwareUpgrade> firmware =
        std::make_unique<KivoFirmwareUpgrade>(page.get(), &session, &reports, &replies, &version);
};

TEST(FirmwareUpgrade, TheQuestionStartsNoDownloadWithoutAUsableAddressOrAnswer)
{
    KivoTest::ScopedPrompts prompts;
    FirmwareFixture f;
    // The scripted answers are used up one per question: 0 closes the first without a choice, 1
    // picks Upgrade in the second.
    prompts->choiseAnswers = {0, 1};
    EXPECT_FALSE(f.firmware->askUpgrade(nullptr, QPoint(), false)) << "closed unanswered";
    EXPECT_FALSE(f.firmware->askUpgrade(nullptr, QPoint(), false)) << "Upgrade, but the service named no address";
    EXPECT_FALSE(f.session.isUpdatingFirmware());
    // Two boxes show that both refusals came after the question was asked, not before it. It is an
    // ASSERT because first() below needs an entry.
    ASSERT_EQ(prompts->boxes.size(), 2);
    EXPECT_EQ(prompts->boxes.first().title, QLatin1String("Upgrade Firmware"));
    // The comparison covers the first two buttons, so their order is fixed while any button after
    // them is left open.
    EXPECT_EQ(prompts->boxes.first().buttons.mid(0, 2),
              QStringList({QStringLiteral("Upgrade"), QStringLiteral("View Release Notes")}));
    EXPECT_EQ(prompts->boxes.first().owner, f.page.get());
}

TEST(FirmwareUpgrade, APageThatGoesUnderItsQuestionEndsTheRoad)
{
    KivoTest::ScopedPrompts prompts;
    FirmwareFixture f;
    // The page owns the road as the page holds it.
    KivoFirmwareUpgrade* road = f.firmware.release();
    QObject::connect(f.page.get(), &QObject::destroyed, [road] { delete road; });
    // Destroying the page inside the question also deletes the road while its askUpgrade is still
    // running. After the question returns, askUpgrade has to notice this before it touches a
    // member, and answer false.
    prompts->onChoise = [&f](const KivoTest::RecordingPrompts::Box&) { f.page.reset(); };
    EXPECT_FALSE(road->askUpgrade(nullptr, QPoint(), false));
    // The session belongs to the fixture, not to the page, so it can still be asked here.
    EXPECT_FALSE(f.session.isUpdatingFirmware());
}

TEST(FirmwareUpgrade, TheEndOfAnUpdateGivesThePageBackAndSaysHowItEnded)
{
    struct Row
    {
        const char* name;
        KivoPrinterSession::Install result;
        const char* kind;
        const char* text;
    };
    const Row rows[] = {
        {"accepted", KivoPrinterSession::Install::Accepted, "info", "Upgrade complete. Please restart your printer."},
        {"refused", KivoPrinterSession::Install::Refused, "error",
         "Firmware upgrade unsuccessfully. It may result from incorrect image or error transmission. Please check the "
         "firmware version and try again."},
        {"unanswered", KivoPrinterSession::Install::Unanswered, "error",
         "The printer did not answer during the firmware upgrade. Please check the connection and try again."},
    };
    for (const Row& row : rows) {
        // Prompts and fixture are made anew for each row, so the count of one box below belongs to
        // this result alone.
        KivoTest::ScopedPrompts prompts;
        FirmwareFixture f;
        // Disabled beforehand, so that an enabled page afterwards proves that installEnded turned
        // it back on.
        f.page->setEnabled(false);
        f.firmware->installEnded(static_cast<int>(row.result));
        EXPECT_TRUE(f.page->isEnabled()) << row.name;
        ASSERT_EQ(prompts->boxes.size(), 1) << row.name;
        EXPECT_EQ(prompts->boxes.first().kind, QLatin1String(row.kind)) << row.name;
        EXPECT_EQ(prompts->boxes.first().text, QLatin1String(row.text)) << row.name;
    }

    KivoTest::ScopedPrompts prompts;
    FirmwareFixture f;
    f.page->setEnabled(false);
    // A failure repeated while its box is open is one box.
    prompts->onBox = [&f](const KivoTest::RecordingPrompts::Box&) {
        // This second failure arrives while the first box is still open. If it opened a box, the
        // hook would run again and "again" would join the recorded texts.
        f.firmware->failed(QStringLiteral("Firmware Upgrade Error"), QStringLiteral("again"));
    };
    f.firmware->failed(QStringLiteral("Firmware Upgrade Error"), QStringLiteral("Read error."));
    EXPECT_TRUE(f.page->isEnabled());
    EXPECT_EQ(prompts->texts(), QStringList{QStringLiteral("Read error.")});
}

} // namespace
