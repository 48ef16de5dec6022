/*
 * Switches the touch head rates of supports between two recorded sets, handing the manager the old
 * map on undo and the new one on redo.
 */
#include "ChangedTouchHeadRateCommand.h"

#include "KivoSupportManager.h"

// Construction applies nothing: the manager is first called from redo or undo.
ChangedTouchHeadRateCommand::ChangedTouchHeadRateCommand(KivoSupportManager* manager, const QMap<KivoSupportInstance*, float>& oldValues, const QMap<KivoSupportInstance*, float>& newValues)
    : manager(manager)
    , oldValues(oldValues)
    , newValues(newValues)
{
}

ChangedTouchHeadRateCommand::~ChangedTouchHeadRateCommand() = default;

void ChangedTouchHeadRateCommand::undo()
{
    manager->onInternalChangedSupportTouchHeadRate(oldValues);
}

void ChangedTouchHeadRateCommand::redo()
{
    manager->onInternalChangedSupportTouchHeadRate(newValues);
}
