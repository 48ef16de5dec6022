/*
 * Replays a recorded move in either direction. Each pass sets the recorded positions and derives
 * from them the shift for the supports; the old and new groups of a model then decide whether its
 * supports are shifted, taken off or swapped. The panels are told once, after the last model.
 */
#include "MoveInstancesCommand.h"

#include "KivoModelInstance.h"
#include "KivoModelInstanceManager.h"

MoveInstancesCommand::MoveInstancesCommand(KivoModelInstanceManager* manager, const InstancesPositionInfo& info)
    : manager(manager)
    , info(info)
{
}

MoveInstancesCommand::~MoveInstancesCommand() = default;

void MoveInstancesCommand::redo()
{
    for (auto it = info.newPositions.cbegin(); it != info.newPositions.cend(); ++it) {
        KivoModelInstance* instance = it.key();
        // Taken before setPosition, since it needs the place the model is leaving: from x 10 to x
        // 25 it is 15, while afterwards it would be 0 and the supports would stay behind.
        QVector3D delta = it.value() - instance->getPosition();
        instance->setPosition(it.value());
        QSharedPointer<KivoGroup> oldGroup = info.oldSupportInfo.value(instance);
        QSharedPointer<KivoGroup> newGroup = info.newSupportInfo.value(instance);
        if (!oldGroup)
            continue;
        if (!newGroup)
            manager->internalRemoveMoveSupportByInstance(instance);
        else if (newGroup == oldGroup)
            manager->internalMoveSupportByInstance(instance, delta);
        else
            manager->internalMoveSupportByInstance(instance, delta, newGroup,
                                                   info.newSupportInstanceListInfo.value(instance));
    }
    manager->updateUIForMove();
}

void MoveInstancesCommand::undo()
{
    for (auto it = info.oldPositions.cbegin(); it != info.oldPositions.cend(); ++it) {
        KivoModelInstance* instance = it.key();
        QVector3D delta = it.value() - instance->getPosition();
        instance->setPosition(it.value());
        QSharedPointer<KivoGroup> oldGroup = info.oldSupportInfo.value(instance);
        QSharedPointer<KivoGroup> newGroup = info.newSupportInfo.value(instance);
        if (!oldGroup)
            continue;
        // Redo took these supports off, so they are hung back from the recorded group and list,
        // without a delta.
        if (!newGroup) {
            KivoSupportListPtr list = info.oldSupportInstanceListInfo.value(instance);
            manager->internalAddMoveSupportByInstance(instance, oldGroup, list);
        } else if (newGroup == oldGroup) {
            manager->internalMoveSupportByInstance(instance, delta);
        } else {
            manager->internalMoveSupportByInstance(instance, delta, oldGroup,
                                                   info.oldSupportInstanceListInfo.value(instance));
        }
    }
    manager->updateUIForMove();
}
