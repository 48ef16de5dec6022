/*
 * Shows entries through the manager and remembers which of them were absent from the container
 * when the command was made. That has to be settled before the first redo: with A already present
 * and B not, redo passes both, but undo hides only B.
 */
#include "ShowInstanceCommand.h"

#include "KivoGroup.h"
#include "KivoModelInstance.h"

ShowInstanceCommand::ShowInstanceCommand(KivoModelInstanceManager* manager,
       const KivoModelInstanceManager::EntryList& entries)
    : manager(manager)
    , entries(entries)
{
    // Without a scene node to look at, every entry counts as changed.
    const QSharedPointer<KivoGroup> container = manager->getInstanceContainerNode();
    for (const QSharedPointer<KivoModelInstanceManager::InstanceEntry>& entry : entries) {
        if (!container || !container->containsNode(entry->instance.data()))
            changedEntries.append(entry);
    }
}

ShowInstanceCommand::~ShowInstanceCommand() = default;

void ShowInstanceCommand::undo()
{
    if (!changedEntries.isEmpty())
        manager->internalHideInstanceList(changedEntries);
}

void ShowInstanceCommand::redo()
{
    manager->internalShowInstanceList(entries);
}
