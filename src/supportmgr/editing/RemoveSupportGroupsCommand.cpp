/*
 * Takes support groups off through the manager on redo and adds them back on undo. Both directions
 * hand over local copies, so the stored groups and lists stay unchanged for the next call.
 */
#include "RemoveSupportGroupsCommand.h"

#include "KivoSupportManager.h"

RemoveSupportGroupsCommand::RemoveSupportGroupsCommand(KivoSupportManager* manager, const KivoSupportGroupMap& groups, const KivoSupportListMap& lists)
    : manager(manager)
    , groups(groups)
    , lists(lists)
{
}

RemoveSupportGroupsCommand::~RemoveSupportGroupsCommand() = default;

void RemoveSupportGroupsCommand::undo()
{
    KivoSupportGroupMap g = groups;
    KivoSupportListMap l = lists;
    manager->internalAddSupportByInstance(g, l);
}

void RemoveSupportGroupsCommand::redo()
{
    KivoSupportGroupMap g = groups;
    KivoSupportListMap l = lists;
    manager->internalRemoveSupportGroupsList(g, l);
}
