#include "KivoSupportManager.h"

#include "AddSupportGroupsCommand.h"
#include "BoxSelectedCommand.h"
#include "ChangedHeadLengthCommand.h"
#include "ChangedSupportBodyRadiusCommand.h"
#include "ChangedSupportTouchPointCommand.h"
#include "ChangedTouchHeadRateCommand.h"
#include "DeleteSupportInfo.h"
#include "DeleteSupportInstanceCommand.h"
#include "EditAddSupportsCommand.h"
#include "EditInstanceAddedSupportInfo.h"
#include "KivoBodyPositionChangedVistor.h"
#include "KivoBodyRadiusChangedVistor.h"
#include "KivoBoundingBoxf.h"
#include "KivoColorSetting.h"
#include "KivoFootDataChangedVistor.h"
#include "KivoFootPositionChangedVistor.h"
#include "KivoGeneralSupportFactory1.h"
#include "KivoGeometryUtils.h"
#include "KivoGroup.h"
#include "KivoHeadChangedVistor.h"
#include "KivoJointPositionChangedVistor.h"
#include "KivoJointRadiusChangedVistor.h"
#include "KivoModelInstance.h"
#include "KivoStateSet.h"
#include "KivoSupportBase.h"
#include "KivoSupportBody.h"
#include "KivoSupportData.h"
#include "KivoSupportFoot.h"
#include "KivoSupportHead.h"
#include "KivoSupportLists.h"
#include "KivoSupportParam.h"
#include "KivoSupportTreeData.h"
#include "KivoTouchPointPositionChangedVistor.h"
#include "KivoTouchPointRadiusChangedVistor.h"
#include "KivoUIDelegate.h"
#include "NotifySelectedSupportArgs.h"
#include "RemoveSupportGroupsCommand.h"
#include "SelectSupportInstanceCommand.h"
#include "SupportInstanceSelectedInfo.h"
#include "SupportShowStateChangeCommand.h"
#include "Uniform.h"

#include <QMetaType>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QQuaternion>
#include <QSet>
#include <QUndoStack>
#include <QVector2D>
#include <QVector4D>
#include <QtMath>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

const QString kAmbient = QStringLiteral("material.ambient");
const QString kDiffuse = QStringLiteral("material.diffuse");
const QString kTransparent = QStringLiteral("material.transparent");

// Zigzag struts: bodies standing closer than this make none (no climb would happen), and no
// pair of bodies gets more than this many tries.
const float kZigzagMinSpacing = 1e-3f;
const int kZigzagMaxSteps = 256;

bool isTouchPoint(const KivoSupportInstance* node)
{
    const QSharedPointer<KivoSupportTreeData> record = node ? node->treeRelation() : nullptr;
    return record
        && (record->type == KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT
            || record->type == KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT);
}

void fillLook(KivoStateSet& set, const QColor& colour, unsigned int flags)
{
    const QVector3D rgb(float(colour.redF()), float(colour.greenF()), float(colour.blueF()));
    set.addUniform(QSharedPointer<Uniform>::create(kAmbient, rgb), flags);
    set.addUniform(QSharedPointer<Uniform>::create(kDiffuse, rgb), flags);
}

float horizontalDistance(const QVector3D& a, const QVector3D& b)
{
    return QVector2D(a.x() - b.x(), a.y() - b.y()).length();
}

void link(const QSharedPointer<KivoSupportTreeData>& upper, const QSharedPointer<KivoSupportTreeData>& lower)
{
    upper->nextSupportLink = lower;
    lower->presSupports.append(upper);
}

void setSpan(KivoSupportTreeData& record)
{
    record.direction = (record.endPoint - record.startPoint).normalized();
    record.length = record.startPoint.distanceToPoint(record.endPoint);
}

} // namespace

KivoSupportManager::KivoSupportManager(QObject* parent)
    : QObject(parent)
    , m_pDetachedSupports(spSupportInstanceList::create())
    , m_pEditSelectedTransparentStateSet(QSharedPointer<KivoStateSet>::create())
    , m_pEditUnselectedTransparentStateSet(QSharedPointer<KivoStateSet>::create())
    , m_pEditSelectedStateSet(QSharedPointer<KivoStateSet>::create())
    , m_pEditUnselectedStateSet(QSharedPointer<KivoStateSet>::create())
    , m_pEditUnselectedOverrideStateSet(QSharedPointer<KivoStateSet>::create())
    , m_pGeneralSelectedStateSet(QSharedPointer<KivoStateSet>::create())
    , m_pGeneralUnselectedStateSet(QSharedPointer<KivoStateSet>::create())
    , m_pSliceModeStateSet(QSharedPointer<KivoStateSet>::create())
{
    qRegisterMetaType<spKivoGroup>("spKivoGroup");
    qRegisterMetaType<spSupportInstanceList>("spSupportInstanceList");
    qRegisterMetaType<KivoModelInstance*>("KivoModelInstance*");
    initStateSet();
}

KivoSupportManager::~KivoSupportManager() = default;

void KivoSupportManager::initStateSet()
{
    const unsigned int prot = KivoStateSet::ValueProtected;
    const unsigned int over = KivoStateSet::ValueOverride;
    fillLook(*m_pEditSelectedStateSet, KivoColorSetting::SUPPORT_MODE_EDIT_SELECTED_COLOR, prot);
    fillLook(*m_pEditUnselectedStateSet, KivoColorSetting::SUPPORT_MODE_EDIT_UNSELECT_COLOR, prot);
    fillLook(*m_pEditSelectedTransparentStateSet, KivoColorSetting::SUPPORT_MODE_EDIT_SELECTED_COLOR, prot);
    m_pEditSelectedTransparentStateSet->addUniform(QSharedPointer<Uniform>::create(kTransparent, 1.0), prot);
    fillLook(*m_pEditUnselectedTransparentStateSet, KivoColorSetting::SUPPORT_MODE_EDIT_UNSELECT_COLOR, prot);
    m_pEditUnselectedTransparentStateSet->addUniform(QSharedPointer<Uniform>::create(kTransparent, 1.0), prot);
    fillLook(*m_pEditUnselectedOverrideStateSet, KivoColorSetting::SUPPORT_MODE_EDIT_UNSELECT_COLOR, over);
    fillLook(*m_pGeneralSelectedStateSet, KivoColorSetting::SUPPORT_GENERAL_SELECTED_COLOR, over);
    fillLook(*m_pGeneralUnselectedStateSet, KivoColorSetting::SUPPORT_GENERAL_UNSELECT_COLOR, over);
    fillLook(*m_pSliceModeStateSet, KivoColorSetting::SUPPORT_SLICE_MODE_COLOR, over);
}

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

// ---- View state -------------------------------------------------------------------------------

void KivoSupportManager::recolourForMode(int mode)
{
    switch (mode) {
    case 0:
    case 2:
    case 3:
    case 4:
    case 10:
        onGeneralModelChangeColor();
        break;
    case 5:
        onAutoSupportChangeColor();
        break;
    case 6:
        changeSupportTransparentValue();
        break;
    default:
        break;
    }
}

void KivoSupportManager::setCurrentOperationMode(int mode)
{
    m_operationMode = mode;
    recolourForMode(mode);
    requestDraw();
}

void KivoSupportManager::onUpdateSupportColorByOperateMode(int mode)
{
    recolourForMode(mode);
    requestDraw();
}

void KivoSupportManager::setAngleValue(float value)
{
    m_angleValue = value;
    float t = 1.0f;
    if (value > 0.0f) {
        t = float(std::log(double(value)) / -2.3025850929940455);
        if (t < 0.05f)
            t = 0.0f;
        if (t > 1.0f)
            t = 1.0f;
    }
    if (std::fabs(m_transparency - t) < 0.0001f)
        return;
    m_transparency = t;
    if (m_operationMode == 6)
        changeSupportTransparentValue();
}

// ---- Looks ------------------------------------------------------------------------------------

void KivoSupportManager::onGeneralModelChangeColor()
{
    for (const spKivoGroup& group : qAsConst(m_generatedSupportGroups)) {
        if (group)
            group->setStateSet(m_pGeneralUnselectedStateSet);
    }
    for (const spKivoGroup& group : qAsConst(m_supportGroups)) {
        if (group)
            group->setStateSet(m_pGeneralUnselectedStateSet);
    }
    for (const spKivoGroup& group : qAsConst(m_selectedSupportGroups)) {
        if (group)
            group->setStateSet(m_pGeneralSelectedStateSet);
    }
}

void KivoSupportManager::onAutoSupportChangeColor()
{
    for (const KivoSupportGroupMap* groups : {&m_generatedSupportGroups, &m_supportGroups, &m_selectedSupportGroups}) {
        for (const spKivoGroup& group : *groups) {
            if (group)
                group->setStateSet(m_pEditUnselectedStateSet);
        }
    }
}

void KivoSupportManager::updateTransparentUniform()
{
    const unsigned int prot = KivoStateSet::ValueProtected;
    const auto uniform = QSharedPointer<Uniform>::create(kTransparent, m_transparency);
    m_pEditSelectedTransparentStateSet->addUniform(uniform, prot);
    m_pEditUnselectedTransparentStateSet->addUniform(uniform, prot);
}

void KivoSupportManager::changeSupportTransparentValue()
{
    updateTransparentUniform();
    const bool showSelected = m_transparency >= m_transparencyThreshold;
    auto apply = [&](const spSupportInstanceList& list, const spSupportInstanceList& selected) {
        if (!list)
            return;
        const KivoSupportList nodes = *list;
        for (const QSharedPointer<KivoSupportInstance>& node : nodes) {
            if (!node || isTouchPoint(node.data()))
                continue;
            const bool selectedLook = selected && showSelected && selected->contains(node);
            node->setStateSet(selectedLook ? m_pEditSelectedTransparentStateSet : m_pEditUnselectedTransparentStateSet);
        }
    };
    for (auto it = m_supportLists.cbegin(); it != m_supportLists.cend(); ++it)
        apply(it.value(), m_selectedSupports.value(it.key()));
    apply(m_pDetachedSupports, m_selectedSupports.value(nullptr));
}

void KivoSupportManager::changeSelectedAttribute(spSupportInstanceList list)
{
    if (!list)
        return;
    const bool whole = m_transparency >= m_transparencyThreshold;
    const KivoSupportList nodes = *list;
    for (const QSharedPointer<KivoSupportInstance>& node : nodes) {
        if (node && (whole || isTouchPoint(node.data())))
            node->setStateSet(m_pEditSelectedStateSet);
    }
}

void KivoSupportManager::changeUnselecteAttribute(spSupportInstanceList list)
{
    if (!list)
        return;
    updateTransparentUniform();
    const KivoSupportList nodes = *list;
    for (const QSharedPointer<KivoSupportInstance>& node : nodes) {
        if (!node)
            continue;
        if (isTouchPoint(node.data()))
            node->setStateSet(m_pEditUnselectedStateSet);
        else
            node->setStateSet(m_operationMode == 6 ? m_pEditUnselectedTransparentStateSet : m_pEditUnselectedStateSet);
    }
}

void KivoSupportManager::resetSelectedAttribute(const spSupportInstanceList& list)
{
    changeUnselecteAttribute(list);
}

void KivoSupportManager::resetSelectedAttribute(KivoModelInstance* instance)
{
    const auto it = m_selectedSupports.constFind(instance);
    if (it != m_selectedSupports.cend())
        changeUnselecteAttribute(it.value());
}

void KivoSupportManager::resetSelectedAttribute(const KivoSupportListMap& lists)
{
    const bool whole = m_transparency >= 0.999f;
    for (const spSupportInstanceList& list : lists) {
        if (!list)
            continue;
        for (const QSharedPointer<KivoSupportInstance>& node : *list) {
            if (node && (whole || isTouchPoint(node.data())))
                node->setStateSet(m_pEditUnselectedStateSet);
        }
    }
}

void KivoSupportManager::resetAllSelectedAttribute()
{
    for (const spSupportInstanceList& list : qAsConst(m_selectedSupports))
        changeUnselecteAttribute(list);
    requestDraw();
}

void KivoSupportManager::resetAllSupportAttribute()
{
    for (const spSupportInstanceList& list : qAsConst(m_supportLists)) {
        if (!list)
            continue;
        for (const QSharedPointer<KivoSupportInstance>& node : *list) {
            if (node)
                node->setStateSet(m_pEditUnselectedOverrideStateSet);
        }
    }
    requestDraw();
}

void KivoSupportManager::changeSupportState()
{
    resetAllSelectedAttribute();
    m_selectedSupports.clear();
    requestDraw();
}

// ---- Model registry delegate ------------------------------------------------------------------

void KivoSupportManager::onSelectedChanged(QVector<KivoModelInstance*> instances)
{
    KivoSupportGroupMap selected;
    for (KivoModelInstance* instance : instances) {
        const auto it = m_supportGroups.constFind(instance);
        if (it != m_supportGroups.cend())
            selected.insert(instance, it.value());
    }
    m_selectedSupportGroups = selected;
    recolourForMode(m_operationMode);
    requestDraw();
}

void KivoSupportManager::onSelectedMoving(KivoModelInstance* instance, QVector3D offset)
{
    if (!m_supportGroups.contains(instance) || !m_supportLists.contains(instance) || !m_supportLists.value(instance))
        return;
    const KivoSupportList nodes = *m_supportLists.value(instance);
    for (const QSharedPointer<KivoSupportInstance>& node : nodes)
        updateSupportPosition(node, offset);
}

void KivoSupportManager::onSelectedBeginRotate(KivoModelInstance* instance, const QQuaternion& rotation)
{
    if (!instance || !m_supportGroups.contains(instance) || !m_supportLists.contains(instance)
        || !m_supportLists.value(instance))
        return;
    const int flags = instance->getMirrorFlag();
    // One plane mirror turns the model's sense of rotation around.
    const bool oneSideMirrored = flags == 1 || flags == 2 || flags == 5 || flags == 6;
    const QQuaternion applied = oneSideMirrored ? rotation.inverted() : rotation;
    const QVector3D pivot = instance->getPosition();
    const KivoSupportList nodes = *m_supportLists.value(instance);
    for (const QSharedPointer<KivoSupportInstance>& node : nodes)
        updateSupportForRotate(node, applied, pivot);
}

void KivoSupportManager::updateSupportPosition(QSharedPointer<KivoSupportInstance> node, QVector3D offset)
{
    QMatrix4x4 transform;
    transform.translate(offset);
    transformSupport(node, transform);
}

void KivoSupportManager::updateSupportForRotate(QSharedPointer<KivoSupportInstance> node, const QQuaternion& rotation,
                                                const QVector3D& pivot)
{
    QMatrix4x4 transform;
    transform.translate(pivot);
    transform.rotate(rotation);
    transform.translate(-pivot);
    transformSupport(node, transform);
}

void KivoSupportManager::transformSupport(const QSharedPointer<KivoSupportInstance>& node, const QMatrix4x4& transform)
{
    const QSharedPointer<KivoSupportTreeData> record = node ? node->treeRelation() : nullptr;
    if (!record)
        return;
    switch (record->type) {
    case KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT:
    case KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT:
    case KivoSupportTreeData::SUPPORT_DATA_JOINT:
    case KivoSupportTreeData::SUPPORT_DATA_MODEL_JOINT: {
        const QVector3D p = transform.map(node->getPosition());
        node->setPosition(p);
        record->startPoint = p;
        break;
    }
    case KivoSupportTreeData::SUPPORT_DATA_HEAD:
    case KivoSupportTreeData::SUPPORT_DATA_MODEL_HEAD: {
        const QVector3D s = transform.map(record->startPoint);
        const QVector3D e = transform.map(record->endPoint);
        if (auto* head = dynamic_cast<KivoSupportHead*>(node.data())) {
            head->setStartCenter(s);
            head->setEndCenter(e);
            head->calculateMatrix();
        }
        record->startPoint = s;
        record->endPoint = e;
        record->direction = (s - e).normalized();
        break;
    }
    case KivoSupportTreeData::SUPPORT_DATA_BODY:
    case KivoSupportTreeData::SUPPORT_DATA_CONNECTION:
    case KivoSupportTreeData::SUPPORT_DATA_LITTLE: {
        const QVector3D s = transform.map(record->startPoint);
        const QVector3D e = transform.map(record->endPoint);
        if (auto* body = dynamic_cast<KivoSupportBody*>(node.data())) {
            body->setStartPoint(s);
            body->setEndPoint(e);
            body->calcMatrix();
        }
        record->startPoint = s;
        record->endPoint = e;
        record->direction = (e - s).normalized();
        break;
    }
    case KivoSupportTreeData::SUPPORT_DATA_FOOT: {
        const QVector3D s = transform.map(record->startPoint);
        const QVector3D e = transform.map(record->endPoint);
        if (auto* foot = dynamic_cast<KivoSupportFoot*>(node.data())) {
            foot->setStartPoint(s);
            foot->setEndPoint(e);
            foot->calcMatrix();
        }
        record->startPoint = s;
        record->endPoint = e;
        break;
    }
    case KivoSupportTreeData::SUPPORT_DATA_BASE: {
        auto* base = dynamic_cast<KivoSupportBase*>(node.data());
        if (!base)
            break;
        const QVector3D c = base->getPosition();
        KivoBoundingBoxf box;
        for (const QVector3D& p : qAsConst(record->basePoints))
            box.expandBy(p);
        // Points stored at another height are first brought to the node's height.
        const QVector3D o = record->basePoints.isEmpty() ? QVector3D() : c - (box.min + box.max) / 2.0f;
        QVector<QVector3D> points;
        points.reserve(record->basePoints.size());
        for (const QVector3D& p : qAsConst(record->basePoints))
            points.append(transform.map(p + o));
        record->basePoints = points;
        KivoGeneralSupportFactory1 factory;
        const QSharedPointer<KivoSupportInstance> temporary = factory.createSupportBaseInstance(
            points, QVector3D(0, 0, 0), record->baseStyle, record->length, record->startRadius);
        base->setPoints(points);
        if (auto* built = dynamic_cast<KivoSupportBase*>(temporary.data()))
            base->setData(built->getData());
        break;
    }
    default:
        break;
    }
}

void KivoSupportManager::onSelectedBeginScale(KivoModelInstance*)
{
}

void KivoSupportManager::onAddSupportToTheInstance(KivoModelInstance* instance, QSharedPointer<KivoGroup>& group,
                                                   KivoSupportListPtr& list)
{
    if (m_supportGroups.contains(instance))
        return;
    m_supportGroups.insert(instance, group);
    if (!m_supportLists.contains(instance))
        m_supportLists.insert(instance, list);
    if (m_pSupportContainerNode && group && !m_pSupportContainerNode->containsNode(group.data()))
        m_pSupportContainerNode->addChild(group);
}

void KivoSupportManager::onRemoveSupportFromInstance(KivoModelInstance* instance)
{
    const auto it = m_supportGroups.find(instance);
    if (it == m_supportGroups.end())
        return;
    if (m_pSupportContainerNode && it.value())
        m_pSupportContainerNode->removeChild(it.value());
    m_supportGroups.erase(it);
    m_supportLists.remove(instance);
    m_selectedSupports.remove(instance);
    m_selectedSupportGroups.remove(instance);
}

void KivoSupportManager::onRemoveSupportsFromInstance(QVector<KivoModelInstance*> instances)
{
    KivoSupportGroupMap groups;
    KivoSupportListMap lists;
    for (KivoModelInstance* instance : instances) {
        const auto it = m_supportGroups.constFind(instance);
        if (it == m_supportGroups.cend())
            continue;
        groups.insert(instance, it.value());
        lists.insert(instance, m_supportLists.value(instance));
    }
    if (!groups.isEmpty())
        push(new RemoveSupportGroupsCommand(this, groups, lists));
}

void KivoSupportManager::onRemoveSupportsDetached()
{
    // A copy: a Delete still applied further up the stack may take nodes out of the live list,
    // and its undo must not meet them restored by this command.
    KivoSupportListMap selected;
    selected.insert(nullptr, spSupportInstanceList::create(*m_pDetachedSupports));
    DeleteSupportInfo info;
    info.setSelectedSupInfo(selected);
    push(new DeleteSupportInstanceCommand(this, info));
}

void KivoSupportManager::onGetInstanceSupportInfo(KivoModelInstance* instance, QSharedPointer<KivoGroup>& group,
                                                  KivoSupportListPtr& list)
{
    const auto groupIt = m_supportGroups.constFind(instance);
    const auto listIt = m_supportLists.constFind(instance);
    if (groupIt == m_supportGroups.cend() || listIt == m_supportLists.cend())
        return;
    group = groupIt.value();
    list = listIt.value();
}

KivoBoundingBoxf KivoSupportManager::onGetSelectedBoundingBox()
{
    KivoBoundingBoxf box;
    for (const spKivoGroup& group : qAsConst(m_selectedSupportGroups)) {
        if (group)
            box.expandBy(group->getBoundingBox());
    }
    return box;
}

KivoBoundingBoxf KivoSupportManager::onGetAllBoundingBox()
{
    KivoBoundingBoxf box;
    for (const spKivoGroup& group : qAsConst(m_supportGroups)) {
        if (group)
            box.expandBy(group->getBoundingBox());
    }
    return box;
}

KivoSupportListPtr KivoSupportManager::getSupportsByInstance(KivoModelInstance* instance)
{
    const KivoSupportListPtr list = m_supportLists.value(instance);
    return list ? list : KivoSupportListPtr::create();
}

void KivoSupportManager::updateSupportInstanceByX(QSharedPointer<KivoSupportTreeData> record, float x)
{
    mirrorSupport(record, 0, x);
}

void KivoSupportManager::updateSupportInstanceByY(QSharedPointer<KivoSupportTreeData> record, float y)
{
    mirrorSupport(record, 1, y);
}

void KivoSupportManager::mirrorSupport(const QSharedPointer<KivoSupportTreeData>& record, int axis, float at)
{
    if (!record)
        return;
    const QSharedPointer<KivoSupportInstance> node = record->supportInstance();
    if (!node)
        return;
    const int other = 1 - axis;
    const QVector3D c = node->getPosition();
    // Two-ended parts: mirrored about the plane through the node's midpoint.
    auto mirrorEnds = [&]() {
        const QVector3D half = (record->endPoint - record->startPoint) / 2.0f;
        QVector3D s = record->startPoint;
        QVector3D e = record->endPoint;
        s[axis] = 2.0f * at - (c[axis] - half[axis]);
        s[other] = c[other] - half[other];
        e[axis] = 2.0f * at - (c[axis] + half[axis]);
        e[other] = c[other] + half[other];
        record->startPoint = s;
        record->endPoint = e;
    };
    switch (record->type) {
    case KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT:
    case KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT:
    case KivoSupportTreeData::SUPPORT_DATA_JOINT:
    case KivoSupportTreeData::SUPPORT_DATA_MODEL_JOINT: {
        QVector3D p = record->startPoint;
        p[axis] = 2.0f * at - c[axis];
        p[other] = c[other];
        record->startPoint = p;
        if (record->type == KivoSupportTreeData::SUPPORT_DATA_JOINT
            || record->type == KivoSupportTreeData::SUPPORT_DATA_MODEL_JOINT) {
            KivoJointPositionChangedVistor visitor(p);
            node->accept(visitor);
        } else {
            KivoTouchPointPositionChangedVistor visitor(p);
            node->accept(visitor);
        }
        break;
    }
    case KivoSupportTreeData::SUPPORT_DATA_HEAD:
    case KivoSupportTreeData::SUPPORT_DATA_MODEL_HEAD: {
        mirrorEnds();
        record->direction[axis] = -record->direction[axis];
        KivoHeadChangedVistor visitor(record->startPoint, record->endPoint, record->startRadius, record->endRadius);
        node->accept(visitor);
        if (auto* head = dynamic_cast<KivoSupportHead*>(node.data())) {
            head->setStartCenter(record->startPoint);
            head->setEndCenter(record->endPoint);
            head->setData(visitor.newSupportData());
        }
        break;
    }
    case KivoSupportTreeData::SUPPORT_DATA_BODY:
    case KivoSupportTreeData::SUPPORT_DATA_CONNECTION:
    case KivoSupportTreeData::SUPPORT_DATA_LITTLE: {
        mirrorEnds();
        record->direction[axis] = -record->direction[axis];
        KivoBodyPositionChangedVistor visitor(record->startRadius, record->startPoint, record->endPoint);
        node->accept(visitor);
        break;
    }
    case KivoSupportTreeData::SUPPORT_DATA_FOOT: {
        mirrorEnds();
        KivoFootPositionChangedVistor visitor(record->startPoint, record->endPoint);
        node->accept(visitor);
        break;
    }
    case KivoSupportTreeData::SUPPORT_DATA_BASE: {
        auto* base = dynamic_cast<KivoSupportBase*>(node.data());
        if (!base)
            break;
        QVector<QVector3D> points = record->basePoints;
        const QSharedPointer<KivoSupportData> mesh = base->getData();
        if (!points.isEmpty()) {
            KivoBoundingBoxf box;
            for (const QVector3D& p : qAsConst(points))
                box.expandBy(p);
            const float o0 = c[axis] - (box.min[axis] + box.max[axis]) / 2.0f;
            const float o1 = c[other] - (box.min[other] + box.max[other]) / 2.0f;
            for (QVector3D& p : points) {
                p[axis] = 2.0f * at - (p[axis] + o0);
                p[other] = p[other] + o1;
            }
            record->basePoints = points;
            base->setPoints(points);
        }
        if (mesh && mesh->getVertexArray() && !mesh->getVertexArray()->isEmpty()) {
            KivoGeneralSupportFactory1 factory;
            const QSharedPointer<KivoSupportInstance> temporary =
                factory.createSupportBaseInstance(points, c, record->baseStyle, record->length, record->startRadius);
            if (auto* built = dynamic_cast<KivoSupportBase*>(temporary.data()))
                base->setData(built->getData());
        }
        break;
    }
    default:
        break;
    }
}

// ---- Generation results -----------------------------------------------------------------------

void KivoSupportManager::onAddSupportsToInstance(KivoModelInstance* inst, spKivoGroup supports,
                                                 spSupportInstanceList instList)
{
    m_generatedSupportGroups.insert(inst, supports);
    m_generatedSupportLists.insert(inst, instList);
    recolourForMode(m_operationMode);
    requestDraw();
}

void KivoSupportManager::onGenerateSupportCommand()
{
    push(new AddSupportGroupsCommand(this, m_generatedSupportGroups, m_generatedSupportLists));
}

void KivoSupportManager::onGenerateSupportFinish()
{
    m_generatedSupportGroups.clear();
    m_generatedSupportLists.clear();
    const QVector<KivoUIDelegate*> delegates = m_uiDelegates;
    for (KivoUIDelegate* delegate : delegates) {
        if (delegate)
            delegate->onSupportGenerateFinished();
    }
}

void KivoSupportManager::internalAddSupportByInstance(KivoSupportGroupMap& groups, KivoSupportListMap& lists)
{
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        m_supportGroups.insert(it.key(), it.value());
        m_supportLists.insert(it.key(), lists.value(it.key()));
        m_selectedSupportGroups.insert(it.key(), it.value());
        if (m_pSupportContainerNode && it.value() && !m_pSupportContainerNode->containsNode(it.value().data()))
            m_pSupportContainerNode->addChild(it.value());
    }
    resetAllSupportAttribute();
    emit sig_supportChanged();
    requestDraw();
}

void KivoSupportManager::internalRemoveSupportGroupsList(KivoSupportGroupMap& groups, KivoSupportListMap&)
{
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        if (m_pSupportContainerNode && it.value() && m_pSupportContainerNode->containsNode(it.value().data()))
            m_pSupportContainerNode->removeChild(it.value());
        m_supportGroups.remove(it.key());
        m_supportLists.remove(it.key());
        m_selectedSupportGroups.remove(it.key());
        m_selectedSupports.remove(it.key());
    }
    emit sig_supportChanged();
    requestDraw();
}

// ---- Nodes from records -----------------------------------------------------------------------

spSupportInstanceList KivoSupportManager::generateSupportInstance(KivoModelInstance* instance,
                                                                  QSharedPointer<KivoGroup>& group,
                                                                  QVector<QSharedPointer<KivoSupportTreeData>>& records)
{
    return buildSupportInstances(instance, group, records);
}

spSupportInstanceList KivoSupportManager::generateSupportInstance(QSharedPointer<KivoGroup>& group,
                                                                  QVector<QSharedPointer<KivoSupportTreeData>>& records)
{
    return buildSupportInstances(nullptr, group, records);
}

spSupportInstanceList KivoSupportManager::buildSupportInstances(KivoModelInstance* instance,
                                                                QSharedPointer<KivoGroup>& group,
                                                                QVector<QSharedPointer<KivoSupportTreeData>>& records)
{
    const spSupportInstanceList result = spSupportInstanceList::create();
    KivoGeneralSupportFactory1 factory;
    // After the largest index in use: after a deletion the list is shorter than its numbering.
    const int base = instance ? KivoSupportLists::nextIndex(m_supportLists.value(instance)) : 0;
    const KivoSupportParam* param = KivoSupportParam::Instance();
    const float rt = param->supportTouchPointRadius();
    const float rb = param->supportBodyRadius();
    const float rh = param->currentTouchHeadRate() * rt;
    const float rl = rb * 0.25f;
    const bool show = param->showAllSupport();

    auto adopt = [&](const QSharedPointer<KivoSupportInstance>& node,
                     const QSharedPointer<KivoSupportTreeData>& record) {
        node->setTreeRelation(record);
        record->supportInstanceLink = node;
        if (instance) {
            node->setInstance(instance);
            node->setIndex(base + result->size());
        }
        node->setShowState(show);
        if (group)
            group->addChild(node);
        result->append(node);
    };

    for (const QSharedPointer<KivoSupportTreeData>& record : qAsConst(records)) {
        if (!record)
            continue;
        record->merged = true;
        QSharedPointer<KivoSupportInstance> node;
        switch (record->type) {
        case KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT:
        case KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT:
            node = factory.createSupportTouchPointInstance(record->startPoint, rt);
            break;
        case KivoSupportTreeData::SUPPORT_DATA_HEAD:
            node = factory.createSupportHeadInstance(record->startPoint, record->endPoint, rh, record->endRadius);
            break;
        case KivoSupportTreeData::SUPPORT_DATA_JOINT:
        case KivoSupportTreeData::SUPPORT_DATA_MODEL_JOINT:
            node = factory.createSupportJointInstance(record->startPoint, record->startRadius);
            break;
        case KivoSupportTreeData::SUPPORT_DATA_BODY:
            node = factory.createSupportBodyInstance(record->shape, record->startPoint, record->endPoint,
                                                     record->startRadius);
            break;
        case KivoSupportTreeData::SUPPORT_DATA_FOOT:
            node = factory.createSupportFootInstance(record->shape, record->startPoint, record->endPoint,
                                                     record->startRadius);
            break;
        case KivoSupportTreeData::SUPPORT_DATA_MODEL_HEAD:
            node = factory.createSupportHeadInstance(record->startPoint, record->endPoint, record->startRadius,
                                                     record->endRadius);
            break;
        case KivoSupportTreeData::SUPPORT_DATA_CONNECTION:
            node = factory.createSupportConnectionInstance(record->shape, record->startPoint, record->endPoint,
                                                           record->startRadius, record->endRadius);
            break;
        case KivoSupportTreeData::SUPPORT_DATA_LITTLE: {
            const auto upper = QSharedPointer<KivoSupportTreeData>::create();
            upper->type = KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT;
            upper->startPoint = upper->endPoint = record->startPoint;
            upper->startRadius = upper->endRadius = record->endRadius;
            const auto lower = QSharedPointer<KivoSupportTreeData>::create();
            lower->type = KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT;
            lower->startPoint = lower->endPoint = record->endPoint;
            lower->startRadius = lower->endRadius = record->endRadius;
            adopt(factory.createSupportTouchPointInstance(record->startPoint, rl), upper);
            adopt(factory.createSupportBodyInstance(record->shape, record->startPoint, record->endPoint, rl), record);
            adopt(factory.createSupportTouchPointInstance(record->endPoint, rl), lower);
            upper->nextSupportLink = record;
            record->nextSupportLink = lower;
            record->presSupports.append(upper);
            lower->presSupports.append(record);
            break;
        }
        default:
            break;
        }
        if (node)
            adopt(node, record);
    }
    return result;
}

void KivoSupportManager::calcIsInersectByTwoPts(KivoModelInstance* instance, QVector3D a, QVector3D b, float viewWidth,
                                                bool& collision, KivoConflictVisitor::OBSERVATION_MODE mode)
{
    KivoConflictVisitor visitor;
    visitor.setGlCullFace(false);
    visitor.setViewPort(viewWidth);
    visitor.setProjectMode(mode);
    visitor.setEyesAndDirectionAndLength(a, (b - a).normalized(), a.distanceToPoint(b), 0.001f);
    instance->accept(visitor);
    collision = visitor.conflict;
}

QVector<QSharedPointer<KivoSupportTreeData>>
KivoSupportManager::generateSupportsConn(KivoModelInstance* instance, QSharedPointer<KivoSupportTreeData> body)
{
    QVector<QSharedPointer<KivoSupportTreeData>> result;
    const spSupportInstanceList list = m_supportLists.value(instance);
    if (!list || !body)
        return result;
    const QVector3D s = body->startPoint;
    const QVector3D e = body->endPoint;
    const double reach = 5.0 * double(KivoSupportParam::Instance()->supportPointSpace());
    float bestDistance = FLT_MAX;
    QSharedPointer<KivoSupportTreeData> best;
    for (const QSharedPointer<KivoSupportInstance>& node : *list) {
        const QSharedPointer<KivoSupportTreeData> r = node ? node->treeRelation() : nullptr;
        if (!r || r == body || r->type != KivoSupportTreeData::SUPPORT_DATA_BODY)
            continue;
        const QSharedPointer<KivoSupportTreeData> below = r->nextSupport();
        if (!below || below->type != KivoSupportTreeData::SUPPORT_DATA_FOOT)
            continue;
        const float d1 = s.distanceToPoint(r->startPoint);
        const float d2 = e.distanceToPoint(r->endPoint);
        const double twoR = 2.0 * double(r->startRadius);
        if (double(d1) > twoR && d1<bestDistance&& double(d2)> twoR && d2 < bestDistance && double(d1) < reach
            && double(d2) < reach) {
            best = r;
            bestDistance = d1;
        }
    }
    if (!best)
        return result;
    const float d = horizontalDistance(best->startPoint, body->startPoint);
    QVector3D from = best->endPoint - 0.5f * best->direction;
    QVector3D to = e - (0.5f + d) * body->direction;
    generateSupportConnection(instance, from, to, best.data(), body.data(), result);
    return result;
}

void KivoSupportManager::generateSupportConnection(KivoModelInstance* instance, QVector3D& from, QVector3D& to,
                                                   KivoSupportTreeData* bodyA, KivoSupportTreeData* bodyB,
                                                   QVector<QSharedPointer<KivoSupportTreeData>>& out)
{
    if (!bodyA || !bodyB)
        return;
    const float d = horizontalDistance(bodyA->startPoint, bodyB->startPoint);
    // Two bodies at the same place would swap the points for ever without climbing.
    if (d < kZigzagMinSpacing)
        return;
    const KivoSupportParam* param = KivoSupportParam::Instance();
    KivoSupportTreeData* a = bodyA;
    KivoSupportTreeData* b = bodyB;
    for (int step = 0; step < kZigzagMaxSteps; ++step) {
        if (from.z() >= a->startPoint.z() || to.z() >= b->startPoint.z() || a->direction.z() > 0.0f
            || b->direction.z() > 0.0f)
            return;
        bool hit = false;
        calcIsInersectByTwoPts(instance, from, to, float(double(a->startRadius) * 2.4), hit,
                               KivoConflictVisitor::ORTHO_MODE);
        const QVector3D oldFrom = from;
        if (hit) {
            from = to - 0.5f * b->direction;
            to = oldFrom - (2.0f * d + 1.0f) * a->direction;
        } else {
            const auto c = QSharedPointer<KivoSupportTreeData>::create();
            c->type = KivoSupportTreeData::SUPPORT_DATA_CONNECTION;
            c->startPoint = from;
            c->endPoint = to;
            c->direction = (to - from).normalized();
            c->startRadius = c->endRadius = param->supportBodyRadius();
            c->length = from.distanceToPoint(to);
            c->shape = param->supportShape();
            c->connectedSupports << a << b;
            a->connections.append(c);
            b->connections.append(c);
            out.append(c);
            from = to - d * b->direction;
            to = oldFrom - 3.0f * d * a->direction;
        }
        std::swap(a, b);
    }
}

void KivoSupportManager::findAllPresSupport(QSharedPointer<KivoSupportTreeData>& record,
                                            QList<QSharedPointer<KivoSupportInstance>>& out)
{
    if (!record)
        return;
    // Depth first, a record before the records above it, without recursion.
    QVector<QSharedPointer<KivoSupportTreeData>> stack{record};
    while (!stack.isEmpty()) {
        const QSharedPointer<KivoSupportTreeData> current = stack.takeLast();
        if (!current)
            continue;
        const QSharedPointer<KivoSupportInstance> node = current->supportInstance();
        if (node)
            out.append(node);
        for (int i = current->presSupports.size() - 1; i >= 0; --i)
            stack.append(current->presSupports.at(i));
    }
}

void KivoSupportManager::findAllNextAndPresSupports(QSharedPointer<KivoSupportTreeData>& record,
                                                    QList<QSharedPointer<KivoSupportInstance>>& out)
{
    if (!record)
        return;
    QSharedPointer<KivoSupportTreeData> lowest = record;
    QSet<KivoSupportTreeData*> seen{lowest.data()};
    for (QSharedPointer<KivoSupportTreeData> next = lowest->nextSupport(); next && !seen.contains(next.data());
         next = lowest->nextSupport()) {
        seen.insert(next.data());
        lowest = next;
    }
    findAllPresSupport(lowest, out);
}

// ---- Selection --------------------------------------------------------------------------------

QSharedPointer<KivoSupportTreeData> KivoSupportManager::selectionUnitRoot(QSharedPointer<KivoSupportTreeData> record)
{
    if (!record)
        return record;
    QSet<KivoSupportTreeData*> seen{record.data()};
    for (QSharedPointer<KivoSupportTreeData> next = record->nextSupport();
         next && next->presSupports.size() == 1 && !seen.contains(next.data()); next = record->nextSupport()) {
        seen.insert(next.data());
        record = next;
    }
    return record;
}

void KivoSupportManager::onSelectedSupport(KivoSupportInstance* node)
{
    if (!node)
        return;
    KivoModelInstance* instance = node->instance();
    if (KivoSupportLists::holds(m_selectedSupports.value(instance), node))
        return;
    const spSupportInstanceList unit = spSupportInstanceList::create();
    QSharedPointer<KivoSupportTreeData> root = selectionUnitRoot(node->treeRelation());
    findAllPresSupport(root, *unit);
    KivoSupportListMap newMap;
    newMap.insert(instance, unit);
    SupportInstanceSelectedInfo info;
    info.oldSelected = m_selectedSupports;
    info.newSelected = newMap;
    push(new SelectSupportInstanceCommand(this, info));
}

void KivoSupportManager::onInternalSelectedSupport(KivoModelInstance* instance, KivoSupportListPtr& list)
{
    if (m_selectedSupports.contains(instance)) {
        resetSelectedAttribute(instance);
        m_selectedSupports.remove(instance);
    }
    m_selectedSupports.insert(instance, list);
    changeSelectedAttribute(list);

    NotifySelectedSupportArgs args;
    float headStartRadius = -1.0f;
    bool fromParameters = false;
    if (list) {
        for (const QSharedPointer<KivoSupportInstance>& node : *list) {
            const QSharedPointer<KivoSupportTreeData> record = node ? node->treeRelation() : nullptr;
            if (record) {
                switch (record->type) {
                case KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT:
                    args.touchPointRadius = record->startRadius;
                    break;
                case KivoSupportTreeData::SUPPORT_DATA_HEAD:
                    args.headLength = record->length;
                    headStartRadius = record->startRadius;
                    break;
                case KivoSupportTreeData::SUPPORT_DATA_BODY:
                    args.bodyRadius = record->startRadius;
                    break;
                case KivoSupportTreeData::SUPPORT_DATA_LITTLE: {
                    const KivoSupportParam* param = KivoSupportParam::Instance();
                    args.touchPointRadius = param->supportTouchPointRadius();
                    args.headLength = param->supportHeadLength();
                    args.bodyRadius = param->supportBodyRadius();
                    args.touchHeadRate = param->currentTouchHeadRate();
                    fromParameters = true;
                    break;
                }
                default:
                    break;
                }
            }
            if (fromParameters || (args.touchPointRadius > 0 && args.headLength > 0 && args.bodyRadius > 0))
                break;
        }
    }
    if (args.touchPointRadius > 0 && args.headLength > 0 && args.bodyRadius > 0) {
        if (!fromParameters)
            args.touchHeadRate = headStartRadius / args.touchPointRadius;
        const QVector<KivoUIDelegate*> delegates = m_uiDelegates;
        for (KivoUIDelegate* delegate : delegates) {
            if (delegate)
                delegate->onSelectedOneWholeSupports(args);
        }
    }
    requestDraw();
}

void KivoSupportManager::onInternalResetAndClearSelectedSupport()
{
    for (const spSupportInstanceList& list : qAsConst(m_selectedSupports)) {
        if (!list)
            continue;
        for (const QSharedPointer<KivoSupportInstance>& node : *list) {
            if (node)
                node->setStateSet(m_pEditUnselectedStateSet);
        }
    }
    m_selectedSupports.clear();
    requestDraw();
}

void KivoSupportManager::onInternalDeselectSupport()
{
    const QList<KivoModelInstance*> models = m_selectedSupports.keys();
    for (KivoModelInstance* instance : models)
        resetSelectedAttribute(instance);
    m_selectedSupports.clear();
    requestDraw();
}

bool KivoSupportManager::hasSelectedThisSupport(KivoSupportInstance* node) const
{
    for (const spSupportInstanceList& list : m_selectedSupports) {
        if (KivoSupportLists::holds(list, node))
            return true;
    }
    return false;
}

void KivoSupportManager::beginBoxSelecteSupports()
{
    m_instanceSupportMap = m_selectedSupports;
    resetAllSelectedAttribute();
}

void KivoSupportManager::boxSelectingSupports(QVector<KivoSupportInstance*> nodes)
{
    if (nodes.isEmpty() && m_selectedSupports.isEmpty())
        return;
    KivoSupportListMap selection;
    QSet<KivoSupportTreeData*> roots;
    for (KivoSupportInstance* node : qAsConst(nodes)) {
        if (!node)
            continue;
        KivoModelInstance* instance = node->instance();
        spSupportInstanceList& list = selection[instance];
        if (!list)
            list = spSupportInstanceList::create();
        QSharedPointer<KivoSupportTreeData> root = selectionUnitRoot(node->treeRelation());
        if (!root || roots.contains(root.data()))
            continue;
        roots.insert(root.data());
        findAllPresSupport(root, *list);
    }
    onInternalBoxSeleteSupport(selection);
}

void KivoSupportManager::endBoxSelecteSupports()
{
    push(new BoxSelectedCommand(this, m_instanceSupportMap, m_selectedSupports));
}

void KivoSupportManager::onInternalBoxSeleteSupport(KivoSupportListMap selection)
{
    const QList<KivoModelInstance*> models = m_selectedSupports.keys();
    for (KivoModelInstance* instance : models)
        resetSelectedAttribute(instance);
    m_selectedSupports = selection;
    for (const spSupportInstanceList& list : qAsConst(m_selectedSupports))
        changeSelectedAttribute(list);
    requestDraw();
}

// ---- Click-to-add -----------------------------------------------------------------------------

void KivoSupportManager::calcPositionByPtAndDire(KivoModelInstance* instance, QVector3D start, QVector3D direction,
                                                 float viewWidth, float length, bool& invalidPoint, bool& hit,
                                                 QVector3D& hitPoint, QVector3D& faceNormal,
                                                 KivoIntersectFaceVisitor::OBSERVATION_MODE mode)
{
    KivoIntersectFaceVisitor visitor;
    visitor.setViewPort(viewWidth);
    visitor.setProjectMode(mode);
    visitor.setEyesAndDirectionAndLength(start, direction, length, 0.1f);
    instance->accept(visitor);
    hit = visitor.Intersection();
    invalidPoint = visitor.getBInvalidPoint();
    faceNormal = visitor.getIntersectFaceNormal();
    if (invalidPoint)
        hitPoint = start;
    else if (hit)
        hitPoint = visitor.getIntersectPoint();
}

void KivoSupportManager::rotateSupport(KivoModelInstance* instance, QVector3D joint, QVector3D& foot, float angle)
{
    const QVector3D centre = instance->computeBoundingBox(QMatrix4x4()).center();
    const QVector3D away = QVector3D(joint.x() - centre.x(), joint.y() - centre.y(), 0.0f).normalized();
    const QVector3D axis = QVector3D::crossProduct(QVector3D(0, 0, -1), away);
    const QVector3D lean = QQuaternion::fromAxisAndAngle(axis, angle).rotatedVector(QVector3D(0, 0, -1));
    KivoGeometryUtils::getPlaneLineIntersection(QVector4D(0, 0, 1, 0), joint, joint + 1000.0f * lean, foot);
}

void KivoSupportManager::onAddSupport(KivoModelInstance* instance, QVector3D& point, QVector3D& normal,
                                      QOpenGLContext* context)
{
    if (!instance)
        return;
    // The head descends at least 30 degrees below the horizontal.
    const QVector3D down(0, 0, -1);
    const QVector3D unit = normal.normalized();
    const float lengthOfUnit = unit.length();
    if (lengthOfUnit > 0.0f) {
        const float elevation = float(1.57079632675 - double(acosf(QVector3D::dotProduct(unit, down) / lengthOfUnit)));
        if (double(elevation) < 0.5235987755833333) {
            const QVector3D axis = QVector3D::normal(unit, down);
            const float angle = float((0.5235987755833333 - double(elevation)) * 180.0 / 3.1415926535);
            normal = QQuaternion::fromAxisAndAngle(axis, angle).rotatedVector(normal);
        }
    }

    QOpenGLContext temporary;
    if (context) {
        temporary.setFormat(context->format());
        temporary.setShareContext(context);
    }
    QOffscreenSurface surface;
    surface.create();
    if (!temporary.create() || !surface.isValid() || !temporary.makeCurrent(&surface))
        return;
    struct Release
    {
        QOpenGLContext& context;
        ~Release() { context.doneCurrent(); }
    } release{temporary};

    const KivoSupportParam* param = KivoSupportParam::Instance();
    const float headLength = param->supportHeadLength();
    const float tilt = param->tiltAngle();
    const float rb = param->supportBodyRadius();
    const float rt = param->supportTouchPointRadius();
    const float rate = param->currentTouchHeadRate();
    const KivoSupportParam::SupportShape shape = param->supportShape();
    const KivoSupportParam::BaseStyle baseStyle = param->baseStyle();
    const float footHeight = param->footHeight();

    const QVector3D d = -normal.normalized();
    const auto touch = QSharedPointer<KivoSupportTreeData>::create();
    touch->type = KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT;
    touch->startPoint = point;
    touch->startRadius = rt;
    touch->shape = shape;
    const auto head = QSharedPointer<KivoSupportTreeData>::create();
    head->type = KivoSupportTreeData::SUPPORT_DATA_HEAD;
    head->direction = d;
    head->startPoint = point;
    head->startRadius = rt * rate;
    head->endPoint = point - headLength * d;
    head->endRadius = rb;
    head->length = headLength;
    head->shape = shape;
    if (head->endPoint.z() < rb)
        return;

    const auto joint = QSharedPointer<KivoSupportTreeData>::create();
    joint->type = KivoSupportTreeData::SUPPORT_DATA_JOINT;
    joint->startPoint = head->endPoint;
    joint->startRadius = rb;
    joint->shape = shape;
    const auto body = QSharedPointer<KivoSupportTreeData>::create();
    body->type = KivoSupportTreeData::SUPPORT_DATA_BODY;
    body->startPoint = head->endPoint;
    body->startRadius = body->endRadius = rb;
    body->endPoint = QVector3D(body->startPoint.x(), body->startPoint.y(), footHeight);
    body->shape = shape;
    setSpan(*body);

    bool invalid = false;
    bool hit = false;
    QVector3D hitPoint = body->startPoint + body->startPoint.z() * body->direction;
    QVector3D faceNormal(0, 0, 0);
    calcPositionByPtAndDire(instance, body->startPoint, body->direction, 2.0f * rb, body->startPoint.z(), invalid, hit,
                            hitPoint, faceNormal, KivoIntersectFaceVisitor::ORTHO_MODE);
    auto group = QSharedPointer<KivoGroup>::create();
    if (invalid)
        return;

    link(touch, head);
    link(head, joint);
    link(joint, body);
    QVector<QSharedPointer<KivoSupportTreeData>> records{touch, head, joint, body};
    if (hit) {
        const QVector3D modelDirection = -faceNormal.normalized();
        const auto modelTouch = QSharedPointer<KivoSupportTreeData>::create();
        modelTouch->type = KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT;
        modelTouch->startPoint = hitPoint;
        modelTouch->startRadius = rt;
        modelTouch->shape = shape;
        const auto modelHead = QSharedPointer<KivoSupportTreeData>::create();
        modelHead->type = KivoSupportTreeData::SUPPORT_DATA_MODEL_HEAD;
        modelHead->direction = modelDirection;
        modelHead->startPoint = hitPoint;
        modelHead->endPoint = hitPoint - headLength * modelDirection;
        modelHead->startRadius = rt * rate;
        modelHead->endRadius = rb;
        modelHead->length = headLength;
        modelHead->shape = shape;
        const auto modelJoint = QSharedPointer<KivoSupportTreeData>::create();
        modelJoint->type = KivoSupportTreeData::SUPPORT_DATA_MODEL_JOINT;
        modelJoint->startPoint = modelHead->endPoint;
        modelJoint->startRadius = rb;
        modelJoint->shape = shape;
        body->endPoint = modelJoint->startPoint;
        setSpan(*body);
        link(body, modelJoint);
        link(modelJoint, modelHead);
        link(modelHead, modelTouch);
        records << modelJoint << modelHead << modelTouch;
    } else {
        QVector3D footPoint(0, 0, 0);
        rotateSupport(instance, body->startPoint, footPoint, tilt);
        body->endPoint = QVector3D(footPoint.x(), footPoint.y(), footHeight);
        setSpan(*body);
        const auto foot = QSharedPointer<KivoSupportTreeData>::create();
        foot->type = KivoSupportTreeData::SUPPORT_DATA_FOOT;
        foot->startPoint = body->endPoint + QVector3D(0, 0, 0.001f);
        foot->endPoint = QVector3D(body->endPoint.x(), body->endPoint.y(), 0.0f);
        foot->startRadius = foot->endRadius = rb;
        setSpan(*foot);
        foot->baseStyle = baseStyle;
        foot->shape = baseStyle == KivoSupportParam::BASE_STYLE_POINT ? shape : KivoSupportParam::SUPPORT_SHAPE_ON_BASE;
        link(body, foot);
        records << foot;
        if (param->hasConn())
            records += generateSupportsConn(instance, body);
    }

    const spSupportInstanceList nodes = generateSupportInstance(instance, group, records);
    KivoSupportGroupMap groups;
    groups.insert(instance, group);
    KivoSupportListMap lists;
    lists.insert(instance, nodes);
    EditInstanceAddedSupportInfo info;
    info.setInstanceGroup(groups);
    info.setInstanceSupportList(lists);
    push(new EditAddSupportsCommand(this, info));
}

void KivoSupportManager::onInternalEditAddSupports(KivoSupportGroupMap groups, KivoSupportListMap lists)
{
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        KivoModelInstance* instance = it.key();
        if (!m_supportGroups.contains(instance)) {
            const auto group = QSharedPointer<KivoGroup>::create();
            m_supportGroups.insert(instance, group);
            m_supportLists.insert(instance, spSupportInstanceList::create());
            if (m_pSupportContainerNode)
                m_pSupportContainerNode->addChild(group);
        }
        spSupportInstanceList& own = m_supportLists[instance];
        if (!own)
            own = spSupportInstanceList::create();
        const spKivoGroup group = m_supportGroups.value(instance);
        const spSupportInstanceList added = lists.value(instance);
        if (!added)
            continue;
        for (const QSharedPointer<KivoSupportInstance>& node : *added) {
            if (!node)
                continue;
            own->append(node);
            // A strut bracing the new support holds on to its neighbour again.
            if (const QSharedPointer<KivoSupportTreeData> strut = node->treeRelation()) {
                for (KivoSupportTreeData* body : qAsConst(strut->connectedSupports)) {
                    if (body && strut->type == KivoSupportTreeData::SUPPORT_DATA_CONNECTION
                        && !body->connections.contains(strut))
                        body->connections.append(strut);
                }
            }
            if (!group)
                continue;
            if (isTouchPoint(node.data()))
                group->insertChild(node);
            else
                group->addChild(node);
        }
        changeUnselecteAttribute(added);
    }
    emit sig_supportChanged();
    requestDraw();
}

void KivoSupportManager::onInternalEditRemoveSupports(KivoSupportGroupMap groups, KivoSupportListMap lists)
{
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        const spSupportInstanceList added = lists.value(it.key());
        const spSupportInstanceList own = m_supportLists.value(it.key());
        const spKivoGroup group = m_supportGroups.value(it.key());
        if (!added)
            continue;
        for (const QSharedPointer<KivoSupportInstance>& node : *added) {
            if (own)
                own->removeOne(node);
            if (group)
                group->removeChild(node);
            // The neighbour a strut braced the support to lets go of the strut; the strut keeps
            // its bodies for the redo.
            const QSharedPointer<KivoSupportTreeData> strut = node ? node->treeRelation() : nullptr;
            if (strut && strut->type == KivoSupportTreeData::SUPPORT_DATA_CONNECTION) {
                for (KivoSupportTreeData* body : qAsConst(strut->connectedSupports)) {
                    if (body)
                        body->connections.removeAll(strut);
                }
            }
        }
        removeFromSelection(*added);
    }
    emit sig_supportChanged();
    requestDraw();
}

// ---- Deletion ---------------------------------------------------------------------------------

void KivoSupportManager::onDeletedSelectedSupportInstance()
{
    QMap<QSharedPointer<KivoSupportTreeData>, QSharedPointer<KivoSupportTreeData>> preNext;
    KivoSupportConnectionMap supportConn;
    KivoSupportConnectionMap anotherConn;
    auto appendTo = [](KivoSupportConnectionMap& map, const QSharedPointer<KivoSupportInstance>& key,
                       const QSharedPointer<KivoSupportInstance>& value) {
        spSupportInstanceList& list = map[key];
        if (!list)
            list = spSupportInstanceList::create();
        list->append(value);
    };

    for (auto it = m_selectedSupports.cbegin(); it != m_selectedSupports.cend(); ++it) {
        if (!it.value())
            continue;
        QVector<QSharedPointer<KivoSupportTreeData>> seen;
        QSet<KivoSupportTreeData*> seenSet;
        for (const QSharedPointer<KivoSupportInstance>& node : *it.value()) {
            const QSharedPointer<KivoSupportTreeData> r = node ? node->treeRelation() : nullptr;
            if (!r || seenSet.contains(r.data()))
                continue;
            seenSet.insert(r.data());
            seen.append(r);
            if (r->type == KivoSupportTreeData::SUPPORT_DATA_CONNECTION) {
                const QSharedPointer<KivoSupportInstance> connNode = r->supportInstance();
                for (KivoSupportTreeData* bodyRecord : qAsConst(r->connectedSupports)) {
                    const QSharedPointer<KivoSupportInstance> bodyNode =
                        bodyRecord ? bodyRecord->supportInstance() : nullptr;
                    if (bodyNode && connNode)
                        appendTo(anotherConn, bodyNode, connNode);
                }
            } else if (r->type == KivoSupportTreeData::SUPPORT_DATA_BODY) {
                const QSharedPointer<KivoSupportInstance> bodyNode = r->supportInstance();
                const spSupportInstanceList attached = spSupportInstanceList::create();
                for (const QSharedPointer<KivoSupportTreeData>& c : qAsConst(r->connections)) {
                    if (!c || c->connectedSupports.isEmpty())
                        continue;
                    const QSharedPointer<KivoSupportInstance> connNode = c->supportInstance();
                    if (c->connectedSupports.size() >= 2) {
                        KivoSupportTreeData* first = c->connectedSupports.at(0);
                        const QSharedPointer<KivoSupportInstance> firstNode =
                            first ? first->supportInstance() : nullptr;
                        KivoSupportTreeData* other = firstNode == bodyNode ? c->connectedSupports.at(1) : first;
                        const QSharedPointer<KivoSupportInstance> otherNode =
                            other ? other->supportInstance() : nullptr;
                        if (otherNode && connNode)
                            appendTo(anotherConn, otherNode, connNode);
                    }
                    if (connNode)
                        attached->append(connNode);
                }
                if (bodyNode)
                    supportConn.insert(bodyNode, attached);
            }
        }
        for (const QSharedPointer<KivoSupportTreeData>& t : qAsConst(seen)) {
            const QSharedPointer<KivoSupportTreeData> lower = t->nextSupport();
            if (!lower || !seenSet.contains(lower.data()))
                preNext.insert(t, lower);
        }
    }
    for (auto it = supportConn.cbegin(); it != supportConn.cend(); ++it)
        anotherConn.remove(it.key());

    SupportLinkOrder order;
    for (auto it = preNext.cbegin(); it != preNext.cend(); ++it)
        order.keepUpper(it.value());
    for (const KivoSupportConnectionMap* map : {&supportConn, &anotherConn}) {
        for (auto it = map->cbegin(); it != map->cend(); ++it) {
            order.keepStruts(it.key() ? it.key()->treeRelation() : nullptr);
            if (!it.value())
                continue;
            for (const QSharedPointer<KivoSupportInstance>& strut : *it.value())
                order.keepBodies(strut ? strut->treeRelation() : nullptr);
        }
    }

    DeleteSupportInfo info;
    info.setSelectedSupInfo(m_selectedSupports);
    info.setPreNextTreeData(preNext);
    info.setSupportConnMap(supportConn);
    info.setAnotherSupportConnMap(anotherConn);
    info.setLinkOrder(order);
    push(new DeleteSupportInstanceCommand(this, info));
}

void KivoSupportManager::removeFromSelection(const KivoSupportListMap& removed)
{
    KivoSupportList nodes;
    for (const spSupportInstanceList& list : removed) {
        if (list)
            nodes += *list;
    }
    removeFromSelection(nodes);
}

void KivoSupportManager::removeFromSelection(const KivoSupportList& removed)
{
    QSet<KivoSupportInstance*> gone;
    for (const QSharedPointer<KivoSupportInstance>& node : removed)
        gone.insert(node.data());
    gone.remove(nullptr);
    if (gone.isEmpty())
        return;
    for (auto it = m_selectedSupports.begin(); it != m_selectedSupports.end();) {
        const spSupportInstanceList list = it.value();
        const bool touched = list
            && std::any_of(list->cbegin(), list->cend(), [&](const auto& node) { return gone.contains(node.data()); });
        if (!touched) {
            ++it;
            continue;
        }
        const spSupportInstanceList kept = spSupportInstanceList::create();
        for (const QSharedPointer<KivoSupportInstance>& node : *list) {
            if (!gone.contains(node.data()))
                kept->append(node);
        }
        if (kept->isEmpty())
            it = m_selectedSupports.erase(it);
        else {
            it.value() = kept;
            ++it;
        }
    }
}

void KivoSupportManager::onInternalEditKeyDeleteSupports(const DeleteSupportInfo& info)
{
    const KivoSupportListMap selected = info.selectedSupInfo();
    for (auto it = selected.cbegin(); it != selected.cend(); ++it) {
        if (!it.value())
            continue;
        const spKivoGroup group = it.key() ? m_supportGroups.value(it.key()) : spKivoGroup();
        const spSupportInstanceList list = it.key() ? m_supportLists.value(it.key()) : spSupportInstanceList();
        for (const QSharedPointer<KivoSupportInstance>& node : *it.value()) {
            if (!it.key()) {
                if (m_pSupportContainerNode)
                    m_pSupportContainerNode->removeChild(node);
                m_pDetachedSupports->removeOne(node);
                continue;
            }
            if (group)
                group->removeChild(node);
            if (list)
                list->removeOne(node);
        }
    }

    const KivoSupportConnectionMap supportConn = info.getSupportConnMap();
    for (auto it = supportConn.cbegin(); it != supportConn.cend(); ++it) {
        const QSharedPointer<KivoSupportInstance>& bodyNode = it.key();
        const QSharedPointer<KivoSupportTreeData> t = bodyNode ? bodyNode->treeRelation() : nullptr;
        if (!it.value())
            continue;
        for (const QSharedPointer<KivoSupportInstance>& c : *it.value()) {
            const QSharedPointer<KivoSupportTreeData> cr = c ? c->treeRelation() : nullptr;
            if (t && cr) {
                t->connections.removeAll(cr);
                cr->connectedSupports.removeAll(t.data());
            }
            KivoModelInstance* instance = bodyNode ? bodyNode->instance() : nullptr;
            if (!instance) {
                m_pDetachedSupports->removeOne(c);
                if (m_pSupportContainerNode)
                    m_pSupportContainerNode->removeChild(c);
            } else {
                if (const spKivoGroup group = m_supportGroups.value(instance))
                    group->removeChild(c);
                if (const spSupportInstanceList list = m_supportLists.value(instance))
                    list->removeOne(c);
            }
        }
    }

    const KivoSupportConnectionMap anotherConn = info.getAnotherSupportConnMap();
    for (auto it = anotherConn.cbegin(); it != anotherConn.cend(); ++it) {
        const QSharedPointer<KivoSupportTreeData> t = it.key() ? it.key()->treeRelation() : nullptr;
        if (!it.value())
            continue;
        for (const QSharedPointer<KivoSupportInstance>& c : *it.value()) {
            const QSharedPointer<KivoSupportTreeData> cr = c ? c->treeRelation() : nullptr;
            if (t && cr) {
                cr->connectedSupports.removeAll(t.data());
                t->connections.removeAll(cr);
            }
            m_pDetachedSupports->removeOne(c);
            if (m_pSupportContainerNode)
                m_pSupportContainerNode->removeChild(c);
        }
    }

    const auto preNext = info.getPreNextTreeData();
    for (auto it = preNext.cbegin(); it != preNext.cend(); ++it) {
        if (!it.key())
            continue;
        it.key()->nextSupportLink.clear();
        if (it.value())
            it.value()->presSupports.removeOne(it.key());
    }

    // A second Delete must not meet nodes that are already gone.
    removeFromSelection(selected);
    emit sig_supportChanged();
    requestDraw();
}

void KivoSupportManager::onInternalEditKeyAddSupports(const DeleteSupportInfo& info)
{
    auto putBack = [this](KivoModelInstance* instance, const QSharedPointer<KivoSupportInstance>& node) {
        if (!node)
            return;
        if (!instance) {
            if (!m_pDetachedSupports->contains(node))
                m_pDetachedSupports->append(node);
            if (m_pSupportContainerNode && !m_pSupportContainerNode->containsNode(node.data()))
                m_pSupportContainerNode->addChild(node);
            return;
        }
        const spKivoGroup group = m_supportGroups.value(instance);
        const spSupportInstanceList list = m_supportLists.value(instance);
        if (group && !group->containsNode(node.data()))
            group->addChild(node);
        if (list && !list->contains(node))
            list->append(node);
    };

    const KivoSupportListMap selected = info.selectedSupInfo();
    for (auto it = selected.cbegin(); it != selected.cend(); ++it) {
        if (!it.value())
            continue;
        for (const QSharedPointer<KivoSupportInstance>& node : *it.value())
            putBack(it.key(), node);
    }

    const KivoSupportConnectionMap supportConn = info.getSupportConnMap();
    for (auto it = supportConn.cbegin(); it != supportConn.cend(); ++it) {
        const QSharedPointer<KivoSupportTreeData> t = it.key() ? it.key()->treeRelation() : nullptr;
        if (!it.value())
            continue;
        for (const QSharedPointer<KivoSupportInstance>& c : *it.value()) {
            const QSharedPointer<KivoSupportTreeData> cr = c ? c->treeRelation() : nullptr;
            if (t && cr) {
                t->connections.append(cr);
                if (!cr->connectedSupports.contains(t.data()))
                    cr->connectedSupports.append(t.data());
            }
            putBack(it.key() ? it.key()->instance() : nullptr, c);
        }
    }

    const KivoSupportConnectionMap anotherConn = info.getAnotherSupportConnMap();
    for (auto it = anotherConn.cbegin(); it != anotherConn.cend(); ++it) {
        const QSharedPointer<KivoSupportTreeData> t = it.key() ? it.key()->treeRelation() : nullptr;
        if (!it.value() || !t)
            continue;
        for (const QSharedPointer<KivoSupportInstance>& c : *it.value()) {
            const QSharedPointer<KivoSupportTreeData> cr = c ? c->treeRelation() : nullptr;
            if (!cr)
                continue;
            if (!t->connections.contains(cr))
                t->connections.append(cr);
            if (!cr->connectedSupports.contains(t.data()))
                cr->connectedSupports.append(t.data());
        }
    }

    const auto preNext = info.getPreNextTreeData();
    for (auto it = preNext.cbegin(); it != preNext.cend(); ++it) {
        if (!it.key())
            continue;
        it.key()->nextSupportLink = it.value();
        if (it.value())
            it.value()->presSupports.append(it.key());
    }

    // The links went back at the ends of their lists; each list takes its old order again.
    info.linkOrder().restore();

    emit sig_supportChanged();
    requestDraw();
}

// ---- Bodies that later editing work fills in --------------------------------------------------

void KivoSupportManager::rebuildHead(KivoSupportTreeData* head)
{
    const QSharedPointer<KivoSupportInstance> node = head ? head->supportInstance() : nullptr;
    auto* cone = dynamic_cast<KivoSupportHead*>(node.data());
    if (!cone)
        return;
    KivoHeadChangedVistor visitor(head->startPoint, head->endPoint, head->startRadius, head->endRadius);
    node->accept(visitor);
    cone->setStartCenter(head->startPoint);
    cone->setStartRadius(head->startRadius);
    cone->setEndCenter(head->endPoint);
    cone->setEndRadius(head->endRadius);
    cone->setData(visitor.newSupportData());
}

namespace {

// The head of a touch point: below a top touch point, above a model touch point.
QSharedPointer<KivoSupportTreeData> headOfTouchPoint(const KivoSupportTreeData& touch)
{
    if (touch.type == KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT)
        return touch.nextSupport();
    if (touch.type == KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT)
        return touch.presSupports.value(0);
    return {};
}

} // namespace

void KivoSupportManager::updateTouchPointSize(float radius, KivoSupportInstance* node)
{
    const QSharedPointer<KivoSupportTreeData> touch = node ? node->treeRelation() : nullptr;
    if (!touch)
        return;
    const QSharedPointer<KivoSupportTreeData> head = headOfTouchPoint(*touch);
    if (touch->type != KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT
        && touch->type != KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT)
        return;
    KivoTouchPointRadiusChangedVistor visitor(radius);
    node->accept(visitor);
    touch->startRadius = radius;
    // A little support's ball has no head above or below it: only the ball changes.
    if (!head
        || (head->type != KivoSupportTreeData::SUPPORT_DATA_HEAD
            && head->type != KivoSupportTreeData::SUPPORT_DATA_MODEL_HEAD))
        return;
    head->startRadius = KivoSupportParam::Instance()->currentTouchHeadRate() * radius;
    rebuildHead(head.data());
}

void KivoSupportManager::updateHeadLength(float length, KivoSupportInstance* node)
{
    const QSharedPointer<KivoSupportTreeData> head = node ? node->treeRelation() : nullptr;
    if (!head)
        return;
    QSharedPointer<KivoSupportTreeData> joint;
    QSharedPointer<KivoSupportTreeData> body;
    const bool top = head->type == KivoSupportTreeData::SUPPORT_DATA_HEAD;
    if (top) {
        joint = head->nextSupport();
        body = joint ? joint->nextSupport() : nullptr;
    } else if (head->type == KivoSupportTreeData::SUPPORT_DATA_MODEL_HEAD) {
        joint = head->presSupports.value(0);
        body = joint ? joint->presSupports.value(0) : nullptr;
    } else {
        return;
    }
    head->endPoint = head->startPoint - length * head->direction;
    head->length = head->startPoint.distanceToPoint(head->endPoint);
    rebuildHead(head.data());
    if (joint) {
        joint->startPoint = head->endPoint;
        if (const QSharedPointer<KivoSupportInstance> jointNode = joint->supportInstance()) {
            KivoJointPositionChangedVistor visitor(head->endPoint);
            jointNode->accept(visitor);
        }
    }
    if (body) {
        if (top)
            body->startPoint = head->endPoint;
        else
            body->endPoint = head->endPoint;
        setSpan(*body);
        if (const QSharedPointer<KivoSupportInstance> bodyNode = body->supportInstance()) {
            KivoBodyPositionChangedVistor visitor(body->startRadius, body->startPoint, body->endPoint);
            bodyNode->accept(visitor);
        }
    }
}

void KivoSupportManager::updateBodyRadius(float radius, KivoSupportInstance* node)
{
    const QSharedPointer<KivoSupportTreeData> start = node ? node->treeRelation() : nullptr;
    if (!start)
        return;
    // Depth first, the part before its upper branches, without recursion.
    QVector<QSharedPointer<KivoSupportTreeData>> stack{start};
    QSet<KivoSupportTreeData*> seen;
    while (!stack.isEmpty()) {
        const QSharedPointer<KivoSupportTreeData> record = stack.takeLast();
        if (!record || seen.contains(record.data()))
            continue;
        seen.insert(record.data());
        updateBodyRadius(radius, record.data());
        for (int i = record->presSupports.size() - 1; i >= 0; --i)
            stack.append(record->presSupports.at(i));
    }
}

void KivoSupportManager::updateBodyRadius(float radius, KivoSupportTreeData* record)
{
    if (!record)
        return;
    const QSharedPointer<KivoSupportInstance> node = record->supportInstance();
    switch (record->type) {
    case KivoSupportTreeData::SUPPORT_DATA_HEAD:
    case KivoSupportTreeData::SUPPORT_DATA_MODEL_HEAD:
        record->endRadius = radius;
        rebuildHead(record);
        break;
    case KivoSupportTreeData::SUPPORT_DATA_JOINT:
    case KivoSupportTreeData::SUPPORT_DATA_MODEL_JOINT:
        record->startRadius = record->endRadius = radius;
        if (node) {
            KivoJointRadiusChangedVistor visitor(radius);
            node->accept(visitor);
        }
        break;
    case KivoSupportTreeData::SUPPORT_DATA_BODY:
    case KivoSupportTreeData::SUPPORT_DATA_FOOT:
    case KivoSupportTreeData::SUPPORT_DATA_CONNECTION:
        record->startRadius = record->endRadius = radius;
        if (node) {
            KivoBodyRadiusChangedVistor visitor(radius, record->startPoint, record->endPoint);
            node->accept(visitor);
        }
        break;
    default:
        break;
    }
}

void KivoSupportManager::updateTouchHeadRate(float ratio, KivoSupportInstance* node)
{
    const QSharedPointer<KivoSupportTreeData> touch = node ? node->treeRelation() : nullptr;
    if (!touch)
        return;
    const QSharedPointer<KivoSupportTreeData> head = headOfTouchPoint(*touch);
    if (!head
        || (head->type != KivoSupportTreeData::SUPPORT_DATA_HEAD
            && head->type != KivoSupportTreeData::SUPPORT_DATA_MODEL_HEAD))
        return;
    head->startRadius = ratio * touch->startRadius;
    rebuildHead(head.data());
}

void KivoSupportManager::captureTouchSize(SupportSizeSnapshot& into, const QSharedPointer<KivoSupportTreeData>& touch)
{
    if (!touch)
        return;
    into.capture(touch);
    into.capture(headOfTouchPoint(*touch));
}

void KivoSupportManager::captureHeadLength(SupportSizeSnapshot& into, const QSharedPointer<KivoSupportTreeData>& head)
{
    if (!head)
        return;
    into.capture(head);
    const bool top = head->type == KivoSupportTreeData::SUPPORT_DATA_HEAD;
    const QSharedPointer<KivoSupportTreeData> joint = top ? head->nextSupport() : head->presSupports.value(0);
    into.capture(joint);
    if (joint)
        into.capture(top ? joint->nextSupport() : joint->presSupports.value(0));
}

void KivoSupportManager::captureBodyRadius(SupportSizeSnapshot& into, const QSharedPointer<KivoSupportTreeData>& lowest)
{
    // The records updateBodyRadius reaches: the part and every branch above it.
    QVector<QSharedPointer<KivoSupportTreeData>> stack{lowest};
    QSet<KivoSupportTreeData*> seen;
    while (!stack.isEmpty()) {
        const QSharedPointer<KivoSupportTreeData> record = stack.takeLast();
        if (!record || seen.contains(record.data()))
            continue;
        seen.insert(record.data());
        into.capture(record);
        for (int i = record->presSupports.size() - 1; i >= 0; --i)
            stack.append(record->presSupports.at(i));
    }
}

void KivoSupportManager::restoreSizes(const SupportSizeSnapshot& before)
{
    before.restoreRecords();
    for (const SupportSizeSnapshot::Entry& e : before.entries()) {
        KivoSupportTreeData* const r = e.record.data();
        const QSharedPointer<KivoSupportInstance> node = r->supportInstance();
        if (!node)
            continue;
        switch (r->type) {
        case KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT:
        case KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT: {
            KivoTouchPointRadiusChangedVistor visitor(r->startRadius);
            node->accept(visitor);
            break;
        }
        case KivoSupportTreeData::SUPPORT_DATA_HEAD:
        case KivoSupportTreeData::SUPPORT_DATA_MODEL_HEAD:
            rebuildHead(r);
            break;
        case KivoSupportTreeData::SUPPORT_DATA_JOINT:
        case KivoSupportTreeData::SUPPORT_DATA_MODEL_JOINT: {
            KivoJointRadiusChangedVistor radius(r->startRadius);
            node->accept(radius);
            KivoJointPositionChangedVistor position(r->startPoint);
            node->accept(position);
            break;
        }
        case KivoSupportTreeData::SUPPORT_DATA_BODY:
        case KivoSupportTreeData::SUPPORT_DATA_CONNECTION: {
            KivoBodyPositionChangedVistor position(r->startRadius, r->startPoint, r->endPoint);
            node->accept(position);
            KivoBodyRadiusChangedVistor radius(r->startRadius, r->startPoint, r->endPoint);
            node->accept(radius);
            break;
        }
        case KivoSupportTreeData::SUPPORT_DATA_FOOT: {
            KivoBodyRadiusChangedVistor radius(r->startRadius, r->startPoint, r->endPoint);
            node->accept(radius);
            break;
        }
        default:
            break;
        }
    }
}

void KivoSupportManager::reportSizes(const NotifySelectedSupportArgs& args)
{
    const QVector<KivoUIDelegate*> delegates = m_uiDelegates;
    for (KivoUIDelegate* delegate : delegates) {
        if (delegate)
            delegate->onSelectedOneWholeSupports(args);
    }
}

void KivoSupportManager::onInternalChangedSupportTouchPoint(QMap<KivoSupportInstance*, float> values,
                                                            const SupportSizeSnapshot& exact)
{
    if (!exact.isEmpty()) {
        restoreSizes(exact);
    } else {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            updateTouchPointSize(it.value(), it.key());
    }
    const QSharedPointer<KivoSupportTreeData> r = values.isEmpty() ? nullptr : values.firstKey()->treeRelation();
    if (r) {
        NotifySelectedSupportArgs args;
        args.touchPointRadius = r->startRadius;
        QSharedPointer<KivoSupportTreeData> head;
        if ((head = r->nextSupport())) {
            args.headLength = head->length;
            for (QSharedPointer<KivoSupportTreeData> below = head->nextSupport(); below; below = below->nextSupport()) {
                if (below->type == KivoSupportTreeData::SUPPORT_DATA_BODY) {
                    args.bodyRadius = below->endRadius;
                    break;
                }
            }
        } else if (r->presSupports.size() == 1) {
            head = r->presSupports.first();
            args.headLength = head->length;
            for (QSharedPointer<KivoSupportTreeData> above = head->presSupports.value(0); above;
                 above = above->presSupports.value(0)) {
                if (above->type == KivoSupportTreeData::SUPPORT_DATA_BODY) {
                    args.bodyRadius = above->endRadius;
                    break;
                }
            }
        }
        if (head)
            args.touchHeadRate = head->startRadius / args.touchPointRadius;
        reportSizes(args);
    }
    emit sig_supportChanged();
    requestDraw();
}

void KivoSupportManager::onInternalChangedHeadLength(QMap<KivoSupportInstance*, float> values,
                                                     const SupportSizeSnapshot& exact)
{
    if (!exact.isEmpty()) {
        restoreSizes(exact);
    } else {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            updateHeadLength(it.value(), it.key());
    }
    const QSharedPointer<KivoSupportTreeData> r = values.isEmpty() ? nullptr : values.firstKey()->treeRelation();
    if (r) {
        const bool top = r->type == KivoSupportTreeData::SUPPORT_DATA_HEAD;
        const QSharedPointer<KivoSupportTreeData> touch = top ? r->presSupports.value(0) : r->nextSupport();
        const QSharedPointer<KivoSupportTreeData> joint = top ? r->nextSupport() : r->presSupports.value(0);
        NotifySelectedSupportArgs args;
        if (touch)
            args.touchPointRadius = touch->startRadius;
        args.headLength = r->length;
        if (joint)
            args.bodyRadius = joint->startRadius;
        if (touch)
            args.touchHeadRate = r->startRadius / args.touchPointRadius;
        reportSizes(args);
    }
    emit sig_supportChanged();
    requestDraw();
}

void KivoSupportManager::onInternalChangedSupportBodyRadius(QMap<KivoSupportInstance*, float> values,
                                                            const SupportSizeSnapshot& exact)
{
    if (!exact.isEmpty()) {
        restoreSizes(exact);
    } else {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            updateBodyRadius(it.value(), it.key());
    }
    QSharedPointer<KivoSupportTreeData> r = values.isEmpty() ? nullptr : values.firstKey()->treeRelation();
    if (r) {
        NotifySelectedSupportArgs args;
        QSet<KivoSupportTreeData*> seen;
        while (r && !seen.contains(r.data())) {
            seen.insert(r.data());
            if (r->type == KivoSupportTreeData::SUPPORT_DATA_BODY)
                args.bodyRadius = r->startRadius;
            if (r->presSupports.isEmpty())
                break;
            r = r->presSupports.first();
        }
        if (r) {
            args.touchPointRadius = r->startRadius;
            if (const QSharedPointer<KivoSupportTreeData> head = r->nextSupport()) {
                args.headLength = head->length;
                args.touchHeadRate = head->startRadius / args.touchPointRadius;
            }
        }
        reportSizes(args);
    }
    emit sig_supportChanged();
    requestDraw();
}

void KivoSupportManager::onInternalChangedSupportTouchHeadRate(QMap<KivoSupportInstance*, float> values,
                                                               const SupportSizeSnapshot& exact)
{
    if (!exact.isEmpty()) {
        restoreSizes(exact);
    } else {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            updateTouchHeadRate(it.value(), it.key());
    }
    const QSharedPointer<KivoSupportTreeData> r = values.isEmpty() ? nullptr : values.firstKey()->treeRelation();
    if (r) {
        NotifySelectedSupportArgs args;
        args.touchPointRadius = r->startRadius;
        if (const QSharedPointer<KivoSupportTreeData> head = headOfTouchPoint(*r)) {
            args.headLength = head->length;
            args.bodyRadius = head->endRadius;
            args.touchHeadRate = head->startRadius / args.touchPointRadius;
        }
        reportSizes(args);
    }
    emit sig_supportChanged();
    requestDraw();
}

// ---- Panel requests ---------------------------------------------------------------------------

void KivoSupportManager::startEditSupport()
{
    if (KivoSupportParam::Instance()->showAllSupport())
        changeSupportState();
}

void KivoSupportManager::applyEditSupport()
{
    generateAllSupportsBase();
    resetAllSupportAttribute();
}

void KivoSupportManager::endEditSupport()
{
    resetAllSupportAttribute();
}

void KivoSupportManager::changeEditMode(QString mode)
{
    emit sig_supportEditModeChanged(mode);
}

void KivoSupportManager::beginEditTouchPointSize()
{
    for (const spSupportInstanceList& list : qAsConst(m_selectedSupports)) {
        if (!list)
            continue;
        for (const QSharedPointer<KivoSupportInstance>& node : *list) {
            if (isTouchPoint(node.data())) {
                m_oldTouchPointSizes.insert(node.data(), node->treeRelation()->startRadius);
                captureTouchSize(m_touchSizesBefore, node->treeRelation());
            }
        }
    }
}

void KivoSupportManager::editTouchPointSizeChanging(float radius)
{
    const bool opened = m_oldTouchPointSizes.isEmpty();
    if (opened)
        beginEditTouchPointSize();
    for (auto it = m_oldTouchPointSizes.cbegin(); it != m_oldTouchPointSizes.cend(); ++it)
        updateTouchPointSize(radius, it.key());
    if (opened)
        endEditTouchPointSize();
    requestDraw();
}

void KivoSupportManager::endEditTouchPointSize()
{
    QMap<KivoSupportInstance*, float> values;
    const float radius = KivoSupportParam::Instance()->supportTouchPointRadius();
    for (auto it = m_oldTouchPointSizes.cbegin(); it != m_oldTouchPointSizes.cend(); ++it)
        values.insert(it.key(), radius);
    // The result kept as the push applies it, so that every redo gives back exactly this.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        updateTouchPointSize(it.value(), it.key());
    push(new ChangedSupportTouchPointCommand(this, m_oldTouchPointSizes, values, m_touchSizesBefore,
                                             m_touchSizesBefore.recaptured()));
    m_oldTouchPointSizes.clear();
    m_touchSizesBefore.clear();
}

void KivoSupportManager::beginEditSupportHeadLength()
{
    for (const spSupportInstanceList& list : qAsConst(m_selectedSupports)) {
        if (!list)
            continue;
        for (const QSharedPointer<KivoSupportInstance>& node : *list) {
            const QSharedPointer<KivoSupportTreeData> record = node ? node->treeRelation() : nullptr;
            if (record
                && (record->type == KivoSupportTreeData::SUPPORT_DATA_HEAD
                    || record->type == KivoSupportTreeData::SUPPORT_DATA_MODEL_HEAD)) {
                m_oldHeadLengths.insert(node.data(), record->length);
                captureHeadLength(m_headLengthsBefore, record);
            }
        }
    }
}

void KivoSupportManager::editSupportHeadLengthChanging(float length)
{
    const bool opened = m_oldHeadLengths.isEmpty();
    if (opened)
        beginEditSupportHeadLength();
    for (auto it = m_oldHeadLengths.cbegin(); it != m_oldHeadLengths.cend(); ++it)
        updateHeadLength(length, it.key());
    if (opened)
        endEditSupportHeadLength();
    requestDraw();
}

void KivoSupportManager::endEditSupportHeadLength()
{
    QMap<KivoSupportInstance*, float> values;
    const float length = KivoSupportParam::Instance()->supportHeadLength();
    for (auto it = m_oldHeadLengths.cbegin(); it != m_oldHeadLengths.cend(); ++it)
        values.insert(it.key(), length);
    // The result kept as the push applies it, so that every redo gives back exactly this.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        updateHeadLength(it.value(), it.key());
    push(new ChangedHeadLengthCommand(this, m_oldHeadLengths, values, m_headLengthsBefore,
                                      m_headLengthsBefore.recaptured()));
    m_oldHeadLengths.clear();
    m_headLengthsBefore.clear();
}

void KivoSupportManager::beginEditSupportBodyRadius()
{
    for (const spSupportInstanceList& list : qAsConst(m_selectedSupports)) {
        if (!list)
            continue;
        QSet<KivoSupportTreeData*> passed;
        for (const QSharedPointer<KivoSupportInstance>& node : *list) {
            QSharedPointer<KivoSupportTreeData> record = node ? node->treeRelation() : nullptr;
            if (!record || passed.contains(record.data()))
                continue;
            QSet<KivoSupportTreeData*> walked{record.data()};
            for (QSharedPointer<KivoSupportTreeData> next = record->nextSupport();
                 next && !walked.contains(next.data()); next = record->nextSupport()) {
                passed.insert(record.data());
                walked.insert(next.data());
                record = next;
            }
            if (const QSharedPointer<KivoSupportInstance> lowest = record->supportInstance()) {
                m_oldBodyRadii.insert(lowest.data(), record->startRadius);
                captureBodyRadius(m_bodyRadiiBefore, record);
            }
        }
    }
}

void KivoSupportManager::editSupportBodyRadiusChanging(float radius)
{
    if (m_oldBodyRadii.isEmpty())
        beginEditSupportBodyRadius();
    for (auto it = m_oldBodyRadii.cbegin(); it != m_oldBodyRadii.cend(); ++it)
        updateBodyRadius(radius, it.key());
    requestDraw();
}

void KivoSupportManager::endEditSupportBodyRadius()
{
    QMap<KivoSupportInstance*, float> values;
    const float radius = KivoSupportParam::Instance()->supportBodyRadius();
    for (auto it = m_oldBodyRadii.cbegin(); it != m_oldBodyRadii.cend(); ++it)
        values.insert(it.key(), radius);
    // The result kept as the push applies it, so that every redo gives back exactly this.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        updateBodyRadius(it.value(), it.key());
    push(new ChangedSupportBodyRadiusCommand(this, m_oldBodyRadii, values, m_bodyRadiiBefore,
                                             m_bodyRadiiBefore.recaptured()));
    m_oldBodyRadii.clear();
    m_bodyRadiiBefore.clear();
}

void KivoSupportManager::editSupportTouchAndHeadRate(float, float newRate)
{
    QMap<KivoSupportInstance*, float> values;
    SupportSizeSnapshot before;
    for (const spSupportInstanceList& list : qAsConst(m_selectedSupports)) {
        if (!list)
            continue;
        for (const QSharedPointer<KivoSupportInstance>& node : *list) {
            if (!isTouchPoint(node.data()))
                continue;
            const QSharedPointer<KivoSupportTreeData> touch = node->treeRelation();
            // Model touch points and little-support balls reach their head (or none) another way.
            const QSharedPointer<KivoSupportTreeData> head = headOfTouchPoint(*touch);
            if (!head
                || (head->type != KivoSupportTreeData::SUPPORT_DATA_HEAD
                    && head->type != KivoSupportTreeData::SUPPORT_DATA_MODEL_HEAD))
                continue;
            m_oldTouchHeadRates.insert(node.data(), head->startRadius / touch->startRadius);
            values.insert(node.data(), newRate);
            before.capture(head);
        }
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        updateTouchHeadRate(it.value(), it.key());
    push(new ChangedTouchHeadRateCommand(this, m_oldTouchHeadRates, values, before, before.recaptured()));
    m_oldTouchHeadRates.clear();
}

void KivoSupportManager::editCustomerGenerateChanged()
{
    resetAllSelectedAttribute();
    m_selectedSupports.clear();
}

void KivoSupportManager::editSupportShowStateChanged()
{
    onChangeSupportShowState(KivoSupportInstance::SHOW_STATE_SHOWN);
}

void KivoSupportManager::onChangeSupportShowState(KivoSupportInstance::SupportShowState state)
{
    resetAllSelectedAttribute();
    m_selectedSupports.clear();
    if (state == KivoSupportInstance::SHOW_STATE_SHOWN)
        push(new SupportShowStateChangeCommand(this, KivoSupportInstance::SHOW_STATE_HIDDEN,
                                               KivoSupportInstance::SHOW_STATE_SHOWN));
}

// ---- Bases ------------------------------------------------------------------------------------

void KivoSupportManager::generateAllSupportsBase()
{
    KivoGeneralSupportFactory1 factory;
    const KivoSupportParam* param = KivoSupportParam::Instance();
    for (auto it = m_supportLists.cbegin(); it != m_supportLists.cend(); ++it) {
        const spSupportInstanceList list = it.value();
        const spKivoGroup group = m_supportGroups.value(it.key());
        if (!list)
            continue;
        const KivoSupportParam::BaseStyle style = param->baseStyle();
        auto isBase = [](const QSharedPointer<KivoSupportInstance>& node) {
            return node && node->treeRelation() && node->treeRelation()->type == KivoSupportTreeData::SUPPORT_DATA_BASE;
        };
        if (style == KivoSupportParam::BASE_STYLE_POINT && std::none_of(list->cbegin(), list->cend(), isBase))
            continue;
        const KivoSupportParam::SupportShape footShape = style == KivoSupportParam::BASE_STYLE_POINT
            ? param->supportShape()
            : KivoSupportParam::SUPPORT_SHAPE_ON_BASE;
        QVector<QVector3D> feet;
        for (int i = 0; i < list->size();) {
            const QSharedPointer<KivoSupportInstance> node = list->at(i);
            if (isBase(node)) {
                if (group)
                    group->removeChild(node);
                list->removeAt(i);
                continue;
            }
            const QSharedPointer<KivoSupportTreeData> record = node ? node->treeRelation() : nullptr;
            if (record && record->type == KivoSupportTreeData::SUPPORT_DATA_FOOT) {
                record->baseStyle = style;
                if (auto* foot = dynamic_cast<KivoSupportFoot*>(node.data())) {
                    KivoFootDataChangedVistor visitor;
                    visitor.setShape(footShape);
                    node->accept(visitor);
                    foot->setData(visitor.newSupportData());
                    feet.append(foot->endPoint());
                }
            }
            ++i;
        }
        if (style != KivoSupportParam::BASE_STYLE_POINT) {
            if (feet.isEmpty())
                continue;
            const float thickness = float(double(param->footHeight()) + 0.001);
            const float radius = param->supportBodyRadius();
            const QVector3D position = it.key() ? it.key()->getPosition() : QVector3D();
            const QSharedPointer<KivoSupportInstance> base =
                factory.createSupportBaseInstance(feet, position, style, thickness, radius);
            if (group)
                group->addChild(base);
            const auto record = QSharedPointer<KivoSupportTreeData>::create();
            record->type = KivoSupportTreeData::SUPPORT_DATA_BASE;
            record->baseStyle = style;
            record->length = thickness;
            record->startRadius = record->endRadius = radius;
            record->basePoints = feet;
            record->supportInstanceLink = base;
            base->setTreeRelation(record);
            base->setInstance(it.key());
            base->setIndex(KivoSupportLists::nextIndex(list));
            list->append(base);
        }
        changeUnselecteAttribute(list);
    }
    requestDraw();
}

void KivoSupportManager::getFullTrayRect(QVector3D& minimum, QVector3D& maximum) const
{
    minimum = QVector3D(9999, 9999, 0);
    maximum = QVector3D(-9999, -9999, KivoSupportParam::Instance()->footHeight());
    for (const spSupportInstanceList& list : m_supportLists) {
        if (!list)
            continue;
        for (const QSharedPointer<KivoSupportInstance>& node : *list) {
            const QSharedPointer<KivoSupportTreeData> record = node ? node->treeRelation() : nullptr;
            if (!record || record->type != KivoSupportTreeData::SUPPORT_DATA_BASE)
                continue;
            for (const QVector3D& p : qAsConst(record->basePoints)) {
                minimum.setX(std::min(minimum.x(), p.x()));
                minimum.setY(std::min(minimum.y(), p.y()));
                maximum.setX(std::max(maximum.x(), p.x()));
                maximum.setY(std::max(maximum.y(), p.y()));
            }
        }
    }
}
