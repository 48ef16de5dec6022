#include "CustomDragSingleSupportCommand.h"

#include "KivoSupportManager.h"

CustomDragSingleSupportCommand::CustomDragSingleSupportCommand(KivoSupportManager* manager, const KivoSupportListMap& supportMap)
    : manager(manager)
    , supportMap(supportMap)
{
}

CustomDragSingleSupportCommand::~CustomDragSingleSupportCommand() = default;

void CustomDragSingleSupportCommand::undo()
{
    manager->onInternalUndoCustomDragSingle(supportMap);
}

void CustomDragSingleSupportCommand::redo()
{
    manager->onInternalRedoCustomDragSingle(supportMap);
}
