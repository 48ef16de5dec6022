#pragma once
#include "CustomDragAttachSupportCommandInfo.h"

#include <QUndoCommand>

class KivoSupportInstance;
class KivoSupportManager;

// A support drawn with the mouse and attached to another support.
class CustomDragAttachSupportCommand : public QUndoCommand
{
public:
    CustomDragAttachSupportCommand(KivoSupportManager* manager, const CustomDragAttachSupportCommandInfo& info);
    ~CustomDragAttachSupportCommand() override;

    void undo() override;
    void redo() override;

private:
    KivoSupportManager* manager;
    CustomDragAttachSupportCommandInfo info;
};
