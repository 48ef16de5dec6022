/*
 * Sets recorded attitudes and lets supports or height follow. Redo drops a model without kept
 * supports onto the plate; undo turns back, rehangs what was taken off and finally restores the
 * recorded positions.
 */
#include "RotateInstancesCommand.h"

#include "KivoFloorInstanceVistor.h"
#include "KivoModelInstance.h"
#include "KivoModelInstanceManager.h"

RotateInstancesCommand::RotateInstancesCommand(KivoModelInstanceManager* manager, const InstancesRotateInfo& info)
    : manager(manager)
    , info(info)
{
}

RotateInstancesCommand::~RotateInstancesCommand() = default;

void RotateInstancesCommand::redo()
{
    KivoFloorInstanceVistor floorVisitor;
    for (auto it = info.newAttitudes.cbegin(); it != info.newAttitudes.cend(); ++it) {
        KivoModelInstance* instance = it.key();
        // The turn that leads from the current attitude to the recorded one, so delta times
        // current gives the target: from 30 to 90 degrees about Z it is 60 about Z. It must be
        // read before setAttitude, or it would be no turn at all, and the factors can't be
        // swapped, because quaternion products depend on order.
        const QQuaternion delta = it.value() * instance->getAttitude().inverted();
        instance->setAttitude(it.value());
        const QSharedPointer<KivoGroup> oldGroup = info.oldSupportInfo.value(instance);
        const QSharedPointer<KivoGroup> newGroup = info.newSupportInfo.value(instance);
        if (!oldGroup && !newGroup) {
            instance->accept(floorVisitor);
        } else if (oldGroup && !newGroup) {
            manager->internalRemoveMoveSupportByInstance(instance);
            // Dropped only after the new attitude is set, because the turn changes which point is
            // lowest.
            instance->accept(floorVisitor);
        } else if (oldGroup == newGroup) {
            manager->internalRotateSupportByInstance(instance, delta);
        }
    }
    manager->updateUIForRotate();
}

void RotateInstancesCommand::undo()
{
    for (auto it = info.oldAttitudes.cbegin(); it != info.oldAttitudes.cend(); ++it) {
        KivoModelInstance* instance = it.key();
        const QQuaternion delta = it.value() * instance->getAttitude().inverted();
        instance->setAttitude(it.value());
        QSharedPointer<KivoGroup> oldGroup = info.oldSupportInfo.value(instance);
        const QSharedPointer<KivoGroup> newGroup = info.newSupportInfo.value(instance);
        if (oldGroup && !newGroup) {
            KivoSupportListPtr list = info.oldSupportInstanceListInfo.value(instance);
            manager->internalAddMoveSupportByInstance(instance, oldGroup, list);
        } else if (oldGroup && oldGroup == newGroup) {
            manager->internalRotateSupportByInstance(instance, delta);
        }
    }
    // Turning back does not reverse the drop onto the plate, so the positions come from the
    // record.
    for (auto it = info.oldPositions.cbegin(); it != info.oldPositions.cend(); ++it)
        it.key()->setPosition(it.value());
    manager->updateUIForRotate();
}
