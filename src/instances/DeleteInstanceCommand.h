#pragma once
#include "KivoModelInstanceManager.h"

#include <QUndoCommand>

// Models taken off the plate; undo brings them back with their supports and selection.
class DeleteInstanceCommand : public QUndoCommand
{
public:
    DeleteInstanceCommand(KivoModelInstanceManager* manager, const KivoModelInstanceManager::EntryList& entries);
    ~DeleteInstanceCommand() override;

    void undo() override;
    void redo() override;

private:
    KivoModelInstanceManager* manager;
    KivoModelInstanceManager::EntryList entries;
};
