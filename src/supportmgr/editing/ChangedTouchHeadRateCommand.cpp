/*
 * Switches touch head rates between two recorded states through one manager call. Values and size
 * snapshots are copied in when the command is built, so later edits to the caller's maps don't
 * change what undo and redo apply.
 */
#include "ChangedTouchHeadRateCommand.h"

#include "KivoSupportManager.h"

ChangedTouchHeadRateCommand::ChangedTouchHeadRateCommand(KivoSupportManager* manager,
                                                         const QMap<KivoSupportInstance*, float>& oldValues,
                                                         const QMap<KivoSupportInstance*, float>& newValues,
                                                         const SupportSizeSnapshot& before,
                                                         const SupportSizeSnapshot& after)
    : manager(manager)
    , oldValues(oldValues)
    , newValues(newValues)
    , before(before)
    , after(after)
{
}

ChangedTouchHeadRateCommand::~ChangedTouchHeadRateCommand() = default;

void ChangedTouchHeadRateCommand::undo()
{
    manager->onInternalChangedSupportTouchHeadRate(oldValues, before);
}

void ChangedTouchHeadRateCommand::redo()
{
    // The new values and the after snapshot form one state and have to travel together.
    manager->onInternalChangedSupportTouchHeadRate(newValues, after);
}
