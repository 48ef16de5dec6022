// Manual editing of existing supports: taking hold of a support by one of its parts, turning heads
// with the arrow keys and cutting the struts of a record.
#include "DeleteSupportInfo.h"
#include "EditDragCommandInfo.h"
#include "EditDragSupportCommand.h"
#include "KivoBodyPositionChangedVistor.h"
#include "KivoFootPositionChangedVistor.h"
#include "KivoGeneralSupportFactory1.h"
#include "KivoGroup.h"
#include "KivoJointPositionChangedVistor.h"
#include "KivoModelInstance.h"
#include "KivoSupportInstance.h"
#include "KivoSupportLists.h"
#include "KivoSupportManager.h"
#include "KivoSupportParam.h"
#include "KivoSupportTreeData.h"
#include "KivoTouchPointPositionChangedVistor.h"

#include <QList>
#include <QMatrix4x4>
#include <QPair>
#include <QQuaternion>
#include <QSharedPointer>
#include <QVector3D>
#include <QVector>

#include <cmath>

namespace {

// One part of a support. Records form a chain: presSupports holds the parts above and
// nextSupport() gives the one below. Going down, a full chain reads touch point, head, joint,
// body, and then either a foot or the mirrored model joint, model head and model touch point. A
// little support stands directly between its touch points, without head, joint or body.
typedef QSharedPointer<KivoSupportTreeData> Rec;

// Gives a null record for a null argument or for a record with nothing above it, so that calls can
// be nested, as in upper(upper(r)), and the result tested once at the end. If several records
// stand above, the first one is taken.
Rec upper(const Rec& r)
{
    return r ? r->presSupports.value(0) : Rec();
}

Rec lower(const Rec& r)
{
    return r ? r->nextSupport() : Rec();
}

const double kRightAngle = 1.57079632675;
const double kTiltLimit = 0.5235987755833333;
const QVector3D kDown(0, 0, -1);
const QVector3D kUp(0, 0, 1);

// How far the normal reaches beyond the horizontal toward the reference (radians).
float beyondHorizontal(const QVector3D& normal, const QVector3D& reference)
{
    // The angle between normal and reference is subtracted from a right angle. A normal along the
    // reference gives about +1.57, a horizontal one 0 and an opposite one about -1.57. A zero
    // normal divides 0 by 0 and gives NaN, which fails the comparisons in the callers, so such a
    // normal is not turned.
    const QVector3D n = normal.normalized();
    return float(kRightAngle - double(std::acos(QVector3D::dotProduct(n, reference) / n.length())));
}

// The parts that move together when the upper end is dragged. A little support is not among them,
// so code that must accept one tests for that type separately.
bool isTopEnd(int type)
{
    return type == KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT || type == KivoSupportTreeData::SUPPORT_DATA_HEAD
        || type == KivoSupportTreeData::SUPPORT_DATA_JOINT;
}

// The counterpart of isTopEnd for a support whose lower end rests on a model. A foot is not
// included, which is how the drag code tells the two kinds of lower end apart.
bool isLowerEnd(int type)
{
    return type == KivoSupportTreeData::SUPPORT_DATA_MODEL_JOINT || type == KivoSupportTreeData::SUPPORT_DATA_MODEL_HEAD
        || type == KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT;
}

// Bounded walks: a damaged chain with a cycle must not hang the drag.
Rec walkUp(Rec r)
{
    for (int guard = 0; r && !r->presSupports.isEmpty() && guard < 4096; ++guard)
        r = r->presSupports.first();
    return r;
}

Rec walkDown(Rec r)
{
    for (int guard = 0; r && r->nextSupport() && guard < 4096; ++guard)
        r = r->nextSupport();
    return r;
}

// Length and direction are derived from the two end points, so this has to follow a change of
// either point. Direction runs from start to end, which is downward for a body. Heads use the
// opposite sense, from end to start, and must not be passed here.
void refreshSpan(KivoSupportTreeData& r)
{
    r.length = r.startPoint.distanceToPoint(r.endPoint);
    r.direction = (r.endPoint - r.startPoint).normalized();
}

// Passes the points already stored in the record on to its scene node, so the record has to be
// updated first. A record without a node is skipped. It serves little supports as well as bodies.
void refitBodyNode(const KivoSupportTreeData& body)
{
    if (const QSharedPointer<KivoSupportInstance> node = body.supportInstance()) {
        KivoBodyPositionChangedVistor visitor(body.startRadius, body.startPoint, body.endPoint);
        node->accept(visitor);
    }
}

void moveTouchNode(const KivoSupportTreeData& touch, const QVector3D& position)
{
    if (const QSharedPointer<KivoSupportInstance> node = touch.supportInstance()) {
        KivoTouchPointPositionChangedVistor visitor(position);
        node->accept(visitor);
    }
}

void moveJointNode(const KivoSupportTreeData& joint)
{
    if (const QSharedPointer<KivoSupportInstance> node = joint.supportInstance()) {
        KivoJointPositionChangedVistor visitor(joint.startPoint);
        node->accept(visitor);
    }
}

// Compares node identity, not content, and returns the first match or -1. Callers use a negative
// result both to avoid adding a node twice and to skip a removal.
template <typename T> int indexOfNode(const QList<QSharedPointer<T>>& list, const KivoSupportInstance* node)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).data() == node)
            return i;
    }
    return -1;
}

template <typename T> void removeAll(QVector<T>& list, const T& value)
{
    list.removeAll(value);
}

} // namespace

// Collects the parts that will move with the pressed one and remembers how they stood, for the
// later steps of the drag and for undo. A press on a body, a strut or a base returns before the
// maps are cleared, so whatever they held stays. After that point the maps are rebuilt from
// nothing.
void KivoSupportManager::onBeginSelectedSupportInEditMode(KivoSupportInstance* part)
{
    m_generatingByMouse = false;
    const Rec pressed = part ? part->treeRelation() : Rec();
    if (!pressed)
        return;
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
    QVector<Rec> members;
    Rec reference;
    Rec body;
    // Of the supports that belong to no model, a foot can be taken hold of here; a press on
    // another part ends with empty maps.
    if (!model) {
        if (pressed->type != KivoSupportTreeData::SUPPORT_DATA_FOOT)
            return;
        members = {pressed};
        reference = pressed;
        body = upper(pressed);
    } else {
        // The order of members matters: later drag steps look at the first one to decide which end
        // is being moved. The reference is the part whose geometry is saved for undo, and the body
        // is the record whose struts are collected.
        switch (pressed->type) {
        case KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT: {
            const Rec next = lower(pressed);
            members = {pressed, next, lower(next)};
            reference = next;
            // Next is the head here, so the body is two steps further down, past the joint. A
            // little support has neither joint nor body, so body stays null and no struts are
            // collected.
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
        // The upper end seen upside down: the model head and model touch point hang below this
        // joint, and the body is directly above it.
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

    // The saved type is that of the reference and not of the pressed part. Pressing a touch point
    // or a joint therefore stores a head, whose start is the touch position and whose end lies
    // along the surface normal. Undo rebuilds both position and normal from these two points.
    if (reference) {
        m_pressedType = reference->type;
        m_pressedStartPoint = reference->startPoint;
        m_pressedDirection = reference->direction;
        m_pressedEndPoint = reference->endPoint;
        m_pressedStartRadius = reference->startRadius;
        m_pressedEndRadius = reference->endRadius;
    }
    // Struts are stored under the node of their body, so that they can be cut and later linked
    // again. Without a body, or with a body that has no struts, the map stays empty.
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
    // The first map holds the working group, from which drag steps take parts and to which they
    // add new ones. The second gets its own copy of the list, so it still names the original parts
    // after a foot has been exchanged for a lower end or the reverse.
    m_instanceSupportMap.insert(model, group);
    m_instanceFirstSelectSupportMap.insert(model, spSupportInstanceList::create(*group));
    changeSelectedAttribute(group);
}

// Finds the axis about which v turns toward the wanted side by a positive angle. The axis is the
// cross product of v and a target vector, so by the right-hand rule the turn goes from v to the
// target. For an unknown direction or a NaN vector the axis keeps the value the caller gave it.
void KivoSupportManager::getRotateAxis(Direction d, QVector3D& axis, QVector3D v)
{
    const float vx = v.x();
    const float vy = v.y();
    // The cross product of a vertical vector with the z axis is zero and gives no axis, so up and
    // down aim along y instead.
    const bool vertical = std::abs(vx) < 1e-6f && std::abs(vy) < 1e-6f;
    switch (d) {
    case DIRECTION_UP:
        // For v = (1, 0, 0) the axis is (0, -1, 0), and a positive turn about it lifts v toward
        // +z.
        axis = QVector3D::crossProduct(v, vertical ? QVector3D(0, 1, 0) : QVector3D(0, 0, 1));
        return;
    case DIRECTION_DOWN:
        axis = QVector3D::crossProduct(v, vertical ? QVector3D(0, -1, 0) : QVector3D(0, 0, -1));
        return;
    case DIRECTION_LEFT:
    case DIRECTION_RIGHT:
        break;
    default:
        return;
    }
    // Left aims at the next horizontal axis clockwise as seen from above, right at the next one
    // counterclockwise. With v = (1, 1, 0), left aims at +x and right at +y. A vector lying
    // exactly on an axis aims at the neighbouring axis, since its own would give a zero cross
    // product. A vertical vector has no heading, so left is taken as +x and right as -x.
    const bool left = d == DIRECTION_LEFT;
    QVector3D w;
    if (vx > 0 && vy > 0)
        w = left ? QVector3D(1, 0, 0) : QVector3D(0, 1, 0);
    else if (vx < 0 && vy > 0)
        w = left ? QVector3D(0, 1, 0) : QVector3D(-1, 0, 0);
    else if (vx < 0 && vy < 0)
        w = left ? QVector3D(-1, 0, 0) : QVector3D(0, -1, 0);
    else if (vx > 0 && vy < 0)
        w = left ? QVector3D(0, -1, 0) : QVector3D(1, 0, 0);
    else if (vx == 0 && vy > 0)
        w = left ? QVector3D(1, 0, 0) : QVector3D(-1, 0, 0);
    else if (vx == 0 && vy < 0)
        w = left ? QVector3D(-1, 0, 0) : QVector3D(1, 0, 0);
    else if (vx > 0 && vy == 0)
        w = left ? QVector3D(0, -1, 0) : QVector3D(0, 1, 0);
    else if (vx < 0 && vy == 0)
        w = left ? QVector3D(0, 1, 0) : QVector3D(0, -1, 0);
    else if (vx == 0 && vy == 0)
        w = left ? QVector3D(1, 0, 0) : QVector3D(-1, 0, 0);
    else
        return; // NaN
    axis = QVector3D::crossProduct(v, w);
}

void KivoSupportManager::onHeadToUp()
{
    turnSelectedHeads(DIRECTION_UP);
}

void KivoSupportManager::onHeadToDown()
{
    turnSelectedHeads(DIRECTION_DOWN);
}

void KivoSupportManager::onHeadToLeft()
{
    turnSelectedHeads(DIRECTION_LEFT);
}

void KivoSupportManager::onHeadToRigth()
{
    turnSelectedHeads(DIRECTION_RIGHT);
}

// Turns the selected heads by one step of 5 degrees about their touch points. Nothing happens
// while supports are not all shown. Model heads in the selection are passed over, because the
// filter accepts the upper head type alone.
void KivoSupportManager::turnSelectedHeads(Direction d)
{
    if (!KivoSupportParam::Instance()->showAllSupport())
        return;
    // The heads are gathered before any of them is changed. Entries without a list, node or record
    // are skipped.
    QVector<Rec> heads;
    for (auto it = m_selectedSupports.cbegin(); it != m_selectedSupports.cend(); ++it) {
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
        getRotateAxis(d, axis, head->direction);
        const QQuaternion q = QQuaternion::fromAxisAndAngle(axis, 5.0f);
        QMatrix4x4 toPivot;
        toPivot.translate(head->startPoint);
        QMatrix4x4 rotation;
        rotation.rotate(q);
        // Read from right to left: the touch point is moved to the origin, the rotation is
        // applied, and the result is moved back. The start stays fixed and the joint end swings.
        // With start (0, 0, 10) and end (2, 0, 10), one step up puts the end near (1.992, 0,
        // 9.826).
        head->endPoint = toPivot * rotation * toPivot.inverted() * head->endPoint;
        // A head's direction points from its joint end to its touch point, the reverse of what
        // refreshSpan computes.
        head->direction = (head->startPoint - head->endPoint).normalized();
        if (const QSharedPointer<KivoSupportInstance> node = head->supportInstance())
            updateHeadLength(head->length, node.data());
        onRemoveBodySupportConntions(head->nextSupport());
    }
    requestDraw();
}

// Cuts the struts listed in the record: their nodes leave the scene group of the record's model,
// then the links are removed at both ends and in the strut itself. A null record is ignored, and a
// strut without a node is still unlinked.
void KivoSupportManager::onRemoveBodySupportConntions(QSharedPointer<KivoSupportTreeData> record)
{
    if (!record)
        return;
    const QSharedPointer<KivoSupportInstance> node = record->supportInstance();
    KivoModelInstance* const model = node ? node->instance() : nullptr;
    const QSharedPointer<KivoGroup> group = m_supportGroups.value(model);
    // Iterates over a copy, because the second loop removes entries from record->connections.
    const QVector<Rec> struts = record->connections;
    for (const Rec& strut : struts) {
        const QSharedPointer<KivoSupportInstance> strutNode = strut ? strut->supportInstance() : nullptr;
        if (group && strutNode)
            group->removeChild(strutNode);
    }
    for (const Rec& strut : struts) {
        if (!strut)
            continue;
        // A strut lists the two records it joins in either order. If the first is this record, the
        // other end is the second. value() gives null when an entry is missing, so a strut with
        // one end left is unlinked from this record alone.
        KivoSupportTreeData* other = strut->connectedSupports.value(0);
        if (other == record.data())
            other = strut->connectedSupports.value(1);
        if (other)
            removeAll(other->connections, strut);
        removeAll(record->connections, strut);
        removeAll(strut->connectedSupports, record.data());
        if (other)
            removeAll(strut->connectedSupports, other);
    }
}

// Turns a normal that lies too flat until it is 30 degrees beyond the horizontal toward the
// reference, so the head does not stick out sideways. Steeper normals are left alone. The returned
// angle is the one measured before the turn.
float KivoSupportManager::turnFlatNormal(QVector3D& normal, const QVector3D& reference, bool internal)
{
    const float a = beyondHorizontal(normal, reference);
    // In internal mode a normal that is horizontal or leans away from the reference is left as it
    // is, and only the band between 0 and 30 degrees is corrected. Otherwise anything below the
    // limit is turned, so callers deal with faces pointing the wrong way beforehand.
    const bool turn = internal ? (a > 0.0f && a < kTiltLimit) : (a < kTiltLimit);
    if (turn) {
        // The axis is perpendicular to both vectors, so the turn takes the shortest way toward the
        // reference. A normal 10 degrees beyond the horizontal has a = 0.1745 and is turned by 30
        // - 10 = 20 degrees.
        const QVector3D axis = QVector3D::normal(normal.normalized(), reference);
        const double degrees = (kTiltLimit - double(a)) * 180.0 / 3.1415926535;
        normal = QQuaternion::fromAxisAndAngle(axis, float(degrees)).rotatedVector(normal);
    }
    return a;
}

// Makes sure the node is in the scene group, the support list of the model and the moving group,
// once in each. It is called on each drag step, so the presence checks keep the lists from
// growing. A model without an entry in one of the maps is skipped for that map.
void KivoSupportManager::enlist(const QSharedPointer<KivoSupportInstance>& node, KivoModelInstance* model)
{
    if (!node)
        return;
    if (const QSharedPointer<KivoGroup> group = m_supportGroups.value(model)) {
        bool present = false;
        for (const auto& child : group->getChildren())
            present = present || child.data() == node.data();
        if (!present)
            group->addChild(node);
    }
    if (const KivoSupportListPtr list = m_supportLists.value(model)) {
        if (indexOfNode(*list, node.data()) < 0)
            list->append(node);
    }
    if (const KivoSupportListPtr list = m_instanceSupportMap.value(model)) {
        if (indexOfNode(*list, node.data()) < 0)
            list->append(node);
    }
}

// Places a head on a surface point without changing its length. With position (0, 0, 20), normal
// (0, 0, -1) and length 3, the joint end becomes (0, 0, 17) and the direction (0, 0, 1). The
// caller then has to bring the joint and the body to the new endPoint.
void KivoSupportManager::refitHead(KivoSupportTreeData* head, const QVector3D& position, const QVector3D& normal)
{
    const QVector3D m = normal.normalized();
    head->direction = -m;
    head->startPoint = position;
    head->endPoint = position + head->length * m;
    rebuildHead(head);
}

// Moves the upper end of a support to a surface point and drags the chain after it: touch point,
// head, joint, then the top of the body, while the lower end stays. Position and normal are also
// outputs, since the values really used can differ from those passed in.
void KivoSupportManager::editOnUpdateTouchPosOnModel(KivoSupportTreeData* touch, QVector3D& position, QVector3D& normal)
{
    const Rec next = touch ? touch->nextSupport() : Rec();
    if (!next)
        return;
    // A little support has no head to tilt, so the normal plays no part. Its start follows the
    // touch point and its other end stays.
    if (next->type == KivoSupportTreeData::SUPPORT_DATA_LITTLE) {
        touch->startPoint = position;
        if (const QSharedPointer<KivoSupportInstance> node = touch->supportInstance())
            node->setPosition(position);
        next->startPoint = position;
        refreshSpan(*next);
        refitBodyNode(*next);
        return;
    }
    if (next->type != KivoSupportTreeData::SUPPORT_DATA_HEAD)
        return;
    KivoSupportTreeData* const head = next.data();
    const float a = beyondHorizontal(normal, kDown);
    // The small tolerance lets a vertical wall pass despite rounding; it is then tilted below.
    if (a < 0.0f && std::abs(a) > 1e-5f) {
        // A face turned upward: the support stays where it is.
        position = touch->startPoint;
        normal = -head->direction;
    } else {
        turnFlatNormal(normal, kDown, false);
    }
    // The order follows the chain: refitHead computes the end of the head, and the joint and the
    // top of the body are then set to that point. Moving them earlier would join them to the old
    // end.
    touch->startPoint = position;
    moveTouchNode(*touch, position);
    refitHead(head, position, normal);
    const Rec joint = head->nextSupport();
    if (!joint)
        return;
    joint->startPoint = head->endPoint;
    moveJointNode(*joint);
    const Rec body = joint->nextSupport();
    if (!body)
        return;
    body->startPoint = head->endPoint;
    refreshSpan(*body);
    const Rec foot = body->nextSupport();
    // The foot must have nothing below it. When the support ends on a model, the record under the
    // body is a model joint with a head beneath, and this test keeps it out of the branch.
    if (m_shiftPressed && foot && !foot->nextSupport()) {
        // Shift stands the body upright by moving the foot under the joint.
        foot->startPoint.setX(body->startPoint.x());
        foot->startPoint.setY(body->startPoint.y());
        foot->endPoint.setX(body->startPoint.x());
        foot->endPoint.setY(body->startPoint.y());
        body->endPoint = QVector3D(body->startPoint.x(), body->startPoint.y(), foot->startPoint.z() - 0.001f);
        if (const QSharedPointer<KivoSupportInstance> footNode = foot->supportInstance()) {
            KivoFootPositionChangedVistor visitor(foot->startPoint, foot->endPoint);
            footNode->accept(visitor);
        }
    }
    refitBodyNode(*body);
}

// The counterpart of editOnUpdateTouchPosOnModel for the lower end: the touch point, model head
// and model joint move, and the bottom of the body follows while its top stays.
void KivoSupportManager::editOnUpdateIntTouchPosOnModel(KivoSupportTreeData* touch, QVector3D position,
                                                        QVector3D normal)
{
    if (!touch || touch->presSupports.isEmpty())
        return;
    const Rec upperRecord = touch->presSupports.first();
    // For a little support the lower touch point is the end of the span, so endPoint changes here
    // and startPoint stays.
    if (upperRecord->type == KivoSupportTreeData::SUPPORT_DATA_LITTLE) {
        touch->startPoint = position;
        if (const QSharedPointer<KivoSupportInstance> node = touch->supportInstance())
            node->setPosition(position);
        upperRecord->endPoint = position;
        refreshSpan(*upperRecord);
        refitBodyNode(*upperRecord);
        return;
    }
    if (upperRecord->type != KivoSupportTreeData::SUPPORT_DATA_MODEL_HEAD)
        return;
    // Joint and body are checked before anything is written, so an incomplete chain is left as it
    // was and not half moved.
    const Rec joint = upper(upperRecord);
    const Rec body = upper(joint);
    if (!joint || !body)
        return;
    turnFlatNormal(normal, kUp, true);
    touch->startPoint = position;
    moveTouchNode(*touch, position);
    const QSharedPointer<KivoSupportInstance> touchNode = touch->supportInstance();
    KivoModelInstance* const model = touchNode ? touchNode->instance() : nullptr;
    // The parts may have been taken out by hideParts while the cursor was over empty space.
    // Enlisting them again brings them back once the cursor returns to the model.
    enlist(touchNode, model);
    refitHead(upperRecord.data(), position, normal);
    enlist(upperRecord->supportInstance(), model);
    joint->startPoint = upperRecord->endPoint;
    moveJointNode(*joint);
    enlist(joint->supportInstance(), model);
    body->endPoint = upperRecord->endPoint;
    refreshSpan(*body);
    refitBodyNode(*body);
    emit sig_supportChanged();
    requestDraw();
}

// Slides a foot across the plate. Just x and y are taken from the position, so the foot keeps its
// height. The bottom of the body follows.
void KivoSupportManager::editOnUpdateFootPosOnPlate(KivoSupportTreeData* foot, QVector3D position)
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
    // This comes after the test for an upright body, which compares the start with the old end.
    // The end lies 0.001 below the start of the foot, undoing the same amount that is added when a
    // foot is built.
    body->endPoint = QVector3D(foot->startPoint.x(), foot->startPoint.y(), foot->startPoint.z() - 0.001f);
    refreshSpan(*body);
    const QSharedPointer<KivoSupportInstance> footNode = foot->supportInstance();
    if (footNode) {
        KivoFootPositionChangedVistor visitor(foot->startPoint, foot->endPoint);
        footNode->accept(visitor);
    }
    refitBodyNode(*body);
    // Returns a foot that was hidden over empty space to the scene and the lists.
    if (footNode && footNode->instance())
        enlist(footNode, footNode->instance());
}

// One drag step with the cursor on a model. The first part of the moving group decides whether the
// upper end, the lower end or a foot follows. The result is false when the group is empty or the
// face is refused, and true otherwise, even if there was nothing to move for this model.
bool KivoSupportManager::modifySelectedSupports_DraggingOnModel(KivoModelInstance* instance, QVector3D point,
                                                                QVector3D& normal)
{
    // Set even when the step moves nothing. The release uses it to tell a drag from a plain click.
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
        // An upper end can't be attached to a face that points upward, so the step is refused
        // before a record changes.
        const float a = beyondHorizontal(normal, kDown);
        if (a < 0.0f && std::abs(a) > 1e-5f)
            return false;
        turnFlatNormal(normal, kDown, false);
        // The moving group may begin with any part of the upper end, but the update function
        // expects the touch point, which is the top of the chain.
        const Rec top = walkUp(r);
        editOnUpdateTouchPosOnModel(top.data(), point, normal);
    } else if (isLowerEnd(r->type)) {
        turnFlatNormal(normal, kUp, true);
        editOnUpdateIntTouchPosOnModel(walkDown(r).data(), point, normal);
    } else if (r->type == KivoSupportTreeData::SUPPORT_DATA_FOOT) {
        // Over a model a foot turns into a lower end with touch point, head and joint.
        turnFlatNormal(normal, kUp, true);
        editOnUpdateFootToIntTouchOnModel(r.data(), point, normal);
    }
    return true;
}

// Takes parts out of the scene while the cursor is over neither model nor plate. They stay in the
// moving group, so the next step can still find out from its first part what is being dragged.
void KivoSupportManager::hideParts(KivoModelInstance* model, const QVector<QSharedPointer<KivoSupportInstance>>& nodes)
{
    if (!m_pInternalTouchParts)
        m_pInternalTouchParts = spSupportInstanceList::create();
    // Read once before the loop, because the first append makes the list non-empty. The list is
    // meant to hold the end the support had when the drag began: three parts for a lower end, one
    // for a foot. Ends removed later in the same drag are not added, so the size still tells which
    // kind it was.
    const bool keep = m_pInternalTouchParts->isEmpty();
    for (const auto& node : nodes) {
        if (!node)
            continue;
        if (!model) {
            if (m_pDetachedSupports) {
                const int i = indexOfNode(*m_pDetachedSupports, node.data());
                if (i >= 0)
                    m_pDetachedSupports->removeAt(i);
            }
        } else {
            if (const QSharedPointer<KivoGroup> group = m_supportGroups.value(model))
                group->removeChild(node);
            if (const KivoSupportListPtr list = m_supportLists.value(model)) {
                const int i = indexOfNode(*list, node.data());
                if (i >= 0)
                    list->removeAt(i);
            }
        }
        if (m_pSupportContainerNode)
            m_pSupportContainerNode->removeChild(node);
        if (keep)
            m_pInternalTouchParts->append(node);
    }
}

void KivoSupportManager::stretchBody(KivoSupportTreeData* body, const QVector3D& point)
{
    body->endPoint = point;
    body->direction = (point - body->startPoint).normalized();
    body->length = body->startPoint.distanceToPoint(point);
    refitBodyNode(*body);
}

// One drag step with the cursor off the models. On the plate a lower end becomes a foot, or the
// foot slides. In empty space the lower parts are hidden and the body is stretched to the cursor.
// A group holding an upper end is not changed here.
void KivoSupportManager::modifySelectedFootSupports_DraggingOnTray(QVector3D point, bool onPlate)
{
    m_supportsDragged = true;
    if (m_instanceSupportMap.isEmpty())
        return;
    const KivoSupportListPtr list = m_instanceSupportMap.first();
    if (!list || list->isEmpty() || !list->first())
        return;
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
        // The group may start with the joint, the head or the touch point, so the walk goes down
        // to the touch point and the others are then found from it. The limit of 8 steps ends the
        // walk on a damaged chain.
        Rec touch = r;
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
            stretchBody(body.data(), point);
    } else if (r->type == KivoSupportTreeData::SUPPORT_DATA_FOOT) {
        if (onPlate) {
            editOnUpdateFootPosOnPlate(r.data(), point);
            return;
        }
        // A foot whose body carries nothing keeps its place over empty space. On release such a
        // foot is recorded at the plate point and not deleted.
        const Rec body = upper(r);
        if (body && body->presSupports.isEmpty())
            return;
        hideParts(model, {held});
        if (body)
            stretchBody(body.data(), point);
    }
}

// Finds the far ends of the struts collected at the press and groups the struts by the body found
// there. It must run while the struts are still linked: once they are cut they no longer have two
// ends and are skipped.
void KivoSupportManager::removeConnection()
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
            // The reference creates the entry on first use, so several struts reaching the same
            // body end up in one list.
            KivoSupportListPtr& far = m_anotherSupportConnectionMap[otherNode];
            if (!far)
                far = spSupportInstanceList::create();
            far->append(strut);
        }
    }
}

// Cuts the struts of a dragged body. The first map holds the body's own side, where links, scene
// nodes and list entries are removed. The second holds the far sides, where just the links remain
// to be removed. recoverSupportConnectionWhenEndDrag does the reverse.
void KivoSupportManager::deleteSupportConnectionWhenBeginDrag(const KivoSupportConnectionMap& one,
                                                              const KivoSupportConnectionMap& another)
{
    for (auto it = one.cbegin(); it != one.cend(); ++it) {
        const Rec own = it.key() ? it.key()->treeRelation() : Rec();
        if (!own || !it.value())
            continue;
        // A cut strut is out of the scene: a Delete must not find it selected and bring it back.
        removeFromSelection(*it.value());
        for (const auto& strut : *it.value()) {
            const Rec c = strut ? strut->treeRelation() : Rec();
            if (!c)
                continue;
            // The link exists in both records, so both sides are cleared. The local c keeps the
            // strut's record alive while it is removed from the body.
            removeAll(c->connectedSupports, own.data());
            removeAll(own->connections, c);
            KivoModelInstance* const model = strut->instance();
            if (!model) {
                if (m_pDetachedSupports) {
                    const int i = indexOfNode(*m_pDetachedSupports, strut.data());
                    if (i >= 0)
                        m_pDetachedSupports->removeAt(i);
                }
                // A strut of no model hangs directly in the container.
                if (m_pSupportContainerNode)
                    m_pSupportContainerNode->removeChild(strut);
            } else {
                if (const QSharedPointer<KivoGroup> group = m_supportGroups.value(model))
                    group->removeChild(strut);
                if (const KivoSupportListPtr list = m_supportLists.value(model)) {
                    const int i = indexOfNode(*list, strut.data());
                    if (i >= 0)
                        list->removeAt(i);
                }
            }
        }
    }
    for (auto it = another.cbegin(); it != another.cend(); ++it) {
        const Rec own = it.key() ? it.key()->treeRelation() : Rec();
        if (!own || !it.value())
            continue;
        for (const auto& strut : *it.value()) {
            const Rec c = strut ? strut->treeRelation() : Rec();
            if (!c)
                continue;
            removeAll(c->connectedSupports, own.data());
            removeAll(own->connections, c);
        }
    }
}

// Links the struts again at both ends and returns their nodes to the scene. Each addition checks
// for an existing entry first, so running it on struts that were not cut creates no duplicates.
void KivoSupportManager::recoverSupportConnectionWhenEndDrag(const KivoSupportConnectionMap& one,
                                                             const KivoSupportConnectionMap& another)
{
    // New entries go to the end of the lists, so the former order is not kept here; undo restores
    // it afterwards.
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
        KivoModelInstance* const model = it.key()->instance();
        for (const auto& strut : *it.value()) {
            const Rec c = strut ? strut->treeRelation() : Rec();
            if (!c)
                continue;
            relink(own, c);
            if (model) {
                enlistScene(strut, model);
            } else {
                if (m_pDetachedSupports && indexOfNode(*m_pDetachedSupports, strut.data()) < 0)
                    m_pDetachedSupports->append(strut);
                if (m_pSupportContainerNode) {
                    bool present = false;
                    for (const auto& child : m_pSupportContainerNode->getChildren())
                        present = present || child.data() == strut.data();
                    if (!present)
                        m_pSupportContainerNode->addChild(strut);
                }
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

// Like enlist, but without the moving group. Undo, redo and deletion use it, as they must not
// change which parts are being dragged. The node must not be null.
void KivoSupportManager::enlistScene(const QSharedPointer<KivoSupportInstance>& node, KivoModelInstance* model)
{
    if (const QSharedPointer<KivoGroup> group = m_supportGroups.value(model)) {
        bool present = false;
        for (const auto& child : group->getChildren())
            present = present || child.data() == node.data();
        if (!present)
            group->addChild(node);
    }
    if (const KivoSupportListPtr list = m_supportLists.value(model)) {
        if (indexOfNode(*list, node.data()) < 0)
            list->append(node);
    }
}

// Applies a finished drag again. The pressed type together with the type of the first part at the
// end tells what happened: the same kind means the end was moved, while foot against lower end
// means it was exchanged. The struts are cut last.
void KivoSupportManager::onInternalRedoRecoverDragSupport(EditDragCommandInfo& info)
{
    const KivoSupportListMap end = info.instanceSupportMap();
    const KivoSupportListPtr endList = end.isEmpty() ? KivoSupportListPtr() : end.first();
    const Rec r = endList && !endList->isEmpty() && endList->first() ? endList->first()->treeRelation() : Rec();
    KivoModelInstance* const model = end.isEmpty() ? nullptr : end.firstKey();
    const KivoSupportListMap press = info.instanceFirstSelectSupportMap();
    const KivoSupportListPtr pressList = press.isEmpty() ? KivoSupportListPtr() : press.first();
    const int type = info.type();
    if (r) {
        // For a little support the saved type is that of the little support itself, while the
        // first part of the group is a touch point, so the two tests differ.
        if ((isTopEnd(type) || type == KivoSupportTreeData::SUPPORT_DATA_LITTLE) && isTopEnd(r->type)) {
            // The update may replace both values, for instance when the face points upward. They
            // are therefore passed as local copies and written back to the command, so that it
            // holds what was really applied.
            QVector3D position = info.lastPosition();
            QVector3D normal = info.lastNormal();
            editOnUpdateTouchPosOnModel(walkUp(r).data(), position, normal);
            info.setLastPosition(position);
            info.setLastNormal(normal);
        } else if (isLowerEnd(type) && isLowerEnd(r->type)) {
            editOnUpdateIntTouchPosOnModel(walkDown(r).data(), info.lastPosition(), info.lastNormal());
        } else if (type == KivoSupportTreeData::SUPPORT_DATA_FOOT && isLowerEnd(r->type)) {
            // The length comes from the head that goes back in, with the current setting as a
            // fallback, because the setting may have changed since the drag.
            float length = KivoSupportParam::Instance()->supportHeadLength();
            for (const auto& node : *endList) {
                const Rec h = node ? node->treeRelation() : Rec();
                if (h && h->type == KivoSupportTreeData::SUPPORT_DATA_MODEL_HEAD) {
                    length = h->length;
                    break;
                }
            }
            // The joint lies one head length out from the surface. With position (0, 0, 5), normal
            // (0, 0, 1) and length 3 it is at (0, 0, 8).
            onFootToInternalTouchPoint(model, pressList, endList, info.lastPosition(),
                                       info.lastPosition() + length * info.lastNormal());
        } else if (type == KivoSupportTreeData::SUPPORT_DATA_FOOT
                   && r->type == KivoSupportTreeData::SUPPORT_DATA_FOOT) {
            editOnUpdateFootPosOnPlate(r.data(), info.lastPosition());
        } else if (isLowerEnd(type) && r->type == KivoSupportTreeData::SUPPORT_DATA_FOOT) {
            onInternalTouchPointToFoot(model, pressList, endList, info.lastPosition());
        }
    }
    // The order has to be kept before the struts are cut, since the lists no longer contain them
    // afterwards. On a later redo the order is already present and is not overwritten.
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
    emit sig_supportChanged();
    requestDraw();
}

// Mirrors the redo: the same choice of case, but with the geometry saved at the press and with the
// two part lists exchanged, so that the end parts are taken out and the pressed parts put back.
void KivoSupportManager::onInternalUndoRecoverDragSupport(EditDragCommandInfo& info)
{
    const KivoSupportListMap end = info.instanceSupportMap();
    const KivoSupportListPtr endList = end.isEmpty() ? KivoSupportListPtr() : end.first();
    const Rec r = endList && !endList->isEmpty() && endList->first() ? endList->first()->treeRelation() : Rec();
    KivoModelInstance* const model = end.isEmpty() ? nullptr : end.firstKey();
    const KivoSupportListMap press = info.instanceFirstSelectSupportMap();
    const KivoSupportListPtr pressList = press.isEmpty() ? KivoSupportListPtr() : press.first();
    const int type = info.type();
    // A head starts at the surface and ends at the joint, so end minus start is the surface
    // normal. Start (0, 0, 20) and end (0, 0, 17) give (0, 0, -1).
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
            onFootToInternalTouchPoint(model, endList, pressList, info.startPoint(), info.endPoint());
        }
    }
    // The struts come back after the geometry is in place. Relinking appends them at the end of
    // the lists, so the saved order can be restored only after this call.
    recoverSupportConnectionWhenEndDrag(info.oneSupportConnectionMap(), info.anotherSupportConnectionMap());
    info.strutOrder().restore();
    emit sig_supportChanged();
    requestDraw();
}

// Removes a part from the moving group as well as from the scene and the model's list. In contrast
// to hideParts it is used when another kind of end takes the place of this one.
void KivoSupportManager::takeOut(const QSharedPointer<KivoSupportInstance>& node, KivoModelInstance* model)
{
    if (const QSharedPointer<KivoGroup> group = m_supportGroups.value(model))
        group->removeChild(node);
    for (const KivoSupportListPtr& list : {m_supportLists.value(model), m_instanceSupportMap.value(model)}) {
        if (!list)
            continue;
        const int i = indexOfNode(*list, node.data());
        if (i >= 0)
            list->removeAt(i);
    }
}

// Ties a new node and its record together in both directions and assigns the node to the model. It
// is called before the node is added to the model's list, as the index is derived from that list.
void KivoSupportManager::adopt(const QSharedPointer<KivoSupportInstance>& node, const Rec& record,
                               KivoModelInstance* model)
{
    record->supportInstanceLink = node;
    node->setTreeRelation(record);
    node->setInstance(model);
    node->setShowState(KivoSupportParam::Instance()->showAllSupport());
    node->setIndex(KivoSupportLists::nextIndex(m_supportLists.value(model)));
}

// Replaces a foot by a lower end on the model during a drag. The end the support started with is
// kept in m_pInternalTouchParts and reused when the cursor comes back to its kind of surface; the
// other kind is built anew. The foot's record keeps its link to the body, which swapLowerEnd needs
// later.
void KivoSupportManager::editOnUpdateFootToIntTouchOnModel(KivoSupportTreeData* foot, QVector3D position,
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
    // An empty list means the drag began with this foot, so it is kept for a return to the plate.
    // Otherwise the list already holds the original end and this foot is a temporary one.
    if (m_pInternalTouchParts->isEmpty())
        m_pInternalTouchParts->append(footNode);

    const QSharedPointer<KivoGroup> group = m_supportGroups.value(model);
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
            // The body must point to the joint again before the position is updated, because the
            // update climbs from the touch point through the joint to the body.
            bodyRecord->nextSupportLink = joint;
            joint->presSupports = {bodyRecord};
        }
        for (const auto& node : *m_pInternalTouchParts) {
            if (group)
                group->addChild(node);
            for (const KivoSupportListPtr& list : {m_supportLists.value(model), m_instanceSupportMap.value(model)}) {
                if (list)
                    list->append(node);
            }
        }
        const Rec touch = lower(lower(joint));
        if (touch)
            editOnUpdateIntTouchPosOnModel(touch.data(), position, normal);
        jointPoint = joint ? joint->startPoint : bodyRecord->endPoint;
    } else {
        auto touch = Rec::create();
        touch->type = KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT;
        touch->startPoint = position;
        touch->startRadius = touchRadius;
        auto head = Rec::create();
        head->type = KivoSupportTreeData::SUPPORT_DATA_MODEL_HEAD;
        head->direction = -normal.normalized();
        head->length = headLength;
        head->startPoint = position;
        // Direction is the reversed normal, so subtracting it leads away from the surface. The
        // joint and the bottom of the body are then placed at this end.
        head->endPoint = position - headLength * head->direction;
        head->startRadius = touchRadius * rate;
        head->endRadius = bodyRadius;
        auto joint = Rec::create();
        joint->type = KivoSupportTreeData::SUPPORT_DATA_MODEL_JOINT;
        joint->startPoint = head->endPoint;
        joint->startRadius = bodyRadius;
        // Links are set both ways along body, joint, head and touch point. Drag steps walk the
        // chain up as well as down, so both directions are needed.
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
            for (const KivoSupportListPtr& list : {m_supportLists.value(model), m_instanceSupportMap.value(model)}) {
                if (list)
                    list->append(part.first);
            }
        }
        jointPoint = joint->startPoint;
    }
    // Both branches end here: the body is stretched to the joint, whether the lower end was
    // restored or newly built.
    bodyRecord->endPoint = jointPoint;
    refreshSpan(*bodyRecord);
    refitBodyNode(*bodyRecord);
    changeSelectedAttribute(m_instanceSupportMap.value(model));
}

// The reverse of editOnUpdateFootToIntTouchOnModel: takes off the lower end and stands the body on
// a foot at the plate position. Any part of the lower end may be passed, since the body is
// searched for upward.
void KivoSupportManager::editOnUpdateIntTouchToFoot(KivoSupportTreeData* touch, QVector3D position)
{
    if (!touch)
        return;
    Rec body;
    Rec walk = touch->presSupports.value(0);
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
    // Read before the loop, as the first append would otherwise keep the second and third part
    // from being stored.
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
    const QSharedPointer<KivoGroup> group = m_supportGroups.value(model);
    // One stored part means the drag began with a foot. Three mean it began with a lower end, and
    // then a new foot is built.
    if (m_pInternalTouchParts->size() == 1) {
        // The foot this drag took off earlier comes back.
        const QSharedPointer<KivoSupportInstance> footNode = m_pInternalTouchParts->first();
        const Rec foot = footNode ? footNode->treeRelation() : Rec();
        if (foot) {
            if (group)
                group->addChild(footNode);
            for (const KivoSupportListPtr& list : {m_supportLists.value(model), m_instanceSupportMap.value(model)}) {
                if (list)
                    list->append(footNode);
            }
            // The foot has to be linked to the body before it is moved, since
            // editOnUpdateFootPosOnPlate reaches the body through presSupports.
            body->nextSupportLink = foot;
            foot->presSupports = {body};
            editOnUpdateFootPosOnPlate(foot.data(), position);
        }
    } else {
        KivoSupportParam* const param = KivoSupportParam::Instance();
        auto foot = Rec::create();
        foot->type = KivoSupportTreeData::SUPPORT_DATA_FOOT;
        // The foot starts 0.001 higher than its height, and the body ends 0.001 below that start.
        // With a foot height of 0.5 on z = 0, the foot starts at 0.501 and the body ends at 0.5.
        const double lift = double(param->footHeight()) + 0.001;
        foot->startPoint = QVector3D(position.x(), position.y(), float(position.z() + lift));
        foot->endPoint = position;
        foot->direction = (foot->endPoint - foot->startPoint).normalized();
        foot->startRadius = foot->endRadius = body->startRadius;
        foot->length = foot->startPoint.distanceToPoint(foot->endPoint);
        foot->baseStyle = param->baseStyle();
        foot->shape = param->baseStyle() == KivoSupportParam::BASE_STYLE_POINT ? param->supportShape()
                                                                               : KivoSupportParam::SupportShape(0);
        body->endPoint = QVector3D(foot->startPoint.x(), foot->startPoint.y(), foot->startPoint.z() - 0.001f);
        body->nextSupportLink = foot;
        foot->presSupports.append(body);
        refreshSpan(*body);
        refitBodyNode(*body);
        KivoGeneralSupportFactory1 factory;
        const auto footNode =
            factory.createSupportFootInstance(foot->shape, foot->startPoint, foot->endPoint, foot->startRadius);
        adopt(footNode, foot, model);
        if (group)
            group->addChild(footNode);
        for (const KivoSupportListPtr& list : {m_supportLists.value(model), m_instanceSupportMap.value(model)}) {
            if (list)
                list->append(footNode);
        }
    }
    changeSelectedAttribute(m_instanceSupportMap.value(model));
    emit sig_supportChanged();
    requestDraw();
}

// Ends the press. The saved parts lose their selected attribute in any case, but a command is
// recorded or a support deleted just when at least one drag step took place.
void KivoSupportManager::onEndSelectedSupportCustormerMode(QVector3D point, QVector3D normal, bool onModel,
                                                           QVector3D platePoint)
{
    if (m_instanceSupportMap.isEmpty())
        return;
    resetSelectedAttribute(m_instanceSupportMap);
    if (m_supportsDragged)
        endEditSupport(point, normal, onModel, platePoint);
    m_supportsDragged = false;
}

// Decides what a finished drag becomes: a command that can be undone, or the deletion of a support
// whose lower end was dropped in empty space. The state of the drag is cleared afterwards in both
// cases.
void KivoSupportManager::endEditSupport(const QVector3D& point, const QVector3D& normal, bool onModel,
                                        const QVector3D& platePoint)
{
    m_pInternalTouchParts.reset();
    if (m_instanceSupportMap.isEmpty())
        return;

    // A release on a model or at plate height, z = 0 within 0.00001, is recorded at the given
    // point. Other releases are examined below.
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
                // A foot whose body carries nothing did not follow the cursor into empty space, so
                // the plate point is recorded for it.
                if (r->type == KivoSupportTreeData::SUPPORT_DATA_FOOT && upper(r) && upper(r)->presSupports.isEmpty())
                    freeFoot = true;
                if (r->type == KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT) {
                    topEnd = true;
                    topPoint = r->startPoint;
                }
            }
            if (freeFoot)
                lastPosition = platePoint;
            // An upper end stays at the last place it was attached to, so that place is recorded
            // and not the cursor position.
            if (topEnd)
                lastPosition = topPoint;
            record = freeFoot || topEnd;
            if (!record) {
                for (const auto& node : *list) {
                    const Rec r = node ? node->treeRelation() : Rec();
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
        // If a part of the pressed type is still in the group, the end was merely moved and the
        // same parts serve for undo and redo. Otherwise it was exchanged: a foot released as a
        // lower end leaves no foot in the group, and undo needs the original parts from the press.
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
        push(new EditDragSupportCommand(this, info));
    } else if (doomed) {
        deleteDraggedSupport(doomed);
    }
    m_pressedType = KivoSupportTreeData::SUPPORT_DATA_NONE;
    m_instanceSupportMap.clear();
    m_oneSupportConnectionMap.clear();
    m_anotherSupportConnectionMap.clear();
}

// Deletes the support after its lower end was dropped in empty space. The body was stretched to
// the cursor, so its end is first set back to the part that was held, and the deletion then works
// on the geometry from before.
void KivoSupportManager::deleteDraggedSupport(const QSharedPointer<KivoSupportInstance>& held)
{
    KivoModelInstance* const model = held->instance();
    const Rec heldRecord = held->treeRelation();
    const Rec body = upper(heldRecord);
    if (body && heldRecord) {
        if (heldRecord->type == KivoSupportTreeData::SUPPORT_DATA_FOOT)
            body->endPoint =
                QVector3D(heldRecord->startPoint.x(), heldRecord->startPoint.y(), heldRecord->startPoint.z() - 0.001f);
        else
            body->endPoint = heldRecord->startPoint;
        refreshSpan(*body);
        refitBodyNode(*body);
    }
    // Delete the whole chain as the Delete key does, struts included, keeping the selection of
    // other supports.
    Rec bottom = walkDown(heldRecord);
    QList<QSharedPointer<KivoSupportInstance>> nodes;
    findAllPresSupport(bottom, nodes);
    // The steps in empty space hid the lower parts: put them back first, so that the deletion
    // records, and its undo restores, the whole support as it stood.
    for (const auto& node : nodes) {
        if (!node)
            continue;
        if (model) {
            enlistScene(node, model);
            continue;
        }
        if (m_pDetachedSupports && indexOfNode(*m_pDetachedSupports, node.data()) < 0)
            m_pDetachedSupports->append(node);
        if (m_pSupportContainerNode) {
            bool present = false;
            for (const auto& child : m_pSupportContainerNode->getChildren())
                present = present || child.data() == node.data();
            if (!present)
                m_pSupportContainerNode->addChild(node);
        }
    }
    // The delete handler works on the selection, so the selection is replaced by this one support
    // for the call and put back afterwards. The saved copy may still contain the deleted parts,
    // which is why they are removed from it at the end.
    const KivoSupportListMap saved = m_selectedSupports;
    KivoSupportListMap doomed;
    doomed.insert(model, spSupportInstanceList::create(nodes));
    m_selectedSupports = doomed;
    onDeletedSelectedSupportInstance();
    m_selectedSupports = saved;
    removeFromSelection(doomed);
}

// Exchanges the parts below a body for undo and redo and returns the body, or null if it can't be
// found. The foot may be in either list depending on the direction, so the caller says which list
// holds the foot and which the lower end. newEnd is the type that attaches directly under the
// body.
Rec KivoSupportManager::swapLowerEnd(KivoModelInstance* model, const spSupportInstanceList& takeOutList,
                                     const spSupportInstanceList& putIn, const spSupportInstanceList& footList,
                                     const spSupportInstanceList& lowerList,
                                     KivoSupportTreeData::SupportDataType newEnd)
{
    const Rec foot = footList && !footList->isEmpty() && footList->first() ? footList->first()->treeRelation() : Rec();
    if (!foot)
        return {};
    // The foot's record normally still knows its body. If it does not, the body is found through
    // the model joint in the other list.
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
    // The references create missing entries, so a model without a group or list gets an empty one
    // before parts are put in.
    QSharedPointer<KivoGroup>& group = m_supportGroups[model];
    if (!group)
        group = QSharedPointer<KivoGroup>::create();
    KivoSupportListPtr& list = m_supportLists[model];
    if (!list)
        list = KivoSupportListPtr::create();
    const KivoSupportListPtr selected = m_selectedSupports.value(model);
    if (takeOutList) {
        for (const auto& node : *takeOutList) {
            if (!node)
                continue;
            group->removeChild(node);
            // Parts taken out also leave the selection, and those put in join it if the model has
            // a selection list.
            for (const KivoSupportListPtr& l : {list, selected}) {
                if (!l)
                    continue;
                const int i = indexOfNode(*l, node.data());
                if (i >= 0)
                    l->removeAt(i);
            }
        }
    }
    if (putIn) {
        for (const auto& node : *putIn) {
            if (!node)
                continue;
            enlistScene(node, model);
            if (selected && indexOfNode(*selected, node.data()) < 0)
                selected->append(node);
            const Rec r = node->treeRelation();
            // Among the parts put in, the one of type newEnd is hooked to the body. The links
            // among the other parts were not touched when they were taken out and still hold.
            if (r && r->type == newEnd) {
                body->nextSupportLink = r;
                r->presSupports = {body};
            }
        }
    }
    return body;
}

// Puts a foot back in place of a lower end and stands it at the plate point. The foot keeps its
// height, as only x and y are taken over.
void KivoSupportManager::onInternalTouchPointToFoot(KivoModelInstance* instance, spSupportInstanceList takeOutList,
                                                    spSupportInstanceList putIn, QVector3D platePoint)
{
    const Rec body =
        swapLowerEnd(instance, takeOutList, putIn, putIn, takeOutList, KivoSupportTreeData::SUPPORT_DATA_FOOT);
    if (!body)
        return;
    // A body was returned, which means that putIn has a first node with a record, so neither needs
    // checking here.
    const Rec foot = putIn->first()->treeRelation();
    foot->startPoint.setX(platePoint.x());
    foot->startPoint.setY(platePoint.y());
    foot->endPoint.setX(platePoint.x());
    foot->endPoint.setY(platePoint.y());
    body->endPoint = QVector3D(platePoint.x(), platePoint.y(), foot->startPoint.z() - 0.001f);
    refreshSpan(*body);
    if (const QSharedPointer<KivoSupportInstance> footNode = foot->supportInstance()) {
        KivoFootPositionChangedVistor visitor(foot->startPoint, foot->endPoint);
        footNode->accept(visitor);
    }
    refitBodyNode(*body);
}

// Puts a lower end back in place of a foot. The lists change roles compared with
// onInternalTouchPointToFoot: here the foot is among the parts taken out.
void KivoSupportManager::onFootToInternalTouchPoint(KivoModelInstance* instance, spSupportInstanceList takeOutList,
                                                    spSupportInstanceList putIn, QVector3D touchPosition,
                                                    QVector3D jointPosition)
{
    const Rec body =
        swapLowerEnd(instance, takeOutList, putIn, takeOutList, putIn, KivoSupportTreeData::SUPPORT_DATA_MODEL_JOINT);
    if (!body)
        return;
    // After the exchange the body leads to the new joint, so the rest of the lower end is found by
    // walking down from it.
    const Rec joint = lower(body);
    const Rec head = lower(joint);
    const Rec touch = lower(head);
    if (!joint || !head || !touch)
        return;
    touch->startPoint = touchPosition;
    moveTouchNode(*touch, touchPosition);
    // The head is set from both given points, so its direction follows from them and points from
    // the joint to the surface.
    head->direction = (touchPosition - jointPosition).normalized();
    head->startPoint = touchPosition;
    head->endPoint = jointPosition;
    rebuildHead(head.data());
    joint->startPoint = head->endPoint;
    moveJointNode(*joint);
    body->endPoint = head->endPoint;
    refreshSpan(*body);
    refitBodyNode(*body);
}
