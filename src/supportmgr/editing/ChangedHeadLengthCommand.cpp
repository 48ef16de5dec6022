/*
 * Switches head lengths between two recorded states through one manager call. Each direction
 * passes a value per support together with the size snapshot of the same side.
 */
#include "ChangedHeadLengthCommand.h"

#include "KivoSupportManager.h"

ChangedHeadLengthCommand::ChangedHeadLengthCommand(KivoSupportManager* manager,
                                                   const QMap<KivoSupportInstance*, float>& oldValues,
                                                   const QMap<KivoSupportInstance*, float>& newValues,
                                                   const SupportSizeSnapshot& before, const SupportSizeSnapshot& after)
    : manager(manager)
    , oldValues(oldValues)
    , newValues(newValues)
    , before(before)
    , after(after)
{
}

ChangedHeadLengthCommand::~ChangedHeadLengthCommand() = default;

void ChangedHeadLengthCommand::undo()
{
    // Old values go with the before snapshot; mixing the sides would hand over values and sizes
    // from different states.
    manager->onInternalChangedHeadLength(oldValues, before);
}

void ChangedHeadLengthCommand::redo()
{
    manager->onInternalChangedHeadLength(newValues, after);
}
