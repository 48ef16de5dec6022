#pragma once
#include "KivoModelInstanceManager.h"
#include "KivoSupportListTypes.h"

#include <QObject>
#include <QStringList>

class KivoSupportTreeData;

// The support manager as far as the model registry and the undo commands need it so far: one
// support group (under the support container) and one part list per model, the model selection,
// and the delegate operations of the registry. The operations are virtual so that the real
// support panels' manager, and test doubles, can stand in its place. GUI thread only.
class KivoSupportManager : public QObject, public KivoModelInstanceManager::SelectedModelSupportChangedDelegate
{
    Q_OBJECT
public:
    explicit KivoSupportManager(QObject* parent = nullptr);
    ~KivoSupportManager() override;

    void setPSupportContainerNode(const QSharedPointer<KivoGroup>& node) { m_container = node; }
    QSharedPointer<KivoGroup> getPSupportContainerNode() const { return m_container; }
    void setRequestDrawCallBack(KivoModelInstanceManager::RequestDrawCallBack* callBack) { m_drawCallBack = callBack; }
    // The stack on which the removal requests push their commands; not owned.
    void setUndoStack(class QUndoStack* stack) { m_undoStack = stack; }

    // Delegate operations of the model registry.
    void onSelectedChanged(QVector<KivoModelInstance*> instances) override;
    void onSelectedMoving(KivoModelInstance* instance, QVector3D offset) override;
    void onSelectedBeginRotate(KivoModelInstance* instance, const QQuaternion& rotation) override;
    void onSelectedBeginScale(KivoModelInstance* instance) override;
    void onAddSupportToTheInstance(KivoModelInstance* instance, QSharedPointer<KivoGroup>& group,
                                   KivoSupportListPtr& list) override;
    void onRemoveSupportFromInstance(KivoModelInstance* instance) override;
    void onRemoveSupportsFromInstance(QVector<KivoModelInstance*> instances) override;
    void onRemoveSupportsDetached() override;
    void onGetInstanceSupportInfo(KivoModelInstance* instance, QSharedPointer<KivoGroup>& group,
                                  KivoSupportListPtr& list) override;
    KivoBoundingBoxf onGetSelectedBoundingBox() override;
    KivoBoundingBoxf onGetAllBoundingBox() override;

    // The model's support nodes; a new empty list when it has none.
    KivoSupportListPtr getSupportsByInstance(KivoModelInstance* instance);
    // Mirrors the node built from the record across the plane X = x (Y = y).
    virtual void updateSupportInstanceByX(QSharedPointer<KivoSupportTreeData> record, float x);
    virtual void updateSupportInstanceByY(QSharedPointer<KivoSupportTreeData> record, float y);

    // Bodies of the support undo commands.
    virtual void internalAddSupportByInstance(KivoSupportGroupMap& groups, KivoSupportListMap& lists);
    virtual void internalRemoveSupportGroupsList(KivoSupportGroupMap& groups, KivoSupportListMap& lists);
    virtual void onInternalSelectedSupport(KivoModelInstance* instance, KivoSupportListPtr& list);
    virtual void onInternalResetAndClearSelectedSupport();
    virtual void changeSupportState();
    virtual void onInternalBoxSeleteSupport(KivoSupportListMap selection);
    virtual void onInternalChangedSupportTouchPoint(QMap<KivoSupportInstance*, float> values);
    virtual void onInternalChangedHeadLength(QMap<KivoSupportInstance*, float> values);
    virtual void onInternalChangedSupportBodyRadius(QMap<KivoSupportInstance*, float> values);
    virtual void onInternalChangedSupportTouchHeadRate(QMap<KivoSupportInstance*, float> values);
    virtual void onInternalEditAddSupports(KivoSupportGroupMap groups, KivoSupportListMap lists);
    virtual void onInternalEditRemoveSupports(KivoSupportGroupMap groups, KivoSupportListMap lists);
    virtual void onInternalEditKeyDeleteSupports(const class DeleteSupportInfo& info);
    virtual void onInternalEditKeyAddSupports(const class DeleteSupportInfo& info);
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

signals:
    void sig_supportChanged();
    void sig_supportEditModeChanged(QString mode);

private:
    // Pushes on the page's stack, or runs the step at once without one.
    void push(class QUndoCommand* command);
    void requestDraw();

    QSharedPointer<KivoGroup> m_container;
    KivoModelInstanceManager::RequestDrawCallBack* m_drawCallBack = nullptr;
    class QUndoStack* m_undoStack = nullptr;
    KivoSupportGroupMap m_groups;
    KivoSupportListMap m_lists;
    QVector<KivoModelInstance*> m_selected;
    KivoSupportListMap m_selectedSupports;
};
