#include "KivoSupportManager.h"

#include "DeleteSupportInfo.h"
#include "DeleteSupportInstanceCommand.h"
#include "KivoGroup.h"
#include "KivoModelInstance.h"
#include "KivoSupportInstance.h"
#include "KivoSupportTreeData.h"
#include "RemoveSupportGroupsCommand.h"

#include <QUndoStack>

namespace {

// Reflects a point across the plane through `at` perpendicular to the axis.
QVector3D reflect(QVector3D point, int axis, float at)
{
    point[axis] = 2.0f * at - point[axis];
    return point;
}

void mirrorRecordAndNode(const QSharedPointer<KivoSupportTreeData>& record, int axis, float at)
{
    if (!record)
        return;
    record->startPoint = reflect(record->startPoint, axis, at);
    record->endPoint = reflect(record->endPoint, axis, at);
    record->direction[axis] = -record->direction[axis];
    for (QVector3D& point : record->basePoints)
        point = reflect(point, axis, at);
    const QSharedPointer<KivoSupportInstance> node = record->supportInstance();
    if (node)
        node->setPosition(reflect(node->getPosition(), axis, at));
}

} // namespace

KivoSupportManager::KivoSupportManager(QObject* parent)
    : QObject(parent)
{
}

KivoSupportManager::~KivoSupportManager() = default;

void KivoSupportManager::push(QUndoCommand* command)
{
    if (m_undoStack) {
        m_undoStack->push(command);
        return;
    }
    command->redo();
    delete command;
}

void KivoSupportManager::requestDraw()
{
    if (m_drawCallBack)
        m_drawCallBack->requestDraw();
}

void KivoSupportManager::onSelectedChanged(QVector<KivoModelInstance*> instances)
{
    m_selected = instances;
}

void KivoSupportManager::onSelectedMoving(KivoModelInstance* instance, QVector3D offset)
{
    if (!m_groups.value(instance) || !m_lists.value(instance))
        return;
    for (const QSharedPointer<KivoSupportInstance>& support : *m_lists.value(instance))
        support->setPosition(support->getPosition() + offset);
}

void KivoSupportManager::onSelectedBeginRotate(KivoModelInstance* instance, const QQuaternion& rotation)
{
    const KivoSupportListPtr list = m_lists.value(instance);
    if (!m_groups.value(instance) || !list)
        return;
    const int flags = instance->getMirrorFlag();
    const bool oddPlaneFlags = flags == 1 || flags == 2 || flags == 5 || flags == 6;
    const QQuaternion turn = oddPlaneFlags ? rotation.inverted() : rotation;
    const QVector3D centre = instance->getPosition();
    for (const QSharedPointer<KivoSupportInstance>& support : *list) {
        support->setPosition(centre + turn.rotatedVector(support->getPosition() - centre));
        support->setAttitude(turn * support->getAttitude());
    }
}

void KivoSupportManager::onSelectedBeginScale(KivoModelInstance* instance)
{
}

void KivoSupportManager::onAddSupportToTheInstance(KivoModelInstance* instance, QSharedPointer<KivoGroup>& group,
                                                   KivoSupportListPtr& list)
{
    if (m_groups.value(instance))
        return;
    m_groups.insert(instance, group);
    if (!m_lists.value(instance))
        m_lists.insert(instance, list);
    if (m_container && group && !m_container->containsNode(group.data()))
        m_container->addChild(group);
}

void KivoSupportManager::onRemoveSupportFromInstance(KivoModelInstance* instance)
{
    const QSharedPointer<KivoGroup> group = m_groups.value(instance);
    if (!group)
        return;
    if (m_container)
        m_container->removeChild(group);
    m_groups.remove(instance);
    m_lists.remove(instance);
    m_selectedSupports.remove(instance);
}

void KivoSupportManager::onRemoveSupportsFromInstance(QVector<KivoModelInstance*> instances)
{
    KivoSupportGroupMap groups;
    KivoSupportListMap lists;
    for (KivoModelInstance* instance : instances) {
        if (m_groups.value(instance)) {
            groups.insert(instance, m_groups.value(instance));
            lists.insert(instance, m_lists.value(instance));
        }
    }
    push(new RemoveSupportGroupsCommand(this, groups, lists));
}

void KivoSupportManager::onRemoveSupportsDetached()
{
    // No support stands apart from a model here yet: the step removes nothing.
    push(new DeleteSupportInstanceCommand(this, DeleteSupportInfo()));
}

void KivoSupportManager::onGetInstanceSupportInfo(KivoModelInstance* instance, QSharedPointer<KivoGroup>& group,
                                                  KivoSupportListPtr& list)
{
    const QSharedPointer<KivoGroup> ownGroup = m_groups.value(instance);
    const KivoSupportListPtr ownList = m_lists.value(instance);
    if (ownGroup && ownList) {
        group = ownGroup;
        list = ownList;
    }
}

KivoBoundingBoxf KivoSupportManager::onGetSelectedBoundingBox()
{
    KivoBoundingBoxf box;
    for (KivoModelInstance* instance : m_selected) {
        const QSharedPointer<KivoGroup> group = m_groups.value(instance);
        if (group)
            box.expandBy(group->getBoundingBox());
    }
    return box;
}

KivoBoundingBoxf KivoSupportManager::onGetAllBoundingBox()
{
    KivoBoundingBoxf box;
    for (const QSharedPointer<KivoGroup>& group : qAsConst(m_groups)) {
        if (group)
            box.expandBy(group->getBoundingBox());
    }
    return box;
}

KivoSupportListPtr KivoSupportManager::getSupportsByInstance(KivoModelInstance* instance)
{
    const KivoSupportListPtr list = m_lists.value(instance);
    return list ? list : KivoSupportListPtr::create();
}

void KivoSupportManager::updateSupportInstanceByX(QSharedPointer<KivoSupportTreeData> record, float x)
{
    mirrorRecordAndNode(record, 0, x);
}

void KivoSupportManager::updateSupportInstanceByY(QSharedPointer<KivoSupportTreeData> record, float y)
{
    mirrorRecordAndNode(record, 1, y);
}

void KivoSupportManager::internalAddSupportByInstance(KivoSupportGroupMap& groups, KivoSupportListMap& lists)
{
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        m_groups.insert(it.key(), it.value());
        m_lists.insert(it.key(), lists.value(it.key()));
        if (m_container && it.value() && !m_container->containsNode(it.value().data()))
            m_container->addChild(it.value());
    }
    emit sig_supportChanged();
    requestDraw();
}

void KivoSupportManager::internalRemoveSupportGroupsList(KivoSupportGroupMap& groups, KivoSupportListMap&)
{
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        if (m_container && it.value())
            m_container->removeChild(it.value());
        m_groups.remove(it.key());
        m_lists.remove(it.key());
        m_selectedSupports.remove(it.key());
    }
    emit sig_supportChanged();
    requestDraw();
}

void KivoSupportManager::onInternalSelectedSupport(KivoModelInstance* instance, KivoSupportListPtr& list)
{
    m_selectedSupports.insert(instance, list);
    requestDraw();
}

void KivoSupportManager::onInternalResetAndClearSelectedSupport()
{
    m_selectedSupports.clear();
}

void KivoSupportManager::changeSupportState()
{
    m_selectedSupports.clear();
    requestDraw();
}

void KivoSupportManager::onInternalBoxSeleteSupport(KivoSupportListMap selection)
{
    m_selectedSupports = selection;
    requestDraw();
}

void KivoSupportManager::onInternalChangedSupportTouchPoint(QMap<KivoSupportInstance*, float>)
{
    emit sig_supportChanged();
    requestDraw();
}

void KivoSupportManager::onInternalChangedHeadLength(QMap<KivoSupportInstance*, float>)
{
    emit sig_supportChanged();
    requestDraw();
}

void KivoSupportManager::onInternalChangedSupportBodyRadius(QMap<KivoSupportInstance*, float>)
{
    emit sig_supportChanged();
    requestDraw();
}

void KivoSupportManager::onInternalChangedSupportTouchHeadRate(QMap<KivoSupportInstance*, float>)
{
    emit sig_supportChanged();
    requestDraw();
}

void KivoSupportManager::onInternalEditAddSupports(KivoSupportGroupMap, KivoSupportListMap)
{
    emit sig_supportChanged();
    requestDraw();
}

void KivoSupportManager::onInternalEditRemoveSupports(KivoSupportGroupMap, KivoSupportListMap)
{
    emit sig_supportChanged();
    requestDraw();
}

void KivoSupportManager::onInternalEditKeyDeleteSupports(const DeleteSupportInfo&)
{
    emit sig_supportChanged();
    requestDraw();
}

void KivoSupportManager::onInternalEditKeyAddSupports(const DeleteSupportInfo&)
{
    emit sig_supportChanged();
    requestDraw();
}

void KivoSupportManager::onInternalRedoRecoverDragSupport(EditDragCommandInfo&)
{
    emit sig_supportChanged();
}

void KivoSupportManager::onInternalUndoRecoverDragSupport(EditDragCommandInfo&)
{
    emit sig_supportChanged();
}

void KivoSupportManager::onInternalRedoCustomDragSingle(KivoSupportListMap)
{
    emit sig_supportChanged();
}

void KivoSupportManager::onInternalRedoCustomDragSingle(KivoSupportListPtr)
{
    emit sig_supportChanged();
}

void KivoSupportManager::onInternalUndoCustomDragSingle(KivoSupportListMap)
{
    emit sig_supportChanged();
}

void KivoSupportManager::onInternalUndoCustomDragSingle(KivoSupportListPtr)
{
    emit sig_supportChanged();
}

void KivoSupportManager::onInternalRedoCustomDragAttachSupport(const CustomDragAttachSupportCommandInfo&)
{
    emit sig_supportChanged();
}

void KivoSupportManager::onInternalUndoCustomDragAttachSupport(const CustomDragAttachSupportCommandInfo&)
{
    emit sig_supportChanged();
}

void KivoSupportManager::onInternalRedoCustomDetachModelSupport(KivoSupportListPtr)
{
    emit sig_supportChanged();
}

void KivoSupportManager::onInternalUndoCustomDetachModelSupport(KivoSupportListPtr)
{
    emit sig_supportChanged();
}

void KivoSupportManager::onInternalRedoCustomDragConnection(const CustomDragConnectionCommandInfo&)
{
    emit sig_supportChanged();
}

void KivoSupportManager::onInternalUndoCustomDragConnection(const CustomDragConnectionCommandInfo&)
{
    emit sig_supportChanged();
}
