/*
 * Keeps a full selection map for each side of the change, so neither direction has to work out a
 * difference.
 */
#pragma once
#include "KivoSupportListTypes.h"

#include <QUndoCommand>

class KivoSupportInstance;
class KivoSupportManager;

// A rubber-band selection of supports.
class BoxSelectedCommand : public QUndoCommand
{
public:
    BoxSelectedCommand(KivoSupportManager* manager, const KivoSupportListMap& oldSelection, const KivoSupportListMap& newSelection);
    ~BoxSelectedCommand() override;

    void undo() override;
    void redo() override;

private:
    // Not owned, so it must outlive the command.
    KivoSupportManager* manager;
    KivoSupportListMap oldSelection;
    KivoSupportListMap newSelection;
};
