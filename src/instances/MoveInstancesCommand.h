#pragma once
#include "InstancesPositionInfo.h"

#include <QUndoCommand>

class KivoModelInstanceManager;

// A move of placed models; the supports travel with them, are taken off or are swapped, as the
// record's old and new support groups say.
class MoveInstancesCommand : public QUndoCommand
{
public:
    MoveInstancesCommand(KivoModelInstanceManager* manager, const InstancesPositionInfo& info);
    ~MoveInstancesCommand() override;

    void undo() override;
    void redo() override;

private:
    KivoModelInstanceManager* manager;
    InstancesPositionInfo info;
};
