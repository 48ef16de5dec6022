/*
 * Keeps the list of placed models and the current selection, and passes each change on to the
 * model list, the scene node and the support side. Requests such as select or hide do not touch
 * the lists themselves: they wrap entries in undo commands and push them. The bodies further down
 * do the actual work on lists, scene and supports. While a model is out of the scene, its supports
 * are parked in its entry and handed back when it returns. The model list, scene node, support
 * side and undo stack may each be null, and that part of the work is then skipped or done without
 * them.
 */
#include "KivoInstanceRegistry.h"

#include "AddInstanceCommand.h"
#include "DeleteInstanceCommand.h"
#include "DeselectInstanceCommand.h"
#include "HideInstanceCommand.h"
#include "InstancesSelectedInfo.h"
#include "KivoColorSetting.h"
#include "KivoGroup.h"
#include "KivoModelInstance.h"
#include "KivoModelListDelegate.h"
#include "SelectInstanceCommand.h"
#include "ShowInstanceCommand.h"
#include "Uniform.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>
#include <QUndoStack>

namespace {

// An entry that is not in the list is ignored, so callers need not check first.
void removeFirstEntry(KivoInstanceRegistry::EntryList& list, const KivoInstanceRegistry::EntryPtr& entry)
{
    const int index = list.indexOf(entry);
    if (index >= 0)
        list.remove(index);
}

// Long names keep their start and their end (often a version or part number).
QString shortenedTitle(const QString& name)
{
    // The result has 11 + 3 + 6 = 20 characters. Callers pass only names of at least 21, so the
    // two ends never overlap.
    return name.left(11) + QStringLiteral("...") + name.right(6);
}

// Several models of one file count once. A set has no fixed order, so the titles built from this
// may name the files in any order.
QStringList distinctFilePaths(const KivoInstanceRegistry::EntryList& entries)
{
    QSet<QString> paths;
    for (const KivoInstanceRegistry::EntryPtr& entry : entries)
        paths.insert(entry->filePath);
    return QStringList(paths.begin(), paths.end());
}

// Gives the entry its list name unless it has one that no placed model uses: the file's complete
// base name, or "name #n" with the smallest n from 2 that is free, so that two models of one file
// are told apart in the list and in what is said about them.
void nameForList(const KivoInstanceRegistry::EntryPtr& entry, QSet<QString>& taken)
{
    // An entry that comes back after a removal still has its name and keeps it, unless another
    // model has taken it since.
    if (entry->listName.isEmpty() || taken.contains(entry->listName)) {
        const QString base = QFileInfo(entry->filePath).completeBaseName();
        entry->listName = base;
        // With "cube" and "cube #2" taken, the loop stops at "cube #3". If "cube #2" has become
        // free, it is used again.
        for (int n = 2; taken.contains(entry->listName); ++n)
            entry->listName = QStringLiteral("%1 #%2").arg(base).arg(n);
    }
    // Recorded at once, so the next entry of the same batch cannot get the same name.
    taken.insert(entry->listName);
}

} // namespace

KivoInstanceRegistry::KivoInstanceRegistry(KivoModelInstanceManager& manager)
    : manager(manager)
{
}

// ---- queries

QVector<QSharedPointer<KivoModelInstance>> KivoInstanceRegistry::allInstances() const
{
    QVector<QSharedPointer<KivoModelInstance>> result;
    result.reserve(entryList.size());
    for (const EntryPtr& entry : entryList)
        result.append(entry->instance);
    return result;
}

// Goes by the flag in each entry and so returns the models in registry order; selectedList holds
// them in the order in which they were selected.
QVector<KivoModelInstance*> KivoInstanceRegistry::selectedInstances() const
{
    QVector<KivoModelInstance*> result;
    for (const EntryPtr& entry : entryList) {
        if (entry->selected)
            result.append(entry->instance.data());
    }
    return result;
}

bool KivoInstanceRegistry::contains(const QSharedPointer<KivoModelInstance>& instance) const
{
    for (const EntryPtr& entry : entryList) {
        if (entry->instance == instance)
            return true;
    }
    return false;
}

// Compares pointers without reading through them, and gives an empty string for a model that is
// not registered. listNameOf works the same way.
QString KivoInstanceRegistry::filePathOf(KivoModelInstance* instance) const
{
    for (const EntryPtr& entry : entryList) {
        if (entry->instance.data() == instance)
            return entry->filePath;
    }
    return QString();
}

QString KivoInstanceRegistry::listNameOf(KivoModelInstance* instance) const
{
    for (const EntryPtr& entry : entryList) {
        if (entry->instance.data() == instance)
            return entry->listName;
    }
    return QString();
}

// The result follows the order of the argument, not of the registry. Models that are not
// registered are dropped silently, so it may be shorter than the argument or empty.
KivoInstanceRegistry::EntryList KivoInstanceRegistry::entriesOf(const QVector<KivoModelInstance*>& instances) const
{
    EntryList result;
    for (KivoModelInstance* instance : instances) {
        for (const EntryPtr& entry : entryList) {
            if (entry->instance.data() == instance)
                result.append(entry);
        }
    }
    return result;
}

KivoInstanceRegistry::EntryList
KivoInstanceRegistry::entriesOf(const QVector<QSharedPointer<KivoModelInstance>>& instances) const
{
    QVector<KivoModelInstance*> plain;
    plain.reserve(instances.size());
    for (const QSharedPointer<KivoModelInstance>& instance : instances)
        plain.append(instance.data());
    return entriesOf(plain);
}

QVector<KivoModelInstance*> KivoInstanceRegistry::instancesOf(const EntryList& entries)
{
    QVector<KivoModelInstance*> result;
    result.reserve(entries.size());
    for (const EntryPtr& entry : entries)
        result.append(entry->instance.data());
    return result;
}

// Compares as sets: the same entries in another order count as the same selection, and repeats do
// not matter.
bool KivoInstanceRegistry::sameEntries(const EntryList& a, const EntryList& b)
{
    const auto entrySet = [](const EntryList& list) {
        QSet<KivoModelInstanceManager::InstanceEntry*> set;
        for (const EntryPtr& entry : list)
            set.insert(entry.data());
        return set;
    };
    return entrySet(a) == entrySet(b);
}

// ---- titles

QString KivoInstanceRegistry::viewerTitle() const
{
    // A named scene gives the title by itself; otherwise the file names are strung together until
    // they get too long.
    QString text;
    if (!sceneName.isEmpty()) {
        const QString name = QFileInfo(sceneName).fileName();
        return name.length() < 21 ? name : shortenedTitle(name);
    }
    const QStringList paths = distinctFilePaths(entryList);
    int taken = 0;
    for (const QString& path : paths) {
        const QString name = QFileInfo(path).fileName();
        if (text.isEmpty()) {
            text = name.length() >= 21 ? shortenedTitle(name) : name;
            ++taken;
        } else if (text.length() + name.length() > 19) {
            // The length test leaves out the separator. With three files whose names have 8
            // characters each, the second fits (8 + 8 = 16) and makes the text 18 long; the third
            // does not (18 + 8 = 26), so ", and 1 more" follows, from 3 - 2.
            text += QCoreApplication::translate("KivoInstanceRegistry", ", and %1 more").arg(paths.size() - taken);
            break;
        } else {
            text += QStringLiteral(", ") + name;
            ++taken;
        }
    }
    return text;
}

QString KivoInstanceRegistry::sliceFileTitle() const
{
    // Like viewerTitle, but built from base names without extension, joined by underscores instead
    // of commas and spaces, and with room for about twice the length.
    QString text;
    if (!sceneName.isEmpty()) {
        const QString name = QFileInfo(sceneName).completeBaseName();
        return name.length() < 41 ? name : shortenedTitle(name);
    }
    const QStringList paths = distinctFilePaths(entryList);
    int taken = 0;
    for (const QString& path : paths) {
        QString name = QFileInfo(path).completeBaseName();
        if (name.length() >= 41)
            name = shortenedTitle(name);
        // The first file always passes, because a name is below 41 characters once shortened; the
        // ending therefore never stands alone. With three names of 20, the first two are taken (20
        // + 20 = 40) and the third becomes "_and_1_more".
        if (text.length() + name.length() >= 41) {
            text += QStringLiteral("_") + QStringLiteral("and_") + QString::number(paths.size() - taken)
                + QStringLiteral("_more");
            break;
        }
        if (!text.isEmpty())
            text += QLatin1Char('_');
        text += name;
        ++taken;
    }
    return text;
}

// ---- supports

void KivoInstanceRegistry::supportInfo(KivoModelInstance* instance, QSharedPointer<KivoGroup>& group,
                                       KivoSupportListPtr& list) const
{
    // Without a support side both arguments stay as the caller passed them, so callers start with
    // null pointers and test the result.
    if (supports)
        supports->onGetInstanceSupportInfo(instance, group, list);
}

void KivoInstanceRegistry::recordSupports(KivoModelInstance* instance, KivoSupportGroupMap& groups,
                                          KivoSupportListMap& lists) const
{
    // An entry is written to both maps even if the model has no supports; the null pointers then
    // record that there were none.
    QSharedPointer<KivoGroup> group;
    KivoSupportListPtr list;
    supportInfo(instance, group, list);
    groups.insert(instance, group);
    lists.insert(instance, list);
}

void KivoInstanceRegistry::removeDetachedSupports()
{
    // This and the next two methods go straight to the support side and push no undo command of
    // their own.
    if (supports)
        supports->onRemoveSupportsDetached();
}

void KivoInstanceRegistry::removeSupportsFromAll()
{
    if (supports)
        supports->onRemoveSupportsFromInstance(instancesOf(entryList));
}

void KivoInstanceRegistry::removeSupportsFromSelected()
{
    if (supports)
        supports->onRemoveSupportsFromInstance(instancesOf(selectedList));
}

void KivoInstanceRegistry::parkSupports(const EntryList& entries)
{
    if (!supports)
        return;
    for (const EntryPtr& entry : entries) {
        QSharedPointer<KivoGroup> group;
        KivoSupportListPtr list;
        supports->onGetInstanceSupportInfo(entry->instance.data(), group, list);
        // Only a group that was found replaces the parked one. If the support side has none for a
        // model that already carries parked supports, those are kept and not overwritten with
        // null.
        if (group) {
            entry->supportGroup = group;
            entry->supportInstanceList = list;
        }
    }
}

void KivoInstanceRegistry::reattachSupports(const EntryList& entries)
{
    // Needs a support side, since it is used here without a test; both callers check first.
    for (const EntryPtr& entry : entries) {
        if (entry->supportGroup) {
            supports->onAddSupportToTheInstance(entry->instance.data(), entry->supportGroup,
                                                entry->supportInstanceList);
            // Cleared after the hand-over, so that a second call does not attach the same supports
            // again.
            entry->supportGroup.reset();
            entry->supportInstanceList.reset();
        }
    }
}

// ---- requests

void KivoInstanceRegistry::push(QUndoCommand* command)
{
    // QUndoStack runs redo() itself while pushing and takes ownership of the command, so the
    // pointer must not be used afterwards. Without a stack both duties fall to this method.
    if (undoStack) {
        undoStack->push(command);
        return;
    }
    // Without a page stack the change still happens, it just cannot be undone.
    command->redo();
    delete command;
}

// The macro makes adding and selecting one undo step. Adding comes first, since the selection
// refers to the new entries; undoing runs in reverse, so the old selection is back before the
// entries go.
void KivoInstanceRegistry::addAndSelect(const EntryList& entries)
{
    InstancesSelectedInfo info;
    // Read before any command runs, because pushing changes the selection at once.
    info.oldSelected = selectedList;
    info.newSelected = entries;
    if (undoStack)
        undoStack->beginMacro(QString());
    push(new AddInstanceCommand(&manager, entries));
    push(new SelectInstanceCommand(&manager, info));
    if (undoStack)
        undoStack->endMacro();
}

void KivoInstanceRegistry::remove(const EntryList& entries)
{
    push(new DeleteInstanceCommand(&manager, entries));
}

void KivoInstanceRegistry::select(const EntryList& entries)
{
    // The given entries replace the whole selection. To extend it, the caller must include the
    // entries already selected.
    InstancesSelectedInfo info;
    info.oldSelected = selectedList;
    info.newSelected = entries;
    push(new SelectInstanceCommand(&manager, info));
}

void KivoInstanceRegistry::selectOnly(KivoModelInstance* instance)
{
    // Clearing an empty selection would only leave an undo step without effect. A null instance
    // with something selected does clear it, and so does an instance that is not registered, as
    // entriesOf then returns nothing.
    if (!instance && selectedList.isEmpty())
        return;
    select(instance ? entriesOf(QVector<KivoModelInstance*>{instance}) : EntryList());
}

void KivoInstanceRegistry::deselect(const EntryList& entries)
{
    push(new DeselectInstanceCommand(&manager, entries));
}

void KivoInstanceRegistry::beginBand()
{
    // Has to be called before the first band call: this is the state that undo returns to,
    // whatever happens during the drag.
    bandStartSelection = selectedList;
}

void KivoInstanceRegistry::band(const QVector<KivoModelInstance*>& instances)
{
    // Applied directly and not through a command, so dragging the band does not fill the undo
    // stack with intermediate selections.
    manager.internalSelectInstanceList(entriesOf(instances));
}

void KivoInstanceRegistry::endBand()
{
    // The whole drag becomes one step from the first selection to the last. A band that ends with
    // the selection it began with leaves none.
    if (!sameEntries(bandStartSelection, selectedList)) {
        InstancesSelectedInfo info;
        info.oldSelected = bandStartSelection;
        info.newSelected = selectedList;
        push(new SelectInstanceCommand(&manager, info));
    }
    // Also lets go of the shared entries, which would otherwise be kept alive until the next band.
    bandStartSelection.clear();
}

void KivoInstanceRegistry::show(const EntryList& entries)
{
    lastShownEntries = entries;
    push(new ShowInstanceCommand(&manager, lastShownEntries));
}

void KivoInstanceRegistry::hide(const EntryList& entries)
{
    lastHiddenEntries = entries;
    push(new HideInstanceCommand(&manager, lastHiddenEntries));
}

// ---- bodies

void KivoInstanceRegistry::insertEntries(const EntryList& entries)
{
    // Names are settled before anything else, because addModelItem below passes them on. Entries
    // already registered keep theirs; only the new ones give way.
    QSet<QString> taken;
    for (const EntryPtr& entry : entryList)
        taken.insert(entry->listName);
    for (const EntryPtr& entry : entries)
        nameForList(entry, taken);
    entryList += entries;
    for (const EntryPtr& entry : entries) {
        // takeEntries leaves this flag alone, so an entry that was selected when it was taken out
        // joins the selection again here.
        if (entry->selected)
            selectedList.append(entry);
    }
    for (const EntryPtr& entry : entries) {
        if (modelList)
            modelList->addModelItem(entry->listName, entry->instance.data());
        if (containerNode)
            containerNode->addChild(entry->instance);
    }
    // Supports come last, when every model is already in the scene, followed by a single selection
    // message for the whole batch.
    if (supports) {
        reattachSupports(entries);
        supports->onSelectedChanged(instancesOf(selectedList));
    }
}

void KivoInstanceRegistry::takeEntries(const EntryList& entries)
{
    // Must come before the loop, which removes the supports from the support side; afterwards
    // there would be nothing left to park. The argument must not be entryList or selectedList
    // itself, since the loop removes from both.
    parkSupports(entries);
    for (const EntryPtr& entry : entries) {
        removeFirstEntry(entryList, entry);
        removeFirstEntry(selectedList, entry);
        if (containerNode)
            containerNode->removeChild(entry->instance);
        // Uses the same name and instance that insertEntries gave to addModelItem, so listName
        // must not change while the model is registered.
        if (modelList)
            modelList->deleteModelItem(entry->listName, entry->instance.data());
        if (supports)
            supports->onRemoveSupportFromInstance(entry->instance.data());
    }
    if (supports)
        supports->onSelectedChanged(instancesOf(selectedList));
}

void KivoInstanceRegistry::showAsSelected(KivoModelInstance* instance, bool selected)
{
    const QColor colour = selected ? KivoColorSetting::SELECTED_COLOR : KivoColorSetting::UNSELECTED_COLOR;
    const QVector3D value(static_cast<float>(colour.redF()), static_cast<float>(colour.greenF()),
                          static_cast<float>(colour.blueF()));
    // The colour goes into the model's own state set, as both the ambient and the diffuse part, so
    // that the whole model changes colour and not just its lit side.
    const QSharedPointer<KivoStateSet> stateSet = instance->getOrCreateStateSet();
    stateSet->addUniform(QSharedPointer<Uniform>::create(QStringLiteral("material.ambient"), value), 1);
    stateSet->addUniform(QSharedPointer<Uniform>::create(QStringLiteral("material.diffuse"), value), 1);
    if (modelList)
        modelList->setSelectStateModelItem(instance, selected);
}

void KivoInstanceRegistry::markSelected(const EntryList& entries)
{
    // A copy: the entries may be the selection itself, which is cleared first.
    const EntryList chosen = entries;
    // All old entries are unmarked before the new ones are marked. An entry in both lists thus
    // ends up selected, with its flag, colour and place in the list agreeing.
    for (const EntryPtr& entry : selectedList) {
        entry->selected = false;
        showAsSelected(entry->instance.data(), false);
    }
    selectedList.clear();
    for (const EntryPtr& entry : chosen) {
        selectedList.append(entry);
        entry->selected = true;
        showAsSelected(entry->instance.data(), true);
    }
    if (supports)
        supports->onSelectedChanged(instancesOf(chosen));
}

void KivoInstanceRegistry::unmarkSelected(const EntryList& entries)
{
    // The argument must not be selectedList itself, which shrinks in this loop. An entry that is
    // not selected does no harm: its flag and colour are just set to unselected again.
    for (const EntryPtr& entry : entries) {
        removeFirstEntry(selectedList, entry);
        showAsSelected(entry->instance.data(), false);
        entry->selected = false;
    }
    if (supports)
        supports->onSelectedChanged(instancesOf(selectedList));
}

void KivoInstanceRegistry::attachShown(const EntryList& entries)
{
    // reattachSupports does not test for a support side. Entries without parked supports pass
    // through it unchanged.
    if (supports)
        reattachSupports(entries);
    for (const EntryPtr& entry : entries) {
        // A model already in the scene would otherwise be drawn, picked and sliced twice.
        if (containerNode && !containerNode->containsNode(entry->instance.data()))
            containerNode->addChild(entry->instance);
    }
    if (modelList)
        modelList->changeItemsWidgetState(instancesOf(entries), 2);
}

KivoInstanceRegistry::EntryList KivoInstanceRegistry::detachHidden(const EntryList& entries)
{
    // Parked first, as in takeEntries, because the loop removes the supports from the support
    // side.
    parkSupports(entries);
    if (modelList)
        modelList->changeItemsWidgetState(instancesOf(entries), 0);
    // Only this copy shrinks. The hidden models stay in entryList and selectedList and keep their
    // names, which is why attachShown has only the scene, the supports and the list items to
    // restore.
    EntryList remaining = entryList;
    for (const EntryPtr& entry : entries) {
        removeFirstEntry(remaining, entry);
        if (containerNode)
            containerNode->removeChild(entry->instance);
        if (supports)
            supports->onRemoveSupportFromInstance(entry->instance.data());
    }
    if (supports)
        supports->onSelectedChanged(instancesOf(selectedList));
    return remaining;
}
