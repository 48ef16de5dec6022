/*
 * Hands the same support list to the manager in both directions: redo brings in the parts that
 * stand apart from a model, and undo takes them back.
 */
#include "CustomDragDettachModelCommand.h"

#include "KivoSupportManager.h"

CustomDragDettachModelCommand::CustomDragDettachModelCommand(KivoSupportManager* manager, const KivoSupportListPtr& supportList)
    : manager(manager)
    , supportList(supportList)
{
}

CustomDragDettachModelCommand::~CustomDragDettachModelCommand() = default;

void CustomDragDettachModelCommand::undo()
{
    manager->onInternalUndoCustomDetachModelSupport(supportList);
}

void CustomDragDettachModelCommand::redo()
{
    manager->onInternalRedoCustomDetachModelSupport(supportList);
}
