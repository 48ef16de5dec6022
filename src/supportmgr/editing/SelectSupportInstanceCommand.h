/*
 * Undo step for a support selection. It holds its own copy of both selections, but the manager is
 * not owned and must outlive it.
 */
#pragma once
#include "SupportInstanceSelectedInfo.h"

#include <QUndoCommand>

class KivoSupportInstance;
class KivoSupportManager;

// A click that selected one support with its tree.
class SelectSupportInstanceCommand : public QUndoCommand
{
public:
    SelectSupportInstanceCommand(KivoSupportManager* manager, const SupportInstanceSelectedInfo& info);
    ~SelectSupportInstanceCommand() override;

    void undo() override;
    void redo() override;

private:
    KivoSupportManager* manager;
    SupportInstanceSelectedInfo info;
};
