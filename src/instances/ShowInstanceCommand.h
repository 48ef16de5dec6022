#pragma once
#include "KivoModelInstanceManager.h"

#include <QUndoCommand>

// Hidden models shown again. Undo hides only the models this command showed: a model that
// was already visible stays visible.
class ShowInstanceCommand : public QUndoCommand
{
public:
    ShowInstanceCommand(KivoModelInstanceManager* manager, const KivoModelInstanceManager::EntryList& entries);
    ~ShowInstanceCommand() override;

    void undo() override;
    void redo() override;

private:
    KivoModelInstanceManager* manager;
    KivoModelInstanceManager::EntryList entries;
    // The entries whose visibility this command changes, taken when it is made.
    KivoModelInstanceManager::EntryList changedEntries;
};
