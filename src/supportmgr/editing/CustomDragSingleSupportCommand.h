#pragma once
#include "DrawnLowerEnd.h"
#include "KivoSupportListTypes.h"

#include <QSharedPointer>
#include <QUndoCommand>

class KivoSupportInstance;
class KivoSupportManager;
class KivoSupportTreeData;

// Support parts drawn with the mouse, per model. A drawing that ends on another support's body
// stands on it as a branch: `branch` is linked onto `stem` with the parts and unlinked before
// they go, so no step leaves the drawn support standing on nothing. A drawing a landing had
// already committed comes with no parts but with the lower end it landed on (`landed`): the redo
// takes that off and aims the branch at `aim`, the undo stands the drawing on it again.
class CustomDragSingleSupportCommand : public QUndoCommand
{
public:
    CustomDragSingleSupportCommand(KivoSupportManager* manager, const KivoSupportListMap& supportMap,
                                   const QSharedPointer<KivoSupportTreeData>& branch = {},
                                   const QSharedPointer<KivoSupportTreeData>& stem = {},
                                   const DrawnLowerEnd& landed = DrawnLowerEnd(), const QVector3D& aim = {});
    ~CustomDragSingleSupportCommand() override;

    void undo() override;
    void redo() override;

private:
    KivoSupportManager* manager;
    KivoSupportListMap supportMap;
    QSharedPointer<KivoSupportTreeData> branch;
    QSharedPointer<KivoSupportTreeData> stem;
    DrawnLowerEnd landed;
    QVector3D aim;
};
