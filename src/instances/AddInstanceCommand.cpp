/*
 * Only stores the entries when built; the models go in with redo, which QUndoStack::push calls
 * itself, and undo removes the same list.
 */
#include "AddInstanceCommand.h"

AddInstanceCommand::AddInstanceCommand(KivoModelInstanceManager* manager,
       const KivoModelInstanceManager::EntryList& entries)
    : manager(manager)
    , entries(entries)
{
}

AddInstanceCommand::~AddInstanceCommand() = default;

void AddInstanceCommand::undo()
{
    manager->internalRemoveInstanceList(entries);
}

void AddInstanceCommand::redo()
{
    manager->internalAddInstanceList(entries);
}
