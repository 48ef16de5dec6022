/*
 * Owns the drag record that undo and redo share.
 */
#pragma once
#include "EditDragCommandInfo.h"

#include <QUndoCommand>

class KivoSupportInstance;
class KivoSupportManager;

// A drag of support parts in edit mode.
class EditDragSupportCommand : public QUndoCommand
{
public:
    EditDragSupportCommand(KivoSupportManager* manager, const EditDragCommandInfo& info);
    ~EditDragSupportCommand() override;

    void undo() override;
    void redo() override;

private:
    KivoSupportManager* manager;
    // Not const, because redo changes it: the position applied there is kept here for the next
    // redo.
    EditDragCommandInfo info;
};
