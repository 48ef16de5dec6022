// Support-editing gestures in the support-edit mode: press, drag and release in both edit styles
// produce the manager calls in their order and with their arguments (recorded by a stand-in),
// and the calls that exist reach the real manager.
#include "KivoDragRect.h"
#include "KivoGroup.h"
#include "KivoStateSet.h"
#include "KivoSupportDragEditor.h"
#include "KivoSupportManager.h"
#include "KivoSupportParam.h"
#include "KivoSupportSelection.h"
#include "RecordingSupportEditOperations.h"
#include "ViewInputSupport.h"

// The support manager's own record builders, so the supports here are built as its tests build them.
#include "SupportManagerFixtures.h"

#include <QSharedPointer>
#include <QStringList>
#include <QUndoStack>
#include <QVector3D>
#include <QVector>

#include <cmath>

using namespace ViewTest;

namespace {

typedef KivoSupportTreeData T;

// Shared setup for the gesture tests. The recorder is handed to the view as its editing
// operations, so a test sends mouse input at pixels projected from scene points and then compares
// the recorded call names, their arguments and the view's state. The scene itself (view, state,
// cubes a and b) comes from the base fixture.
class SupportEditTest : public SupportSceneFixture
{
protected:
    void SetUp() override
    {
        // The base goes first because the lines below already need the view it provides.
        SupportSceneFixture::SetUp();
        // The style lives in one shared parameter object that outlives a test. It is kept here
        // before enter() changes it, and TearDown() puts it back so the next test isn't affected.
        savedStyle = KivoSupportParam::Instance()->editModeStyle();
        view->setSupportEditOperations(&editing);
    }
    void TearDown() override
    {
        KivoSupportParam::Instance()->setEditModeStyle(savedStyle);
        SupportSceneFixture::TearDown();
    }

    // Support-edit mode in the style, the two cubes placed, zoomed in to about 4 pixels per mm
    // (the cubes' faces are 80 pixels), one frame.
    void enter(KivoSupportParam::EditMode style)
    {
        KivoSupportParam::Instance()->setEditModeStyle(style);
        placeCubes();
        view->onOperationModeChanged(6);
        // Changing the distance changes where scene points land on screen, so pixelOf() has to be
        // called after enter(). A pixel worked out earlier would point somewhere else.
        view->updateCameraDist(state->cameraDistance / 2);
        frame();
    }
    // The hover that comes before every press, then the press; the record starts empty.
    void hoverAndPress(const QPoint& p)
    {
        hover(p);
        // Cleared between hover and press, so a list of names starts with the press. The
        // recorder's preset answers (generating, growVertical, magnetic, dragStepMoves) survive
        // this; tests set them before calling this helper.
        editing.clear();
        press(p);
    }

    static bool near3(const QVector3D& a, const QVector3D& b, float tolerance = 0.05f)
    {
        // Measures the straight distance and not each axis: offsets of 0.04 on both x and y give
        // about 0.057 and fail the default tolerance.
        return (a - b).length() <= tolerance;
    }

    // Works in both directions: it logs the calls the view makes, and its fields decide what the
    // view is told, for instance whether a drawing is running or which support is the snap target.
    RecordingSupportEditOperations editing;
    KivoSupportParam::EditMode savedStyle = KivoSupportParam::EDIT_MODE_NORMAL;
    // A front-face point of cube A (it faces the camera, sideways: a support may touch it).
    const QVector3D frontOfA{-27, -10, 8};
    // A plate point clear of both cubes. Its pixel serves as a press on nothing or as a drag over
    // the plate.
    const QVector3D emptyPlate{10, 30, 0};
};

// ---- "Normal" style --------------------------------------------------------------------------

TEST_F(SupportEditTest, NormalClickOnAGreenFaceAddsOneSupportADragBoxSelectsInstead)
{
    enter(KivoSupportParam::EDIT_MODE_NORMAL);
    const QPoint on = pixelOf(frontOfA);
    hoverAndPress(on);
    // Without this the release would have no reason to add a support, and the list of calls below
    // would fail for a less obvious cause.
    ASSERT_TRUE(state->canAddSupport) << "the front face looks sideways";
    // Copied before the release, so the add call is compared with what the hover found and not
    // with whatever the release leaves in the state.
    const QVector3D hoverPoint = state->hoverPoint;
    release(on);
    // The press opens a selection box straight away, and the release decides what the gesture was.
    // For a plain click it adds a support and makes no call to end the box.
    EXPECT_EQ(editing.names(), (QStringList{"beginBoxSelecteSupports", "onAddSupport"}));
    const auto add = editing.last("onAddSupport");
    EXPECT_EQ(add.model, a.data());
    EXPECT_TRUE(near3(add.point, hoverPoint, 1e-4f));
    // Only the direction counts, so the normal is scaled to length 1 first. The front face of the
    // cube looks along negative y.
    EXPECT_LT((add.normal.normalized() - QVector3D(0, -1, 0)).length(), 1e-3f);
    EXPECT_TRUE(add.flag) << "the view's OpenGL context goes with it";

    hoverAndPress(on);
    // Three pixels already count as movement, which turns the same press into a box selection.
    drag(on + QPoint(3, 0));
    release(on + QPoint(3, 0));
    EXPECT_EQ(editing.names(),
              (QStringList{"beginBoxSelecteSupports", "boxSelectingSupports", "endBoxSelecteSupports"}))
        << "a gesture that moved adds no support";
    EXPECT_FALSE(state->dragRect->getVisible());
}

TEST_F(SupportEditTest, NormalPressOnABodySelectsItButADragMovesNothing)
{
    auto body = addPart(T::SUPPORT_DATA_BODY, QVector3D(5, 25, 5), 4.0f);
    enter(KivoSupportParam::EDIT_MODE_NORMAL);
    const QPoint on = pixelOf(QVector3D(5, 25, 5));
    hoverAndPress(on);
    // Makes sure the pixel really hits the body, since the press acts on the support found by the
    // hover.
    ASSERT_EQ(state->hoveredSupport, body.data());
    EXPECT_EQ(editing.names(), QStringList{"onSelectedSupport"}) << "a body is not taken hold of";
    EXPECT_EQ(editing.last("onSelectedSupport").support, body.data());
    EXPECT_EQ(state->editSelectedSupport, body.data());
    // Passes over a model and then over the plate, the two surfaces that move a touch point or a
    // foot in the next test. A body reacts to neither.
    drag(pixelOf(frontOfA));
    drag(pixelOf(emptyPlate));
    release(pixelOf(emptyPlate));
    // The record was not cleared after the press, so an unchanged list proves that two drags and a
    // release added nothing.
    EXPECT_EQ(editing.names(), QStringList{"onSelectedSupport"});
}

TEST_F(SupportEditTest, NormalDragOfATouchPointAndOfAFoot)
{
    auto touch = addPart(T::SUPPORT_DATA_TOUCH_POINT, QVector3D(5, 25, 5), 4.0f);
    auto foot = addPart(T::SUPPORT_DATA_FOOT, QVector3D(10, 45, 2), 4.0f);
    enter(KivoSupportParam::EDIT_MODE_NORMAL);
    const QPoint onTouch = pixelOf(QVector3D(5, 25, 5));

    // Pressed and let go: held, but no drag to end.
    hoverAndPress(onTouch);
    // Without a move, the hold taken by the press is given up with no endEditSupport call.
    release(onTouch);
    EXPECT_EQ(editing.names(), (QStringList{"onSelectedSupport", "onBeginSelectedSupportInEditMode"}));

    // Over the model the touch point follows the surface; over the plate a touch point stays.
    hoverAndPress(onTouch);
    // The plate comes first on purpose: this step must leave no trace, so the list below holds a
    // single modify call, the one made over the model.
    drag(pixelOf(emptyPlate));
    drag(pixelOf(frontOfA));
    release(pixelOf(frontOfA));
    // An accepted step is followed by removeConnection, and the release then closes the edit with
    // endEditSupport.
    EXPECT_EQ(editing.names(),
              (QStringList{"onSelectedSupport", "onBeginSelectedSupportInEditMode",
                           "modifySelectedSupports_DraggingOnModel", "removeConnection", "endEditSupport"}));
    const auto step = editing.last("modifySelectedSupports_DraggingOnModel");
    EXPECT_EQ(step.model, a.data());
    EXPECT_NEAR(step.point.y(), -10.0f, 0.05f) << "on the front face";
    const auto end = editing.last("endEditSupport");
    // The release hands over the point of the last step instead of working out a new one that
    // could differ.
    EXPECT_TRUE(near3(end.point, step.point, 1e-5f));
    EXPECT_TRUE(end.flag) << "ended over a model";
    EXPECT_TRUE(state->editNormal.isNull()) << "the release forgets the drag";

    // A foot follows the plate.
    const QPoint onFoot = pixelOf(QVector3D(10, 45, 2));
    const QPoint plate = pixelOf(QVector3D(20, 40, 0));
    hoverAndPress(onFoot);
    ASSERT_EQ(state->hoveredSupport, foot.data());
    drag(plate);
    release(plate);
    EXPECT_EQ(editing.names(),
              (QStringList{"onSelectedSupport", "onBeginSelectedSupportInEditMode",
                           "modifySelectedFootSupports_DraggingOnTray", "removeConnection", "endEditSupport"}));
    const auto footStep = editing.last("modifySelectedFootSupports_DraggingOnTray");
    EXPECT_TRUE(footStep.flag) << "on the plate";
    EXPECT_NEAR(footStep.point.z(), 0.0f, 1e-5f);
    // The point is found again from a whole pixel, so it lies near the 20 it was projected from
    // and not exactly on it.
    EXPECT_NEAR(footStep.point.x(), 20.0f, 1.5f);
    const auto footEnd = editing.last("endEditSupport");
    // Ending over the plate gives the plate's upward normal and a false flag, where the touch
    // point above ended over a model with a true one.
    EXPECT_EQ(footEnd.normal, QVector3D(0, 0, 1));
    EXPECT_FALSE(footEnd.flag);
    EXPECT_EQ(footEnd.supportPoint, footStep.point) << "the last plate point";

    // A step the manager refuses leaves nothing to end.
    editing.dragStepMoves = false;
    hoverAndPress(onTouch);
    drag(pixelOf(frontOfA));
    release(pixelOf(frontOfA));
    EXPECT_EQ(editing.names(),
              (QStringList{"onSelectedSupport", "onBeginSelectedSupportInEditMode",
                           "modifySelectedSupports_DraggingOnModel"}));
}

TEST_F(SupportEditTest, NormalReleaseOnNothingDeselects)
{
    auto held = addPart(T::SUPPORT_DATA_TOUCH_POINT, QVector3D(40, 40, 5), 2.0f);
    enter(KivoSupportParam::EDIT_MODE_NORMAL);
    // Set directly instead of by a press, so the one gesture in this test is the click on the
    // empty plate.
    state->editSelectedSupport = held.data();
    hoverAndPress(pixelOf(emptyPlate));
    release(pixelOf(emptyPlate));
    // As with a click that adds a support, the box opened by the press gets no end call when the
    // mouse didn't move. Here the deselect takes its place.
    EXPECT_EQ(editing.names(), (QStringList{"beginBoxSelecteSupports", "onInternalDeselectSupport"}));
    EXPECT_EQ(state->editSelectedSupport, nullptr);
}

// ---- "Advanced" style ------------------------------------------------------------------------

TEST_F(SupportEditTest, AdvancedPressStartsByWhatIsUnderTheCursor)
{
    auto body = addPart(T::SUPPORT_DATA_BODY, QVector3D(5, 25, 5), 4.0f);
    auto little = addPart(T::SUPPORT_DATA_LITTLE, QVector3D(0, 50, 5), 3.0f);
    auto touch = addPart(T::SUPPORT_DATA_TOUCH_POINT, QVector3D(15, 45, 5), 3.0f);
    enter(KivoSupportParam::EDIT_MODE_ADVANCED);

    hoverAndPress(pixelOf(QVector3D(5, 25, 5)));
    EXPECT_EQ(editing.names(), QStringList{"onDragingStart_GenSup_fromSupport"});
    const auto fromSupport = editing.last("onDragingStart_GenSup_fromSupport");
    EXPECT_EQ(fromSupport.support, body.data());
    EXPECT_NEAR(fromSupport.point.z(), 5.0f, 0.05f) << "the hit point on the body";
    release(pixelOf(QVector3D(5, 25, 5)));

    hoverAndPress(pixelOf(QVector3D(0, 50, 5)));
    // The press has no fallback either: although a little support is under the cursor, no
    // selection box is opened in its place.
    EXPECT_TRUE(editing.names().isEmpty()) << "a little support starts nothing";
    release(pixelOf(QVector3D(0, 50, 5)));

    // Another part is taken hold of; the part held before gets the plain look back.
    auto before = addPart(T::SUPPORT_DATA_HEAD, QVector3D(40, 0, 40), 1.0f);
    // This part is made the held one by hand, away from the pixel pressed next, so the press has
    // to replace it with the touch point.
    state->editSelectedSupport = before.data();
    hoverAndPress(pixelOf(QVector3D(15, 45, 5)));
    EXPECT_EQ(editing.names(), QStringList{"onBeginSelectedSupportInEditMode"});
    EXPECT_EQ(editing.last("onBeginSelectedSupportInEditMode").support, touch.data());
    EXPECT_EQ(state->editSelectedSupport, touch.data());
    // Compares the state set object itself: the part let go must share the plain look again and
    // not keep the one for a held part.
    EXPECT_EQ(before->getStateSet(), state->tempSupportInstanceStateSet);
    release(pixelOf(QVector3D(15, 45, 5)));

    hoverAndPress(pixelOf(frontOfA));
    // The touch point is still held from the press before, and it is let go before the new drawing
    // starts on the model.
    EXPECT_EQ(editing.names(), (QStringList{"onInternalDeselectSupport", "onDragingStart_GenSup_fromModel"}));
    const auto fromModel = editing.last("onDragingStart_GenSup_fromModel");
    EXPECT_EQ(fromModel.model, a.data());
    // Exact equality is meant here: the press passes on the point and normal stored by the hover
    // without computing them again.
    EXPECT_EQ(fromModel.point, state->hoverPoint);
    EXPECT_EQ(fromModel.normal, state->hoverNormal);
    EXPECT_EQ(state->editSelectedSupport, nullptr);
    release(pixelOf(frontOfA));
}

TEST_F(SupportEditTest, AdvancedPressOnEmptySpaceBoxSelectsWithoutAltGrowsWithAltOnlyOnThePlate)
{
    enter(KivoSupportParam::EDIT_MODE_ADVANCED);
    const QPoint plate = pixelOf(emptyPlate);
    hoverAndPress(plate);
    drag(plate + QPoint(20, 10));
    release(plate + QPoint(20, 10));
    // The press makes two calls, the start on the tray and then the opening of the box. The single
    // move and the release add one each.
    EXPECT_EQ(editing.names(),
              (QStringList{"onDragingStart_Select_fromTray", "beginBoxSelecteSupports", "boxSelectingSupports",
                           "endBoxSelecteSupports"}));

    // No key is pressed in this test. The view asks the editing operations whether supports grow
    // vertically, and this answer turns the same press from a box selection into a drawing.
    editing.growVertical = true;
    hoverAndPress(plate);
    EXPECT_EQ(editing.names(), QStringList{"onDragingStart_GenSup_fromTray"});
    const auto fromTray = editing.last("onDragingStart_GenSup_fromTray");
    EXPECT_NEAR(fromTray.point.z(), 0.0f, 1e-5f);
    EXPECT_NEAR(fromTray.point.x(), emptyPlate.x(), 1.5f);
    // The tolerance is wider than for x because the plate is seen at a slant, so one pixel covers
    // more of it in depth than across.
    EXPECT_NEAR(fromTray.point.y(), emptyPlate.y(), 3.0f);
    EXPECT_EQ(fromTray.support, nullptr);
    // The view keeps the plate point of the press; the tests of drags over the plate check that a
    // release reports such a stored point.
    EXPECT_EQ(state->lastPlatePoint, fromTray.point);
    release(plate);

    // Beyond the plate's edge (the view's top left corner sees past it): nothing starts.
    const QPoint beyond(2, 2);
    const QVector3D p = view->computeLineAndPlaneIntersectionSupport(beyond);
    // A point is on the plate when z is at most 0.0001 and x and y lie within half the build area
    // either side of the origin. The corner has to fail at least one of these, or the next press
    // would test nothing. Vertical growth is still on, so only the plate's limit can stop a
    // drawing here.
    ASSERT_FALSE(p.z() <= 0.0001f && std::fabs(p.x()) <= state->buildArea.x() / 2
                 && std::fabs(p.y()) <= state->buildArea.y() / 2)
        << "the corner must look past the plate";
    hoverAndPress(beyond);
    EXPECT_TRUE(editing.names().isEmpty());
    release(beyond);
}

TEST_F(SupportEditTest, AdvancedDrawingFromTheModelOverModelAndPlate)
{
    enter(KivoSupportParam::EDIT_MODE_ADVANCED);
    // Tells the view that a drawing is in progress, so the drags below extend a new support
    // instead of moving a held one.
    editing.generating = true;
    const QPoint start = pixelOf(frontOfA);
    // Becomes (-23, -10, 11), which is still on the front face, so the first drag stays over the
    // same cube.
    const QPoint alsoOnA = pixelOf(frontOfA + QVector3D(4, 0, 3));
    const QPoint plate = pixelOf(emptyPlate);

    hoverAndPress(start);
    drag(alsoOnA);
    drag(plate);
    release(plate);
    // The deselect comes first even though nothing was held. After that a move reports the screen
    // position and then the surface under it, and the surface of the last move decides which end
    // call the release makes.
    EXPECT_EQ(editing.names(),
              (QStringList{"onInternalDeselectSupport", "onDragingStart_GenSup_fromModel", "setScreenPosition",
                           "onDraging_GenSup_OnModel", "setScreenPosition", "onDraging_GenSup_OnTray",
                           "onDragingEnd_GenSup_OnTray"}));
    // Picked by index because last() would return the second drag's position: entry 0 is the
    // deselect, 1 the start and 2 the first drag's setScreenPosition.
    const auto screen = editing.calls[2].screen;
    // Qt counts y down from the top and OpenGL counts it up from the bottom. In a view 600 pixels
    // high, y 200 becomes 400.
    EXPECT_EQ(screen, QPoint(alsoOnA.x(), view->height() - alsoOnA.y())) << "GL window point";
    const auto onModel = editing.last("onDraging_GenSup_OnModel");
    EXPECT_EQ(onModel.model, a.data());
    EXPECT_NEAR(onModel.point.y(), -10.0f, 0.05f);
    EXPECT_EQ(onModel.support, nullptr);
    // With no support under the cursor the support point is sent as the zero vector, so a receiver
    // has to look at the support pointer before using it.
    EXPECT_EQ(onModel.supportPoint, QVector3D());
    const auto onTray = editing.last("onDraging_GenSup_OnTray");
    EXPECT_TRUE(onTray.flag);
    EXPECT_NEAR(onTray.point.y(), emptyPlate.y(), 3.0f);
    const auto end = editing.last("onDragingEnd_GenSup_OnTray");
    EXPECT_EQ(end.point, onTray.point) << "the last plate point";
    EXPECT_TRUE(end.flag);
    EXPECT_EQ(state->hoveredModel, nullptr);

    // Ended over the model; and a release without movement.
    hoverAndPress(start);
    drag(alsoOnA);
    release(alsoOnA);
    EXPECT_EQ(editing.names().last(), QStringLiteral("onDragingEnd_GenSup_OnModel"));
    EXPECT_EQ(editing.last("onDragingEnd_GenSup_OnModel").model, a.data());
    hoverAndPress(start);
    release(start);
    // A release without a move ends neither on the model nor on the tray; onEndNoDragMouse is
    // called in place of both.
    EXPECT_EQ(editing.names(),
              (QStringList{"onInternalDeselectSupport", "onDragingStart_GenSup_fromModel", "onEndNoDragMouse"}));
}

TEST_F(SupportEditTest, AdvancedSupportInFrontOfTheModelOrBehindIt)
{
    // One part floats in front of cube A, one is buried inside it.
    auto above = addPart(T::SUPPORT_DATA_BODY, QVector3D(-36, -16, 15), 2.0f);
    auto inside = addPart(T::SUPPORT_DATA_BODY, QVector3D(-30, 0, 8), 3.0f);
    enter(KivoSupportParam::EDIT_MODE_ADVANCED);
    editing.generating = true;
    const QPoint onAbove = pixelOf(QVector3D(-36, -16, 15));
    const QPoint onInside = pixelOf(QVector3D(-30, 0, 8));
    KivoModelInstance* model = nullptr;
    QVector3D q;
    QVector3D n;
    ASSERT_TRUE(view->getLineModelIntersection(onAbove, &model, q, n)) << "cube A lies behind the front part";
    // The pick does find the buried part, so the missing support in the drag call below must come
    // from comparing depths and not from a pick that hit nothing.
    ASSERT_EQ(view->getSupportByScreen(onInside, true), inside.data());

    const QPoint start = pixelOf(frontOfA);
    hoverAndPress(start);
    ASSERT_TRUE(state->modelHit);
    drag(onInside);
    auto call = editing.last("onDraging_GenSup_OnModel");
    EXPECT_EQ(call.model, a.data());
    // The face is nearer to the camera than the part, so the part is left out of the call, yet
    // hoveredSupport still keeps it.
    EXPECT_EQ(call.support, nullptr) << "the model hides the part";
    EXPECT_EQ(call.supportPoint, QVector3D());
    EXPECT_EQ(state->hoveredSupport, inside.data()) << "remembered all the same";
    EXPECT_TRUE(state->modelHit);

    drag(onAbove);
    call = editing.last("onDraging_GenSup_OnModel");
    EXPECT_EQ(call.support, above.data());
    EXPECT_NEAR(call.supportPoint.z(), 15.0f, 0.05f);
    EXPECT_EQ(state->supportHitPoint, call.supportPoint);
    // Now the support is the nearer of the two hits. modelHit turns false, although the call still
    // goes to the model variant and names cube A.
    EXPECT_FALSE(state->modelHit);

    // Released there, even with a snap target: the model under the cursor wins.
    editing.magnetic = above.data();
    release(onAbove);
    // Looks at the last two names, which are what the release added. Unlike the release over the
    // bare face in the test before, a deselect follows the end call here and the hovered support
    // is dropped.
    EXPECT_EQ(editing.names().mid(editing.names().size() - 2),
              (QStringList{"onDragingEnd_GenSup_OnModel", "onInternalDeselectSupport"}));
    EXPECT_EQ(state->hoveredSupport, nullptr);
}

TEST_F(SupportEditTest, AdvancedMagnetHoldsForNinePixelsNotTen)
{
    auto target = addPart(T::SUPPORT_DATA_BODY, QVector3D(5, 50, 3), 5.0f);
    enter(KivoSupportParam::EDIT_MODE_ADVANCED);
    editing.generating = true;
    // Needed for the press on the plate to start a drawing instead of a selection box.
    editing.growVertical = true;
    const QPoint plate = pixelOf(QVector3D(15, 30, 0));
    hoverAndPress(plate);
    ASSERT_EQ(editing.names(), QStringList{"onDragingStart_GenSup_fromTray"});

    // Set after the press, so the first drag is still reported, and its pixel becomes the position
    // the snap holds on to.
    editing.magnetic = target.data();
    QPoint at = pixelOf(QVector3D(25, 35, 0));
    drag(at);
    EXPECT_EQ(state->magnetSnapPos, at) << "snapped here";
    struct Step
    {
        QPoint offset;
        bool calls;
    };
    // The distance is judged for each axis on its own. A move of (9, 9) is held although it is
    // about 12.7 pixels long, while 10 pixels on a single axis are enough to break free, in either
    // direction.
    const Step steps[] = {{{9, 9}, false}, {{-9, 0}, false}, {{0, -9}, false},
                          {{10, 0}, true}, {{0, 10}, true},  {{-10, -10}, true}};
    for (const Step& step : steps) {
        // Clearing before each step makes the counts below belong to that one drag.
        editing.clear();
        const QPoint to = at + step.offset;
        drag(to);
        EXPECT_EQ(editing.count("onDraging_GenSup_OnTray"), step.calls ? 1 : 0)
            << "moved by " << step.offset.x() << ", " << step.offset.y();
        // The screen position is reported even while the snap holds; it is the drawing call that
        // is held back.
        EXPECT_EQ(editing.count("setScreenPosition"), 1);
        // A move that gets through becomes the new held position, and the next offset counts from
        // there. A held move leaves it alone, so small moves aren't measured from one another. The
        // last three steps, (10, 0), (0, 10) and (-10, -10), add up to zero and bring it back to
        // the first pixel.
        if (step.calls)
            at = to;
        EXPECT_EQ(state->magnetSnapPos, at);
    }

    // Over the support itself, then released with the snap: the drawing ends on it.
    const QPoint onTarget = pixelOf(QVector3D(5, 50, 3));
    // The body lies well beyond nine pixels from the held position, so this drag is reported and
    // the support becomes known to the view.
    drag(onTarget);
    const auto over = editing.last("onDraging_GenSup_OnTray");
    EXPECT_EQ(over.support, target.data());
    EXPECT_NEAR(over.supportPoint.z(), 3.0f, 0.05f);
    editing.clear();
    release(onTarget);
    // With a snap target and no model under the cursor, the drawing ends on the support and not on
    // the tray, and the deselect follows.
    EXPECT_EQ(editing.names(), (QStringList{"onDragingEnd_GenSup_onSupport", "onInternalDeselectSupport"}));
    EXPECT_EQ(editing.last("onDragingEnd_GenSup_onSupport").support, target.data());

    // No snap: every move reaches the manager.
    editing.magnetic = nullptr;
    hoverAndPress(plate);
    drag(at);
    // Two pixels would be far inside the held range, so a second call shows that the range applies
    // only while there is a snap target.
    drag(at + QPoint(2, 2));
    EXPECT_EQ(editing.count("onDraging_GenSup_OnTray"), 2);
    EXPECT_TRUE(state->magnetSnapPos.isNull());
    release(at + QPoint(2, 2));
}

TEST_F(SupportEditTest, AdvancedMagnetHoldsOverTheModelToo)
{
    enter(KivoSupportParam::EDIT_MODE_ADVANCED);
    editing.generating = true;
    // A bare instance that is never placed in the scene. The test needs nothing from it except
    // that the snap target isn't null.
    auto snapTarget = QSharedPointer<KivoSupportInstance>::create();
    editing.magnetic = snapTarget.data();
    const QPoint start = pixelOf(frontOfA);
    hoverAndPress(start);
    drag(start + QPoint(1, 0));
    ASSERT_EQ(editing.count("onDraging_GenSup_OnModel"), 1);
    // The held position is one pixel right of the start, so this move is 8 and 9 pixels away on
    // the two axes and stays held. The next one is 0 and 10 away and gets through.
    drag(start + QPoint(9, -9));
    EXPECT_EQ(editing.count("onDraging_GenSup_OnModel"), 1) << "held";
    drag(start + QPoint(1, 10));
    EXPECT_EQ(editing.count("onDraging_GenSup_OnModel"), 2) << "10 pixels away";
    release(start + QPoint(1, 10));
}

TEST_F(SupportEditTest, AdvancedDragOfAHeldFoot)
{
    addPart(T::SUPPORT_DATA_FOOT, QVector3D(10, 45, 2), 4.0f);
    enter(KivoSupportParam::EDIT_MODE_ADVANCED);
    const QPoint onFoot = pixelOf(QVector3D(10, 45, 2));
    const QPoint plate = pixelOf(QVector3D(20, 40, 0));
    hoverAndPress(onFoot);
    drag(plate);
    drag(pixelOf(frontOfA));
    drag(plate);
    release(plate);
    // The three drags make three calls each: the screen position, the step for the surface and
    // removeConnection. Over the model a foot takes the same step call as a touch point. With the
    // press before them and the end and deselect after them, that makes twelve.
    EXPECT_EQ(editing.names(),
              (QStringList{"onBeginSelectedSupportInEditMode", "setScreenPosition",
                           "modifySelectedFootSupports_DraggingOnTray", "removeConnection", "setScreenPosition",
                           "modifySelectedSupports_DraggingOnModel", "removeConnection", "setScreenPosition",
                           "modifySelectedFootSupports_DraggingOnTray", "removeConnection",
                           "onEndSelectedSupportCustormerMode", "onInternalDeselectSupport"}));
    const auto end = editing.last("onEndSelectedSupportCustormerMode");
    const auto step = editing.last("modifySelectedFootSupports_DraggingOnTray");
    // The last move was over the plate, so the end repeats that plate point, both as its point and
    // as its support point.
    EXPECT_EQ(end.point, step.point);
    EXPECT_EQ(end.normal, QVector3D(0, 0, 1));
    EXPECT_FALSE(end.flag) << "not over a model";
    EXPECT_EQ(end.supportPoint, step.point);
    EXPECT_EQ(state->editSelectedSupport, nullptr);
    EXPECT_EQ(state->hoveredSupport, nullptr);
}

TEST_F(SupportEditTest, DragOutsideTheViewChangesNothing)
{
    for (auto style : {KivoSupportParam::EDIT_MODE_NORMAL, KivoSupportParam::EDIT_MODE_ADVANCED}) {
        KivoSupportParam::Instance()->setEditModeStyle(style);
        // The cube is missing only in the first round. The second round reuses the scene and
        // changes just the style, so the cubes aren't placed twice.
        if (!a)
            enter(style);
        editing.generating = true;
        hoverAndPress(pixelOf(frontOfA));
        // The two styles make different calls at the press, so the list is kept as it is and
        // compared with itself after the drags.
        const QStringList atPress = editing.names();
        const QVector3D editPoint = state->editPoint;
        // Valid pixels run from 0 to width - 1 and height - 1, so these are the first positions
        // outside on the left, the right and the bottom.
        for (const QPoint& off : {QPoint(-1, 50), QPoint(view->width(), 50), QPoint(50, view->height())})
            drag(off);
        EXPECT_EQ(editing.names(), atPress) << "style " << style;
        EXPECT_EQ(state->editPoint, editPoint);
        EXPECT_FALSE(state->dragRect->getVisible());
        // Ends the gesture back inside the view, so the next style starts with no button held.
        release(pixelOf(frontOfA));
    }
}

TEST_F(SupportEditTest, ADrawingThatLeavesTheModelGivesItItsOwnLookBack)
{
    enter(KivoSupportParam::EDIT_MODE_ADVANCED);
    editing.generating = true;
    const auto lookA = a->getStateSet();
    const auto lookB = b->getStateSet();
    // If both cubes had the same look, giving one of them the other's would go unnoticed in the
    // checks at the end.
    ASSERT_TRUE(lookA && lookB && lookA != lookB);
    const QPoint onA = pixelOf(frontOfA);
    hoverAndPress(onA);
    drag(onA + QPoint(2, 0));
    release(onA + QPoint(2, 0));
    // From B straight off it: the look saved while over A must not go to B.
    const QPoint onB = pixelOf(QVector3D(30, -10, 8));
    hoverAndPress(onB);
    // Leaves B without a single move over it, so the view has had no drag on B in which to save
    // B's own look.
    drag(pixelOf(emptyPlate));
    release(pixelOf(emptyPlate));
    EXPECT_EQ(a->getStateSet(), lookA);
    EXPECT_EQ(b->getStateSet(), lookB);
}

TEST_F(SupportEditTest, NoEditingOperationsNoCallsAndTheEditModeSignalDropsTheHeldSupport)
{
    auto touch = addPart(T::SUPPORT_DATA_TOUCH_POINT, QVector3D(5, 25, 5), 4.0f);
    enter(KivoSupportParam::EDIT_MODE_NORMAL);
    view->setSupportEditOperations(nullptr);
    hoverAndPress(pixelOf(QVector3D(5, 25, 5)));
    drag(pixelOf(emptyPlate));
    release(pixelOf(emptyPlate));
    EXPECT_TRUE(editing.calls.isEmpty());
    // The press must not mark a support as held when there are no operations to tell about it.
    EXPECT_EQ(state->editSelectedSupport, nullptr);

    view->setSupportEditOperations(&editing);
    hoverAndPress(pixelOf(QVector3D(5, 25, 5)));
    // Shows that the part is held again, so the null pointer at the end comes from the change of
    // edit mode and not from the earlier release.
    ASSERT_EQ(state->editSelectedSupport, touch.data());
    release(pixelOf(QVector3D(5, 25, 5)));
    view->getSupportManager()->changeEditMode(QStringLiteral("Advanced"));
    EXPECT_EQ(state->editSelectedSupport, nullptr);
}

// ---- The real manager ------------------------------------------------------------------------

class SupportEditManagerTest : public SupportEditTest
{
protected:
    // One whole support of the manager's own (touch point, head, joint, body, foot) standing on
    // the plate in front of cube A, its tip at `top`, built the way a click builds it.
    KivoSupportListPtr addSupport(float x, float top = 10.0f)
    {
        // Works only after enter(), because cube a has to exist. The manager turns the records
        // into instances within the group, and the group and list, each keyed by the model, are
        // then passed on to be added. Draw a frame afterwards before hovering over the new parts,
        // as the tests here do.
        KivoSupportManager* manager = view->getSupportManager();
        // The fixed y of -13 puts the support 3 mm in front of the cube's front face at -10, so it
        // can be clicked with the model behind it.
        QVector<QSharedPointer<KivoSupportTreeData>> records = SupportManagerTest::loneSupportRecords(x, -13, top);
        auto group = QSharedPointer<KivoGroup>::create();
        KivoSupportListPtr nodes = manager->generateSupportInstance(a.data(), group, records);
        KivoSupportGroupMap groups;
        groups.insert(a.data(), group);
        KivoSupportListMap lists;
        lists.insert(a.data(), nodes);
        manager->onInternalEditAddSupports(groups, lists);
        return nodes;
    }
    static QSharedPointer<KivoSupportInstance> partOf(const KivoSupportListPtr& list, T::SupportDataType type)
    {
        return SupportManagerTest::Harness::nodeOf(list, type);
    }

    SupportManagerTest::ParamGuard params;
};

TEST_F(SupportEditManagerTest, SelectionGesturesReachTheManager)
{
    enter(KivoSupportParam::EDIT_MODE_NORMAL);
    KivoSupportManager* manager = view->getSupportManager();
    // From here the real manager takes the calls in place of the recorder, so the checks ask the
    // manager for its state and not for a list of names.
    view->setSupportEditOperations(manager);
    const KivoSupportListPtr left = addSupport(-40);
    const KivoSupportListPtr right = addSupport(-20);
    frame();
    KivoSupportInstance* leftBody = partOf(left, T::SUPPORT_DATA_BODY).data();
    KivoSupportInstance* rightBody = partOf(right, T::SUPPORT_DATA_BODY).data();

    const QPoint onBody = pixelOf(QVector3D(-40, -13, 4));
    hover(onBody);
    ASSERT_EQ(state->hoveredSupport, leftBody);
    click(onBody);
    EXPECT_TRUE(manager->hasSelectedThisSupport(leftBody));
    EXPECT_FALSE(manager->hasSelectedThisSupport(rightBody));

    // A rubber band over both supports selects both; a click on nothing drops the selection.
    const QPoint from = pixelOf(QVector3D(-47, -16, 0));
    const QPoint to = pixelOf(QVector3D(-13, -11, 12));
    hover(from);
    press(from);
    drag(to);
    release(to);
    EXPECT_TRUE(manager->hasSelectedThisSupport(leftBody));
    EXPECT_TRUE(manager->hasSelectedThisSupport(rightBody));
    hover(pixelOf(emptyPlate));
    click(pixelOf(emptyPlate));
    EXPECT_TRUE(manager->parts().selection().selected().isEmpty());

    // Asks through the interface type, the way the view does, to show that the value set on the
    // manager is what comes out there.
    KivoSupportEditOperations* ops = manager;
    manager->setSupportGrowVertical(true);
    EXPECT_TRUE(ops->getSupportGrowVertical()) << "the manager's own answer";
}

TEST_F(SupportEditManagerTest, DraggingATouchPointOntoTheModelMovesItInTheManager)
{
    enter(KivoSupportParam::EDIT_MODE_NORMAL);
    KivoSupportManager* manager = view->getSupportManager();
    view->setSupportEditOperations(manager);
    const KivoSupportListPtr support = addSupport(-34, 14);
    frame();
    const auto touch = partOf(support, T::SUPPORT_DATA_TOUCH_POINT);
    const QPoint onTouch = pixelOf(QVector3D(-34, -13, 14));
    hover(onTouch);
    ASSERT_EQ(state->hoveredSupport, touch.data());
    press(onTouch);
    EXPECT_FALSE(manager->parts().editor().movingGroups().isEmpty()) << "the press took hold of the support";

    // Same x as the touch point, but 3 mm further back on the face and 2 mm higher, so a
    // successful drag changes both y and z.
    const QPoint onFace = pixelOf(QVector3D(-34, -10, 16));
    drag(onFace);
    release(onFace);
    const QVector3D tip = touch->treeRelation()->startPoint;
    // y can be checked tightly because the line of sight meets a flat face at y = -10. x and z
    // depend on which whole pixel was used, so they get a full millimetre.
    EXPECT_NEAR(tip.y(), -10.0f, 0.05f) << "the touch point sits on the front face";
    EXPECT_NEAR(tip.x(), -34.0f, 1.0f);
    EXPECT_NEAR(tip.z(), 16.0f, 1.0f);
    EXPECT_TRUE(state->editNormal.isNull());
}

// The release over a model while the drawn body is aimed at another support in front of it: the
// view ends the drawing with the model under the cursor, and the drawing stands on that support.
TEST_F(SupportEditManagerTest, ADrawingReleasedOverTheModelOntoASupportStandsOnIt)
{
    enter(KivoSupportParam::EDIT_MODE_ADVANCED);
    KivoSupportManager* manager = view->getSupportManager();
    view->setSupportEditOperations(manager);
    QUndoStack stack;
    manager->setUndoRedoStack(&stack);
    const KivoSupportListPtr stem = addSupport(-34, 14);
    frame();
    // Keeps the record itself alive, so its links can still be read however far the stack is
    // undone.
    const QSharedPointer<KivoSupportTreeData> stemBody = partOf(stem, T::SUPPORT_DATA_BODY)->treeRelation();

    const QPoint start = pixelOf(frontOfA);
    hover(start);
    press(start);
    ASSERT_TRUE(manager->isGeneratingSupportByMouse());
    drag(pixelOf(QVector3D(-27, -10, 4)));
    drag(pixelOf(QVector3D(-27.5f, -10, 3.5f)));
    const QPoint onStem = pixelOf(QVector3D(-34, -13, 5));
    drag(onStem);
    ASSERT_EQ(manager->getMagneticSupportInstance(), partOf(stem, T::SUPPORT_DATA_BODY).data())
        << "the drawn body is aimed at the support in front of the model";
    release(onStem);

    QSharedPointer<KivoSupportTreeData> drawn;
    // The drawing is recognised as a body among the model's supports that isn't the stem's own.
    for (const auto& node : *manager->getSupportsByInstance(a.data())) {
        const auto r = node->treeRelation();
        if (r && r->type == T::SUPPORT_DATA_BODY && r != stemBody)
            drawn = r;
    }
    ASSERT_TRUE(drawn) << "the drawing is one of the model's supports";
    const auto standsOnStem = [&] {
        // The link is stored at both ends, so both are checked: the drawn body points to the stem,
        // and the stem lists the drawn body.
        return drawn->nextSupport() == stemBody && stemBody->presSupports.contains(drawn);
    };
    EXPECT_TRUE(standsOnStem()) << "linked to the support it was drawn onto";
    const QVector3D axis = (stemBody->endPoint - stemBody->startPoint).normalized();
    const QVector3D off = drawn->endPoint - stemBody->startPoint;
    // Takes away the part of the offset that runs along the axis, leaving the distance from it.
    // With a downward axis, an offset of (0.03, 0, -9) leaves (0.03, 0, 0), which is within 0.05.
    EXPECT_LE((off - QVector3D::dotProduct(off, axis) * axis).length(), 0.05f) << "its end on the stem's axis";

    // One step back it stands where it landed on the model; undone further it is gone with its
    // link; redone it stands on the support again.
    stack.undo();
    EXPECT_FALSE(stemBody->presSupports.contains(drawn));
    ASSERT_TRUE(drawn->nextSupport());
    EXPECT_EQ(drawn->nextSupport()->type, T::SUPPORT_DATA_MODEL_JOINT) << "back on its landing";
    while (stack.canUndo())
        stack.undo();
    EXPECT_FALSE(stemBody->presSupports.contains(drawn));
    while (stack.canRedo())
        stack.redo();
    EXPECT_TRUE(standsOnStem()) << "after undo and redo";
    // The stack is local to this test and is destroyed at its end, so the manager must let go of
    // the pointer first.
    manager->setUndoRedoStack(nullptr);
}

} // namespace
