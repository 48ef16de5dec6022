/*
 * Turns the panels' move, rotate, scale and mirror requests into undo steps, and does the work
 * those steps need on the models' supports. A request reads the selection from the registry and
 * the boxes from the bounds, gathers old and new values per instance in an info object, and pushes
 * a command; it changes no instance itself. The command reaches the bodies further down, such as
 * mirrorEntries, through the manager. The support delegate is fetched from the registry on each
 * call, so replacing it there takes effect at once, while mirroring supports also needs the
 * separate supportMirror delegate.
 */
#include "KivoInstanceTransforms.h"

#include "InstancesPositionInfo.h"
#include "InstancesRotateInfo.h"
#include "InstancesScaleInfo.h"
#include "KivoInstanceBounds.h"
#include "KivoInstanceNotifier.h"
#include "KivoInstancePlacement.h"
#include "KivoInstanceRegistry.h"
#include "KivoLogCategories.h"
#include "KivoModelInstance.h"
#include "KivoSupportInstance.h"
#include "MirrorInstanceCommand.h"
#include "MoveCommand.h"
#include "MoveInstancesCommand.h"
#include "RotateCommand.h"
#include "RotateInstancesCommand.h"
#include "ScaleCommand.h"
#include "ScaleInstancesCommand.h"

#include <QDebug>

#include <cmath>

KivoInstanceTransforms::KivoInstanceTransforms(KivoModelInstanceManager& manager, KivoInstanceRegistry& registry,
                                               KivoInstanceBounds& bounds, const KivoInstanceNotifier& notifier)
    : manager(manager)
    , registry(registry)
    , bounds(bounds)
    , notifier(notifier)
{
}

// ---- moving

void KivoInstanceTransforms::updateMove(const MoveCommand& command)
{
    // The requested position is absolute: x and y are meant for the centre of the selected models'
    // box, z for its bottom. With the centre at x 10 and a request for 25, the offset passed on
    // for clamping is 15.
    const KivoBoundingBoxf& models = bounds.selectedModelsBox();
    const QVector3D centre = (models.min + models.max) * 0.5f;
    const QVector2D d = KivoInstancePlacement::clampedPlaneOffset(
        bounds.selectedBox(), QVector2D(command.position.x() - centre.x(), command.position.y() - centre.y()));
    // Measured from the bottom of the box, not from its centre, so z 0 asks for the models to
    // stand at height 0.
    const float dz = command.position.z() - models.min.z();
    // Supports reach from a fixed height to the model, so they are kept only while the height
    // changes by less than 0.01. A bottom at 0 and a request for 5 gives dz 5, and the new
    // supports are recorded as null.
    const bool keepSupports = std::fabs(dz) < 0.01f;
    InstancesPositionInfo info;
    for (const KivoModelInstanceManager::EntryPtr& entry : registry.selectedEntries()) {
        KivoModelInstance* instance = entry->instance.data();
        info.oldPositions.insert(instance, instance->getPosition());
        // The whole selection gets one common offset, which keeps the distances between the
        // models.
        info.newPositions.insert(instance, instance->getPosition() + QVector3D(d.x(), d.y(), dz));
        QSharedPointer<KivoGroup> group;
        KivoSupportListPtr list;
        registry.supportInfo(instance, group, list);
        info.oldSupportInfo.insert(instance, group);
        info.oldSupportInstanceListInfo.insert(instance, list);
        info.newSupportInfo.insert(instance, keepSupports ? group : QSharedPointer<KivoGroup>());
        info.newSupportInstanceListInfo.insert(instance, keepSupports ? list : KivoSupportListPtr());
    }
    registry.push(new MoveInstancesCommand(&manager, info));
}

void KivoInstanceTransforms::updateModelHeight(float height)
{
    // Passing the present centre back as x and y makes the requested plane offset zero, so
    // updateMove is left with the height. A bottom at 2 and a height of 5 give dz 3, which also
    // drops the supports.
    const KivoBoundingBoxf& models = bounds.selectedModelsBox();
    const QVector3D centre = (models.min + models.max) * 0.5f;
    MoveCommand command;
    command.position = QVector3D(centre.x(), centre.y(), height);
    updateMove(command);
}

// ---- rotating

void KivoInstanceTransforms::pushRotation(const QVector<KivoModelInstance*>& instances, const QQuaternion& rotation,
                                          bool keepSupports, bool resetAttitude)
{
    // The maps are keyed by instance, so an instance listed twice is recorded once with the same
    // values.
    InstancesRotateInfo info;
    for (KivoModelInstance* instance : instances) {
        info.oldAttitudes.insert(instance, instance->getAttitude());
        // The new rotation stands on the left, so it is applied after the attitude the model
        // already has and turns about the scene's axes, not the model's own. A reset ignores the
        // rotation and records the identity.
        info.newAttitudes.insert(instance, resetAttitude ? QQuaternion() : rotation * instance->getAttitude());
        info.oldPositions.insert(instance, instance->getPosition());
        // Must come before the block below, which copies the recorded old values into the new
        // maps. Without keepSupports the new maps get no key for the instance at all.
        registry.recordSupports(instance, info.oldSupportInfo, info.oldSupportInstanceListInfo);
        if (keepSupports) {
            info.newSupportInfo.insert(instance, info.oldSupportInfo.value(instance));
            info.newSupportInstanceListInfo.insert(instance, info.oldSupportInstanceListInfo.value(instance));
        }
    }
    registry.push(new RotateInstancesCommand(&manager, info));
}

void KivoInstanceTransforms::updateRotate(const RotateCommand& command)
{
    // Starts as the identity, which is what remains when the axis is outside 0 to 2. The angle is
    // in degrees, as QQuaternion takes it.
    QQuaternion rotation;
    if (command.axis >= 0 && command.axis <= 2) {
        QVector3D axis;
        axis[command.axis] = 1.0f;
        rotation = QQuaternion::fromAxisAndAngle(axis, command.angle);
    }
    // A turn about axis 2, the vertical, leaves each point of a model at its height, so its
    // supports can be kept; a tilt about X or Y cannot keep them.
    pushRotation(KivoInstanceRegistry::instancesOf(registry.selectedEntries()), rotation, command.axis == 2, false);
}

void KivoInstanceTransforms::resetRotate()
{
    // The identity passed here is a placeholder, because the last argument makes pushRotation
    // ignore it. The supports are not carried over.
    pushRotation(KivoInstanceRegistry::instancesOf(registry.selectedEntries()), QQuaternion(), false, true);
}

void KivoInstanceTransforms::rotateInstance(KivoModelInstance* instance, const QQuaternion& rotation)
{
    // Works on the given instance whether or not it is selected, and does not carry its supports
    // over, even for a turn about the vertical.
    pushRotation(QVector<KivoModelInstance*>{instance}, rotation, false, false);
}

// ---- scaling

void KivoInstanceTransforms::setUnit(KivoModelInstance* instance, const QString& unit, float unitScale)
{
    instance->setValueUnit(unit);
    instance->setUnitScale(unitScale);
}

void KivoInstanceTransforms::updateScale(const ScaleCommand& command)
{
    const KivoBoundingBoxf& selected = bounds.selectedBox();
    const QVector3D extent = selected.max - selected.min;
    const float scaleRatio = bounds.scaleRatio();
    float factor = 1.0f;
    switch (command.kind) {
    // Kinds 0 to 2 give a wanted size along X, Y or Z. An extent of 20 and a value of 30 give 1.5,
    // which is then applied to the whole scale, so the proportions stay.
    case 0:
    case 1:
    case 2:
        factor = command.value / extent[command.kind];
        break;
    // Kind 3 gives a wanted ratio, so the present one is divided out: from ratio 2 to 3 the factor
    // is 1.5.
    case 3:
        factor = command.value / scaleRatio;
        break;
    default:
        break;
    }
    // For the other kinds the factor is still 1 here, so unitFactor alone decides the change of
    // size.
    factor *= command.unitFactor;
    // An empty selection box, a zero ratio or a zero size would give an infinite, zero or negative
    // scale from which the model cannot be brought back.
    if (!std::isfinite(factor) || !(factor > 0.0f))
        return;

    InstancesScaleInfo info;
    for (const KivoModelInstanceManager::EntryPtr& entry : registry.selectedEntries()) {
        KivoModelInstance* instance = entry->instance.data();
        InstancesScaleInfo::UnitChange change;
        change.oldUnit = instance->getValueUnit();
        change.oldUnitScale = instance->getUnitScale();
        change.newUnit = change.oldUnit;
        // Mode 0 asks for inches and mode 1 for millimetres; other modes keep the unit.
        // newUnitScale is the step between the two, 25.4 or its inverse, and 1 when the unit is
        // already the wanted one. It takes no part in factor, which has its own unitFactor.
        if (command.unitMode == 0) {
            if (change.oldUnit != QLatin1String("inch")) {
                change.newUnit = QStringLiteral("inch");
                change.newUnitScale = 25.4f;
            } else {
                change.newUnitScale = 1.0f;
            }
        } else if (command.unitMode == 1) {
            if (change.oldUnit == QLatin1String("millimeter")) {
                change.newUnitScale = 1.0f;
            } else {
                change.newUnit = QStringLiteral("millimeter");
                change.newUnitScale = 1.0f / 25.4f;
            }
        } else {
            change.newUnitScale = 1.0f;
        }
        info.unitChanges.insert(instance, change);
        info.oldScales.insert(instance, instance->getScale());
        info.newScales.insert(instance, instance->getScale() * factor);
        info.oldPositions.insert(instance, instance->getPosition());
        registry.recordSupports(instance, info.oldSupportInfo, info.oldSupportInstanceListInfo);
    }
    info.oldScaleFactor = scaleRatio;
    // Keeps the ratio in step with the scales: ratio 2 and factor 1.5 record 3, and the old ratio
    // is stored beside it for undo.
    info.newScaleFactor = factor * scaleRatio;
    registry.push(new ScaleInstancesCommand(&manager, info));
}

void KivoInstanceTransforms::resetScale()
{
    const KivoModelInstanceManager::EntryList& selected = registry.selectedEntries();
    const float scaleRatio = bounds.scaleRatio();
    if (selected.size() != 1)
        return;
    // A zero or non-finite ratio would give an infinite or zero scale that cannot be undone.
    if (!std::isfinite(scaleRatio) || !(scaleRatio > 0.0f))
        return;
    // The size check above guarantees that there is a first entry. The ratio belongs to the
    // selection as a whole, so the reset is limited to a single model.
    KivoModelInstance* instance = selected.first()->instance.data();
    InstancesScaleInfo info;
    InstancesScaleInfo::UnitChange change;
    change.oldUnit = change.newUnit = instance->getValueUnit();
    change.oldUnitScale = instance->getUnitScale();
    change.newUnitScale = 1.0f;
    info.unitChanges.insert(instance, change);
    info.oldScales.insert(instance, instance->getScale());
    // Dividing by the ratio returns to the scale at which the ratio was 1, which need not be scale
    // 1: scale 3 at ratio 1.5 goes back to 2.
    info.newScales.insert(instance, instance->getScale() / scaleRatio);
    info.oldScaleFactor = scaleRatio;
    info.newScaleFactor = 1.0f;
    info.oldPositions.insert(instance, instance->getPosition());
    registry.recordSupports(instance, info.oldSupportInfo, info.oldSupportInstanceListInfo);
    registry.push(new ScaleInstancesCommand(&manager, info));
}

// ---- mirroring

void KivoInstanceTransforms::mirror(const EntryList& entries, int axis)
{
    registry.push(new MirrorInstanceCommand(&manager, entries, axis));
}

void KivoInstanceTransforms::mirrorEntries(const EntryList& entries, int axis)
{
    for (const KivoModelInstanceManager::EntryPtr& entry : entries) {
        KivoModelInstance* instance = entry->instance.data();
        // The axis is a flag, not an index, and a combination such as 3 falls to the default and
        // mirrors nothing.
        switch (axis) {
        case 1:
        case 2:
            // Exclusive or toggles one axis and leaves the others: flag 1 with axis 2 becomes 3,
            // and the same call again restores 1. A mirror is therefore its own inverse.
            instance->setMirrorFlag(instance->getMirrorFlag() ^ axis);
            mirrorSupports(instance, axis);
            break;
        case 4:
            instance->setMirrorFlag(instance->getMirrorFlag() ^ axis);
            // Mirroring in Z turns the model upside down, so supports made for its old underside
            // no longer fit and are removed instead of mirrored.
            removeSupports(instance);
            break;
        default:
            break;
        }
        // Read after the flag has changed, so that the box is that of the mirrored model.
        bounds.expandAll(instance->getBoundingBox());
    }
    bounds.notifyAll();
    bounds.updateSelected();
    bounds.updateAll();
    notifier.requestDraw();
}

void KivoInstanceTransforms::mirrorSupports(KivoModelInstance* instance, int axis)
{
    if (!registry.supportDelegate())
        return;
    QSharedPointer<KivoGroup> group;
    KivoSupportListPtr list;
    registry.supportInfo(instance, group, list);
    if (!list)
        return;
    // The mirror plane runs through the model's position, the same for each of its supports: x for
    // axis 1, y for axis 2. Other axes change nothing here.
    const QVector3D position = instance->getPosition();
    for (const QSharedPointer<KivoSupportInstance>& support : *list) {
        // Without a mirror delegate the supports stay where they are, although their list was
        // found.
        if (!supportMirror)
            break;
        if (axis == 2)
            supportMirror->updateSupportInstanceByY(support->treeRelation(), position.y());
        else if (axis == 1)
            supportMirror->updateSupportInstanceByX(support->treeRelation(), position.x());
    }
}

// ---- supports following the models

void KivoInstanceTransforms::addSupports(KivoModelInstance* instance, QSharedPointer<KivoGroup>& group,
                                         KivoSupportListPtr& list)
{
    if (KivoModelInstanceManager::SelectedModelSupportChangedDelegate* supports = registry.supportDelegate()) {
        supports->onAddSupportToTheInstance(instance, group, list);
        // The delegate is told the whole current selection again after the supports are attached,
        // whether or not this instance belongs to it.
        supports->onSelectedChanged(KivoInstanceRegistry::instancesOf(registry.selectedEntries()));
    }
    notifier.sceneDirtied();
}

void KivoInstanceTransforms::moveSupports(KivoModelInstance* instance, QVector3D& offset)
{
    if (registry.supportDelegate())
        registry.supportDelegate()->onSelectedMoving(instance, offset);
    // Sent even when no delegate is set, as in addSupports and rotateSupports.
    notifier.sceneDirtied();
}

void KivoInstanceTransforms::replaceAndMoveSupports(KivoModelInstance* instance, QVector3D& offset,
                                                    QSharedPointer<KivoGroup>& group, KivoSupportListPtr list)
{
    KivoModelInstanceManager::SelectedModelSupportChangedDelegate* supports = registry.supportDelegate();
    if (!supports)
        return;
    // The order matters: the old supports go first so that the model does not carry two sets, and
    // the move comes last so that it acts on the set just attached.
    supports->onRemoveSupportFromInstance(instance);
    supports->onAddSupportToTheInstance(instance, group, list);
    supports->onSelectedMoving(instance, offset);
}

void KivoInstanceTransforms::rotateSupports(KivoModelInstance* instance, const QQuaternion& rotation)
{
    if (registry.supportDelegate())
        registry.supportDelegate()->onSelectedBeginRotate(instance, rotation);
    notifier.sceneDirtied();
}

void KivoInstanceTransforms::removeSupports(KivoModelInstance* instance)
{
    if (registry.supportDelegate())
        registry.supportDelegate()->onRemoveSupportFromInstance(instance);
}
