#pragma once
#include "InstancesArrangeInfo.h"

#include <QUndoCommand>

class KivoModelInstanceManager;

// The result of an automatic arrangement: new positions and attitudes; supports that stay with
// their model turn and move along. Redo and undo are one procedure over the new or the old
// placements.
class ArrangeInstancesCommand : public QUndoCommand
{
public:
    ArrangeInstancesCommand(KivoModelInstanceManager* manager, const InstancesArrangeInfo& info);
    ~ArrangeInstancesCommand() override;

    void undo() override;
    void redo() override;

private:
    void place(const QMap<KivoModelInstance*, InstancesArrangeInfo::Placement>& placements);

    KivoModelInstanceManager* manager;
    InstancesArrangeInfo info;
};
