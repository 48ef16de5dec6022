#include "CustomDragSingleSupportCommand.h"

#include "KivoSupportManager.h"

CustomDragSingleSupportCommand::CustomDragSingleSupportCommand(KivoSupportManager* manager,
                                                               const KivoSupportListMap& supportMap,
                                                               const QSharedPointer<KivoSupportTreeData>& branch,
                                                               const QSharedPointer<KivoSupportTreeData>& stem,
                                                               const DrawnLowerEnd& landed, const QVector3D& aim)
    : manager(manager)
    , supportMap(supportMap)
    , branch(branch)
    , stem(stem)
    , landed(landed)
    , aim(aim)
{
}

CustomDragSingleSupportCommand::~CustomDragSingleSupportCommand() = default;

void CustomDragSingleSupportCommand::undo()
{
    if (branch && stem)
        manager->onInternalLinkDrawnBranch(branch, stem, false);
    if (landed.body)
        manager->onInternalPutBackLandedEnd(landed);
    manager->onInternalUndoCustomDragSingle(supportMap);
}

void CustomDragSingleSupportCommand::redo()
{
    manager->onInternalRedoCustomDragSingle(supportMap);
    if (landed.body)
        manager->onInternalTakeOffLandedEnd(landed, aim);
    if (branch && stem)
        manager->onInternalLinkDrawnBranch(branch, stem, true);
}
