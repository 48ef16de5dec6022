/*
 * Redo removes the stored entries and undo adds the same list back. The manager is a plain pointer
 * and must outlive the command.
 */
#include "DeleteInstanceCommand.h"

DeleteInstanceCommand::DeleteInstanceCommand(KivoModelInstanceManager* manager,
       const KivoModelInstanceManager::EntryList& entries)
    : manager(manager)
    , entries(entries)
{
}

DeleteInstanceCommand::~DeleteInstanceCommand() = default;

void DeleteInstanceCommand::undo()
{
    manager->internalAddInstanceList(entries);
}

void DeleteInstanceCommand::redo()
{
    manager->internalRemoveInstanceList(entries);
}
