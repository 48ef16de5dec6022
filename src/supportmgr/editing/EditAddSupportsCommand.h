#pragma once
#include "EditInstanceAddedSupportInfo.h"

#include <QUndoCommand>

class KivoSupportInstance;
class KivoSupportManager;

// Supports added by a click on a model in edit mode.
class EditAddSupportsCommand : public QUndoCommand
{
public:
    EditAddSupportsCommand(KivoSupportManager* manager, const EditInstanceAddedSupportInfo& info);
    ~EditAddSupportsCommand() override;

    void undo() override;
    void redo() override;

private:
    KivoSupportManager* manager;
    EditInstanceAddedSupportInfo info;
};
