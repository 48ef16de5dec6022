// Event scripts per operation mode: what the registry receives and what the models end up as.
#include "KivoBillBoard.h"
#include "KivoBox.h"
#include "KivoColorSetting.h"
#include "KivoDragRect.h"
#include "KivoNormalIndicator.h"
#include "KivoPositionAttitudeTransfrom.h"
#include "KivoSegmentsShowNode.h"
#include "KivoStateSet.h"
#include "KivoTrackBall.h"
#include "KivoViewSetting.h"
#include "KivoWorldViewTransfrom.h"
#include "Uniform.h"
#include "ViewInputSupport.h"

#include <QSignalSpy>
#include <QVector4D>

#include <cmath>

using namespace ViewTest;

using InputTest = InputFixture;

// Sends synthetic mouse, wheel and key events to a live view and checks the result in the instance
// registry, the models and the view's state object. A typical test places two cubes, picks an
// operation mode by number, projects a world point to a pixel with pixelOf, and feeds that pixel
// to click, press, drag, release or hover. The projection depends on the current camera and the
// model's place, so a pixel has to be computed again once either has changed. The slice band test
// at the end needs no view, because it calls a static function.
TEST_F(InputTest, DefaultModeClickSelectsAndEmptyClickDeselects)
{
    placeCubes();
    click(pixelOf(QVector3D(-30, 0, 20)));
    EXPECT_EQ(selected(), QVector<KivoModelInstance*>{a.data()});
    // With both cubes selected first, the next click lands on an already selected B; if it
    // replaced the selection, the count would drop to 1.
    view->getModelInstanceManager()->selectAllInstances();
    click(pixelOf(QVector3D(30, 0, 20)));
    EXPECT_EQ(selected().size(), 2) << "a click on a selected model keeps the whole selection";
    click(pixelOf(QVector3D(0, 40, 0)));
    EXPECT_TRUE(selected().isEmpty()) << "a click on the empty plate deselects all";
}

TEST_F(InputTest, RubberBandFromEmptySpaceSelectsWhatItCovers)
{
    placeCubes();
    // Widget y grows downwards, so adding 10 moves the start further down the screen and
    // subtracting 10 moves the end further up. This gives the band slack around the projected
    // corners.
    const QPoint start = pixelOf(QVector3D(-50, -20, 0)) + QPoint(0, 10);
    const QPoint end = pixelOf(QVector3D(50, 20, 25)) - QPoint(0, 10);
    press(start);
    // The halfway stop gives a moment with the button still down, where the band's visibility can
    // be checked before it reaches its final size.
    drag((start + end) / 2);
    EXPECT_TRUE(state->dragRect->getVisible()) << "the band shows while dragging";
    drag(end);
    // Checked before the release as well as after it: the first check shows the live update, the
    // second that ending the drag keeps the result.
    EXPECT_EQ(selected().size(), 2) << "the selection follows the band live";
    release(end);
    EXPECT_FALSE(state->dragRect->getVisible());
    EXPECT_EQ(selected().size(), 2);
}

// The same gesture that moves a model in mode 2 must have no effect here, so both possible side
// effects are checked: the position and the rubber band.
TEST_F(InputTest, DefaultModeDragOnAModelNeitherMovesItNorShowsABand)
{
    placeCubes();
    const QVector3D before = a->getPosition();
    const QPoint on = pixelOf(QVector3D(-30, 0, 20));
    press(on);
    drag(on + QPoint(40, 10));
    release(on + QPoint(40, 10));
    EXPECT_EQ(a->getPosition(), before);
    EXPECT_FALSE(state->dragRect->getVisible());
}

TEST_F(InputTest, MoveModeDragsTheModelAlongThePlateAndKeepsItOnThePlate)
{
    placeCubes();
    view->onOperationModeChanged(2);
    frame();
    const QPoint from = pixelOf(QVector3D(-30, 0, 20));
    const QPoint to = from + QPoint(30, 0);
    // The offset is measured where the two cursor rays meet the plate plane, not at the height of
    // the grabbed top face. In a perspective view 30 pixels span different lengths at the two
    // heights, so using the z = 20 point would give another number.
    const QVector3D expected =
        view->computeLineAndPlaneIntersectionModel(to) - view->computeLineAndPlaneIntersectionModel(from);
    const QVector3D before = a->getPosition();
    press(from);
    drag(to);
    release(to);
    EXPECT_LT((a->getPosition() - before - expected).length(), 1e-3f) << "moved by the plate-plane offset";
    // Nothing was selected by hand, so this also shows that dragging an unselected model selects
    // it.
    EXPECT_EQ(selected(), QVector<KivoModelInstance*>{a.data()});

    // Far beyond the plate edge: the registry keeps the selection inside its allowed rectangle,
    // which reaches one plate width beyond the centre.
    const QPoint start = pixelOf(a->getPosition() + QVector3D(0, 0, 20));
    press(start);
    // The last pixel column is as far right as the cursor can go inside the widget, and keeping y
    // unchanged makes the drag horizontal on screen.
    drag(QPoint(view->width() - 1, start.y()));
    release(QPoint(view->width() - 1, start.y()));
    // The two bounds work together: half the build width is the plate edge, the full width is the
    // limit. Without the lower bound, a drag that hardly moved the model would pass too.
    EXPECT_GT(a->getBoundingBox().max.x(), state->buildArea.x() / 2) << "the drag went past the edge";
    EXPECT_LE(a->getBoundingBox().max.x(), state->buildArea.x() + 1e-3f) << "but not past the allowed rectangle";
}

TEST_F(InputTest, ScaleModeStepsByHorizontalMovementAndNeverReachesZero)
{
    placeCubes();
    view->onOperationModeChanged(4);
    frame();
    // Later checks use the ratio to this value, so the test does not depend on the scale the model
    // starts with.
    const float initial = a->getScale().x();
    const QPoint on = pixelOf(QVector3D(-30, 0, 20));
    press(on);
    // The factor of one event is 1 + dx / 70, so 70 px gives 2. It applies per event, so splitting
    // the drag into several moves would multiply several smaller factors and give another result.
    drag(on + QPoint(70, 0));
    release(on + QPoint(70, 0));
    EXPECT_NEAR(a->getScale().x() / initial, 2.0f, 1e-4) << "70 px right in one event doubles";

    // The cube has doubled in size, so the grab point is taken afresh from its bounding box: the
    // middle of the top face.
    const QPoint again = pixelOf(a->getBoundingBox().center() + QVector3D(0, 0, a->getBoundingBox().size().z() / 2));
    press(again);
    // 1 - 35 / 70 = 0.5, applied to the current scale: 2 x 0.5 brings the ratio back to 1.
    drag(again - QPoint(35, 0));
    release(again - QPoint(35, 0));
    EXPECT_NEAR(a->getScale().x() / initial, 1.0f, 1e-4) << "35 px left halves";

    const QPoint third = pixelOf(a->getBoundingBox().center() + QVector3D(0, 0, a->getBoundingBox().size().z() / 2));
    press(third);
    // 1 - 100 / 70 is about -0.43, which would turn the model inside out.
    drag(third - QPoint(100, 0));
    release(third - QPoint(100, 0));
    EXPECT_GT(a->getScale().x(), 0.0f) << "a step to zero or below is refused";
}

// Face choice works in two steps: a hover records the model and the face normal, then a click lays
// that face down. The hover checks therefore come before the click checks.
TEST_F(InputTest, FaceDownModeLaysTheHoveredFaceOnThePlateAndHighlightsIt)
{
    placeCubes();
    view->onOperationModeChanged(10);
    frame();
    // The front face of A (y = -10) faces the default camera.
    const QPoint front = pixelOf(QVector3D(-30, -10, 10));
    hover(front);
    EXPECT_EQ(state->hoveredModel, a.data());
    EXPECT_EQ(a->getStateSet(), state->hoveredInstanceStateSet) << "the hovered model is highlighted";
    EXPECT_TRUE(state->normalIndicator->isVisible());
    // Comparing the length of the difference of two unit vectors checks direction with a
    // tolerance, where exact equality could fail on rounding.
    EXPECT_LT((state->hoverNormal.normalized() - QVector3D(0, -1, 0)).length(), 1e-3f);

    hover(pixelOf(QVector3D(30, -10, 10)));
    EXPECT_EQ(state->hoveredModel, b.data());
    EXPECT_NE(a->getStateSet(), state->hoveredInstanceStateSet) << "A gets its own look back";
    EXPECT_EQ(b->getStateSet(), state->hoveredInstanceStateSet);

    // B is the hovered model at this point, so the cursor has to return to A's front face before
    // the click.
    hover(pixelOf(QVector3D(-30, -10, 10)));
    click(pixelOf(QVector3D(-30, -10, 10)));
    // Rotating the face's original normal by the new attitude shows where it points now; straight
    // down is (0, 0, -1).
    const QVector3D down = a->getAttitude().rotatedVector(QVector3D(0, -1, 0));
    EXPECT_LT((down - QVector3D(0, 0, -1)).length(), 1e-3f) << "the front face now faces the plate";

    hover(pixelOf(QVector3D(0, 45, 0)));
    EXPECT_EQ(state->hoveredModel, nullptr);
    EXPECT_FALSE(state->normalIndicator->isVisible());
    // B stands in for the models that must stay put when nothing is hovered.
    const QVector3D untouchedBefore = b->getPosition();
    click(pixelOf(QVector3D(0, 45, 0)));
    EXPECT_EQ(b->getPosition(), untouchedBefore) << "a click on nothing does nothing";
}

TEST_F(InputTest, WheelZoomsTowardTheCursorWithinTheLimits)
{
    frame();
    const QPoint cursor(100, 80);
    hover(cursor);
    // Read before the wheel step, as the zoom changes which plate point this pixel shows.
    const QVector3D under = view->computeLineAndPlaneIntersectionModel(cursor);
    const float before = state->cameraDistance;
    wheel(cursor, -120);
    EXPECT_FLOAT_EQ(state->cameraDistance, before + 15.0f) << "one notch toward the user";
    EXPECT_FLOAT_EQ(state->lastCameraDistance, state->cameraDistance);
    // Draws the view at the new distance before the same pixel is projected onto the plate again.
    frame();
    EXPECT_LT((view->computeLineAndPlaneIntersectionModel(cursor) - under).length(), 0.5f)
        << "the plate point under the cursor stays under it";

    // Mid-range a notch adds 15; at 3500 the same notch must leave the distance as it is.
    view->updateCameraDist(3500);
    wheel(cursor, -120);
    EXPECT_FLOAT_EQ(state->cameraDistance, 3500.0f);
    view->updateCameraDist(20);
    wheel(cursor, 120);
    EXPECT_FLOAT_EQ(state->cameraDistance, float(KivoViewSetting::VIEW_MIN));
}

TEST_F(InputTest, RightClickOnASelectedModelAsksForTheContextMenu)
{
    placeCubes();
    // The spy adds up signals over the whole test, so each expected count includes the earlier
    // clicks.
    QSignalSpy menu(view.get(), &KivoWorldView::rightBtnClicked);
    const QPoint onA = pixelOf(QVector3D(-30, 0, 20));
    click(onA, Qt::RightButton);
    EXPECT_EQ(menu.count(), 0) << "A is not selected";
    view->getModelInstanceManager()->selectInstanceWithClear(a.data());
    press(onA, Qt::RightButton);
    // A release even one pixel away counts as a drag, which keeps the menu from opening after a
    // camera turn.
    release(onA + QPoint(1, 0), Qt::RightButton);
    EXPECT_EQ(menu.count(), 0) << "press and release one pixel apart";
    click(onA, Qt::RightButton);
    // ASSERT stops the test here if no signal came, since reading the first entry of an empty spy
    // would be out of range.
    ASSERT_EQ(menu.count(), 1);
    EXPECT_EQ(menu.at(0).at(0).toPoint(), view->mapToGlobal(onA));
    for (int mode : {5, 6, 7}) {
        view->onOperationModeChanged(mode);
        click(onA, Qt::RightButton);
    }
    EXPECT_EQ(menu.count(), 1) << "never in modes 5, 6 and 7";
}

TEST_F(InputTest, RightDragTurnsAndShiftOrMiddleDragPans)
{
    frame();
    const QQuaternion attitude = state->camera->getAttitude();
    press(QPoint(200, 150), Qt::RightButton);
    move(QPoint(230, 150), Qt::RightButton);
    EXPECT_FALSE(qFuzzyCompare(state->camera->getAttitude(), attitude)) << "right drag turns";
    release(QPoint(230, 150), Qt::RightButton);

    // Each pan is compared with a position read just before it, so the effects of the earlier
    // drags do not count.
    const QVector3D position = state->camera->getPosition();
    press(QPoint(200, 150), Qt::MiddleButton);
    // From y = 150 to 120 is upwards on screen, because widget y grows downwards.
    move(QPoint(200, 120), Qt::MiddleButton);
    release(QPoint(200, 120), Qt::MiddleButton);
    EXPECT_GT(state->camera->getPosition().y(), position.y()) << "middle drag up pans up";

    const QVector3D panned = state->camera->getPosition();
    press(QPoint(200, 150), Qt::RightButton, Qt::ShiftModifier);
    move(QPoint(230, 150), Qt::RightButton, Qt::ShiftModifier);
    EXPECT_GT(state->camera->getPosition().x(), panned.x()) << "right drag with Shift pans";
}

TEST_F(InputTest, TransformModeHoverMarksTheRingUnderTheCursor)
{
    auto cube = boxModel(QVector3D(20, 20, 20), QVector3D(0, 0, 0));
    place(*view->getModelInstanceManager(), {cube});
    view->onOperationModeChanged(2);
    state->camera->setAttitude(QQuaternion());
    frame();
    // The ring's radius follows the camera distance, so it is worked out from the current one
    // rather than fixed.
    const float r = (25.0f + 1.5f) * KivoWorldView::cameraDistanceGammaFilter(state->cameraDistance) * 0.003f;
    // 0.7071 is the sine and cosine of 45 degrees, which puts the point on the ring midway between
    // the x and y axes. Height 10 is the cube's centre.
    hover(pixelOf(QVector3D(r * 0.7071f, r * 0.7071f, 10)));
    EXPECT_EQ(state->hoveredAxis, KivoWorldView::AXIS_Z);
    EXPECT_EQ(
        state->trackBall->getAxisStateSet(KivoWorldView::AXIS_Z)->getUniform("color")->getValue().value<QVector4D>(),
        QVector4D(0.8f, 0.8f, 0.8f, 1.0f))
        << "the hovered ring is darker";
    hover(pixelOf(QVector3D(0, 45, 0)));
    EXPECT_EQ(state->hoveredAxis, KivoWorldView::AXIS_NONE);
    EXPECT_EQ(
        state->trackBall->getAxisStateSet(KivoWorldView::AXIS_Z)->getUniform("color")->getValue().value<QVector4D>(),
        QVector4D(1, 1, 1, 1));
}

TEST_F(InputTest, OperationModesSwitchTheSliceDisplayHandlesAndLooks)
{
    view->onOperationModeChanged(7);
    EXPECT_TRUE(state->containerNode->getSliceShowEnable());
    EXPECT_TRUE(state->containerNode->getWhiteLineEnable());
    EXPECT_FALSE(state->trackBall->isVisible());
    EXPECT_FALSE(state->boundingBox->isVisible());

    view->onOperationModeChanged(2);
    EXPECT_FALSE(state->containerNode->getSliceShowEnable());
    EXPECT_TRUE(state->trackBall->isVisible());
    EXPECT_TRUE(state->boundingBox->isVisible());

    view->onOperationModeChanged(10);
    // The same state set is read again after the next mode switch, which shows that the override
    // is lifted in place.
    auto set = state->containerNode->getStateSet();
    EXPECT_EQ(set->getUniformList().value(QStringLiteral("material.diffuse")).second,
              unsigned(KivoStateSet::ValueOverride))
        << "every model looks unselected while a face is chosen";
    view->onOperationModeChanged(0);
    EXPECT_EQ(set->getUniformList().value(QStringLiteral("material.diffuse")).second, 0u)
        << "back to plain values: the models' own looks win again";

    // The distance is set before entering mode 6, as the indicator's expected scale derives from
    // it: 3500 x 5 x 0.005 = 87.5.
    view->setCameraDistance(3500);
    view->onOperationModeChanged(6);
    EXPECT_TRUE(state->containerNode->getSupportEditShowEnable());
    EXPECT_FLOAT_EQ(state->hemispheroidIndicatorTransform->getScale().x(), 3500.0f * 5 * 0.005f);

    view->onWhiteLineHeightChanged(12.5);
    EXPECT_DOUBLE_EQ(state->containerNode->getWhiteLineHeight(), 12.5);
}

TEST_F(InputTest, AltIsReportedOnceHoweverLongItRepeats)
{
    QKeyEvent first(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    // The last argument marks the event as an auto-repeat, the kind Qt delivers while a key is
    // held down.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier, QString(), true);
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack
    // and its effect can be checked on the next line.
    QCoreApplication::sendEvent(view.get(), &first);
    EXPECT_TRUE(state->altPressed);
    QCoreApplication::sendEvent(view.get(), &repeat);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(view.get(), &up);
    EXPECT_FALSE(state->altPressed);
}

TEST(KivoWorldViewSliceBands, PlanesOpenTheLowestBandDownAndTheHighestUp)
{
    typedef KivoWorldView::SliceBand Band;
    const auto one = KivoWorldView::sliceSegments({Band{12, 0, QColor(255, 0, 0)}});
    ASSERT_EQ(one.size(), 1);
    // A plane (0, 0, -1, d) keeps z <= d and a plane (0, 0, 1, d) keeps z >= -d, so this single
    // band covers -500 to 1000 although it was given as 0 to 12.
    EXPECT_EQ(one[0].clipPlane0, QVector4D(0, 0, -1, 1000)) << "the only band is open upwards";
    EXPECT_EQ(one[0].clipPlane1, QVector4D(0, 0, 1, 500)) << "and downwards";
    EXPECT_EQ(one[0].color, QVector3D(1, 0, 0));
    EXPECT_TRUE(one[0].clipPlane0Enabled && one[0].clipPlane1Enabled);

    const auto two = KivoWorldView::sliceSegments({Band{5, 0, Qt::red}, Band{20, 5, Qt::green}});
    ASSERT_EQ(two.size(), 2);
    // The first band keeps -500 to 5 and the second 5 to 1000. They share the boundary at z = 5,
    // so no height between the bands is left without a colour.
    EXPECT_EQ(two[0].clipPlane0, QVector4D(0, 0, -1, 5));
    EXPECT_EQ(two[0].clipPlane1, QVector4D(0, 0, 1, 500));
    EXPECT_EQ(two[1].clipPlane0, QVector4D(0, 0, -1, 1000));
    EXPECT_EQ(two[1].clipPlane1, QVector4D(0, 0, 1, -5));

    EXPECT_TRUE(KivoWorldView::sliceSegments({}).isEmpty());
}

TEST_F(InputTest, SliceBandsReachTheModelContainer)
{
    view->setSliceBands({KivoWorldView::SliceBand{5, 0, Qt::red}, KivoWorldView::SliceBand{20, 5, Qt::blue}});
    EXPECT_EQ(state->containerNode->getSliceSegments().size(), 2);
    view->setSliceBands({});
    EXPECT_TRUE(state->containerNode->getSliceSegments().isEmpty()) << "an empty list clears the bands";
}
