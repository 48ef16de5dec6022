/*
 * Redo deselects the stored entries and undo selects them. The list is fixed at construction, so
 * later selection changes don't alter it.
 */
#include "DeselectInstanceCommand.h"

DeselectInstanceCommand::DeselectInstanceCommand(KivoModelInstanceManager* manager,
       const KivoModelInstanceManager::EntryList& entries)
    : manager(manager)
    , entries(entries)
{
}

DeselectInstanceCommand::~DeselectInstanceCommand() = default;

void DeselectInstanceCommand::undo()
{
    manager->internalSelectInstanceList(entries);
}

void DeselectInstanceCommand::redo()
{
    manager->internalDeselectInstanceList(entries);
}
