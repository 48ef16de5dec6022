/*
 * Redo hides all given entries, while undo shows only those found in the scene container at
 * construction, so the command must be built before its models are hidden.
 */
#include "HideInstanceCommand.h"

#include "KivoGroup.h"
#include "KivoModelInstance.h"

HideInstanceCommand::HideInstanceCommand(KivoModelInstanceManager* manager,
       const KivoModelInstanceManager::EntryList& entries)
    : manager(manager)
    , entries(entries)
{
    // Without a scene node to look at, every entry counts as changed.
    const QSharedPointer<KivoGroup> container = manager->getInstanceContainerNode();
    for (const QSharedPointer<KivoModelInstanceManager::InstanceEntry>& entry : entries) {
        if (!container || container->containsNode(entry->instance.data()))
            changedEntries.append(entry);
    }
}

HideInstanceCommand::~HideInstanceCommand() = default;

// With three entries, one already out of the container, redo is given three and undo two.
void HideInstanceCommand::undo()
{
    if (!changedEntries.isEmpty())
        manager->internalShowInstanceList(changedEntries);
}

void HideInstanceCommand::redo()
{
    manager->internalHideInstanceList(entries);
}
