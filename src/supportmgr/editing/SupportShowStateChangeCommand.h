#pragma once
#include "KivoSupportInstance.h"

#include <QUndoCommand>

class KivoSupportInstance;
class KivoSupportManager;

// A change of the support show setting. Both directions only reset the support selection; the states are kept but not read.
class SupportShowStateChangeCommand : public QUndoCommand
{
public:
    SupportShowStateChangeCommand(KivoSupportManager* manager, const KivoSupportInstance::SupportShowState& oldState, const KivoSupportInstance::SupportShowState& newState);
    ~SupportShowStateChangeCommand() override;

    void undo() override;
    void redo() override;

private:
    KivoSupportManager* manager;
    KivoSupportInstance::SupportShowState newState;
    KivoSupportInstance::SupportShowState oldState;
};
