/*
 * Replays a support selection through the manager: redo selects the new list, undo selects the
 * former one or clears the selection when nothing was selected before. Each direction handles one
 * model, the first key of its map.
 */
#include "SelectSupportInstanceCommand.h"

#include "KivoSupportManager.h"

SelectSupportInstanceCommand::SelectSupportInstanceCommand(KivoSupportManager* manager, const SupportInstanceSelectedInfo& info)
    : manager(manager)
    , info(info)
{
}

SelectSupportInstanceCommand::~SelectSupportInstanceCommand() = default;

void SelectSupportInstanceCommand::undo()
{
    if (info.oldSelected.isEmpty()) {
        manager->onInternalResetAndClearSelectedSupport();
        return;
    }
    // Only the first model's former selection comes back; the others keep theirs.
    KivoSupportListPtr list = info.oldSelected.first();
    manager->onInternalSelectedSupport(info.oldSelected.firstKey(), list);
}

void SelectSupportInstanceCommand::redo()
{
    // An empty new selection leaves the present one as it is; first() below needs at least one
    // entry.
    if (info.newSelected.isEmpty())
        return;
    KivoSupportListPtr list = info.newSelected.first();
    manager->onInternalSelectedSupport(info.newSelected.firstKey(), list);
}
