/*
 * Undoes and redoes a change of body radii by giving the manager one of two stored maps from
 * support part to radius.
 */
#include "ChangedSupportBodyRadiusCommand.h"

#include "KivoSupportManager.h"

// The maps are copied, so later changes to the caller's maps do not alter what undo() and redo()
// apply.
ChangedSupportBodyRadiusCommand::ChangedSupportBodyRadiusCommand(KivoSupportManager* manager, const QMap<KivoSupportInstance*, float>& oldValues, const QMap<KivoSupportInstance*, float>& newValues)
    : manager(manager)
    , oldValues(oldValues)
    , newValues(newValues)
{
}

ChangedSupportBodyRadiusCommand::~ChangedSupportBodyRadiusCommand() = default;

void ChangedSupportBodyRadiusCommand::undo()
{
    manager->onInternalChangedSupportBodyRadius(oldValues);
}

void ChangedSupportBodyRadiusCommand::redo()
{
    manager->onInternalChangedSupportBodyRadius(newValues);
}
