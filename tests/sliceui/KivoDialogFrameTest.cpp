// The frame the framed dialogs paint and the drag they share: edge slices only past twice the
// tile size, the measured title band, and which buttons move the window.
#include "KivoFramelessDrag.h"
#include "KivoShadowPainter.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Paints the frame into transparent ARGB images and reads single pixels back, so unpainted areas
// show as alpha 0. One reference image is put together straight from the corner resources and
// compared whole with the painter's output; the larger frame is probed pixel by pixel and then
// serves as the reference for the cached path. The drag test shows no window: it hands made-up
// mouse events straight to the drag object and reads the window position after each one.
QImage blank(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage frame(int w, int h)
{
    QImage image = blank(w, h);
    QPainter painter(&image);
    KivoShadowPainter::drawUncached(painter, QSize(w, h), 20);
    return image;
}

// The four 20 x 20 corners alone.
QImage corners(int w, int h)
{
    // Below 40 px the tiles overlap: at width 30 the right tile starts at x = 10 and covers ten
    // columns of the left one. There the order of the four draws decides the blended pixels, so
    // keep it when changing this.
    QImage image = blank(w, h);
    QPainter painter(&image);
    painter.drawImage(QRect(0, 0, 20, 20), QImage(QStringLiteral(":/image/shadow_left_top")));
    painter.drawImage(QRect(w - 20, 0, 20, 20), QImage(QStringLiteral(":/image/shadow_right_top")));
    painter.drawImage(QRect(w - 20, h - 20, 20, 20), QImage(QStringLiteral(":/image/shadow_right_bottom")));
    painter.drawImage(QRect(0, h - 20, 20, 20), QImage(QStringLiteral(":/image/shadow_left_bottom")));
    return image;
}

TEST(DialogFrame, EdgeSlicesOnlyPastTwiceTheTile)
{
    EXPECT_EQ(KivoShadowPainter::frameWidth(), 20) << "the measured tile size of the shipped image";
    const QColor grey(189, 189, 189);

    EXPECT_EQ(frame(40, 40), corners(40, 40)) << "40 px: corners only";
    EXPECT_EQ(frame(30, 30), corners(30, 30)) << "below 40 px the corners overlap, still no slices";

    // Width 41 leaves 41 - 2 * 20 = 1 column between the corners, the smallest top and bottom
    // slice. Height 100 leaves 60 rows, y = 20 to 79, for the side slices, so the probe at y = 50
    // lies well clear of the corners.
    const QImage at41 = frame(41, 100);
    EXPECT_EQ(at41.pixelColor(20, 0), grey) << "41 px: one slice column at x = 20, grey top row";
    EXPECT_EQ(at41.pixelColor(20, 10), QColor(Qt::white));
    EXPECT_EQ(at41.pixelColor(20, 99), grey) << "the bottom edge's slice";
    EXPECT_EQ(at41.pixelColor(0, 50), grey) << "the side edges run between the corners";
    EXPECT_EQ(at41.pixelColor(20, 50).alpha(), 0) << "the middle stays unpainted";

    // The cached painter gives the same pixels.
    QImage cached = blank(41, 100);
    {
        QPainter painter(&cached);
        KivoShadowPainter::draw(painter, cached.size(), 20);
    }
    EXPECT_EQ(cached, at41);
}

TEST(DialogFrame, MeasuredTitleBand)
{
    QWidget widget;
    widget.resize(200, 120);
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Render through a subclass-free path: paint straight onto the widget's backing image.
    struct Painted : QWidget
    {
        void paintEvent(QPaintEvent*) override { KivoShadowPainter::paintMeasuredDialog(this, 50); }
    } painted;
    painted.resize(200, 120);
    // render() runs paintEvent into the image without the widget being on screen. The image must
    // have the widget's size for the pixel positions below to hold.
    painted.render(&image);
    const QColor blue(0, 161, 222);
    EXPECT_EQ(image.pixelColor(100, 25), blue) << "inside the band";
    EXPECT_EQ(image.pixelColor(100, 80), QColor(Qt::white)) << "the body";
    // The rows next to the edge at 50 are tested only for the colour they must not have, which
    // leaves the exact shade at the border open.
    EXPECT_NE(image.pixelColor(100, 51), blue) << "the band ends at the title height";
    EXPECT_NE(image.pixelColor(100, 49), QColor(Qt::white));
}

QMouseEvent mouse(QEvent::Type type, const QPoint& global, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // The same point serves as local, window and screen position, so tests state screen
    // coordinates only.
    return QMouseEvent(type, QPointF(global), QPointF(global), QPointF(global), button, buttons, Qt::NoModifier);
}

TEST(DialogFrame, DragButtonRules)
{
    QWidget window;
    window.move(100, 100);
    KivoFramelessDrag drag;

    QMouseEvent right = mouse(QEvent::MouseButtonPress, QPoint(110, 110), Qt::RightButton, Qt::RightButton);
    drag.press(&window, &right);
    EXPECT_FALSE(drag.isPressed()) << "a right press starts no drag";
    QMouseEvent middle = mouse(QEvent::MouseButtonPress, QPoint(110, 110), Qt::MiddleButton, Qt::MiddleButton);
    drag.press(&window, &middle);
    EXPECT_FALSE(drag.isPressed()) << "nor a middle one";

    QMouseEvent left = mouse(QEvent::MouseButtonPress, QPoint(110, 110), Qt::LeftButton, Qt::LeftButton);
    // Pressing at (110, 110) with the window at (100, 100) grips it 10 px in from its left and
    // top.
    drag.press(&window, &left);
    ASSERT_TRUE(drag.isPressed());
    // A move event carries NoButton as its button; the held ones are in buttons(). Were this move
    // followed, the window would land at (140, 140).
    QMouseEvent both = mouse(QEvent::MouseMove, QPoint(150, 150), Qt::NoButton, Qt::LeftButton | Qt::RightButton);
    drag.move(&window, &both);
    EXPECT_EQ(window.pos(), QPoint(100, 100)) << "left and right held: no move";
    // The cursor is now 20 right and 10 down of the press point, hence (120, 110). This also shows
    // that the refused move before it did not end the drag.
    QMouseEvent move = mouse(QEvent::MouseMove, QPoint(130, 120), Qt::NoButton, Qt::LeftButton);
    drag.move(&window, &move);
    EXPECT_EQ(window.pos(), QPoint(120, 110)) << "the window follows the cursor";
    drag.release();
    QMouseEvent after = mouse(QEvent::MouseMove, QPoint(200, 200), Qt::NoButton, Qt::LeftButton);
    drag.move(&window, &after);
    EXPECT_EQ(window.pos(), QPoint(120, 110)) << "a release anywhere ends the drag";
}

} // namespace
