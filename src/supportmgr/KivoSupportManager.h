#pragma once
#include "KivoModelInstanceManager.h"
#include "KivoSupportListTypes.h"

#include <QObject>
#include <QStringList>

class KivoSupportTreeData;

// The support manager as far as the model registry and the undo commands need it so far: one
// support group (under the support container) and one part list per model, the model selection,
// and the delegate operations of the registry. Every call is written to a call log, so the
// order in which the registry and the commands reach it can be checked. GUI thread only.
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

    // The log of calls, one name per call, with the model's name where one is given.
    QStringList callLog() const { return m_log ? *m_log : m_ownLog; }
    void clearCallLog();
    // Writes into the given list instead of its own (a test's shared log); null goes back.
    void setSharedCallLog(QStringList* log) { m_log = log; }
    // What the support undo commands handed over, one line per call that takes a value map, a
    // list or a list map: the values ("2.5,1"), or the list addresses in hexadecimal.
    QStringList payloadLog() const { return m_payloadLog; }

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
    void updateSupportInstanceByX(QSharedPointer<KivoSupportTreeData> record, float x);
    void updateSupportInstanceByY(QSharedPointer<KivoSupportTreeData> record, float y);
    QVector<KivoModelInstance*> selectedInstances() const { return m_selected; }
    bool hasSupportGroup(KivoModelInstance* instance) const { return m_groups.contains(instance); }

    // Bodies of the support undo commands.
    void internalAddSupportByInstance(KivoSupportGroupMap& groups, KivoSupportListMap& lists);
    void internalRemoveSupportGroupsList(KivoSupportGroupMap& groups, KivoSupportListMap& lists);
    void onInternalSelectedSupport(KivoModelInstance* instance, KivoSupportListPtr& list);
    void onInternalResetAndClearSelectedSupport();
    void changeSupportState();
    void onInternalBoxSeleteSupport(KivoSupportListMap selection);
    void onInternalChangedSupportTouchPoint(QMap<KivoSupportInstance*, float> values);
    void onInternalChangedHeadLength(QMap<KivoSupportInstance*, float> values);
    void onInternalChangedSupportBodyRadius(QMap<KivoSupportInstance*, float> values);
    void onInternalChangedSupportTouchHeadRate(QMap<KivoSupportInstance*, float> values);
    void onInternalEditAddSupports(KivoSupportGroupMap groups, KivoSupportListMap lists);
    void onInternalEditRemoveSupports(KivoSupportGroupMap groups, KivoSupportListMap lists);
    void onInternalEditKeyDeleteSupports(const class DeleteSupportInfo& info);
    void onInternalEditKeyAddSupports(const class DeleteSupportInfo& info);
    void onInternalRedoRecoverDragSupport(class EditDragCommandInfo& info);
    void onInternalUndoRecoverDragSupport(class EditDragCommandInfo& info);
    void onInternalRedoCustomDragSingle(KivoSupportListMap supports);
    void onInternalRedoCustomDragSingle(KivoSupportListPtr supports);
    void onInternalUndoCustomDragSingle(KivoSupportListMap supports);
    void onInternalUndoCustomDragSingle(KivoSupportListPtr supports);
    void onInternalRedoCustomDragAttachSupport(const class CustomDragAttachSupportCommandInfo& info);
    void onInternalUndoCustomDragAttachSupport(const class CustomDragAttachSupportCommandInfo& info);
    void onInternalRedoCustomDetachModelSupport(KivoSupportListPtr supports);
    void onInternalUndoCustomDetachModelSupport(KivoSupportListPtr supports);
    void onInternalRedoCustomDragConnection(const class CustomDragConnectionCommandInfo& info);
    void onInternalUndoCustomDragConnection(const class CustomDragConnectionCommandInfo& info);

signals:
    void sig_supportChanged();
    void sig_supportEditModeChanged(QString mode);

private:
    void record(const QString& call, KivoModelInstance* instance = nullptr);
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
    QStringList m_ownLog;
    QStringList m_payloadLog;
    QStringList* m_log = nullptr;
};
