#pragma once
#include "KivoModelInstanceManager.h"

#include <QUndoCommand>

// Entries taken out of the selection; undo makes exactly them the selection.
class DeselectInstanceCommand : public QUndoCommand
{
public:
    DeselectInstanceCommand(KivoModelInstanceManager* manager, const KivoModelInstanceManager::EntryList& entries);
    ~DeselectInstanceCommand() override;

    void undo() override;
    void redo() override;

private:
    KivoModelInstanceManager* manager;
    KivoModelInstanceManager::EntryList entries;
};
