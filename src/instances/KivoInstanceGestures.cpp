/*
 * Turns mouse drags on the selected models into live changes and a single undo command per drag.
 * The begin methods snapshot the start state into maps keyed by instance, the step methods change
 * the instances directly, and the end methods pair the snapshot with the state they find then and
 * push the command. Moves and scalings are applied step upon step, while a rotation is measured
 * from the start attitudes. The three gestures share the support snapshots, so one has to end
 * before another begins, and the selection has to stay the same in between.
 */
#include "KivoInstanceGestures.h"

#include "InstancesPositionInfo.h"
#include "InstancesRotateInfo.h"
#include "InstancesScaleInfo.h"
#include "KivoInstanceBounds.h"
#include "KivoInstanceNotifier.h"
#include "KivoInstancePlacement.h"
#include "KivoInstanceRegistry.h"
#include "KivoModelInstance.h"
#include "MoveInstancesCommand.h"
#include "RotateInstancesCommand.h"
#include "ScaleInstancesCommand.h"

#include <cmath>

namespace {

// Smallest scale a drag may leave on any axis.
const float kMinimumDragScale = 1e-3f;

} // namespace

KivoInstanceGestures::KivoInstanceGestures(KivoModelInstanceManager& manager, KivoInstanceRegistry& registry,
                                           KivoInstanceBounds& bounds, const KivoInstanceNotifier& notifier)
    : manager(manager)
    , registry(registry)
    , bounds(bounds)
    , notifier(notifier)
{
}

// ---- moving

void KivoInstanceGestures::beginMoving()
{
    // Lowered here and raised by the first step; endMoving relies on it to tell a drag from a
    // plain click.
    hasMoved = false;
    beginPositions.clear();
    beginSupportGroups.clear();
    beginSupportLists.clear();
    for (const KivoModelInstanceManager::EntryPtr& entry : registry.selectedEntries()) {
        KivoModelInstance* instance = entry->instance.data();
        beginPositions.insert(instance, instance->getPosition());
        // Supports are recorded before any step touches them, since these maps become the old side
        // of the undo command.
        registry.recordSupports(instance, beginSupportGroups, beginSupportLists);
    }
}

void KivoInstanceGestures::moving(const QVector3D& offset)
{
    hasMoved = true;
    // The clamp works on the selection as a whole, supports included, so all selected models get
    // the same step and keep their distances. The vertical part is passed on uncut.
    const QVector2D d =
        KivoInstancePlacement::clampedPlaneOffset(bounds.selectedBox(), QVector2D(offset.x(), offset.y()));
    const QVector3D step(d.x(), d.y(), offset.z());
    for (const KivoModelInstanceManager::EntryPtr& entry : registry.selectedEntries()) {
        KivoModelInstance* instance = entry->instance.data();
        instance->setPosition(instance->getPosition() + step);
        // The supports get the clamped step, not the raw offset; otherwise they would drift away
        // from their model at the limit.
        if (registry.supportDelegate())
            registry.supportDelegate()->onSelectedMoving(instance, step);
    }
    // Needed on each step, not just at the end: the next call clamps against this box, and a stale
    // one would allow too much or too little travel.
    bounds.updateSelected();
    bounds.updateAll();
    bounds.notifyMoved();
}

void KivoInstanceGestures::endMoving()
{
    // A press and release without a step leaves no entry in the undo history.
    if (!hasMoved)
        return;
    InstancesPositionInfo info;
    info.oldPositions = beginPositions;
    info.oldSupportInfo = beginSupportGroups;
    info.oldSupportInstanceListInfo = beginSupportLists;
    for (const KivoModelInstanceManager::EntryPtr& entry : registry.selectedEntries()) {
        KivoModelInstance* instance = entry->instance.data();
        info.newPositions.insert(instance, instance->getPosition());
        // Records the supports again, as the steps have carried them along since beginMoving.
        registry.recordSupports(instance, info.newSupportInfo, info.newSupportInstanceListInfo);
    }
    registry.push(new MoveInstancesCommand(&manager, info));
    beginSupportGroups.clear();
    beginPositions.clear();
    beginSupportLists.clear();
}

// ---- rotating

void KivoInstanceGestures::beginRotating()
{
    hasRotated = false;
    // Stays false for a turn about the vertical axis, and endRotating then keeps the recorded
    // supports as the new state as well.
    supportsDetached = false;
    beginAttitudes.clear();
    beginSupportGroups.clear();
    beginSupportLists.clear();
    for (const KivoModelInstanceManager::EntryPtr& entry : registry.selectedEntries()) {
        KivoModelInstance* instance = entry->instance.data();
        beginAttitudes.insert(instance, instance->getAttitude());
        registry.recordSupports(instance, beginSupportGroups, beginSupportLists);
    }
}

void KivoInstanceGestures::rotating(const QQuaternion& rotation, bool aroundVerticalAxis)
{
    KivoModelInstanceManager::SelectedModelSupportChangedDelegate* supports = registry.supportDelegate();
    const KivoModelInstanceManager::EntryList& selected = registry.selectedEntries();
    // Whether the supports come off is decided on the first step alone, so a gesture has to keep
    // to one kind of axis from start to end.
    if (!hasRotated) {
        if (!aroundVerticalAxis) {
            for (const KivoModelInstanceManager::EntryPtr& entry : selected) {
                if (supports)
                    supports->onRemoveSupportFromInstance(entry->instance.data());
            }
            supportsDetached = true;
        }
        hasRotated = true;
    }
    // This loop must finish before the attitudes are set below, because the supports' share is
    // worked out from the attitude the model still has.
    if (aroundVerticalAxis) {
        for (const KivoModelInstanceManager::EntryPtr& entry : selected) {
            KivoModelInstance* instance = entry->instance.data();
            const QQuaternion target = rotation * beginAttitudes.value(instance);
            // The rotation counts from the start of the gesture, but the supports have already
            // followed the earlier steps, so they get just the difference. With the model already
            // turned by 10 degrees and a rotation of 15, delta is a turn of 5.
            const QQuaternion current = instance->getAttitude();
            // QQuaternion::inverted gives the zero quaternion for a (near) zero length.
            const QQuaternion delta = target * current.inverted();
            if (supports)
                supports->onSelectedBeginRotate(instance, delta);
        }
    }
    for (const KivoModelInstanceManager::EntryPtr& entry : selected) {
        KivoModelInstance* instance = entry->instance.data();
        // Starting from the recorded attitude on each step keeps rounding errors from adding up
        // over a long drag.
        instance->setAttitude(rotation * beginAttitudes.value(instance, QQuaternion()));
    }
    notifier.ui(&KivoUIDelegate::onRotatedModel);
}

void KivoInstanceGestures::endRotating()
{
    if (!hasRotated)
        return;
    InstancesRotateInfo info;
    info.oldAttitudes = beginAttitudes;
    info.oldSupportInfo = beginSupportGroups;
    info.oldSupportInstanceListInfo = beginSupportLists;
    KivoSupportGroupMap noGroups;
    KivoSupportListMap noLists;
    for (const KivoModelInstanceManager::EntryPtr& entry : registry.selectedEntries()) {
        KivoModelInstance* instance = entry->instance.data();
        info.newAttitudes.insert(instance, instance->getAttitude());
        info.oldPositions.insert(instance, instance->getPosition());
        // A null entry per model, not an empty map, so that the command's new state names each
        // model that lost its supports.
        noGroups.insert(instance, QSharedPointer<KivoGroup>());
        noLists.insert(instance, KivoSupportListPtr());
    }
    info.newSupportInfo = supportsDetached ? noGroups : beginSupportGroups;
    info.newSupportInstanceListInfo = supportsDetached ? noLists : beginSupportLists;
    registry.push(new RotateInstancesCommand(&manager, info));
    // The steps do not refresh the stored boxes, so the selection box and the panels' figures are
    // brought up to date here, after the command is pushed.
    bounds.updateForSelection();
    beginSupportGroups.clear();
    beginAttitudes.clear();
}

// ---- scaling

void KivoInstanceGestures::beginScaling()
{
    beginScales.clear();
    beginSupportGroups.clear();
    beginSupportLists.clear();
    hasScaled = false;
    // The ratio at the press goes into the command as the old factor, beside the one reached by
    // the drag.
    beginScaleRatio = bounds.scaleRatio();
    for (const KivoModelInstanceManager::EntryPtr& entry : registry.selectedEntries()) {
        KivoModelInstance* instance = entry->instance.data();
        beginScales.insert(instance, instance->getScale());
        registry.recordSupports(instance, beginSupportGroups, beginSupportLists);
    }
}

void KivoInstanceGestures::scaling(const QVector3D& factor)
{
    const KivoModelInstanceManager::EntryList& selected = registry.selectedEntries();
    if (!hasScaled) {
        KivoModelInstanceManager::SelectedModelSupportChangedDelegate* supports = registry.supportDelegate();
        for (const KivoModelInstanceManager::EntryPtr& entry : selected) {
            if (supports) {
                // The supports are removed before the delegate hears that scaling begins; later
                // steps skip both calls.
                supports->onRemoveSupportFromInstance(entry->instance.data());
                supports->onSelectedBeginScale(entry->instance.data());
            }
        }
        hasScaled = true;
    }
    // A drag never reaches a zero or negative scale, which would turn the model inside out.
    QVector3D step = factor;
    for (int axis = 0; axis < 3; ++axis) {
        // Written as a negated comparison so that NaN is caught as well; an infinite factor fails
        // the second test. Such an axis keeps its size for this step while the others still scale.
        if (!(step[axis] > 0.0f) || !std::isfinite(step[axis]))
            step[axis] = 1.0f;
    }
    // At the smallest scale the step is cut to what the models can still take, the same for the
    // whole selection, so that the ratio records the factor actually applied and a reset
    // restores the size the drag started from.
    for (const KivoModelInstanceManager::EntryPtr& entry : selected) {
        const QVector3D scale = entry->instance->getScale();
        for (int axis = 0; axis < 3; ++axis) {
            // With a scale of 0.002 and a step of 0.1 the result would be 0.0002, so the step
            // becomes 0.001 / 0.002 = 0.5, and a second model at scale 1 goes to 0.5 as well. The
            // cap at 1 keeps a model already below the minimum from enlarging the whole selection.
            // The test for a positive scale also guards the division.
            if (scale[axis] > 0.0f && scale[axis] * step[axis] < kMinimumDragScale)
                step[axis] = qMin(1.0f, kMinimumDragScale / scale[axis]);
        }
    }
    for (const KivoModelInstanceManager::EntryPtr& entry : selected) {
        KivoModelInstance* instance = entry->instance.data();
        QVector3D scale = instance->getScale() * step;
        // Catches what the shared step does not settle: rounding just under the minimum, and
        // scales that were already below it, zero or negative.
        for (int axis = 0; axis < 3; ++axis)
            scale[axis] = qMax(scale[axis], kMinimumDragScale);
        instance->setScale(scale);
    }
    // The ratio follows the x axis alone and multiplies up over the steps: two steps of 0.5 take
    // it from 1 to 0.25.
    bounds.setScaleRatio(bounds.scaleRatio() * step.x());
    notifier.ui(&KivoUIDelegate::onScaledModel, bounds.scaleArgs());
}

void KivoInstanceGestures::endScaling()
{
    if (!hasScaled)
        return;
    InstancesScaleInfo info;
    info.oldScales = beginScales;
    info.oldSupportInfo = beginSupportGroups;
    info.oldSupportInstanceListInfo = beginSupportLists;
    for (const KivoModelInstanceManager::EntryPtr& entry : registry.selectedEntries()) {
        KivoModelInstance* instance = entry->instance.data();
        // The unit scale goes back to 1 inside the command (its redo applies it), so that undoing
        // and redoing an earlier unit switch cannot multiply the dragged size by the unit again.
        InstancesScaleInfo::UnitChange change;
        // The unit's name stays as it is; just its scale changes, and the old value is kept for
        // undo.
        change.oldUnit = change.newUnit = instance->getValueUnit();
        change.oldUnitScale = instance->getUnitScale();
        change.newUnitScale = 1.0f;
        info.unitChanges.insert(instance, change);
        info.newScales.insert(instance, instance->getScale());
        // Null entries on the new side, because the first step took the supports off.
        info.newSupportInfo.insert(instance, QSharedPointer<KivoGroup>());
        info.newSupportInstanceListInfo.insert(instance, KivoSupportListPtr());
        info.oldPositions.insert(instance, instance->getPosition());
    }
    info.oldScaleFactor = beginScaleRatio;
    info.newScaleFactor = bounds.scaleRatio();
    registry.push(new ScaleInstancesCommand(&manager, info));
    beginSupportGroups.clear();
    beginScales.clear();
}
