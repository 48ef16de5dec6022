/*
 * Serves as the single entry point to the placed models and passes nearly all work to the parts it
 * owns: the registry for entries and selection, the bounds for boxes, the gestures, the
 * transforms, the placement and the notifier. A request from the interface generally goes to a
 * part, which pushes an undo command; the command calls back into an internal* method here. That
 * method lets the registry change the entries first and then refreshes boxes, titles and
 * listeners, so callers that use the internal* methods directly bypass the undo stack. The parts
 * share state by reference to one another, which fixes the order in which they are built.
 */
#include "KivoModelInstanceManager.h"

#include "KivoInstanceBounds.h"
#include "KivoInstanceGestures.h"
#include "KivoInstanceNotifier.h"
#include "KivoInstancePlacement.h"
#include "KivoInstanceRegistry.h"
#include "KivoInstanceTransforms.h"
#include "KivoModelInstance.h"

// Members are initialised in the order the class declares them, so the declarations must follow
// this same order: each part takes references to ones built before it. Destruction runs in
// reverse, so a part goes before those it refers to. The manager is still under construction when
// it hands out *this, so the parts' constructors must not call back into it.
KivoModelInstanceManager::KivoModelInstanceManager()
    : notifier(std::make_unique<KivoInstanceNotifier>())
    , registry(std::make_unique<KivoInstanceRegistry>(*this))
    , bounds(std::make_unique<KivoInstanceBounds>(*this, *registry, *notifier))
    , gestures(std::make_unique<KivoInstanceGestures>(*this, *registry, *bounds, *notifier))
    , transforms(std::make_unique<KivoInstanceTransforms>(*this, *registry, *bounds, *notifier))
    , placement(std::make_unique<KivoInstancePlacement>(*this, *registry))
{
}

KivoModelInstanceManager::KivoModelInstanceManager(QSharedPointer<KivoGroup> containerNode)
    : KivoModelInstanceManager()
{
    // The delegating constructor has already built the registry by this point, which the setter
    // needs.
    setInstanceContainerNode(std::move(containerNode));
}

// Defined here and not in the class because unique_ptr needs the complete types of the parts to
// delete them, and those headers are included above.
KivoModelInstanceManager::~KivoModelInstanceManager() = default;

// ---- wiring

void KivoModelInstanceManager::setUndoRedoStack(QUndoStack* stack)
{
    // The stack is not owned. Without one, the registry runs each pushed command at once, and
    // there is no undo.
    registry->setUndoStack(stack);
}

void KivoModelInstanceManager::setModelManagerWid(KivoModelListDelegate* widget)
{
    registry->setModelList(widget);
}

void KivoModelInstanceManager::setSupportManager(SupportMirrorDelegate* manager)
{
    // Used solely to mirror supports in X and Y. Finding, adding, moving and removing supports
    // goes through the other delegate, set in setSelectedModelChangedDelegate, so mirroring
    // supports needs both.
    transforms->setSupportMirror(manager);
}

void KivoModelInstanceManager::setInstanceContainerNode(QSharedPointer<KivoGroup> node)
{
    registry->setContainerNode(std::move(node));
}

QSharedPointer<KivoGroup> KivoModelInstanceManager::getInstanceContainerNode() const
{
    return registry->getContainerNode();
}

void KivoModelInstanceManager::setSelectedModelChangedDelegate(SelectedModelSupportChangedDelegate* delegate)
{
    // The registry holds the delegate for the transforms as well, which ask for it on each call.
    // With none set they skip their support steps.
    registry->setSupportDelegate(delegate);
}

void KivoModelInstanceManager::setRequestDrawCallBack(RequestDrawCallBack* callBack)
{
    // A single slot, like the two below: a later call replaces the earlier pointer instead of
    // adding to it.
    notifier->requestDrawCallBack = callBack;
}

void KivoModelInstanceManager::setOnSelectedListener(OnSelectedListener* listener)
{
    notifier->onSelectedListener = listener;
}

void KivoModelInstanceManager::setViewerNameListener(NameChangedListener* listener)
{
    notifier->viewerNameListener = listener;
}

void KivoModelInstanceManager::registerUIDelegate(KivoUIDelegate* delegate)
{
    // The list stores the bare pointer without owning it, so a delegate must be unregistered
    // before it is destroyed, and null must not be registered. The same holds for the listener
    // lists below.
    notifier->uiDelegates.add(delegate);
}

void KivoModelInstanceManager::unregisterUIDelegate(KivoUIDelegate* delegate)
{
    notifier->uiDelegates.remove(delegate);
}

void KivoModelInstanceManager::registerAllBoundingBoxChangedListener(OnBoundingBoxChangedListener* listener)
{
    notifier->allBoxListeners.add(listener);
}

void KivoModelInstanceManager::unregisterAllBoundingBoxChangedListener(OnBoundingBoxChangedListener* listener)
{
    notifier->allBoxListeners.remove(listener);
}

void KivoModelInstanceManager::registerSelectedBoundingBoxChangedListener(OnBoundingBoxChangedListener* listener)
{
    // Separate from the list for the box of all models, although the listener type is the same. A
    // listener that joined both has to leave both.
    notifier->selectedBoxListeners.add(listener);
}

void KivoModelInstanceManager::unregisterSelectedBoundingBoxChangedListener(OnBoundingBoxChangedListener* listener)
{
    notifier->selectedBoxListeners.remove(listener);
}

void KivoModelInstanceManager::registerSceneDirtyListener(SceneDirtyListener* listener)
{
    notifier->sceneDirtyListeners.add(listener);
}

void KivoModelInstanceManager::unRegisterSceneDirtyListener(SceneDirtyListener* listener)
{
    notifier->sceneDirtyListeners.remove(listener);
}

void KivoModelInstanceManager::registerSliceNameListener(NameChangedListener* listener)
{
    // Slice names go to a list of listeners, whereas the viewer name has one slot, although both
    // use the same listener type.
    notifier->sliceNameListeners.add(listener);
}

void KivoModelInstanceManager::unRegisterSliceNameListener(NameChangedListener* listener)
{
    notifier->sliceNameListeners.remove(listener);
}

// ---- queries

const KivoModelInstanceManager::EntryList& KivoModelInstanceManager::getAllInstanceEntryList() const
{
    // A reference to the registry's live list, not a snapshot. Copy it before starting anything
    // that adds or removes entries, as removeAllInstanceEntryList does.
    return registry->entries();
}

QVector<QSharedPointer<KivoModelInstance>> KivoModelInstanceManager::getAllInstance() const
{
    return registry->allInstances();
}

QVector<KivoModelInstance*> KivoModelInstanceManager::getAllInstances() const
{
    // The bare pointers do not keep the instances alive; getAllInstance returns shared pointers
    // for callers that must hold on to them.
    return KivoInstanceRegistry::instancesOf(registry->entries());
}

QVector<KivoModelInstance*> KivoModelInstanceManager::getSelectedInstance() const
{
    return registry->selectedInstances();
}

bool KivoModelInstanceManager::hasInstance(QSharedPointer<KivoModelInstance> instance) const
{
    return registry->contains(instance);
}

QString KivoModelInstanceManager::getInstanceNameByInstance(KivoModelInstance* instance) const
{
    return registry->filePathOf(instance);
}

QString KivoModelInstanceManager::getModelListName(KivoModelInstance* instance) const
{
    return registry->listNameOf(instance);
}

KivoBoundingBoxf KivoModelInstanceManager::getSelectedInstancesBoundingBox() const
{
    return bounds->selectedInstancesBox();
}

KivoBoundingBoxf KivoModelInstanceManager::getAllInstancesBoundingBox() const
{
    return bounds->allInstancesBox();
}

QString KivoModelInstanceManager::getSceneName() const
{
    return registry->getSceneName();
}

const KivoBoundingBoxf& KivoModelInstanceManager::getSelectedBoundingBox() const
{
    // Refers to the box kept by the bounds, which later refreshes change. A caller that wants to
    // compare before and after must copy it.
    return bounds->selectedBox();
}

const KivoBoundingBoxf& KivoModelInstanceManager::getSelectedModelsBoundingBox() const
{
    return bounds->selectedModelsBox();
}

const KivoBoundingBoxf& KivoModelInstanceManager::getAllBoundingBox() const
{
    return bounds->allBox();
}

float KivoModelInstanceManager::getScaleRatio() const
{
    return bounds->scaleRatio();
}

const KivoModelInstanceManager::EntryList& KivoModelInstanceManager::getSelectedEntryList() const
{
    return registry->selectedEntries();
}

const KivoModelInstanceManager::EntryList& KivoModelInstanceManager::getLastShownEntries() const
{
    return registry->lastShown();
}

const KivoModelInstanceManager::EntryList& KivoModelInstanceManager::getLastHiddenEntries() const
{
    return registry->lastHidden();
}

bool KivoModelInstanceManager::isInstanceEntryListEqual(const EntryList& a, const EntryList& b) const
{
    return KivoInstanceRegistry::sameEntries(a, b);
}

void KivoModelInstanceManager::getInstanceSupportInfo(KivoModelInstance* instance, QSharedPointer<KivoGroup>& group,
                                                      KivoSupportListPtr& list) const
{
    // Since both arguments may be left untouched, pass null pointers in and test them afterwards,
    // as mirrorSupports does with the list.
    registry->supportInfo(instance, group, list);
}

// ---- adding and removing

void KivoModelInstanceManager::addInstanceEntryList(const EntryList& entries)
{
    placement->addPlaced(entries);
}

void KivoModelInstanceManager::addInstanceEntryListWithoutLocation(const EntryList& entries)
{
    placement->addInPlace(entries);
}

void KivoModelInstanceManager::addInstanceEntry(QSharedPointer<InstanceEntry> entry)
{
    // Wraps the entry in a list of one so that single and multiple additions take the same path.
    addInstanceEntryList(EntryList{entry});
}

void KivoModelInstanceManager::addInstanceEntry(QSharedPointer<KivoModelInstance> instance)
{
    EntryPtr entry = EntryPtr::create();
    // Just the instance is filled in; whatever else the entry holds keeps its initial value.
    entry->instance = instance;
    addInstanceEntry(entry);
}

void KivoModelInstanceManager::findInstanceLocation(KivoModelInstance* instance,
                                                    const QVector<QSharedPointer<KivoModelInstance>>& others)
{
    // A static helper that works on its arguments, so the registry's entries are not consulted
    // unless the caller passes them in as others.
    KivoInstancePlacement::findInstanceLocation(instance, others);
}

void KivoModelInstanceManager::removeInstanceEntry(QSharedPointer<InstanceEntry> entry)
{
    removeInstanceEntryList(EntryList{entry});
}

void KivoModelInstanceManager::removeInstanceEntry(QSharedPointer<KivoModelInstance> instance)
{
    const EntryList& entries = registry->entries();
    // Searches from the end and removes one entry: with entries A, B, A, asking for A takes the
    // last one. The list overload below instead removes each entry of the instance. An instance
    // that is not found leaves everything as it is.
    for (int i = entries.size() - 1; i >= 0; --i) {
        if (entries.at(i)->instance == instance) {
            removeInstanceEntry(entries.at(i));
            // Must leave at once, because the removal can change the list that entries refers to.
            return;
        }
    }
}

void KivoModelInstanceManager::removeInstanceEntryList(const EntryList& entries)
{
    registry->remove(entries);
}

void KivoModelInstanceManager::removeInstanceEntryList(const QVector<QSharedPointer<KivoModelInstance>>& instances)
{
    removeInstanceEntryList(registry->entriesOf(instances));
}

void KivoModelInstanceManager::removeSelectedInstanceEntryList()
{
    // The copy is deliberate: removing entries changes the selection, and the argument would
    // otherwise be that very list, shrinking while it is being worked through.
    removeInstanceEntryList(EntryList(registry->selectedEntries()));
}

void KivoModelInstanceManager::removeAllInstanceEntryList()
{
    // Copied for the same reason as the selection above, here for the full list.
    removeInstanceEntryList(EntryList(registry->entries()));
}

void KivoModelInstanceManager::removeDetachSupport()
{
    registry->removeDetachedSupports();
}

void KivoModelInstanceManager::removeSupportGroupsFromAllInstances()
{
    registry->removeSupportsFromAll();
}

void KivoModelInstanceManager::removeSupportGroupsFromSelectedInstances()
{
    registry->removeSupportsFromSelected();
}

void KivoModelInstanceManager::onRemoveAllSupports()
{
    // Supports that hang on a model and those that are detached are cleared by separate registry
    // calls, so both are needed to remove them all.
    removeSupportGroupsFromAllInstances();
    removeDetachSupport();
}

void KivoModelInstanceManager::onRemoveAllSupportsOnSelectedModel()
{
    // Detached supports are left alone, as they belong to no selected model.
    removeSupportGroupsFromSelectedInstances();
}

// ---- names

void KivoModelInstanceManager::setSceneName(const QString& name)
{
    // The name has to be stored before the titles are sent, because both are built from it. It is
    // set directly and not through the undo stack.
    registry->setSceneName(name);
    spawnViewerShowName();
    spawnSliceFileName();
}

void KivoModelInstanceManager::spawnViewerShowName()
{
    // The title is built anew from the registry on each call, so this can be called after any
    // change without preparing anything.
    notifier->viewerNameChanged(registry->viewerTitle());
}

void KivoModelInstanceManager::spawnSliceFileName()
{
    notifier->sliceNameChanged(registry->sliceFileTitle());
}

// ---- selection, visibility and mirroring

void KivoModelInstanceManager::selectInstanceWithClear(KivoModelInstance* instance)
{
    registry->selectOnly(instance);
}

void KivoModelInstanceManager::selectInstance(KivoModelInstance* instance)
{
    // The instance is first turned into its entries, since the registry selects entries; an
    // instance with several of them has them all selected.
    registry->select(registry->entriesOf(QVector<KivoModelInstance*>{instance}));
}

void KivoModelInstanceManager::selectInstances(QVector<KivoModelInstance*> instances)
{
    registry->select(registry->entriesOf(instances));
}

void KivoModelInstanceManager::selectInstances(const QVector<QSharedPointer<KivoModelInstance>>& instances)
{
    registry->select(registry->entriesOf(instances));
}

void KivoModelInstanceManager::selectAllInstances()
{
    selectInstances(getAllInstances());
}

void KivoModelInstanceManager::deselectAllInstances()
{
    // Selecting only null is the way to clear the selection, so selectInstanceWithClear has to
    // keep accepting a null pointer.
    selectInstanceWithClear(nullptr);
}

void KivoModelInstanceManager::deSelectInstance(QSharedPointer<KivoModelInstance> instance)
{
    registry->deselect(registry->entriesOf(QVector<QSharedPointer<KivoModelInstance>>{instance}));
}

void KivoModelInstanceManager::deselectInstances(QVector<KivoModelInstance*> instances)
{
    registry->deselect(registry->entriesOf(instances));
}

void KivoModelInstanceManager::deselectInstances(const QVector<QSharedPointer<KivoModelInstance>>& instances)
{
    registry->deselect(registry->entriesOf(instances));
}

void KivoModelInstanceManager::onBeginSelecting()
{
    // The band calls belong together: begin once, then onSelecting for each change of the band,
    // then end. The registry keeps the starting selection for the band between them.
    registry->beginBand();
}

void KivoModelInstanceManager::onSelecting(const QVector<KivoModelInstance*>& instances)
{
    registry->band(instances);
}

void KivoModelInstanceManager::onEndSelecting()
{
    registry->endBand();
}

void KivoModelInstanceManager::mirrorInstances(QVector<KivoModelInstance*> instances, int axis)
{
    // The axis is 1 for X, 2 for Y and 4 for Z, unlike the 0 to 2 of RotateCommand.
    transforms->mirror(registry->entriesOf(instances), axis);
}

void KivoModelInstanceManager::mirror(int axis)
{
    transforms->mirror(registry->selectedEntries(), axis);
}

void KivoModelInstanceManager::showInstances(QVector<KivoModelInstance*> instances)
{
    registry->show(registry->entriesOf(instances));
}

void KivoModelInstanceManager::hideInstances(QVector<KivoModelInstance*> instances)
{
    registry->hide(registry->entriesOf(instances));
}

// ---- mouse gestures

void KivoModelInstanceManager::onBeginMoving()
{
    // The gesture calls come in threes, begin, any number of updates, then end, for moving,
    // rotating and scaling alike.
    gestures->beginMoving();
}

void KivoModelInstanceManager::onMoving(const QVector3D& offset)
{
    gestures->moving(offset);
}

void KivoModelInstanceManager::onEndMoving()
{
    gestures->endMoving();
}

void KivoModelInstanceManager::onBeginRotating()
{
    gestures->beginRotating();
}

void KivoModelInstanceManager::onRotating(const QQuaternion& rotation, bool aroundVerticalAxis)
{
    gestures->rotating(rotation, aroundVerticalAxis);
}

void KivoModelInstanceManager::onEndRotating()
{
    gestures->endRotating();
}

void KivoModelInstanceManager::onBeginScaling()
{
    gestures->beginScaling();
}

void KivoModelInstanceManager::onScaling(const QVector3D& factor)
{
    gestures->scaling(factor);
}

void KivoModelInstanceManager::onEndScaling()
{
    gestures->endScaling();
}

// ---- panel requests

void KivoModelInstanceManager::updateMove(const MoveCommand& command)
{
    // Takes an absolute target for the selection, whereas onMoving takes an offset.
    transforms->updateMove(command);
}

void KivoModelInstanceManager::duplicate()
{
    placement->duplicateSelection();
}

void KivoModelInstanceManager::floor()
{
    placement->dropSelectionToPlate();
}

void KivoModelInstanceManager::updateRotate(const RotateCommand& command)
{
    transforms->updateRotate(command);
}

void KivoModelInstanceManager::resetRotate()
{
    transforms->resetRotate();
}

void KivoModelInstanceManager::updateScale(const ScaleCommand& command)
{
    transforms->updateScale(command);
}

void KivoModelInstanceManager::resetScale()
{
    transforms->resetScale();
}

void KivoModelInstanceManager::updateModelHeight(const float& height)
{
    // The height is that of the bottom of the selected models' box, not of its centre.
    transforms->updateModelHeight(height);
}

void KivoModelInstanceManager::rotateInstance(KivoModelInstance* instance, const QQuaternion& rotation)
{
    // Acts on the given instance and leaves the selection out of it, unlike updateRotate.
    transforms->rotateInstance(instance, rotation);
}

void KivoModelInstanceManager::updateArrange(QMap<KivoModelInstance*, QPair<QVector3D, QQuaternion>>& result)
{
    placement->applyArrangement(result);
}

// ---- refresh

void KivoModelInstanceManager::updateUIForMove()
{
    bounds->refreshAfterMove();
}

void KivoModelInstanceManager::updateUIForRotate()
{
    bounds->refreshAfterRotate();
}

void KivoModelInstanceManager::updateUIForScale(float ratio)
{
    bounds->refreshAfterScale(ratio);
}

void KivoModelInstanceManager::updateSelectBoundingBox()
{
    bounds->updateSelected();
}

void KivoModelInstanceManager::updateAllBoundingBox()
{
    bounds->updateAll();
}

void KivoModelInstanceManager::updateForSelectInstance()
{
    bounds->updateForSelection();
}

void KivoModelInstanceManager::onSupportChanged()
{
    bounds->refreshAfterSupportChange();
}

void KivoModelInstanceManager::refreshAfterEntriesChanged()
{
    // Used after entries were added or removed, so everything that depends on them is brought up
    // to date, and the draw request comes last so that it follows the new boxes and titles.
    bounds->updateForSelection();
    bounds->updateAll();
    bounds->updateSelected();
    // Without a scene name the titles are made from the models' file names, so a change of entries
    // can change them.
    spawnViewerShowName();
    spawnSliceFileName();
    notifier->sceneDirtied();
    notifier->requestDraw();
}

void KivoModelInstanceManager::refreshAfterSelectionChanged()
{
    // A change of selection leaves the entries as they are, so the titles are not rebuilt and no
    // scene-dirty notice is sent.
    bounds->updateForSelection();
    notifier->requestDraw();
}

// ---- bodies of the undo commands

void KivoModelInstanceManager::internalAddInstanceList(const EntryList& entries)
{
    // Has to be tested before the insertion, as the list is no longer empty afterwards. Going from
    // 0 to 3 entries sends the notice; going from 3 to 5 does not.
    if (registry->entries().isEmpty())
        notifier->ui(&KivoUIDelegate::onHaveModel);
    registry->insertEntries(entries);
    refreshAfterEntriesChanged();
}

void KivoModelInstanceManager::internalRemoveInstanceList(const EntryList& entries)
{
    // Here the entries go first and the test follows: taking 2 of 2 sends onNotHaveModel, taking 2
    // of 3 does not.
    registry->takeEntries(entries);
    if (registry->entries().isEmpty())
        notifier->ui(&KivoUIDelegate::onNotHaveModel);
    refreshAfterEntriesChanged();
}

void KivoModelInstanceManager::internalSelectInstanceList(const EntryList& entries)
{
    // The registry must be changed first, because the refresh reads the selection from it.
    registry->markSelected(entries);
    refreshAfterSelectionChanged();
}

void KivoModelInstanceManager::internalDeselectInstanceList(const EntryList& entries)
{
    registry->unmarkSelected(entries);
    refreshAfterSelectionChanged();
}

void KivoModelInstanceManager::internalShowInstanceList(const EntryList& entries)
{
    registry->attachShown(entries);
    // Showing models can only enlarge the box of all models, so it is grown by each new box
    // instead of being worked out again.
    for (const EntryPtr& entry : entries)
        bounds->expandAll(entry->instance->getBoundingBox());
    bounds->notifyAll();
    // Sent each time, even when other models were already in view, so delegates must cope with a
    // repeated notice.
    notifier->ui(&KivoUIDelegate::onHaveModel);
    bounds->updateSelected();
    spawnViewerShowName();
    spawnSliceFileName();
    notifier->requestDraw();
}

void KivoModelInstanceManager::internalHideInstanceList(const EntryList& entries)
{
    const EntryList remaining = registry->detachHidden(entries);
    // A box cannot be shrunk by taking one model out, so it is rebuilt from what stays in view.
    // With models at 0 to 10 and 20 to 30, hiding the second has to bring the range back from 0 to
    // 30 to 0 to 10.
    bounds->resetAll(remaining);
    // Judged by what stays in view, not by whether the registry still has entries.
    if (remaining.isEmpty())
        notifier->ui(&KivoUIDelegate::onNotHaveModel);
    bounds->notifyAll();
    bounds->updateSelected();
    spawnViewerShowName();
    spawnSliceFileName();
    notifier->requestDraw();
}

void KivoModelInstanceManager::internalMirrorInstanceList(const EntryList& entries, int axis)
{
    // No refresh follows here because mirrorEntries ends with its own. Calling this twice with the
    // same arguments restores the mirror flags, but supports removed by a Z mirror do not come
    // back with them.
    transforms->mirrorEntries(entries, axis);
}

void KivoModelInstanceManager::internalAddMoveSupportByInstance(KivoModelInstance* instance,
                                                                QSharedPointer<KivoGroup>& group,
                                                                KivoSupportListPtr& list)
{
    transforms->addSupports(instance, group, list);
}

void KivoModelInstanceManager::internalMoveSupportByInstance(KivoModelInstance* instance, QVector3D& offset)
{
    // Moves the supports the model has now; the overload below first swaps them for the given set
    // and then moves that.
    transforms->moveSupports(instance, offset);
}

void KivoModelInstanceManager::internalMoveSupportByInstance(KivoModelInstance* instance, QVector3D& offset,
                                                             QSharedPointer<KivoGroup>& group, KivoSupportListPtr list)
{
    transforms->replaceAndMoveSupports(instance, offset, group, list);
}

void KivoModelInstanceManager::internalRotateSupportByInstance(KivoModelInstance* instance, const QQuaternion& rotation)
{
    transforms->rotateSupports(instance, rotation);
}

void KivoModelInstanceManager::internalRemoveMoveSupportByInstance(KivoModelInstance* instance)
{
    transforms->removeSupports(instance);
}

void KivoModelInstanceManager::mirrorSupportByModel(KivoModelInstance* instance, int axis)
{
    // Mirrors the supports alone; the model's mirror flag stays as it is, unlike in
    // internalMirrorInstanceList.
    transforms->mirrorSupports(instance, axis);
}

void KivoModelInstanceManager::internalSetUnit(KivoModelInstance* instance, const QString& unit, float unitScale)
{
    // Sets the two values on the instance and stops there: boxes and listeners are not refreshed,
    // so that is left to the caller.
    KivoInstanceTransforms::setUnit(instance, unit, unitScale);
}
