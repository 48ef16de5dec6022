#pragma once
#include "KivoSupportListTypes.h"

#include <QUndoCommand>

class KivoSupportInstance;
class KivoSupportManager;

// Support parts drawn with the mouse, per model.
class CustomDragSingleSupportCommand : public QUndoCommand
{
public:
    CustomDragSingleSupportCommand(KivoSupportManager* manager, const KivoSupportListMap& supportMap);
    ~CustomDragSingleSupportCommand() override;

    void undo() override;
    void redo() override;

private:
    KivoSupportManager* manager;
    KivoSupportListMap supportMap;
};
