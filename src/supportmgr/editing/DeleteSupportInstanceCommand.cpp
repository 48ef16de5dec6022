/*
 * Deletes supports on redo and adds them back on undo, both from the one record of what the
 * deletion took out.
 */
#include "DeleteSupportInstanceCommand.h"

#include "KivoSupportManager.h"

DeleteSupportInstanceCommand::DeleteSupportInstanceCommand(KivoSupportManager* manager, const DeleteSupportInfo& info)
    : manager(manager)
    , info(info)
{
}

DeleteSupportInstanceCommand::~DeleteSupportInstanceCommand() = default;

void DeleteSupportInstanceCommand::undo()
{
    manager->onInternalEditKeyAddSupports(info);
}

void DeleteSupportInstanceCommand::redo()
{
    manager->onInternalEditKeyDeleteSupports(info);
}
