// Edit-mode drags of existing supports: taking hold of a support by one of its parts, turning
// heads with the arrow keys, the drag steps over the model, the plate and empty space, and the
// release that makes a drag one undo step (or deletes a support released in empty space).
#include "KivoSupportDragEditor.h"
#include "DeleteSupportInfo.h"
#include "EditDragCommandInfo.h"
#include "EditDragSupportCommand.h"
#include "KivoFootPositionChangedVistor.h"
#include "KivoGeneralSupportFactory1.h"
#include "KivoGroup.h"
#include "KivoModelInstance.h"
#include "KivoSupportDeleter.h"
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
// Keeps a support's chain of linked records and its scene nodes in step while one end of it is
// dragged. A chain runs down from touch point, head and joint to the body, then to a foot or to a
// model joint, model head and model touch point. A press fills the maps with the held parts and
// their struts, each drag step rewrites endpoints outward from the moved contact, and the release
// reads those maps to push a command or delete the support, then empties them. The press must
// therefore come first, because the steps and the release do nothing useful with empty maps.
typedef KivoSupportRecords::Record Rec;

KivoSupportDragEditor::KivoSupportDragEditor(KivoSupportParts& parts)
    : KivoSupportPart(parts)
{
}

// Builds the moving group for a press on one part. Mouse generation is switched off before
// anything is checked, so that happens even when the press hits no support part.
void KivoSupportDragEditor::onBeginSelectedSupportInEditMode(KivoSupportInstance* part)
{
    drawer().setGeneratingByMouse(false);
    const Rec pressed = part ? part->treeRelation() : Rec();
    if (!pressed)
        return;
    // Bodies, struts and bases cannot be held. They return before the maps are cleared, so such a
    // press leaves the maps as they were.
    switch (pressed->type) {
    case KivoSupportTreeData::SUPPORT_DATA_BODY:
    case KivoSupportTreeData::SUPPORT_DATA_CONNECTION:
    case KivoSupportTreeData::SUPPORT_DATA_BASE:
        return;
    default:
        break;
    }
    m_instanceSupportMap.clear();
    m_instanceFirstSelectSupportMap.clear();
    m_oneSupportConnectionMap.clear();
    m_anotherSupportConnectionMap.clear();

    KivoModelInstance* const model = part->instance();
    // The order of members matters: the drag steps look at the type of the first one to decide
    // whether an upper end, a lower end or a foot is moving. The reference is the record whose
    // geometry is remembered as the state before the drag, and the body is where struts are looked
    // up.
    QVector<Rec> members;
    Rec reference;
    Rec body;
    // A support without a model can be held only by its foot. Its group is filed under the null
    // model key, and the plate step reaches it by taking the first map entry instead of looking up
    // a model.
    if (!model) {
        if (pressed->type != KivoSupportTreeData::SUPPORT_DATA_FOOT)
            return;
        members = {pressed};
        reference = pressed;
        body = upper(pressed);
    } else {
        // Whichever of an end's three parts is pressed, the same three are collected and the head
        // is the reference. Pressing a joint, for example, gives touch point, head and joint by
        // going up twice, and the body by going down once.
        switch (pressed->type) {
        case KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT: {
            const Rec next = lower(pressed);
            members = {pressed, next, lower(next)};
            reference = next;
            // A little support joins its two contacts directly and has no separate body below a
            // head, so the body stays empty and no struts are collected for it.
            if (next && next->type != KivoSupportTreeData::SUPPORT_DATA_LITTLE)
                body = lower(lower(next));
            break;
        }
        case KivoSupportTreeData::SUPPORT_DATA_HEAD:
            members = {upper(pressed), pressed, lower(pressed)};
            reference = pressed;
            body = lower(lower(pressed));
            break;
        case KivoSupportTreeData::SUPPORT_DATA_JOINT:
            members = {upper(upper(pressed)), upper(pressed), pressed};
            reference = upper(pressed);
            body = lower(pressed);
            break;
        case KivoSupportTreeData::SUPPORT_DATA_FOOT:
            members = {pressed};
            reference = pressed;
            body = upper(pressed);
            break;
        case KivoSupportTreeData::SUPPORT_DATA_MODEL_JOINT:
            members = {lower(pressed), pressed, lower(lower(pressed))};
            reference = lower(pressed);
            body = upper(pressed);
            break;
        case KivoSupportTreeData::SUPPORT_DATA_MODEL_HEAD:
            members = {upper(pressed), pressed, lower(pressed)};
            reference = pressed;
            body = upper(upper(pressed));
            break;
        case KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT: {
            const Rec head = upper(pressed);
            members = {pressed, head, upper(head)};
            reference = head;
            if (head && head->type != KivoSupportTreeData::SUPPORT_DATA_LITTLE)
                body = upper(upper(head));
            break;
        }
        default:
            // A little support or an empty record: an empty moving group.
            break;
        }
    }

    // A broken link anywhere in the group leaves the maps empty.
    auto group = spSupportInstanceList::create();
    for (const Rec& member : members) {
        const QSharedPointer<KivoSupportInstance> node = member ? member->supportInstance() : nullptr;
        if (!node)
            return;
        group->append(node);
    }

    // These values go into the undo command on release. They are copied here because the drag
    // steps overwrite the same records in place.
    if (reference) {
        m_pressedType = reference->type;
        m_pressedStartPoint = reference->startPoint;
        m_pressedDirection = reference->direction;
        m_pressedEndPoint = reference->endPoint;
        m_pressedStartRadius = reference->startRadius;
        m_pressedEndRadius = reference->endRadius;
    }
    // The struts are filed under the body's node, the key from which removeConnection later finds
    // the support at the far end of each one.
    if (body && !body->connections.isEmpty()) {
        if (const QSharedPointer<KivoSupportInstance> bodyNode = body->supportInstance()) {
            auto struts = spSupportInstanceList::create();
            for (const Rec& strut : body->connections) {
                if (const QSharedPointer<KivoSupportInstance> strutNode = strut ? strut->supportInstance() : nullptr)
                    struts->append(strutNode);
            }
            m_oneSupportConnectionMap.insert(bodyNode, struts);
        }
    }
    m_instanceSupportMap.insert(model, group);
    // The second map gets its own copy of the list. Enlisting parts during the drag appends to the
    // first list, and a shared one would lose the group as it was when first held.
    m_instanceFirstSelectSupportMap.insert(model, spSupportInstanceList::create(*group));
    looks().changeSelectedAttribute(group);
}

void KivoSupportDragEditor::onHeadToUp()
{
    turnSelectedHeads(KivoSupportGeometry::DIRECTION_UP);
}

void KivoSupportDragEditor::onHeadToDown()
{
    turnSelectedHeads(KivoSupportGeometry::DIRECTION_DOWN);
}

void KivoSupportDragEditor::onHeadToLeft()
{
    turnSelectedHeads(KivoSupportGeometry::DIRECTION_LEFT);
}

void KivoSupportDragEditor::onHeadToRigth()
{
    turnSelectedHeads(KivoSupportGeometry::DIRECTION_RIGHT);
}

// Turns each selected upper head by 5 degrees about its contact point, so the tip stays on the
// model and the other end swings. Heads at the lower, model-standing end have another type and are
// passed over. Nothing happens while supports are not all shown.
void KivoSupportDragEditor::turnSelectedHeads(KivoSupportGeometry::Direction d)
{
    if (!KivoSupportParam::Instance()->showAllSupport())
        return;
    QVector<Rec> heads;
    for (auto it = selection().selected().cbegin(); it != selection().selected().cend(); ++it) {
        if (!it.value())
            continue;
        for (const auto& node : *it.value()) {
            const Rec r = node ? node->treeRelation() : Rec();
            if (r && r->type == KivoSupportTreeData::SUPPORT_DATA_HEAD)
                heads.append(r);
        }
    }
    for (const Rec& head : heads) {
        QVector3D axis(0, 0, 0);
        KivoSupportGeometry::getRotateAxis(d, axis, head->direction);
        const QQuaternion q = QQuaternion::fromAxisAndAngle(axis, 5.0f);
        QMatrix4x4 toPivot;
        toPivot.translate(head->startPoint);
        QMatrix4x4 rotation;
        rotation.rotate(q);
        // Read from right to left, this shifts the contact to the origin, rotates and shifts back.
        // With a start of (0, 0, 10), an end of (0, 0, 7) and the x axis, the end becomes about
        // (0, 0.261, 7.011), still 3 from the start.
        head->endPoint = toPivot * rotation * toPivot.inverted() * head->endPoint;
        // The direction points from the end towards the contact, against the outward normal of the
        // face. It has to be taken after the end has moved.
        head->direction = (head->startPoint - head->endPoint).normalized();
        if (const QSharedPointer<KivoSupportInstance> node = head->supportInstance())
            KivoSupportGeometry::updateHeadLength(head->length, node.data());
        onRemoveBodySupportConntions(head->nextSupport());
    }
    requestDraw();
}

// Detaches the struts of one record, first from the scene group and then from the records at both
// ends, so that neither support keeps a link to a strut that is gone. Without a group for the
// model, only the links are cut.
void KivoSupportDragEditor::onRemoveBodySupportConntions(QSharedPointer<KivoSupportTreeData> record)
{
    if (!record)
        return;
    const QSharedPointer<KivoSupportInstance> node = record->supportInstance();
    KivoModelInstance* const model = node ? node->instance() : nullptr;
    const QSharedPointer<KivoGroup> group = store().groups().value(model);
    // A copy is walked because the second loop removes entries from the record's own list. It also
    // keeps the struts alive until both loops are done.
    const QVector<Rec> struts = record->connections;
    for (const Rec& strut : struts) {
        const QSharedPointer<KivoSupportInstance> strutNode = strut ? strut->supportInstance() : nullptr;
        if (group && strutNode)
            group->removeChild(strutNode);
    }
    for (const Rec& strut : struts) {
        if (!strut)
            continue;
        // A strut lists its two supports in either order, so the far one is whichever is not this
        // record. A missing entry reads as null, and then only the near end is unlinked.
        KivoSupportTreeData* other = strut->connectedSupports.value(0);
        if (other == record.data())
            other = strut->connectedSupports.value(1);
        if (other)
            other->connections.removeAll(strut);
        record->connections.removeAll(strut);
        strut->connectedSupports.removeAll(record.data());
        if (other)
            strut->connectedSupports.removeAll(other);
    }
}

// Puts a part back into the model's scene group, its support list and the moving group, adding it
// only where it is absent. Drag steps can therefore call it repeatedly without creating
// duplicates, and it undoes the removal from the group and list that hideParts made while the
// pointer crossed empty space.
void KivoSupportDragEditor::enlist(const QSharedPointer<KivoSupportInstance>& node, KivoModelInstance* model)
{
    if (!node)
        return;
    if (const QSharedPointer<KivoGroup> group = store().groups().value(model)) {
        bool present = false;
        for (const auto& child : group->getChildren())
            present = present || child.data() == node.data();
        if (!present)
            group->addChild(node);
    }
    if (const KivoSupportListPtr list = store().lists().value(model)) {
        if (KivoSupportLists::indexOf(list, node.data()) < 0)
            list->append(node);
    }
    if (const KivoSupportListPtr list = m_instanceSupportMap.value(model)) {
        if (KivoSupportLists::indexOf(list, node.data()) < 0)
            list->append(node);
    }
}

// Moves an upper contact and passes the change down the chain: head, joint, body and, with Shift,
// foot. Position and normal are also outputs, so the caller sees the values that were really used
// when the requested face is refused.
void KivoSupportDragEditor::editOnUpdateTouchPosOnModel(KivoSupportTreeData* touch, QVector3D& position,
                                                        QVector3D& normal)
{
    const Rec next = touch ? touch->nextSupport() : Rec();
    if (!next)
        return;
    if (next->type == KivoSupportTreeData::SUPPORT_DATA_LITTLE) {
        touch->startPoint = position;
        if (const QSharedPointer<KivoSupportInstance> node = touch->supportInstance())
            node->setPosition(position);
        next->startPoint = position;
        setSpan(*next);
        refitBodyNode(*next);
        return;
    }
    if (next->type != KivoSupportTreeData::SUPPORT_DATA_HEAD)
        return;
    KivoSupportTreeData* const head = next.data();
    // The small tolerance lets a nearly vertical face through: a value of -0.000001 is still
    // accepted, while -0.01 is refused.
    const float a = KivoSupportGeometry::beyondHorizontal(normal, kDown);
    if (a < 0.0f && std::abs(a) > 1e-5f) {
        // A face turned upward: the support stays where it is.
        position = touch->startPoint;
        // The head direction points into the model, so its negation stands in for the outward face
        // normal. Refitting with it and the old contact keeps the head's present tilt.
        normal = -head->direction;
    } else {
        KivoSupportGeometry::turnFlatNormal(normal, kDown, false);
    }
    touch->startPoint = position;
    moveTouchNode(*touch, position);
    // The head must be refitted before the joint and body are touched, since both take their start
    // from its new end point.
    KivoSupportGeometry::refitHead(head, position, normal);
    const Rec joint = head->nextSupport();
    if (!joint)
        return;
    joint->startPoint = head->endPoint;
    moveJointNode(*joint);
    const Rec body = joint->nextSupport();
    if (!body)
        return;
    body->startPoint = head->endPoint;
    setSpan(*body);
    const Rec foot = body->nextSupport();
    // A foot with nothing below it is one that stands on the plate. When the body stands on the
    // model, the next part has a head below it and cannot be slid sideways without leaving its
    // contact.
    if (m_shiftPressed && foot && !foot->nextSupport()) {
        // Shift stands the body upright by moving the foot under the joint.
        foot->startPoint.setX(body->startPoint.x());
        foot->startPoint.setY(body->startPoint.y());
        foot->endPoint.setX(body->startPoint.x());
        foot->endPoint.setY(body->startPoint.y());
        // The body ends 0.001 below the foot's start, the same offset used when a foot is dragged
        // on the plate or restored before deletion. A foot starting at z 1.5 gives a body end at
        // 1.499.
        body->endPoint = QVector3D(body->startPoint.x(), body->startPoint.y(), foot->startPoint.z() - 0.001f);
        if (const QSharedPointer<KivoSupportInstance> footNode = foot->supportInstance()) {
            KivoFootPositionChangedVistor visitor(foot->startPoint, foot->endPoint);
            footNode->accept(visitor);
        }
    }
    refitBodyNode(*body);
}

// Mirrors the upper contact's move for an end standing on the model, passing the change upwards
// and changing the body's end point instead of its start. The top of the support stays in place.
void KivoSupportDragEditor::editOnUpdateIntTouchPosOnModel(KivoSupportTreeData* touch, QVector3D position,
                                                           QVector3D normal)
{
    if (!touch || touch->presSupports.isEmpty())
        return;
    const Rec upperRecord = touch->presSupports.first();
    if (upperRecord->type == KivoSupportTreeData::SUPPORT_DATA_LITTLE) {
        touch->startPoint = position;
        if (const QSharedPointer<KivoSupportInstance> node = touch->supportInstance())
            node->setPosition(position);
        upperRecord->endPoint = position;
        setSpan(*upperRecord);
        refitBodyNode(*upperRecord);
        return;
    }
    if (upperRecord->type != KivoSupportTreeData::SUPPORT_DATA_MODEL_HEAD)
        return;
    const Rec joint = upper(upperRecord);
    const Rec body = upper(joint);
    // Checked before anything is written, so a broken chain is left entirely unchanged.
    if (!joint || !body)
        return;
    KivoSupportGeometry::turnFlatNormal(normal, kUp, true);
    touch->startPoint = position;
    moveTouchNode(*touch, position);
    const QSharedPointer<KivoSupportInstance> touchNode = touch->supportInstance();
    KivoModelInstance* const model = touchNode ? touchNode->instance() : nullptr;
    // The contact, head and joint may have been hidden by an earlier step in empty space, so each
    // is listed again once it has been placed.
    enlist(touchNode, model);
    KivoSupportGeometry::refitHead(upperRecord.data(), position, normal);
    enlist(upperRecord->supportInstance(), model);
    joint->startPoint = upperRecord->endPoint;
    moveJointNode(*joint);
    enlist(joint->supportInstance(), model);
    body->endPoint = upperRecord->endPoint;
    setSpan(*body);
    refitBodyNode(*body);
    emitSupportChanged();
    requestDraw();
}

// Moves a foot across the plate. Only x and y are taken from the position, so the foot keeps its
// height.
void KivoSupportDragEditor::editOnUpdateFootPosOnPlate(KivoSupportTreeData* foot, QVector3D position)
{
    if (!foot || foot->presSupports.isEmpty())
        return;
    const Rec body = foot->presSupports.first();
    foot->startPoint.setX(position.x());
    foot->startPoint.setY(position.y());
    foot->endPoint.setX(position.x());
    foot->endPoint.setY(position.y());
    // An upright body that nothing stands on moves with its foot; a slanted one keeps its top.
    if (body->presSupports.isEmpty() && body->startPoint.x() == body->endPoint.x()
        && body->startPoint.y() == body->endPoint.y()) {
        body->startPoint.setX(position.x());
        body->startPoint.setY(position.y());
    }
    body->endPoint = QVector3D(foot->startPoint.x(), foot->startPoint.y(), foot->startPoint.z() - 0.001f);
    setSpan(*body);
    const QSharedPointer<KivoSupportInstance> footNode = foot->supportInstance();
    if (footNode) {
        KivoFootPositionChangedVistor visitor(foot->startPoint, foot->endPoint);
        footNode->accept(visitor);
    }
    refitBodyNode(*body);
    if (footNode && footNode->instance())
        enlist(footNode, footNode->instance());
}

// Routes a drag step over a model by the kind of end that is held. It returns false only for an
// empty group or for an upper end over an upward face, and true in the other cases, including when
// the held support belongs to another model. The normal is adjusted in place for the caller.
bool KivoSupportDragEditor::modifySelectedSupports_DraggingOnModel(KivoModelInstance* instance, QVector3D point,
                                                                   QVector3D& normal)
{
    // Set even if this step moves nothing, because the release uses it to tell a drag from a plain
    // click.
    m_supportsDragged = true;
    if (!m_instanceSupportMap.contains(instance))
        return true;
    const KivoSupportListPtr list = m_instanceSupportMap.value(instance);
    if (!list || list->isEmpty())
        return false;
    const Rec r = list->first() ? list->first()->treeRelation() : Rec();
    if (!r)
        return true;
    if (isTopEnd(r->type)) {
        const float a = KivoSupportGeometry::beyondHorizontal(normal, kDown);
        if (a < 0.0f && std::abs(a) > 1e-5f)
            return false;
        KivoSupportGeometry::turnFlatNormal(normal, kDown, false);
        // The first member may be a part further down, so the chain is climbed to the contact,
        // from which the whole end is laid out again.
        const Rec top = walkUp(r);
        editOnUpdateTouchPosOnModel(top.data(), point, normal);
    } else if (isLowerEnd(r->type)) {
        KivoSupportGeometry::turnFlatNormal(normal, kUp, true);
        editOnUpdateIntTouchPosOnModel(walkDown(r).data(), point, normal);
    } else if (r->type == KivoSupportTreeData::SUPPORT_DATA_FOOT) {
        KivoSupportGeometry::turnFlatNormal(normal, kUp, true);
        editOnUpdateFootToIntTouchOnModel(r.data(), point, normal);
    }
    return true;
}

// Takes parts out of the scene and the support lists while the pointer is in empty space. Their
// records and their place in the moving group stay, so a later step or the release can still bring
// them back.
void KivoSupportDragEditor::hideParts(KivoModelInstance* model,
                                      const QVector<QSharedPointer<KivoSupportInstance>>& nodes)
{
    if (!m_pInternalTouchParts)
        m_pInternalTouchParts = spSupportInstanceList::create();
    // Decided once before the loop, since the first append would make the list non-empty. The
    // first hiding of a drag stores all of its parts, and later steps store none: three parts stay
    // three however many steps follow.
    const bool keep = m_pInternalTouchParts->isEmpty();
    for (const auto& node : nodes) {
        if (!node)
            continue;
        // A support without a model is kept in the detached list, not in a model's group and list.
        if (!model) {
            if (store().detached()) {
                const int i = KivoSupportLists::indexOf(store().detached(), node.data());
                if (i >= 0)
                    store().detached()->removeAt(i);
            }
        } else {
            if (const QSharedPointer<KivoGroup> group = store().groups().value(model))
                group->removeChild(node);
            if (const KivoSupportListPtr list = store().lists().value(model)) {
                const int i = KivoSupportLists::indexOf(list, node.data());
                if (i >= 0)
                    list->removeAt(i);
            }
        }
        if (store().container())
            store().container()->removeChild(node);
        if (keep)
            m_pInternalTouchParts->append(node);
    }
}

// Handles steps over the plate and over empty space. On the plate a lower end becomes or moves a
// foot. In empty space the lower parts are hidden and the body is stretched to the pointer. Upper
// ends match neither branch, so they wait at their last contact.
void KivoSupportDragEditor::modifySelectedFootSupports_DraggingOnTray(QVector3D point, bool onPlate)
{
    m_supportsDragged = true;
    if (m_instanceSupportMap.isEmpty())
        return;
    const KivoSupportListPtr list = m_instanceSupportMap.first();
    if (!list || list->isEmpty() || !list->first())
        return;
    // Held by its own shared pointer, as hideParts removes this node from the lists during the
    // step.
    const QSharedPointer<KivoSupportInstance> held = list->first();
    const Rec r = held->treeRelation();
    KivoModelInstance* const model = held->instance();
    if (!r)
        return;
    if (isLowerEnd(r->type)) {
        if (onPlate) {
            editOnUpdateIntTouchToFoot(r.data(), point);
            return;
        }
        Rec touch = r;
        // The held part may be the joint, head or contact, so the chain is followed down to the
        // contact. The limit of eight steps ends the search if the links form a loop.
        for (int guard = 0; touch && touch->type != KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT && guard < 8;
             ++guard)
            touch = touch->nextSupport();
        if (!touch || touch->type != KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT)
            return;
        const Rec head = upper(touch);
        const Rec joint = upper(head);
        const Rec body = upper(joint);
        if (!head || !joint)
            return;
        hideParts(model, {touch->supportInstance(), head->supportInstance(), joint->supportInstance()});
        if (body)
            KivoSupportGeometry::stretchBody(body.data(), point);
    } else if (r->type == KivoSupportTreeData::SUPPORT_DATA_FOOT) {
        if (onPlate) {
            editOnUpdateFootPosOnPlate(r.data(), point);
            return;
        }
        const Rec body = upper(r);
        // A bare body on a foot has no contact above to stretch from, so it stays as it is. On
        // release it is placed at the plate point.
        if (body && body->presSupports.isEmpty())
            return;
        hideParts(model, {held});
        if (body)
            KivoSupportGeometry::stretchBody(body.data(), point);
    }
}

// Files each strut of the held body under the support at its other end; nothing is unlinked here.
// Two struts to one neighbour and one to another give two entries, with lists of two and one. It
// must run while the struts still name both supports, as a strut with any other number of ends is
// skipped.
void KivoSupportDragEditor::removeConnection()
{
    for (auto it = m_oneSupportConnectionMap.cbegin(); it != m_oneSupportConnectionMap.cend(); ++it) {
        const KivoSupportTreeData* const own = it.key() ? it.key()->treeRelation().data() : nullptr;
        if (!it.value())
            continue;
        for (const auto& strut : *it.value()) {
            const Rec c = strut ? strut->treeRelation() : Rec();
            if (!c || c->connectedSupports.size() != 2)
                continue;
            KivoSupportTreeData* other = c->connectedSupports.at(0);
            if (other == own)
                other = c->connectedSupports.at(1);
            const QSharedPointer<KivoSupportInstance> otherNode = other ? other->supportInstance() : nullptr;
            if (!otherNode)
                continue;
            KivoSupportListPtr& far = m_anotherSupportConnectionMap[otherNode];
            if (!far)
                far = spSupportInstanceList::create();
            far->append(strut);
        }
    }
}

// Ends the hold. The selected look is reset first because endEditSupport empties the map it is
// read from. A click without a drag step pushes no command and deletes nothing.
void KivoSupportDragEditor::onEndSelectedSupportCustormerMode(QVector3D point, QVector3D normal, bool onModel,
                                                              QVector3D platePoint)
{
    if (m_instanceSupportMap.isEmpty())
        return;
    looks().resetSelectedAttribute(m_instanceSupportMap);
    if (m_supportsDragged)
        endEditSupport(point, normal, onModel, platePoint);
    m_supportsDragged = false;
}

// Settles what a finished drag means: a recorded move, a deletion, or nothing when no held part
// fits either case.
void KivoSupportDragEditor::endEditSupport(const QVector3D& point, const QVector3D& normal, bool onModel,
                                           const QVector3D& platePoint)
{
    // Dropping the list lets the first hiding of the next drag store its parts again.
    m_pInternalTouchParts.reset();
    if (m_instanceSupportMap.isEmpty())
        return;

    // A release counts as valid on a model or at plate height. A z of 0.000004 passes as the
    // plate, while 0.5 is empty space and needs the checks below.
    bool record = onModel || std::abs(point.z()) < 1e-5f;
    QVector3D lastPosition = point;
    QSharedPointer<KivoSupportInstance> doomed;
    if (!record) {
        const KivoSupportListPtr list = m_instanceSupportMap.first();
        bool freeFoot = false;
        bool topEnd = false;
        QVector3D topPoint;
        if (list) {
            for (const auto& node : *list) {
                const Rec r = node ? node->treeRelation() : Rec();
                if (!r)
                    continue;
                // A foot whose body carries nothing can stand anywhere on the plate, so a release
                // in empty space still moves it, to the plate point.
                if (r->type == KivoSupportTreeData::SUPPORT_DATA_FOOT && upper(r) && upper(r)->presSupports.isEmpty())
                    freeFoot = true;
                if (r->type == KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT) {
                    topEnd = true;
                    topPoint = r->startPoint;
                }
            }
            if (freeFoot)
                lastPosition = platePoint;
            // An upper end never left its last accepted contact during the drag, so that contact
            // is recorded. It is tested last and so wins over the plate point.
            if (topEnd)
                lastPosition = topPoint;
            record = freeFoot || topEnd;
            if (!record) {
                for (const auto& node : *list) {
                    const Rec r = node ? node->treeRelation() : Rec();
                    // What remains is a lower end let go in the air: a model joint, or a foot
                    // whose body has something above it. Either one marks the whole support for
                    // deletion.
                    if (r
                        && (r->type == KivoSupportTreeData::SUPPORT_DATA_MODEL_JOINT
                            || r->type == KivoSupportTreeData::SUPPORT_DATA_FOOT)) {
                        doomed = node;
                        break;
                    }
                }
            }
        }
    }

    if (record) {
        EditDragCommandInfo info;
        info.setType(KivoSupportTreeData::SupportDataType(m_pressedType));
        info.setStartPoint(m_pressedStartPoint);
        info.setEndPoint(m_pressedEndPoint);
        info.setUpRadius(m_pressedStartRadius);
        info.setDownRadius(m_pressedEndRadius);
        info.setLastPosition(lastPosition);
        info.setLastNormal(normal);
        info.setInstanceSupportMap(m_instanceSupportMap);
        // Tells a plain move from a change of kind. If a foot was pressed and the group still has
        // a foot, the current group serves as the first one too. If the foot gave way to a model
        // contact, no foot is left and the group copied at the press is passed.
        bool pressedKindKept = false;
        for (const KivoSupportListPtr& list : m_instanceSupportMap) {
            if (!list)
                continue;
            for (const auto& node : *list) {
                if (node && node->treeRelation() && node->treeRelation()->type == m_pressedType)
                    pressedKindKept = true;
            }
        }
        info.setInstanceFirstSelectSupportMap(pressedKindKept ? m_instanceSupportMap : m_instanceFirstSelectSupportMap);
        info.setOneSupportConnectionMap(m_oneSupportConnectionMap);
        info.setAnotherSupportConnectionMap(m_anotherSupportConnectionMap);
        push(new EditDragSupportCommand(&front(), info));
    } else if (doomed) {
        deleteDraggedSupport(doomed);
    }
    m_pressedType = KivoSupportTreeData::SUPPORT_DATA_NONE;
    m_instanceSupportMap.clear();
    m_oneSupportConnectionMap.clear();
    m_anotherSupportConnectionMap.clear();
}

// Deletes the support that the held part belongs to, after undoing the temporary changes made in
// empty space.
void KivoSupportDragEditor::deleteDraggedSupport(const QSharedPointer<KivoSupportInstance>& held)
{
    KivoModelInstance* const model = held->instance();
    const Rec heldRecord = held->treeRelation();
    const Rec body = upper(heldRecord);
    // The body was stretched towards the pointer, but the held record kept its place, so the
    // body's end can be rebuilt from it: 0.001 below the start of a foot, or exactly at the start
    // of a model joint.
    if (body && heldRecord) {
        if (heldRecord->type == KivoSupportTreeData::SUPPORT_DATA_FOOT)
            body->endPoint =
                QVector3D(heldRecord->startPoint.x(), heldRecord->startPoint.y(), heldRecord->startPoint.z() - 0.001f);
        else
            body->endPoint = heldRecord->startPoint;
        setSpan(*body);
        refitBodyNode(*body);
    }
    // Delete the whole chain as the Delete key does, struts included, keeping the selection of
    // other supports.
    Rec bottom = walkDown(heldRecord);
    QList<QSharedPointer<KivoSupportInstance>> nodes;
    builder().findAllPresSupport(bottom, nodes);
    // The steps in empty space hid the lower parts: put them back first, so that the deletion
    // records, and its undo restores, the whole support as it stood.
    for (const auto& node : nodes) {
        if (!node)
            continue;
        if (model) {
            store().enlistScene(node, model);
            continue;
        }
        store().putOnPlate(node);
    }
    // The deleter works on the current selection, so the doomed support is selected alone for the
    // call. The user's selection then returns, and the deleted parts are taken out of it in case
    // they were selected too.
    const KivoSupportListMap saved = selection().selected();
    KivoSupportListMap doomed;
    doomed.insert(model, spSupportInstanceList::create(nodes));
    selection().selected() = doomed;
    deleter().onDeletedSelectedSupportInstance();
    selection().selected() = saved;
    selection().removeFromSelection(doomed);
}
