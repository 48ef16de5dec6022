#pragma once
#include "KivoModelInstanceManager.h"

#include <QUndoCommand>

// Models hidden; they stay in the registry and in the selection.
class HideInstanceCommand : public QUndoCommand
{
public:
    HideInstanceCommand(KivoModelInstanceManager* manager, const KivoModelInstanceManager::EntryList& entries);
    ~HideInstanceCommand() override;

    void undo() override;
    void redo() override;

private:
    KivoModelInstanceManager* manager;
    KivoModelInstanceManager::EntryList entries;
    // The entries whose visibility this command changes, taken when it is made.
    KivoModelInstanceManager::EntryList changedEntries;
};
