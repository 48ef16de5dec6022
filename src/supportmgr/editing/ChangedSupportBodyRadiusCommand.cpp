/*
 * Switches support body radii between two recorded states through one manager call, which gets a
 * radius per support and a size snapshot. Because the values are kept per support, supports that
 * started with different radii each get their own back.
 */
#include "ChangedSupportBodyRadiusCommand.h"

#include "KivoSupportManager.h"

ChangedSupportBodyRadiusCommand::ChangedSupportBodyRadiusCommand(KivoSupportManager* manager,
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

ChangedSupportBodyRadiusCommand::~ChangedSupportBodyRadiusCommand() = default;

void ChangedSupportBodyRadiusCommand::undo()
{
    // Both arguments must come from the old side, just as redo takes both from the new side.
    manager->onInternalChangedSupportBodyRadius(oldValues, before);
}

void ChangedSupportBodyRadiusCommand::redo()
{
    manager->onInternalChangedSupportBodyRadius(newValues, after);
}
