/*
 * Stores the manager and the record, while undo and redo are empty and change nothing.
 */
#include "EditRemoveSupportsCommand.h"

EditRemoveSupportsCommand::EditRemoveSupportsCommand(KivoSupportManager* manager, const EditInstanceAddedSupportInfo& info)
    : manager(manager)
    , info(info)
{
}

EditRemoveSupportsCommand::~EditRemoveSupportsCommand() = default;

void EditRemoveSupportsCommand::undo()
{
}

void EditRemoveSupportsCommand::redo()
{
}
