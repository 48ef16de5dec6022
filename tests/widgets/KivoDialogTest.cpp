// The frameless dialog base: form, dragging and placement over the parent.
#include "KivoDialog.h"

#include "KivoTestInput.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using KivoTest::sendMouse;

namespace {

// gtest builds a new fixture for every test, so each one starts with a dialog that has not been
// shown. The dialog is a child of `parent`, which deletes it; tests must not delete it themselves.
class KivoDialogTest : public testing::Test
{
protected:
    // The parent stands away from the screen's corner, so a placement that forgets its origin
    // gives a wrong position. If the window is never exposed, the fatal failure here keeps the
    // test body from running with a null dialog.
    void SetUp() override
    {
        parent.setGeometry(100, 120, 600, 400);
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
        dialog = new KivoDialog("Title text", &parent);
    }

    // Expected position after showing: the parent's centre on the screen minus half of the content
    // area, not of the whole dialog. With the parent's origin at (100, 120) and content of 300 x
    // 200, that is x = 300 + 100 - 150 = 250 and y = 200 + 120 - 100 = 220.
    QPoint centred() const
    {
        // Found by object name and used without a null check, so the widget must still carry this
        // name when centred() is called.
        const QWidget* content = dialog->findChild<QWidget*>("m_pKivoDialogWidgetContent");
        const QPoint origin = parent.mapToGlobal(QPoint(0, 0));
        return QPoint(parent.width() / 2 + origin.x() - content->width() / 2,
                      parent.height() / 2 + origin.y() - content->height() / 2);
    }

    QWidget parent;
    KivoDialog* dialog = nullptr;
};

} // namespace

TEST_F(KivoDialogTest, FormCarriesTheNamedParts)
{
    EXPECT_EQ(dialog->objectName(), "KivoDialog");
    EXPECT_TRUE(dialog->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(dialog->isModal());
    auto* title = dialog->findChild<QLabel*>("m_pLabelKivoDialogTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Title text");
    ASSERT_NE(dialog->findChild<QWidget*>("m_pWidgetTitle"), nullptr);
    auto* close = dialog->findChild<QPushButton*>("m_pBtnKivoDialogClose");
    ASSERT_NE(close, nullptr);
    // Equal minimum and maximum sizes fix the button at 22 x 22, whatever the layout does.
    EXPECT_EQ(close->minimumSize(), QSize(22, 22));
    EXPECT_EQ(close->maximumSize(), QSize(22, 22));
    EXPECT_TRUE(close->text().isEmpty());
}

// Each call returns the same widget and blanks its name. A caller that wants its own name has to
// set it after its last call, or it is lost again, as "DerivedForm" is here.
TEST_F(KivoDialogTest, ContentWidgetClearsItsNameOnEveryCall)
{
    QWidget* content = dialog->contentWidget();
    EXPECT_TRUE(content->objectName().isEmpty());
    content->setObjectName("DerivedForm");
    EXPECT_EQ(dialog->contentWidget(), content);
    EXPECT_TRUE(content->objectName().isEmpty());
}

TEST_F(KivoDialogTest, CloseButtonAndEscapeCloseTheDialog)
{
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QTest::mouseClick(dialog->findChild<QPushButton*>("m_pBtnKivoDialogClose"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());

    // Closing only hides the dialog: the same object is shown again and then closed through the
    // keyboard.
    dialog->show();
    QSignalSpy rejected(dialog, &QDialog::rejected);
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_FALSE(dialog->isVisible());
}

// The position is computed anew on each show, which is why the size is set before the first one
// and why the dragged offset is gone after the second.
TEST_F(KivoDialogTest, ShowingCentresTheContentAreaAndForgetsADrag)
{
    dialog->resize(300, 200);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(dialog->pos(), centred());

    // Left drag on the dialog's free space keeps the grabbed point under the cursor.
    const QPoint start = dialog->pos() + QPoint(40, 5);
    sendMouse(dialog, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // A move carries no button of its own but reports the left one as held. The cursor goes (70,
    // 30) further, and the dialog must shift by just that much.
    sendMouse(dialog, QEvent::MouseMove, start + QPoint(70, 30), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(dialog->pos(), centred() + QPoint(70, 30));
    sendMouse(dialog, QEvent::MouseButtonRelease, start + QPoint(70, 30), Qt::LeftButton, Qt::NoButton);
    // The left button is still reported as held, so it is the release before it that ends the
    // drag, not the button state of this move.
    sendMouse(dialog, QEvent::MouseMove, start + QPoint(90, 50), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(dialog->pos(), centred() + QPoint(70, 30)) << "no drag after the release";

    dialog->hide();
    dialog->show();
    EXPECT_EQ(dialog->pos(), centred());
}

// A drag needs both a left press to start it and moves during which left is the only button held.
// Each half of the test breaks one of these conditions.
TEST_F(KivoDialogTest, OnlyAPlainLeftDragMovesTheDialog)
{
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    const QPoint home = dialog->pos();
    const QPoint start = home + QPoint(10, 5);

    sendMouse(dialog, QEvent::MouseButtonPress, start, Qt::RightButton, Qt::RightButton);
    sendMouse(dialog, QEvent::MouseMove, start + QPoint(50, 50), Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(dialog->pos(), home) << "a right press starts no drag";
    // Ends the right-button sequence, so that the left press below starts from a clean state.
    sendMouse(dialog, QEvent::MouseButtonRelease, start, Qt::RightButton, Qt::NoButton);

    sendMouse(dialog, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    sendMouse(dialog, QEvent::MouseMove, start + QPoint(50, 50), Qt::NoButton, Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(dialog->pos(), home) << "left plus another button does not move it";
    sendMouse(dialog, QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
}
