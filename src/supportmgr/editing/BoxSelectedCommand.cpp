/*
 * Switches between two whole selections: undo hands the manager the earlier map and redo the later
 * one, both through the same call.
 */
#include "BoxSelectedCommand.h"

#include "KivoSupportManager.h"

BoxSelectedCommand::BoxSelectedCommand(KivoSupportManager* manager, const KivoSupportListMap& oldSelection, const KivoSupportListMap& newSelection)
    : manager(manager)
    , oldSelection(oldSelection)
    , newSelection(newSelection)
{
}

BoxSelectedCommand::~BoxSelectedCommand() = default;

void BoxSelectedCommand::undo()
{
    manager->onInternalBoxSeleteSupport(oldSelection);
}

void BoxSelectedCommand::redo()
{
    manager->onInternalBoxSeleteSupport(newSelection);
}
