/*
 * Undoes and redoes a change of touch-point values by giving the manager one of two stored maps
 * from support part to value.
 */
#include "ChangedSupportTouchPointCommand.h"

#include "KivoSupportManager.h"

ChangedSupportTouchPointCommand::ChangedSupportTouchPointCommand(KivoSupportManager* manager, const QMap<KivoSupportInstance*, float>& oldValues, const QMap<KivoSupportInstance*, float>& newValues)
    : manager(manager)
    , oldValues(oldValues)
    , newValues(newValues)
{
}

ChangedSupportTouchPointCommand::~ChangedSupportTouchPointCommand() = default;

void ChangedSupportTouchPointCommand::undo()
{
    // Whole values are restored, not differences, so the result does not depend on what the parts
    // hold at that moment.
    manager->onInternalChangedSupportTouchPoint(oldValues);
}

void ChangedSupportTouchPointCommand::redo()
{
    manager->onInternalChangedSupportTouchPoint(newValues);
}
