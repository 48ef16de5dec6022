/*
 * Hands one support list to the manager's single-drag calls, the same pair of names that
 * CustomDragSingleSupportCommand calls with a map per model.
 */
#include "CustomDragLittleSupportCommand.h"

#include "KivoSupportManager.h"

CustomDragLittleSupportCommand::CustomDragLittleSupportCommand(KivoSupportManager* manager, const KivoSupportListPtr& supportList)
    : manager(manager)
    , supportList(supportList)
{
}

CustomDragLittleSupportCommand::~CustomDragLittleSupportCommand() = default;

void CustomDragLittleSupportCommand::undo()
{
    manager->onInternalUndoCustomDragSingle(supportList);
}

void CustomDragLittleSupportCommand::redo()
{
    manager->onInternalRedoCustomDragSingle(supportList);
}
