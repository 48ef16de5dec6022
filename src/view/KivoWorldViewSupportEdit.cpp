// KivoWorldView: the left-button gestures of the support-edit mode. The view works out what lies
// under the cursor (model surface, plate, support part), follows the gesture and calls the
// manager's editing entry points in a fixed order; the manager does the editing. The edit style
// ("Normal" or "Advanced") is read afresh at every press, drag event and release.
#include "KivoDragRect.h"
#include "KivoLogCategories.h"
#include "KivoModelInstance.h"
#include "KivoStateSet.h"
#include "KivoSupportEditOperations.h"
#include "KivoSupportInstance.h"
#include "KivoSupportParam.h"
#include "KivoSupportTreeData.h"
#include "KivoWorldView.h"
#include "WorldViewState.h"

#include <QDebug>
#include <QMatrix4x4>
#include <QRect>

#include <cmath>

namespace {

// Any style other than EDIT_MODE_ADVANCED takes the Normal paths.
bool advancedEditStyle()
{
    return KivoSupportParam::Instance()->editModeStyle() == KivoSupportParam::EDIT_MODE_ADVANCED;
}

// A null part and a part without a tree record both give SUPPORT_DATA_NONE, so callers can compare
// types without checking either first.
int partTypeOf(const KivoSupportInstance* part)
{
    const auto record = part ? part->treeRelation() : QSharedPointer<KivoSupportTreeData>();
    return record ? int(record->type) : int(KivoSupportTreeData::SUPPORT_DATA_NONE);
}

// The parts that stand on the plate or on the model below a support.
bool isLowerEndPart(int type)
{
    return type == KivoSupportTreeData::SUPPORT_DATA_FOOT || type == KivoSupportTreeData::SUPPORT_DATA_MODEL_JOINT
        || type == KivoSupportTreeData::SUPPORT_DATA_MODEL_HEAD
        || type == KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT;
}

// Tells a true plate hit from the fallback point that computeLineAndPlaneIntersectionSupport gives
// when the plate is missed: z = 0.000005 counts, z = 0.001 does not. x and y are not looked at.
bool liesOnPlate(const QVector3D& point)
{
    return std::fabs(point.z()) <= 1e-5f;
}

// While the drawn support holds a snap, cursor moves of up to 9 pixels on both axes leave it there.
bool withinMagnetHold(const QPoint& snap, const QPoint& position)
{
    const QPoint d = position - snap;
    // A null snap means that nothing is held. The axes are tested apart: from a snap at (100,
    // 100), the cursor at (109, 95) is still held and at (110, 100) is free.
    return !snap.isNull() && qAbs(d.x()) < 10 && qAbs(d.y()) < 10;
}

} // namespace

// Relies on savedModelStateSet belonging to hoveredModel, so the two must be changed together.
// Forgetting the model also tells the release that the gesture did not end on one; a second call
// does nothing.
void KivoWorldView::restoreHoveredModelLook()
{
    if (state->hoveredModel)
        state->hoveredModel->setStateSet(state->savedModelStateSet);
    state->hoveredModel = nullptr;
}

// Runs at each drag event of a rubber band, so the manager gets the whole current set of supports
// each time, not the difference from the last.
void KivoWorldView::boxSelectSupports(KivoSupportEditOperations& editing)
{
    showRubberBand();
    editing.boxSelectingSupports(boxSelectSupportInstances());
}

// Chooses the gesture from what the hover left in the state. Normal style either selects the
// hovered support or begins a rubber band; Advanced style looks for a support first, then a model,
// then the plate, and the first one found decides.
void KivoWorldView::onSupportEditModePressed(const QPoint& position)
{
    KivoSupportEditOperations* editing = state->supportEditOperations;
    if (!editing)
        return;
    // The hover never changes a model's look in this mode: what the model wears now is what a
    // drag gives back to it, not a look saved for another model in an earlier gesture.
    if (state->hoveredModel)
        state->savedModelStateSet = state->hoveredModel->getStateSet();
    KivoSupportInstance* hovered = state->hoveredSupport;

    if (!advancedEditStyle()) {
        if (!hovered) {
            // On a model or on empty space: the release tells a click that adds a support from
            // the end of a rubber band.
            editing->beginBoxSelecteSupports();
            return;
        }
        // The Normal drag compares this with hoveredSupport to tell a moved part from a rubber
        // band.
        state->editSelectedSupport = hovered;
        editing->onSelectedSupport(hovered);
        const int type = partTypeOf(hovered);
        // Bodies and little supports are selected but not opened for editing. A part without a
        // tree record has type NONE and does get opened.
        if (type != KivoSupportTreeData::SUPPORT_DATA_BODY && type != KivoSupportTreeData::SUPPORT_DATA_LITTLE)
            editing->onBeginSelectedSupportInEditMode(hovered);
        return;
    }

    if (hovered) {
        KivoSupportInstance* picked = nullptr;
        QVector3D hit;
        QVector3D normal;
        // Only hit is used afterwards, as the starting point of a support drawn from a body;
        // picked and normal just complete the call.
        getLineSupportIntersection(position, &picked, hit, normal, true);
        const int type = partTypeOf(hovered);
        if (type == KivoSupportTreeData::SUPPORT_DATA_LITTLE)
            return;
        if (type == KivoSupportTreeData::SUPPORT_DATA_BODY) {
            editing->onDragingStart_GenSup_fromSupport(hovered, hit);
            return;
        }
        // The part selected before gets its look back while the pointer to it is still known; the
        // next assignment would lose it.
        if (state->editSelectedSupport)
            state->editSelectedSupport->setStateSet(state->tempSupportInstanceStateSet);
        state->editSelectedSupport = hovered;
        editing->onBeginSelectedSupportInEditMode(hovered);
        return;
    }
    if (state->hoveredModel) {
        // With no part selected, the Advanced drag draws a new support instead of moving an
        // existing part.
        state->editSelectedSupport = nullptr;
        editing->onInternalDeselectSupport();
        editing->onDragingStart_GenSup_fromModel(state->hoveredModel, state->hoverPoint, state->hoverNormal);
        return;
    }
    if (!editing->getSupportGrowVertical()) {
        editing->onDragingStart_Select_fromTray();
        editing->beginBoxSelecteSupports();
        return;
    }
    // Alt held: a support grows upward from the plate, only from a point on the plate itself.
    const QVector3D p = computeLineAndPlaneIntersectionSupport(position);
    // The point may be the fallback for a missed plate, so height and both half extents are tested
    // here. With a build area 200 wide, x may run from -100 to 100.
    if (p.z() <= 0.0001f && std::fabs(p.x()) <= state->buildArea.x() / 2
        && std::fabs(p.y()) <= state->buildArea.y() / 2) {
        // Kept for the release, which ends a support on the last point known to be on the plate.
        state->lastPlatePoint = p;
        editing->onDragingStart_GenSup_fromTray(p, nullptr);
    }
}

void KivoWorldView::onSupportEditModeDragging(const QPoint& position)
{
    KivoSupportEditOperations* editing = state->supportEditOperations;
    // The cursor dragged off the view changes nothing.
    if (!editing || !QRect(0, 0, width(), height()).contains(position))
        return;
    if (advancedEditStyle())
        dragSupportsAdvancedStyle(position, *editing);
    else
        dragSupportsNormalStyle(position, *editing);
}

void KivoWorldView::dragSupportsNormalStyle(const QPoint& position, KivoSupportEditOperations& editing)
{
    // A gesture that moved never adds a support at its release.
    state->canAddSupport = false;
    KivoSupportInstance* held = state->editSelectedSupport;
    // Only a part taken at the press and still the hovered one is moved; anything else turns the
    // drag into a rubber band.
    if (!state->supportHit || !held || held != state->hoveredSupport) {
        boxSelectSupports(editing);
        return;
    }
    const int type = partTypeOf(held);
    // Bodies and connections stay where they are, and the release skips the same two types.
    if (type == KivoSupportTreeData::SUPPORT_DATA_BODY || type == KivoSupportTreeData::SUPPORT_DATA_CONNECTION)
        return;

    KivoModelInstance* model = nullptr;
    QVector3D point;
    QVector3D normal;
    state->modelHit = getLineModelIntersection(position, &model, point, normal);
    if (state->modelHit) {
        // The look must be given back before the next one is saved. In the other order, a drag
        // staying on one model would save its altered look as the one to restore.
        if (state->hoveredModel)
            state->hoveredModel->setStateSet(state->savedModelStateSet);
        state->savedModelStateSet = model->getStateSet();
        state->hoveredModel = model;
        // The point and normal are recorded only for a move the manager accepts, so the release
        // ends the edit at the last accepted place.
        if (editing.modifySelectedSupports_DraggingOnModel(model, point, normal)) {
            editing.removeConnection();
            state->editPoint = point;
            state->editNormal = normal;
        }
        return;
    }
    restoreHoveredModelLook();
    // Other parts do not follow the cursor onto the plate; they wait at their last place until it
    // is over a model again.
    if (!isLowerEndPart(type))
        return;
    const QVector3D p = computeLineAndPlaneIntersectionSupport(position);
    const bool onPlate = liesOnPlate(p);
    // Left alone when the ray misses the plate, so it keeps the last real plate point.
    if (onPlate)
        state->lastPlatePoint = p;
    editing.modifySelectedFootSupports_DraggingOnTray(p, onPlate);
    editing.removeConnection();
    state->editPoint = p;
    // Straight up from the plate. It is also not zero, which the release takes as the sign that
    // something was dragged.
    state->editNormal = QVector3D(0, 0, 1);
}

// Sorts the drag into three cases: a rubber band, moving the selected part, or drawing a new
// support. The last two differ only by editSelectedSupport, which the press has set or cleared.
void KivoWorldView::dragSupportsAdvancedStyle(const QPoint& position, KivoSupportEditOperations& editing)
{
    // A support being drawn keeps the drag out of the rubber band even when the cursor passes over
    // neither model nor support.
    if (!state->modelHit && !state->supportHit && !editing.isGeneratingSupportByMouse()) {
        boxSelectSupports(editing);
        return;
    }
    // Set before the editing calls below, with y counted from the bottom.
    editing.setScreenPosition(glPoint(position));
    KivoModelInstance* model = nullptr;
    QVector3D point;
    QVector3D normal;
    state->modelHit = getLineModelIntersection(position, &model, point, normal);
    KivoSupportInstance* support = nullptr;
    QVector3D supportPoint;
    QVector3D supportNormal;

    if (state->modelHit) {
        state->savedModelStateSet = model->getStateSet();
        state->hoveredModel = model;
        state->editPoint = point;
        state->editNormal = normal;
        if (state->editSelectedSupport) {
            if (editing.modifySelectedSupports_DraggingOnModel(model, point, normal))
                editing.removeConnection();
            return;
        }
        // Returning here leaves hoveredSupport and the drawn support as they were at the snap.
        if (withinMagnetHold(state->magnetSnapPos, position))
            return;
        const bool supportFound = getLineSupportIntersection(position, &support, supportPoint, supportNormal, true);
        state->hoveredSupport = support;
        // Only a support nearer the eye than the model surface under the cursor counts.
        const QMatrix4x4 mvpw = obtainWorldViewTrayMVPWMatrix();
        // Both points go through the same matrix, so their z values compare as depths, the smaller
        // being nearer: a support at 0.42 wins over a model surface at 0.57.
        if (supportFound && mvpw.map(supportPoint).z() < mvpw.map(point).z()) {
            state->modelHit = false;
            // Where a release on a snapped support will end the new one.
            state->supportHitPoint = supportPoint;
            editing.onDraging_GenSup_OnModel(state->hoveredModel, point, normal, support, supportPoint);
        } else {
            editing.onDraging_GenSup_OnModel(state->hoveredModel, point, normal, nullptr, QVector3D());
        }
    } else {
        restoreHoveredModelLook();
        // Off the plate this is the ray point nearest the origin, which is why onPlate goes to the
        // manager along with it.
        const QVector3D p = computeLineAndPlaneIntersectionSupport(position);
        qCDebug(kivoView) << "edit4  >> _drag_intersectModelPoint " << p.z();
        state->editPoint = p;
        state->editNormal = QVector3D(0, 0, 1);
        const bool onPlate = liesOnPlate(p);
        if (onPlate)
            state->lastPlatePoint = p;
        if (state->editSelectedSupport) {
            if (isLowerEndPart(partTypeOf(state->editSelectedSupport))) {
                editing.modifySelectedFootSupports_DraggingOnTray(p, onPlate);
                editing.removeConnection();
            }
            return;
        }
        if (withinMagnetHold(state->magnetSnapPos, position))
            return;
        const bool supportFound = getLineSupportIntersection(position, &support, supportPoint, supportNormal, true);
        state->hoveredSupport = support;
        // No depth is compared here, since there is no model surface under the cursor to hide the
        // support.
        if (supportFound)
            editing.onDraging_GenSup_OnTray(p, onPlate, support, supportPoint);
        else
            editing.onDraging_GenSup_OnTray(p, onPlate, nullptr, QVector3D());
    }
    // Reached only when no hold returned earlier, so the hold is measured from where the snap was
    // taken. After a snap at (100, 100), a move to (108, 100) is held and one to (112, 100) is
    // free; had the anchor followed the cursor, the second would be only 4 pixels away.
    state->magnetSnapPos = editing.getMagneticSupportInstance() ? position : QPoint();
}

// Closes what the press and the drag began, the rubber band before anything else. Later choices
// rest on hoveredModel, hoveredSupport and the edit point as the last drag event left them.
void KivoWorldView::onSupportEditModeReleased(const QPoint& position)
{
    KivoSupportEditOperations* editing = state->supportEditOperations;
    if (!editing)
        return;
    const bool onPlate = liesOnPlate(computeLineAndPlaneIntersectionSupport(position));
    // Leaves before the style is read, so a finished rubber band neither adds a support nor drops
    // the selection.
    if (state->leftDragged && state->boxSelecting) {
        state->dragRect->setVisible(false);
        editing->endBoxSelecteSupports();
        return;
    }

    if (advancedEditStyle()) {
        if (!state->hoveredSupport) {
            qCDebug(kivoView) << "_eventPos:" << position.x() << "," << position.y();
            // A click without movement has no support to finish, so the manager only gets the end
            // of the press.
            if (!state->leftDragged) {
                editing->onEndNoDragMouse();
                return;
            }
            if (state->hoveredModel)
                editing->onDragingEnd_GenSup_OnModel(state->hoveredModel);
            else
                editing->onDragingEnd_GenSup_OnTray(state->lastPlatePoint, onPlate);
            state->hoveredSupport = nullptr;
            return;
        }
        if (!state->leftDragged) {
            editing->onEndNoDragMouse();
            return;
        }
        if (editing->isGeneratingSupportByMouse()) {
            // The model comes first, then a snapped support, and the plate is what remains.
            if (state->hoveredModel)
                editing->onDragingEnd_GenSup_OnModel(state->hoveredModel);
            else if (editing->getMagneticSupportInstance())
                editing->onDragingEnd_GenSup_onSupport(state->hoveredSupport, state->supportHitPoint);
            else
                editing->onDragingEnd_GenSup_OnTray(state->lastPlatePoint, onPlate);
        } else {
            // No new support was being drawn, so the drag moved an existing part: its last point
            // and normal go to the manager, with a flag telling whether it ended on a model.
            editing->onEndSelectedSupportCustormerMode(state->editPoint, state->editNormal,
                                                       state->hoveredModel != nullptr, state->lastPlatePoint);
        }
        state->editSelectedSupport = nullptr;
        editing->onInternalDeselectSupport();
        state->hoveredSupport = nullptr;
        return;
    }

    // Only a click gets here, because a Normal drag clears canAddSupport at its first event.
    if (state->canAddSupport && state->hoveredModel) {
        QVector3D point = state->hoverPoint;
        QVector3D normal = state->hoverNormal;
        editing->onAddSupport(state->hoveredModel, point, normal, context());
        state->hoveredSupport = nullptr;
        return;
    }
    if (state->supportHit) {
        // A zero normal: nothing was dragged since the press.
        if (state->editNormal.isNull())
            return;
        // Nothing is committed when the part under the cursor is not the one selected at the
        // press.
        if (state->editSelectedSupport == state->hoveredSupport) {
            const int type = partTypeOf(state->editSelectedSupport);
            if (type == KivoSupportTreeData::SUPPORT_DATA_BODY || type == KivoSupportTreeData::SUPPORT_DATA_CONNECTION)
                return;
            editing->endEditSupport(state->editPoint, state->editNormal, state->hoveredModel != nullptr,
                                    state->lastPlatePoint);
        }
        // Back to the zero that marks an undragged press, so a later plain click on a support does
        // not repeat this edit.
        state->editNormal = QVector3D();
        state->hoveredSupport = nullptr;
        return;
    }
    // Neither a model to add to nor a support under the cursor: the click drops the selection.
    state->editSelectedSupport = nullptr;
    editing->onInternalDeselectSupport();
    state->hoveredSupport = nullptr;
}
