#include "HideInstanceCommand.h"

HideInstanceCommand::HideInstanceCommand(KivoModelInstanceManager* manager,
       const KivoModelInstanceManager::EntryList& entries)
    : manager(manager)
    , entries(entries)
{
}

HideInstanceCommand::~HideInstanceCommand() = default;

void HideInstanceCommand::undo()
{
    manager->internalShowInstanceList(entries);
}

void HideInstanceCommand::redo()
{
    manager->internalHideInstanceList(entries);
}
