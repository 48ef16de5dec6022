#pragma once
#include "InstancesSelectedInfo.h"

#include <QUndoCommand>

// A change of the selection from one set of entries to another.
class SelectInstanceCommand : public QUndoCommand
{
public:
    SelectInstanceCommand(KivoModelInstanceManager* manager, const InstancesSelectedInfo& info);
    ~SelectInstanceCommand() override;

    void undo() override;
    void redo() override;

private:
    KivoModelInstanceManager* manager;
    InstancesSelectedInfo info;
};
