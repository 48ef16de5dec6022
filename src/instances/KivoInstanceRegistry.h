#pragma once
#include "KivoModelInstanceManager.h"

// The registry proper: the entries of the placed models, the selection, the lookups, the scene
// name, and the requests that change them as undo commands (built on the manager, whose internal*
// operations run the bodies below and then refresh the boxes and the listeners). It keeps the
// scene node, the page's model list and the support delegate in step with the entries; it sends
// nothing to the listeners itself. GUI thread only.
class KivoInstanceRegistry
{
public:
    typedef KivoModelInstanceManager::EntryPtr EntryPtr;
    typedef KivoModelInstanceManager::EntryList EntryList;
    typedef KivoModelInstanceManager::SelectedModelSupportChangedDelegate SupportDelegate;

    explicit KivoInstanceRegistry(KivoModelInstanceManager& manager);

    // Wiring; nothing owned but the node.
    void setUndoStack(QUndoStack* stack) { undoStack = stack; }
    void setModelList(KivoModelListDelegate* list) { modelList = list; }
    void setSupportDelegate(SupportDelegate* delegate) { supports = delegate; }
    SupportDelegate* supportDelegate() const { return supports; }
    void setContainerNode(QSharedPointer<KivoGroup> node) { containerNode = std::move(node); }
    QSharedPointer<KivoGroup> getContainerNode() const { return containerNode; }

    // Queries.
    const EntryList& entries() const { return entryList; }
    const EntryList& selectedEntries() const { return selectedList; }
    const EntryList& lastShown() const { return lastShownEntries; }
    const EntryList& lastHidden() const { return lastHiddenEntries; }
    QVector<QSharedPointer<KivoModelInstance>> allInstances() const;
    // Selected entries in entry order (not selection order).
    QVector<KivoModelInstance*> selectedInstances() const;
    bool contains(const QSharedPointer<KivoModelInstance>& instance) const;
    QString filePathOf(KivoModelInstance* instance) const;
    QString listNameOf(KivoModelInstance* instance) const;
    // Every entry of each instance, in the order of the instances.
    EntryList entriesOf(const QVector<KivoModelInstance*>& instances) const;
    EntryList entriesOf(const QVector<QSharedPointer<KivoModelInstance>>& instances) const;
    static QVector<KivoModelInstance*> instancesOf(const EntryList& entries);
    static bool sameEntries(const EntryList& a, const EntryList& b);

    // The scene name and the two titles made from it, or from the models' file names without one.
    QString getSceneName() const { return sceneName; }
    void setSceneName(const QString& name) { sceneName = name; }
    QString viewerTitle() const;
    QString sliceFileTitle() const;

    // The support delegate's group and list of the instance; both left as they came in when it
    // has none or no delegate is set.
    void supportInfo(KivoModelInstance* instance, QSharedPointer<KivoGroup>& group, KivoSupportListPtr& list) const;
    // The same, stored under the instance in both maps (null values when it has none).
    void recordSupports(KivoModelInstance* instance, KivoSupportGroupMap& groups, KivoSupportListMap& lists) const;
    void removeDetachedSupports();
    void removeSupportsFromAll();
    void removeSupportsFromSelected();

    // Requests, each pushed as one undo step (run at once without a stack).
    void push(QUndoCommand* command);
    // Adds the entries and selects exactly them, as one step.
    void addAndSelect(const EntryList& entries);
    void remove(const EntryList& entries);
    void select(const EntryList& entries);
    void selectOnly(KivoModelInstance* instance);
    void deselect(const EntryList& entries);
    void beginBand();
    void band(const QVector<KivoModelInstance*>& instances);
    void endBand();
    void show(const EntryList& entries);
    void hide(const EntryList& entries);

    // Bodies of the manager's internal* operations, the part before the refresh.
    void insertEntries(const EntryList& entries);
    void takeEntries(const EntryList& entries);
    void markSelected(const EntryList& entries);
    void unmarkSelected(const EntryList& entries);
    void attachShown(const EntryList& entries);
    // Returns the entries that stay in view.
    EntryList detachHidden(const EntryList& entries);

private:
    // The supports of the entries, parked on them while they are out of the scene.
    void parkSupports(const EntryList& entries);
    void reattachSupports(const EntryList& entries);
    void showAsSelected(KivoModelInstance* instance, bool selected);

    KivoModelInstanceManager& manager;
    EntryList entryList;
    EntryList selectedList;
    EntryList lastShownEntries;
    EntryList lastHiddenEntries;
    EntryList bandStartSelection;
    QSharedPointer<KivoGroup> containerNode;
    KivoModelListDelegate* modelList = nullptr;
    SupportDelegate* supports = nullptr;
    QUndoStack* undoStack = nullptr;
    QString sceneName;
};
