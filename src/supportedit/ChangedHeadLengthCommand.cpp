/*
 * Undoes and redoes a change of head lengths by handing the manager the old or the new value of
 * each support part.
 */
#include "ChangedHeadLengthCommand.h"

#include "KivoSupportManager.h"

ChangedHeadLengthCommand::ChangedHeadLengthCommand(KivoSupportManager* manager, const QMap<KivoSupportInstance*, float>& oldValues, const QMap<KivoSupportInstance*, float>& newValues)
    : manager(manager)
    , oldValues(oldValues)
    , newValues(newValues)
{
}

ChangedHeadLengthCommand::~ChangedHeadLengthCommand() = default;

void ChangedHeadLengthCommand::undo()
{
    manager->onInternalChangedHeadLength(oldValues);
}

void ChangedHeadLengthCommand::redo()
{
    // QUndoStack::push() calls redo() at once, so pushing the command also applies the new
    // lengths.
    manager->onInternalChangedHeadLength(newValues);
}
