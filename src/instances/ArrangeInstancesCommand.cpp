/*
 * Applies one of two stored placement maps and carries kept supports along with their models. Turn
 * and shift are worked out from the instance's current state, not from the opposite map, so
 * supports follow by exactly what the model changes.
 */
#include "ArrangeInstancesCommand.h"

#include "KivoModelInstance.h"
#include "KivoModelInstanceManager.h"

ArrangeInstancesCommand::ArrangeInstancesCommand(KivoModelInstanceManager* manager, const InstancesArrangeInfo& info)
    : manager(manager)
    , info(info)
{
}

ArrangeInstancesCommand::~ArrangeInstancesCommand() = default;

void ArrangeInstancesCommand::redo()
{
    place(info.newPlacements);
}

void ArrangeInstancesCommand::undo()
{
    place(info.oldPlacements);
}

void ArrangeInstancesCommand::place(const QMap<KivoModelInstance*, InstancesArrangeInfo::Placement>& placements)
{
    for (auto it = placements.cbegin(); it != placements.cend(); ++it) {
        KivoModelInstance* instance = it.key();
        const QSharedPointer<KivoGroup> oldGroup = info.oldSupportInfo.value(instance);
        // A model without an old group gives null and carries nothing; a group that differs
        // between the maps stays put too.
        const bool carrySupports = oldGroup && oldGroup == info.newSupportInfo.value(instance);
        // Target times inverse of current: from 30° to 90° about one axis gives 60°. Must be taken
        // before setAttitude overwrites the current attitude.
        const QQuaternion turn = it.value().second * instance->getAttitude().inverted();
        instance->setAttitude(it.value().second);
        // The supports turn about the model's position, so they turn before the model moves;
        // turning them about the new position would carry them away from the model.
        if (carrySupports)
            manager->internalRotateSupportByInstance(instance, turn);
        QVector3D shift = it.value().first - instance->getPosition();
        instance->setPosition(it.value().first);
        if (carrySupports)
            manager->internalMoveSupportByInstance(instance, shift);
    }
    manager->updateUIForRotate();
}
