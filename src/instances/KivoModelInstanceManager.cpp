#include "KivoModelInstanceManager.h"

#include "AddInstanceCommand.h"
#include "DeleteInstanceCommand.h"
#include "DeselectInstanceCommand.h"
#include "HideInstanceCommand.h"
#include "InstancesSelectedInfo.h"
#include "KivoColorSetting.h"
#include "KivoGroup.h"
#include "KivoModelInstance.h"
#include "KivoModelManager.h"
#include "KivoPrinterPropertyManager.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoSupportInstance.h"
#include "KivoSupportManager.h"
#include "KivoSupportTreeData.h"
#include "KivoUIDelegate.h"
#include "MirrorInstanceCommand.h"
#include "NotifyScaleArgs.h"
#include "NotifySelectModelArgs.h"
#include "SelectInstanceCommand.h"
#include "ShowInstanceCommand.h"
#include "Uniform.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QTime>
#include <QUndoStack>

namespace {

const float kPlacementGap = 4.0f;

template <class T>
void registerOnce(QVector<T*>& list, T* item)
{
    if (!list.contains(item))
        list.append(item);
}

template <class T>
void unregisterFirst(QVector<T*>& list, T* item)
{
    const int index = list.indexOf(item);
    if (index >= 0)
        list.remove(index);
}

template <class T>
void removeFirst(QVector<T>& list, const T& item)
{
    const int index = list.indexOf(item);
    if (index >= 0)
        list.remove(index);
}

bool boxesOverlap(const KivoBoundingBoxf& a, const KivoBoundingBoxf& b)
{
    for (int axis = 0; axis < 3; ++axis) {
        if (qMax(a.min[axis], b.min[axis]) > qMin(a.max[axis], b.max[axis]))
            return false;
    }
    return true;
}

// Long names keep their start and their end (often a version or part number).
QString shortened(const QString& name)
{
    return name.left(11) + QStringLiteral("...") + name.right(6);
}

QStringList distinctFilePaths(const KivoModelInstanceManager::EntryList& entries)
{
    QSet<QString> paths;
    for (const KivoModelInstanceManager::EntryPtr& entry : entries)
        paths.insert(entry->filePath);
    return QStringList(paths.begin(), paths.end());
}

} // namespace

KivoModelInstanceManager::KivoModelInstanceManager() = default;

KivoModelInstanceManager::KivoModelInstanceManager(QSharedPointer<KivoGroup> containerNode)
    : instanceContainerNode(std::move(containerNode))
{
}

KivoModelInstanceManager::~KivoModelInstanceManager() = default;

void KivoModelInstanceManager::setInstanceContainerNode(QSharedPointer<KivoGroup> node)
{
    instanceContainerNode = std::move(node);
}

void KivoModelInstanceManager::registerUIDelegate(KivoUIDelegate* delegate)
{
    registerOnce(uiDelegates, delegate);
}

void KivoModelInstanceManager::unregisterUIDelegate(KivoUIDelegate* delegate)
{
    unregisterFirst(uiDelegates, delegate);
}

void KivoModelInstanceManager::registerAllBoundingBoxChangedListener(OnBoundingBoxChangedListener* listener)
{
    registerOnce(allBoundingBoxListeners, listener);
}

void KivoModelInstanceManager::unregisterAllBoundingBoxChangedListener(OnBoundingBoxChangedListener* listener)
{
    unregisterFirst(allBoundingBoxListeners, listener);
}

void KivoModelInstanceManager::registerSelectedBoundingBoxChangedListener(OnBoundingBoxChangedListener* listener)
{
    registerOnce(selectedBoundingBoxListeners, listener);
}

void KivoModelInstanceManager::unregisterSelectedBoundingBoxChangedListener(OnBoundingBoxChangedListener* listener)
{
    unregisterFirst(selectedBoundingBoxListeners, listener);
}

void KivoModelInstanceManager::registerSceneDirtyListener(SceneDirtyListener* listener)
{
    registerOnce(sceneDirtyListeners, listener);
}

void KivoModelInstanceManager::unRegisterSceneDirtyListener(SceneDirtyListener* listener)
{
    unregisterFirst(sceneDirtyListeners, listener);
}

void KivoModelInstanceManager::registerSliceNameListener(NameChangedListener* listener)
{
    registerOnce(sliceNameListeners, listener);
}

void KivoModelInstanceManager::unRegisterSliceNameListener(NameChangedListener* listener)
{
    unregisterFirst(sliceNameListeners, listener);
}

// ---- queries

QVector<QSharedPointer<KivoModelInstance>> KivoModelInstanceManager::getAllInstance() const
{
    QVector<QSharedPointer<KivoModelInstance>> result;
    result.reserve(instanceEntryList.size());
    for (const EntryPtr& entry : instanceEntryList)
        result.append(entry->instance);
    return result;
}

QVector<KivoModelInstance*> KivoModelInstanceManager::getAllInstances() const
{
    return instancesOf(instanceEntryList);
}

QVector<KivoModelInstance*> KivoModelInstanceManager::getSelectedInstance() const
{
    QVector<KivoModelInstance*> result;
    for (const EntryPtr& entry : instanceEntryList) {
        if (entry->selected)
            result.append(entry->instance.data());
    }
    return result;
}

bool KivoModelInstanceManager::hasInstance(QSharedPointer<KivoModelInstance> instance) const
{
    for (const EntryPtr& entry : instanceEntryList) {
        if (entry->instance == instance)
            return true;
    }
    return false;
}

QString KivoModelInstanceManager::getInstanceNameByInstance(KivoModelInstance* instance) const
{
    for (const EntryPtr& entry : instanceEntryList) {
        if (entry->instance.data() == instance)
            return entry->filePath;
    }
    return QString();
}

KivoBoundingBoxf KivoModelInstanceManager::getSelectedInstancesBoundingBox() const
{
    KivoBoundingBoxf box;
    for (const EntryPtr& entry : selectedEntryList)
        box.expandBy(entry->instance->getBoundingBox());
    return box;
}

KivoBoundingBoxf KivoModelInstanceManager::getAllInstancesBoundingBox() const
{
    KivoBoundingBoxf box;
    for (const EntryPtr& entry : instanceEntryList)
        box.expandBy(entry->instance->getBoundingBox());
    return box;
}

// ---- adding and removing

void KivoModelInstanceManager::addInstanceEntryList(const EntryList& entries)
{
    QVector<QSharedPointer<KivoModelInstance>> others = getAllInstance();
    for (const EntryPtr& entry : entries) {
        findInstanceLocation(entry->instance.data(), others);
        entry->selected = false;
        others.append(entry->instance);
    }
    pushAddAndSelect(entries);
}

void KivoModelInstanceManager::addInstanceEntryListWithoutLocation(const EntryList& entries)
{
    for (const EntryPtr& entry : entries)
        entry->selected = false;
    pushAddAndSelect(entries);
}

void KivoModelInstanceManager::addInstanceEntry(QSharedPointer<InstanceEntry> entry)
{
    addInstanceEntryList(EntryList{entry});
}

void KivoModelInstanceManager::addInstanceEntry(QSharedPointer<KivoModelInstance> instance)
{
    EntryPtr entry = EntryPtr::create();
    entry->instance = instance;
    addInstanceEntry(entry);
}

void KivoModelInstanceManager::pushAddAndSelect(const EntryList& entries)
{
    InstancesSelectedInfo info;
    info.oldSelected = selectedEntryList;
    info.newSelected = entries;
    if (undoStack)
        undoStack->beginMacro(QString());
    pushCommand(new AddInstanceCommand(this, entries));
    pushCommand(new SelectInstanceCommand(this, info));
    if (undoStack)
        undoStack->endMacro();
}

void KivoModelInstanceManager::pushCommand(QUndoCommand* command)
{
    if (undoStack) {
        undoStack->push(command);
        return;
    }
    // Without a page stack the change still happens, it just cannot be undone.
    command->redo();
    delete command;
}

QVector3D KivoModelInstanceManager::buildArea()
{
    const QString type = KivoPrinterTypeMgr::getInstance()->getPrinterType();
    return KivoPrinterPropertyManager::getInstance()->getPrinterProperty(type).computeBuildArea();
}

void KivoModelInstanceManager::findInstanceLocation(KivoModelInstance* instance,
                                                    const QVector<QSharedPointer<KivoModelInstance>>& others)
{
    const QVector3D area = buildArea();
    const float width = area.x();
    const float depth = area.y();
    const float height = area.z();

    const float h = instance->getPosition().z();
    instance->setPosition(QVector3D(0.0f, 0.0f, h));
    const KivoBoundingBoxf box = instance->getBoundingBox();
    const float sx = box.max.x() - box.min.x();
    const float sy = box.max.y() - box.min.y();
    if (sx >= width || sy >= depth || others.isEmpty())
        return;

    const auto accepted = [&](float x, float y) {
        if (box.min.z() < 0.0f || box.max.z() > height)
            return false;
        KivoBoundingBoxf candidate = box;
        candidate.min += QVector3D(x, y, 0.0f);
        candidate.max += QVector3D(x, y, 0.0f);
        if (candidate.min.x() < -width / 2 || candidate.max.x() > width / 2 || candidate.min.y() < -depth / 2
            || candidate.max.y() > depth / 2)
            return false;
        for (const QSharedPointer<KivoModelInstance>& other : others) {
            if (boxesOverlap(candidate, other->getBoundingBox()))
                return false;
        }
        return true;
    };

    for (const QSharedPointer<KivoModelInstance>& other : others) {
        const KivoBoundingBoxf o = other->getBoundingBox();
        const float midX = (o.min.x() + o.max.x()) * 0.5f;
        const float midY = (o.min.y() + o.max.y()) * 0.5f;
        const QVector2D candidates[4] = {
            QVector2D(o.min.x() - (sx * 0.5f + kPlacementGap), midY),
            QVector2D(o.max.x() + (sx * 0.5f + kPlacementGap), midY),
            QVector2D(midX, o.max.y() + (sy * 0.5f + kPlacementGap)),
            QVector2D(midX, o.min.y() - (sy * 0.5f + kPlacementGap)),
        };
        for (const QVector2D& c : candidates) {
            if (accepted(c.x(), c.y())) {
                instance->setPosition(QVector3D(c.x(), c.y(), h));
                return;
            }
        }
    }

    // No room beside any model: somewhere on the plate, checked against nothing.
    QRandomGenerator generator(static_cast<quint32>(QTime::currentTime().msec()));
    const int r1 = static_cast<int>(generator.generate() & 0x7FFFFFFF);
    const int r2 = static_cast<int>(generator.generate() & 0x7FFFFFFF);
    const int lowX = static_cast<int>(-width / 2 + sx / 2);
    const int highX = static_cast<int>(width / 2 - sx / 2);
    const int lowY = static_cast<int>(-depth / 2 + sy / 2);
    const int highY = static_cast<int>(depth / 2 - sy / 2);
    const int x = lowX + r1 % (highX - lowX + 1);
    const int y = lowY + r2 % (highY - lowY + 1);
    instance->setPosition(QVector3D(static_cast<float>(x), static_cast<float>(y), h));
}

void KivoModelInstanceManager::removeInstanceEntry(QSharedPointer<InstanceEntry> entry)
{
    removeInstanceEntryList(EntryList{entry});
}

void KivoModelInstanceManager::removeInstanceEntry(QSharedPointer<KivoModelInstance> instance)
{
    for (int i = instanceEntryList.size() - 1; i >= 0; --i) {
        if (instanceEntryList.at(i)->instance == instance) {
            removeInstanceEntry(instanceEntryList.at(i));
            return;
        }
    }
}

void KivoModelInstanceManager::removeInstanceEntryList(const EntryList& entries)
{
    pushCommand(new DeleteInstanceCommand(this, entries));
}

void KivoModelInstanceManager::removeInstanceEntryList(const QVector<QSharedPointer<KivoModelInstance>>& instances)
{
    removeInstanceEntryList(entriesOf(instances));
}

void KivoModelInstanceManager::removeSelectedInstanceEntryList()
{
    removeInstanceEntryList(EntryList(selectedEntryList));
}

void KivoModelInstanceManager::removeAllInstanceEntryList()
{
    removeInstanceEntryList(EntryList(instanceEntryList));
}

void KivoModelInstanceManager::removeDetachSupport()
{
    if (supportChangedDelegate)
        supportChangedDelegate->onRemoveSupportsDetached();
}

void KivoModelInstanceManager::removeSupportGroupsFromAllInstances()
{
    if (supportChangedDelegate)
        supportChangedDelegate->onRemoveSupportsFromInstance(getAllInstances());
}

void KivoModelInstanceManager::removeSupportGroupsFromSelectedInstances()
{
    if (supportChangedDelegate)
        supportChangedDelegate->onRemoveSupportsFromInstance(instancesOf(selectedEntryList));
}

void KivoModelInstanceManager::internalAddInstanceList(const EntryList& entries)
{
    if (instanceEntryList.isEmpty()) {
        for (KivoUIDelegate* delegate : uiDelegates)
            delegate->onHaveModel();
    }
    instanceEntryList += entries;
    for (const EntryPtr& entry : entries) {
        if (entry->selected)
            selectedEntryList.append(entry);
    }
    for (const EntryPtr& entry : entries) {
        if (modelManagerWid)
            modelManagerWid->addModelItem(QFileInfo(entry->filePath).completeBaseName(), entry->instance.data());
        if (instanceContainerNode)
            instanceContainerNode->addChild(entry->instance);
    }
    if (supportChangedDelegate) {
        for (const EntryPtr& entry : entries) {
            if (entry->supportGroup) {
                supportChangedDelegate->onAddSupportToTheInstance(entry->instance.data(), entry->supportGroup,
                                                                  entry->supportInstanceList);
                entry->supportGroup.reset();
                entry->supportInstanceList.reset();
            }
        }
        supportChangedDelegate->onSelectedChanged(instancesOf(selectedEntryList));
    }
    notifyEntriesChanged();
}

// Panels, boxes, names, the dirty mark and a redraw, after entries came or went.
void KivoModelInstanceManager::notifyEntriesChanged()
{
    updateForSelectInstance();
    updateAllBoundingBox();
    updateSelectBoundingBox();
    spawnViewerShowName();
    spawnSliceFileName();
    notifySceneDirty();
    requestRedraw();
}

void KivoModelInstanceManager::internalRemoveInstanceList(const EntryList& entries)
{
    if (supportChangedDelegate) {
        for (const EntryPtr& entry : entries) {
            QSharedPointer<KivoGroup> group;
            KivoSupportListPtr list;
            supportChangedDelegate->onGetInstanceSupportInfo(entry->instance.data(), group, list);
            if (group) {
                entry->supportGroup = group;
                entry->supportInstanceList = list;
            }
        }
    }
    for (const EntryPtr& entry : entries) {
        removeFirst(instanceEntryList, entry);
        removeFirst(selectedEntryList, entry);
        if (instanceContainerNode)
            instanceContainerNode->removeChild(entry->instance);
        if (modelManagerWid)
            modelManagerWid->deleteModelItem(QFileInfo(entry->filePath).completeBaseName(), entry->instance.data());
        if (supportChangedDelegate)
            supportChangedDelegate->onRemoveSupportFromInstance(entry->instance.data());
    }
    if (supportChangedDelegate)
        supportChangedDelegate->onSelectedChanged(instancesOf(selectedEntryList));
    if (instanceEntryList.isEmpty()) {
        for (KivoUIDelegate* delegate : uiDelegates)
            delegate->onNotHaveModel();
    }
    notifyEntriesChanged();
}

// ---- names

void KivoModelInstanceManager::setSceneName(const QString& name)
{
    sceneName = name;
    spawnViewerShowName();
    spawnSliceFileName();
}

void KivoModelInstanceManager::spawnViewerShowName()
{
    QString text;
    if (!sceneName.isEmpty()) {
        const QString name = QFileInfo(sceneName).fileName();
        text = name.length() < 21 ? name : shortened(name);
    } else {
        const QStringList paths = distinctFilePaths(instanceEntryList);
        int taken = 0;
        for (const QString& path : paths) {
            const QString name = QFileInfo(path).fileName();
            if (text.isEmpty()) {
                text = name.length() >= 21 ? shortened(name) : name;
                ++taken;
            } else if (text.length() + name.length() > 19) {
                text += QStringLiteral(", ") + QStringLiteral("and ") + QString::number(paths.size() - taken)
                    + QStringLiteral(" more");
                break;
            } else {
                text += QStringLiteral(", ") + name;
                ++taken;
            }
        }
    }
    if (viewerNameListener)
        viewerNameListener->nameChanged(text);
}

void KivoModelInstanceManager::spawnSliceFileName()
{
    QString text;
    if (!sceneName.isEmpty()) {
        const QString name = QFileInfo(sceneName).completeBaseName();
        text = name.length() < 41 ? name : shortened(name);
    } else {
        const QStringList paths = distinctFilePaths(instanceEntryList);
        int taken = 0;
        for (const QString& path : paths) {
            QString name = QFileInfo(path).completeBaseName();
            if (name.length() >= 41)
                name = shortened(name);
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
    }
    for (NameChangedListener* listener : sliceNameListeners)
        listener->nameChanged(text);
}

// ---- selection

KivoModelInstanceManager::EntryList KivoModelInstanceManager::entriesOf(
    const QVector<KivoModelInstance*>& instances) const
{
    EntryList result;
    for (KivoModelInstance* instance : instances) {
        for (const EntryPtr& entry : instanceEntryList) {
            if (entry->instance.data() == instance)
                result.append(entry);
        }
    }
    return result;
}

KivoModelInstanceManager::EntryList KivoModelInstanceManager::entriesOf(
    const QVector<QSharedPointer<KivoModelInstance>>& instances) const
{
    QVector<KivoModelInstance*> plain;
    plain.reserve(instances.size());
    for (const QSharedPointer<KivoModelInstance>& instance : instances)
        plain.append(instance.data());
    return entriesOf(plain);
}

QVector<KivoModelInstance*> KivoModelInstanceManager::instancesOf(const EntryList& entries)
{
    QVector<KivoModelInstance*> result;
    result.reserve(entries.size());
    for (const EntryPtr& entry : entries)
        result.append(entry->instance.data());
    return result;
}

void KivoModelInstanceManager::selectInstanceWithClear(KivoModelInstance* instance)
{
    if (!instance && selectedEntryList.isEmpty())
        return;
    InstancesSelectedInfo info;
    info.oldSelected = selectedEntryList;
    if (instance)
        info.newSelected = entriesOf(QVector<KivoModelInstance*>{instance});
    pushCommand(new SelectInstanceCommand(this, info));
}

void KivoModelInstanceManager::selectInstance(KivoModelInstance* instance)
{
    InstancesSelectedInfo info;
    info.oldSelected = selectedEntryList;
    info.newSelected = entriesOf(QVector<KivoModelInstance*>{instance});
    pushCommand(new SelectInstanceCommand(this, info));
}

void KivoModelInstanceManager::selectInstances(QVector<KivoModelInstance*> instances)
{
    InstancesSelectedInfo info;
    info.oldSelected = selectedEntryList;
    info.newSelected = entriesOf(instances);
    pushCommand(new SelectInstanceCommand(this, info));
}

void KivoModelInstanceManager::selectInstances(const QVector<QSharedPointer<KivoModelInstance>>& instances)
{
    InstancesSelectedInfo info;
    info.oldSelected = selectedEntryList;
    info.newSelected = entriesOf(instances);
    pushCommand(new SelectInstanceCommand(this, info));
}

void KivoModelInstanceManager::selectAllInstances()
{
    selectInstances(getAllInstances());
}

void KivoModelInstanceManager::deselectAllInstances()
{
    selectInstanceWithClear(nullptr);
}

void KivoModelInstanceManager::deSelectInstance(QSharedPointer<KivoModelInstance> instance)
{
    pushCommand(new DeselectInstanceCommand(this, entriesOf(QVector<QSharedPointer<KivoModelInstance>>{instance})));
}

void KivoModelInstanceManager::deselectInstances(QVector<KivoModelInstance*> instances)
{
    pushCommand(new DeselectInstanceCommand(this, entriesOf(instances)));
}

void KivoModelInstanceManager::deselectInstances(const QVector<QSharedPointer<KivoModelInstance>>& instances)
{
    pushCommand(new DeselectInstanceCommand(this, entriesOf(instances)));
}

void KivoModelInstanceManager::onBeginSelecting()
{
    beginSelectedEntryList = selectedEntryList;
}

void KivoModelInstanceManager::onSelecting(const QVector<KivoModelInstance*>& instances)
{
    internalSelectInstanceList(entriesOf(instances));
}

void KivoModelInstanceManager::onEndSelecting()
{
    if (!isInstanceEntryListEqual(beginSelectedEntryList, selectedEntryList)) {
        InstancesSelectedInfo info;
        info.oldSelected = beginSelectedEntryList;
        info.newSelected = selectedEntryList;
        pushCommand(new SelectInstanceCommand(this, info));
    }
    beginSelectedEntryList.clear();
}

bool KivoModelInstanceManager::isInstanceEntryListEqual(const EntryList& a, const EntryList& b) const
{
    const QSet<InstanceEntry*> setA = [&a] {
        QSet<InstanceEntry*> s;
        for (const EntryPtr& entry : a)
            s.insert(entry.data());
        return s;
    }();
    QSet<InstanceEntry*> setB;
    for (const EntryPtr& entry : b)
        setB.insert(entry.data());
    return setA == setB;
}

void KivoModelInstanceManager::setSelectionColour(KivoModelInstance* instance, bool selected)
{
    const QColor colour = selected ? KivoColorSetting::SELECTED_COLOR : KivoColorSetting::UNSELECTED_COLOR;
    const QVector3D value(static_cast<float>(colour.redF()), static_cast<float>(colour.greenF()),
                          static_cast<float>(colour.blueF()));
    const QSharedPointer<KivoStateSet> stateSet = instance->getOrCreateStateSet();
    stateSet->addUniform(QSharedPointer<Uniform>::create(QStringLiteral("material.ambient"), value), 1);
    stateSet->addUniform(QSharedPointer<Uniform>::create(QStringLiteral("material.diffuse"), value), 1);
}

void KivoModelInstanceManager::internalSelectInstanceList(const EntryList& entries)
{
    const EntryList chosen = entries;
    for (const EntryPtr& entry : selectedEntryList) {
        entry->selected = false;
        setSelectionColour(entry->instance.data(), false);
        if (modelManagerWid)
            modelManagerWid->setSelectStateModelItem(entry->instance.data(), false);
    }
    selectedEntryList.clear();
    for (const EntryPtr& entry : chosen) {
        selectedEntryList.append(entry);
        entry->selected = true;
        setSelectionColour(entry->instance.data(), true);
        if (modelManagerWid)
            modelManagerWid->setSelectStateModelItem(entry->instance.data(), true);
    }
    if (supportChangedDelegate)
        supportChangedDelegate->onSelectedChanged(instancesOf(chosen));
    updateForSelectInstance();
    requestRedraw();
}

void KivoModelInstanceManager::internalDeselectInstanceList(const EntryList& entries)
{
    for (const EntryPtr& entry : entries) {
        removeFirst(selectedEntryList, entry);
        setSelectionColour(entry->instance.data(), false);
        if (modelManagerWid)
            modelManagerWid->setSelectStateModelItem(entry->instance.data(), false);
        entry->selected = false;
    }
    if (supportChangedDelegate)
        supportChangedDelegate->onSelectedChanged(instancesOf(selectedEntryList));
    updateForSelectInstance();
    requestRedraw();
}

// ---- mirroring and visibility

void KivoModelInstanceManager::mirrorInstances(QVector<KivoModelInstance*> instances, int axis)
{
    pushCommand(new MirrorInstanceCommand(this, entriesOf(instances), axis));
}

void KivoModelInstanceManager::mirror(int axis)
{
    pushCommand(new MirrorInstanceCommand(this, selectedEntryList, axis));
}

void KivoModelInstanceManager::showInstances(QVector<KivoModelInstance*> instances)
{
    lastShownEntries = entriesOf(instances);
    pushCommand(new ShowInstanceCommand(this, lastShownEntries));
}

void KivoModelInstanceManager::hideInstances(QVector<KivoModelInstance*> instances)
{
    lastHiddenEntries = entriesOf(instances);
    pushCommand(new HideInstanceCommand(this, lastHiddenEntries));
}

void KivoModelInstanceManager::internalMirrorInstanceList(const EntryList& entries, int axis)
{
    for (const EntryPtr& entry : entries) {
        KivoModelInstance* instance = entry->instance.data();
        switch (axis) {
        case 1:
        case 2:
            instance->setMirrorFlag(instance->getMirrorFlag() ^ axis);
            mirrorSupportByModel(instance, axis);
            break;
        case 4:
            instance->setMirrorFlag(instance->getMirrorFlag() ^ axis);
            if (supportChangedDelegate)
                supportChangedDelegate->onRemoveSupportFromInstance(instance);
            break;
        default:
            break;
        }
        allBoundingBox.expandBy(instance->getBoundingBox());
    }
    notifyAllBoxListeners();
    updateSelectBoundingBox();
    updateAllBoundingBox();
    requestRedraw();
}

void KivoModelInstanceManager::internalShowInstanceList(const EntryList& entries)
{
    if (supportChangedDelegate) {
        for (const EntryPtr& entry : entries) {
            if (entry->supportGroup) {
                supportChangedDelegate->onAddSupportToTheInstance(entry->instance.data(), entry->supportGroup,
                                                                  entry->supportInstanceList);
                entry->supportGroup.reset();
                entry->supportInstanceList.reset();
            }
        }
    }
    for (const EntryPtr& entry : entries) {
        // A model already in the scene would otherwise be drawn, picked and sliced twice.
        if (instanceContainerNode && !instanceContainerNode->containsNode(entry->instance.data()))
            instanceContainerNode->addChild(entry->instance);
        allBoundingBox.expandBy(entry->instance->getBoundingBox());
    }
    if (modelManagerWid)
        modelManagerWid->changeItemsWidgetState(instancesOf(entries), 2);
    notifyAllBoxListeners();
    for (KivoUIDelegate* delegate : uiDelegates)
        delegate->onHaveModel();
    updateSelectBoundingBox();
    spawnViewerShowName();
    spawnSliceFileName();
    requestRedraw();
}

void KivoModelInstanceManager::internalHideInstanceList(const EntryList& entries)
{
    if (supportChangedDelegate) {
        for (const EntryPtr& entry : entries) {
            QSharedPointer<KivoGroup> group;
            KivoSupportListPtr list;
            supportChangedDelegate->onGetInstanceSupportInfo(entry->instance.data(), group, list);
            if (group) {
                entry->supportGroup = group;
                entry->supportInstanceList = list;
            }
        }
    }
    if (modelManagerWid)
        modelManagerWid->changeItemsWidgetState(instancesOf(entries), 0);
    EntryList remaining = instanceEntryList;
    for (const EntryPtr& entry : entries) {
        removeFirst(remaining, entry);
        if (instanceContainerNode)
            instanceContainerNode->removeChild(entry->instance);
        if (supportChangedDelegate)
            supportChangedDelegate->onRemoveSupportFromInstance(entry->instance.data());
    }
    if (supportChangedDelegate)
        supportChangedDelegate->onSelectedChanged(instancesOf(selectedEntryList));
    allBoundingBox.init();
    for (const EntryPtr& entry : remaining)
        allBoundingBox.expandBy(entry->instance->getBoundingBox());
    if (remaining.isEmpty()) {
        for (KivoUIDelegate* delegate : uiDelegates)
            delegate->onNotHaveModel();
    }
    notifyAllBoxListeners();
    updateSelectBoundingBox();
    spawnViewerShowName();
    spawnSliceFileName();
    requestRedraw();
}

// ---- boxes and panels

void KivoModelInstanceManager::updateSelectBoundingBox()
{
    selectedBoundingBox.init();
    selectedModelsBoundingBox.init();
    for (const EntryPtr& entry : selectedEntryList) {
        const KivoBoundingBoxf& box = entry->instance->getBoundingBox();
        if (box.isValid()) {
            selectedBoundingBox.expandBy(box);
            selectedModelsBoundingBox.expandBy(box);
        }
    }
    if (supportChangedDelegate)
        selectedBoundingBox.expandBy(supportChangedDelegate->onGetSelectedBoundingBox());
    if (onSelectedListener)
        onSelectedListener->onSelected(this);
    for (OnBoundingBoxChangedListener* listener : selectedBoundingBoxListeners)
        listener->onChanged(selectedBoundingBox);
}

void KivoModelInstanceManager::updateAllBoundingBox()
{
    allBoundingBox.init();
    for (const EntryPtr& entry : instanceEntryList)
        allBoundingBox.expandBy(entry->instance->getBoundingBox());
    if (supportChangedDelegate)
        allBoundingBox.expandBy(supportChangedDelegate->onGetAllBoundingBox());
    notifyAllBoxListeners();
}

void KivoModelInstanceManager::updateForSelectInstance()
{
    int unitType = 2;
    if (!selectedEntryList.isEmpty()) {
        const QString unit = selectedEntryList.first()->instance->getValueUnit();
        if (unit == QLatin1String("millimeter"))
            unitType = 1;
        else if (unit == QLatin1String("inch"))
            unitType = 0;
        for (const EntryPtr& entry : selectedEntryList) {
            if (entry->instance->getValueUnit() != unit) {
                unitType = 2;
                break;
            }
        }
    }
    updateSelectBoundingBox();
    if (selectedEntryList.isEmpty()) {
        for (KivoUIDelegate* delegate : uiDelegates)
            delegate->onDeselectedModel();
        return;
    }
    scaleRatio = selectedEntryList.size() == 1 ? selectedEntryList.first()->instance->getScale().x() : 1.0f;
    NotifySelectModelArgs args;
    args.position = bottomCentre();
    args.boundingBox = selectedBoundingBox;
    args.scaleRatio = scaleRatio;
    args.unitType = unitType;
    for (KivoUIDelegate* delegate : uiDelegates)
        delegate->onSelectedModel(args);
}

QVector3D KivoModelInstanceManager::bottomCentre() const
{
    const KivoBoundingBoxf& box = selectedModelsBoundingBox;
    // Single precision on purpose: the empty box gives (0, 0, +inf), which the panels expect.
    const float x = (box.min.x() + box.max.x()) * 0.5f;
    const float y = (box.min.y() + box.max.y()) * 0.5f;
    const float z = (box.min.z() + box.max.z()) * 0.5f - (box.max.z() - box.min.z()) * 0.5f;
    return QVector3D(x, y, z);
}

void KivoModelInstanceManager::notifyMovedModel()
{
    const QVector3D position = bottomCentre();
    for (KivoUIDelegate* delegate : uiDelegates)
        delegate->onMovedModel(position);
}

void KivoModelInstanceManager::notifySceneDirty()
{
    for (SceneDirtyListener* listener : sceneDirtyListeners)
        listener->sceneDirtied();
}

void KivoModelInstanceManager::notifyAllBoxListeners()
{
    for (OnBoundingBoxChangedListener* listener : allBoundingBoxListeners)
        listener->onChanged(allBoundingBox);
}

void KivoModelInstanceManager::requestRedraw()
{
    if (requestDrawCallBack)
        requestDrawCallBack->requestDraw();
}

void KivoModelInstanceManager::updateUIForMove()
{
    updateSelectBoundingBox();
    updateAllBoundingBox();
    notifyMovedModel();
    notifySceneDirty();
    requestRedraw();
}

void KivoModelInstanceManager::updateUIForRotate()
{
    updateUIForMove();
}

void KivoModelInstanceManager::updateUIForScale(float ratio)
{
    updateSelectBoundingBox();
    updateAllBoundingBox();
    scaleRatio = ratio;
    NotifyScaleArgs args;
    args.size = selectedBoundingBox.max - selectedBoundingBox.min;
    args.scaleRatio = scaleRatio;
    for (KivoUIDelegate* delegate : uiDelegates)
        delegate->onScaledModel(args);
    notifySceneDirty();
    requestRedraw();
}

void KivoModelInstanceManager::onSupportChanged()
{
    updateAllBoundingBox();
    updateSelectBoundingBox();
    NotifyScaleArgs args;
    args.size = selectedBoundingBox.max - selectedBoundingBox.min;
    args.scaleRatio = scaleRatio;
    const QVector3D position = bottomCentre();
    for (KivoUIDelegate* delegate : uiDelegates) {
        delegate->onScaledModel(args);
        delegate->onMovedModel(position);
    }
    notifySceneDirty();
    requestRedraw();
}

// ---- supports following the models

void KivoModelInstanceManager::getInstanceSupportInfo(KivoModelInstance* instance, QSharedPointer<KivoGroup>& group,
                                                      KivoSupportListPtr& list) const
{
    if (supportChangedDelegate)
        supportChangedDelegate->onGetInstanceSupportInfo(instance, group, list);
}

void KivoModelInstanceManager::internalAddMoveSupportByInstance(KivoModelInstance* instance,
                                                                QSharedPointer<KivoGroup>& group,
                                                                KivoSupportListPtr& list)
{
    if (supportChangedDelegate) {
        supportChangedDelegate->onAddSupportToTheInstance(instance, group, list);
        supportChangedDelegate->onSelectedChanged(instancesOf(selectedEntryList));
    }
    notifySceneDirty();
}

void KivoModelInstanceManager::internalMoveSupportByInstance(KivoModelInstance* instance, QVector3D& offset)
{
    if (supportChangedDelegate)
        supportChangedDelegate->onSelectedMoving(instance, offset);
    notifySceneDirty();
}

void KivoModelInstanceManager::internalMoveSupportByInstance(KivoModelInstance* instance, QVector3D& offset,
                                                             QSharedPointer<KivoGroup>& group,
                                                             KivoSupportListPtr list)
{
    if (!supportChangedDelegate)
        return;
    supportChangedDelegate->onRemoveSupportFromInstance(instance);
    supportChangedDelegate->onAddSupportToTheInstance(instance, group, list);
    supportChangedDelegate->onSelectedMoving(instance, offset);
}

void KivoModelInstanceManager::internalRotateSupportByInstance(KivoModelInstance* instance,
                                                               const QQuaternion& rotation)
{
    if (supportChangedDelegate)
        supportChangedDelegate->onSelectedBeginRotate(instance, rotation);
    notifySceneDirty();
}

void KivoModelInstanceManager::internalRemoveMoveSupportByInstance(KivoModelInstance* instance)
{
    if (supportChangedDelegate)
        supportChangedDelegate->onRemoveSupportFromInstance(instance);
}

void KivoModelInstanceManager::mirrorSupportByModel(KivoModelInstance* instance, int axis)
{
    if (!supportChangedDelegate)
        return;
    QSharedPointer<KivoGroup> group;
    KivoSupportListPtr list;
    supportChangedDelegate->onGetInstanceSupportInfo(instance, group, list);
    if (!list)
        return;
    const QVector3D position = instance->getPosition();
    for (const QSharedPointer<KivoSupportInstance>& support : *list) {
        if (axis == 2)
            supportManager->updateSupportInstanceByY(support->treeRelation(), position.y());
        else if (axis == 1)
            supportManager->updateSupportInstanceByX(support->treeRelation(), position.x());
    }
}

void KivoModelInstanceManager::onRemoveAllSupports()
{
    removeSupportGroupsFromAllInstances();
    removeDetachSupport();
}

void KivoModelInstanceManager::onRemoveAllSupportsOnSelectedModel()
{
    removeSupportGroupsFromSelectedInstances();
}
