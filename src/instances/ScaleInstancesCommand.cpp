/*
 * Applies recorded scales together with a unit switch, if the step has one. Redo switches units,
 * scales, drops the models and takes supports off; undo brings back scale, unit and supports model
 * by model and the positions last. Each direction reports its own scale factor to the panels.
 */
#include "ScaleInstancesCommand.h"

#include "KivoFloorInstanceVistor.h"
#include "KivoModelInstance.h"
#include "KivoModelInstanceManager.h"

ScaleInstancesCommand::ScaleInstancesCommand(KivoModelInstanceManager* manager, const InstancesScaleInfo& info)
    : manager(manager)
    , info(info)
{
}

ScaleInstancesCommand::~ScaleInstancesCommand() = default;

void ScaleInstancesCommand::redo()
{
    // Units go first because the loop below multiplies by the model's unit scale: a recorded scale
    // of 2 with a unit scale of 25.4 gives 50.8.
    for (auto it = info.unitChanges.cbegin(); it != info.unitChanges.cend(); ++it)
        manager->internalSetUnit(it.key(), it.value().newUnit, it.value().newUnitScale);
    KivoFloorInstanceVistor floorVisitor;
    for (auto it = info.newScales.cbegin(); it != info.newScales.cend(); ++it) {
        KivoModelInstance* instance = it.key();
        instance->setScale(it.value() * instance->getUnitScale());
        // Follows setScale, since the new size moves the model's lowest point.
        instance->accept(floorVisitor);
        if (info.oldSupportInfo.value(instance) && !info.newSupportInfo.value(instance))
            manager->internalRemoveMoveSupportByInstance(instance);
    }
    manager->updateUIForScale(info.newScaleFactor);
}

void ScaleInstancesCommand::undo()
{
    for (auto it = info.oldScales.cbegin(); it != info.oldScales.cend(); ++it) {
        KivoModelInstance* instance = it.key();
        const auto change = info.unitChanges.constFind(instance);
        if (change != info.unitChanges.cend()) {
            // The recorded scale is the one the model had, before any unit factor of this step.
            instance->setScale(it.value());
            manager->internalSetUnit(instance, change->oldUnit, change->oldUnitScale);
        } else {
            instance->setScale(it.value() * instance->getUnitScale());
        }
        QSharedPointer<KivoGroup> oldGroup = info.oldSupportInfo.value(instance);
        // The same test as in redo, so only supports that redo took off are hung back.
        if (oldGroup && !info.newSupportInfo.value(instance)) {
            KivoSupportListPtr list = info.oldSupportInstanceListInfo.value(instance);
            manager->internalAddMoveSupportByInstance(instance, oldGroup, list);
        }
    }
    // Scaling back does not lift a model to where it stood before the drop, so the recorded
    // positions do.
    for (auto it = info.oldPositions.cbegin(); it != info.oldPositions.cend(); ++it)
        it.key()->setPosition(it.value());
    manager->updateUIForScale(info.oldScaleFactor);
}
