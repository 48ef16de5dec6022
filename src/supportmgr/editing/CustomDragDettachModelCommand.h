#pragma once
#include "KivoSupportListTypes.h"

#include <QUndoCommand>

class KivoSupportInstance;
class KivoSupportManager;

// Support parts drawn with the mouse that stand apart from any model.
class CustomDragDettachModelCommand : public QUndoCommand
{
public:
    CustomDragDettachModelCommand(KivoSupportManager* manager, const KivoSupportListPtr& supportList);
    ~CustomDragDettachModelCommand() override;

    void undo() override;
    void redo() override;

private:
    KivoSupportManager* manager;
    KivoSupportListPtr supportList;
};
