#include "EditDragSupportCommand.h"

#include "KivoSupportManager.h"

EditDragSupportCommand::EditDragSupportCommand(KivoSupportManager* manager, const EditDragCommandInfo& info)
    : manager(manager)
    , info(info)
{
}

EditDragSupportCommand::~EditDragSupportCommand() = default;

void EditDragSupportCommand::undo()
{
    manager->onInternalUndoRecoverDragSupport(info);
}

void EditDragSupportCommand::redo()
{
    // The body writes the position it applied back into the record.
    manager->onInternalRedoRecoverDragSupport(info);
}
