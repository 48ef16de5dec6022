// Renders every common dialog under the application style sheet into PNG files for a person to
// look at, in English and in the two translated locales. The files go to $KIVO_SCREENSHOT_DIR,
// or to "screenshots" in the working directory (under ctest: build/tests/shell/screenshots).
// Checked here: the style sheet parses and every picture it names loads; no pixels are compared.
#include "KivoReadableCheck.h"
#include "ShellTestSupport.h"

#include "AboutUsUI.h"
#include "HellowDialog.h"
#include "KeyboardDialog.h"
#include "KivoAdvancedSettingDlg.h"
#include "KivoDialog.h"
#include "KivoLineEdit.h"
#include "KivoLoginWin.h"
#include "KivoMessageBox.h"
#include "KivoTextButton.h"
#include "KivoTitleWidget.h"
#include "KivoWidget.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QTranslator>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Filled only while SetUp has collectStyleWarnings installed, and emptied at the start of each
// SetUp, so a test body reads just the messages of its own style sheet call.
QStringList g_styleWarnings;

// Qt takes a plain function pointer as message handler, hence the file-level list instead of a
// fixture member. Debug and info messages are dropped; warnings and worse are kept, and nothing is
// printed while this handler is in place.
void collectStyleWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_styleWarnings.append(message);
}

// The folder is created on each call, which does no harm when it already exists. A folder that
// cannot be made is not reported here; it shows up as a failed save in the callers.
QString screenshotDir()
{
    const QString dir = qEnvironmentVariableIsSet("KIVO_SCREENSHOT_DIR")
        ? qEnvironmentVariable("KIVO_SCREENSHOT_DIR")
        : QDir::current().filePath("screenshots");
    QDir().mkpath(dir);
    return dir;
}

class KivoScreenshotTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_styleWarnings.clear();
        // The previous handler is put back straight after the style sheet call, so later messages,
        // including those of the test body, go their usual way and are not collected.
        QtMessageHandler previous = qInstallMessageHandler(collectStyleWarnings);
        qApp->setStyleSheet(KivoTest::themeText());
        qInstallMessageHandler(previous);
    }
    // The style sheet belongs to the whole application, so it would carry over into the other
    // tests of this process if it stayed set.
    void TearDown() override { qApp->setStyleSheet(QString()); }

    // Shows the widget, waits for it and saves what it shows.
    static bool shoot(QWidget* widget, const QString& name)
    {
        widget->show();
        // A window that is never exposed counts as a failure, without a picture being written.
        if (!QTest::qWaitForWindowExposed(widget))
            return false;
        const QString path = screenshotDir() + "/" + name + ".png";
        // grab() paints the widget itself into a pixmap rather than copying the screen, so other
        // windows lying over it do not matter. save() is false when the file cannot be written.
        const bool saved = widget->grab().save(path);
        widget->hide();
        return saved;
    }

    // Makes one full set of pictures in the language installed at the time of the call; the suffix
    // keeps the sets apart, as in about.png and about_zh_CN.png. A failed ASSERT leaves only this
    // function, not the test that called it.
    static void shootAll(const QString& suffix)
    {
        // Declared before the dialogs and boxes that use it as parent, so it is destroyed after
        // them.
        QWidget parent;
        parent.setGeometry(100, 100, 900, 700);
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

        // The table holds factories, not widgets: each dialog is built when its row comes up,
        // under the current translator, and is gone before the next one is built.
        const std::pair<const char*, std::function<QWidget*()>> dialogs[] = {
            {"whats_new", [] { return new HellowDialog(nullptr); }},
            {"about", [] { return new AboutUsUI(nullptr); }},
            {"keyboard_shortcuts", [] { return new KeyboardDialog(nullptr); }},
            {"advanced_settings", [] { return new KivoAdvancedSettingDlg(nullptr); }},
            {"advanced_settings_es", [] { return new KivoAdvancedSettingDlg(nullptr, "es_ES"); }},
            {"frameless_dialog",
             [&parent] {
                 // The dialog has both a parent and the unique_ptr of the loop below as owner. The
                 // unique_ptr deletes it first, which takes it off the parent's child list, so it
                 // is not deleted twice.
                 auto* dialog = new KivoDialog(QObject::tr("Edit Model"), &parent);
                 auto* content = new QWidget;
                 auto* layout = new QVBoxLayout(content);
                 layout->addWidget(new QLabel("Content area"));
                 auto* edit = new KivoLineEdit;
                 edit->setDoubleRange(0, 10);
                 edit->mmlabelshow();
                 layout->addWidget(edit);
                 auto* button = new KivoTextButton;
                 button->setText("OK");
                 layout->addWidget(button);
                 dialog->setContent(content);
                 return dialog;
             }},
            {"panel",
             [] {
                 auto* panel = new KivoWidget(nullptr);
                 panel->resize(300, 200);
                 return panel;
             }},
        };
        for (const auto& [name, make] : dialogs) {
            std::unique_ptr<QWidget> widget(make());
            // EXPECT rather than ASSERT, so one dialog that fails does not keep the remaining ones
            // from being drawn.
            EXPECT_TRUE(shoot(widget.get(), name + suffix)) << name;
        }

        const std::pair<const char*, KivoMessageBox::MsgType> boxes[] = {
            {"message_choise", KivoMessageBox::MsgChoise}, {"message_error", KivoMessageBox::MsgError},
            {"message_info", KivoMessageBox::MsgInfo},     {"message_submit", KivoMessageBox::MsgRight},
            {"message_warning", KivoMessageBox::MsgWarn}};
        // Every box is sized as the entry points size it and must show its whole message.
        const auto shootBox = [&parent, &suffix](KivoMessageBox& box, const QString& name) {
            // The width is fixed before adjustSize(), which then has only the height left to fit
            // to the text at that width.
            box.setFixedWidth(box.fittedWidth());
            box.adjustSize();
            box.show();
            // Inside the lambda a failed ASSERT returns from the lambda alone, so the boxes after
            // this one are still tried.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
            // The texts are checked while the box is on screen with its final layout, and before
            // shoot(), which hides it at the end.
            const QStringList cut = KivoTest::cutOrOverlappingTexts(&box);
            EXPECT_TRUE(cut.isEmpty()) << name.toStdString() << suffix.toStdString() << ": "
                                       << cut.join('\n').toStdString();
            EXPECT_TRUE(shoot(&box, name + suffix)) << name.toStdString();
        };
        for (const auto& [name, type] : boxes) {
            // Only the question gets three button texts: Yes, Cancel and No. The other types pass
            // null strings for the last two.
            const bool question = type == KivoMessageBox::MsgChoise;
            KivoMessageBox box("Warning",
                               "The project has been changed. Do you want to save changes before closing? ",
                               &parent, QObject::tr("Yes"), question ? QObject::tr("Cancel") : QString(),
                               question ? QObject::tr("No") : QString());
            box.setBoxType(type);
            shootBox(box, name);
        }
        // The longest question a user meets: a model with holes, repair or ignore.
        KivoMessageBox repair(
            QCoreApplication::translate("KivoLayout", "Defective Model"),
            QCoreApplication::translate("KivoLayout",
                                        "%1 is not closed: it has holes.\n\n"
                                        "Repair closes them now with the built-in auto-repair.\n\n"
                                        "Ignore keeps the holes. Slicing then closes a hole only where its edges "
                                        "pair up unambiguously; where they do not, it will refuse the model and name "
                                        "the layer height.")
                .arg(QStringLiteral("/home/someone/Models/bracket_with_holes_v2.stl")),
            &parent, QCoreApplication::translate("KivoLayout", "Repair"),
            QCoreApplication::translate("KivoLayout", "Ignore"), QString());
        repair.setBoxType(KivoMessageBox::MsgChoise);
        shootBox(repair, QStringLiteral("message_repair_question"));
    }
};

} // namespace

TEST_F(KivoScreenshotTest, ThemeParsesAndNamesOnlyShippedPictures)
{
    const QString theme = KivoTest::themeText();
    ASSERT_FALSE(theme.isEmpty());
    // Only messages that mention "stylesheet", in any case, fail the test; other warnings
    // collected in SetUp are let through.
    for (const QString& warning : g_styleWarnings)
        EXPECT_FALSE(warning.contains("stylesheet", Qt::CaseInsensitive)) << warning.toStdString();
    // Matches unquoted resource paths and captures what stands between the brackets:
    // url(:/a/b.png) yields ":/a/b.png".
    const QRegularExpression url("url\\((:/[^)]+)\\)");
    int pictures = 0;
    // Each reference is counted, so a picture named twice counts twice. The body's next() moves
    // the iterator on; the loop header only counts.
    for (auto it = url.globalMatch(theme); it.hasNext(); ++pictures) {
        const QString path = it.next().captured(1);
        // QImage is null both when the resource is missing and when its data cannot be decoded, so
        // either fails here.
        EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
    }
    // Without a lower bound the loop would pass with no match at all, for example if the theme
    // changed how it writes its paths. At least 11 references are needed.
    EXPECT_GT(pictures, 10);
}

// Runs three passes: English without a suffix, then _zh_CN and _es_ES.
TEST_F(KivoScreenshotTest, RendersEveryDialog)
{
    shootAll(QString());
    for (const char* locale : {"zh_CN", "es_ES"}) {
        QTranslator translator;
        ASSERT_TRUE(translator.load(QString(":/") + locale)) << locale;
        // Must come before shootAll(), because the tr() and translate() calls in there look up
        // their texts as they run.
        QCoreApplication::installTranslator(&translator);
        shootAll(QString("_") + locale);
        // Translators stack up, and a text missing from the newest is looked up in the older ones.
        // Removing this one keeps Chinese from filling gaps in the Spanish pass.
        QCoreApplication::removeTranslator(&translator);
    }
    EXPECT_TRUE(QFile::exists(screenshotDir() + "/about.png"));
    EXPECT_TRUE(QFile::exists(screenshotDir() + "/keyboard_shortcuts_zh_CN.png"));
}

TEST(KivoTranslationTest, ChineseAndSpanishAreInTheResourceRoot)
{
    const struct
    {
        const char* locale;
        const char* context;
        const char* source;
        const char* expected;
    } cases[] = {
        {"zh_CN", "KivoAdvancedSettingDlg", "Advanced Settings", "高级设置"},
        {"zh_CN", "KivoMessageBox", "Don't show this again", "不再显示"},
        {"zh_CN", "HellowDialog", "What's New?", "新功能"},
        {"es_ES", "KivoAdvancedSettingDlg", "Advanced Settings", "Ajustes avanzados"},
        {"es_ES", "KeyboardDialog", "Keyboard Shortcuts", "Atajos de teclado"},
        {"es_ES", "AboutKivoDialog", "About Kivo", "Acerca de Kivo"},
    };
    for (const auto& c : cases) {
        // The translator is asked directly and never installed, so a hit needs exactly this
        // context and source text. A missing entry gives an empty string, which differs from the
        // expected words.
        QTranslator translator;
        ASSERT_TRUE(translator.load(QString(":/") + c.locale)) << c.locale;
        EXPECT_EQ(translator.translate(c.context, c.source), QString::fromUtf8(c.expected)) << c.locale << " " << c.source;
    }
    QTranslator none;
    // load() also tries shorter names, cut at the underscore, so this holds only while there is no
    // ":/fr" either.
    EXPECT_FALSE(none.load(":/fr_FR")) << "other locales run in English";
}

// The shell a user meets first: the main window with its title bar, the help menu and the login
// panel, in each translated locale. Every text they show has a translation (an empty translate()
// means the file lacks it), and what they show is that translation; the pictures land beside
// the dialogs' as main_window_<locale>.png, help_menu_<locale>.png and login_panel_<locale>.png.
TEST(KivoTranslationTest, MainWindowHelpMenuAndLoginPanelAreTranslated)
{
    for (const char* locale : {"zh_CN", "es_ES"}) {
        SCOPED_TRACE(locale);
        QTranslator translator;
        ASSERT_TRUE(translator.load(QString(":/") + locale));
        // Installed before the fixture below builds the main window, so that texts set during
        // construction are already translated.
        QCoreApplication::installTranslator(&translator);
        qApp->setStyleSheet(KivoTest::themeText());
        {
            // Lives in its own block so that the window is destroyed before the style sheet is
            // reset and the translator removed.
            KivoTest::MainWindowFixture f;
            KivoMainWindow* window = f.window.get();
            window->resize(1300, 860);
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            KivoTitleWidget* bar = window->getTitleWidget();

            // Checks two things: the file has an entry, and the widget shows it. The first check
            // tells a missing translation apart from a widget that shows the wrong text.
            const auto expectShown = [&](const char* context, const char* source, const QString& shown) {
                const QString translated = translator.translate(context, source);
                EXPECT_FALSE(translated.isEmpty()) << context << " \"" << source << "\" has no translation";
                EXPECT_EQ(shown, translated) << context << " \"" << source << "\"";
            };
            expectShown("KivoTitleWidget", "Log In", bar->loginButton()->text());
            expectShown("KivoTitleWidget", "Menu", bar->helpButton()->toolTip());
            // The order must match the indexes of pageButton(): 0 is Store, 1 Library, 2 Control.
            const char* const pages[] = {"Store", "Library", "Control"};
            // The page buttons' names are their texts, not words drawn into their pictures.
            for (int i = 0; i < 3; ++i) {
                expectShown("KivoTitleWidget", pages[i], bar->pageButton(i)->toolTip());
                expectShown("KivoTitleWidget", pages[i], bar->pageButton(i)->text());
            }
            const char* const help[] = {"About Kivo", "Keyboard Shortcuts", "Online Help", "What's New?", "Releases Notes"};
            const QList<QAction*> helpActions = bar->helpMenu()->actions();
            // Stops the test before at(i) could run past the end. Separators are actions too, so
            // adding one to the menu breaks this count and shifts the order expected above.
            ASSERT_EQ(helpActions.size(), 5);
            for (int i = 0; i < 5; ++i)
                expectShown("KivoTitleWidget", help[i], helpActions.at(i)->text());
            const char* const account[] = {"Change Password", "Logout"};
            for (int i = 0; i < 2; ++i)
                expectShown("KivoTitleWidget", account[i], bar->accountMenu()->actions().at(i)->text());
            EXPECT_TRUE(window->grab().save(screenshotDir() + "/main_window_" + locale + ".png"));

            // popup() returns at once, unlike exec(), so the test can go on to take the picture
            // while the menu is open.
            bar->helpMenu()->popup(bar->helpButton()->mapToGlobal(bar->helpButton()->rect().bottomLeft()));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(bar->helpMenu()));
            EXPECT_TRUE(bar->helpMenu()->grab().save(screenshotDir() + "/help_menu_" + locale + ".png"));
            bar->helpMenu()->hide();

            window->onLoginBtnClicked();
            KivoLoginWin* login = window->loginWindow();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(login));
            // Collects the texts of all labels and buttons, so the check does not depend on which
            // widget carries a word. The later contains() compares whole texts, not parts of them.
            QStringList texts;
            for (QLabel* label : login->findChildren<QLabel*>())
                texts << label->text();
            for (QPushButton* button : login->findChildren<QPushButton*>())
                texts << button->text();
            for (const char* source : {"Login", "Sign in"}) {
                const QString translated = translator.translate("KivoLoginWin", source);
                EXPECT_FALSE(translated.isEmpty()) << "KivoLoginWin \"" << source << "\" has no translation";
                EXPECT_TRUE(texts.contains(translated)) << texts.join('|').toStdString();
            }
            EXPECT_TRUE(login->grab().save(screenshotDir() + "/login_panel_" + locale + ".png"));
            login->hide();
        }
        qApp->setStyleSheet(QString());
        QCoreApplication::removeTranslator(&translator);
    }
}
