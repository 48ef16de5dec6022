// What the task bar and the window list call the application's remaining dialogs: the title their
// own title bar shows, or the application's name where they have none, never the designer's
// "Dialog" in any language.
#include "HellowDialog.h"
#include "KeyboardDialog.h"
#include "KivoAlertClearDialog.h"
#include "KivoCalPoolDialog.h"
#include "KivoDialog.h"
#include "KivoNumberFieldChecks.h"
#include "KivoReadableCheck.h"
#include "KivoResetZAxizDlg.h"
#include "PaymentModeSelectWidget.h"
#include "SetPassWordDlg.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Both the dialog and its expected title are held as functions, so one table built up front serves
// every language: nothing is created or translated until the test calls them.
struct TitledWindow
{
    // Used only to label failures.
    const char* name;
    // Each call returns a new dialog without a parent, and the caller owns it.
    std::function<QWidget*()> make;
    // The title expected in the current language.
    std::function<QString()> title;
};

// Delays the lookup until the call, when the language under test is installed. The lambda keeps
// the bare pointers, so pass string literals or other text that outlives the table.
std::function<QString()> translated(const char* context, const char* text)
{
    return [context, text] { return QCoreApplication::translate(context, text); };
}

// The makers pass null for the parent and the other pointers, so these dialogs must be
// constructible on their own.
std::vector<TitledWindow> remainingDialogs()
{
    return {
        {"reset Z axis", [] { return new KivoResetZAxizDlg(nullptr, nullptr); },
         translated("KivoResetZAxizDlg", "Reset Z-Axis Zero Position")},
        {"tank calibration", [] { return new KivoCalPoolDialog; },
         translated("KivoCalPoolDialog", "Calibration of Tank Resin Level Sensor")},
        {"Wi-Fi password", [] { return new SetPassWordDlg(QStringLiteral("Workshop"), nullptr, nullptr, true); },
         translated("SetPassWordDlg", "Join Wi-Fi Network")},
        {"clean tank alert", [] { return new KivoAlertClearDialog; }, translated("KivoAlertClearDialog", "Confirm")},
        {"payment mode", [] { return new PaymentModeSelectWidget; },
         translated("PaymentModeSelectWidget", "Payment Mode")},
        {"what's new", [] { return new HellowDialog; }, translated("HellowDialog", "What's New?")},
        {"keyboard shortcuts", [] { return new KeyboardDialog; }, translated("KeyboardDialog", "Keyboard Shortcuts")},
        {"framed dialog with a title", [] { return new KivoDialog(QStringLiteral("Model details"), nullptr); },
         [] { return QStringLiteral("Model details"); }},
        {"framed dialog without a title", [] { return new KivoDialog(QString(), nullptr); },
         [] { return QCoreApplication::applicationName(); }},
    };
}

} // namespace

TEST(WindowTitles, RemainingDialogsAreNamedInThreeLanguages)
{
    const std::vector<TitledWindow> windows = remainingDialogs();
    for (const QString& locale : KivoTest::tourLocales()) {
        KivoTest::ScopedLocale language(locale);
        // Without its translations a language would show English on both sides of the comparison
        // and pass without testing anything.
        ASSERT_TRUE(language.ok());
        for (const TitledWindow& window : windows) {
            SCOPED_TRACE(std::string(window.name) + " in " + (locale.isEmpty() ? "en" : locale.toStdString()));
            // Made after the language is installed and destroyed before it is removed, so each
            // pass sees a fresh dialog with that language's texts.
            const std::unique_ptr<QWidget> dialog(window.make());
            const QString title = dialog->windowTitle();
            // Checked separately because the expected title comes from the same translations: a
            // placeholder found there would match itself in the next check.
            EXPECT_FALSE(KivoTest::isPlaceholderTitle(title)) << title.toStdString();
            EXPECT_EQ(title.toStdString(), window.title().toStdString());
        }
    }
}

// The remaining dialogs hold no number field outside the one entry rule.
TEST(WindowTitles, EveryNumberFieldOfTheRemainingDialogsIsUnderTheEntryRule)
{
    for (const TitledWindow& window : remainingDialogs()) {
        const std::unique_ptr<QWidget> dialog(window.make());
        // Lists the offending fields, so a dialog without number fields passes with an empty list.
        const QStringList unguarded = KivoTest::unguardedNumberFields(dialog.get());
        EXPECT_TRUE(unguarded.isEmpty()) << window.name << ": " << unguarded.join(", ").toStdString();
    }
}
