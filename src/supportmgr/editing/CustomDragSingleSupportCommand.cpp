#include "CustomDragSingleSupportCommand.h"

#include "KivoSupportManager.h"

CustomDragSingleSupportCommand::CustomDragSingleSupportCommand(KivoSupportManager* manager,
                                                               const KivoSupportListMap& supportMap,
                                                               const QSharedPointer<KivoSupportTreeData>& branch,
                                                               const QSharedPointer<KivoSupportTreeData>& stem)
    : manager(manager)
    , supportMap(supportMap)
    , branch(branch)
    , stem(stem)
{
}

CustomDragSingleSupportCommand::~CustomDragSingleSupportCommand() = default;

void CustomDragSingleSupportCommand::undo()
{
    if (branch && stem)
        manager->onInternalLinkDrawnBranch(branch, stem, false);
    manager->onInternalUndoCustomDragSingle(supportMap);
}

void CustomDragSingleSupportCommand::redo()
{
    manager->onInternalRedoCustomDragSingle(supportMap);
    if (branch && stem)
        manager->onInternalLinkDrawnBranch(branch, stem, true);
}
