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

QString nameOf(KivoModelInstance* instance)
{
    return instance ? instance->getName() : QStringLiteral("-");
}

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

QString payload(const QMap<KivoSupportInstance*, float>& values)
{
    QStringList parts;
    for (float value : values)
        parts.append(QString::number(double(value)));
    return parts.join(QLatin1Char(','));
}

QString payload(const KivoSupportListPtr& list)
{
    return QString::number(quintptr(list.data()), 16);
}

QString payload(const KivoSupportListMap& lists)
{
    QStringList parts;
    for (const KivoSupportListPtr& list : lists)
        parts.append(payload(list));
    return parts.join(QLatin1Char(','));
}

} // namespace

KivoSupportManager::KivoSupportManager(QObject* parent)
    : QObject(parent)
{
}

KivoSupportManager::~KivoSupportManager() = default;

void KivoSupportManager::record(const QString& call, KivoModelInstance* instance)
{
    QStringList& log = m_log ? *m_log : m_ownLog;
    log.append(instance ? call + QLatin1Char('(') + nameOf(instance) + QLatin1Char(')') : call);
}

void KivoSupportManager::clearCallLog()
{
    if (m_log)
        m_log->clear();
    m_ownLog.clear();
}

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
    QStringList names;
    for (KivoModelInstance* instance : instances)
        names.append(nameOf(instance));
    record(QStringLiteral("support.onSelectedChanged(") + names.join(QLatin1Char(',')) + QLatin1Char(')'));
    m_selected = instances;
}

void KivoSupportManager::onSelectedMoving(KivoModelInstance* instance, QVector3D offset)
{
    record(QStringLiteral("support.onSelectedMoving"), instance);
    if (!m_groups.value(instance) || !m_lists.value(instance))
        return;
    for (const QSharedPointer<KivoSupportInstance>& support : *m_lists.value(instance))
        support->setPosition(support->getPosition() + offset);
}

void KivoSupportManager::onSelectedBeginRotate(KivoModelInstance* instance, const QQuaternion& rotation)
{
    record(QStringLiteral("support.onSelectedBeginRotate"), instance);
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
    record(QStringLiteral("support.onSelectedBeginScale"), instance);
}

void KivoSupportManager::onAddSupportToTheInstance(KivoModelInstance* instance, QSharedPointer<KivoGroup>& group,
                                                   KivoSupportListPtr& list)
{
    record(QStringLiteral("support.onAddSupportToTheInstance"), instance);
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
    record(QStringLiteral("support.onRemoveSupportFromInstance"), instance);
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
    QStringList names;
    for (KivoModelInstance* instance : instances)
        names.append(nameOf(instance));
    record(QStringLiteral("support.onRemoveSupportsFromInstance(") + names.join(QLatin1Char(',')) + QLatin1Char(')'));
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
    record(QStringLiteral("support.onRemoveSupportsDetached"));
    // No support stands apart from a model here yet: the step removes nothing.
    push(new DeleteSupportInstanceCommand(this, DeleteSupportInfo()));
}

void KivoSupportManager::onGetInstanceSupportInfo(KivoModelInstance* instance, QSharedPointer<KivoGroup>& group,
                                                  KivoSupportListPtr& list)
{
    record(QStringLiteral("support.onGetInstanceSupportInfo"), instance);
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
    this->record(QStringLiteral("support.updateSupportInstanceByX"));
    mirrorRecordAndNode(record, 0, x);
}

void KivoSupportManager::updateSupportInstanceByY(QSharedPointer<KivoSupportTreeData> record, float y)
{
    this->record(QStringLiteral("support.updateSupportInstanceByY"));
    mirrorRecordAndNode(record, 1, y);
}

void KivoSupportManager::internalAddSupportByInstance(KivoSupportGroupMap& groups, KivoSupportListMap& lists)
{
    record(QStringLiteral("support.internalAddSupportByInstance"));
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
    record(QStringLiteral("support.internalRemoveSupportGroupsList"));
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
    record(QStringLiteral("support.onInternalSelectedSupport"), instance);
    m_selectedSupports.insert(instance, list);
    requestDraw();
}

void KivoSupportManager::onInternalResetAndClearSelectedSupport()
{
    record(QStringLiteral("support.onInternalResetAndClearSelectedSupport"));
    m_selectedSupports.clear();
}

void KivoSupportManager::changeSupportState()
{
    record(QStringLiteral("support.changeSupportState"));
    m_selectedSupports.clear();
    requestDraw();
}

void KivoSupportManager::onInternalBoxSeleteSupport(KivoSupportListMap selection)
{
    m_payloadLog.append(payload(selection));
    record(QStringLiteral("support.onInternalBoxSeleteSupport"));
    m_selectedSupports = selection;
    requestDraw();
}

void KivoSupportManager::onInternalChangedSupportTouchPoint(QMap<KivoSupportInstance*, float> given)
{
    m_payloadLog.append(payload(given));
    record(QStringLiteral("support.onInternalChangedSupportTouchPoint"));
    emit sig_supportChanged();
    requestDraw();
}

void KivoSupportManager::onInternalChangedHeadLength(QMap<KivoSupportInstance*, float> given)
{
    m_payloadLog.append(payload(given));
    record(QStringLiteral("support.onInternalChangedHeadLength"));
    emit sig_supportChanged();
    requestDraw();
}

void KivoSupportManager::onInternalChangedSupportBodyRadius(QMap<KivoSupportInstance*, float> given)
{
    m_payloadLog.append(payload(given));
    record(QStringLiteral("support.onInternalChangedSupportBodyRadius"));
    emit sig_supportChanged();
    requestDraw();
}

void KivoSupportManager::onInternalChangedSupportTouchHeadRate(QMap<KivoSupportInstance*, float> given)
{
    m_payloadLog.append(payload(given));
    record(QStringLiteral("support.onInternalChangedSupportTouchHeadRate"));
    emit sig_supportChanged();
    requestDraw();
}

void KivoSupportManager::onInternalEditAddSupports(KivoSupportGroupMap, KivoSupportListMap)
{
    record(QStringLiteral("support.onInternalEditAddSupports"));
    emit sig_supportChanged();
    requestDraw();
}

void KivoSupportManager::onInternalEditRemoveSupports(KivoSupportGroupMap, KivoSupportListMap)
{
    record(QStringLiteral("support.onInternalEditRemoveSupports"));
    emit sig_supportChanged();
    requestDraw();
}

void KivoSupportManager::onInternalEditKeyDeleteSupports(const DeleteSupportInfo&)
{
    record(QStringLiteral("support.onInternalEditKeyDeleteSupports"));
    emit sig_supportChanged();
    requestDraw();
}

void KivoSupportManager::onInternalEditKeyAddSupports(const DeleteSupportInfo&)
{
    record(QStringLiteral("support.onInternalEditKeyAddSupports"));
    emit sig_supportChanged();
    requestDraw();
}

void KivoSupportManager::onInternalRedoRecoverDragSupport(EditDragCommandInfo&)
{
    record(QStringLiteral("support.onInternalRedoRecoverDragSupport"));
    emit sig_supportChanged();
}

void KivoSupportManager::onInternalUndoRecoverDragSupport(EditDragCommandInfo&)
{
    record(QStringLiteral("support.onInternalUndoRecoverDragSupport"));
    emit sig_supportChanged();
}

void KivoSupportManager::onInternalRedoCustomDragSingle(KivoSupportListMap given)
{
    m_payloadLog.append(payload(given));
    record(QStringLiteral("support.onInternalRedoCustomDragSingle(map)"));
    emit sig_supportChanged();
}

void KivoSupportManager::onInternalRedoCustomDragSingle(KivoSupportListPtr given)
{
    m_payloadLog.append(payload(given));
    record(QStringLiteral("support.onInternalRedoCustomDragSingle(list)"));
    emit sig_supportChanged();
}

void KivoSupportManager::onInternalUndoCustomDragSingle(KivoSupportListMap given)
{
    m_payloadLog.append(payload(given));
    record(QStringLiteral("support.onInternalUndoCustomDragSingle(map)"));
    emit sig_supportChanged();
}

void KivoSupportManager::onInternalUndoCustomDragSingle(KivoSupportListPtr given)
{
    m_payloadLog.append(payload(given));
    record(QStringLiteral("support.onInternalUndoCustomDragSingle(list)"));
    emit sig_supportChanged();
}

void KivoSupportManager::onInternalRedoCustomDragAttachSupport(const CustomDragAttachSupportCommandInfo&)
{
    record(QStringLiteral("support.onInternalRedoCustomDragAttachSupport"));
    emit sig_supportChanged();
}

void KivoSupportManager::onInternalUndoCustomDragAttachSupport(const CustomDragAttachSupportCommandInfo&)
{
    record(QStringLiteral("support.onInternalUndoCustomDragAttachSupport"));
    emit sig_supportChanged();
}

void KivoSupportManager::onInternalRedoCustomDetachModelSupport(KivoSupportListPtr given)
{
    m_payloadLog.append(payload(given));
    record(QStringLiteral("support.onInternalRedoCustomDetachModelSupport"));
    emit sig_supportChanged();
}

void KivoSupportManager::onInternalUndoCustomDetachModelSupport(KivoSupportListPtr given)
{
    m_payloadLog.append(payload(given));
    record(QStringLiteral("support.onInternalUndoCustomDetachModelSupport"));
    emit sig_supportChanged();
}

void KivoSupportManager::onInternalRedoCustomDragConnection(const CustomDragConnectionCommandInfo&)
{
    record(QStringLiteral("support.onInternalRedoCustomDragConnection"));
    emit sig_supportChanged();
}

void KivoSupportManager::onInternalUndoCustomDragConnection(const CustomDragConnectionCommandInfo&)
{
    record(QStringLiteral("support.onInternalUndoCustomDragConnection"));
    emit sig_supportChanged();
}
