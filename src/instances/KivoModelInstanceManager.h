#pragma once
#include "IMoveModifyObserver.h"
#include "IRotateModifyObserver.h"
#include "IScaleModifyObserver.h"
#include "ISupportModifyObserver.h"
#include "KivoBoundingBoxf.h"
#include "KivoSupportListTypes.h"

#include <QMap>
#include <QObject>
#include <QPair>
#include <QQuaternion>
#include <QSharedPointer>
#include <QString>
#include <QVector2D>
#include <QVector3D>
#include <QVector>

#include <memory>

class KivoGroup;
class KivoInstanceBounds;
class KivoInstanceGestures;
class KivoInstanceNotifier;
class KivoInstancePlacement;
class KivoInstanceRegistry;
class KivoInstanceTransforms;
class KivoModelInstance;
class KivoModelListDelegate;
class KivoSupportInstance;
class KivoSupportTreeData;
class KivoUIDelegate;
class QUndoStack;

// The registry of the models placed on the build plate: their entries, the selection, the scene
// name and the listeners that follow them. Every change is an undo command pushed on the page's
// stack; the commands call the operations named internal*, which nothing else calls. A mouse
// gesture changes the models live and pushes one command at its end. GUI thread only; a listener
// may register or unregister listeners while being notified (KivoListenerList). No operation
// reports an error.
//
// This class is the face the rest of the application names. The work is done behind it by
// KivoInstanceRegistry (entries, selection, lookups, the bodies of the internal* operations),
// KivoInstanceNotifier (the listeners), KivoInstanceBounds (the boxes and the figures the panels
// show), KivoInstanceGestures (live mouse gestures), KivoInstanceTransforms (committed moves,
// turns, scales and mirrors, and the supports following them) and KivoInstancePlacement (where
// models go on the plate). The internal* operations here run a part's body, then the refresh in
// the order the listeners expect.
class KivoModelInstanceManager : public QObject,
                                 public IMoveModifyObserver,
                                 public IRotateModifyObserver,
                                 public IScaleModifyObserver,
                                 public ISupportModifyObserver
{
    Q_OBJECT
public:
    // One placed model. Shared by the registry, the undo commands and the page; it keeps
    // `selected` while it is out of the registry so that putting it back reselects it.
    struct InstanceEntry
    {
        QSharedPointer<KivoModelInstance> instance;
        QString filePath;
        // The model's name in the model list and in messages: the file's complete base name, and
        // " #n" after it for the n-th model of that name on the plate. Given when the entry is
        // first inserted and kept through undo and redo unless another model took it meanwhile.
        QString listName;
        // While the entry is removed or hidden: its supports, parked for re-attachment.
        QSharedPointer<KivoGroup> supportGroup;
        KivoSupportListPtr supportInstanceList;
        bool selected = false;
    };
    typedef QSharedPointer<InstanceEntry> EntryPtr;
    typedef QVector<EntryPtr> EntryList;

    class OnBoundingBoxChangedListener
    {
    public:
        virtual ~OnBoundingBoxChangedListener() = default;
        virtual void onChanged(const KivoBoundingBoxf& box) = 0;
    };
    class SceneDirtyListener
    {
    public:
        virtual ~SceneDirtyListener() = default;
        virtual void sceneDirtied() = 0;
    };
    class NameChangedListener
    {
    public:
        virtual ~NameChangedListener() = default;
        virtual void nameChanged(const QString& name) = 0;
    };
    class OnSelectedListener
    {
    public:
        virtual ~OnSelectedListener() = default;
        virtual void onSelected(KivoModelInstanceManager* manager) = 0;
    };
    class RequestDrawCallBack
    {
    public:
        virtual ~RequestDrawCallBack() = default;
        virtual void requestDraw() = 0;
    };
    // The support side, which keeps each model's supports in step with the model. Groups and
    // lists are passed by reference; the out-arguments of onGetInstanceSupportInfo stay as they
    // came in when the model has no supports.
    class SelectedModelSupportChangedDelegate
    {
    public:
        virtual ~SelectedModelSupportChangedDelegate() = default;
        virtual void onSelectedChanged(QVector<KivoModelInstance*> instances) = 0;
        virtual void onSelectedMoving(KivoModelInstance* instance, QVector3D offset) = 0;
        virtual void onSelectedBeginRotate(KivoModelInstance* instance, const QQuaternion& rotation) = 0;
        virtual void onSelectedBeginScale(KivoModelInstance* instance) = 0;
        virtual void onAddSupportToTheInstance(KivoModelInstance* instance, QSharedPointer<KivoGroup>& group,
                                               KivoSupportListPtr& list) = 0;
        virtual void onRemoveSupportFromInstance(KivoModelInstance* instance) = 0;
        virtual void onRemoveSupportsFromInstance(QVector<KivoModelInstance*> instances) = 0;
        virtual void onRemoveSupportsDetached() = 0;
        virtual void onGetInstanceSupportInfo(KivoModelInstance* instance, QSharedPointer<KivoGroup>& group,
                                              KivoSupportListPtr& list) = 0;
        virtual KivoBoundingBoxf onGetSelectedBoundingBox() = 0;
        virtual KivoBoundingBoxf onGetAllBoundingBox() = 0;
        // Never called by the registry.
        virtual void onSupportsRefreshed() {}
    };
    // The support side's mirror step: moves one support tree to its mirror image across the
    // plane x = x (or y = y) through the mirrored model's position. The support manager
    // implements it.
    class SupportMirrorDelegate
    {
    public:
        virtual ~SupportMirrorDelegate() = default;
        virtual void updateSupportInstanceByX(QSharedPointer<KivoSupportTreeData> record, float x) = 0;
        virtual void updateSupportInstanceByY(QSharedPointer<KivoSupportTreeData> record, float y) = 0;
    };

    KivoModelInstanceManager();
    explicit KivoModelInstanceManager(QSharedPointer<KivoGroup> containerNode);
    ~KivoModelInstanceManager() override;

    // Wiring. None of these objects is owned; they must outlive the registry.
    void setUndoRedoStack(QUndoStack* stack);
    void setModelManagerWid(KivoModelListDelegate* widget);
    void setSupportManager(SupportMirrorDelegate* manager);
    void setInstanceContainerNode(QSharedPointer<KivoGroup> node);
    QSharedPointer<KivoGroup> getInstanceContainerNode() const;
    void setSelectedModelChangedDelegate(SelectedModelSupportChangedDelegate* delegate);
    // Single listeners; null clears.
    void setRequestDrawCallBack(RequestDrawCallBack* callBack);
    void setOnSelectedListener(OnSelectedListener* listener);
    void setViewerNameListener(NameChangedListener* listener);
    // Listener lists: register appends unless present, unregister removes it. A registered
    // pointer is called without a null test.
    void registerUIDelegate(KivoUIDelegate* delegate);
    void unregisterUIDelegate(KivoUIDelegate* delegate);
    void registerAllBoundingBoxChangedListener(OnBoundingBoxChangedListener* listener);
    void unregisterAllBoundingBoxChangedListener(OnBoundingBoxChangedListener* listener);
    void registerSelectedBoundingBoxChangedListener(OnBoundingBoxChangedListener* listener);
    void unregisterSelectedBoundingBoxChangedListener(OnBoundingBoxChangedListener* listener);
    void registerSceneDirtyListener(SceneDirtyListener* listener);
    void unRegisterSceneDirtyListener(SceneDirtyListener* listener);
    void registerSliceNameListener(NameChangedListener* listener);
    void unRegisterSliceNameListener(NameChangedListener* listener);

    // Queries; none changes anything.
    const EntryList& getAllInstanceEntryList() const;
    QVector<QSharedPointer<KivoModelInstance>> getAllInstance() const;
    QVector<KivoModelInstance*> getAllInstances() const;
    // Selected entries in entry order (not selection order), hidden ones included.
    QVector<KivoModelInstance*> getSelectedInstance() const;
    bool hasSelectedInstance() const { return !getSelectedInstance().isEmpty(); }
    // Hidden entries count.
    bool hasInstance() const { return !getAllInstanceEntryList().isEmpty(); }
    bool hasInstance(QSharedPointer<KivoModelInstance> instance) const;
    // The file path of the first entry of the instance; a null string when there is none.
    QString getInstanceNameByInstance(KivoModelInstance* instance) const;
    // The model's row name in the model list (InstanceEntry::listName); empty for a model not
    // placed.
    QString getModelListName(KivoModelInstance* instance) const;
    // Computed on each call from the models alone (no supports); empty when nothing counts.
    KivoBoundingBoxf getSelectedInstancesBoundingBox() const;
    KivoBoundingBoxf getAllInstancesBoundingBox() const;
    QString getSceneName() const;
    const KivoBoundingBoxf& getSelectedBoundingBox() const;
    const KivoBoundingBoxf& getSelectedModelsBoundingBox() const;
    const KivoBoundingBoxf& getAllBoundingBox() const;
    float getScaleRatio() const;
    const EntryList& getSelectedEntryList() const;
    const EntryList& getLastShownEntries() const;
    const EntryList& getLastHiddenEntries() const;

    // Adding and removing. Adding places the models, adds them and selects exactly them as one
    // undo step; every removal is one undo step, also for an empty list.
    void addInstanceEntryList(const EntryList& entries);
    void addInstanceEntryListWithoutLocation(const EntryList& entries);
    void addInstanceEntry(QSharedPointer<InstanceEntry> entry);
    void addInstanceEntry(QSharedPointer<KivoModelInstance> instance);
    // Sets the instance's position beside the others (or at the plate's centre); pushes nothing.
    void findInstanceLocation(KivoModelInstance* instance, const QVector<QSharedPointer<KivoModelInstance>>& others);
    void removeInstanceEntry(QSharedPointer<InstanceEntry> entry);
    // Nothing when the instance has no entry.
    void removeInstanceEntry(QSharedPointer<KivoModelInstance> instance);
    void removeInstanceEntryList(const EntryList& entries);
    void removeInstanceEntryList(const QVector<QSharedPointer<KivoModelInstance>>& instances);
    void removeSelectedInstanceEntryList();
    void removeAllInstanceEntryList();
    void removeDetachSupport();
    void removeSupportGroupsFromAllInstances();
    void removeSupportGroupsFromSelectedInstances();
    void setSceneName(const QString& name);
    void spawnViewerShowName();
    void spawnSliceFileName();

    // Selection, visibility and mirroring.
    void selectInstanceWithClear(KivoModelInstance* instance);
    void selectInstance(KivoModelInstance* instance);
    void selectInstances(QVector<KivoModelInstance*> instances);
    void selectInstances(const QVector<QSharedPointer<KivoModelInstance>>& instances);
    void selectAllInstances();
    void deselectAllInstances();
    void deSelectInstance(QSharedPointer<KivoModelInstance> instance);
    void deselectInstances(QVector<KivoModelInstance*> instances);
    void deselectInstances(const QVector<QSharedPointer<KivoModelInstance>>& instances);
    // Rubber band: the selection follows the band live and one command is pushed at the end,
    // none when the selection ends as it began.
    void onBeginSelecting();
    void onSelecting(const QVector<KivoModelInstance*>& instances);
    void onEndSelecting();
    // Same set of entries, order and repeats ignored.
    bool isInstanceEntryListEqual(const EntryList& a, const EntryList& b) const;
    // 1 X, 2 Y, 4 Z.
    void mirrorInstances(QVector<KivoModelInstance*> instances, int axis);
    void showInstances(QVector<KivoModelInstance*> instances);
    void hideInstances(QVector<KivoModelInstance*> instances);

    // Mouse gestures: begin on the press, during on each step, end on the release (one command,
    // none when no step came). Without a support delegate the supports are left out.
    void onBeginMoving();
    void onMoving(const QVector3D& offset);
    void onEndMoving();
    void onBeginRotating();
    void onRotating(const QQuaternion& rotation, bool aroundVerticalAxis);
    void onEndRotating();
    void onBeginScaling();
    void onScaling(const QVector3D& factor);
    void onEndScaling();

    // Panel requests, each one undo command. Without a support delegate the supports are left out.
    void updateMove(const MoveCommand& command) override;
    void duplicate() override;
    void floor() override;
    void mirror(int axis) override;
    void updateRotate(const RotateCommand& command) override;
    void resetRotate() override;
    // Refuses a factor that is not finite and positive (nothing pushed).
    void updateScale(const ScaleCommand& command) override;
    void resetScale() override;
    void onRemoveAllSupports() override;
    void onRemoveAllSupportsOnSelectedModel() override;
    void updateModelHeight(const float& height) override;
    void rotateInstance(KivoModelInstance* instance, const QQuaternion& rotation);
    // Pushes only when some placement differs.
    void updateArrange(QMap<KivoModelInstance*, QPair<QVector3D, QQuaternion>>& result);

    // Refresh after an undo command changed transforms.
    void updateUIForMove();
    void updateUIForRotate();
    void updateUIForScale(float ratio);
    void updateSelectBoundingBox();
    void updateAllBoundingBox();
    void updateForSelectInstance();

    // Bodies of the undo commands; nothing else calls them.
    void internalAddInstanceList(const EntryList& entries);
    void internalRemoveInstanceList(const EntryList& entries);
    void internalSelectInstanceList(const EntryList& entries);
    void internalDeselectInstanceList(const EntryList& entries);
    void internalShowInstanceList(const EntryList& entries);
    void internalHideInstanceList(const EntryList& entries);
    void internalMirrorInstanceList(const EntryList& entries, int axis);
    void internalAddMoveSupportByInstance(KivoModelInstance* instance, QSharedPointer<KivoGroup>& group,
                                          KivoSupportListPtr& list);
    void internalMoveSupportByInstance(KivoModelInstance* instance, QVector3D& offset);
    void internalMoveSupportByInstance(KivoModelInstance* instance, QVector3D& offset,
                                       QSharedPointer<KivoGroup>& group, KivoSupportListPtr list);
    void internalRotateSupportByInstance(KivoModelInstance* instance, const QQuaternion& rotation);
    void internalRemoveMoveSupportByInstance(KivoModelInstance* instance);
    // Mirrors the instance's supports across its position's plane for axis 1 (X) or 2 (Y).
    void mirrorSupportByModel(KivoModelInstance* instance, int axis);
    // A unit switch recorded by a scaling command is applied or taken back.
    void internalSetUnit(KivoModelInstance* instance, const QString& unit, float unitScale);
    // The instance's support group and list as the support delegate holds them; both left as
    // they came in when it has none or no delegate is set.
    void getInstanceSupportInfo(KivoModelInstance* instance, QSharedPointer<KivoGroup>& group,
                                KivoSupportListPtr& list) const;

public slots:
    // The supports changed without a model change.
    void onSupportChanged();

private:
    // Panels, boxes, names, the dirty mark and a redraw, after entries came or went.
    void refreshAfterEntriesChanged();
    // The panels and a redraw, after the selection changed.
    void refreshAfterSelectionChanged();

    // Declared in the order they are built: each part uses only those above it.
    std::unique_ptr<KivoInstanceNotifier> notifier;
    std::unique_ptr<KivoInstanceRegistry> registry;
    std::unique_ptr<KivoInstanceBounds> bounds;
    std::unique_ptr<KivoInstanceGestures> gestures;
    std::unique_ptr<KivoInstanceTransforms> transforms;
    std::unique_ptr<KivoInstancePlacement> placement;
};
