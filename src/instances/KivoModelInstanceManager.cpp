#include "KivoModelInstanceManager.h"

#include "AddInstanceCommand.h"
#include "ArrangeInstancesCommand.h"
#include "DeleteInstanceCommand.h"
#include "DeselectInstanceCommand.h"
#include "HideInstanceCommand.h"
#include "InstancesSelectedInfo.h"
#include "KivoGeneralSupportFactory1.h"
#include "KivoColorSetting.h"
#include "KivoGroup.h"
#include "KivoModelInstance.h"
#include "KivoModelListDelegate.h"
#include "KivoPlaneConstraint.h"
#include "KivoPrinterPropertyManager.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoSupportBase.h"
#include "KivoSupportBody.h"
#include "KivoSupportFoot.h"
#include "KivoSupportHead.h"
#include "KivoSupportInstance.h"
#include "KivoSupportJoint.h"
#include "KivoSupportTreeData.h"
#include "KivoTouchSupportInstance.h"
#include "KivoUIDelegate.h"
#include "MirrorInstanceCommand.h"
#include "MoveCommand.h"
#include "MoveInstancesCommand.h"
#include "NotifyScaleArgs.h"
#include "NotifySelectModelArgs.h"
#include "RotateCommand.h"
#include "RotateInstancesCommand.h"
#include "ScaleCommand.h"
#include "ScaleInstancesCommand.h"
#include "SelectInstanceCommand.h"
#include "ShowInstanceCommand.h"
#include "Uniform.h"

#include <QDebug>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QTime>
#include <QUndoStack>

#include <cmath>

namespace {

const float kPlacementGap = 4.0f;
// Smallest scale a drag may leave on any axis.
const float kMinimumScale = 1e-3f;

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
    KivoBoundingBoxf box = instance->getBoundingBox();
    // An empty mesh has the empty box, whose infinite extents would become out-of-range integers
    // below; such a model is placed as the point at its position.
    if (!box.isValid())
        box = KivoBoundingBoxf(instance->getPosition(), instance->getPosition());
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
        if (!supportManager)
            break;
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

// ---- mouse gestures

void KivoModelInstanceManager::onBeginMoving()
{
    hasMoved = false;
    beginPositions.clear();
    beginSupportGroups.clear();
    beginSupportLists.clear();
    for (const EntryPtr& entry : selectedEntryList) {
        KivoModelInstance* instance = entry->instance.data();
        beginPositions.insert(instance, instance->getPosition());
        QSharedPointer<KivoGroup> group;
        KivoSupportListPtr list;
        supportChangedDelegate->onGetInstanceSupportInfo(instance, group, list);
        beginSupportGroups.insert(instance, group);
        beginSupportLists.insert(instance, list);
    }
}

QVector2D KivoModelInstanceManager::clampedPlaneOffset(const QVector2D& offset) const
{
    const QVector3D area = buildArea();
    KivoPlaneConstraint constraint;
    constraint.setConstraintArea(QVector2D(area.x(), area.y()), QVector2D(-area.x(), -area.y()));
    QVector2D clamped = offset;
    constraint.constrain(QVector2D(selectedBoundingBox.max.x(), selectedBoundingBox.max.y()),
                         QVector2D(selectedBoundingBox.min.x(), selectedBoundingBox.min.y()), clamped);
    return clamped;
}

void KivoModelInstanceManager::onMoving(const QVector3D& offset)
{
    hasMoved = true;
    const QVector2D d = clampedPlaneOffset(QVector2D(offset.x(), offset.y()));
    const QVector3D step(d.x(), d.y(), offset.z());
    for (const EntryPtr& entry : selectedEntryList) {
        KivoModelInstance* instance = entry->instance.data();
        instance->setPosition(instance->getPosition() + step);
        if (supportChangedDelegate)
            supportChangedDelegate->onSelectedMoving(instance, step);
    }
    updateSelectBoundingBox();
    updateAllBoundingBox();
    notifyMovedModel();
}

void KivoModelInstanceManager::onEndMoving()
{
    if (!hasMoved)
        return;
    InstancesPositionInfo info;
    info.oldPositions = beginPositions;
    info.oldSupportInfo = beginSupportGroups;
    info.oldSupportInstanceListInfo = beginSupportLists;
    for (const EntryPtr& entry : selectedEntryList) {
        KivoModelInstance* instance = entry->instance.data();
        info.newPositions.insert(instance, instance->getPosition());
        QSharedPointer<KivoGroup> group;
        KivoSupportListPtr list;
        supportChangedDelegate->onGetInstanceSupportInfo(instance, group, list);
        info.newSupportInfo.insert(instance, group);
        info.newSupportInstanceListInfo.insert(instance, list);
    }
    pushCommand(new MoveInstancesCommand(this, info));
    beginSupportGroups.clear();
    beginPositions.clear();
    beginSupportLists.clear();
}

void KivoModelInstanceManager::onBeginRotating()
{
    hasRotated = false;
    supportsDetached = false;
    beginAttitudes.clear();
    beginSupportGroups.clear();
    beginSupportLists.clear();
    for (const EntryPtr& entry : selectedEntryList) {
        KivoModelInstance* instance = entry->instance.data();
        beginAttitudes.insert(instance, instance->getAttitude());
        QSharedPointer<KivoGroup> group;
        KivoSupportListPtr list;
        supportChangedDelegate->onGetInstanceSupportInfo(instance, group, list);
        beginSupportGroups.insert(instance, group);
        beginSupportLists.insert(instance, list);
    }
}

void KivoModelInstanceManager::onRotating(const QQuaternion& rotation, bool aroundVerticalAxis)
{
    if (!hasRotated) {
        if (!aroundVerticalAxis) {
            for (const EntryPtr& entry : selectedEntryList) {
                if (supportChangedDelegate)
                    supportChangedDelegate->onRemoveSupportFromInstance(entry->instance.data());
            }
            supportsDetached = true;
        }
        hasRotated = true;
    }
    if (aroundVerticalAxis) {
        for (const EntryPtr& entry : selectedEntryList) {
            KivoModelInstance* instance = entry->instance.data();
            const QQuaternion target = rotation * beginAttitudes.value(instance);
            const QQuaternion current = instance->getAttitude();
            // QQuaternion::inverted gives the zero quaternion for a (near) zero length.
            const QQuaternion delta = target * current.inverted();
            if (supportChangedDelegate)
                supportChangedDelegate->onSelectedBeginRotate(instance, delta);
        }
    }
    for (const EntryPtr& entry : selectedEntryList) {
        KivoModelInstance* instance = entry->instance.data();
        instance->setAttitude(rotation * beginAttitudes.value(instance, QQuaternion()));
    }
    for (KivoUIDelegate* delegate : uiDelegates)
        delegate->onRotatedModel();
}

void KivoModelInstanceManager::onEndRotating()
{
    if (!hasRotated)
        return;
    InstancesRotateInfo info;
    info.oldAttitudes = beginAttitudes;
    info.oldSupportInfo = beginSupportGroups;
    info.oldSupportInstanceListInfo = beginSupportLists;
    KivoSupportGroupMap noGroups;
    KivoSupportListMap noLists;
    for (const EntryPtr& entry : selectedEntryList) {
        KivoModelInstance* instance = entry->instance.data();
        info.newAttitudes.insert(instance, instance->getAttitude());
        info.oldPositions.insert(instance, instance->getPosition());
        noGroups.insert(instance, QSharedPointer<KivoGroup>());
        noLists.insert(instance, KivoSupportListPtr());
    }
    info.newSupportInfo = supportsDetached ? noGroups : beginSupportGroups;
    info.newSupportInstanceListInfo = supportsDetached ? noLists : beginSupportLists;
    pushCommand(new RotateInstancesCommand(this, info));
    updateForSelectInstance();
    beginSupportGroups.clear();
    beginAttitudes.clear();
}

void KivoModelInstanceManager::onBeginScaling()
{
    beginScales.clear();
    beginSupportGroups.clear();
    beginSupportLists.clear();
    hasScaled = false;
    beginScaleRatio = scaleRatio;
    for (const EntryPtr& entry : selectedEntryList) {
        KivoModelInstance* instance = entry->instance.data();
        beginScales.insert(instance, instance->getScale());
        QSharedPointer<KivoGroup> group;
        KivoSupportListPtr list;
        supportChangedDelegate->onGetInstanceSupportInfo(instance, group, list);
        beginSupportGroups.insert(instance, group);
        beginSupportLists.insert(instance, list);
    }
}

void KivoModelInstanceManager::onScaling(const QVector3D& factor)
{
    if (!hasScaled) {
        for (const EntryPtr& entry : selectedEntryList) {
            if (supportChangedDelegate) {
                supportChangedDelegate->onRemoveSupportFromInstance(entry->instance.data());
                supportChangedDelegate->onSelectedBeginScale(entry->instance.data());
            }
        }
        hasScaled = true;
    }
    // A drag never reaches a zero or negative scale, which would turn the model inside out.
    QVector3D step = factor;
    for (int axis = 0; axis < 3; ++axis) {
        if (!(step[axis] > 0.0f) || !std::isfinite(step[axis]))
            step[axis] = 1.0f;
    }
    // At the smallest scale the step is cut to what the models can still take, the same for the
    // whole selection, so that the ratio records the factor actually applied and a reset
    // restores the size the drag started from.
    for (const EntryPtr& entry : selectedEntryList) {
        const QVector3D scale = entry->instance->getScale();
        for (int axis = 0; axis < 3; ++axis) {
            if (scale[axis] > 0.0f && scale[axis] * step[axis] < kMinimumScale)
                step[axis] = qMin(1.0f, kMinimumScale / scale[axis]);
        }
    }
    for (const EntryPtr& entry : selectedEntryList) {
        KivoModelInstance* instance = entry->instance.data();
        QVector3D scale = instance->getScale() * step;
        for (int axis = 0; axis < 3; ++axis)
            scale[axis] = qMax(scale[axis], kMinimumScale);
        instance->setScale(scale);
    }
    scaleRatio *= step.x();
    NotifyScaleArgs args;
    args.size = selectedBoundingBox.max - selectedBoundingBox.min;
    args.scaleRatio = scaleRatio;
    for (KivoUIDelegate* delegate : uiDelegates)
        delegate->onScaledModel(args);
}

void KivoModelInstanceManager::onEndScaling()
{
    if (!hasScaled)
        return;
    InstancesScaleInfo info;
    info.oldScales = beginScales;
    info.oldSupportInfo = beginSupportGroups;
    info.oldSupportInstanceListInfo = beginSupportLists;
    for (const EntryPtr& entry : selectedEntryList) {
        KivoModelInstance* instance = entry->instance.data();
        // The unit scale goes back to 1 inside the command (its redo applies it), so that undoing
        // and redoing an earlier unit switch cannot multiply the dragged size by the unit again.
        InstancesScaleInfo::UnitChange change;
        change.oldUnit = change.newUnit = instance->getValueUnit();
        change.oldUnitScale = instance->getUnitScale();
        change.newUnitScale = 1.0f;
        info.unitChanges.insert(instance, change);
        info.newScales.insert(instance, instance->getScale());
        info.newSupportInfo.insert(instance, QSharedPointer<KivoGroup>());
        info.newSupportInstanceListInfo.insert(instance, KivoSupportListPtr());
        info.oldPositions.insert(instance, instance->getPosition());
    }
    info.oldScaleFactor = beginScaleRatio;
    info.newScaleFactor = scaleRatio;
    pushCommand(new ScaleInstancesCommand(this, info));
    beginSupportGroups.clear();
    beginScales.clear();
}

// ---- panel requests

void KivoModelInstanceManager::updateMove(const MoveCommand& command)
{
    const KivoBoundingBoxf& models = selectedModelsBoundingBox;
    const QVector3D centre = (models.min + models.max) * 0.5f;
    const QVector2D d = clampedPlaneOffset(
        QVector2D(command.position.x() - centre.x(), command.position.y() - centre.y()));
    const float dz = command.position.z() - models.min.z();
    const bool keepSupports = std::fabs(dz) < 0.01f;
    InstancesPositionInfo info;
    for (const EntryPtr& entry : selectedEntryList) {
        KivoModelInstance* instance = entry->instance.data();
        info.oldPositions.insert(instance, instance->getPosition());
        info.newPositions.insert(instance, instance->getPosition() + QVector3D(d.x(), d.y(), dz));
        QSharedPointer<KivoGroup> group;
        KivoSupportListPtr list;
        supportChangedDelegate->onGetInstanceSupportInfo(instance, group, list);
        info.oldSupportInfo.insert(instance, group);
        info.oldSupportInstanceListInfo.insert(instance, list);
        info.newSupportInfo.insert(instance, keepSupports ? group : QSharedPointer<KivoGroup>());
        info.newSupportInstanceListInfo.insert(instance, keepSupports ? list : KivoSupportListPtr());
    }
    pushCommand(new MoveInstancesCommand(this, info));
}

void KivoModelInstanceManager::updateModelHeight(const float& height)
{
    const QVector3D centre = (selectedModelsBoundingBox.min + selectedModelsBoundingBox.max) * 0.5f;
    MoveCommand command;
    command.position = QVector3D(centre.x(), centre.y(), height);
    updateMove(command);
}

void KivoModelInstanceManager::floor()
{
    InstancesPositionInfo info;
    for (const EntryPtr& entry : selectedEntryList) {
        KivoModelInstance* instance = entry->instance.data();
        const QVector3D p = instance->getPosition();
        const KivoBoundingBoxf& box = instance->getBoundingBox();
        info.oldPositions.insert(instance, p);
        // A model with an empty mesh stays where it is.
        info.newPositions.insert(instance, box.isValid() ? QVector3D(p.x(), p.y(), p.z() - box.min.z()) : p);
        QSharedPointer<KivoGroup> group;
        KivoSupportListPtr list;
        supportChangedDelegate->onGetInstanceSupportInfo(instance, group, list);
        info.oldSupportInfo.insert(instance, group);
        info.oldSupportInstanceListInfo.insert(instance, list);
    }
    pushCommand(new MoveInstancesCommand(this, info));
}

void KivoModelInstanceManager::pushRotation(const QVector<KivoModelInstance*>& instances, const QQuaternion& rotation,
                                            bool keepSupports, bool resetAttitude)
{
    InstancesRotateInfo info;
    for (KivoModelInstance* instance : instances) {
        info.oldAttitudes.insert(instance, instance->getAttitude());
        info.newAttitudes.insert(instance, resetAttitude ? QQuaternion() : rotation * instance->getAttitude());
        info.oldPositions.insert(instance, instance->getPosition());
        QSharedPointer<KivoGroup> group;
        KivoSupportListPtr list;
        supportChangedDelegate->onGetInstanceSupportInfo(instance, group, list);
        info.oldSupportInfo.insert(instance, group);
        info.oldSupportInstanceListInfo.insert(instance, list);
        if (keepSupports) {
            info.newSupportInfo.insert(instance, group);
            info.newSupportInstanceListInfo.insert(instance, list);
        }
    }
    pushCommand(new RotateInstancesCommand(this, info));
}

void KivoModelInstanceManager::updateRotate(const RotateCommand& command)
{
    QQuaternion rotation;
    if (command.axis >= 0 && command.axis <= 2) {
        QVector3D axis;
        axis[command.axis] = 1.0f;
        rotation = QQuaternion::fromAxisAndAngle(axis, command.angle);
    }
    pushRotation(instancesOf(selectedEntryList), rotation, command.axis == 2, false);
}

void KivoModelInstanceManager::resetRotate()
{
    pushRotation(instancesOf(selectedEntryList), QQuaternion(), false, true);
}

void KivoModelInstanceManager::rotateInstance(KivoModelInstance* instance, const QQuaternion& rotation)
{
    pushRotation(QVector<KivoModelInstance*>{instance}, rotation, false, false);
}

void KivoModelInstanceManager::internalSetUnit(KivoModelInstance* instance, const QString& unit, float unitScale)
{
    instance->setValueUnit(unit);
    instance->setUnitScale(unitScale);
}

void KivoModelInstanceManager::updateScale(const ScaleCommand& command)
{
    const QVector3D extent = selectedBoundingBox.max - selectedBoundingBox.min;
    float factor = 1.0f;
    switch (command.kind) {
    case 0:
    case 1:
    case 2:
        factor = command.value / extent[command.kind];
        break;
    case 3:
        factor = command.value / scaleRatio;
        break;
    default:
        break;
    }
    factor *= command.unitFactor;
    qDebug() << "-------------------------" << command.unitMode;
    // An empty selection box, a zero ratio or a zero size would give an infinite, zero or negative
    // scale from which the model cannot be brought back.
    if (!std::isfinite(factor) || !(factor > 0.0f))
        return;

    InstancesScaleInfo info;
    for (const EntryPtr& entry : selectedEntryList) {
        KivoModelInstance* instance = entry->instance.data();
        InstancesScaleInfo::UnitChange change;
        change.oldUnit = instance->getValueUnit();
        change.oldUnitScale = instance->getUnitScale();
        change.newUnit = change.oldUnit;
        if (command.unitMode == 0) {
            if (change.oldUnit != QLatin1String("inch")) {
                change.newUnit = QStringLiteral("inch");
                change.newUnitScale = 25.4f;
            } else {
                change.newUnitScale = 1.0f;
            }
        } else if (command.unitMode == 1) {
            if (change.oldUnit == QLatin1String("millimeter")) {
                change.newUnitScale = 1.0f;
            } else {
                change.newUnit = QStringLiteral("millimeter");
                change.newUnitScale = 1.0f / 25.4f;
            }
        } else {
            change.newUnitScale = 1.0f;
        }
        info.unitChanges.insert(instance, change);
        info.oldScales.insert(instance, instance->getScale());
        info.newScales.insert(instance, instance->getScale() * factor);
        info.oldPositions.insert(instance, instance->getPosition());
        QSharedPointer<KivoGroup> group;
        KivoSupportListPtr list;
        supportChangedDelegate->onGetInstanceSupportInfo(instance, group, list);
        info.oldSupportInfo.insert(instance, group);
        info.oldSupportInstanceListInfo.insert(instance, list);
    }
    info.oldScaleFactor = scaleRatio;
    info.newScaleFactor = factor * scaleRatio;
    pushCommand(new ScaleInstancesCommand(this, info));
}

void KivoModelInstanceManager::resetScale()
{
    if (selectedEntryList.size() != 1)
        return;
    // A zero or non-finite ratio would give an infinite or zero scale that cannot be undone.
    if (!std::isfinite(scaleRatio) || !(scaleRatio > 0.0f))
        return;
    KivoModelInstance* instance = selectedEntryList.first()->instance.data();
    InstancesScaleInfo info;
    InstancesScaleInfo::UnitChange change;
    change.oldUnit = change.newUnit = instance->getValueUnit();
    change.oldUnitScale = instance->getUnitScale();
    change.newUnitScale = 1.0f;
    info.unitChanges.insert(instance, change);
    info.oldScales.insert(instance, instance->getScale());
    info.newScales.insert(instance, instance->getScale() / scaleRatio);
    info.oldScaleFactor = scaleRatio;
    info.newScaleFactor = 1.0f;
    info.oldPositions.insert(instance, instance->getPosition());
    QSharedPointer<KivoGroup> group;
    KivoSupportListPtr list;
    supportChangedDelegate->onGetInstanceSupportInfo(instance, group, list);
    info.oldSupportInfo.insert(instance, group);
    info.oldSupportInstanceListInfo.insert(instance, list);
    pushCommand(new ScaleInstancesCommand(this, info));
}

void KivoModelInstanceManager::updateArrange(QMap<KivoModelInstance*, QPair<QVector3D, QQuaternion>>& result)
{
    InstancesArrangeInfo info;
    bool changed = false;
    // The arrangement runs on the worker while the scene stays editable: a model removed in the
    // meantime keeps its place (its pointer may no longer be valid).
    const QVector<KivoModelInstance*> placed = getAllInstances();
    for (auto it = result.cbegin(); it != result.cend(); ++it) {
        KivoModelInstance* instance = it.key();
        if (!placed.contains(instance))
            continue;
        const QVector3D p = instance->getPosition();
        const QQuaternion q = instance->getAttitude();
        const QVector3D& np = it.value().first;
        const QQuaternion& nq = it.value().second;
        // Exact comparison on purpose (a NaN counts as a change).
        const bool same = p.x() == np.x() && p.y() == np.y() && p.z() == np.z() && q.scalar() == nq.scalar()
            && q.x() == nq.x() && q.y() == nq.y() && q.z() == nq.z();
        changed = changed || !same;
        info.oldPlacements.insert(instance, qMakePair(p, q));
        info.newPlacements.insert(instance, it.value());
        QSharedPointer<KivoGroup> group;
        KivoSupportListPtr list;
        supportChangedDelegate->onGetInstanceSupportInfo(instance, group, list);
        info.oldSupportInfo.insert(instance, group);
        info.oldSupportInstanceListInfo.insert(instance, list);
    }
    if (!changed)
        return;
    info.newSupportInfo = info.oldSupportInfo;
    info.newSupportInstanceListInfo = info.oldSupportInstanceListInfo;
    pushCommand(new ArrangeInstancesCommand(this, info));
}

// ---- duplication

namespace {

typedef QMap<KivoSupportInstance*, QSharedPointer<KivoSupportInstance>> NodeCopies;
typedef QMap<KivoSupportTreeData*, QSharedPointer<KivoSupportTreeData>> RecordCopies;

// A copy of the part node n, made by the factory from n's own geometry shifted by offset; null
// for a record type without a part kind or a node whose class disagrees with its record.
QSharedPointer<KivoSupportInstance> copyPartNode(KivoSupportFactory& factory, KivoSupportInstance* n,
                                                 const KivoSupportTreeData& r, const QVector3D& offset)
{
    switch (r.type) {
    case KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT:
    case KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT: {
        auto* touch = dynamic_cast<KivoTouchSupportInstance*>(n);
        if (!touch)
            return QSharedPointer<KivoSupportInstance>();
        return factory.createSupportTouchPointInstance(touch->getCenter() + offset, touch->getRadius());
    }
    case KivoSupportTreeData::SUPPORT_DATA_HEAD:
    case KivoSupportTreeData::SUPPORT_DATA_MODEL_HEAD: {
        auto* head = dynamic_cast<KivoSupportHead*>(n);
        if (!head)
            return QSharedPointer<KivoSupportInstance>();
        return factory.createSupportHeadInstance(head->getStartCenter() + offset, head->getEndCenter() + offset,
                                                 head->getStartRadius(), head->getEndRadius());
    }
    case KivoSupportTreeData::SUPPORT_DATA_JOINT:
    case KivoSupportTreeData::SUPPORT_DATA_MODEL_JOINT: {
        auto* joint = dynamic_cast<KivoSupportJoint*>(n);
        if (!joint)
            return QSharedPointer<KivoSupportInstance>();
        return factory.createSupportJointInstance(joint->getCenter() + offset, joint->getRadius());
    }
    case KivoSupportTreeData::SUPPORT_DATA_BODY:
    case KivoSupportTreeData::SUPPORT_DATA_CONNECTION:
    case KivoSupportTreeData::SUPPORT_DATA_LITTLE: {
        auto* body = dynamic_cast<KivoSupportBody*>(n);
        if (!body)
            return QSharedPointer<KivoSupportInstance>();
        return factory.createSupportBodyInstance(body->shape(), body->startPoint() + offset, body->endPoint() + offset,
                                                 body->radius());
    }
    case KivoSupportTreeData::SUPPORT_DATA_FOOT: {
        auto* foot = dynamic_cast<KivoSupportFoot*>(n);
        if (!foot)
            return QSharedPointer<KivoSupportInstance>();
        return factory.createSupportFootInstance(foot->shape(), foot->startPoint() + offset, foot->endPoint() + offset,
                                                 foot->radius());
    }
    case KivoSupportTreeData::SUPPORT_DATA_BASE: {
        QVector<QVector3D> points = r.basePoints;
        for (QVector3D& point : points)
            point += offset;
        return factory.createSupportBaseInstance(points, QVector3D(0, 0, 0), r.baseStyle, r.length, r.startRadius);
    }
    default:
        return QSharedPointer<KivoSupportInstance>();
    }
}

QSharedPointer<KivoSupportTreeData> copyRecordFields(const KivoSupportTreeData& r, const QVector3D& offset)
{
    QSharedPointer<KivoSupportTreeData> copy = QSharedPointer<KivoSupportTreeData>::create();
    copy->startPoint = r.startPoint + offset;
    copy->endPoint = r.endPoint + offset;
    copy->basePoints = r.basePoints;
    for (QVector3D& point : copy->basePoints)
        point += offset;
    copy->startRadius = r.startRadius;
    copy->endRadius = r.endRadius;
    copy->direction = r.direction;
    copy->length = r.length;
    copy->merged = r.merged;
    copy->type = r.type;
    copy->shape = r.shape;
    copy->baseStyle = r.baseStyle;
    return copy;
}

// Copies every part of `source` into `group` and `list` for the model `owner`, shifted by offset;
// the copied records link only to copied records and nodes.
void copySupports(const KivoSupportList& source, KivoModelInstance* owner, const QVector3D& offset,
                  KivoGroup& group, KivoSupportList& list)
{
    NodeCopies nodeMap;
    RecordCopies recordMap;
    KivoGeneralSupportFactory1 factory;
    for (const QSharedPointer<KivoSupportInstance>& n : source) {
        const QSharedPointer<KivoSupportTreeData> r = n->treeRelation();
        // A part built from no record, or from a record of no known kind, has nothing to copy from.
        if (!r)
            continue;
        QSharedPointer<KivoSupportInstance> c = copyPartNode(factory, n.data(), *r, offset);
        if (!c)
            continue;
        c->setInstance(owner);
        c->setIndex(n->index());
        c->setShowState(n->showState());
        list.append(c);
        nodeMap.insert(n.data(), c);
        group.addChild(c);
        QSharedPointer<KivoSupportTreeData> r2 = recordMap.value(r.data());
        if (!r2) {
            r2 = copyRecordFields(*r, offset);
            recordMap.insert(r.data(), r2);
        }
        c->setTreeRelation(r2);
    }
    for (const QSharedPointer<KivoSupportInstance>& n : source) {
        const QSharedPointer<KivoSupportTreeData> r = n->treeRelation();
        const QSharedPointer<KivoSupportInstance> c = nodeMap.value(n.data());
        if (!r || !c)
            continue;
        const QSharedPointer<KivoSupportTreeData> r2 = c->treeRelation();
        // Several parts may share one record: link each copied record once.
        if (!r2->presSupports.isEmpty() || r2->nextSupportLink || r2->supportInstanceLink || !r2->connections.isEmpty()
            || !r2->connectedSupports.isEmpty())
            continue;
        for (const QSharedPointer<KivoSupportTreeData>& p : r->presSupports)
            r2->presSupports.append(recordMap.value(p.data()));
        r2->nextSupportLink = recordMap.value(r->nextSupport().data());
        r2->supportInstanceLink = nodeMap.value(r->supportInstance().data());
        for (const QSharedPointer<KivoSupportTreeData>& connection : r->connections)
            r2->connections.append(recordMap.value(connection.data()));
        for (KivoSupportTreeData* connected : r->connectedSupports)
            r2->connectedSupports.append(recordMap.value(connected).data());
    }
}

} // namespace

void KivoModelInstanceManager::duplicate()
{
    QVector<QSharedPointer<KivoModelInstance>> allInstances = getAllInstance();
    EntryList newEntries;
    for (const EntryPtr& entry : selectedEntryList) {
        KivoModelInstance* source = entry->instance.data();
        QSharedPointer<KivoModelInstance> copy = QSharedPointer<KivoModelInstance>::create(*source);
        QSharedPointer<KivoGroup> group = QSharedPointer<KivoGroup>::create();
        KivoSupportListPtr list = KivoSupportListPtr::create();
        findInstanceLocation(copy.data(), allInstances);
        const QVector3D offset = copy->getPosition() - source->getPosition();
        QSharedPointer<KivoGroup> sourceGroup;
        KivoSupportListPtr sourceList;
        supportChangedDelegate->onGetInstanceSupportInfo(source, sourceGroup, sourceList);
        if (sourceList)
            copySupports(*sourceList, copy.data(), offset, *group, *list);
        EntryPtr newEntry = EntryPtr::create();
        newEntry->instance = copy;
        newEntry->filePath = entry->filePath;
        newEntry->supportGroup = group;
        newEntry->supportInstanceList = list;
        newEntries.append(newEntry);
        allInstances.append(copy);
    }
    addInstanceEntryListWithoutLocation(newEntries);
}
