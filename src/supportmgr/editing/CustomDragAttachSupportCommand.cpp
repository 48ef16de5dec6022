/*
 * Passes one stored record to a pair of manager calls, one that carries out the attachment and one
 * that reverses it; the command does none of the linking itself.
 */
#include "CustomDragAttachSupportCommand.h"

#include "KivoSupportManager.h"

CustomDragAttachSupportCommand::CustomDragAttachSupportCommand(KivoSupportManager* manager, const CustomDragAttachSupportCommandInfo& info)
    : manager(manager)
    , info(info)
{
}

CustomDragAttachSupportCommand::~CustomDragAttachSupportCommand() = default;

void CustomDragAttachSupportCommand::undo()
{
    manager->onInternalUndoCustomDragAttachSupport(info);
}

void CustomDragAttachSupportCommand::redo()
{
    manager->onInternalRedoCustomDragAttachSupport(info);
}
