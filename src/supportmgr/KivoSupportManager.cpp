#include "KivoSupportManager.h"

#include "KivoGroup.h"
#include "KivoModelInstance.h"
#include "KivoStateSet.h"
#include "KivoSupportDeleter.h"
#include "KivoSupportDragEditor.h"
#include "KivoSupportDrawer.h"
#include "KivoSupportGeometry.h"
#include "KivoSupportLooks.h"
#include "KivoSupportParam.h"
#include "KivoSupportRecordBuilder.h"
#include "KivoSupportSelection.h"
#include "KivoSupportSizeEdits.h"
#include "KivoSupportStore.h"

#include <QMetaType>
#include <QUndoCommand>
#include <QUndoStack>

KivoSupportManager::KivoSupportManager(QObject* parent)
    : QObject(parent)
    , m_store(std::make_unique<KivoSupportStore>(*this))
    , m_looks(std::make_unique<KivoSupportLooks>(*this))
    , m_selection(std::make_unique<KivoSupportSelection>(*this))
    , m_sizes(std::make_unique<KivoSupportSizeEdits>(*this))
    , m_builder(std::make_unique<KivoSupportRecordBuilder>(*this))
    , m_deleter(std::make_unique<KivoSupportDeleter>(*this))
    , m_editor(std::make_unique<KivoSupportDragEditor>(*this))
    , m_drawer(std::make_unique<KivoSupportDrawer>(*this))
{
    qRegisterMetaType<spKivoGroup>("spKivoGroup");
    qRegisterMetaType<spSupportInstanceList>("spSupportInstanceList");
    qRegisterMetaType<KivoModelInstance*>("KivoModelInstance*");
    m_looks->initStateSet();
}

KivoSupportManager::~KivoSupportManager() = default;

void KivoSupportManager::push(QUndoCommand* command)
{
    if (m_pUndoStack) {
        m_pUndoStack->push(command);
        return;
    }
    command->redo();
    delete command;
}

void KivoSupportManager::requestDraw()
{
    if (m_pRequestDrawCallBack)
        m_pRequestDrawCallBack->requestDraw();
}

void KivoSupportManager::notifySupportChanged()
{
    emit sig_supportChanged();
    requestDraw();
}

void KivoSupportManager::setPSupportContainerNode(const QSharedPointer<KivoGroup>& node)
{
    m_store->container() = node;
}

QSharedPointer<KivoGroup> KivoSupportManager::getPSupportContainerNode() const
{
    return m_store->container();
}

void KivoSupportManager::setCurrentOperationMode(int mode)
{
    m_looks->setOperationMode(mode);
    m_looks->recolourForMode(mode);
    requestDraw();
}

void KivoSupportManager::setAngleValue(float value)
{
    m_looks->setAngleValue(value);
}

void KivoSupportManager::setScreenPosition(QPoint position)
{
    m_drawer->setScreenPosition(position);
}

void KivoSupportManager::setSupportGrowVertical(bool vertical)
{
    m_drawer->setSupportGrowVertical(vertical);
}

bool KivoSupportManager::getSupportGrowVertical() const
{
    return m_drawer->supportGrowVertical();
}

KivoSupportInstance* KivoSupportManager::getMagneticSupportInstance() const
{
    return m_drawer->magneticSupportInstance();
}

bool KivoSupportManager::isGeneratingSupportByMouse() const
{
    return m_drawer->generatingByMouse();
}

float KivoSupportManager::getTransparency() const
{
    return m_looks->transparency();
}

void KivoSupportManager::startEditSupport()
{
    if (KivoSupportParam::Instance()->showAllSupport())
        changeSupportState();
}

void KivoSupportManager::applyEditSupport()
{
    m_store->generateAllSupportsBase();
    m_looks->resetAllSupportAttribute();
}

void KivoSupportManager::endEditSupport()
{
    m_looks->resetAllSupportAttribute();
}

void KivoSupportManager::changeEditMode(QString mode)
{
    emit sig_supportEditModeChanged(mode);
}

void KivoSupportManager::beginEditTouchPointSize()
{
    m_sizes->beginEditTouchPointSize();
}

void KivoSupportManager::editTouchPointSizeChanging(float radius)
{
    m_sizes->editTouchPointSizeChanging(radius);
}

void KivoSupportManager::endEditTouchPointSize()
{
    m_sizes->endEditTouchPointSize();
}

void KivoSupportManager::beginEditSupportHeadLength()
{
    m_sizes->beginEditSupportHeadLength();
}

void KivoSupportManager::editSupportHeadLengthChanging(float length)
{
    m_sizes->editSupportHeadLengthChanging(length);
}

void KivoSupportManager::endEditSupportHeadLength()
{
    m_sizes->endEditSupportHeadLength();
}

void KivoSupportManager::beginEditSupportBodyRadius()
{
    m_sizes->beginEditSupportBodyRadius();
}

void KivoSupportManager::editSupportBodyRadiusChanging(float radius)
{
    m_sizes->editSupportBodyRadiusChanging(radius);
}

void KivoSupportManager::endEditSupportBodyRadius()
{
    m_sizes->endEditSupportBodyRadius();
}

void KivoSupportManager::beginSizeEntry()
{
    m_sizes->beginSizeEntry();
}

void KivoSupportManager::endSizeEntry()
{
    m_sizes->endSizeEntry();
}

void KivoSupportManager::editSupportTouchAndHeadRate(float oldRate, float newRate)
{
    m_sizes->editSupportTouchAndHeadRate(oldRate, newRate);
}

void KivoSupportManager::editCustomerGenerateChanged()
{
    m_selection->editCustomerGenerateChanged();
}

void KivoSupportManager::editSupportShowStateChanged()
{
    onChangeSupportShowState(KivoSupportInstance::SHOW_STATE_SHOWN);
}

void KivoSupportManager::onSelectedChanged(QVector<KivoModelInstance*> instances)
{
    m_selection->onSelectedChanged(instances);
}

void KivoSupportManager::onSelectedMoving(KivoModelInstance* instance, QVector3D offset)
{
    const KivoSupportListPtr list = m_store->lists().value(instance);
    if (!m_store->groups().contains(instance) || !list)
        return;
    const KivoSupportList nodes = *list;
    for (const QSharedPointer<KivoSupportInstance>& node : nodes)
        KivoSupportGeometry::updateSupportPosition(node, offset);
}

void KivoSupportManager::onSelectedBeginRotate(KivoModelInstance* instance, const QQuaternion& rotation)
{
    const KivoSupportListPtr list = instance ? m_store->lists().value(instance) : KivoSupportListPtr();
    if (!instance || !m_store->groups().contains(instance) || !list)
        return;
    const int flags = instance->getMirrorFlag();
    // One plane mirror turns the model's sense of rotation around.
    const bool oneSideMirrored = flags == 1 || flags == 2 || flags == 5 || flags == 6;
    const QQuaternion applied = oneSideMirrored ? rotation.inverted() : rotation;
    const QVector3D pivot = instance->getPosition();
    const KivoSupportList nodes = *list;
    for (const QSharedPointer<KivoSupportInstance>& node : nodes)
        KivoSupportGeometry::updateSupportForRotate(node, applied, pivot);
}

void KivoSupportManager::onSelectedBeginScale(KivoModelInstance*)
{
}

void KivoSupportManager::onAddSupportToTheInstance(KivoModelInstance* instance, QSharedPointer<KivoGroup>& group,
                                                   KivoSupportListPtr& list)
{
    m_store->onAddSupportToTheInstance(instance, group, list);
}

void KivoSupportManager::onRemoveSupportFromInstance(KivoModelInstance* instance)
{
    m_store->onRemoveSupportFromInstance(instance);
}

void KivoSupportManager::onRemoveSupportsFromInstance(QVector<KivoModelInstance*> instances)
{
    m_store->onRemoveSupportsFromInstance(instances);
}

void KivoSupportManager::onRemoveSupportsDetached()
{
    m_deleter->onRemoveSupportsDetached();
}

void KivoSupportManager::onGetInstanceSupportInfo(KivoModelInstance* instance, QSharedPointer<KivoGroup>& group,
                                                  KivoSupportListPtr& list)
{
    m_store->onGetInstanceSupportInfo(instance, group, list);
}

KivoBoundingBoxf KivoSupportManager::onGetSelectedBoundingBox()
{
    return m_store->onGetSelectedBoundingBox();
}

KivoBoundingBoxf KivoSupportManager::onGetAllBoundingBox()
{
    return m_store->onGetAllBoundingBox();
}

KivoSupportListMap KivoSupportManager::getAllSupports() const
{
    return m_store->lists();
}

KivoSupportListPtr KivoSupportManager::getSupportsByInstance(KivoModelInstance* instance)
{
    return m_store->getSupportsByInstance(instance);
}

KivoSupportListPtr KivoSupportManager::getDetachedSupports() const
{
    return m_store->detached();
}

void KivoSupportManager::addSupportsOfNoModel(const spSupportInstanceList& supports)
{
    m_drawer->addSupportsOfNoModel(supports);
}

KivoSupportListMap KivoSupportManager::getSelectedSupports() const
{
    return m_selection->selected();
}

KivoSupportGroupMap KivoSupportManager::getSupportGroups() const
{
    return m_store->groups();
}

void KivoSupportManager::generateAllSupportsBase()
{
    m_store->generateAllSupportsBase();
}

void KivoSupportManager::updateSupportInstanceByX(QSharedPointer<KivoSupportTreeData> record, float x)
{
    KivoSupportGeometry::mirrorSupport(record, 0, x);
}

void KivoSupportManager::updateSupportInstanceByY(QSharedPointer<KivoSupportTreeData> record, float y)
{
    KivoSupportGeometry::mirrorSupport(record, 1, y);
}

spSupportInstanceList KivoSupportManager::generateSupportInstance(KivoModelInstance* instance,
                                                                  QSharedPointer<KivoGroup>& group,
                                                                  QVector<QSharedPointer<KivoSupportTreeData>>& records)
{
    return m_builder->generateSupportInstance(instance, group, records);
}

spSupportInstanceList KivoSupportManager::generateSupportInstance(QSharedPointer<KivoGroup>& group,
                                                                  QVector<QSharedPointer<KivoSupportTreeData>>& records)
{
    return m_builder->generateSupportInstance(group, records);
}

void KivoSupportManager::changeSupportState()
{
    m_selection->changeSupportState();
}

void KivoSupportManager::onSelectedSupport(KivoSupportInstance* node)
{
    m_selection->onSelectedSupport(node);
}

void KivoSupportManager::onInternalDeselectSupport()
{
    m_selection->onInternalDeselectSupport();
}

bool KivoSupportManager::hasSelectedThisSupport(KivoSupportInstance* node) const
{
    return m_selection->hasSelectedThisSupport(node);
}

void KivoSupportManager::beginBoxSelecteSupports()
{
    m_selection->beginBoxSelecteSupports();
}

void KivoSupportManager::boxSelectingSupports(QVector<KivoSupportInstance*> nodes)
{
    m_selection->boxSelectingSupports(nodes);
}

void KivoSupportManager::endBoxSelecteSupports()
{
    m_selection->endBoxSelecteSupports();
}

void KivoSupportManager::onAddSupport(KivoModelInstance* instance, QVector3D& point, QVector3D& normal,
                                      QOpenGLContext* context)
{
    m_builder->onAddSupport(instance, point, normal, context);
}

void KivoSupportManager::onAddSupportsToInstance(KivoModelInstance* inst, spKivoGroup supports,
                                                 spSupportInstanceList instList)
{
    m_store->onAddSupportsToInstance(inst, supports, instList);
}

void KivoSupportManager::onGenerateSupportCommand()
{
    m_store->onGenerateSupportCommand();
}

void KivoSupportManager::onGenerateSupportFinish()
{
    m_store->onGenerateSupportFinish();
}

void KivoSupportManager::onChangeSupportShowState(KivoSupportInstance::SupportShowState state)
{
    m_selection->onChangeSupportShowState(state);
}
