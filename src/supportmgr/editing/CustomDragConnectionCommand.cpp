/*
 * Passes the stored connection record to the manager's redo call to make the connection and to its
 * undo call to take it back.
 */
#include "CustomDragConnectionCommand.h"

#include "KivoSupportManager.h"

CustomDragConnectionCommand::CustomDragConnectionCommand(KivoSupportManager* manager, const CustomDragConnectionCommandInfo& info)
    : manager(manager)
    , info(info)
{
}

CustomDragConnectionCommand::~CustomDragConnectionCommand() = default;

void CustomDragConnectionCommand::undo()
{
    manager->onInternalUndoCustomDragConnection(info);
}

void CustomDragConnectionCommand::redo()
{
    manager->onInternalRedoCustomDragConnection(info);
}
