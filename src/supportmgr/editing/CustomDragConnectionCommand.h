/*
 * Keeps its own copy of the connection record, whose shared pointers hold the tree data alive
 * between undo and redo.
 */
#pragma once
#include "CustomDragConnectionCommandInfo.h"

#include <QUndoCommand>

class KivoSupportInstance;
class KivoSupportManager;

// A connection drawn with the mouse between two supports.
class CustomDragConnectionCommand : public QUndoCommand
{
public:
    CustomDragConnectionCommand(KivoSupportManager* manager, const CustomDragConnectionCommandInfo& info);
    ~CustomDragConnectionCommand() override;

    void undo() override;
    void redo() override;

private:
    // Not owned, so it must outlive the command.
    KivoSupportManager* manager;
    CustomDragConnectionCommandInfo info;
};
