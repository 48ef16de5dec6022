#pragma once
// Edit-mode drags of existing supports: the press that takes hold of a support by one of its parts
// (the moving group, the geometry at the press, the struts on the support's body), the drag steps
// over the model, the plate and empty space with the conversions between a foot and a lower end on
// the model, the head turns of the arrow keys, and the release with the drag command's bodies.
#include "KivoSupportGeometry.h"
#include "KivoSupportListTypes.h"
#include "KivoSupportPart.h"
#include "KivoSupportPointerTypes.h"
#include "KivoSupportTreeData.h"

#include <QSharedPointer>
#include <QVector3D>
#include <QVector>

class EditDragCommandInfo;
class KivoModelInstance;
class KivoSupportInstance;

class KivoSupportDragEditor : public KivoSupportPart
{
public:
    typedef QSharedPointer<KivoSupportTreeData> Rec;

    explicit KivoSupportDragEditor(KivoSupportParts& parts);

    // The moving group per model (also the selection a band started from), and as the press built it.
    KivoSupportListMap& movingGroups() { return m_instanceSupportMap; }
    const KivoSupportListMap& movingGroups() const { return m_instanceSupportMap; }
    const KivoSupportListMap& pressedGroups() const { return m_instanceFirstSelectSupportMap; }
    int pressedType() const { return m_pressedType; }
    QVector3D pressedStartPoint() const { return m_pressedStartPoint; }
    QVector3D pressedDirection() const { return m_pressedDirection; }
    QVector3D pressedEndPoint() const { return m_pressedEndPoint; }
    float pressedStartRadius() const { return m_pressedStartRadius; }
    float pressedEndRadius() const { return m_pressedEndRadius; }
    const KivoSupportConnectionMap& oneSupportConnectionMap() const { return m_oneSupportConnectionMap; }
    const KivoSupportConnectionMap& anotherSupportConnectionMap() const { return m_anotherSupportConnectionMap; }
    bool supportsDragged() const { return m_supportsDragged; }
    // Whether Shift is held, fed by the view's key handlers.
    void onShiftKeyStatusChanged(bool pressed) { m_shiftPressed = pressed; }

    void onBeginSelectedSupportInEditMode(KivoSupportInstance* part);
    void onHeadToUp();
    void onHeadToDown();
    void onHeadToLeft();
    void onHeadToRigth();
    // Cuts the struts of one record out of its model's group and out of both strut lists.
    void onRemoveBodySupportConntions(QSharedPointer<KivoSupportTreeData> record);
    bool modifySelectedSupports_DraggingOnModel(KivoModelInstance* instance, QVector3D point, QVector3D& normal);
    void modifySelectedFootSupports_DraggingOnTray(QVector3D point, bool onPlate);
    void removeConnection();
    void onEndSelectedSupportCustormerMode(QVector3D point, QVector3D normal, bool onModel, QVector3D platePoint);
    void endEditSupport(const QVector3D& point, const QVector3D& normal, bool onModel, const QVector3D& platePoint);

    // Moving one end of one support and re-fitting the parts that hang on it. No undo, no record.
    // The top end refuses a face turned upward (point and normal then come back as applied).
    void editOnUpdateTouchPosOnModel(KivoSupportTreeData* touch, QVector3D& position, QVector3D& normal);
    void editOnUpdateIntTouchPosOnModel(KivoSupportTreeData* touch, QVector3D position, QVector3D normal);
    // Only X and Y of the position are used: a foot keeps its height.
    void editOnUpdateFootPosOnPlate(KivoSupportTreeData* foot, QVector3D position);
    // A foot dragged onto a model becomes an internal touch point, and back; within one drag the
    // parts taken out first are put back by the opposite conversion.
    void editOnUpdateFootToIntTouchOnModel(KivoSupportTreeData* foot, QVector3D position, QVector3D normal);
    void editOnUpdateIntTouchToFoot(KivoSupportTreeData* touch, QVector3D position);
    // Replays such a conversion for the drag command: takes one set of nodes out of the scene,
    // the model's list and the selection, puts the other in and places the new lower end.
    void onInternalTouchPointToFoot(KivoModelInstance* instance, spSupportInstanceList takeOutList,
                                    spSupportInstanceList putIn, QVector3D platePoint);
    void onFootToInternalTouchPoint(KivoModelInstance* instance, spSupportInstanceList takeOutList,
                                    spSupportInstanceList putIn, QVector3D touchPosition, QVector3D jointPosition);
    // Cut and restore the struts a drag recorded; each strut is handled once however often it
    // was recorded.
    void deleteSupportConnectionWhenBeginDrag(const KivoSupportConnectionMap& one,
                                              const KivoSupportConnectionMap& another);
    void recoverSupportConnectionWhenEndDrag(const KivoSupportConnectionMap& one,
                                             const KivoSupportConnectionMap& another);
    void onInternalRedoRecoverDragSupport(EditDragCommandInfo& info);
    void onInternalUndoRecoverDragSupport(EditDragCommandInfo& info);

private:
    void turnSelectedHeads(KivoSupportGeometry::Direction d);
    // A node joins the model's group and list and the moving group where it is missing; the
    // opposite takes it out of all three.
    void enlist(const QSharedPointer<KivoSupportInstance>& node, KivoModelInstance* model);
    void takeOut(const QSharedPointer<KivoSupportInstance>& node, KivoModelInstance* model);
    // A new part's node: its record, model, show state and the next index of the model's list.
    void adopt(const QSharedPointer<KivoSupportInstance>& node, const Rec& record, KivoModelInstance* model);
    // Hides parts in empty space; only the first hiding of a drag fills the conversion store.
    void hideParts(KivoModelInstance* model, const QVector<QSharedPointer<KivoSupportInstance>>& nodes);
    // The shared half of the two replayed conversions; returns the support's body (null: nothing done).
    Rec swapLowerEnd(KivoModelInstance* model, const spSupportInstanceList& takeOutList,
                     const spSupportInstanceList& putIn, const spSupportInstanceList& footList,
                     const spSupportInstanceList& lowerList, KivoSupportTreeData::SupportDataType newEnd);
    void deleteDraggedSupport(const QSharedPointer<KivoSupportInstance>& held);

    KivoSupportListMap m_instanceSupportMap;
    KivoSupportListMap m_instanceFirstSelectSupportMap;
    int m_pressedType = 0;
    QVector3D m_pressedStartPoint;
    QVector3D m_pressedDirection;
    QVector3D m_pressedEndPoint;
    float m_pressedStartRadius = 0.0f;
    float m_pressedEndRadius = 0.0f;
    KivoSupportConnectionMap m_oneSupportConnectionMap;
    KivoSupportConnectionMap m_anotherSupportConnectionMap;
    // The parts a drag between the plate and the model swapped out, to be swapped back.
    spSupportInstanceList m_pInternalTouchParts;
    bool m_supportsDragged = false;
    bool m_shiftPressed = false;
};
