#pragma once
#include "KivoSupportListTypes.h"

#include <QUndoCommand>

class KivoSupportInstance;
class KivoSupportManager;

// Support groups taken off their models; the command keeps them for undo.
class RemoveSupportGroupsCommand : public QUndoCommand
{
public:
    RemoveSupportGroupsCommand(KivoSupportManager* manager, const KivoSupportGroupMap& groups, const KivoSupportListMap& lists);
    ~RemoveSupportGroupsCommand() override;

    void undo() override;
    void redo() override;

private:
    KivoSupportManager* manager;
    KivoSupportGroupMap groups;
    KivoSupportListMap lists;
};
