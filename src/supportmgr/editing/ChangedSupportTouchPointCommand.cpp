/*
 * Switches touch point values between two recorded states through one manager call. The direction
 * lies only in the arguments: undo passes the old value per support with the before snapshot, redo
 * the new ones with the after snapshot.
 */
#include "ChangedSupportTouchPointCommand.h"

#include "KivoSupportManager.h"

// The maps are keyed by raw pointers that the command doesn't own, so the supports must still
// exist when undo or redo uses them.
ChangedSupportTouchPointCommand::ChangedSupportTouchPointCommand(KivoSupportManager* manager,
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

ChangedSupportTouchPointCommand::~ChangedSupportTouchPointCommand() = default;

void ChangedSupportTouchPointCommand::undo()
{
    manager->onInternalChangedSupportTouchPoint(oldValues, before);
}

void ChangedSupportTouchPointCommand::redo()
{
    manager->onInternalChangedSupportTouchPoint(newValues, after);
}
