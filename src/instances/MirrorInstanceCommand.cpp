/*
 * Mirrors the entries through one manager call that serves both directions, and carries the
 * supports across a Z mirror. Redo parks group and list per model before it mirrors; undo mirrors
 * first, then hangs the parked supports back and empties both maps, so the next redo parks afresh.
 */
#include "MirrorInstanceCommand.h"

MirrorInstanceCommand::MirrorInstanceCommand(KivoModelInstanceManager* manager,
                                             const KivoModelInstanceManager::EntryList& entries, int axis)
    : manager(manager)
    , entries(entries)
    , axis(axis)
{
}

MirrorInstanceCommand::~MirrorInstanceCommand() = default;

void MirrorInstanceCommand::undo()
{
    manager->internalMirrorInstanceList(entries, axis);
    // An X or Y mirror parks nothing, so its undo ends here.
    if (parkedGroups.isEmpty())
        return;
    // Supports made for the unmirrored model fit it again once the flag is back.
    for (auto it = parkedGroups.begin(); it != parkedGroups.end(); ++it) {
        QSharedPointer<KivoGroup> group = it.value();
        KivoSupportListPtr list = parkedLists.value(it.key());
        manager->internalAddMoveSupportByInstance(it.key(), group, list);
    }
    parkedGroups.clear();
    parkedLists.clear();
    manager->onSupportChanged();
}

void MirrorInstanceCommand::redo()
{
    if (axis == 4) {
        for (const KivoModelInstanceManager::EntryPtr& entry : entries) {
            QSharedPointer<KivoGroup> group;
            KivoSupportListPtr list;
            // Has to run before the mirror call below, which takes the supports off.
            manager->getInstanceSupportInfo(entry->instance.data(), group, list);
            if (group) {
                parkedGroups.insert(entry->instance.data(), group);
                parkedLists.insert(entry->instance.data(), list);
            }
        }
    }
    manager->internalMirrorInstanceList(entries, axis);
}
