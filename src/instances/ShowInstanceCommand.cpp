#include "ShowInstanceCommand.h"

ShowInstanceCommand::ShowInstanceCommand(KivoModelInstanceManager* manager,
       const KivoModelInstanceManager::EntryList& entries)
    : manager(manager)
    , entries(entries)
{
}

ShowInstanceCommand::~ShowInstanceCommand() = default;

void ShowInstanceCommand::undo()
{
    manager->internalHideInstanceList(entries);
}

void ShowInstanceCommand::redo()
{
    manager->internalShowInstanceList(entries);
}
