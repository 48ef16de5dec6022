#pragma once
#include "KivoModelInstanceManager.h"

#include <QUndoCommand>

// Hidden models shown again.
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
};
