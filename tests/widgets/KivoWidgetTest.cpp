// The frameless panel base and its frame drawing.
#include "KivoFrameWidget.h"
#include "KivoShadowPainter.h"
#include "KivoWidget.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Opaque magenta, a colour the white and grey frame does not contain, marks pixels that nothing
// painted. Its alpha of 255 lets it pass through the premultiplied format unchanged.
const QRgb kSentinel = qRgb(255, 0, 255);

// Both ways of drawing start from the same filled image, so a difference between two results can
// come only from the drawing.
QImage paintFrame(const QSize& size, int k, bool cached)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(kSentinel);
    QPainter painter(&image);
    if (cached)
        KivoShadowPainter::draw(painter, size, k);
    else
        KivoShadowPainter::drawUncached(painter, size, k);
    return image;
}

// The sentinel comes out as 127 here, (255 * 11 + 255 * 5) / 32 rounded down, so an unpainted
// pixel cannot be taken for the 189 line or the 255 body.
int grey(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y));
}

} // namespace

TEST(KivoShadowPainterTest, FrameDepthComesFromTheDepthImage)
{
    EXPECT_EQ(KivoShadowPainter::frameWidth(), 20) << "the shipped depth image is 20 pixels wide";
}

TEST(KivoShadowPainterTest, ShippedTilesAreWhiteWithAGreyOuterLine)
{
    const QImage top(":/image/shadow_top");
    ASSERT_EQ(top.size(), QSize(12, 12)) << "found without a suffix, 12 x 12";
    EXPECT_TRUE(top.isGrayscale());
    EXPECT_EQ(qGray(top.pixel(5, 0)), 189);
    EXPECT_EQ(qGray(top.pixel(5, 1)), 255);
    const QImage right(":/image/shadow_right");
    EXPECT_EQ(qGray(right.pixel(11, 5)), 189);
    EXPECT_EQ(qGray(right.pixel(10, 5)), 255);
    const QImage leftTop(":/image/shadow_left_top");
    // Without an alpha channel pixel() reports 255 everywhere, so the alpha values below would say
    // nothing about the file.
    ASSERT_TRUE(leftTop.hasAlphaChannel());
    EXPECT_EQ(qAlpha(leftTop.pixel(0, 0)), 209);
    EXPECT_EQ(qAlpha(leftTop.pixel(1, 0)), 255);
    EXPECT_EQ(qAlpha(QImage(":/image/shadow_right_top").pixel(11, 0)), 203);
    EXPECT_EQ(qAlpha(QImage(":/image/shadow_right_bottom").pixel(11, 11)), 209);
    EXPECT_EQ(qAlpha(QImage(":/image/shadow_left_bottom").pixel(0, 11)), 209);
}

// The parameters are width, height and frame depth, in that order.
class ShadowSizeTest : public testing::TestWithParam<std::tuple<int, int, int>>
{
};

// Pixels that neither drawing touches keep the sentinel in both images, so the comparison also
// covers what must stay unpainted. ASSERT stops at the first difference, which avoids thousands of
// messages for one misplaced tile.
TEST_P(ShadowSizeTest, CachedFrameMatchesTheStraightforwardDrawing)
{
    const auto [w, h, k] = GetParam();
    const QImage cached = paintFrame(QSize(w, h), k, true);
    const QImage reference = paintFrame(QSize(w, h), k, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(cached.pixel(x, y), reference.pixel(x, y)) << "pixel " << x << "," << y;
}

// Strips cover the positions from k up to size - k - 1. With k = 20 a side of 41 therefore gets
// one strip, 40 gets none, and 30 makes the corners overlap. 700 x 45 has long horizontal edges
// and five strips on the short ones, and 7 x 7 is smaller than a single corner.
INSTANTIATE_TEST_SUITE_P(Sizes, ShadowSizeTest,
                         testing::Values(std::make_tuple(50, 50, 20), std::make_tuple(41, 41, 20),
                                         std::make_tuple(40, 40, 20), std::make_tuple(30, 90, 20),
                                         std::make_tuple(700, 45, 20), std::make_tuple(600, 330, 12),
                                         std::make_tuple(7, 7, 20)));

TEST(KivoShadowPainterTest, MinimumSizeGetsTenStripsPerEdgeAndFourCorners)
{
    const QImage image = paintFrame(QSize(50, 50), 20, true);
    // The strips cover x (or y) 20 to 29; the square between them is left alone.
    EXPECT_EQ(image.pixel(25, 25), kSentinel);
    // These two are the first and last pixels of the inner square. The corners end at 19 and start
    // again at 50 - 20 = 30, so a tile reaching one pixel too far would cover one of them.
    EXPECT_EQ(image.pixel(20, 20), kSentinel);
    EXPECT_EQ(image.pixel(29, 29), kSentinel);
    EXPECT_EQ(grey(image, 20, 0), 189) << "top strip, outer line";
    EXPECT_EQ(grey(image, 29, 10), 255) << "top strip, white inside";
    EXPECT_EQ(grey(image, 49, 25), 189) << "right strip, outer line";
    EXPECT_EQ(grey(image, 25, 49), 189) << "bottom strip, outer line";
    EXPECT_EQ(grey(image, 0, 29), 189) << "left strip, outer line";
    EXPECT_EQ(grey(image, 19, 19), 255) << "top-left corner fills its 20 x 20 square";
    EXPECT_EQ(grey(image, 30, 30), 255) << "bottom-right corner";
    EXPECT_EQ(grey(image, 30, 0), 189) << "top-right corner, outer line";
}

TEST(KivoShadowPainterTest, NarrowSideGetsNoStrips)
{
    // 45 high with k = 20: the left and right strips cover y 20 to 24 only; 30 wide: no top or
    // bottom strips, the corners overlap.
    const QImage tall = paintFrame(QSize(30, 90), 20, true);
    // The side strips run from y 20 to 69, so row 45 lies well clear of the corners. At a width of
    // 30 the left strip covers x 0 to 19 and the right one 10 to 29, so x 15 lies in both.
    EXPECT_EQ(grey(tall, 0, 45), 189);
    EXPECT_EQ(grey(tall, 15, 45), 255) << "left and right strips meet in the middle";
    const QImage none = paintFrame(QSize(30, 90), 0, true);
    EXPECT_EQ(none.pixel(0, 0), kSentinel) << "depth 0 draws nothing";
}

TEST(KivoWidgetTest, PaintsWhiteBodyInsideAGreyOutline)
{
    KivoWidget widget(nullptr);
    EXPECT_EQ(widget.minimumSize(), QSize(50, 50));
    // Larger than the minimum and not square, so a mix-up of width and height would show. The last
    // row is y 79, sampled below for the bottom line.
    widget.resize(120, 80);
    const QImage image = widget.grab().toImage();
    EXPECT_EQ(grey(image, 60, 40), 255);
    EXPECT_EQ(grey(image, 12, 12), 255);
    EXPECT_EQ(grey(image, 0, 40), 189);
    EXPECT_EQ(grey(image, 60, 79), 189);
}

namespace {

// Qt passes a mouse event that a widget ignores on to its parent. As the parent of the tested
// widgets, this one counts what gets through.
class PressCounter : public QWidget
{
public:
    int presses = 0;
    int moves = 0;
    int releases = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void mouseMoveEvent(QMouseEvent*) override { ++moves; }
    void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
};

class Panel : public KivoFrameWidget
{
public:
    using KivoFrameWidget::KivoFrameWidget;
    int getType() override { return 1; }
};

} // namespace

TEST(KivoWidgetTest, MouseEventsDoNotReachTheWidgetBehind)
{
    PressCounter page;
    page.resize(300, 300);
    KivoWidget* widget = new KivoWidget(&page);
    Panel* panel = new Panel(&page);
    // The two children do not overlap and both lie inside the 300 x 300 page, so the local points
    // used below fall within either of them.
    widget->setGeometry(0, 0, 100, 100);
    panel->setGeometry(150, 150, 100, 100);
    // The children are created before this call because a child added to a visible parent stays
    // hidden until it is shown itself.
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    for (QWidget* target : {static_cast<QWidget*>(widget), static_cast<QWidget*>(panel)}) {
        QTest::mousePress(target, Qt::LeftButton, {}, QPoint(50, 50));
        // A move has no button of its own, hence NoButton, but it carries the left button as held:
        // without mouse tracking a widget gets moves only while a button is down.
        QMouseEvent move(QEvent::MouseMove, QPointF(55, 55), target->mapToGlobal(QPoint(55, 55)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        // Goes through the application and not straight to the widget, because the hand-over of
        // ignored mouse events to the parent happens there.
        QApplication::sendEvent(target, &move);
        QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(55, 55));
        QTest::mouseClick(target, Qt::RightButton, {}, QPoint(40, 40));
    }
    // Checked once after the loop: the counts add up over both targets, so zero clears the two of
    // them.
    EXPECT_EQ(page.presses, 0);
    EXPECT_EQ(page.moves, 0);
    EXPECT_EQ(page.releases, 0);
}
