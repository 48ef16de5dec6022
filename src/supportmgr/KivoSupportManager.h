#pragma once
// The owner of every support in the scene of one 3D work view, as the view, the model registry,
// the panels and the undo commands see it. It implements their interfaces and hands each call to
// the part that does the job: the store (per model the support group and node list, the supports
// of no model, the generation results), the looks, the selection, the geometry (moving, mirroring
// and reshaping parts), the panels' size edits, the record builder (nodes from records,
// click-to-add, zigzag struts), the deleter, the drag editor and the drawer. The parts, and the
// undo stack, redraw callback and UI delegates they share, live in one KivoSupportParts; each
// part owns the state it uses, and a caller that needs one part only holds it (parts().store(),
// parts().drawer(), ...) rather than going through a forwarding call here. Every change a user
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
#include "KivoSupportParts.h"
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
class KivoUIDelegate;
class QOpenGLContext;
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

    // Wiring, done by the view and the work area before the first support operation.
    void setPSupportContainerNode(const QSharedPointer<KivoGroup>& node);
    // The work area's stack (not owned). Without one, commands run once and are dropped.
    void setUndoRedoStack(QUndoStack* stack);
    void setRequestDrawCallBack(KivoModelInstanceManager::RequestDrawCallBack* callBack);
    // No duplicate check: a delegate added twice is told twice. Not owned.
    void addUIDelegate(KivoUIDelegate* delegate);

    // View state, fed by the 3D view.
    // Stores the mode, recolours for it, asks for a redraw (also when nothing is recoloured).
    void setCurrentOperationMode(int mode);
    // The cosine between the camera axis and the downward vertical; sets the transparency.
    void setAngleValue(float value);
    void setScreenPosition(QPoint position) override;
    void setSupportGrowVertical(bool vertical);
    bool getSupportGrowVertical() const override;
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
    // Rebuilds every model's base for the current base style (not undoable); one redraw.
    void generateAllSupportsBase();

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

    // Manual editing (support editing mode). The view calls these from its mouse and key handlers.
    // Takes hold of the support by the pressed part: chooses the nodes that move together,
    // remembers the reference record and the struts of the support's body. A body, strut or base
    // changes nothing; a support of no model can only be held by its foot.
    void onBeginSelectedSupportInEditMode(KivoSupportInstance* part) override;

    // Turn every selected head 5 degrees about its touch point (arrow keys). Not undoable.
    // The view reaches these through KivoSupportEditOperations.
    void onHeadToUp() override;
    void onHeadToDown() override;
    void onHeadToLeft() override;
    void onHeadToRigth() override;
    // Escape in support editing: drops the support being drawn with the mouse.
    void onCancelDragingGenerateSupport() override;

    // Drag steps: over the model under the cursor (the normal may be turned in place; false when
    // nothing may move), and elsewhere (on the plate when `onPlate`, else in empty space).
    bool modifySelectedSupports_DraggingOnModel(KivoModelInstance* instance, QVector3D point,
                                                QVector3D& normal) override;
    void modifySelectedFootSupports_DraggingOnTray(QVector3D point, bool onPlate) override;
    // Records the far side of the held support's struts; called after every drag step.
    void removeConnection() override;
    // The release. `point` and `normal` are those of the last drag step, `onModel` whether it was
    // over a model, `platePoint` the last point the cursor had on the plate. A drag that ends on a
    // model or the plate becomes one undo step; a lower end released in empty space deletes the
    // whole support (one undo step that brings it back whole).
    void endEditSupport(const QVector3D& point, const QVector3D& normal, bool onModel,
                        const QVector3D& platePoint) override;
    // The release in the Advanced style: nothing changes without a drag step.
    void onEndSelectedSupportCustormerMode(QVector3D point, QVector3D normal, bool onModel,
                                           QVector3D platePoint) override;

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
    virtual void onInternalRedoCustomDragAttachSupport(const class CustomDragAttachSupportCommandInfo& info);
    virtual void onInternalUndoCustomDragAttachSupport(const class CustomDragAttachSupportCommandInfo& info);
    virtual void onInternalRedoCustomDetachModelSupport(KivoSupportListPtr supports);
    virtual void onInternalUndoCustomDetachModelSupport(KivoSupportListPtr supports);
    virtual void onInternalRedoCustomDragConnection(const class CustomDragConnectionCommandInfo& info);
    virtual void onInternalUndoCustomDragConnection(const class CustomDragConnectionCommandInfo& info);

    // The parts that do the work, for a caller that needs only one of them. They live as long as
    // the manager.
    KivoSupportParts& parts() const { return *m_parts; }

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

private:
    std::unique_ptr<KivoSupportParts> m_parts;
};
