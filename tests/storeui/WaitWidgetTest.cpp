// The one busy overlay: a single instance, its caption line and where it lands.
#include "WaitWidget.h"

#include <QLabel>
#include <QMovie>
#include <QTest>

#include <gtest/gtest.h>

// Checks the state of the shared busy overlay and then its caption and placement. Both tests work
// on the same instance, so whatever one leaves behind is seen by the next. That is why the overlay
// is hidden again after each placement, and why the first test can expect it hidden when it runs
// first.
TEST(WaitWidgetTest, OneOverlayWhoseAnimationRunsFromTheStart)
{
    WaitWidget* overlay = WaitWidget::getInstance();
    EXPECT_EQ(WaitWidget::getInstance(), overlay);
    EXPECT_FALSE(overlay->isVisible()) << "created hidden";
    ASSERT_NE(overlay->movie(), nullptr);
    EXPECT_TRUE(overlay->movie()->isValid()) << "the wait picture is in the resources";
    EXPECT_EQ(overlay->movie()->state(), QMovie::Running);
    EXPECT_TRUE(overlay->windowFlags().testFlag(Qt::Popup));
    EXPECT_TRUE(overlay->testAttribute(Qt::WA_TranslucentBackground));
}

TEST(WaitWidgetTest, CaptionIsShownOrHiddenAndGeometryFollowsTheLastPlacement)
{
    QWidget window;
    window.setGeometry(100, 120, 600, 400);
    auto* anchor = new QWidget(&window);
    anchor->setGeometry(0, 0, 600, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    WaitWidget* overlay = WaitWidget::getInstance();
    overlay->showbysize(anchor, "Checking...");
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_TRUE(overlay->captionLabel()->isVisibleTo(overlay));
    EXPECT_EQ(overlay->captionLabel()->text(), "Checking...");
    // The overlay is a popup window, so its position is in screen coordinates and the anchor's
    // corner must be mapped to them.
    EXPECT_EQ(overlay->pos(), anchor->mapToGlobal(QPoint(0, 0)));

    overlay->showbysize(anchor, QString());
    EXPECT_FALSE(overlay->captionLabel()->isVisibleTo(overlay)) << "an empty caption hides the line";
    EXPECT_TRUE(overlay->captionLabel()->text().isEmpty());
    const QRect placed = overlay->geometry();
    overlay->hide();

    overlay->show();
    EXPECT_EQ(overlay->geometry(), placed) << "show() reuses the last place";
    overlay->hide();

    overlay->showbysize(10, 20, 300, 200);
    EXPECT_EQ(overlay->geometry(), QRect(10, 20, 300, 200));
    // Still hidden by the empty caption given earlier, since this overload takes numbers alone.
    EXPECT_FALSE(overlay->captionLabel()->isVisibleTo(overlay)) << "the caption is left as it was";
    overlay->hide();
}
