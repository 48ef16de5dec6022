/*
 * Keeps three boxes built from the registry's entries and derives from them what the panels
 * display. Each refresh method recomputes the selection and scene boxes first, then reports size
 * or place, marks the scene dirty and requests a draw. That order matters because bottomCentre and
 * scaleArgs read the stored boxes and ratio instead of computing them afresh.
 */
#include "KivoInstanceBounds.h"

#include "KivoInstanceNotifier.h"
#include "KivoInstanceRegistry.h"
#include "KivoModelInstance.h"
#include "NotifySelectModelArgs.h"

KivoInstanceBounds::KivoInstanceBounds(KivoModelInstanceManager& manager, const KivoInstanceRegistry& registry,
                                       const KivoInstanceNotifier& notifier)
    : manager(manager)
    , registry(registry)
    , notifier(notifier)
{
}

KivoBoundingBoxf KivoInstanceBounds::selectedInstancesBox() const
{
    KivoBoundingBoxf box;
    for (const KivoModelInstanceManager::EntryPtr& entry : registry.selectedEntries())
        box.expandBy(entry->instance->getBoundingBox());
    return box;
}

KivoBoundingBoxf KivoInstanceBounds::allInstancesBox() const
{
    KivoBoundingBoxf box;
    for (const KivoModelInstanceManager::EntryPtr& entry : registry.entries())
        box.expandBy(entry->instance->getBoundingBox());
    return box;
}

void KivoInstanceBounds::updateSelected()
{
    selectedBoundingBox.init();
    selectedModelsBoundingBox.init();
    for (const KivoModelInstanceManager::EntryPtr& entry : registry.selectedEntries()) {
        const KivoBoundingBoxf& box = entry->instance->getBoundingBox();
        // An invalid box is skipped, so such a model leaves both unions as they were.
        if (box.isValid()) {
            selectedBoundingBox.expandBy(box);
            selectedModelsBoundingBox.expandBy(box);
        }
    }
    // Support boxes go into selectedBoundingBox alone. selectedModelsBoundingBox stays without
    // them, so bottomCentre gives the foot of the models and not that of their supports.
    if (registry.supportDelegate())
        selectedBoundingBox.expandBy(registry.supportDelegate()->onGetSelectedBoundingBox());
    notifier.selectedBoxChanged(&manager, selectedBoundingBox);
}

void KivoInstanceBounds::updateAll()
{
    // resetAll empties the box before it adds the models, so the supports have to be joined after
    // it.
    resetAll(registry.entries());
    if (registry.supportDelegate())
        allBoundingBox.expandBy(registry.supportDelegate()->onGetAllBoundingBox());
    notifyAll();
}

void KivoInstanceBounds::expandAll(const KivoBoundingBoxf& box)
{
    allBoundingBox.expandBy(box);
}

void KivoInstanceBounds::resetAll(const EntryList& entries)
{
    allBoundingBox.init();
    for (const KivoModelInstanceManager::EntryPtr& entry : entries)
        allBoundingBox.expandBy(entry->instance->getBoundingBox());
}

void KivoInstanceBounds::notifyAll() const
{
    notifier.allBoxChanged(allBoundingBox);
}

int KivoInstanceBounds::selectionUnitType() const
{
    const EntryList& selected = registry.selectedEntries();
    if (selected.isEmpty())
        return 2;
    const QString unit = selected.first()->instance->getValueUnit();
    int unitType = 2;
    if (unit == QLatin1String("millimeter"))
        unitType = 1;
    else if (unit == QLatin1String("inch"))
        unitType = 0;
    // One differing unit makes the selection mixed: two inch models give 0, an inch and a
    // millimetre model give 2. Models that share some other unit also end at 2.
    for (const KivoModelInstanceManager::EntryPtr& entry : selected) {
        if (entry->instance->getValueUnit() != unit)
            return 2;
    }
    return unitType;
}

void KivoInstanceBounds::updateForSelection()
{
    const EntryList& selected = registry.selectedEntries();
    const int unitType = selectionUnitType();
    // Has to run before the arguments are built, since they read the boxes it refreshes. It runs
    // for an empty selection too, so that the box listeners hear of the change.
    updateSelected();
    if (selected.isEmpty()) {
        notifier.ui(&KivoUIDelegate::onDeselectedModel);
        return;
    }
    // A single model shows its x scale, so a scale of (2, 1, 1) reads as 2; several models start
    // from a neutral 1. With nothing selected the previous ratio stays.
    ratio = selected.size() == 1 ? selected.first()->instance->getScale().x() : 1.0f;
    NotifySelectModelArgs args;
    args.position = bottomCentre();
    args.boundingBox = selectedBoundingBox;
    args.scaleRatio = ratio;
    args.unitType = unitType;
    notifier.ui(&KivoUIDelegate::onSelectedModel, args);
}

QVector3D KivoInstanceBounds::bottomCentre() const
{
    const KivoBoundingBoxf& box = selectedModelsBoundingBox;
    const float x = (box.min.x() + box.max.x()) * 0.5f;
    const float y = (box.min.y() + box.max.y()) * 0.5f;
    // Centre minus half the height is the lower face: a box from z 2 to 12 gives 7 - 5 = 2.
    // Shortening this to min.z would lose the infinite z that the header promises for the empty
    // box.
    const float z = (box.min.z() + box.max.z()) * 0.5f - (box.max.z() - box.min.z()) * 0.5f;
    return QVector3D(x, y, z);
}

void KivoInstanceBounds::notifyMoved() const
{
    notifier.ui(&KivoUIDelegate::onMovedModel, bottomCentre());
}

NotifyScaleArgs KivoInstanceBounds::scaleArgs() const
{
    NotifyScaleArgs args;
    args.size = selectedBoundingBox.max - selectedBoundingBox.min;
    args.scaleRatio = ratio;
    // -1 tells the panels that nothing is selected, which selectionUnitType alone would report as
    // 2, the same as mixed units.
    args.unitType = registry.selectedEntries().isEmpty() ? -1 : selectionUnitType();
    return args;
}

void KivoInstanceBounds::refreshAfterMove()
{
    updateSelected();
    updateAll();
    notifyMoved();
    notifier.sceneDirtied();
    notifier.requestDraw();
}

void KivoInstanceBounds::refreshAfterScale(float newRatio)
{
    updateSelected();
    updateAll();
    // Stored before scaleArgs runs, which copies the ratio into what the panels receive.
    ratio = newRatio;
    notifier.ui(&KivoUIDelegate::onScaledModel, scaleArgs());
    notifier.sceneDirtied();
    notifier.requestDraw();
}

void KivoInstanceBounds::refreshAfterRotate()
{
    updateSelected();
    updateAll();
    notifySizeAndPlace();
    notifier.sceneDirtied();
    notifier.requestDraw();
}

void KivoInstanceBounds::refreshAfterSupportChange()
{
    updateAll();
    updateSelected();
    notifySizeAndPlace();
    notifier.sceneDirtied();
    notifier.requestDraw();
}

void KivoInstanceBounds::notifySizeAndPlace() const
{
    const NotifyScaleArgs args = scaleArgs();
    const QVector3D position = bottomCentre();
    notifier.uiDelegates.forEach([&](KivoUIDelegate* delegate) {
        delegate->onScaledModel(args);
        delegate->onMovedModel(position);
    });
}
