// The layer slider under real mouse and key events: hitting handles, dragging to the limits,
// stepping, typing a layer number, adding by double click, and keys relayed by the main window.
#include "KivoColorSlider.h"
#include "KivoEventHub.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoSliceConfigureModel.h"
#include "KivoSliceSettingManager.h"
#include "KivoSliderSettingsOwner.h"
#include "SliceInfo.h"
#include "SliderInfo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The main window's part in key handling: every key press it gets goes to the event hub.
class KeyRelay : public QWidget
{
protected:
    // The press goes straight to the hub and not to QWidget's own handler, so whatever the slider
    // does in the key tests can only have reached it by way of the hub.
    void keyPressEvent(QKeyEvent* event) override { KivoEventHub::getInstance()->dispatchKeyEvent(event); }
};

// Every test starts with a 20 mm model in three segments, 0 to 0.3 mm, 0.3 to 10 mm and 10 to 20
// mm, each in layers of 0.1 mm, and with no handle selected.
class ColorSliderInteraction : public testing::Test
{
protected:
    // Height 410: padding 5, 400 usable pixels, so ratio r lies at y = int(5 + 400 (1 - r)).
    void SetUp() override
    {
        // The printer type sits in a singleton that outlives a test, so it is set again before
        // each slider is built.
        KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO PLUS"));
        slider =
            std::make_unique<KivoColorSlider>(nullptr, KivoSliceSettingManager::getInstance()->getSliceConfigModel());
        // Without an owner taking its proposals the slider would go on showing its old segments,
        // and none of the edits below would reach getSegmentList().
        SliceUiTest::takeEveryProposal(slider.get());
        slider->setFixedHeight(410);
        slider->onOperationModeChanged(7);
        // A fatal failure in SetUp keeps the test body from running, so no test sends events to a
        // window that was never exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(slider.get()));
        // The height has to come first: it inserts the first-three segment and selects handle 1.
        // Parameter changes are ignored without a selection, and the lower panel's change goes to
        // the segment below the selected handle, here segment 0.
        slider->setModelHeight(20.0);
        SliceInfo first = slider->spawnSliceInfo(0);
        first.thickness = 0.1; // first-three top 0.3 mm, ratio 0.015
        slider->onDownChangeParameter(first);
        SliceInfo rest = slider->spawnSliceInfo(1);
        rest.thickness = 0.1;
        // The upper panel's change goes to the segment above the selected handle, so handle 1 must
        // be selected for it to set segment 1. Segment 2 needs no such step, because addSegment()
        // copies the thickness of the segment it splits.
        slider->setSelected(1);
        slider->onUpChangeParameter(rest);
        slider->addSegment(0.5); // handle 2 at 10 mm, y = 205
        slider->setSelected(-1);
    }

    void press(int y) { QTest::mousePress(slider.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, y)); }
    void release(int y) { QTest::mouseRelease(slider.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, y)); }
    // QTest::mouseMove() takes no button, so the move is built by hand: no button caused it, but
    // the left one is held. sendEvent() returns after the slider has handled it, so the result can
    // be checked at once.
    void dragTo(int y)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(20, y), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(slider.get(), &move);
    }
    // What a real double click delivers: a click, then the double-click event.
    void doubleClick(int y)
    {
        press(y);
        release(y);
        QTest::mouseDClick(slider.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, y));
    }
    // Handle i is the lower end of segment i, which is also where segment i - 1 ends.
    double handleRatio(int i) const { return slider->getSegmentList()[i].downRatio; }
    // The spin box is found by its object name, so renaming it in the slider breaks the typing
    // tests.
    QSpinBox* editor() const { return slider->findChild<QSpinBox*>(QStringLiteral("LayerEditor")); }

    std::unique_ptr<KivoColorSlider> slider;
};

// Handle 2 lies at y 205. A press 10 px away (195 or 215) still hits it and one 11 px away (194 or
// 216) clears the selection. Handle 1 lies at int(5 + 400 * 0.985) = 399.
TEST_F(ColorSliderInteraction, PressSelectsOnlyWithinElevenPixels)
{
    ASSERT_EQ(slider->ratioToPixelY(0.5), 205);
    QSignalSpy position(slider.get(), &KivoColorSlider::handlePositionChanged);
    const struct
    {
        int y;
        int selected;
    } rows[] = {{205, 2}, {215, 2}, {195, 2}, {216, -1}, {194, -1}, {399, 1}, {100, -1}};
    for (const auto& row : rows) {
        // Selecting handle 2 before each row gives a miss something to clear; otherwise -1 could
        // be left over from the row before.
        slider->setSelected(2);
        press(row.y);
        release(row.y);
        EXPECT_EQ(slider->getSelected(), row.selected) << "press at y " << row.y;
        // Selecting a handle reports a position as well, so only the last entry belongs to the
        // press. It holds the y of the mouse and not of the handle: a press at 215 reports 215
        // although the handle lies at 205.
        ASSERT_FALSE(position.isEmpty());
        EXPECT_EQ(position.last().at(0).toInt(), row.y) << "the press position is reported";
    }
}

TEST_F(ColorSliderInteraction, DragStopsJustShortOfTheNeighbours)
{
    press(205);
    ASSERT_EQ(slider->getSelected(), 2);
    // By the fixture's formula y 0 means ratio 1.0125 and y 409 means -0.01. Both lie outside the
    // two neighbouring segments, so these drags end at the limits and not at the mouse.
    dragTo(0);
    EXPECT_DOUBLE_EQ(handleRatio(2), 1.0 - 1e-5) << "above the segment above: stops 1e-5 below its top";
    dragTo(409);
    EXPECT_DOUBLE_EQ(handleRatio(2), 0.015 + 1e-5) << "below the segment below: stops 1e-5 above its bottom";
    dragTo(105);
    EXPECT_DOUBLE_EQ(handleRatio(2), slider->pixelYToRatio(105));
    release(105);
    // This move still claims a held left button, so it is the release that must have ended the
    // drag.
    dragTo(300);
    EXPECT_DOUBLE_EQ(handleRatio(2), slider->pixelYToRatio(105)) << "no drag after the release";

    press(399); // handle 1
    ASSERT_EQ(slider->getSelected(), 1);
    // A press selects handle 1 like any other, but its place follows from the three first layers,
    // so a drag leaves it at 0.3 / 20 = 0.015.
    dragTo(300);
    EXPECT_DOUBLE_EQ(handleRatio(1), 0.015) << "handle 1 never moves";
    release(300);
}

TEST_F(ColorSliderInteraction, KeysStepAndDeleteThroughTheMainWindow)
{
    KeyRelay window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    slider->setSelected(2);
    // The first-three segment ends at 0.3 mm, so at 0.4 mm segment 1 is down to a single layer of
    // 0.1 mm and the handle is at its minimum.
    slider->setHandleRatio(0.4 / 20.0); // one layer of segment 1 below the handle
    slider->setSelected(2);
    ASSERT_EQ(slider->getHandleLayerNumber(), slider->getHandleMinimum());
    QSignalSpy info(slider.get(), &KivoColorSlider::sliderInfoChanged);

    QTest::keyClick(&window, Qt::Key_Minus);
    EXPECT_TRUE(info.isEmpty()) << "'-' at the minimum does nothing";
    QTest::keyClick(&window, Qt::Key_Equal);
    EXPECT_NEAR(handleRatio(2) * 20.0, 0.5, 1e-9) << "'=' moves one layer up";
    EXPECT_EQ(slider->getHandleLayerNumber(), slider->getHandleMinimum() + 1);
    QTest::keyClick(&window, Qt::Key_Minus);
    EXPECT_NEAR(handleRatio(2) * 20.0, 0.4, 1e-9);

    // At 19.9 mm only one layer of 0.1 mm is left above the handle, the mirror image of the
    // minimum tested before.
    slider->setHandleRatio(19.9 / 20.0);
    slider->setSelected(2);
    ASSERT_EQ(slider->getHandleLayerNumber(), slider->getHandleMaximum());
    info.clear();
    QTest::keyClick(&window, Qt::Key_Equal);
    EXPECT_TRUE(info.isEmpty()) << "'=' at the maximum does nothing";

    slider->hide();
    // The relay passes keys on whether or not the slider is visible, so the slider has to check
    // that itself. Handle 2 is still selected here: the same state loses its boundary to Backspace
    // once the slider is shown again.
    QTest::keyClick(&window, Qt::Key_Delete);
    EXPECT_EQ(slider->getSegmentList().size(), 3) << "a hidden slider ignores keys";
    slider->show();
    QTest::keyClick(&window, Qt::Key_Backspace);
    EXPECT_EQ(slider->getSegmentList().size(), 2);
    EXPECT_EQ(slider->getSelected(), -1);

    // The deletion cleared the selection, so handle 1 must be selected for Delete to have a target
    // at all.
    slider->setSelected(1);
    QTest::keyClick(&window, Qt::Key_Delete);
    EXPECT_EQ(slider->getSegmentList().size(), 2) << "handle 1 is never deleted";
}

TEST_F(ColorSliderInteraction, TypedLayerNumberMovesByWholeLayers)
{
    doubleClick(205);
    ASSERT_EQ(slider->getSelected(), 2);
    ASSERT_TRUE(editor()->isVisible()) << "double click on a movable handle opens the editor";
    const int layer = slider->getHandleLayerNumber();
    EXPECT_EQ(editor()->value(), layer);
    EXPECT_EQ(editor()->minimum(), slider->getHandleMinimum());
    EXPECT_EQ(editor()->maximum(), slider->getHandleMaximum());

    // Return on an unchanged number must not snap the boundary to a layer, so the ratio is
    // compared with its value from before the editor opened.
    const double before = handleRatio(2);
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(handleRatio(2), before) << "the current number leaves the boundary";
    EXPECT_FALSE(editor()->isVisible());

    doubleClick(205);
    ASSERT_TRUE(editor()->isVisible());
    // The number moves the handle by the difference from its present layer: ten fewer layers of
    // 0.1 mm take it from 10 mm to 9 mm.
    editor()->setValue(layer - 10);
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_NEAR(handleRatio(2) * 20.0, 10.0 - 1.0, 1e-9) << "ten layers of 0.1 mm down";
    EXPECT_EQ(slider->getHandleLayerNumber(), layer - 10);

    doubleClick(399);
    EXPECT_EQ(slider->getSelected(), 1);
    EXPECT_FALSE(editor()->isVisible()) << "handle 1 is never typed";
}

// Every segment's lower end at or below its upper end: what the slicer and the view are sent.
::testing::AssertionResult ordered(const QVector<SliceSegment>& segments)
{
    // Equal ends pass, so an empty segment counts as ordered; the tests that need a layer to
    // remain check that separately with a strict comparison.
    for (int i = 0; i < segments.size(); ++i)
        if (segments[i].downRatio > segments[i].upRatio)
            return ::testing::AssertionFailure()
                << "segment " << i << " runs from " << segments[i].downRatio << " down to " << segments[i].upRatio;
    return ::testing::AssertionSuccess();
}

class ThinnerSegmentAbove : public ColorSliderInteraction
{
protected:
    void SetUp() override
    {
        ColorSliderInteraction::SetUp();
        // Segment 2 (10 to 12 mm) at 0.05 mm below a top segment (12 to 20 mm) at 0.1 mm: handle 2
        // has segment 1 (0.1 mm) below it and the thinner segment 2 above.
        slider->addSegment(0.6);
        // With handle 3 selected the lower panel's change goes to segment 2. The top segment was
        // split off before this, so it keeps the 0.1 mm it copied.
        slider->setSelected(3);
        SliceInfo thin = slider->spawnSliceInfo(2);
        thin.thickness = 0.05;
        slider->onDownChangeParameter(thin);
        slider->setSelected(2);
        ASSERT_EQ(slider->getSegmentList()[2].thickness, 0.05);
        ASSERT_DOUBLE_EQ(slider->getSegmentList()[2].upRatio, 0.6);
    }
};

TEST_F(ThinnerSegmentAbove, EqualsStepsByTheSegmentAboveAndStopsInsideIt)
{
    KeyRelay window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QVector<QVector<SliceSegment>> sent;
    // Every list is kept, not just the last, so that an inverted list sent during the steps is
    // noticed even if a later one puts it right.
    QObject::connect(slider.get(), &KivoColorSlider::sliderInfoChanged,
                     [&](const SliderInfo& info) { sent << info.segments; });
    const double before = handleRatio(2) * 20.0;
    QTest::keyClick(&window, Qt::Key_Equal);
    EXPECT_NEAR(handleRatio(2) * 20.0 - before, 0.05, 1e-9) << "one layer of the segment moved into";
    // Segment 2 holds 2 / 0.05 = 40 layers, so 200 presses go far beyond its end and the handle
    // has to stop by itself.
    for (int press = 0; press < 200; ++press)
        QTest::keyClick(&window, Qt::Key_Equal);
    EXPECT_TRUE(ordered(slider->getSegmentList()));
    EXPECT_LT(handleRatio(2), slider->getSegmentList()[2].upRatio) << "the segment above keeps a layer";
    EXPECT_GT(handleRatio(2) * 20.0, 11.8) << "and the boundary went up to it";
    for (const QVector<SliceSegment>& segments : sent)
        EXPECT_TRUE(ordered(segments)) << "every list sent to the slicer and the view";
    EXPECT_EQ(slider->getHandleLayerNumber(), slider->getHandleMaximum()) << "the range follows every move";
}

TEST_F(ThinnerSegmentAbove, TypedNumberStaysInsideTheNeighbours)
{
    doubleClick(slider->ratioToPixelY(0.5));
    ASSERT_EQ(slider->getSelected(), 2);
    ASSERT_TRUE(editor()->isVisible());
    // Steps must be counted in layers of the segment above. Thirty layers up at 0.1 mm would take
    // the handle from 10 to 13 mm, past the segment's top at 12 mm; at 0.05 mm they end at 11.5
    // mm.
    editor()->setValue(editor()->maximum());
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_TRUE(ordered(slider->getSegmentList()));
    EXPECT_LT(handleRatio(2), slider->getSegmentList()[2].upRatio) << "the segment above keeps a layer";
    EXPECT_EQ(slider->getHandleLayerNumber(), slider->getHandleMaximum());

    // The first entry moved the handle, so the place to click is worked out again from its present
    // ratio.
    doubleClick(slider->ratioToPixelY(handleRatio(2)));
    ASSERT_TRUE(editor()->isVisible());
    editor()->setValue(editor()->minimum());
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_TRUE(ordered(slider->getSegmentList()));
    EXPECT_GT(handleRatio(2), slider->getSegmentList()[1].downRatio) << "the segment below keeps a layer";
    EXPECT_EQ(slider->getHandleLayerNumber(), slider->getHandleMinimum());
}

TEST_F(ColorSliderInteraction, DoubleClickAddsAboveTheFirstThreeOnly)
{
    doubleClick(105);
    ASSERT_EQ(slider->getSegmentList().size(), 4);
    EXPECT_DOUBLE_EQ(slider->getSegmentList()[3].downRatio, slider->pixelYToRatio(105));

    // A model low enough for the first-three segment to fill the lower half of the bar.
    slider->setModelHeight(0.8);
    // At 20 mm the first-three segment is only 6 px high and lies wholly within reach of handle 1.
    // At 0.8 mm it ends at 0.3 / 0.8 = 0.375, y 255, so y 355 is inside it and far from the
    // handle.
    const int inside = slider->ratioToPixelY(slider->getSegmentList()[0].upRatio) + 100;
    doubleClick(inside);
    EXPECT_EQ(slider->getSegmentList().size(), 4) << "no boundary inside the first-three segment";
}

TEST_F(ColorSliderInteraction, NumberIsDrawnNextToTheSelectedHandle)
{
    slider->setSelected(2);
    const QImage above = slider->grab().toImage();
    // The number lies above the handle (baseline 11 px above) when the handle is far from the top.
    bool whiteAbove = false;
    for (int y = 205 - 22; y < 205 - 11 && !whiteAbove; ++y)
        for (int x = 7; x < 25 && !whiteAbove; ++x)
            whiteAbove = above.pixelColor(x, y) == QColor(Qt::white);
    EXPECT_TRUE(whiteAbove);

    slider->setHandleRatio(0.99);
    // Ratio 0.99 lies at y 9. A baseline 11 px higher would fall outside the widget, which is why
    // the number has to change sides.
    const int y = slider->ratioToPixelY(0.99);
    const QImage below = slider->grab().toImage();
    bool whiteBelow = false;
    for (int row = y + 8; row < y + 18 && !whiteBelow; ++row)
        for (int x = 7; x < 25 && !whiteBelow; ++x)
            whiteBelow = below.pixelColor(x, row) == QColor(Qt::white);
    EXPECT_TRUE(whiteBelow) << "near the top the number goes below the handle";
}

TEST_F(ColorSliderInteraction, ResizeKeepsThePanelsBesideTheHandle)
{
    slider->setSelected(2);
    QSignalSpy position(slider.get(), &KivoColorSlider::handlePositionChanged);
    slider->setFixedHeight(610);
    // The report may come during setFixedHeight() or later from the event loop. wait() sees only
    // new emissions, so the count is looked at first.
    ASSERT_TRUE(position.count() >= 1 || position.wait(2000));
    EXPECT_EQ(position.last().at(0).toInt(), 305) << "ratio 0.5 on 600 usable pixels";
    slider->setSelected(-1);
    position.clear();
    slider->move(10, 10);
    slider->setFixedHeight(410);
    // Pending move and resize events are delivered before the check, so an empty spy means that
    // they reported nothing and not that they are still queued.
    QApplication::processEvents();
    EXPECT_TRUE(position.isEmpty()) << "nothing to follow without a selection";
}

} // namespace
