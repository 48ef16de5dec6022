/*
 * Adds generated support groups and their lists through the manager on redo, and takes the same
 * groups and lists out again on undo.
 */
#include "AddSupportGroupsCommand.h"

#include "KivoSupportManager.h"

AddSupportGroupsCommand::AddSupportGroupsCommand(KivoSupportManager* manager, const KivoSupportGroupMap& groups, const KivoSupportListMap& lists)
    : manager(manager)
    , groups(groups)
    , lists(lists)
{
}

AddSupportGroupsCommand::~AddSupportGroupsCommand() = default;

void AddSupportGroupsCommand::undo()
{
    // Works on copies, so the command's own maps keep their entries for the next redo.
    KivoSupportGroupMap g = groups;
    KivoSupportListMap l = lists;
    manager->internalRemoveSupportGroupsList(g, l);
}

void AddSupportGroupsCommand::redo()
{
    KivoSupportGroupMap g = groups;
    KivoSupportListMap l = lists;
    manager->internalAddSupportByInstance(g, l);
}
