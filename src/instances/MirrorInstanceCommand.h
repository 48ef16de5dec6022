#pragma once
#include "KivoModelInstanceManager.h"

#include <QUndoCommand>

// A mirror of entries about one axis. Mirroring is its own inverse, so undo makes the same call.
class MirrorInstanceCommand : public QUndoCommand
{
public:
    // axis: 1 X, 2 Y, 4 Z.
    MirrorInstanceCommand(KivoModelInstanceManager* manager, const KivoModelInstanceManager::EntryList& entries,
                          int axis);
    ~MirrorInstanceCommand() override;

    void undo() override;
    void redo() override;

private:
    KivoModelInstanceManager* manager;
    KivoModelInstanceManager::EntryList entries;
    int axis;
    // A Z mirror takes the supports off; they are kept here so that undo can hang them back.
    KivoSupportGroupMap parkedGroups;
    KivoSupportListMap parkedLists;
};
