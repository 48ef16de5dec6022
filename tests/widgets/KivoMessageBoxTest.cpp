// The message box: return codes, keys, shown buttons and remembered choices.
#include "KivoMessageBox.h"
#include "KivoModalAnswerer.h"
#include "KivoNumberFieldChecks.h"
#include "KivoReadableCheck.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

using KivoTest::answerNextModal;

namespace {

// The name must be that of an existing push button: the callers use the result without a null
// check, so renaming a button in the form means renaming it in these tests too.
QPushButton* button(QWidget* box, const char* name)
{
    return box->findChild<QPushButton*>(name);
}

void click(QWidget* box, const char* name)
{
    QTest::mouseClick(button(box, name), Qt::LeftButton);
}

// What one box looked like, copied out while it was open because the box may be gone once the call
// returns. All flags start false, so a box that never came up reads as not shown.
struct Seen
{
    bool shown = false;
    bool yes = false, no = false, cancel = false, checkBox = false;
    QSize size;
};

// Arms an answerer that records what the box showed and then runs the answer.
void answer(Seen& seen, std::function<void(QWidget*)> act)
{
    // Runs while the box call is still waiting, so `seen` can be held by reference as long as it
    // outlives that call; `act` is copied because the caller's lambda is a temporary. Everything
    // is recorded before act(), which may close or even destroy the box, and the box is not
    // touched afterwards.
    answerNextModal([&seen, act](QWidget* box) {
        seen.shown = true;
        seen.yes = !button(box, "m_pMessageboxBtnYes")->isHidden();
        seen.no = !button(box, "m_pMessageboxBtnNo")->isHidden();
        seen.cancel = !button(box, "m_pMessageboxBtnCancel")->isHidden();
        seen.checkBox = !box->findChild<QWidget*>("m_pCBWidget")->isHidden();
        seen.size = box->size();
        act(box);
    });
}

// Whatever keeps a shown box from fitting its screen and its text: a part of the box or a shown
// button off the screen's available area, a text area taller than the wrapped text needs, or a
// text cut while no scroll bar reaches it.
QStringList boxMisfits(QWidget* box)
{
    QStringList misfits;
    const auto describe = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    // The available area leaves out task bars and panels. It is in global coordinates, as
    // frameGeometry() is, so the two can be compared directly.
    const QRect room = box->screen()->availableGeometry();
    if (!room.contains(box->frameGeometry()))
        misfits << QStringLiteral("box %1 outside the screen %2").arg(describe(box->frameGeometry()), describe(room));
    for (QPushButton* shown : box->findChildren<QPushButton*>()) {
        if (shown->isHidden())
            continue;
        // A button's own position is relative to its parent; it is mapped to global coordinates to
        // be compared with the screen area.
        const QRect onScreen(shown->mapToGlobal(QPoint(0, 0)), shown->size());
        if (!room.contains(onScreen))
            misfits << QStringLiteral("%1 at %2 outside the screen %3")
                           .arg(shown->objectName(), describe(onScreen), describe(room));
    }
    auto* label = box->findChild<QLabel*>("m_pMessageboxLabelText");
    auto* area = box->findChild<QScrollArea*>("m_pMessageboxTextArea");
    if (!label || !area)
        return misfits << QStringLiteral("no text area");
    // The height the text needs at the width the label has now, which is what both the "too tall"
    // and the "cut" checks below measure against.
    const int wrapped = label->heightForWidth(label->width());
    // A visible horizontal scroll bar takes its height out of the area, so that much extra is
    // allowed, plus 2 px of tolerance. With 60 px of text and a 15 px bar, an area of 77 px passes
    // and one of 78 px is a misfit.
    const int scrollBar = area->horizontalScrollBar()->isVisible() ? area->horizontalScrollBar()->height() : 0;
    if (area->height() > wrapped + scrollBar + 2)
        misfits << QStringLiteral("text area %1 px high for %2 px of wrapped text").arg(area->height()).arg(wrapped);
    if (wrapped > area->viewport()->height() && !area->verticalScrollBar()->isVisible())
        misfits << QStringLiteral("text of %1 px cut to %2 px without a scroll bar")
                       .arg(wrapped)
                       .arg(area->viewport()->height());
    // Vertical scrolling is accepted only once the text area has reached three fifths of the
    // available height or the box fills that height, each with 1 px of tolerance. With 1080 px
    // available, a scrolling area below 647 px in a box below 1079 px is a misfit.
    if (area->verticalScrollBar()->isVisible() && area->height() < room.height() * 3 / 5 - 1
        && box->height() < room.height() - 1)
        misfits << QStringLiteral("text scrolls in %1 px while the screen has room").arg(area->height());
    if (box->height() > box->sizeHint().height())
        misfits << QStringLiteral("box %1 px high, %2 px needed").arg(box->height()).arg(box->sizeHint().height());
    return misfits;
}

// The repair question the work pipeline asks, in its translation context.
const char* const kRepairContext = "KivoLayout";
// This text is also the lookup key for the translation, so it has to match the catalogue's source
// text exactly. The tests translate it first and fill in %1 afterwards; filling it first would
// change the key and the lookup would find nothing.
const char* const kRepairQuestion =
    "%1 is not closed: it has holes.\n\n"
    "Repair closes them now with the built-in auto-repair.\n\n"
    "Ignore keeps the holes. Slicing then closes a hole only where its edges pair up "
    "unambiguously; where they do not, it will refuse the model and name the layer height.";

// Settings path under which a keyed box keeps its choice; the tests append the key they pass to
// info(), such as "tip". The stored value means "show this box", so false is a ticked "don't
// show".
const QString kMessageKeyPath = "USERLAYOUT/MESSAGEBOX/KIVO/Gui/messageBox/";

// Remembered choices live in the application's settings and would outlast a test. Clearing before
// each test keeps a stored false from suppressing a box the test waits for, and clearing
// afterwards leaves nothing for other tests.
class KivoMessageBoxTest : public testing::Test
{
protected:
    void SetUp() override { QSettings().clear(); }
    void TearDown() override { QSettings().clear(); }
};

} // namespace

TEST_F(KivoMessageBoxTest, ButtonsGiveTheirCodes)
{
    struct Case
    {
        const char* button;
        int code;
    };
    // The codes do not follow the argument order alone: Cancel is 2 and No is 3, and the close
    // button gives 0, the same value the other tests get when a box is ended from outside or not
    // shown.
    for (const Case c : {Case{"m_pMessageboxBtnYes", 1}, Case{"m_pMessageboxBtnCancel", 2},
                         Case{"m_pMessageboxBtnNo", 3}, Case{"m_pMessageboxBtnClose", 0}}) {
        Seen seen;
        answer(seen, [c](QWidget* box) { click(box, c.button); });
        EXPECT_EQ(KivoMessageBox::choise(nullptr, QPoint(), "Title", "Text", "Yes", "Cancel", nullptr, "No"), c.code)
            << c.button;
        EXPECT_TRUE(seen.yes && seen.cancel && seen.no);
    }
}

TEST_F(KivoMessageBoxTest, OneButtonFormsShowOnlyYesWithTheButtonText)
{
    using Entry = int (*)(QWidget*, QPoint, QString, QString, QString, QWidget*);
    // The Entry type selects the form of info() without a settings key; the keyed form takes the
    // key as an extra first argument and is tested separately below.
    const Entry entries[] = {static_cast<Entry>(&KivoMessageBox::info), &KivoMessageBox::error,
                             &KivoMessageBox::warning, &KivoMessageBox::submit};
    for (const Entry entry : entries) {
        Seen seen;
        QString yesText;
        bool hasIcon = false;
        answer(seen, [&](QWidget* box) {
            yesText = button(box, "m_pMessageboxBtnYes")->text();
            // A label without a picture returns a null pixmap of size 0 x 0, so the size
            // comparison also catches a missing icon.
            const QPixmap icon = box->findChild<QLabel*>("m_pMessageboxLabelImg")->pixmap(Qt::ReturnByValue);
            hasIcon = icon.size() == QSize(64, 64);
            click(box, "m_pMessageboxBtnYes");
        });
        EXPECT_EQ(entry(nullptr, QPoint(5, 5), "Title", "Text", "Got it", nullptr), 1);
        EXPECT_TRUE(seen.yes);
        EXPECT_FALSE(seen.no || seen.cancel || seen.checkBox);
        EXPECT_EQ(yesText, "Got it");
        EXPECT_TRUE(hasIcon);
        EXPECT_EQ(seen.size.width(), 440);
    }
}

TEST_F(KivoMessageBoxTest, EnterAndReturnAnswerYesEscapeIsSwallowed)
{
    // The Enter key of the numeric keypad arrives as Key_Enter with the keypad modifier, unlike
    // the main Return key, so both are tried.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}};
    for (const auto& [key, modifiers] : keys) {
        Seen seen;
        bool stillOpenAfterEscape = false;
        // Structured bindings cannot be captured directly by a lambda in C++17, hence the named
        // copies of key and modifiers.
        answer(seen, [&, key = key, modifiers = modifiers](QWidget* box) {
            // Escape goes first into the same box. If it closed the box, the visibility flag would
            // be false and the call would not return the 1 that the following key has to produce.
            QTest::keyClick(box, Qt::Key_Escape);
            stillOpenAfterEscape = box->isVisible();
            // A real key press goes to the widget with the focus, so the key is sent there; the
            // box itself is the fallback when nothing has the focus.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, key, modifiers);
        });
        EXPECT_EQ(KivoMessageBox::choise(nullptr, QPoint(), "T", "X", "Yes", "Cancel", nullptr, QString()), 1);
        EXPECT_TRUE(stillOpenAfterEscape);
        EXPECT_TRUE(seen.yes && seen.cancel);
        EXPECT_FALSE(seen.no) << "an empty no text hides No";
    }
}

TEST_F(KivoMessageBoxTest, NoButtonTextsMeansOnlyTheCloseButtonEndsIt)
{
    Seen seen;
    bool openAfterEnter = false;
    // With all three texts empty there is no button for Return to press, so the box has to stay
    // open after it; the click on the close button is then what ends the call.
    answer(seen, [&](QWidget* box) {
        QTest::keyClick(box, Qt::Key_Return);
        openAfterEnter = box->isVisible();
        click(box, "m_pMessageboxBtnClose");
    });
    EXPECT_EQ(KivoMessageBox::choise(nullptr, QPoint(), "T", "X", "", "", nullptr, ""), 0);
    EXPECT_TRUE(openAfterEnter);
    EXPECT_FALSE(seen.yes || seen.no || seen.cancel);
}

TEST_F(KivoMessageBoxTest, DestroyedOwnerClosesTheBoxWithZero)
{
    auto* owner = new QWidget;
    Seen seen;
    // The box has no parent here and nothing is clicked, so only its link to the owner can end the
    // call. The owner is deleted from inside the box's own wait, which is the situation being
    // tested.
    answer(seen, [owner](QWidget*) { delete owner; });
    EXPECT_EQ(KivoMessageBox::warning(nullptr, QPoint(), "T", "X", "OK", owner), 0);
    EXPECT_TRUE(seen.shown);
}

TEST_F(KivoMessageBoxTest, ParentDestroyedWhileOpenEndsTheBoxWithZero)
{
    // The parent goes away in three ways: deleted at once, scheduled with deleteLater(), and as
    // the owner too (its destroyed() rejects the box while it deletes it as a child).
    struct Case
    {
        const char* name;
        bool ownerIsParent;
        bool later;
    };
    for (const Case c : {Case{"delete", false, false}, Case{"deleteLater", false, true},
                         Case{"owner and parent", true, false}, Case{"owner and parent, later", true, true}}) {
        // A QPointer becomes null when its widget is destroyed. That lets the check after the call
        // prove that the parent really went, including in the cases where deleteLater() only
        // schedules it.
        QPointer<QWidget> parent = new QWidget;
        parent->show();
        Seen seen;
        answer(seen, [parent, c](QWidget*) {
            // The two branches differ in timing: delete destroys the parent, and the box as its
            // child, before this callback returns, while deleteLater() does so only when control
            // is back in an event loop.
            if (c.later)
                parent->deleteLater();
            else
                delete parent.data();
        });
        const int result = c.ownerIsParent
            ? KivoMessageBox::choise(parent, QPoint(), "T", "X", "Yes", "Cancel", parent, "No")
            : KivoMessageBox::info(parent, QPoint(), "T", "X", "OK", nullptr);
        EXPECT_EQ(result, 0) << c.name;
        EXPECT_TRUE(seen.shown) << c.name;
        EXPECT_TRUE(parent.isNull()) << c.name;
        // A modal widget left behind would keep blocking input to the other windows of the
        // process, and so disturb the cases and tests that follow.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << c.name;
    }
}

TEST_F(KivoMessageBoxTest, LongMessageWrapsAndTheBoxGrows)
{
    Seen shortBox, longBox;
    answer(shortBox, [](QWidget* box) { click(box, "m_pMessageboxBtnYes"); });
    KivoMessageBox::info(nullptr, QPoint(), "T", "Short.", "OK", nullptr);
    answer(longBox, [](QWidget* box) { click(box, "m_pMessageboxBtnYes"); });
    // Twelve times 39 characters make 468, far more than a line of a 440 px box holds. The box has
    // to grow by more than 30 px in height while its width stays fixed.
    KivoMessageBox::info(nullptr, QPoint(), "T", QString("A rather long sentence that must wrap. ").repeated(12),
                         "OK", nullptr);
    EXPECT_EQ(longBox.size.width(), 440);
    EXPECT_GT(longBox.size.height(), shortBox.size.height() + 30);
}

TEST_F(KivoMessageBoxTest, KeyedInfoRemembersATickedChoicePerVersion)
{
    // First run of this version: shown, with the check box; tick it and click the button.
    Seen first;
    // The check box is ticked before the click because the choice is stored when the box ends; the
    // stored value is then false, meaning do not show.
    answer(first, [](QWidget* box) {
        box->findChild<QCheckBox*>("m_pCBDontShow")->setChecked(true);
        click(box, "m_pMessageboxBtnYes");
    });
    EXPECT_EQ(KivoMessageBox::info("tip", nullptr, QPoint(), "T", "X", "OK", nullptr), 1);
    EXPECT_TRUE(first.shown && first.checkBox);
    EXPECT_EQ(QSettings().value("Version").toString(), QCoreApplication::applicationVersion());
    EXPECT_EQ(QSettings().value(kMessageKeyPath + "tip"), QVariant(false));

    // Later calls return 0 without a box.
    Seen second;
    // This answerer stays armed when no box comes up. It is used up by the error box further down,
    // where its click on the close button gives 0, so `second` has to stay in scope until then.
    answer(second, [](QWidget* box) { click(box, "m_pMessageboxBtnClose"); });
    EXPECT_EQ(KivoMessageBox::info("tip", nullptr, QPoint(), "T", "X", "OK", nullptr), 0);
    EXPECT_FALSE(second.shown);

    // Other boxes answered meanwhile leave the choice alone (the armed answerer takes this one).
    EXPECT_EQ(KivoMessageBox::error(nullptr, QPoint(), "T", "X", "OK", nullptr), 0);
    EXPECT_TRUE(second.shown);
    EXPECT_EQ(QSettings().value(kMessageKeyPath + "tip"), QVariant(false));

    // Another program version forgets every choice and shows the box again.
    QSettings().setValue("Version", "VERSION:2.4.0.1");
    // A second remembered choice under a key no box asks for. It must be gone after the next call,
    // which shows that a version change drops all the choices and not just the one being looked
    // up.
    QSettings().setValue(kMessageKeyPath + "other", false);
    Seen third;
    answer(third, [](QWidget* box) { click(box, "m_pMessageboxBtnYes"); });
    EXPECT_EQ(KivoMessageBox::info("tip", nullptr, QPoint(), "T", "X", "OK", nullptr), 1);
    EXPECT_TRUE(third.shown);
    EXPECT_FALSE(QSettings().contains(kMessageKeyPath + "other"));
    EXPECT_EQ(QSettings().value(kMessageKeyPath + "tip"), QVariant(true)) << "unticked stores show";
}

TEST_F(KivoMessageBoxTest, CloseButtonAlsoStoresTheCheckBox)
{
    Seen seen;
    // Ends the box by the close button instead of Yes. The result is 0, yet the ticked choice must
    // still be written, so the check box is not tied to a confirming answer.
    answer(seen, [](QWidget* box) {
        box->findChild<QCheckBox*>("m_pCBDontShow")->setChecked(true);
        click(box, "m_pMessageboxBtnClose");
    });
    EXPECT_EQ(KivoMessageBox::info("closed", nullptr, QPoint(), "T", "X", "OK", nullptr), 0);
    EXPECT_EQ(QSettings().value(kMessageKeyPath + "closed"), QVariant(false));
}

TEST_F(KivoMessageBoxTest, ConstructedBoxHasTheFormNamesAndFlags)
{
    // The texts after the parent are Yes, Cancel and No in that order, so the empty one hides
    // Cancel. The box is only constructed here, never run, and its parts are read directly.
    KivoMessageBox box("Title", "Text", nullptr, "Y", "", "N");
    EXPECT_EQ(box.objectName(), "KivoMessageBox");
    // The comparison is exact, so an added flag fails the test just as a missing one does.
    EXPECT_EQ(box.windowFlags(), Qt::Window | Qt::FramelessWindowHint);
    EXPECT_EQ(box.findChild<QLabel*>("m_pMessageboxLabelTitle")->text(), "Title");
    auto* text = box.findChild<QLabel*>("m_pMessageboxLabelText");
    EXPECT_TRUE(text->wordWrap());
    EXPECT_EQ(text->alignment(), Qt::AlignTop);
    EXPECT_TRUE(box.findChild<QWidget*>("m_pCBWidget")->isHidden());
    EXPECT_TRUE(button(&box, "m_pMessageboxBtnYes")->isDefault());
    EXPECT_TRUE(button(&box, "m_pMessageboxBtnCancel")->isHidden());
    EXPECT_EQ(button(&box, "m_pMessageboxBtnNo")->text(), "N");
    EXPECT_EQ(button(&box, "m_pMessageboxBtnClose")->focusPolicy(), Qt::NoFocus);
    for (const char* name : {"verticalLayout_2", "m_pBoxWidgetUp", "m_pBoxWidgetMiddle", "m_pBoxWidgetDown",
                             "m_pMessageboxLabelImg"})
        EXPECT_NE(box.findChild<QObject*>(name), nullptr) << name;
}

// The repair question the work pipeline asks for a model with holes: its longest message, with a
// file path that cannot wrap, under the application style sheet in every language of the tours.
// The whole explanation of "Ignore" must be inside the box.
TEST_F(KivoMessageBoxTest, RepairQuestionIsReadableInThreeLanguages)
{
    // An empty locale stands for the untranslated source texts, which is why the translation check
    // and the picture's suffix below treat it separately.
    for (const QString& locale : KivoTest::tourLocales()) {
        SCOPED_TRACE(locale.toStdString());
        KivoTest::TourLanguage language(locale);
        ASSERT_TRUE(language.ok());
        const QString text = QCoreApplication::translate(kRepairContext, kRepairQuestion)
                                 .arg(QStringLiteral("/home/someone/Models/bracket_with_holes_v2.stl"));
        if (!locale.isEmpty()) {
            // translate() returns the source text when it finds no translation, so equality with
            // the filled-in source means the language has none for this question.
            EXPECT_NE(text, QString::fromLatin1(kRepairQuestion).arg("/home/someone/Models/bracket_with_holes_v2.stl"))
                << "the question has a translation";
        }
        QStringList problems;
        QString shown;
        Seen seen;
        answer(seen, [&](QWidget* box) {
            problems = KivoTest::cutOrOverlappingTexts(box);
            auto* label = box->findChild<QLabel*>("m_pMessageboxLabelText");
            shown = label->text();
            // The label must lie inside the box, not run off its bottom or right edge.
            const QRect inBox(label->mapTo(box, QPoint(0, 0)), label->size());
            // Both rectangles are in the box's own coordinates. The check needs the whole label
            // inside, so a label that begins in the box but runs past an edge is reported with its
            // position and size.
            if (!box->rect().contains(inBox))
                problems << QStringLiteral("label %1,%2 %3x%4 outside the box %5x%6")
                                .arg(inBox.x())
                                .arg(inBox.y())
                                .arg(inBox.width())
                                .arg(inBox.height())
                                .arg(box->width())
                                .arg(box->height());
            box->grab().save(KivoTest::screenshotFolder() + "/message_repair_question"
                             + (locale.isEmpty() ? QString() : "_" + locale) + ".png");
            click(box, "m_pMessageboxBtnCancel");
        });
        // "Ignore" is passed in the Cancel place, so clicking that button gives 2; the null last
        // text hides the No button.
        EXPECT_EQ(KivoMessageBox::choise(nullptr, QPoint(),
                                         QCoreApplication::translate(kRepairContext, "Defective Model"), text,
                                         QCoreApplication::translate(kRepairContext, "Repair"),
                                         QCoreApplication::translate(kRepairContext, "Ignore"), nullptr, QString()),
                  2);
        EXPECT_TRUE(seen.yes && seen.cancel);
        EXPECT_EQ(shown.toStdString(), text.toStdString());
        EXPECT_GE(seen.size.width(), 440) << "never narrower than designed";
        EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    }
}

// The window title is what the task bar and the window list name the box by: its own title, or
// the application's name when it has none; never the form's placeholder in any language.
TEST_F(KivoMessageBoxTest, WindowIsNamedByItsTitleInThreeLanguages)
{
    for (const QString& locale : KivoTest::tourLocales()) {
        SCOPED_TRACE(locale.toStdString());
        KivoTest::ScopedLocale language(locale);
        ASSERT_TRUE(language.ok());
        struct Case
        {
            QString title;
            QString expected;
        };
        for (const Case& c : {Case{"Warning", "Warning"}, Case{QString(), QCoreApplication::applicationName()}}) {
            // Declared anew for each case, so a box that never came up leaves it empty instead of
            // passing with the title of the case before.
            QString windowTitle;
            Seen seen;
            answer(seen, [&](QWidget* box) {
                windowTitle = box->windowTitle();
                click(box, "m_pMessageboxBtnYes");
            });
            KivoMessageBox::warning(nullptr, QPoint(), c.title, "Text", "OK", nullptr);
            EXPECT_EQ(windowTitle.toStdString(), c.expected.toStdString());
            EXPECT_FALSE(KivoTest::isPlaceholderTitle(windowTitle)) << windowTitle.toStdString();
        }
    }
}

// A message is read whole: a file path longer than a line does not widen the box past its design
// and can be scrolled to its end; a text longer than the screen scrolls instead of being cut; and
// either way the whole box, its buttons with it, stands on the screen.
TEST_F(KivoMessageBoxTest, LongPathsAndLongTextsScrollInsideTheBox)
{
    // 14 characters of prefix, 24 folders of 21 and a file name of 18 make 536 characters without
    // a space, so word wrapping finds no blank to break at.
    const QString path = QStringLiteral("/home/someone/")
        + QString(QStringLiteral("deeply_nested_folder/")).repeated(24) + QStringLiteral("bracket_final.kstl");
    ASSERT_GT(path.size(), 500);
    const struct
    {
        const char* name;
        QString text;
        bool wide;
    } rows[] = {
        {"long path", QStringLiteral("Failed to write the print job %1: the disk is full.").arg(path), true},
        {"long text", QStringLiteral("A sentence of the message that goes on. ").repeated(50), false},
    };
    for (const auto& row : rows) {
        Seen seen;
        QString shown;
        bool reachable = false;
        QStringList misfits;
        answer(seen, [&](QWidget* box) {
            auto* label = box->findChild<QLabel*>("m_pMessageboxLabelText");
            auto* area = box->findChild<QScrollArea*>("m_pMessageboxTextArea");
            shown = label->text();
            misfits = boxMisfits(box);
            // Without a text area `reachable` keeps its false, so the row fails at the expectation
            // after the call instead of crashing here.
            if (area) {
                // Everything the label holds lies in the area's scrollable range.
                const QSize room = area->viewport()->size();
                // How far the label extends past the visible part. A label 900 px wide in a 400 px
                // viewport gives 500, and the horizontal bar must then reach at least 500; zero or
                // less needs no scrolling. The minimum width is checked too, because a label
                // squeezed below it would cut the text inside itself, where no scroll bar reaches.
                const int overX = label->width() - room.width();
                const int overY = label->height() - room.height();
                reachable = (overX <= 0 || area->horizontalScrollBar()->maximum() >= overX)
                    && (overY <= 0 || area->verticalScrollBar()->maximum() >= overY)
                    && label->width() >= label->minimumSizeHint().width();
            }
            click(box, "m_pMessageboxBtnYes");
        });
        KivoMessageBox::error(nullptr, QPoint(), "Error", row.text, "OK", nullptr);
        EXPECT_EQ(shown.toStdString(), row.text.toStdString()) << row.name << ": the whole text";
        EXPECT_EQ(seen.size.width(), 440) << row.name << ": the box keeps its width";
        EXPECT_TRUE(reachable) << row.name << ": every part of the text can be scrolled to";
        EXPECT_TRUE(misfits.isEmpty()) << row.name << ": " << misfits.join('\n').toStdString();
    }
}

// The repair question for several models opened together, each named by its whole path, in every
// language of the tours, over a main window on a large and on a small screen: the box stands
// inside the screen with every button on it, and is as tall as its wrapped text needs, no taller.
TEST_F(KivoMessageBoxTest, ManyFileRepairQuestionFitsTheScreenInThreeLanguages)
{
    QStringList files;
    for (const char* name : {"teapot.obj", "bunny60.stl", "woody.obj", "rocker-arm.obj"})
        files << QStringLiteral("/home/someone/Documents/Models/Scanned and repaired/") + QLatin1String(name);
    for (const QSize wanted : {QSize(1920, 1080), QSize(1366, 768)}) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(wanted.width()).arg(wanted.height()).toStdString());
        QScreen* screen = nullptr;
        // Screens are matched by their full geometry, not the available area. A missing size is
        // recorded as a failure and skipped, so the other size is still tested.
        for (QScreen* candidate : QGuiApplication::screens())
            if (candidate->geometry().size() == wanted)
                screen = candidate;
        if (!screen) {
            ADD_FAILURE() << "no screen of that size: run under a virtual X server with screens of 1920 x 1080 "
                             "and 1366 x 768 (scripts/test starts one)";
            continue;
        }
        for (const QString& locale : KivoTest::tourLocales()) {
            SCOPED_TRACE(locale.toStdString());
            KivoTest::TourLanguage language(locale);
            ASSERT_TRUE(language.ok());
            // The main window as the user keeps it: maximised on that screen.
            QWidget window;
            // Gives the widget its window handle before it is shown, which setScreen() on the next
            // line needs; the window then opens on the chosen screen.
            window.setAttribute(Qt::WA_NativeWindow);
            window.windowHandle()->setScreen(screen);
            window.setGeometry(screen->availableGeometry());
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            // The box is expected on its parent window's screen, so the later checks mean
            // something only if the window itself landed on the right one.
            ASSERT_EQ(window.screen(), screen);
            const QString text =
                QCoreApplication::translate(kRepairContext, kRepairQuestion).arg(files.join(QStringLiteral(", ")));
            QStringList misfits;
            bool onScreen = false;
            Seen seen;
            answer(seen, [&](QWidget* box) {
                onScreen = box->screen() == screen;
                misfits = boxMisfits(box);
                box->grab().save(KivoTest::screenshotFolder()
                                 + QStringLiteral("/message_repair_many_%1%2.png")
                                       .arg(wanted.width())
                                       .arg(locale.isEmpty() ? QString() : "_" + locale));
                // Sent to the window, not to a chosen widget, so Qt routes the key to whichever
                // widget has the focus, as it does for a user. The result 1 then shows that Repair
                // is what Return answers.
                QTest::keyClick(box->windowHandle(), Qt::Key_Return);
            });
            EXPECT_EQ(KivoMessageBox::choise(&window, QPoint(),
                                             QCoreApplication::translate(kRepairContext, "Defective Model"), text,
                                             QCoreApplication::translate(kRepairContext, "Repair"),
                                             QCoreApplication::translate(kRepairContext, "Ignore"), nullptr, QString()),
                      1)
                << "Return repairs";
            EXPECT_TRUE(onScreen) << "the box opens on its window's screen";
            EXPECT_TRUE(misfits.isEmpty()) << misfits.join('\n').toStdString();
        }
    }
}
