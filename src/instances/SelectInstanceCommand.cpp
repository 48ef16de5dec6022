/*
 * Replays a selection change by handing the manager a recorded entry list, the new one on redo,
 * the old one on undo; the record itself stays unchanged.
 */
#include "SelectInstanceCommand.h"

SelectInstanceCommand::SelectInstanceCommand(KivoModelInstanceManager* manager, const InstancesSelectedInfo& info)
    : manager(manager)
    , info(info)
{
}

SelectInstanceCommand::~SelectInstanceCommand() = default;

void SelectInstanceCommand::undo()
{
    const KivoModelInstanceManager::EntryList entries = info.oldSelected;
    manager->internalSelectInstanceList(entries);
}

void SelectInstanceCommand::redo()
{
    const KivoModelInstanceManager::EntryList entries = info.newSelected;
    manager->internalSelectInstanceList(entries);
}
