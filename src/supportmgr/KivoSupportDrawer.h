#pragma once
// Drawing new supports with the mouse (the Advanced edit style): a start from a model, the plate
// or a support builds a temporary support; the moves reshape it, land its lower end on a model or
// the plate (each landing one undo step at once) or aim it at another support; the release
// commits, connects or discards it. Also the redo and undo bodies of the drawing commands, and
// the view state the plate projection reads.
#include "DrawnLowerEnd.h"
#include "KivoSupportListTypes.h"
#include "KivoSupportPart.h"
#include "KivoSupportPointerTypes.h"
#include "KivoSupportTreeData.h"

#include <QHash>
#include <QMatrix4x4>
#include <QPoint>
#include <QSharedPointer>
#include <QVector3D>

class CustomDragAttachSupportCommandInfo;
class CustomDragConnectionCommandInfo;
class KivoModelInstance;
class KivoSupportInstance;

class KivoSupportDrawer : public KivoSupportPart
{
public:
    typedef QSharedPointer<KivoSupportTreeData> DrawRec;

    explicit KivoSupportDrawer(KivoSupportParts& parts);

    bool generatingByMouse() const { return m_generatingByMouse; }
    void setGeneratingByMouse(bool drawing) { m_generatingByMouse = drawing; }
    KivoSupportInstance* magneticSupportInstance() const { return m_pMagneticSupportInstance; }
    // The temporary support of a drawing in progress (null or empty when none).
    const KivoSupportListMap& modelDragSupports() const { return m_modelDragSupports; }
    const spSupportInstanceList& trayDragSupports() const { return m_pTrayDragSupports; }
    const spSupportInstanceList& supportDragSupports() const { return m_pSupportDragSupports; }
    void setFacingScreenNormal(const QVector3D& normal) { m_facingScreenNormal = normal; }
    void setMatrix(const QMatrix4x4& matrix) { m_matrix = matrix; }
    void setScreenPosition(const QPoint& position) { m_screenPosition = position; }
    void setSupportGrowVertical(bool vertical) { m_supportGrowVertical = vertical; }
    bool supportGrowVertical() const { return m_supportGrowVertical; }

    void onDragingStart_GenSup_fromModel(KivoModelInstance* model, QVector3D point, QVector3D normal);
    void onDragingStart_GenSup_fromTray(QVector3D point, KivoSupportInstance* support);
    void onDragingStart_GenSup_fromSupport(KivoSupportInstance* support, QVector3D point);
    void onDragingStart_Select_fromTray();
    void onEndNoDragMouse();
    void onCancelDragingGenerateSupport();
    void onDraging_GenSup_OnModel(KivoModelInstance* model, QVector3D point, QVector3D normal,
                                  KivoSupportInstance* support, QVector3D supportPoint);
    void onDraging_GenSup_OnTray(QVector3D platePoint, bool onPlate, KivoSupportInstance* support,
                                 QVector3D supportPoint);
    void onDragingEnd_GenSup_OnModel(KivoModelInstance* model);
    void onDragingEnd_GenSup_OnTray(QVector3D platePoint, bool onPlate);
    void onDragingEnd_GenSup_onSupport(KivoSupportInstance* support, QVector3D supportPoint);
    QVector3D computeLineAndPlaneIntersection(QVector3D anchor);
    // Landings of a drawing from a model: the body's lower end on the model (a foot standing
    // below it is replaced), and on the plate (a lower end on the model is replaced). Each pushes
    // one undo step.
    void onAddInternalTouchPointOnModel(KivoSupportTreeData* body, QVector3D point, QVector3D normal);
    void onUpdateFootPositionOnModel_dragging(KivoSupportTreeData* foot, QVector3D point, QVector3D normal);
    void onAddFootOnModel_draggingGen(KivoSupportTreeData* body, QVector3D platePoint);
    void onUpdateChangeIntTouchToFoot_draggingGen(KivoSupportTreeData* lowerEnd, QVector3D platePoint);
    // Supports of no model read from a project, placed on the plate as one undo step.
    void addSupportsOfNoModel(const spSupportInstanceList& supports);

    // Bodies of the drawing commands.
    void onInternalRedoCustomDragSingle(KivoSupportListMap supports);
    void onInternalRedoCustomDragSingle(KivoSupportListPtr supports);
    void onInternalUndoCustomDragSingle(KivoSupportListMap supports);
    void onInternalUndoCustomDragSingle(KivoSupportListPtr supports);
    // A drawn support standing on another one's body, as a branch of it; undone, it is unlinked.
    void linkDrawnBranch(const DrawRec& branch, const DrawRec& stem, bool linked);
    // A drawing a landing had committed, aimed at a support afterwards: its redo takes the landed
    // lower end off and aims the body at `aim`, its undo puts the lower end back.
    void takeOffLandedEnd(const DrawnLowerEnd& landed, const QVector3D& aim);
    void putBackLandedEnd(const DrawnLowerEnd& landed);
    void onInternalRedoCustomDragAttachSupport(const CustomDragAttachSupportCommandInfo& info);
    void onInternalUndoCustomDragAttachSupport(const CustomDragAttachSupportCommandInfo& info);
    void onInternalRedoCustomDetachModelSupport(KivoSupportListPtr supports);
    void onInternalUndoCustomDetachModelSupport(KivoSupportListPtr supports);
    void onInternalRedoCustomDragConnection(const CustomDragConnectionCommandInfo& info);
    void onInternalUndoCustomDragConnection(const CustomDragConnectionCommandInfo& info);

private:
    // The moving record of a drawn list: the record the next move reshapes.
    enum DrawnKind
    {
        DRAWN_FROM_MODEL_ON_MODEL,
        DRAWN_FROM_MODEL_ON_PLATE,
        DRAWN_FROM_PLATE,
        DRAWN_FROM_SUPPORT
    };
    static DrawRec drawnMovingRecord(const spSupportInstanceList& list, DrawnKind kind, bool little);
    // Takes a node of a drawing out of the drawn list, the model's (and its own model's) group and
    // list, the supports of no model and the container, wherever it is.
    void dropDrawnNode(const QSharedPointer<KivoSupportInstance>& node, const spSupportInstanceList& drawn,
                       KivoModelInstance* model);
    // Drops the lower end (foot, or lower joint, head and touch point) below the body of `moving`
    // and returns the body with its next link cleared; other records come back unchanged.
    DrawRec dropDrawnLowerEnd(const DrawRec& moving, const spSupportInstanceList& drawn, KivoModelInstance* model);
    // A support of no model joining `model` with everything standing on it, as one undo step.
    void adoptFreeSupport(const DrawRec& record, KivoModelInstance* model);
    // Whether a drawing from `model` may stand on `target`: a support of its own model or of none.
    // Another model's support moves, is saved, removed and copied with that model, not with the
    // drawing, which would then stand on nothing.
    static bool standsForTheSameModel(const KivoSupportInstance* target, const KivoModelInstance* model);
    // A drawing from a support stands for the model of the support it began on, which a landing
    // or a connection may have given it since the press; none for a support of no model.
    KivoModelInstance* supportDrawingModel() const;
    // A part of `model` is another model's than the drawing from a support stands for: the
    // drawing passes it by, as a drawing from a model does.
    bool foreignToSupportDrawing(const KivoModelInstance* model) const;
    // A drawing from a support released over another model: it ends as Escape ends it.
    void passByForeignRelease();
    // Escape: the lower end a move took off after the last landing comes back.
    void restoreDroppedLowerEnd();
    // As computeLineAndPlaneIntersection; `heightTaken` tells whether the height was corrected.
    QVector3D projectCursor(const QVector3D& anchor, bool& heightTaken);
    // The plate-drawn body's top follows the cursor height.
    void raiseDrawnPlateBody(const spSupportInstanceList& list);
    void attachDrawnOnModel(const DrawRec& moving, KivoModelInstance* model, QVector3D point, QVector3D normal);
    void landDrawnFromSupportOnPlate(const DrawRec& body, KivoModelInstance* model, QVector3D platePoint);
    // Commits a drawing from a model that snapped before any landing had committed it.
    void commitUnlandedModelDrawing();
    // Whether a landing's command holds the drawing from a model.
    bool drawingCommitted() const;
    void clearDrawnHolders();
    // A drawing's nodes join the model's group (a new one when `freshGroup` or none) and list;
    // returns the list. The opposite takes them out and drops a group left empty.
    KivoSupportListPtr placeDrawnNodes(KivoModelInstance* model, const KivoSupportList& nodes, bool freshGroup);
    void unplaceDrawnNodes(KivoModelInstance* model, const KivoSupportList& nodes);
    // A drawing from a support: its moving record and the snap target of this move; a snap onto a
    // target other than the support drawn from reshapes the drawing here and gives null.
    DrawRec stepDrawingFromSupport(KivoSupportInstance* support, const QVector3D& supportPoint,
                                   KivoModelInstance* littleModel, bool setLittleModel, bool little,
                                   KivoModelInstance*& owner);
    // Takes the temporary nodes still hanging directly under the container out, then clears the
    // holders.
    void dropTemporarySupport();

    bool m_generatingByMouse = false;
    KivoSupportListMap m_modelDragSupports;
    spSupportInstanceList m_pTrayDragSupports;
    spSupportInstanceList m_pSupportDragSupports;
    DrawRec m_pDragStartSupportData;
    KivoSupportInstance* m_pMagneticSupportInstance = nullptr;
    // The lower end a move took off a drawn support that a landing's command had placed, with the
    // body's end as it was: the command's state, which Escape puts back.
    typedef DrawnLowerEnd DroppedLowerEnd;
    DroppedLowerEnd m_droppedLowerEnd;
    // A strut's command keeps only its record, which links its node weakly: while an undo has the
    // strut out of the scene, its node is kept here so that the redo finds it again.
    QHash<const KivoSupportTreeData*, QSharedPointer<KivoSupportInstance>> m_undoneStrutNodes;
    bool m_supportGrowVertical = false;
    QPoint m_screenPosition;
    QVector3D m_facingScreenNormal;
    QMatrix4x4 m_matrix;
};
