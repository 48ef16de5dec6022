#pragma once
#include "InstancesScaleInfo.h"

#include <QUndoCommand>

class KivoModelInstanceManager;

// A scaling of placed models. It always takes the supports off; redo drops the models onto the
// plate, undo restores their positions. A unit switch made with the scaling is part of the step.
class ScaleInstancesCommand : public QUndoCommand
{
public:
    ScaleInstancesCommand(KivoModelInstanceManager* manager, const InstancesScaleInfo& info);
    ~ScaleInstancesCommand() override;

    void undo() override;
    void redo() override;

private:
    KivoModelInstanceManager* manager;
    InstancesScaleInfo info;
};
