// The parts of an edit-mode drag that change a support's make-up: a foot dragged onto the model
// becomes a lower end there and back, the struts of the dragged support are cut and restored, and
// the drag command's redo and undo replay these changes.
#include "DeleteSupportInfo.h"
#include "EditDragCommandInfo.h"
#include "EditDragSupportCommand.h"
#include "KivoFootPositionChangedVistor.h"
#include "KivoGeneralSupportFactory1.h"
#include "KivoGroup.h"
#include "KivoModelInstance.h"
#include "KivoSupportDeleter.h"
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

#include <QList>
#include <QMatrix4x4>
#include <QPair>
#include <QQuaternion>
#include <QSharedPointer>
#include <QVector3D>
#include <QVector>

#include <cmath>

using namespace KivoSupportRecords;
// Shared handle to a support's tree record. A default-made Rec is null and means "no such part"
// throughout this code.
typedef KivoSupportRecords::Record Rec;

// Both maps lead from a body's node to struts on it. Struts in `one` are unlinked and taken out of
// the scene; those in `another` are just unlinked from that body. A strut that should disappear
// must therefore be listed in `one`, with its other body's link given in `another`.
void KivoSupportDragEditor::deleteSupportConnectionWhenBeginDrag(const KivoSupportConnectionMap& one,
                                                                 const KivoSupportConnectionMap& another)
{
    for (auto it = one.cbegin(); it != one.cend(); ++it) {
        const Rec own = it.key() ? it.key()->treeRelation() : Rec();
        if (!own || !it.value())
            continue;
        // A cut strut is out of the scene: a Delete must not find it selected and bring it back.
        selection().removeFromSelection(*it.value());
        for (const auto& strut : *it.value()) {
            const Rec c = strut ? strut->treeRelation() : Rec();
            if (!c)
                continue;
            c->connectedSupports.removeAll(own.data());
            own->connections.removeAll(c);
            // The strut's own model picks the place it is removed from, while
            // recoverSupportConnectionWhenEndDrag puts it back by the body's model. The two have
            // to agree for a strut to return to where it was.
            KivoModelInstance* const model = strut->instance();
            if (!model) {
                if (store().detached()) {
                    const int i = KivoSupportLists::indexOf(store().detached(), strut.data());
                    if (i >= 0)
                        store().detached()->removeAt(i);
                }
                // A strut of no model hangs directly in the container.
                if (store().container())
                    store().container()->removeChild(strut);
            } else {
                if (const QSharedPointer<KivoGroup> group = store().groups().value(model))
                    group->removeChild(strut);
                if (const KivoSupportListPtr list = store().lists().value(model)) {
                    // The strut is looked up by its address, and a negative index means it is not
                    // in the list, so a strut already taken out passes through unchanged.
                    const int i = KivoSupportLists::indexOf(list, strut.data());
                    if (i >= 0)
                        list->removeAt(i);
                }
            }
        }
    }
    // These struts stay in whatever lists they are in; the loop above has removed the ones that
    // are also in `one`. Without this cut, the body at the far end would still name a strut that
    // is out of the scene.
    for (auto it = another.cbegin(); it != another.cend(); ++it) {
        const Rec own = it.key() ? it.key()->treeRelation() : Rec();
        if (!own || !it.value())
            continue;
        for (const auto& strut : *it.value()) {
            const Rec c = strut ? strut->treeRelation() : Rec();
            if (!c)
                continue;
            c->connectedSupports.removeAll(own.data());
            own->connections.removeAll(c);
        }
    }
}

// Counterpart of deleteSupportConnectionWhenBeginDrag, taking the same two maps. It does not
// select the struts again, and it leaves relinked entries at the ends of their lists, so a caller
// that needs the old order has to restore it afterwards.
void KivoSupportDragEditor::recoverSupportConnectionWhenEndDrag(const KivoSupportConnectionMap& one,
                                                                const KivoSupportConnectionMap& another)
{
    // Joins body and strut in both directions. The checks let the same pair be joined again
    // without a double entry, which a later removal or walk over the struts would otherwise meet.
    auto relink = [](const Rec& own, const Rec& c) {
        if (!c->connectedSupports.contains(own.data()))
            c->connectedSupports.append(own.data());
        if (!own->connections.contains(c))
            own->connections.append(c);
    };
    for (auto it = one.cbegin(); it != one.cend(); ++it) {
        const Rec own = it.key() ? it.key()->treeRelation() : Rec();
        if (!own || !it.value())
            continue;
        // One model serves all struts of this body: with a model they go into its scene group and
        // list, without one onto the plate.
        KivoModelInstance* const model = it.key()->instance();
        for (const auto& strut : *it.value()) {
            const Rec c = strut ? strut->treeRelation() : Rec();
            if (!c)
                continue;
            relink(own, c);
            if (model) {
                store().enlistScene(strut, model);
            } else {
                store().putOnPlate(strut);
            }
        }
    }
    for (auto it = another.cbegin(); it != another.cend(); ++it) {
        const Rec own = it.key() ? it.key()->treeRelation() : Rec();
        if (!own || !it.value())
            continue;
        for (const auto& strut : *it.value()) {
            if (const Rec c = strut ? strut->treeRelation() : Rec())
                relink(own, c);
        }
    }
}

// The redo of a drag. `type` is the kind of part that was grabbed and `r->type` the kind the
// support has there at the end of the drag, so differing kinds mean that a foot and a lower end
// changed places. The first entry of each map is used, as one drag moves one support. With no end
// record the reshaping is skipped, but the struts are still cut.
void KivoSupportDragEditor::onInternalRedoRecoverDragSupport(EditDragCommandInfo& info)
{
    const KivoSupportListMap end = info.instanceSupportMap();
    const KivoSupportListPtr endList = end.isEmpty() ? KivoSupportListPtr() : end.first();
    const Rec r = endList && !endList->isEmpty() && endList->first() ? endList->first()->treeRelation() : Rec();
    KivoModelInstance* const model = end.isEmpty() ? nullptr : end.firstKey();
    const KivoSupportListMap press = info.instanceFirstSelectSupportMap();
    const KivoSupportListPtr pressList = press.isEmpty() ? KivoSupportListPtr() : press.first();
    const int type = info.type();
    if (r) {
        if ((isTopEnd(type) || type == KivoSupportTreeData::SUPPORT_DATA_LITTLE) && isTopEnd(r->type)) {
            // Passed as locals and written back, so that whatever the call leaves in them is what
            // the next redo starts from. The undo below drops them instead, keeping the press
            // position as recorded.
            QVector3D position = info.lastPosition();
            QVector3D normal = info.lastNormal();
            editOnUpdateTouchPosOnModel(walkUp(r).data(), position, normal);
            info.setLastPosition(position);
            info.setLastNormal(normal);
        } else if (isLowerEnd(type) && isLowerEnd(r->type)) {
            editOnUpdateIntTouchPosOnModel(walkDown(r).data(), info.lastPosition(), info.lastNormal());
        } else if (type == KivoSupportTreeData::SUPPORT_DATA_FOOT && isLowerEnd(r->type)) {
            // The head that the drag made keeps its own length; the current parameter is a
            // fallback for a list without a head. Otherwise a setting changed since the drag would
            // alter the support on redo.
            float length = KivoSupportParam::Instance()->supportHeadLength();
            for (const auto& node : *endList) {
                const Rec h = node ? node->treeRelation() : Rec();
                if (h && h->type == KivoSupportTreeData::SUPPORT_DATA_MODEL_HEAD) {
                    length = h->length;
                    break;
                }
            }
            // The joint lies one head length from the touch point along the normal. With position
            // (0, 0, 5), normal (0, 0, 1) and length 3 it comes to (0, 0, 8). The pressed parts go
            // out and the end parts come in.
            onFootToInternalTouchPoint(model, pressList, endList, info.lastPosition(),
                                       info.lastPosition() + length * info.lastNormal());
        } else if (type == KivoSupportTreeData::SUPPORT_DATA_FOOT
                   && r->type == KivoSupportTreeData::SUPPORT_DATA_FOOT) {
            editOnUpdateFootPosOnPlate(r.data(), info.lastPosition());
        } else if (isLowerEnd(type) && r->type == KivoSupportTreeData::SUPPORT_DATA_FOOT) {
            onInternalTouchPointToFoot(model, pressList, endList, info.lastPosition());
        }
    }
    // The order is noted before the cut below and kept in the info. Later redos find it filled and
    // leave it alone, since the undo has put the lists back in that same order.
    if (info.strutOrder().isEmpty()) {
        SupportLinkOrder order;
        for (const KivoSupportConnectionMap& map :
             {info.oneSupportConnectionMap(), info.anotherSupportConnectionMap()}) {
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                order.keepStruts(it.key() ? it.key()->treeRelation() : Rec());
                if (!it.value())
                    continue;
                for (const auto& strut : *it.value())
                    order.keepBodies(strut ? strut->treeRelation() : Rec());
            }
        }
        info.setStrutOrder(order);
    }
    deleteSupportConnectionWhenBeginDrag(info.oneSupportConnectionMap(), info.anotherSupportConnectionMap());
    emitSupportChanged();
    requestDraw();
}

// The undo of a drag, with the same choice of cases as the redo but with the two part lists
// exchanged and the press positions used. The shape comes back first, then the struts, then the
// order of their lists.
void KivoSupportDragEditor::onInternalUndoRecoverDragSupport(EditDragCommandInfo& info)
{
    const KivoSupportListMap end = info.instanceSupportMap();
    const KivoSupportListPtr endList = end.isEmpty() ? KivoSupportListPtr() : end.first();
    const Rec r = endList && !endList->isEmpty() && endList->first() ? endList->first()->treeRelation() : Rec();
    KivoModelInstance* const model = end.isEmpty() ? nullptr : end.firstKey();
    const KivoSupportListMap press = info.instanceFirstSelectSupportMap();
    const KivoSupportListPtr pressList = press.isEmpty() ? KivoSupportListPtr() : press.first();
    const int type = info.type();
    // For a touch end, the press segment runs from the touch point to the joint, so its direction
    // is the normal there: from (0, 0, 5) to (0, 0, 8) gives (0, 0, 1). Two equal points give a
    // zero vector.
    const QVector3D pressNormal = (info.endPoint() - info.startPoint()).normalized();
    if (r) {
        if ((isTopEnd(type) || type == KivoSupportTreeData::SUPPORT_DATA_LITTLE) && isTopEnd(r->type)) {
            QVector3D position = info.startPoint();
            QVector3D normal = pressNormal;
            editOnUpdateTouchPosOnModel(walkUp(r).data(), position, normal);
        } else if (isLowerEnd(type) && isLowerEnd(r->type)) {
            editOnUpdateIntTouchPosOnModel(walkDown(r).data(), info.startPoint(), pressNormal);
        } else if (type == KivoSupportTreeData::SUPPORT_DATA_FOOT && isLowerEnd(r->type)) {
            onInternalTouchPointToFoot(model, endList, pressList, info.startPoint());
        } else if (type == KivoSupportTreeData::SUPPORT_DATA_FOOT
                   && r->type == KivoSupportTreeData::SUPPORT_DATA_FOOT) {
            editOnUpdateFootPosOnPlate(r.data(), info.startPoint());
        } else if (isLowerEnd(type) && r->type == KivoSupportTreeData::SUPPORT_DATA_FOOT) {
            // The recorded end point serves as the joint directly, so the head gets its length at
            // the press back without reading the parameter.
            onFootToInternalTouchPoint(model, endList, pressList, info.startPoint(), info.endPoint());
        }
    }
    recoverSupportConnectionWhenEndDrag(info.oneSupportConnectionMap(), info.anotherSupportConnectionMap());
    // Has to follow the recovery, which appends the struts to the lists that are put in order
    // here.
    info.strutOrder().restore();
    emitSupportChanged();
    requestDraw();
}

// Removes a node from the model's group, from the store's list and from the drag's own list. The
// node and its record stay linked, which lets a part taken off during a drag be put back later.
void KivoSupportDragEditor::takeOut(const QSharedPointer<KivoSupportInstance>& node, KivoModelInstance* model)
{
    if (const QSharedPointer<KivoGroup> group = store().groups().value(model))
        group->removeChild(node);
    // The pointers are copied but the lists they point to are shared, so removing from them
    // changes the store's and the drag's lists. A model without an entry gives null and is passed
    // over.
    for (const KivoSupportListPtr& list : {store().lists().value(model), m_instanceSupportMap.value(model)}) {
        if (!list)
            continue;
        const int i = KivoSupportLists::indexOf(list, node.data());
        if (i >= 0)
            list->removeAt(i);
    }
}

// Links node and record both ways: list walks go from node to record through treeRelation(), while
// walks along the support go from record to node through supportInstance(). With one half missing,
// a later conversion would pass over the part.
void KivoSupportDragEditor::adopt(const QSharedPointer<KivoSupportInstance>& node, const Rec& record,
                                  KivoModelInstance* model)
{
    record->supportInstanceLink = node;
    node->setTreeRelation(record);
    node->setInstance(model);
    node->setShowState(KivoSupportParam::Instance()->showAllSupport());
    node->setIndex(store().nextIndex(model));
}

// Replaces the foot under a body with a joint, head and touch point on the model.
// m_pInternalTouchParts holds the parts the drag started with, and its size tells which they are:
// one node is the foot, three are the lower end. It is filled while empty and left alone after
// that, so dragging back and forth returns to the original parts.
void KivoSupportDragEditor::editOnUpdateFootToIntTouchOnModel(KivoSupportTreeData* foot, QVector3D position,
                                                              QVector3D normal)
{
    const Rec bodyRecord = foot ? foot->presSupports.value(0) : Rec();
    const QSharedPointer<KivoSupportInstance> footNode = foot ? foot->supportInstance() : nullptr;
    KivoModelInstance* const model = footNode ? footNode->instance() : nullptr;
    if (!bodyRecord || !model || !m_instanceSupportMap.contains(model))
        return;
    if (!m_pInternalTouchParts)
        m_pInternalTouchParts = spSupportInstanceList::create();
    KivoSupportParam* const param = KivoSupportParam::Instance();
    const float touchRadius = param->supportTouchPointRadius();
    const float bodyRadius = param->supportBodyRadius();
    const float rate = param->currentTouchHeadRate();
    const float headLength = param->supportHeadLength();

    takeOut(footNode, model);
    // On a first conversion the foot is kept, which makes the size 1 and leads to building new
    // parts. If three nodes are already held, this foot was made during the drag and is let go.
    if (m_pInternalTouchParts->isEmpty())
        m_pInternalTouchParts->append(footNode);

    const QSharedPointer<KivoGroup> group = store().groups().value(model);
    QVector3D jointPoint;
    if (m_pInternalTouchParts->size() == 3) {
        // The lower end this drag took off earlier comes back.
        Rec joint;
        for (const auto& node : *m_pInternalTouchParts) {
            const Rec r = node ? node->treeRelation() : Rec();
            if (r && r->type == KivoSupportTreeData::SUPPORT_DATA_MODEL_JOINT)
                joint = r;
        }
        if (joint) {
            // The body still points to the foot that was taken out. presSupports is assigned
            // rather than appended to, because the joint kept its entry for this body and would
            // otherwise hold it twice.
            bodyRecord->nextSupportLink = joint;
            joint->presSupports = {bodyRecord};
        }
        for (const auto& node : *m_pInternalTouchParts) {
            if (group)
                group->addChild(node);
            for (const KivoSupportListPtr& list : {store().lists().value(model), m_instanceSupportMap.value(model)}) {
                if (list)
                    list->append(node);
            }
        }
        // From joint over head to touch point. The links among the three were not cut when they
        // were taken off, so joining the joint to the body brings back the whole chain.
        const Rec touch = lower(lower(joint));
        if (touch)
            editOnUpdateIntTouchPosOnModel(touch.data(), position, normal);
        // Read after the move above, so that the body ends where the joint is now and not where it
        // was when it was taken off.
        jointPoint = joint ? joint->startPoint : bodyRecord->endPoint;
    } else {
        auto touch = Rec::create();
        touch->type = KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT;
        touch->startPoint = position;
        touch->startRadius = touchRadius;
        auto head = Rec::create();
        head->type = KivoSupportTreeData::SUPPORT_DATA_MODEL_HEAD;
        // The head points from the joint into the surface, against the normal. With position (0,
        // 0, 5), normal (0, 0, 1) and length 3, the direction is (0, 0, -1) and the end point (0,
        // 0, 8), where the joint is placed.
        head->direction = -normal.normalized();
        head->length = headLength;
        head->startPoint = position;
        head->endPoint = position - headLength * head->direction;
        head->startRadius = touchRadius * rate;
        head->endRadius = bodyRadius;
        auto joint = Rec::create();
        joint->type = KivoSupportTreeData::SUPPORT_DATA_MODEL_JOINT;
        joint->startPoint = head->endPoint;
        joint->startRadius = bodyRadius;
        // The chain runs body, joint, head, touch point. Each step needs both links:
        // nextSupportLink for the walks down and presSupports for the walks up, such as the search
        // for the body in editOnUpdateIntTouchToFoot.
        bodyRecord->nextSupportLink = joint;
        joint->presSupports.append(bodyRecord);
        joint->nextSupportLink = head;
        head->presSupports.append(joint);
        head->nextSupportLink = touch;
        touch->presSupports.append(head);

        KivoGeneralSupportFactory1 factory;
        const auto headNode =
            factory.createSupportHeadInstance(head->startPoint, head->endPoint, head->startRadius, head->endRadius);
        const auto touchNode = factory.createSupportTouchPointInstance(touch->startPoint, touchRadius);
        const auto jointNode = factory.createSupportJointInstance(joint->startPoint, bodyRadius);
        const QVector<QPair<QSharedPointer<KivoSupportInstance>, Rec>> made{
            {headNode, head}, {touchNode, touch}, {jointNode, joint}};
        for (const auto& part : made) {
            adopt(part.first, part.second, model);
            if (group) {
                if (part.first == touchNode)
                    group->insertChild(part.first);
                else
                    group->addChild(part.first);
            }
            for (const KivoSupportListPtr& list : {store().lists().value(model), m_instanceSupportMap.value(model)}) {
                if (list)
                    list->append(part.first);
            }
        }
        jointPoint = joint->startPoint;
    }
    // The end point is stored in the record first, since the span and then the node's shape are
    // worked out from it.
    bodyRecord->endPoint = jointPoint;
    setSpan(*bodyRecord);
    refitBodyNode(*bodyRecord);
    // Comes after the new or returned parts have joined the drag's list, so that they are covered
    // too.
    looks().changeSelectedAttribute(m_instanceSupportMap.value(model));
}

// The way back from editOnUpdateFootToIntTouchOnModel: takes joint, head and touch point off the
// body and puts a foot there. It does nothing when no body is found above the touch point or the
// drag holds no list for the model.
void KivoSupportDragEditor::editOnUpdateIntTouchToFoot(KivoSupportTreeData* touch, QVector3D position)
{
    if (!touch)
        return;
    Rec body;
    Rec walk = touch->presSupports.value(0);
    // Climbs by the first entry of presSupports until it meets a body. The limit of 8 steps ends
    // the walk even if the records should form a loop.
    for (int guard = 0; walk && guard < 8; ++guard) {
        if (walk->type == KivoSupportTreeData::SUPPORT_DATA_BODY) {
            body = walk;
            break;
        }
        walk = walk->presSupports.value(0);
    }
    const QSharedPointer<KivoSupportInstance> touchNode = touch->supportInstance();
    KivoModelInstance* const model = touchNode ? touchNode->instance() : nullptr;
    if (!body || !model || !m_instanceSupportMap.contains(model))
        return;
    if (!m_pInternalTouchParts)
        m_pInternalTouchParts = spSupportInstanceList::create();
    // Read before the loop because the loop itself fills the list. Testing isEmpty() inside it
    // would keep the joint and lose the head and touch point, and the size would then be 1, which
    // stands for a kept foot.
    const bool wasEmpty = m_pInternalTouchParts->isEmpty();
    const Rec joint = lower(body);
    const Rec head = lower(joint);
    const Rec lowTouch = lower(head);
    for (const Rec& r : {joint, head, lowTouch}) {
        const QSharedPointer<KivoSupportInstance> node = r ? r->supportInstance() : nullptr;
        if (!node)
            continue;
        takeOut(node, model);
        if (wasEmpty)
            m_pInternalTouchParts->append(node);
    }
    const QSharedPointer<KivoGroup> group = store().groups().value(model);
    // One node means that the drag began with a foot, and the lower end just taken out was built
    // on the way. Three mean that it began with the lower end, so a foot has to be built.
    if (m_pInternalTouchParts->size() == 1) {
        // The foot this drag took off earlier comes back.
        const QSharedPointer<KivoSupportInstance> footNode = m_pInternalTouchParts->first();
        const Rec foot = footNode ? footNode->treeRelation() : Rec();
        if (foot) {
            if (group)
                group->addChild(footNode);
            for (const KivoSupportListPtr& list : {store().lists().value(model), m_instanceSupportMap.value(model)}) {
                if (list)
                    list->append(footNode);
            }
            body->nextSupportLink = foot;
            foot->presSupports = {body};
            editOnUpdateFootPosOnPlate(foot.data(), position);
        }
    } else {
        KivoSupportParam* const param = KivoSupportParam::Instance();
        auto foot = Rec::create();
        foot->type = KivoSupportTreeData::SUPPORT_DATA_FOOT;
        // The foot starts 0.001 above its nominal height and the body ends 0.001 below that start,
        // so the two overlap slightly. With a foot height of 2 over z = 0, the foot starts at
        // 2.001 and the body ends at 2.0.
        const double lift = double(param->footHeight()) + 0.001;
        foot->startPoint = QVector3D(position.x(), position.y(), float(position.z() + lift));
        foot->endPoint = position;
        foot->direction = (foot->endPoint - foot->startPoint).normalized();
        foot->startRadius = foot->endRadius = body->startRadius;
        foot->length = foot->startPoint.distanceToPoint(foot->endPoint);
        foot->baseStyle = param->baseStyle();
        // The support shape from the parameters applies to the point base style; other styles take
        // shape 0.
        foot->shape = param->baseStyle() == KivoSupportParam::BASE_STYLE_POINT ? param->supportShape()
                                                                               : KivoSupportParam::SupportShape(0);
        body->endPoint = QVector3D(foot->startPoint.x(), foot->startPoint.y(), foot->startPoint.z() - 0.001f);
        // The joint taken off keeps this body in its presSupports, though the body no longer
        // points to it. swapLowerEnd relies on that to find the body from parts that are out of
        // the scene.
        body->nextSupportLink = foot;
        foot->presSupports.append(body);
        setSpan(*body);
        refitBodyNode(*body);
        KivoGeneralSupportFactory1 factory;
        const auto footNode =
            factory.createSupportFootInstance(foot->shape, foot->startPoint, foot->endPoint, foot->startRadius);
        adopt(footNode, foot, model);
        if (group)
            group->addChild(footNode);
        for (const KivoSupportListPtr& list : {store().lists().value(model), m_instanceSupportMap.value(model)}) {
            if (list)
                list->append(footNode);
        }
    }
    looks().changeSelectedAttribute(m_instanceSupportMap.value(model));
    emitSupportChanged();
    requestDraw();
}

// Shared step of both replayed conversions: exchanges the parts in scene, lists and selection, and
// hangs the part of kind `newEnd` on the body. `footList` and `lowerList` are the same two lists,
// named by content, and serve to find the body. Returns the body, or null before anything is
// changed when there is no foot or body.
Rec KivoSupportDragEditor::swapLowerEnd(KivoModelInstance* model, const spSupportInstanceList& takeOutList,
                                        const spSupportInstanceList& putIn, const spSupportInstanceList& footList,
                                        const spSupportInstanceList& lowerList,
                                        KivoSupportTreeData::SupportDataType newEnd)
{
    const Rec foot = footList && !footList->isEmpty() && footList->first() ? footList->first()->treeRelation() : Rec();
    if (!foot)
        return {};
    // The foot has to be the first node of its list. Its presSupports names the body even while it
    // is off the support; if it is empty, the joint in the other list is asked.
    Rec body = foot->presSupports.value(0);
    if (!body && lowerList) {
        for (const auto& node : *lowerList) {
            const Rec r = node ? node->treeRelation() : Rec();
            if (r && r->type == KivoSupportTreeData::SUPPORT_DATA_MODEL_JOINT && !r->presSupports.isEmpty())
                body = r->presSupports.first();
        }
    }
    if (!body)
        return {};
    // Made anew when missing, since the model's group and list may be gone by the time a command
    // is replayed.
    QSharedPointer<KivoGroup>& group = store().groups()[model];
    if (!group)
        group = QSharedPointer<KivoGroup>::create();
    KivoSupportListPtr& list = store().lists()[model];
    if (!list)
        list = KivoSupportListPtr::create();
    if (takeOutList) {
        for (const auto& node : *takeOutList) {
            if (!node)
                continue;
            group->removeChild(node);
            const int i = KivoSupportLists::indexOf(list, node.data());
            if (i >= 0)
                list->removeAt(i);
        }
    }
    // The selection follows the exchange, so that a later Delete acts on the parts now in the
    // scene and not on those taken out.
    selection().replaceParts(model, takeOutList ? *takeOutList : KivoSupportList(), putIn ? *putIn : KivoSupportList());
    if (putIn) {
        for (const auto& node : *putIn) {
            if (!node)
                continue;
            store().enlistScene(node, model);
            const Rec r = node->treeRelation();
            // Just the part that touches the body is relinked; a joint brings its head and touch
            // point along by its own links. The part taken out keeps its link up for the next
            // exchange.
            if (r && r->type == newEnd) {
                body->nextSupportLink = r;
                r->presSupports = {body};
            }
        }
    }
    return body;
}

// Lower end to foot, for redo and undo. The foot is expected first in `putIn`, and the lower parts
// are in `takeOutList`.
void KivoSupportDragEditor::onInternalTouchPointToFoot(KivoModelInstance* instance, spSupportInstanceList takeOutList,
                                                       spSupportInstanceList putIn, QVector3D platePoint)
{
    const Rec body =
        swapLowerEnd(instance, takeOutList, putIn, putIn, takeOutList, KivoSupportTreeData::SUPPORT_DATA_FOOT);
    if (!body)
        return;
    // Not null here: swapLowerEnd returns a body only after it has found a record at the front of
    // this list.
    const Rec foot = putIn->first()->treeRelation();
    // Only x and y move, so the foot keeps its height whatever z the plate point has. A foot from
    // (1, 1, 2.001) to (1, 1, 0) sent to (4, 5) then runs from (4, 5, 2.001) to (4, 5, 0), with
    // the body ending at (4, 5, 2.0).
    foot->startPoint.setX(platePoint.x());
    foot->startPoint.setY(platePoint.y());
    foot->endPoint.setX(platePoint.x());
    foot->endPoint.setY(platePoint.y());
    body->endPoint = QVector3D(platePoint.x(), platePoint.y(), foot->startPoint.z() - 0.001f);
    setSpan(*body);
    if (const QSharedPointer<KivoSupportInstance> footNode = foot->supportInstance()) {
        KivoFootPositionChangedVistor visitor(foot->startPoint, foot->endPoint);
        footNode->accept(visitor);
    }
    refitBodyNode(*body);
}

// Foot to lower end, for redo and undo. The foot is now in `takeOutList` and the lower parts in
// `putIn`, so the last two lists are handed to swapLowerEnd the other way round.
void KivoSupportDragEditor::onFootToInternalTouchPoint(KivoModelInstance* instance, spSupportInstanceList takeOutList,
                                                       spSupportInstanceList putIn, QVector3D touchPosition,
                                                       QVector3D jointPosition)
{
    const Rec body =
        swapLowerEnd(instance, takeOutList, putIn, takeOutList, putIn, KivoSupportTreeData::SUPPORT_DATA_MODEL_JOINT);
    if (!body)
        return;
    // Reaches the joint because swapLowerEnd has just linked it to the body. If part of the chain
    // is missing, the exchange stands but no positions change.
    const Rec joint = lower(body);
    const Rec head = lower(joint);
    const Rec touch = lower(head);
    if (!joint || !head || !touch)
        return;
    touch->startPoint = touchPosition;
    moveTouchNode(*touch, touchPosition);
    // Points from the joint to the touch point, as when the head was built. Touch point (0, 0, 5)
    // and joint (0, 3, 9) differ by (0, -3, -4), which gives (0, -0.6, -0.8).
    head->direction = (touchPosition - jointPosition).normalized();
    head->startPoint = touchPosition;
    head->endPoint = jointPosition;
    // Both ends are set before the head is rebuilt. Joint and body then take their position from
    // the head's end point, so the three meet in one place.
    KivoSupportGeometry::rebuildHead(head.data());
    joint->startPoint = head->endPoint;
    moveJointNode(*joint);
    body->endPoint = head->endPoint;
    setSpan(*body);
    refitBodyNode(*body);
}
