/*
 * Adds drawn parts through the manager and lets the drawer handle the landed lower end and the
 * branch link. Undo runs the steps of redo in reverse order.
 */
#include "CustomDragSingleSupportCommand.h"

#include "KivoSupportDrawer.h"
#include "KivoSupportManager.h"
#include "KivoSupportParts.h"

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
    KivoSupportDrawer& drawer = manager->parts().drawer();
    // Both are null by default, and then there is no link to cut. It is cut first, while the drawn
    // parts are still there.
    if (branch && stem)
        drawer.linkDrawnBranch(branch, stem, false);
    // A default landed end has no body, so this step is skipped for it.
    if (landed.body)
        drawer.putBackLandedEnd(landed);
    manager->onInternalUndoCustomDragSingle(supportMap);
}

void CustomDragSingleSupportCommand::redo()
{
    // The parts go in first, because the link made below needs them in place.
    manager->onInternalRedoCustomDragSingle(supportMap);
    KivoSupportDrawer& drawer = manager->parts().drawer();
    // The old lower end comes off before the branch is linked to its new stem.
    if (landed.body)
        drawer.takeOffLandedEnd(landed, aim);
    if (branch && stem)
        drawer.linkDrawnBranch(branch, stem, true);
}
