// Drawing supports with the mouse: the landings of the lower end on a model or the plate, each one
// undo step pushed at once, and the releases that commit, connect or discard the drawing.
#include "CustomDragAttachSupportCommand.h"
#include "CustomDragAttachSupportCommandInfo.h"
#include "CustomDragConnectionCommand.h"
#include "CustomDragConnectionCommandInfo.h"
#include "CustomDragDettachModelCommand.h"
#include "CustomDragLittleSupportCommand.h"
#include "CustomDragSingleSupportCommand.h"
#include "KivoBodyPositionChangedVistor.h"
#include "KivoGroup.h"
#include "KivoModelInstance.h"
#include "KivoPlaneProjector.h"
#include "KivoSupportDragEditor.h"
#include "KivoSupportDrawer.h"
#include "KivoSupportGeometry.h"
#include "KivoSupportInstance.h"
#include "KivoSupportLists.h"
#include "KivoSupportLooks.h"
#include "KivoSupportManager.h"
#include "KivoSupportParam.h"
#include "KivoSupportRecordBuilder.h"
#include "KivoSupportRecords.h"
#include "KivoSupportSelection.h"
#include "KivoSupportStore.h"
#include "KivoSupportTreeData.h"
#include "KivoLogCategories.h"

#include <QDebug>
#include <QList>
#include <QSharedPointer>
#include <QVector3D>
#include <QVector4D>
#include <QVector>

#include <algorithm>
#include <cmath>

using namespace KivoSupportRecords;

namespace {

typedef QSharedPointer<KivoSupportTreeData> DrawRec;
typedef QSharedPointer<KivoSupportInstance> DrawNode;

} // namespace

void KivoSupportDrawer::onAddInternalTouchPointOnModel(KivoSupportTreeData* body, QVector3D point, QVector3D normal)
{
    const DrawRec b = shared(body);
    if (!b || m_modelDragSupports.isEmpty())
        return;
    // A surface too close below the top end for two heads: no landing there.
    if (!KivoSupportGeometry::lowerEndFits(b->startPoint, point, normal,
                                           KivoSupportParam::Instance()->supportHeadLength()))
        return;
    KivoSupportGeometry::turnFlatNormal(normal, kUp, true);
    const QVector3D n = normal.normalized();
    KivoModelInstance* const model = m_modelDragSupports.firstKey();
    const spSupportInstanceList list = m_modelDragSupports.first();
    for (const DrawNode& node : *list)
        node->setInstance(model);

    const KivoSupportParam* param = KivoSupportParam::Instance();
    auto head = DrawRec::create();
    head->type = KivoSupportTreeData::SUPPORT_DATA_MODEL_HEAD;
    head->startPoint = point;
    head->startRadius = param->currentTouchHeadRate() * param->supportTouchPointRadius();
    head->endPoint = b->endPoint;
    head->endRadius = b->endRadius;
    head->direction = -n;
    head->length = param->supportHeadLength();
    auto touch = DrawRec::create();
    touch->type = KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT;
    touch->startPoint = point;
    touch->startRadius = param->supportTouchPointRadius();
    auto joint = DrawRec::create();
    joint->type = KivoSupportTreeData::SUPPORT_DATA_MODEL_JOINT;
    joint->startPoint = head->endPoint;
    joint->startRadius = b->startRadius;
    link(b, joint);
    link(joint, head);
    link(head, touch);

    auto group = QSharedPointer<KivoGroup>::create();
    QVector<DrawRec> records{head, touch, joint};
    const spSupportInstanceList made = builder().generateSupportInstance(group, records);
    list->append(*made);
    m_droppedLowerEnd = DroppedLowerEnd();
    push(new CustomDragSingleSupportCommand(&front(), m_modelDragSupports));
}

void KivoSupportDrawer::onUpdateFootPositionOnModel_dragging(KivoSupportTreeData* foot, QVector3D point,
                                                             QVector3D normal)
{
    if (!foot)
        return;
    const DrawRec body = upper(shared(foot));
    const DrawNode footNode = foot->supportInstance();
    KivoModelInstance* const model = footNode ? footNode->instance() : nullptr;
    if (!model || !body)
        return;
    if (!m_modelDragSupports.isEmpty())
        KivoSupportLists::removeOne(m_modelDragSupports.first(), footNode.data());
    if (const QSharedPointer<KivoGroup> group = store().groups().value(model))
        group->removeChild(footNode);
    KivoSupportLists::removeOne(store().lists().value(model), footNode.data());
    store().takeOutOfContainer(footNode);
    foot->presSupports.removeAll(body);
    body->nextSupportLink.clear();
    onAddInternalTouchPointOnModel(body.data(), point, normal);
}

void KivoSupportDrawer::attachDrawnOnModel(const DrawRec& moving, KivoModelInstance* model, QVector3D point,
                                           QVector3D normal)
{
    const KivoSupportParam* param = KivoSupportParam::Instance();
    const float headLength = param->supportHeadLength();
    const DrawRec top = moving->type == KivoSupportTreeData::SUPPORT_DATA_FOOT ? upper(moving) : moving;
    if (top && !KivoSupportGeometry::lowerEndFits(top->startPoint, point, normal, headLength))
        return;
    KivoSupportGeometry::turnFlatNormal(normal, kUp, true);
    const QVector3D n = normal.normalized();
    const float rb = param->supportBodyRadius();
    DrawRec body = moving;
    if (moving->type == KivoSupportTreeData::SUPPORT_DATA_FOOT) {
        body = upper(moving);
        if (!body)
            return;
        // The foot goes wherever it hangs, whatever model it belongs to.
        dropDrawnNode(moving->supportInstance(), m_pSupportDragSupports, model);
        body->nextSupportLink.clear();
    } else {
        body->endPoint = point + headLength * n;
        refitBodyNode(*body);
    }

    auto touch = DrawRec::create();
    touch->type = KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT;
    touch->startPoint = point;
    touch->startRadius = param->supportTouchPointRadius();
    auto head = DrawRec::create();
    head->type = KivoSupportTreeData::SUPPORT_DATA_MODEL_HEAD;
    head->startPoint = point;
    head->startRadius = param->currentTouchHeadRate() * param->supportTouchPointRadius();
    head->endPoint = point + headLength * n;
    head->endRadius = rb;
    head->direction = -n;
    head->length = headLength;
    auto joint = DrawRec::create();
    joint->type = KivoSupportTreeData::SUPPORT_DATA_MODEL_JOINT;
    joint->startPoint = head->endPoint;
    joint->startRadius = rb;
    link(body, joint);
    link(joint, head);
    link(head, touch);

    auto group = QSharedPointer<KivoGroup>::create();
    QVector<DrawRec> records{touch, head, joint};
    const spSupportInstanceList made = builder().generateSupportInstance(group, records);
    m_pSupportDragSupports->append(*made);

    CustomDragAttachSupportCommandInfo info;
    info.setDragingSupportTree(body);
    info.setDragingModelInstance(model);
    info.setAttachSupportTree(m_pDragStartSupportData);
    const DrawNode start = m_pDragStartSupportData ? m_pDragStartSupportData->supportInstance() : DrawNode();
    // The start support's model as it was: a support of no model is taken into the model by the
    // command itself, so that its undo gives the support back to no model.
    info.setNextSupportAttachModelInstance(start ? start->instance() : nullptr);
    info.setSpSupportList(m_pSupportDragSupports);
    m_droppedLowerEnd = DroppedLowerEnd();
    push(new CustomDragAttachSupportCommand(&front(), info));
}

void KivoSupportDrawer::onAddFootOnModel_draggingGen(KivoSupportTreeData* body, QVector3D platePoint)
{
    const DrawRec b = shared(body);
    if (!b || m_modelDragSupports.isEmpty())
        return;
    const spSupportInstanceList list = m_modelDragSupports.first();
    const DrawRec foot = footBelow(b, platePoint);
    const float hf = KivoSupportParam::Instance()->footHeight();
    b->endPoint = QVector3D(platePoint.x(), platePoint.y(), hf + platePoint.z());
    // Direction and length follow the new end: a stale span would mislead later snaps onto it.
    b->direction = (b->endPoint - b->startPoint).normalized();
    b->length = b->endPoint.distanceToPoint(b->startPoint);
    link(b, foot);
    refitBodyNode(*b);
    auto group = QSharedPointer<KivoGroup>::create();
    QVector<DrawRec> records{foot};
    list->append(*builder().generateSupportInstance(group, records));
    m_droppedLowerEnd = DroppedLowerEnd();
    push(new CustomDragSingleSupportCommand(&front(), m_modelDragSupports));
}

void KivoSupportDrawer::onUpdateChangeIntTouchToFoot_draggingGen(KivoSupportTreeData* lowerEnd, QVector3D platePoint)
{
    DrawRec b = shared(lowerEnd);
    for (int guard = 0; b && b->type != KivoSupportTreeData::SUPPORT_DATA_BODY && guard < 64; ++guard)
        b = upper(b);
    if (!b || b->type != KivoSupportTreeData::SUPPORT_DATA_BODY || m_modelDragSupports.isEmpty())
        return;
    KivoModelInstance* const k = m_modelDragSupports.firstKey();
    if (!k)
        return;
    const spSupportInstanceList list = m_modelDragSupports.first();
    const DrawRec x1 = b->nextSupport();
    const DrawRec x2 = x1 ? x1->nextSupport() : DrawRec();
    const DrawRec x3 = x2 ? x2->nextSupport() : DrawRec();
    for (const DrawRec& x : {x1, x2, x3}) {
        const DrawNode node = x ? x->supportInstance() : DrawNode();
        if (!node)
            continue;
        KivoSupportLists::removeOne(list, node.data());
        store().takeOutOfContainer(node);
        KivoSupportLists::removeOne(store().lists().value(k), node.data());
        if (const QSharedPointer<KivoGroup> group = store().groups().value(k))
            group->removeChild(node);
    }
    if (x1)
        x1->presSupports.removeAll(b);
    b->nextSupportLink.clear();
    onAddFootOnModel_draggingGen(b.data(), platePoint);
}

void KivoSupportDrawer::landDrawnFromSupportOnPlate(const DrawRec& body, KivoModelInstance* model, QVector3D platePoint)
{
    if (!body)
        return;
    const float hf = KivoSupportParam::Instance()->footHeight();
    KivoSupportGeometry::stretchBody(body.data(), QVector3D(platePoint.x(), platePoint.y(), hf + platePoint.z()));
    const DrawRec foot = footBelow(body, platePoint);
    link(body, foot);
    auto group = QSharedPointer<KivoGroup>::create();
    QVector<DrawRec> records{foot};
    m_pSupportDragSupports->append(*builder().generateSupportInstance(group, records));
    CustomDragAttachSupportCommandInfo info;
    info.setDragingSupportTree(body);
    info.setDragingModelInstance(model);
    info.setAttachSupportTree(m_pDragStartSupportData);
    const DrawNode start = m_pDragStartSupportData ? m_pDragStartSupportData->supportInstance() : DrawNode();
    info.setNextSupportAttachModelInstance(start ? start->instance() : nullptr);
    info.setSpSupportList(m_pSupportDragSupports);
    m_droppedLowerEnd = DroppedLowerEnd();
    push(new CustomDragAttachSupportCommand(&front(), info));
}

bool KivoSupportDrawer::drawingCommitted() const
{
    if (m_modelDragSupports.isEmpty())
        return false;
    const spSupportInstanceList list = m_modelDragSupports.first();
    return list && !list->isEmpty()
        && KivoSupportLists::holds(store().lists().value(m_modelDragSupports.firstKey()), list->first().data());
}

void KivoSupportDrawer::commitUnlandedModelDrawing()
{
    if (m_modelDragSupports.isEmpty())
        return;
    KivoModelInstance* const k = m_modelDragSupports.firstKey();
    const spSupportInstanceList list = m_modelDragSupports.first();
    if (!list || list->isEmpty() || KivoSupportLists::holds(store().lists().value(k), list->first().data()))
        return; // a landing's command already placed it
    push(new CustomDragSingleSupportCommand(&front(), m_modelDragSupports));
}

void KivoSupportDrawer::onDragingEnd_GenSup_OnModel(KivoModelInstance* model)
{
    qCDebug(kivoSupportManager, "onDragingEnd_GenSup_OnModel");
    if (!m_generatingByMouse)
        return;
    // The view names the model whenever one lies under the cursor, also behind a support the last
    // move aimed the drawing at: that drawing ends on the support, linked (or refused) as a release
    // onto it, never committed as a support standing on nothing.
    const bool little = KivoSupportParam::Instance()->generateLittleSupport();
    const DrawRec target = m_pMagneticSupportInstance ? m_pMagneticSupportInstance->treeRelation() : DrawRec();
    // Only a target the moves reshaped the drawing for: a body (any part for a little support)
    // under a drawing from a model, any part but the start under a drawing from a support.
    bool aimed = false;
    if (target && !m_modelDragSupports.isEmpty())
        aimed = m_modelDragSupports.contains(model)
            && standsForTheSameModel(m_pMagneticSupportInstance, m_modelDragSupports.firstKey())
            && (little || target->type == KivoSupportTreeData::SUPPORT_DATA_BODY);
    else if (target && m_pSupportDragSupports)
        aimed = target != m_pDragStartSupportData && !foreignToSupportDrawing(m_pMagneticSupportInstance->instance());
    if (aimed) {
        onDragingEnd_GenSup_onSupport(m_pMagneticSupportInstance, QVector3D());
        return;
    }
    if (!m_modelDragSupports.isEmpty()) {
        if (!m_modelDragSupports.contains(model)) {
            // Released over another model: the drawing is discarded rather than left behind.
            const spSupportInstanceList list = m_modelDragSupports.first();
            const KivoSupportList nodes = list ? *list : KivoSupportList();
            for (const DrawNode& node : nodes)
                dropDrawnNode(node, list, node ? node->instance() : nullptr);
            notifySupportChanged();
            clearDrawnHolders();
            return;
        }
        if (little) {
            push(new CustomDragSingleSupportCommand(&front(), m_modelDragSupports));
        } else if (!drawingCommitted()) {
            // It never landed (every surface under the cursor lay too close below its top): it
            // would stand on nothing.
            dropTemporarySupport();
            notifySupportChanged();
        }
        clearDrawnHolders();
        return;
    }
    if (m_pTrayDragSupports) {
        push(new CustomDragDettachModelCommand(&front(), m_pTrayDragSupports));
        clearDrawnHolders();
        return;
    }
    if (m_pSupportDragSupports && foreignToSupportDrawing(model)) {
        passByForeignRelease();
        return;
    }
    if (m_pSupportDragSupports && little) {
        if (model)
            adoptFreeSupport(m_pDragStartSupportData, model);
        push(new CustomDragLittleSupportCommand(&front(), m_pSupportDragSupports));
    } else if (m_pSupportDragSupports && !m_pSupportDragSupports->isEmpty()) {
        // A body that never landed (the face under the cursor lay too close below its start)
        // would hang in the scene outside every list.
        const QSharedPointer<KivoSupportInstance> first = m_pSupportDragSupports->first();
        KivoModelInstance* const owner = first ? first->instance() : nullptr;
        if (first && !KivoSupportLists::holds(store().lists().value(owner), first.data())
            && !KivoSupportLists::holds(store().detached(), first.data())) {
            dropTemporarySupport();
            notifySupportChanged();
        }
    }
    clearDrawnHolders();
}

void KivoSupportDrawer::onDragingEnd_GenSup_OnTray(QVector3D, bool onPlate)
{
    qCDebug(kivoSupportManager, "onDragingEnd_GenSup_OnTray");
    if (!m_generatingByMouse)
        return;
    const bool little = KivoSupportParam::Instance()->generateLittleSupport();
    spSupportInstanceList list;
    if (m_modelDragSupports.isEmpty()) {
        if (m_pTrayDragSupports) {
            push(new CustomDragDettachModelCommand(&front(), m_pTrayDragSupports));
            clearDrawnHolders();
            return;
        }
        if (!m_pSupportDragSupports) {
            clearDrawnHolders();
            return;
        }
        list = m_pSupportDragSupports;
    } else {
        list = m_modelDragSupports.first();
    }
    const KivoSupportList nodes = list ? *list : KivoSupportList();
    if (little) {
        for (const DrawNode& node : nodes)
            store().takeOutOfContainer(node);
    } else if (onPlate) {
        commitUnlandedModelDrawing();
    } else {
        // Out of the drawn list too: that list is shared with the commands of earlier landings,
        // whose redo would otherwise bring the discarded support back.
        for (const DrawNode& node : nodes)
            dropDrawnNode(node, list, node ? node->instance() : nullptr);
        notifySupportChanged();
    }
    clearDrawnHolders();
}

void KivoSupportDrawer::onDragingEnd_GenSup_onSupport(KivoSupportInstance*, QVector3D)
{
    qCDebug(kivoSupportManager, "onDragingEnd_GenSup_onSupport");
    if (!m_generatingByMouse)
        return;
    const bool little = KivoSupportParam::Instance()->generateLittleSupport();
    KivoSupportInstance* const target = m_pMagneticSupportInstance;
    if (m_modelDragSupports.isEmpty()) {
        if (m_pTrayDragSupports) {
            push(new CustomDragDettachModelCommand(&front(), m_pTrayDragSupports));
        } else if (m_pSupportDragSupports && target && foreignToSupportDrawing(target->instance())) {
            // The moves look through another model's support; a target named some other way
            // is refused all the same.
            passByForeignRelease();
            return;
        } else if (m_pSupportDragSupports && !target) {
            const KivoSupportList nodes = *m_pSupportDragSupports;
            for (const DrawNode& node : nodes) {
                if (!KivoSupportLists::holds(store().detached(), node.data()))
                    store().takeOutOfContainer(node);
            }
            notifySupportChanged();
        } else if (m_pSupportDragSupports) {
            const DrawNode start = m_pDragStartSupportData ? m_pDragStartSupportData->supportInstance() : DrawNode();
            if (little) {
                if (start && !start->instance() && target->instance())
                    adoptFreeSupport(m_pDragStartSupportData, target->instance());
                push(new CustomDragLittleSupportCommand(&front(), m_pSupportDragSupports));
            } else if (!m_pSupportDragSupports->isEmpty() && m_pSupportDragSupports->first()) {
                const DrawRec c = m_pSupportDragSupports->first()->treeRelation();
                if (c) {
                    c->type = KivoSupportTreeData::SUPPORT_DATA_CONNECTION;
                    CustomDragConnectionCommandInfo info;
                    info.setConnTree(c);
                    info.setStartSupportTree(m_pDragStartSupportData);
                    // The start support keeps its model here: a support of no model joins the
                    // target's model through the command, which its undo takes back.
                    info.setStartAttachModelInstance(start ? start->instance() : nullptr);
                    info.setEndSupportTree(target->treeRelation());
                    info.setEndAttachModelInstance(target->instance());
                    push(new CustomDragConnectionCommand(&front(), info));
                }
            }
        }
        clearDrawnHolders();
        return;
    }

    KivoModelInstance* const k = m_modelDragSupports.firstKey();
    const spSupportInstanceList list = m_modelDragSupports.first();
    const KivoSupportList nodes = list ? *list : KivoSupportList();
    if (!standsForTheSameModel(target, k)) {
        // No target, or another model's support, which the moves refused to aim at: what the
        // landings committed stays as they left it.
        for (const DrawNode& node : nodes)
            store().takeOutOfContainer(node);
        notifySupportChanged();
    } else if (little) {
        adoptFreeSupport(target->treeRelation(), k);
        push(new CustomDragSingleSupportCommand(&front(), m_modelDragSupports));
    } else {
        DrawRec b;
        for (const DrawNode& node : nodes) {
            const DrawRec r = node ? node->treeRelation() : DrawRec();
            if (r && !r->nextSupport()) {
                b = r;
                break;
            }
        }
        const DrawRec r = target->treeRelation();
        bool alongAxis = true;
        if (r && b && r != b && b->type == KivoSupportTreeData::SUPPORT_DATA_BODY) {
            const QVector3D u = (b->endPoint - r->startPoint).normalized();
            const QVector3D w = r->direction.normalized();
            alongAxis = (u - w).length() <= 0.0001f;
        }
        if (alongAxis && r && b && r != b && b->type == KivoSupportTreeData::SUPPORT_DATA_BODY
            && r->type == KivoSupportTreeData::SUPPORT_DATA_BODY) {
            // Ended on the other support's axis: it stands on that support, linked as a branch,
            // or a later Delete or move of that support would leave it standing on nothing. A
            // landing committed the drawing already: one more step, whose undo stands it on
            // what it landed on again.
            if (KivoSupportLists::holds(store().lists().value(k), nodes.value(0).data()))
                push(new CustomDragSingleSupportCommand(&front(), KivoSupportListMap(), b, r, m_droppedLowerEnd,
                                                        b->endPoint));
            else
                push(new CustomDragSingleSupportCommand(&front(), m_modelDragSupports, b, r));
        } else if (alongAxis) {
            commitUnlandedModelDrawing();
        } else {
            for (const DrawNode& node : nodes)
                store().takeOutOfContainer(node);
        }
    }
    clearDrawnHolders();
}
