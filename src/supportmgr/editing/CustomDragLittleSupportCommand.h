/*
 * Keeps one support list for both directions, with no map per model beside it.
 */
#pragma once
#include "KivoSupportListTypes.h"

#include <QUndoCommand>

class KivoSupportInstance;
class KivoSupportManager;

// A little support drawn with the mouse.
class CustomDragLittleSupportCommand : public QUndoCommand
{
public:
    CustomDragLittleSupportCommand(KivoSupportManager* manager, const KivoSupportListPtr& supportList);
    ~CustomDragLittleSupportCommand() override;

    void undo() override;
    void redo() override;

private:
    // Not owned, so it must outlive the command.
    KivoSupportManager* manager;
    KivoSupportListPtr supportList;
};
