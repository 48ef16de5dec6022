/*
 * Undo and redo make the same manager call without arguments, so neither direction passes on the
 * kept states. Pushing the command on an undo stack already runs redo() once.
 */
#include "SupportShowStateChangeCommand.h"

#include "KivoSupportManager.h"

SupportShowStateChangeCommand::SupportShowStateChangeCommand(KivoSupportManager* manager, const KivoSupportInstance::SupportShowState& oldState, const KivoSupportInstance::SupportShowState& newState)
    : manager(manager)
    , newState(newState)
    , oldState(oldState)
{
}

SupportShowStateChangeCommand::~SupportShowStateChangeCommand() = default;

void SupportShowStateChangeCommand::undo()
{
    manager->changeSupportState();
}

void SupportShowStateChangeCommand::redo()
{
    manager->changeSupportState();
}
