/*
 * Holds both maps by value, so undo and redo work from the same record after the caller's maps are
 * gone.
 */
#pragma once
#include "KivoSupportListTypes.h"

#include <QUndoCommand>

class KivoSupportInstance;
class KivoSupportManager;

// Generated support groups hung on their models.
class AddSupportGroupsCommand : public QUndoCommand
{
public:
    AddSupportGroupsCommand(KivoSupportManager* manager, const KivoSupportGroupMap& groups, const KivoSupportListMap& lists);
    ~AddSupportGroupsCommand() override;

    void undo() override;
    void redo() override;

private:
    // Not owned, so it must outlive the command.
    KivoSupportManager* manager;
    KivoSupportGroupMap groups;
    KivoSupportListMap lists;
};
