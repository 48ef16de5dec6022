// The help menu's information dialogs: What's New, About and keyboard shortcuts.
#include "AboutUsUI.h"
#include "HellowDialog.h"
#include "KeyboardDialog.h"
#include "KivoModalAnswerer.h"
#include "KivoTestInput.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using KivoTest::answerNextModal;

using KivoTest::sendMouse;

namespace {

// One row of the parameterised suite. The tests call make whenever they need a dialog and hold the
// result in a unique_ptr, so a dialog already ended or moved is not carried into another check.
struct DialogKind
{
    const char* name;
    std::function<QDialog*()> make;
    const char* okButton; // null when the dialog has none
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in DialogKind's
// namespace. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const DialogKind& kind, std::ostream* os)
{
    *os << kind.name;
}

class KivoInfoDialogTest : public testing::TestWithParam<DialogKind>
{
};

// Compared whole with windowFlags(), so an extra or missing hint fails. Qt::Dialog is Qt::Window
// plus one more bit, so a dialog left with its default window type would not match either.
const Qt::WindowFlags kFlags = Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint;

} // namespace

TEST_P(KivoInfoDialogTest, FramelessApplicationModalWithTheBlueHeader)
{
    std::unique_ptr<QDialog> dialog(GetParam().make());
    EXPECT_EQ(dialog->windowFlags(), kFlags);
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    auto* title = dialog->findChild<QLabel*>("m_pLabelTitle");
    // ASSERT rather than EXPECT for the lookups: the test goes on to use the found child, and a
    // renamed one should end the test instead of crashing it.
    ASSERT_NE(title, nullptr);
    auto* close = dialog->findChild<QPushButton*>("m_pBtnAboutusClose");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->size(), QSize(15, 15));
    EXPECT_TRUE(close->text().isEmpty());

    // grab() renders the widget into a pixmap without showing it, so the colour checks below need
    // no visible window.
    const QImage image = dialog->grab().toImage();
    const int w = image.width();
    EXPECT_EQ(image.pixelColor(w / 2 + 37, 45), QColor(0, 161, 222)) << "the band across the top";
    // Reads column 0 at half height. qGray weighs the channels as (11r + 16g + 5b) / 32, so a
    // neutral grey of 189, 189, 189 gives exactly 189.
    EXPECT_EQ(qGray(image.pixel(0, image.height() / 2)), 189) << "the frame's outer line";
}

TEST_P(KivoInfoDialogTest, CloseButtonOkAndEscapeEndTheModalRun)
{
    // The close button is tried for all three dialogs and the OK button only where the row names
    // one: HellowDialog gets one pass of the loop, the other two get two.
    std::vector<const char*> buttons = {"m_pBtnAboutusClose"};
    if (GetParam().okButton)
        buttons.push_back(GetParam().okButton);
    for (const char* name : buttons) {
        std::unique_ptr<QDialog> dialog(GetParam().make());
        // Arranged before exec(), because exec() blocks in its own event loop until the dialog
        // ends and nothing after it could press the button.
        answerNextModal([name](QWidget* modal) {
            QTest::mouseClick(modal->findChild<QPushButton*>(name), Qt::LeftButton);
        });
        // OK is expected to give Rejected as well, so a caller cannot tell from the result which
        // button ended the dialog.
        EXPECT_EQ(dialog->exec(), QDialog::Rejected) << name;
    }
    std::unique_ptr<QDialog> dialog(GetParam().make());
    answerNextModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_EQ(dialog->exec(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_P(KivoInfoDialogTest, OnlyAPlainLeftDragMovesItAndKeepsThePointUnderTheCursor)
{
    std::unique_ptr<QDialog> dialog(GetParam().make());
    dialog->move(200, 150);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    // Read back after the window is exposed instead of assuming 200, 150, since the window system
    // may place it elsewhere. The later positions are all relative to this one.
    const QPoint home = dialog->pos();
    // A top-level window's pos() is in screen coordinates, so this is the screen point 100 right
    // of and 20 below the dialog's corner.
    const QPoint grab = home + QPoint(100, 20);

    sendMouse(dialog.get(), QEvent::MouseButtonPress, grab, Qt::RightButton, Qt::RightButton);
    // A move event has no button that caused it, hence NoButton; the last argument carries the
    // buttons held during the move.
    sendMouse(dialog.get(), QEvent::MouseMove, grab + QPoint(30, 30), Qt::NoButton, Qt::RightButton);
    sendMouse(dialog.get(), QEvent::MouseButtonRelease, grab, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(dialog->pos(), home) << "the right button starts no drag";

    sendMouse(dialog.get(), QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    sendMouse(dialog.get(), QEvent::MouseMove, grab + QPoint(30, 30), Qt::NoButton, Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(dialog->pos(), home) << "left plus another button does not move it";
    // The same press is still in force, and the ignored move must leave no trace. Measured from
    // the press the offset is (40, 25); had the move to (30, 30) reset the starting point, the
    // dialog would shift by only (10, -5).
    sendMouse(dialog.get(), QEvent::MouseMove, grab + QPoint(40, 25), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(dialog->pos(), home + QPoint(40, 25));
    sendMouse(dialog.get(), QEvent::MouseButtonRelease, grab, Qt::LeftButton, Qt::NoButton);
    // The move still reports the left button as held, so only the release seen before it can stop
    // the dialog from going to home + (90, 90).
    sendMouse(dialog.get(), QEvent::MouseMove, grab + QPoint(90, 90), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(dialog->pos(), home + QPoint(40, 25)) << "the release ends the drag";
}

// The last argument names each instance after its row, giving for example
// Dialogs/KivoInfoDialogTest.<test>/AboutUsUI. GoogleTest requires these names to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, KivoInfoDialogTest,
    testing::Values(DialogKind{"HellowDialog", [] { return new HellowDialog(nullptr); }, nullptr},
                    DialogKind{"AboutUsUI", [] { return new AboutUsUI(nullptr); }, "About_OK"},
                    DialogKind{"KeyboardDialog", [] { return new KeyboardDialog(nullptr); }, "Key_OK"}),
    [](const testing::TestParamInfo<DialogKind>& info) { return std::string(info.param.name); });

TEST(HellowDialogTest, OpensOnTheReleaseNotesWithNavigationHidden)
{
    HellowDialog dialog;
    EXPECT_EQ(dialog.objectName(), "HellowDialog");
    auto* pages = dialog.findChild<QStackedWidget*>("stackedWidget");
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->count(), 5);
    // Stack indexes count from zero, so index 4 is the fifth page, the one named page5.
    EXPECT_EQ(pages->currentIndex(), 4);
    EXPECT_EQ(pages->currentWidget()->objectName(), "page5");
    EXPECT_EQ(dialog.findChild<QLabel*>("label")->text(), "VERSION 2.4.0 NOTES\nFEATURES AND IMPROVEMENTS");
    EXPECT_EQ(dialog.findChild<QLabel*>("m_pLabelTitle")->text(), "What's New?");
    const QString notes = dialog.findChild<QLabel*>("label_P5_title")->text();
    for (const char* topic : {"1. Update slice parameters of Morvo C", "2. Optimize supports editing",
                              "3. Optimize print management logic", "4. Update the Resin List on slice view"})
        EXPECT_TRUE(notes.contains(topic)) << topic;
    for (const char* name : {"pushButton_pre", "pushButton_next", "pushButton_selected0", "pushButton_selected1",
                             "pushButton_selected2", "pushButton_selected3", "pushButton_selected4"}) {
        auto* button = dialog.findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        // isHidden() and not !isVisible(): the dialog is never shown here, so every child would
        // count as not visible, while isHidden() tells which ones were hidden explicitly.
        EXPECT_TRUE(button->isHidden()) << name;
    }
    // The match is exact, including the double space before "Manipulators" and the single one
    // after it.
    EXPECT_TRUE(dialog.findChild<QLabel*>("label_P4_title")->text().contains("Show and hide the  Manipulators "));
    EXPECT_EQ(dialog.findChild<QLabel*>("label_P2_I1")->size(), QSize(490, 355));
    for (const char* name : {"widget_header", "widget_footer", "layoutWidget", "horizontalLayoutWidget",
                             "label_P1_content", "horizontalLayoutWidget_6"})
        EXPECT_NE(dialog.findChild<QWidget*>(name), nullptr) << name;
}

// Each row sets a start page, calls one slot and compares the page and the checked selector. There
// are five selectors for the first four pages: 1 and 2 both lead to page 1, and moving there with
// the previous or next button checks selector 2.
TEST(HellowDialogTest, PageNavigationFollowsItsTable)
{
    struct Step
    {
        int start;
        const char* slot;
        int page;
        int selector; // -1: selectors unchanged
    };
    // At the ends, previous stays on page 0 and next stays on page 3. From the opening page 4,
    // next goes to page 0 and previous to page 3; no row leads back to page 4.
    const Step steps[] = {
        {4, "on_pushButton_selected0_clicked", 0, 0}, {4, "on_pushButton_selected1_clicked", 1, 1},
        {4, "on_pushButton_selected2_clicked", 1, 2}, {4, "on_pushButton_selected3_clicked", 2, 3},
        {4, "on_pushButton_selected4_clicked", 3, 4}, {1, "on_pushButton_pre_clicked", 0, 0},
        {2, "on_pushButton_pre_clicked", 1, 2},       {3, "on_pushButton_pre_clicked", 2, 3},
        {4, "on_pushButton_pre_clicked", 3, 4},       {0, "on_pushButton_pre_clicked", 0, -1},
        {4, "on_pushButton_next_clicked", 0, 0},      {0, "on_pushButton_next_clicked", 1, 2},
        {1, "on_pushButton_next_clicked", 2, 3},      {2, "on_pushButton_next_clicked", 3, 4},
        {3, "on_pushButton_next_clicked", 3, -1},
    };
    for (const Step& step : steps) {
        // A new dialog for each step, since checked selectors would otherwise carry over from the
        // step before.
        HellowDialog dialog;
        auto* pages = dialog.findChild<QStackedWidget*>("stackedWidget");
        pages->setCurrentIndex(step.start);
        // Calling the slot by name works although the buttons are hidden, and it returns false if
        // no such slot exists. Both sides are on one thread, so the slot has run when the call
        // returns.
        ASSERT_TRUE(QMetaObject::invokeMethod(&dialog, step.slot));
        EXPECT_EQ(pages->currentIndex(), step.page) << step.slot << " from " << step.start;
        for (int i = 0; i < 5; ++i) {
            const bool checked = dialog.findChild<QPushButton*>(QString("pushButton_selected%1").arg(i))->isChecked();
            // For -1 the selector state of a new dialog is expected, with selector 0 checked.
            // Previous from page 0, for example, expects true for i = 0 and false for 1 to 4.
            const bool expected = step.selector < 0 ? i == 0 : i == step.selector;
            EXPECT_EQ(checked, expected) << step.slot << " from " << step.start << ", selector " << i;
        }
    }
}

TEST(AboutUsUITest, ShowsTheVersionNumberWithoutItsPrefix)
{
    // The application version is shared by the whole process, so it is kept here and put back at
    // the end.
    const QString running = QCoreApplication::applicationVersion();
    {
        AboutUsUI about;
        EXPECT_EQ(about.objectName(), "AboutKivoDialog");
        EXPECT_EQ(about.findChild<QLabel*>("m_pLabelSoftVersion")->text(), "2.4.1.318");
        EXPECT_EQ(about.findChild<QLabel*>("label")->text(), "Kivo");
        EXPECT_EQ(about.findChild<QLabel*>("m_pLabelTitle")->text(), "About Kivo");
        EXPECT_EQ(about.findChild<QPushButton*>("About_OK")->size(), QSize(80, 23));
        EXPECT_EQ(about.findChild<QLabel*>("m_pAboutusRight")->text().count('\n'), 1) << "a two-line notice";
        for (const char* name : {"m_pWidgetupAboutus", "widget_2", "m_pAboutusLogo", "m_pWidgetCompanyInfo",
                                 "m_pAboutusContactus", "m_pwidgetAboutUIUnder"})
            EXPECT_NE(about.findChild<QWidget*>(name), nullptr) << name;
    }
    // A version made of the prefix alone must leave the label empty. The second dialog is built
    // only after this change.
    QCoreApplication::setApplicationVersion("VERSION:");
    {
        AboutUsUI about;
        EXPECT_TRUE(about.findChild<QLabel*>("m_pLabelSoftVersion")->text().isEmpty());
    }
    // Reached even when a check above fails, because they are all EXPECT. An ASSERT there would
    // return early and leave the changed version to later tests.
    QCoreApplication::setApplicationVersion(running);
}

TEST(KeyboardDialogTest, ShortcutTableShowsTheKeysBesideTheirActions)
{
    KeyboardDialog dialog;
    EXPECT_EQ(dialog.objectName(), "KeyboardDialog");
    EXPECT_EQ(dialog.findChild<QLabel*>("m_pLabelTitle")->text(), "Keyboard Shortcuts");
    auto* grid = dialog.findChild<QGridLayout*>("gridLayout");
    ASSERT_NE(grid, nullptr);
    // Gives an empty string for a cell without an item, so an empty cell and an empty label read
    // the same.
    const auto textAt = [grid](int row, int column) {
        QLayoutItem* item = grid->itemAtPosition(row, column);
        return item ? qobject_cast<QLabel*>(item->widget())->text() : QString();
    };
    // Linux shows the Ctrl names of the form.
    const struct
    {
        int row, column;
        const char* key;
        const char* action;
    } rows[] = {{1, 0, "Ctrl+N", "New Project"},       {2, 0, "Ctrl+S", "Save Project"},
                {4, 0, "Ctrl+Q", "Cancel"},            {5, 0, "Ctrl+Z", "Undo"},
                {6, 0, "Ctrl+Y", "Redo"},              {1, 2, "Ctrl+O", "Add Model"},
                {2, 2, "Ctrl+A", "Select All"},        {3, 2, "Ctrl+Shift+A", "Deselect All"},
                {4, 2, "Ctrl+D", "Duplicate Selected"}, {5, 2, "Delete", "Delete Selected"},
                {1, 4, "M", "Position"},               {2, 4, "R", "Rotation"},
                {3, 4, "S", "Size"},                   {4, 4, "G", "Supports"},
                {5, 4, "L", "Slice"},                  {6, 4, "U", "Upload"},
                {7, 4, "P", "Printer"}};
    // Keys stand in columns 0, 2 and 4, each with its action one column to the right: the row {1,
    // 2, "Ctrl+O"} reads cells (1, 2) and (1, 3).
    for (const auto& r : rows) {
        EXPECT_EQ(textAt(r.row, r.column), r.key) << r.action;
        EXPECT_EQ(textAt(r.row, r.column + 1), r.action) << r.key;
    }
    // Rows 0 and 3 of the first column hold group headings, which is why the table above has no
    // key at (3, 0).
    EXPECT_EQ(textAt(0, 0), "Project File");
    EXPECT_EQ(textAt(3, 0), "Operation");
    EXPECT_TRUE(textAt(0, 1).isEmpty());
    // Compares the item itself, which is stricter than an empty text: nothing at all may be placed
    // in this cell.
    EXPECT_EQ(grid->itemAtPosition(7, 0), nullptr) << "the last row has only the printer key";
    EXPECT_EQ(dialog.findChild<QLabel*>("label_key_c18")->text(), "Ctrl+N");
    EXPECT_EQ(dialog.findChild<QLabel*>("label_key_c6")->text(), "Delete");
}
