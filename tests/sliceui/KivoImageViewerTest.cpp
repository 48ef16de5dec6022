// The zoomable layer image: the first fit, zoom limits, the detail request past three times the
// fitted scale and the general request below half of the switch scale, the double click, and the
// fit of an image set while the viewer was hidden (when shown, and again on resize).
#include "KivoImageViewer.h"

#include <QApplication>
#include <QGraphicsPixmapItem>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Drives a real viewer through setImage, scaleView and synthetic mouse and wheel events, then
// checks the view transform and the pixmap it holds. Crossing a zoom threshold makes the viewer
// emit changeDetailOrGeneral; some tests connect a lambda that plays the owner and answers with
// setImage inside that same emit, while the first test only records the signal. The viewer must be
// exposed before its geometry is measured, and the last test deliberately sets the image earlier
// than that.
QImage image(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(Qt::black);
    return image;
}

class ImageViewerTest : public ::testing::Test
{
protected:
    // A fatal failure here makes gtest skip the test body, so no test measures a viewport that
    // never appeared.
    void SetUp() override
    {
        viewer.resize(400, 300);
        viewer.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    }

    // One notch is a delta of 120, positive to zoom in. The pixel delta stays empty, so only the
    // angle delta can drive the zoom. The event goes to the viewport, where a scroll area receives
    // its wheel input.
    void wheel(int delta)
    {
        const QPointF at(200, 150);
        QWheelEvent event(at, viewer.viewport()->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewer.viewport(), &event);
    }

    // The horizontal factor stands for the whole zoom, which holds as long as the view is scaled
    // evenly and not rotated.
    double scale() const { return viewer.transform().m11(); }

    KivoImageViewer viewer;
};

TEST_F(ImageViewerTest, FirstImageIsFittedOnceAndZoomStopsAtItsLimits)
{
    viewer.setImage(image(800, 400), 0);
    const float fitted = viewer.fittedScale();
    EXPECT_GT(fitted, 0.0f);
    // An 800 x 400 image in a view of about 400 x 300 is limited by its width (ratio 0.5 against
    // 0.75), so width is the axis to measure. The tolerances leave room for rounding and the
    // view's margins.
    const QRect shown = viewer.mapFromScene(viewer.pixmapItem()->sceneBoundingRect()).boundingRect();
    EXPECT_LE(shown.width(), viewer.viewport()->width() + 1) << "fits in width";
    EXPECT_GE(shown.width(), viewer.viewport()->width() - 20) << "and fills it (aspect ratio kept)";

    // Moves away from the fitted scale first; otherwise a second fit would look the same as a kept
    // zoom.
    viewer.scaleView(1.24);
    const double zoomed = scale();
    viewer.setImage(image(800, 400), 0);
    EXPECT_DOUBLE_EQ(scale(), zoomed) << "a second image of the same size keeps the zoom";

    // Far more notches than needed: at a factor of 0.76 about nine lead from 0.6 down to 0.05. The
    // scale must come to rest between 0.05 and 0.05 / 0.76, about 0.066.
    for (int i = 0; i < 60; ++i)
        wheel(-120);
    EXPECT_GE(scale(), 0.05) << "zooming out stops at 0.05";
    EXPECT_LT(scale() * 0.76, 0.05) << "one more step would pass the limit";
    // Created after zooming out, so that the first recorded signal belongs to the zoom in. That
    // run ends between 2.0 / 1.24, about 1.61, and 2.0, which is past three times a fitted scale
    // of about 0.5.
    QSignalSpy spy(&viewer, &KivoImageViewer::changeDetailOrGeneral);
    for (int i = 0; i < 60; ++i)
        wheel(120);
    EXPECT_LE(scale(), 2.0) << "zooming in stops at 2 pixels per unit";
    EXPECT_GT(scale() * 1.24, 2.0);
    EXPECT_FALSE(spy.isEmpty()) << "past three times the fitted scale the detail image is asked for";
    EXPECT_TRUE(spy.first().first().toBool());
}

TEST_F(ImageViewerTest, DetailAndGeneralKeepTheOnScreenSize)
{
    // An owner that answers at once, as the preview does: twice the size for detail.
    QObject::connect(&viewer, &KivoImageViewer::changeDetailOrGeneral, &viewer, [this](bool detail) {
        viewer.setImage(detail ? image(1600, 800) : image(800, 400), detail ? 1 : 2);
    });
    viewer.setImage(image(800, 400), 0);
    const float fitted = viewer.fittedScale();
    // From the fit, 1.24 to the fifth power is 2.93 and to the sixth 3.64, so the sixth step
    // passes the factor of three.
    while (!viewer.isLargeImage() && scale() < 2.0)
        viewer.scaleView(1.24);
    ASSERT_TRUE(viewer.isLargeImage()) << "detail reached";
    // Read after the switch, currentScale() still gives the scale at which it happened, while the
    // transform already holds half of that for the image of twice the width.
    const double switchScale = viewer.currentScale();
    EXPECT_GT(switchScale, 3.0 * fitted);
    EXPECT_NEAR(scale(), switchScale / 2.0, 1e-6) << "the wider image is scaled down: no jump on screen";
    EXPECT_EQ(viewer.pixmapItem()->pixmap().width(), 1600);

    // The two thresholds lie apart, so a small step back does not swap the images again.
    viewer.scaleView(0.9);
    EXPECT_TRUE(viewer.isLargeImage()) << "still above half of the switch scale";
    while (viewer.isLargeImage() && scale() > 0.05)
        viewer.scaleView(0.76);
    EXPECT_FALSE(viewer.isLargeImage()) << "below half of it the general image comes back";
    EXPECT_EQ(viewer.pixmapItem()->pixmap().width(), 800);

    while (!viewer.isLargeImage() && scale() < 2.0)
        viewer.scaleView(1.24);
    ASSERT_TRUE(viewer.isLargeImage());
    QTest::mouseDClick(viewer.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    EXPECT_FALSE(viewer.isLargeImage()) << "a double click returns to the general image";
    EXPECT_FLOAT_EQ(float(scale()), fitted) << "and to the fitted zoom";
}

TEST_F(ImageViewerTest, SameSizeAnswerLeavesTheViewAlone)
{
    QObject::connect(&viewer, &KivoImageViewer::changeDetailOrGeneral, &viewer,
                     [this](bool detail) { viewer.setImage(image(800, 400), detail ? 1 : 2); });
    viewer.setImage(image(800, 400), 0);
    // The sixth step reaches 3.64 times the fit and so passes both 3 and 3.5. The answer comes
    // marked as detail but has the old size, so the viewer must neither count it as large nor
    // halve the scale.
    while (scale() < 3.5 * viewer.fittedScale())
        viewer.scaleView(1.24);
    EXPECT_FALSE(viewer.isLargeImage()) << "a package layer has no detail image";
    EXPECT_GT(scale(), 3.0 * viewer.fittedScale()) << "and the zoom is unchanged";
}

// The part of the viewport the image covers, per axis.
QSizeF coverage(const KivoImageViewer& viewer)
{
    const QRect shown = viewer.mapFromScene(viewer.pixmapItem()->sceneBoundingRect()).boundingRect();
    // Clipping to the viewport keeps each share at 1.0 or less, even when the image reaches beyond
    // the view.
    const QRect covered = shown.intersected(viewer.viewport()->rect());
    return QSizeF(double(covered.width()) / viewer.viewport()->width(),
                  double(covered.height()) / viewer.viewport()->height());
}

TEST(ImageViewerHiddenTest, AnImageSetWhileHiddenIsFittedWhenShownAndOnResize)
{
    // The preview's layout: the viewer is a page of a stack, hidden behind another page.
    QStackedWidget stack;
    auto* front = new QWidget(&stack);
    auto* viewer = new KivoImageViewer(&stack);
    // The first page added becomes the current one, so adding front first is what keeps the viewer
    // hidden.
    stack.addWidget(front);
    stack.addWidget(viewer);
    stack.resize(900, 600);
    stack.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stack));
    viewer->setImage(image(3840, 2400), 0);

    stack.setCurrentWidget(viewer);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer->viewport()));
    // The image has a ratio of 1.6 and the stack 1.5, so width limits the fit: 900 / 3840 is about
    // 0.23, and the height then fills some 94 percent.
    QSizeF covered = coverage(*viewer);
    EXPECT_GT(std::max(covered.width(), covered.height()), 0.95) << "fills the view along one axis";
    EXPECT_GT(std::min(covered.width(), covered.height()), 0.5) << "and most of the other";
    EXPECT_NEAR(viewer->fittedScale(), viewer->transform().m11(), 1e-6);

    const double fitted = viewer->transform().m11();
    const QPointF at(viewer->viewport()->width() / 2, viewer->viewport()->height() / 2);
    QWheelEvent in(at, viewer->viewport()->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewer->viewport(), &in);
    EXPECT_GT(viewer->transform().m11(), fitted * 1.1) << "the wheel zooms in";

    // Before the user zooms, a resize fits the image again.
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The double click undoes the wheel zoom, so the resize below starts from a fitted view.
    QApplication::sendEvent(viewer->viewport(), &twice);
    stack.resize(1500, 1000);
    QTest::qWait(20);
    covered = coverage(*viewer);
    EXPECT_GT(std::max(covered.width(), covered.height()), 0.95) << "refitted after the resize";
    // The stack grows by 1500 / 900, about 1.67, on both axes, so a new fit clears 1.3 easily
    // while a stale one stays at 1.0.
    EXPECT_GT(viewer->fittedScale(), fitted * 1.3);
}

} // namespace
