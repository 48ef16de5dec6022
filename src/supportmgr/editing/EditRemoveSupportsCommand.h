#pragma once
#include "EditInstanceAddedSupportInfo.h"

#include <QUndoCommand>

class KivoSupportInstance;
class KivoSupportManager;

// Declared with the family but never built; it does nothing.
class EditRemoveSupportsCommand : public QUndoCommand
{
public:
    EditRemoveSupportsCommand(KivoSupportManager* manager, const EditInstanceAddedSupportInfo& info);
    ~EditRemoveSupportsCommand() override;

    void undo() override;
    void redo() override;

private:
    KivoSupportManager* manager;
    EditInstanceAddedSupportInfo info;
};
