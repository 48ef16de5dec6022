// The RVM information dialog: page navigation with exactly the current page's button checked,
// the window drag, the shared frame painting, and its opening from the parameter panel.
#include "KivoFixedDialogFrame.h"
#include "KivoModalAnswerer.h"
#include "KivoSliceSettingManager.h"
#include "KivoThicknessConfigWidget.h"
#include "RvmDialog.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace {

// Reads the state from the buttons themselves, looked up as pushButton_selected0,
// pushButton_selected1 and so on. The lookup result is used directly, so each of these names must
// exist in the dialog.
QVector<bool> checkedButtons(const RvmDialog& dialog)
{
    QVector<bool> checked;
    for (int i = 0; i < RvmDialog::kPageCount; ++i)
        checked << dialog.findChild<QPushButton*>(QStringLiteral("pushButton_selected%1").arg(i))->isChecked();
    return checked;
}

// Builds the expected vector for one page, which must lie in 0 .. kPageCount - 1. Comparing whole
// vectors catches a second checked button as well as a missing one.
QVector<bool> only(int page)
{
    QVector<bool> checked(RvmDialog::kPageCount, false);
    checked[page] = true;
    return checked;
}

TEST(RvmDialog, OpensOnPageZeroWithItsPictures)
{
    RvmDialog dialog;
    EXPECT_EQ(dialog.currentPage(), 0);
    EXPECT_EQ(checkedButtons(dialog), only(0));
    // An exact comparison, so an additional window flag fails it too.
    EXPECT_EQ(dialog.windowFlags(), Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint);
    EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
    for (int i = 0; i < RvmDialog::kPageCount; ++i) {
        auto* picture = dialog.findChild<QLabel*>(QStringLiteral("label_rvmdesign_role%1").arg(i));
        ASSERT_TRUE(picture);
        // A label whose picture did not load returns a null pixmap.
        EXPECT_FALSE(picture->pixmap(Qt::ReturnByValue).isNull()) << "page " << i;
    }
}

TEST(RvmDialog, NavigationWrapsAndKeepsOneButtonChecked)
{
    RvmDialog dialog;
    // click() runs the button's own click handling, including the toggle of a checkable button,
    // before it returns, so the page can be checked right after.
    auto click = [&dialog](const QString& name) { dialog.findChild<QPushButton*>(name)->click(); };
    click("pushButton_pre");
    EXPECT_EQ(dialog.currentPage(), 3) << "previous from page 0";
    EXPECT_EQ(checkedButtons(dialog), only(3));
    click("pushButton_next");
    EXPECT_EQ(dialog.currentPage(), 0) << "next from page 3";
    for (int step = 1; step <= 3; ++step) {
        click("pushButton_next");
        EXPECT_EQ(dialog.currentPage(), step);
        EXPECT_EQ(checkedButtons(dialog), only(step));
    }
    click("pushButton_selected1");
    EXPECT_EQ(dialog.currentPage(), 1);
    // A plain checkable button would be switched off by this second click.
    click("pushButton_selected1");
    EXPECT_EQ(dialog.currentPage(), 1) << "the current page's button";
    EXPECT_EQ(checkedButtons(dialog), only(1)) << "a click on a checked button leaves it checked";
}

TEST(RvmDialog, DragRules)
{
    RvmDialog dialog;
    dialog.move(200, 150);
    // sendEvent delivers straight to the dialog and returns when it is handled, so the position
    // can be checked at once. The local point is worked out anew for each event because the dialog
    // moves in between.
    auto send = [&dialog](QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, dialog.mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&dialog, &event);
    };
    const QPoint start = dialog.pos() + QPoint(30, 20);
    send(QEvent::MouseButtonPress, start, Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseMove, start + QPoint(10, 10), Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(dialog.pos(), QPoint(200, 150)) << "right press";
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // With both buttons held the left one is included, yet the dialog must stay: the held buttons
    // have to be exactly the left one.
    send(QEvent::MouseMove, start + QPoint(10, 10), Qt::NoButton, Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(dialog.pos(), QPoint(200, 150)) << "left and right held";
    // No new press is sent: the refused move neither ended the drag nor shifted its origin, so
    // (200, 150) plus (10, 10) gives (210, 160).
    send(QEvent::MouseMove, start + QPoint(10, 10), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(dialog.pos(), QPoint(210, 160));
    send(QEvent::MouseButtonRelease, start + QPoint(10, 10), Qt::LeftButton, Qt::NoButton);
    // The left button is reported as held again, so it is the release that keeps the dialog still;
    // a drag still running would take it to (250, 200).
    send(QEvent::MouseMove, start + QPoint(50, 50), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(dialog.pos(), QPoint(210, 160)) << "released";
}

TEST(RvmDialog, CloseEndsTheModalRunAndThePanelOpensIt)
{
    auto* config = KivoSliceSettingManager::getInstance()->getSliceConfigModel();
    KivoThicknessConfigWidget panel(nullptr, config, true);
    bool seen = false;
    // Must be set up before the click below, which does not return until the dialog closes. A
    // failed ASSERT leaves just this lambda, and seen then stays false.
    KivoTest::answerNextModal([&seen](QWidget* modal) {
        auto* dialog = qobject_cast<RvmDialog*>(modal);
        ASSERT_TRUE(dialog);
        seen = true;
        EXPECT_EQ(dialog->currentPage(), 0);
        dialog->findChild<QPushButton*>(QStringLiteral("m_pBtnAboutusClose"))->click();
    });
    panel.findChild<QPushButton*>(QStringLiteral("rvmInfo"))->click();
    EXPECT_TRUE(seen) << "the panel's RVM information button opens the dialog";
    EXPECT_TRUE(panel.findChildren<RvmDialog*>().isEmpty()) << "destroyed after the run";
}

// A bare widget painted the way the fixed-size framed dialogs paint.
class FramedWidget : public QWidget
{
protected:
    // Qt lets a widget be painted on only inside its paintEvent, hence this small class.
    void paintEvent(QPaintEvent*) override { KivoFixedDialogFrame::paint(this); }
};

TEST(FixedDialogFrame, TilesBodyAndBand)
{
    FramedWidget widget;
    widget.resize(200, 120);
    QImage shot(widget.size(), QImage::Format_ARGB32);
    // Red is far from the blue, white and grey expected below, so a spot the frame leaves
    // unpainted cannot pass for one of them.
    shot.fill(Qt::red);
    // Empty render flags leave out the window background and children, so the image holds just
    // what paintEvent draws.
    widget.render(&shot, QPoint(), QRegion(), QWidget::RenderFlags());
    const QColor blue(0, 161, 222);
    // Each channel may differ by up to 29, which allows for shading but still tells the grey edge
    // from white: 255 - 189 = 66.
    auto near = [](QColor a, QColor b) {
        return qAbs(a.red() - b.red()) < 30 && qAbs(a.green() - b.green()) < 30 && qAbs(a.blue() - b.blue()) < 30;
    };
    EXPECT_TRUE(near(shot.pixelColor(100, 25), blue)) << "inside the band";
    EXPECT_TRUE(near(shot.pixelColor(198, 25), blue)) << "the band reaches w - 1";
    EXPECT_TRUE(near(shot.pixelColor(100, 48), blue)) << "row 48 is band";
    EXPECT_FALSE(near(shot.pixelColor(100, 51), blue)) << "the band ends at row 49";
    EXPECT_TRUE(near(shot.pixelColor(100, 80), Qt::white)) << "white body";
    EXPECT_TRUE(near(shot.pixelColor(5, 80), Qt::white)) << "the left edge tile is white inside";
    EXPECT_TRUE(near(shot.pixelColor(0, 80), QColor(189, 189, 189))) << "grey outer column of the left edge";
}

} // namespace
