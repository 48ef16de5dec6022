/*
 * Adds clicked supports on redo and removes them on undo, giving both manager calls the same group
 * map first and the support map second.
 */
#include "EditAddSupportsCommand.h"

#include "KivoSupportManager.h"

EditAddSupportsCommand::EditAddSupportsCommand(KivoSupportManager* manager, const EditInstanceAddedSupportInfo& info)
    : manager(manager)
    , info(info)
{
}

EditAddSupportsCommand::~EditAddSupportsCommand() = default;

void EditAddSupportsCommand::undo()
{
    manager->onInternalEditRemoveSupports(info.instanceGroup(), info.instanceSupportList());
}

void EditAddSupportsCommand::redo()
{
    manager->onInternalEditAddSupports(info.instanceGroup(), info.instanceSupportList());
}
