#pragma once
#include "KivoSupportListTypes.h"

#include <QSharedPointer>
#include <QUndoCommand>

class KivoSupportInstance;
class KivoSupportManager;
class KivoSupportTreeData;

// Support parts drawn with the mouse, per model. A drawing that ends on another support's body
// stands on it as a branch: `branch` is linked onto `stem` with the parts and unlinked before
// they go, so no step leaves the drawn support standing on nothing.
class CustomDragSingleSupportCommand : public QUndoCommand
{
public:
    CustomDragSingleSupportCommand(KivoSupportManager* manager, const KivoSupportListMap& supportMap,
                                   const QSharedPointer<KivoSupportTreeData>& branch = {},
                                   const QSharedPointer<KivoSupportTreeData>& stem = {});
    ~CustomDragSingleSupportCommand() override;

    void undo() override;
    void redo() override;

private:
    KivoSupportManager* manager;
    KivoSupportListMap supportMap;
    QSharedPointer<KivoSupportTreeData> branch;
    QSharedPointer<KivoSupportTreeData> stem;
};
