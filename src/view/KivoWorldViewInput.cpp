// KivoWorldView: mouse, wheel and key input by the work area page's operation mode, the hover
// feedback and the mode display. The view never edits models itself: it calls the registry's
// begin, during and end operations and the picks.
#include "KivoBillBoard.h"
#include "KivoBox.h"
#include "KivoColorSetting.h"
#include "KivoCylinderProjector.h"
#include "KivoDragRect.h"
#include "KivoLogCategories.h"
#include "KivoModelInstance.h"
#include "KivoModelInstanceManager.h"
#include "KivoNormalIndicator.h"
#include "KivoPositionAttitudeTransfrom.h"
#include "KivoSegmentsShowNode.h"
#include "KivoSpherePlaneProjector.h"
#include "KivoStateSet.h"
#include "KivoSupportDragEditor.h"
#include "KivoSupportEditOperations.h"
#include "KivoSupportManager.h"
#include "KivoTrackBall.h"
#include "KivoViewSetting.h"
#include "KivoWorldView.h"
#include "KivoWorldViewTransfrom.h"
#include "Uniform.h"
#include "WorldViewState.h"

#include <QDebug>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVector4D>
#include <QWheelEvent>

namespace {

// Rounds the event's fractional position to the nearest whole pixel. The result is in widget
// coordinates, with y growing downwards, which is what the picks and the handlers below expect;
// glPoint does the flip where a y-up point is needed.
QPoint eventPosition(const QMouseEvent* event)
{
    return event->localPos().toPoint();
}

// Names for the values that onOperationModeChanged stores as a plain int. They are tied to
// literals elsewhere: isOperationMode compares with 6 and 10 directly, so renumbering an entry
// also changes which modes allow the rubber band over models.
enum Mode
{
    ModeDefault = 0,
    ModeOnePrint = 1,
    ModeMove = 2,
    ModeRotate = 3,
    ModeScale = 4,
    ModeSupportAuto = 5,
    ModeSupportEdit = 6,
    ModeSlice = 7,
    ModeFaceDown = 10
};

// Looks at the buttons held during the move, not at the one that changed. Shift turns the same
// right-button drag into a pan, so this test and isTranslatePan cannot both claim the right
// button.
bool isRotatePan(const QMouseEvent* event)
{
    return (event->buttons() & Qt::RightButton) && !(event->modifiers() & Qt::ShiftModifier);
}

// The middle button counts only when it is the sole button held, because the whole set is
// compared; right with Shift counts whatever else is down.
bool isTranslatePan(const QMouseEvent* event)
{
    return event->buttons() == Qt::MiddleButton
        || ((event->buttons() & Qt::RightButton) && (event->modifiers() & Qt::ShiftModifier));
}

} // namespace

// True for modes 0 to 5 and from 11 up, false for 6 to 10. Mode 4 (scale) passes, while 6 (support
// edit), 7 (slice) and 10 (face down) do not, so a left drag in those never box-selects models.
bool KivoWorldView::isOperationMode() const
{
    return state->operationMode < 6 || state->operationMode > 10;
}

// A left drag is a rubber band only if the press hit nothing: no model, no ring and no billboard.
// In pushedBillboard, 0 stands for the translate handle, 1 for the scale handle and 2 for neither.
bool KivoWorldView::isSelectBoxMode() const
{
    return isOperationMode() && !state->pickedModel && state->pushedAxis == AXIS_NONE && state->pushedBillboard == 2;
}

void KivoWorldView::setHandlesVisible(bool trackBall, bool translate, bool scale, bool box)
{
    state->trackBall->setVisible(trackBall);
    state->translateIndicator->setVisible(translate);
    state->scaleIndicator->setVisible(scale);
    state->boundingBox->setVisible(box);
}

void KivoWorldView::mousePressEvent(QMouseEvent* event)
{
    const QPoint position = eventPosition(event);
    makeCurrent();
    // Lets mouseMoveEvent work out movement deltas. Without a first press, lastPos would hold no
    // position taken from an event and the first delta would be meaningless.
    state->mousePressedOnce = true;
    state->pressPos = state->lastPos = position;
    if (event->button() == Qt::RightButton) {
        state->rightPressPos = position;
        state->rightButtonPressed = true;
    } else if (event->button() == Qt::LeftButton) {
        handleLBtnPressed(position);
    }
    update();
}

// Starts the left-button gesture of the current mode. What is recorded here (picked model, pushed
// ring or billboard) decides how handleLBtnDragged and handleLBtnReleased continue it, so the
// three must agree on the meaning of those fields.
void KivoWorldView::handleLBtnPressed(const QPoint& position)
{
    // The first drag delta is measured from the press, not from where the previous drag ended.
    state->lastLeftPos = position;
    switch (state->operationMode) {
    case ModeDefault:
    case ModeOnePrint:
    case ModeSupportAuto:
        dotSelectInstance(position);
        if (!state->pickedModel)
            state->instanceManager->onBeginSelecting();
        break;
    case ModeMove:
    case ModeRotate:
    case ModeScale:
        onTransformModePushed(position);
        break;
    case ModeSupportEdit:
        onSupportEditModePressed(position);
        break;
    // Works from the hover state, not from a new pick: handleHoverMoved has already stored the
    // model and the normal under the cursor. The turn takes that normal to straight down, so the
    // face ends up facing the plate. For a normal of (1, 0, 0) it is 90 degrees about +Y.
    case ModeFaceDown:
        if (state->hoveredModel)
            state->instanceManager->rotateInstance(state->hoveredModel,
                                                   QQuaternion::rotationTo(state->hoverNormal, QVector3D(0, 0, -1)));
        break;
    default:
        break;
    }
}

// Sets pickedModel in either case, to null over empty space, and callers test it afterwards. A
// miss leaves the selection alone here; clearing it waits for the release, when a click can be
// told from a drag.
void KivoWorldView::dotSelectInstance(const QPoint& position)
{
    state->pickedModel = getInstanceByScreen(position);
    // A click on a model already selected keeps the whole selection.
    if (state->pickedModel && !state->instanceManager->getSelectedInstance().contains(state->pickedModel))
        state->instanceManager->selectInstanceWithClear(state->pickedModel);
}

// Tries the targets in a fixed order: ring, billboard, then model. The handles are tested only
// while something is selected. If all of them miss, the press opens a box selection, as in the
// plain modes.
void KivoWorldView::onTransformModePushed(const QPoint& position)
{
    KivoModelInstanceManager& registry = *state->instanceManager;
    if (registry.hasSelectedInstance() && pushTrackballCylinder(position))
        return;
    if (registry.hasSelectedInstance() && pushBillboard(position))
        return;
    dotSelectInstance(position);
    if (!state->pickedModel) {
        registry.onBeginSelecting();
        return;
    }
    switch (state->operationMode) {
    case ModeMove:
        // Start point for the move. Each drag step sends the difference from this point and then
        // replaces it, so it has to be set before the first drag event.
        state->lastPlaneXY = computeLineAndPlaneIntersectionModel(position).toVector2D();
        registry.onBeginMoving();
        break;
    case ModeRotate: {
        const KivoBoundingBoxf box = registry.getSelectedInstancesBoundingBox();
        // The turning sphere encloses the selection's box: its centre is the box's middle and its
        // radius half the diagonal. A box from (0, 0, 0) to (20, 20, 10) gives centre (10, 10, 5)
        // and radius 30 / 2 = 15.
        state->rotateSphere.center = (box.min + box.max) / 2.0f;
        state->rotateSphere.radius = (box.max - box.min).length() / 2.0f;
        KivoSpherePlaneProjector projector;
        projector.setMVPWMatrix(obtainWorldViewTrayMVPWMatrix());
        projector.setSphere(state->rotateSphere);
        // Stays fixed for the whole gesture: every drag step computes the full turn from this
        // point, unlike the move, which goes step by step.
        projector.project(glPoint(position), state->rotateStartPoint);
        registry.onBeginRotating();
        break;
    }
    // Only the scale mode gets here, since handleLBtnPressed calls this method for move, rotate
    // and scale alone.
    default:
        registry.onBeginScaling();
        break;
    }
}

// Returns true once a handle has been grabbed, which stops the caller from picking a model behind
// it. Grabbing hides the other handles and begins the matching registry operation;
// handleLBtnReleased undoes both according to pushedBillboard.
bool KivoWorldView::pushBillboard(const QPoint& position)
{
    KivoBillBoard* billboard = getBillboardByScreen(position);
    if (billboard && billboard == state->translateIndicator.data()) {
        state->pushedBillboard = 0;
        state->trackBall->setVisible(false);
        state->scaleIndicator->setVisible(false);
        state->boundingBox->setVisible(false);
        state->lastPlaneXY = computeLineAndPlaneIntersectionModel(position).toVector2D();
        state->instanceManager->onBeginMoving();
        return true;
    }
    if (billboard && billboard == state->scaleIndicator.data()) {
        state->scaleIndicator->setMVPWMatrix(obtainWorldViewTrayMVPWMatrix());
        state->scaleIndicator->beginMoving(glPoint(position));
        state->pushedBillboard = 1;
        state->trackBall->setVisible(false);
        state->translateIndicator->setVisible(false);
        state->boundingBox->setVisible(false);
        state->instanceManager->onBeginScaling();
        return true;
    }
    return false;
}

// Begins a ring rotation. pushedAxis is written even on a miss, as AXIS_NONE, so the later tests
// in the drag and the release see that no ring is held.
bool KivoWorldView::pushTrackballCylinder(const QPoint& position)
{
    state->pushedAxis = getCylinderByScreen(position);
    if (state->pushedAxis == AXIS_NONE)
        return false;
    // The identity: dragTrackballCylinder multiplies its steps onto this, so a turn left from an
    // earlier gesture would otherwise be applied again.
    state->gizmoRotation = QQuaternion();
    state->trackBall->setAxisPushed(state->pushedAxis);
    state->translateIndicator->setVisible(false);
    state->scaleIndicator->setVisible(false);
    state->boundingBox->setVisible(false);
    const KivoBoundingBoxf box = state->instanceManager->getSelectedInstancesBoundingBox();
    state->trackBallCylinder.center = (box.min + box.max) / 2.0f;
    // Needs pushedAxis and the cylinder's centre, both set above, because it meets the cursor ray
    // with the pushed ring's cylinder. Taken earlier, the first step would be measured against the
    // previous selection's centre.
    state->lastRingPoint = computeLineAndCylinderIntersection(position);
    state->instanceManager->onBeginRotating();
    return true;
}

// Turns the selection by the angle between the last and the current cursor point on the ring's
// cylinder. The steps are small, but the registry receives their product, so a turn of 10 degrees
// followed by one of 5 reaches it as 15.
void KivoWorldView::dragTrackballCylinder(const QPoint& position)
{
    KivoCylinderProjector projector;
    projector.setMVPWMatrix(obtainWorldViewTrayMVPWMatrix());
    projector.setCylinder(state->trackBallCylinder);
    projector.setCylinderAxis(state->pushedAxis);
    QVector3D point;
    projector.project(glPoint(position), point);
    const QQuaternion step = projector.getRotation(state->lastRingPoint, point);
    // Each step is applied after those before it; the registry gets the whole turn since the press.
    state->gizmoRotation = step * state->gizmoRotation;
    // The flag is true only for the Z ring; turning on the sphere in onTransformModeDragged passes
    // false.
    state->instanceManager->onRotating(state->gizmoRotation, state->pushedAxis == AXIS_Z);
    state->lastRingPoint = point;
}

void KivoWorldView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint position = eventPosition(event);
    makeCurrent();
    if (state->mousePressedOnce) {
        state->dragPos = position;
        state->moveDelta = position - state->lastPos;
    }
    state->cursorPos = position;
    // One move goes to at most one handler, and the camera gestures come first: holding right or
    // right with Shift steers the camera even while the left button is down. Hover feedback runs
    // only with no button held.
    if (isRotatePan(event))
        handleRotatePan();
    else if (isTranslatePan(event))
        handleTranslatePan();
    else if (event->buttons() & Qt::LeftButton)
        handleLBtnDragged(position);
    else if (event->buttons() == Qt::NoButton)
        handleHoverMoved(position);
    // Has to follow the handlers, because handleTranslatePan reads lastPos as the previous
    // position; updated earlier, from and to would coincide and the pan would stand still.
    if (state->mousePressedOnce)
        state->lastPos = position;
    update();
}

// Vertical movement drives the pitch and horizontal movement the yaw, at 0.3 per pixel: a step of
// 10 pixels to the right passes 3 to rotateYaw.
void KivoWorldView::handleRotatePan()
{
    state->camera->rotatePitch(0.3f * state->moveDelta.y());
    state->camera->rotateYaw(0.3f * state->moveDelta.x());
}

// Converts both cursor positions to eye space by unprojecting with the projection alone (identity
// model-view), so the scene follows the cursor at any zoom. The projection is orthographic and
// both points share one depth, so the difference has no z part.
void KivoWorldView::handleTranslatePan()
{
    const QRect viewport(0, 0, width(), height());
    const QMatrix4x4 identity;
    const QVector3D from = QVector3D(float(state->lastPos.x()), float(height() - state->lastPos.y()), 0.0f)
                               .unproject(identity, state->projectionMatrix, viewport);
    const QVector3D to = QVector3D(float(state->dragPos.x()), float(height() - state->dragPos.y()), 0.0f)
                             .unproject(identity, state->projectionMatrix, viewport);
    state->camera->move(to - from);
}

// Clamps both corners to the widget, flips y to grow upwards, then sorts them, so the drag may run
// in any direction or leave the window. With a height of 600, a press at (100, 50) dragged to
// (300, 700) gives rectMin (100, 0) and rectMax (300, 550).
void KivoWorldView::calculateRectBound()
{
    const int w = width();
    const int h = height();
    const QPoint a(qBound(0, state->pressPos.x(), w), h - qBound(0, state->pressPos.y(), h));
    const QPoint b(qBound(0, state->dragPos.x(), w), h - qBound(0, state->dragPos.y(), h));
    state->rectMin = QPoint(qMin(a.x(), b.x()), qMin(a.y(), b.y()));
    state->rectMax = QPoint(qMax(a.x(), b.x()), qMax(a.y(), b.y()));
}

void KivoWorldView::handleLBtnDragged(const QPoint& position)
{
    // Tells the release that this was a drag and not a click; onSelectModeReleased either ends the
    // box selection or clears the selection on the strength of it.
    state->leftDragged = true;
    state->leftMoveDelta = position - state->lastLeftPos;
    state->lastLeftPos = position;
    // Tested before the mode dispatch, so a drag that began on empty space selects even in the
    // move, rotate and scale modes. The registry is given the band's current contents on every
    // move, not just at the end.
    if (isSelectBoxMode()) {
        showRubberBand();
        state->instanceManager->onSelecting(boxSelectInstances());
        return;
    }
    if (state->operationMode == ModeMove || state->operationMode == ModeRotate || state->operationMode == ModeScale)
        onTransformModeDragged(position);
    else if (state->operationMode == ModeSupportEdit)
        onSupportEditModeDragging(position);
}

void KivoWorldView::showRubberBand()
{
    state->boxSelecting = true;
    calculateRectBound();
    state->dragRect->setMouseStartPoint(state->rectMin)
        .setMouseEndPoint(state->rectMax)
        .setProjectMatrix(state->projectionMatrix)
        .setWindowRect(QRect(0, 0, width(), height()));
    // Builds the rectangle from the corners, projection and window just set, so it comes after the
    // setters and is repeated for every move.
    state->dragRect->build();
    state->dragRect->setVisible(true);
}

// A held handle outranks the mode: dragging a ring rotates and dragging the scale billboard scales
// even in the move mode. Only when the press landed on a model does the mode choose the operation.
void KivoWorldView::onTransformModeDragged(const QPoint& position)
{
    KivoModelInstanceManager& registry = *state->instanceManager;
    // Factor for this one event, since leftMoveDelta covers only the movement since the previous
    // one: 7 pixels to the right give 1.1, 7 to the left 0.9, and purely vertical movement 1.
    const float scaleStep = 1.0f + float(state->leftMoveDelta.x()) / 70.0f;
    if (state->pushedAxis != AXIS_NONE) {
        dragTrackballCylinder(position);
    } else if (state->pushedBillboard == 1) {
        state->scaleIndicator->onMoving(glPoint(position));
        registry.onScaling(QVector3D(scaleStep, scaleStep, scaleStep));
    } else if (state->pushedBillboard == 0 || (state->pickedModel && state->operationMode == ModeMove)) {
        const QVector2D p = computeLineAndPlaneIntersectionModel(position).toVector2D();
        // Sends only the shift since the last event, with z at 0, so moving on the plate keeps the
        // models' height.
        registry.onMoving(QVector3D(p - state->lastPlaneXY, 0.0f));
        state->lastPlaneXY = p;
    } else if (state->pickedModel && state->operationMode == ModeRotate) {
        KivoSpherePlaneProjector projector;
        projector.setMVPWMatrix(obtainWorldViewTrayMVPWMatrix());
        projector.setSphere(state->rotateSphere);
        QVector3D p;
        projector.project(glPoint(position), p);
        const QVector3D centre = state->rotateSphere.center;
        // The whole turn since the press, from the start point's direction to the current one,
        // both seen from the sphere's centre. lastPlaneXY-style updating of the start point would
        // break this.
        registry.onRotating(QQuaternion::rotationTo(state->rotateStartPoint - centre, p - centre), false);
    } else if (state->pickedModel && state->operationMode == ModeScale) {
        registry.onScaling(QVector3D(scaleStep, scaleStep, scaleStep));
    }
}

void KivoWorldView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint position = eventPosition(event);
    if (event->button() == Qt::LeftButton)
        handleLBtnReleased(position);
    else if (event->button() == Qt::RightButton)
        handleRBtnReleased(position);
    update();
}

// Ends a press in a selecting mode. A press on a model has already done its work; a drag from
// empty space closes the box selection, and a plain click on empty space deselects everything.
// Reads pickedModel and leftDragged, so the caller resets them only afterwards.
void KivoWorldView::onSelectModeReleased()
{
    if (state->pickedModel)
        return;
    if (state->leftDragged) {
        state->instanceManager->onEndSelecting();
        state->dragRect->setVisible(false);
    } else {
        state->instanceManager->deselectAllInstances();
    }
}

void KivoWorldView::handleLBtnReleased(const QPoint& position)
{
    KivoModelInstanceManager& registry = *state->instanceManager;
    switch (state->operationMode) {
    case ModeDefault:
    case ModeOnePrint:
    case ModeSupportAuto:
        onSelectModeReleased();
        break;
    case ModeMove:
    case ModeRotate:
    case ModeScale:
        // The tests run in the same order as in onTransformModeDragged, so the operation that was
        // begun is the one that is ended. Each branch shows again just the handles its push had
        // hidden; the track ball stays visible during a ring drag and needs no restoring.
        if (state->pushedAxis != AXIS_NONE) {
            registry.onEndRotating();
            state->trackBall->setAxisPushed(AXIS_NONE);
            state->translateIndicator->setVisible(true);
            state->scaleIndicator->setVisible(true);
            state->boundingBox->setVisible(true);
        } else if (state->pushedBillboard == 1) {
            state->scaleIndicator->endMoving();
            registry.onEndScaling();
            state->pushedBillboard = 2;
            state->trackBall->setVisible(true);
            state->translateIndicator->setVisible(true);
            state->boundingBox->setVisible(true);
        } else if (state->pushedBillboard == 0) {
            registry.onEndMoving();
            state->pushedBillboard = 2;
            state->trackBall->setVisible(true);
            state->scaleIndicator->setVisible(true);
            state->boundingBox->setVisible(true);
        } else if (state->pickedModel) {
            if (state->operationMode == ModeMove)
                registry.onEndMoving();
            else if (state->operationMode == ModeRotate)
                registry.onEndRotating();
            else
                registry.onEndScaling();
        } else {
            onSelectModeReleased();
        }
        break;
    case ModeSupportEdit:
        onSupportEditModeReleased(position);
        break;
    default:
        break;
    }
    // Cleared after the switch because its branches read these fields. A value left over would
    // make the next drag on empty space look like one on a ring or model and suppress the rubber
    // band.
    state->pushedAxis = AXIS_NONE;
    state->leftDragged = false;
    state->boxSelecting = false;
    state->pickedModel = nullptr;
}

// Reports a right click, as opposed to a camera drag: the release must be on exactly the pixel of
// the press. The signal is sent only for a model already selected, outside the two support modes
// and the slice mode, and carries a global screen position.
void KivoWorldView::handleRBtnReleased(const QPoint& position)
{
    if (position != state->rightPressPos || !state->rightButtonPressed)
        return;
    state->rightButtonPressed = false;
    makeCurrent();
    state->pickedModel = getInstanceByScreen(position);
    const int mode = state->operationMode;
    if (state->pickedModel && state->instanceManager->getSelectedInstance().contains(state->pickedModel)
        && mode != ModeSupportAuto && mode != ModeSupportEdit && mode != ModeSlice)
        emit rightBtnClicked(mapToGlobal(position));
}

void KivoWorldView::wheelEvent(QWheelEvent* event)
{
    const float delta = float(event->angleDelta().y());
    // One usual wheel notch of 120 changes the distance by 120 x -0.125 = -15, so turning forward
    // zooms in. The clamp has to be here, as setCameraDistance does none.
    const float distance = qBound(float(KivoViewSetting::VIEW_MIN), state->cameraDistance + delta * -0.125f,
                                  float(KivoViewSetting::VIEW_MAX));
    setCameraDistance(distance);
    // Keep the point under the cursor where it is: the projection spans -w/2..w/2 and -h/4..3h/4.
    const float gp = cameraDistanceGammaFilter(state->lastCameraDistance);
    const float w = float(width());
    const float h = float(height());
    // gp is still the old frustum height, while frustumWidth and frustumHeight are already the new
    // ones. If the width shrinks from 200 to 180 with the cursor at three quarters of the widget,
    // the point there goes from eye x 50 to a cursor at 45, and dx = 20 x (0.5 - 0.75) = -5 brings
    // it back.
    const float dx = (state->aspectRatio * gp - state->frustumWidth) * (0.5f - float(state->cursorPos.x()) / w);
    const float dy = (gp - state->frustumHeight) * (0.25f - (h - float(state->cursorPos.y())) / h);
    state->camera->move(QVector3D(dx, dy, 0.0f));
    // Updated last, since the correction above needs the distance from before this wheel step.
    state->lastCameraDistance = state->cameraDistance;
    update();
}

void KivoWorldView::setSupportEditOperations(KivoSupportEditOperations* operations)
{
    state->supportEditOperations = operations;
}

// The arrow keys reach the editing operations in any mode, while Delete and Escape act only in the
// support-edit mode. Every key is also passed on to the base class, handled or not.
void KivoWorldView::keyPressEvent(QKeyEvent* event)
{
    KivoSupportManager* manager = state->supportManager.data();
    KivoSupportEditOperations* editing = state->supportEditOperations;
    const bool supportEdit = state->operationMode == ModeSupportEdit;
    switch (event->key()) {
    case Qt::Key_Left:
        if (editing)
            editing->onHeadToLeft();
        break;
    case Qt::Key_Up:
        if (editing)
            editing->onHeadToUp();
        break;
    case Qt::Key_Right:
        if (editing)
            editing->onHeadToRigth();
        break;
    case Qt::Key_Down:
        if (editing)
            editing->onHeadToDown();
        break;
    case Qt::Key_Shift:
        manager->parts().editor().onShiftKeyStatusChanged(true);
        break;
    case Qt::Key_Alt:
        // Held Alt repeats: the manager hears of it once per press.
        if (!event->isAutoRepeat() && !state->altPressed) {
            state->altPressed = true;
            qCDebug(kivoView) << "onKeyPressAlt_Growing";
            manager->setSupportGrowVertical(true);
        }
        break;
    case Qt::Key_Delete:
        if (supportEdit)
            manager->onDeletedSelectedSupportInstance();
        break;
    case Qt::Key_Escape:
        if (supportEdit && editing)
            editing->onCancelDragingGenerateSupport();
        update();
        break;
    default:
        break;
    }
    QOpenGLWidget::keyPressEvent(event);
}

// Undoes what the press switched on. Auto-repeat produces release events too while Alt is still
// held; they are skipped so that vertical growing lasts until the real release, and altPressed
// keeps it to one call per press.
void KivoWorldView::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Shift) {
        state->supportManager->parts().editor().onShiftKeyStatusChanged(false);
    } else if (event->key() == Qt::Key_Alt && state->altPressed && !event->isAutoRepeat()) {
        state->altPressed = false;
        qCDebug(kivoView) << "onKeyReleaseAlt_Growing";
        state->supportManager->setSupportGrowVertical(false);
    }
    QOpenGLWidget::keyReleaseEvent(event);
}

// Feedback for moves with no button held. The face-down mode stores the hit that the next left
// press acts on, and the transform modes highlight the ring or billboard under the cursor; modes
// not tested here give none.
void KivoWorldView::handleHoverMoved(const QPoint& position)
{
    const int mode = state->operationMode;
    if (mode == ModeSupportEdit) {
        handleSupportEditHover(position);
        return;
    }
    if (mode == ModeFaceDown) {
        KivoModelInstance* model = nullptr;
        QVector3D point;
        QVector3D normal;
        state->modelHit = getLineModelIntersection(position, &model, point, normal);
        if (!state->modelHit) {
            state->normalIndicator->setVisible(false);
            // Gives the model its own state set back before it is forgotten; the saved set belongs
            // to this model alone.
            if (state->hoveredModel)
                state->hoveredModel->setStateSet(state->savedModelStateSet);
            state->hoveredModel = nullptr;
            return;
        }
        state->normalIndicator->setVisible(true);
        state->hoverPoint = point;
        state->hoverNormal = normal;
        state->normalIndicatorTransform->setPosition(point);
        // Turns the indicator's +Z axis onto the face's normal, so it stands upright on the
        // surface at the hit point.
        state->normalIndicatorTransform->setAttitude(QQuaternion::rotationTo(QVector3D(0, 0, 1), normal));
        state->normalIndicator->getOrCreateStateSet()->addUniform(
            QSharedPointer<Uniform>::create(QStringLiteral("color"), QVector4D(1.0f, 0.5f, 0.0f, 1.0f)),
            KivoStateSet::ValueOn);
        // The look is swapped only when the model changes. Saving again while the same model stays
        // hovered would store the hover look as its own, and it could never be restored. The old
        // model is restored first, because there is a single slot for the saved set.
        if (model != state->hoveredModel) {
            if (state->hoveredModel)
                state->hoveredModel->setStateSet(state->savedModelStateSet);
            state->savedModelStateSet = model->getStateSet();
            model->setStateSet(state->hoveredInstanceStateSet);
        }
        state->hoveredModel = model;
        return;
    }
    if (mode == ModeMove || mode == ModeRotate || mode == ModeScale) {
        makeCurrent();
        state->hoveredAxis = getCylinderByScreen(position);
        state->trackBall->setAxisHovered(state->hoveredAxis);
        KivoBillBoard* billboard = getBillboardByScreen(position);
        if (billboard)
            billboard->setHovered(true);
        else if (state->hoveredBillboard)
            state->hoveredBillboard->setHovered(false);
        state->hoveredBillboard = billboard;
    }
}

// Brings the whole display in line with the new mode: slice display, handles, model colours and
// indicator sizes. The support manager is told last, once the view has switched.
void KivoWorldView::onOperationModeChanged(int mode)
{
    state->operationMode = mode;
    const bool slice = mode == ModeSlice;
    state->containerNode->setSliceShowEnable(slice);
    state->containerNode->setWhiteLineEnable(slice);
    const bool transform = mode == ModeMove || mode == ModeRotate || mode == ModeScale;
    setHandlesVisible(transform, transform, transform, transform);

    auto set = state->containerNode->getOrCreateStateSet();
    const QColor unselected = KivoColorSetting::UNSELECTED_COLOR;
    const QVector3D colour(float(unselected.redF()), float(unselected.greenF()), float(unselected.blueF()));
    // In the face-down mode every model looks unselected, so the hovered one stands out.
    const unsigned int value = mode == ModeFaceDown ? KivoStateSet::ValueOverride : KivoStateSet::ValueOn;
    set->addUniform(QSharedPointer<Uniform>::create(QStringLiteral("material.ambient"), colour), value);
    set->addUniform(QSharedPointer<Uniform>::create(QStringLiteral("material.diffuse"), colour), value);
    const float g = cameraDistanceGammaFilter(state->cameraDistance);
    if (mode == ModeFaceDown) {
        state->normalIndicatorScale = 10.0f;
        // Proportional to the frustum height g, so the indicator keeps its size on screen when
        // zoomed. At g = 100 this is 100 x 10 x 0.004 = 4; the support-edit indicator below gets
        // 100 x 5 x 0.005 = 2.5.
        const float s = g * 10.0f * 0.004f;
        state->normalIndicatorTransform->setScale(QVector3D(s, s, s));
        state->containerNode->setSupportEditShowEnable(false);
    } else if (mode == ModeSupportEdit) {
        state->containerNode->setSupportEditShowEnable(true);
        state->hemispheroidIndicatorScale = 5.0f;
        const float s = g * 5.0f * 0.005f;
        state->hemispheroidIndicatorTransform->setScale(QVector3D(s, s, s));
    } else {
        state->containerNode->setSupportEditShowEnable(false);
    }
    state->supportManager->setCurrentOperationMode(mode);
    update();
}

QVector<KivoSegmentsShowNode::Segment> KivoWorldView::sliceSegments(const QVector<SliceBand>& bands)
{
    QVector<KivoSegmentsShowNode::Segment> segments;
    for (int i = 0; i < bands.size(); ++i) {
        const SliceBand& band = bands[i];
        KivoSegmentsShowNode::Segment segment;
        segment.color = QVector3D(float(band.color.redF()), float(band.color.greenF()), float(band.color.blueF()));
        // Only the outermost limits are replaced. Bands 0..5 and 5..12 become -500..5 and 5..1000,
        // and a single band is open at both ends, covering -500..1000.
        const double top = i == bands.size() - 1 ? 1000.0 : band.top;
        const double bottomConstant = i == 0 ? 500.0 : -band.bottom;
        // A clip plane (a, b, c, d) keeps the points where ax + by + cz + d >= 0. This one
        // therefore keeps z <= top, and the next keeps z >= -bottomConstant, which is why the
        // bottom is stored negated: a bottom of 5 gives the constant -5.
        segment.clipPlane0 = QVector4D(0, 0, -1, float(top));
        segment.clipPlane1 = QVector4D(0, 0, 1, float(bottomConstant));
        segment.clipPlane0Enabled = true;
        segment.clipPlane1Enabled = true;
        segments.append(segment);
    }
    return segments;
}

void KivoWorldView::setSliceBands(const QVector<SliceBand>& bands)
{
    state->containerNode->setSliceSegments(sliceSegments(bands));
    update();
}

// Sets the height without looking at the mode; onOperationModeChanged turns the line on for the
// slice mode and off for the others.
void KivoWorldView::onWhiteLineHeightChanged(double height)
{
    state->containerNode->setWhiteLineHeight(height);
    update();
}
