/*
 * Stores the manager and the record, while undo and redo are empty and change nothing.
 */
#include "CustomDragSupportCommand.h"

CustomDragSupportCommand::CustomDragSupportCommand(KivoSupportManager* manager, const CustomDragCommandInfo& info)
    : manager(manager)
    , info(info)
{
}

CustomDragSupportCommand::~CustomDragSupportCommand() = default;

void CustomDragSupportCommand::undo()
{
}

void CustomDragSupportCommand::redo()
{
}
