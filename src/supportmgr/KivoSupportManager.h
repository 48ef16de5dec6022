#pragma once
// The owner of every support in the scene of one 3D work view, as the view, the model registry,
// the panels and the undo commands see it. It implements their interfaces and hands each call to
// the part that does the job: the store (per model the support group and node list, the supports
// of no model, the generation results), the looks, the selection, the geometry (moving, mirroring
// and reshaping parts), the panels' size edits, the record builder (nodes from records,
// click-to-add, zigzag struts), the deleter, the drag editor and the drawer. Every change a user
// can take back goes through a command on the work area's undo stack, whose redo and undo call
// the bodies below; those bodies are virtual so that a test can watch them.
//
// Threading: GUI thread only, no locks. The generation worker reaches the manager through queued
// connections to its three result slots, carrying the meta-types spKivoGroup and
// spSupportInstanceList registered by the constructor; it does not touch what it delivered.
//
// Ownership: groups and nodes are shared with the scene graph; models are raw keys owned by the
// model registry. Destroying the manager leaves the nodes hanging in the scene.
#include "ISupportModifyObserver.h"
#include "KivoConflictVisitor.h"
#include "KivoIntersectFaceVisitor.h"
#include "KivoModelInstanceManager.h"
#include "KivoSupportEditOperations.h"
#include "KivoSupportInstance.h"
#include "KivoSupportListTypes.h"
#include "KivoSupportPointerTypes.h"
#include "KivoSupportTreeData.h"
#include "SupportSizeSnapshot.h"

#include <QMatrix4x4>
#include <QObject>
#include <QPoint>
#include <QQuaternion>
#include <QSharedPointer>
#include <QString>
#include <QVector3D>
#include <QVector>

#include <memory>

class DeleteSupportInfo;
class KivoStateSet;
class KivoSupportDeleter;
class KivoSupportDragEditor;
class KivoSupportDrawer;
class KivoSupportLooks;
class KivoSupportRecordBuilder;
class KivoSupportSelection;
class KivoSupportSizeEdits;
class KivoSupportStore;
class KivoUIDelegate;
class QOpenGLContext;
class QUndoCommand;
class QUndoStack;

class KivoSupportManager : public QObject,
                           public KivoModelInstanceManager::SelectedModelSupportChangedDelegate,
                           public KivoModelInstanceManager::SupportMirrorDelegate,
                           public ISupportModifyObserver,
                           public KivoSupportEditOperations
{
    Q_OBJECT
public:
    explicit KivoSupportManager(QObject* parent = nullptr);
    ~KivoSupportManager() override;
    KivoSupportManager(const KivoSupportManager&) = delete;
    KivoSupportManager& operator=(const KivoSupportManager&) = delete;

    // Wiring, done by the view and the work area before the first support operation.
    void setPSupportContainerNode(const QSharedPointer<KivoGroup>& node);
    QSharedPointer<KivoGroup> getPSupportContainerNode() const;
    // The work area's stack (not owned). Without one, commands run once and are dropped.
    void setUndoRedoStack(QUndoStack* stack) { m_pUndoStack = stack; }
    void setRequestDrawCallBack(KivoModelInstanceManager::RequestDrawCallBack* callBack)
    {
        m_pRequestDrawCallBack = callBack;
    }
    // No duplicate check: a delegate added twice is told twice. Not owned.
    void addUIDelegate(KivoUIDelegate* delegate) { m_uiDelegates.append(delegate); }

    // View state, fed by the 3D view.
    // Stores the mode, recolours for it, asks for a redraw (also when nothing is recoloured).
    void setCurrentOperationMode(int mode);
    int currentOperationMode() const { return m_operationMode; }
    // The cosine between the camera axis and the downward vertical; sets the transparency.
    void setAngleValue(float value);
    void setFacingScreenNormal(QVector3D normal);
    void setMatrix(QMatrix4x4 matrix);
    void setScreenPosition(QPoint position) override;
    void setSupportGrowVertical(bool vertical);
    bool getSupportGrowVertical() const override;
    void onShiftKeyStatusChanged(bool pressed);
    KivoSupportInstance* getMagneticSupportInstance() const override;
    bool isGeneratingSupportByMouse() const override;
    // Support transparency 0..1 from the view angle.
    float getTransparency() const;

    // The support panels' requests.
    void startEditSupport() override;
    // Rebuilds the bases for the current style, then gives every support the neutral look.
    void applyEditSupport() override;
    void endEditSupport() override;
    void changeEditMode(QString mode) override;
    // A changing call without an open edit opens it and closes it at once (one command per call).
    void beginEditTouchPointSize() override;
    void editTouchPointSizeChanging(float radius) override;
    void endEditTouchPointSize() override;
    void beginEditSupportHeadLength() override;
    void editSupportHeadLengthChanging(float length) override;
    void endEditSupportHeadLength() override;
    // Stays open until its end call: one command for a whole slider drag.
    void beginEditSupportBodyRadius() override;
    void editSupportBodyRadiusChanging(float radius) override;
    void endEditSupportBodyRadius() override;
    void editSupportTouchAndHeadRate(float oldRate, float newRate) override;
    void beginSizeEntry() override;
    void endSizeEntry() override;
    void editCustomerGenerateChanged() override;
    void editSupportShowStateChanged() override;

    // Delegate operations of the model registry.
    void onSelectedChanged(QVector<KivoModelInstance*> instances) override;
    void onSelectedMoving(KivoModelInstance* instance, QVector3D offset) override;
    void onSelectedBeginRotate(KivoModelInstance* instance, const QQuaternion& rotation) override;
    void onSelectedBeginScale(KivoModelInstance* instance) override;
    // Puts a model's group back into the scene; a model that has a group keeps it.
    void onAddSupportToTheInstance(KivoModelInstance* instance, QSharedPointer<KivoGroup>& group,
                                   KivoSupportListPtr& list) override;
    // Takes a model's group out of the scene; the caller keeps group and list.
    void onRemoveSupportFromInstance(KivoModelInstance* instance) override;
    // One undo step; nothing is pushed when none of the models has supports.
    void onRemoveSupportsFromInstance(QVector<KivoModelInstance*> instances) override;
    // Deletes every support of no model as one undo step (pushed even when there is none).
    void onRemoveSupportsDetached() override;
    // Leaves both outputs unchanged for a model without supports.
    void onGetInstanceSupportInfo(KivoModelInstance* instance, QSharedPointer<KivoGroup>& group,
                                  KivoSupportListPtr& list) override;
    // The empty box when there are no such supports.
    KivoBoundingBoxf onGetSelectedBoundingBox() override;
    KivoBoundingBoxf onGetAllBoundingBox() override;

    // Read access for saving, slicing and export.
    KivoSupportListMap getAllSupports() const;
    // The model's list; a new empty list (not stored) when it has none.
    KivoSupportListPtr getSupportsByInstance(KivoModelInstance* instance);
    // The support nodes of no model.
    KivoSupportListPtr getDetachedSupports() const;
    // Puts supports of no model (read from a project) on the plate as one undo step.
    void addSupportsOfNoModel(const spSupportInstanceList& supports);
    // Per model, the selected support part nodes.
    KivoSupportListMap getSelectedSupports() const;
    KivoSupportGroupMap getSupportGroups() const;
    KivoSupportGroupMap getSelectedSupportGroups() const;
    KivoSupportGroupMap getGeneratedSupportGroups() const;

    // Following the model: moves (turns about `pivot`) one part node and its record. Radii and
    // lengths stay; a base is rebuilt from its moved points.
    void updateSupportPosition(QSharedPointer<KivoSupportInstance> node, QVector3D offset);
    void updateSupportForRotate(QSharedPointer<KivoSupportInstance> node, const QQuaternion& rotation,
                                const QVector3D& pivot);

    // Size edits of existing supports, re-shaping the parts so that they stay joined. A node of
    // the wrong kind is left alone; none of them signals or redraws.
    void updateTouchPointSize(float radius, KivoSupportInstance* node);
    void updateHeadLength(float length, KivoSupportInstance* node);
    // From the part upward through every branch above it.
    void updateBodyRadius(float radius, KivoSupportInstance* node);
    void updateBodyRadius(float radius, KivoSupportTreeData* record);
    void updateTouchHeadRate(float ratio, KivoSupportInstance* node);

    // Rebuilds every model's base for the current base style (not undoable); one redraw.
    void generateAllSupportsBase();
    // The plate box under all bases: min (9999, 9999, 0) and max (-9999, -9999, foot height)
    // when there is none.
    void getFullTrayRect(QVector3D& minimum, QVector3D& maximum) const;

    // Mirrors the node built from the record across the plane X = x (Y = y).
    void updateSupportInstanceByX(QSharedPointer<KivoSupportTreeData> record, float x) override;
    void updateSupportInstanceByY(QSharedPointer<KivoSupportTreeData> record, float y) override;

    // Building nodes from records. Nodes are hung in `group` and returned in creation order;
    // nothing is recorded in the manager's maps. With a model the nodes are numbered after the
    // model's existing nodes.
    spSupportInstanceList generateSupportInstance(KivoModelInstance* instance, QSharedPointer<KivoGroup>& group,
                                                  QVector<QSharedPointer<KivoSupportTreeData>>& records);
    spSupportInstanceList generateSupportInstance(QSharedPointer<KivoGroup>& group,
                                                  QVector<QSharedPointer<KivoSupportTreeData>>& records);
    // Connection records bracing the new body to the nearest standing body of the model; empty
    // when there is none. Needs a current OpenGL context (segment tests against the model).
    QVector<QSharedPointer<KivoSupportTreeData>> generateSupportsConn(KivoModelInstance* instance,
                                                                      QSharedPointer<KivoSupportTreeData> body);
    // The zigzag of struts between two bodies, from `from` on bodyA to `to` on bodyB, climbing
    // until a point would reach the top of its body. Bounded: ends when the bodies stand
    // (nearly) at the same place and after a fixed number of steps.
    void generateSupportConnection(KivoModelInstance* instance, QVector3D& from, QVector3D& to,
                                   KivoSupportTreeData* bodyA, KivoSupportTreeData* bodyB,
                                   QVector<QSharedPointer<KivoSupportTreeData>>& out);
    // Whether the segment a-b passes through the model (off-screen test; needs a current context).
    void calcIsInersectByTwoPts(KivoModelInstance* instance, QVector3D a, QVector3D b, float viewWidth, bool& collision,
                                KivoConflictVisitor::OBSERVATION_MODE mode);
    // Appends the record's node and, depth first, the nodes of every record above it.
    void findAllPresSupport(QSharedPointer<KivoSupportTreeData>& record,
                            QList<QSharedPointer<KivoSupportInstance>>& out);
    // Appends every node of the tree that holds the record.
    void findAllNextAndPresSupports(QSharedPointer<KivoSupportTreeData>& record,
                                    QList<QSharedPointer<KivoSupportInstance>>& out);

    // Looks.
    void onUpdateSupportColorByOperateMode(int mode);
    void onGeneralModelChangeColor();
    void onAutoSupportChangeColor();
    void changeSupportTransparentValue();
    void changeSelectedAttribute(spSupportInstanceList list);
    void changeUnselecteAttribute(spSupportInstanceList list);
    void resetSelectedAttribute(const spSupportInstanceList& list);
    void resetSelectedAttribute(KivoModelInstance* instance);
    void resetSelectedAttribute(const KivoSupportListMap& lists);
    void resetAllSelectedAttribute();
    void resetAllSupportAttribute();
    // Empties the support selection (redo and undo of the show-state command).
    virtual void changeSupportState();

    // Selection (support editing mode).
    void onSelectedSupport(KivoSupportInstance* node) override;
    void onInternalDeselectSupport() override;
    bool hasSelectedThisSupport(KivoSupportInstance* node) const;
    void beginBoxSelecteSupports() override;
    void boxSelectingSupports(QVector<KivoSupportInstance*> nodes) override;
    void endBoxSelecteSupports() override;

    // Click-to-add: one support whose touch point is `point` on the model. The normal is written
    // back when it is tilted. Refuses silently (nothing pushed) when the head would end lower than
    // the body radius, the ray test finds an invalid point, or the temporary context cannot be
    // made current. No context is current afterwards.
    void onAddSupport(KivoModelInstance* instance, QVector3D& point, QVector3D& normal,
                      QOpenGLContext* context) override;
    // A ray test against the model's faces (needs a current context); `hitPoint` is kept when the
    // ray hits nothing.
    void calcPositionByPtAndDire(KivoModelInstance* instance, QVector3D start, QVector3D direction, float viewWidth,
                                 float length, bool& invalidPoint, bool& hit, QVector3D& hitPoint,
                                 QVector3D& faceNormal, KivoIntersectFaceVisitor::OBSERVATION_MODE mode);
    // Where a body from the joint, leaning away from the model's centre by `angle` degrees,
    // meets the plate; `foot` is kept when the line runs along the plate.
    void rotateSupport(KivoModelInstance* instance, QVector3D joint, QVector3D& foot, float angle);

    // Manual editing (support editing mode). The view calls these from its mouse and key handlers.
    // Of int type, so that a number that names no direction is a value the turn refuses rather
    // than undefined behaviour.
    enum Direction : int
    {
        DIRECTION_UP = 0,
        DIRECTION_DOWN = 1,
        DIRECTION_LEFT = 2,
        DIRECTION_RIGHT = 3
    };
    // Takes hold of the support by the pressed part: chooses the nodes that move together,
    // remembers the reference record and the struts of the support's body. A body, strut or base
    // changes nothing; a support of no model can only be held by its foot.
    void onBeginSelectedSupportInEditMode(KivoSupportInstance* part) override;
    // The moving group per model, and its copy as the press built it.
    KivoSupportListMap getDraggedSupports() const;
    KivoSupportListMap getPressedSupports() const;
    int pressedType() const;
    QVector3D pressedStartPoint() const;
    QVector3D pressedDirection() const;
    QVector3D pressedEndPoint() const;
    float pressedStartRadius() const;
    float pressedEndRadius() const;
    KivoSupportConnectionMap getOneSupportConnectionMap() const;
    KivoSupportConnectionMap getAnotherSupportConnectionMap() const;

    // Turn every selected head 5 degrees about its touch point (arrow keys). Not undoable.
    // The view reaches these through KivoSupportEditOperations.
    void onHeadToUp() override;
    void onHeadToDown() override;
    void onHeadToLeft() override;
    void onHeadToRigth() override;
    // Escape in support editing: drops the support being drawn with the mouse.
    void onCancelDragingGenerateSupport() override;
    // The axis that turns a head direction `v` toward the guide direction of `d`; `axis` is left
    // unchanged for an unknown direction or a NaN component.
    static void getRotateAxis(Direction d, QVector3D& axis, QVector3D v);
    // Cuts the struts of one record out of its model's group and out of both strut lists.
    void onRemoveBodySupportConntions(QSharedPointer<KivoSupportTreeData> record);

    // Drag steps: over the model under the cursor (the normal may be turned in place; false when
    // nothing may move), and elsewhere (on the plate when `onPlate`, else in empty space).
    bool modifySelectedSupports_DraggingOnModel(KivoModelInstance* instance, QVector3D point,
                                                QVector3D& normal) override;
    void modifySelectedFootSupports_DraggingOnTray(QVector3D point, bool onPlate) override;
    // Records the far side of the held support's struts; called after every drag step.
    void removeConnection() override;
    bool supportsDragged() const;
    // The release. `point` and `normal` are those of the last drag step, `onModel` whether it was
    // over a model, `platePoint` the last point the cursor had on the plate. A drag that ends on a
    // model or the plate becomes one undo step; a lower end released in empty space deletes the
    // whole support (one undo step that brings it back whole).
    void endEditSupport(const QVector3D& point, const QVector3D& normal, bool onModel,
                        const QVector3D& platePoint) override;
    // The release in the Advanced style: nothing changes without a drag step.
    void onEndSelectedSupportCustormerMode(QVector3D point, QVector3D normal, bool onModel,
                                           QVector3D platePoint) override;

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
    void onInternalTouchPointToFoot(KivoModelInstance* instance, spSupportInstanceList takeOut,
                                    spSupportInstanceList putIn, QVector3D platePoint);
    void onFootToInternalTouchPoint(KivoModelInstance* instance, spSupportInstanceList takeOut,
                                    spSupportInstanceList putIn, QVector3D touchPosition, QVector3D jointPosition);
    // Turns a normal flatter than 30 degrees to 30 degrees beyond the horizontal toward `reference`
    // ((0, 0, -1) for top ends, (0, 0, 1) for internal touch points). Returns the angle beyond the
    // horizontal before the turn.
    static float turnFlatNormal(QVector3D& normal, const QVector3D& reference, bool internal);
    // Cut and restore the struts a drag recorded; each strut is handled once however often it
    // was recorded.
    void deleteSupportConnectionWhenBeginDrag(const KivoSupportConnectionMap& one,
                                              const KivoSupportConnectionMap& another);
    void recoverSupportConnectionWhenEndDrag(const KivoSupportConnectionMap& one,
                                             const KivoSupportConnectionMap& another);

    // Deletes the selected support parts as one undo step.
    void onDeletedSelectedSupportInstance();

    // Drawing a new support with the mouse (Advanced edit style). A start builds a temporary
    // support whose nodes hang directly under the container; the moves reshape it, landing its
    // lower end on a model or on the plate (each landing is one undo step at once) or aiming it at
    // another support; the release commits, connects or discards it. None of the starts, moves or
    // releases asks for a redraw: the view redraws after every event.
    // A start on a face turned upward (more than 1e-5 radian above the horizontal) is refused.
    void onDragingStart_GenSup_fromModel(KivoModelInstance* model, QVector3D point, QVector3D normal) override;
    // The second argument is not used.
    void onDragingStart_GenSup_fromTray(QVector3D point, KivoSupportInstance* support) override;
    // `point` is the hit on the body `support`; the new body starts on its axis.
    void onDragingStart_GenSup_fromSupport(KivoSupportInstance* support, QVector3D point) override;
    // The press starts a rubber band instead of a drawing.
    void onDragingStart_Select_fromTray() override;
    // A release without movement: as Escape (the temporary nodes still hanging directly under
    // the container go, whatever a landing's command placed stays), but the drawing flag stays.
    void onEndNoDragMouse() override;
    // The cursor over `model` at `point` with surface `normal`; `support` is the support hit in
    // front of the model (or null) and `supportPoint` the hit on it.
    void onDraging_GenSup_OnModel(KivoModelInstance* model, QVector3D point, QVector3D normal,
                                  KivoSupportInstance* support, QVector3D supportPoint) override;
    // The cursor over no model: `platePoint` is where the line of sight meets the plate (or the
    // projector's point for a miss), `onPlate` whether it lies on the plate.
    void onDraging_GenSup_OnTray(QVector3D platePoint, bool onPlate, KivoSupportInstance* support,
                                 QVector3D supportPoint) override;
    void onDragingEnd_GenSup_OnModel(KivoModelInstance* model) override;
    void onDragingEnd_GenSup_OnTray(QVector3D platePoint, bool onPlate) override;
    // Both arguments are unused: the snap target of the last move decides.
    void onDragingEnd_GenSup_onSupport(KivoSupportInstance* support, QVector3D supportPoint) override;
    // The point under the cursor on the screen-facing plane through `anchor`, its height corrected
    // for the view tilt. When the view looks (nearly) straight down the height cannot be told: the
    // projected point comes back uncorrected.
    QVector3D computeLineAndPlaneIntersection(QVector3D anchor);
    // Landings of a drawing from a model: the body's lower end on the model (a foot standing
    // below it is replaced), and on the plate (a lower end on the model is replaced). Each pushes
    // one undo step.
    void onAddInternalTouchPointOnModel(KivoSupportTreeData* body, QVector3D point, QVector3D normal);
    void onUpdateFootPositionOnModel_dragging(KivoSupportTreeData* foot, QVector3D point, QVector3D normal);
    void onAddFootOnModel_draggingGen(KivoSupportTreeData* body, QVector3D platePoint);
    void onUpdateChangeIntTouchToFoot_draggingGen(KivoSupportTreeData* lowerEnd, QVector3D platePoint);
    // The temporary support of a drawing in progress (null or empty when none).
    KivoSupportListMap getModelDragSupports() const;
    spSupportInstanceList getTrayDragSupports() const;
    spSupportInstanceList getSupportDragSupports() const;

    // Bodies of the support undo commands. The four size bodies apply `values`, or, when `exact`
    // holds records, put those records back as it keeps them (the size edit's own undo and redo);
    // either way they report the sizes of the first entry's support.
    virtual void internalAddSupportByInstance(KivoSupportGroupMap& groups, KivoSupportListMap& lists);
    virtual void internalRemoveSupportGroupsList(KivoSupportGroupMap& groups, KivoSupportListMap& lists);
    virtual void onInternalSelectedSupport(KivoModelInstance* instance, KivoSupportListPtr& list);
    virtual void onInternalResetAndClearSelectedSupport();
    virtual void onInternalBoxSeleteSupport(KivoSupportListMap selection);
    virtual void onInternalChangedSupportTouchPoint(QMap<KivoSupportInstance*, float> values,
                                                    const SupportSizeSnapshot& exact = SupportSizeSnapshot());
    virtual void onInternalChangedHeadLength(QMap<KivoSupportInstance*, float> values,
                                             const SupportSizeSnapshot& exact = SupportSizeSnapshot());
    virtual void onInternalChangedSupportBodyRadius(QMap<KivoSupportInstance*, float> values,
                                                    const SupportSizeSnapshot& exact = SupportSizeSnapshot());
    virtual void onInternalChangedSupportTouchHeadRate(QMap<KivoSupportInstance*, float> values,
                                                       const SupportSizeSnapshot& exact = SupportSizeSnapshot());
    virtual void onInternalEditAddSupports(KivoSupportGroupMap groups, KivoSupportListMap lists);
    virtual void onInternalEditRemoveSupports(KivoSupportGroupMap groups, KivoSupportListMap lists);
    virtual void onInternalEditKeyDeleteSupports(const DeleteSupportInfo& info);
    virtual void onInternalEditKeyAddSupports(const DeleteSupportInfo& info);
    virtual void onInternalRedoRecoverDragSupport(class EditDragCommandInfo& info);
    virtual void onInternalUndoRecoverDragSupport(class EditDragCommandInfo& info);
    virtual void onInternalRedoCustomDragSingle(KivoSupportListMap supports);
    virtual void onInternalRedoCustomDragSingle(KivoSupportListPtr supports);
    virtual void onInternalUndoCustomDragSingle(KivoSupportListMap supports);
    virtual void onInternalUndoCustomDragSingle(KivoSupportListPtr supports);
    virtual void onInternalLinkDrawnBranch(const QSharedPointer<KivoSupportTreeData>& branch,
                                           const QSharedPointer<KivoSupportTreeData>& stem, bool linked);
    virtual void onInternalTakeOffLandedEnd(const struct DrawnLowerEnd& landed, const QVector3D& aim);
    virtual void onInternalPutBackLandedEnd(const struct DrawnLowerEnd& landed);
    virtual void onInternalRedoCustomDragAttachSupport(const class CustomDragAttachSupportCommandInfo& info);
    virtual void onInternalUndoCustomDragAttachSupport(const class CustomDragAttachSupportCommandInfo& info);
    virtual void onInternalRedoCustomDetachModelSupport(KivoSupportListPtr supports);
    virtual void onInternalUndoCustomDetachModelSupport(KivoSupportListPtr supports);
    virtual void onInternalRedoCustomDragConnection(const class CustomDragConnectionCommandInfo& info);
    virtual void onInternalUndoCustomDragConnection(const class CustomDragConnectionCommandInfo& info);

    // The eight shared looks.
    QSharedPointer<KivoStateSet> editSelectedTransparentStateSet() const;
    QSharedPointer<KivoStateSet> editUnselectedTransparentStateSet() const;
    QSharedPointer<KivoStateSet> editSelectedStateSet() const;
    QSharedPointer<KivoStateSet> editUnselectedStateSet() const;
    QSharedPointer<KivoStateSet> editUnselectedOverrideStateSet() const;
    QSharedPointer<KivoStateSet> generalSelectedStateSet() const;
    QSharedPointer<KivoStateSet> generalUnselectedStateSet() const;
    QSharedPointer<KivoStateSet> sliceModeStateSet() const;

signals:
    void sig_startGenerateSupport();
    void sig_supportChanged();
    void sig_supportEditModeChanged(QString mode);

public slots:
    // Generation results: one model's finished group and nodes, kept pending.
    void onAddSupportsToInstance(KivoModelInstance* inst, spKivoGroup supports, spSupportInstanceList instList);
    // The run ended normally: the pending groups become one undo step.
    void onGenerateSupportCommand();
    // The run ended (also cancelled): pending groups are dropped, the UI delegates are told.
    void onGenerateSupportFinish();
    // Clears the selection and its looks; the shown state is one undo step.
    void onChangeSupportShowState(KivoSupportInstance::SupportShowState state);

protected:
    // Pushes on the stack, or runs the step once without one.
    void push(QUndoCommand* command);
    void requestDraw();
    // sig_supportChanged, then a redraw.
    void notifySupportChanged();

private:
    friend class KivoSupportPart;

    // Fills the looks' state sets; the constructor's last step.
    void initStateSet();

    // The parts that do the work; each is reached by the others through this manager.
    std::unique_ptr<KivoSupportStore> m_store;
    std::unique_ptr<KivoSupportLooks> m_looks;
    std::unique_ptr<KivoSupportSelection> m_selection;
    std::unique_ptr<KivoSupportSizeEdits> m_sizes;
    std::unique_ptr<KivoSupportRecordBuilder> m_builder;
    std::unique_ptr<KivoSupportDeleter> m_deleter;
    std::unique_ptr<KivoSupportDragEditor> m_editor;
    std::unique_ptr<KivoSupportDrawer> m_drawer;

    int m_operationMode = 0;
    QUndoStack* m_pUndoStack = nullptr;
    // A size entry's edits are being gathered into one undo step.
    bool m_sizeEntryOpen = false;
    QVector<KivoUIDelegate*> m_uiDelegates;
    KivoModelInstanceManager::RequestDrawCallBack* m_pRequestDrawCallBack = nullptr;
};
