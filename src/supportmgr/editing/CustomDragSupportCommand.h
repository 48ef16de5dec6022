#pragma once
#include "CustomDragCommandInfo.h"

#include <QUndoCommand>

class KivoSupportInstance;
class KivoSupportManager;

// Declared with the family but never built; it does nothing.
class CustomDragSupportCommand : public QUndoCommand
{
public:
    CustomDragSupportCommand(KivoSupportManager* manager, const CustomDragCommandInfo& info);
    ~CustomDragSupportCommand() override;

    void undo() override;
    void redo() override;

private:
    KivoSupportManager* manager;
    CustomDragCommandInfo info;
};
