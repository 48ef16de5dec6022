/*
 * Keeps the whole deletion record by value, so undo has the parts, connections and link order at
 * hand.
 */
#pragma once
#include "DeleteSupportInfo.h"

#include <QUndoCommand>

class KivoSupportInstance;
class KivoSupportManager;

// Supports deleted with their connections and record links.
class DeleteSupportInstanceCommand : public QUndoCommand
{
public:
    DeleteSupportInstanceCommand(KivoSupportManager* manager, const DeleteSupportInfo& info);
    ~DeleteSupportInstanceCommand() override;

    void undo() override;
    void redo() override;

private:
    // Not owned, so it must outlive the command.
    KivoSupportManager* manager;
    DeleteSupportInfo info;
};
