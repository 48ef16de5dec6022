#pragma once
#include "InstancesRotateInfo.h"

#include <QUndoCommand>

class KivoModelInstanceManager;

// A rotation of placed models. Kept supports turn with their model; a model whose supports are
// taken off (or that has none) is dropped onto the plate, and undo puts its position back.
class RotateInstancesCommand : public QUndoCommand
{
public:
    RotateInstancesCommand(KivoModelInstanceManager* manager, const InstancesRotateInfo& info);
    ~RotateInstancesCommand() override;

    void undo() override;
    void redo() override;

private:
    KivoModelInstanceManager* manager;
    InstancesRotateInfo info;
};
