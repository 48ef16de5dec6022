#pragma once
#include "KivoModelInstanceManager.h"

#include <QUndoCommand>

// Models put on the plate; the entries keep them alive while they are out.
class AddInstanceCommand : public QUndoCommand
{
public:
    AddInstanceCommand(KivoModelInstanceManager* manager, const KivoModelInstanceManager::EntryList& entries);
    ~AddInstanceCommand() override;

    void undo() override;
    void redo() override;

private:
    KivoModelInstanceManager* manager;
    KivoModelInstanceManager::EntryList entries;
};
