/*
 * Reshapes support parts by rewriting their tree records and then bringing the nodes built from
 * them into line, through setters, rebuilt meshes or visitors. Moves and turns go through one
 * matrix routine, while mirroring works from the node's position and the record's span. Size edits
 * start at one part and carry the change to the neighbours that must still meet it, found through
 * nextSupport (towards the plate) and presSupports (the branches above). The capture functions
 * walk the same links and have to run before the matching edit, so that restoreSizes can put the
 * old values back. The last functions hold the angle rules for heads, which lean on the sign
 * convention that a head's direction runs from its end point to its start point.
 */
#include "KivoSupportGeometry.h"

#include "KivoBodyPositionChangedVistor.h"
#include "KivoBodyRadiusChangedVistor.h"
#include "KivoBoundingBoxf.h"
#include "KivoFootPositionChangedVistor.h"
#include "KivoGeneralSupportFactory1.h"
#include "KivoHeadChangedVistor.h"
#include "KivoJointPositionChangedVistor.h"
#include "KivoJointRadiusChangedVistor.h"
#include "KivoSupportBase.h"
#include "KivoSupportBody.h"
#include "KivoSupportData.h"
#include "KivoSupportFoot.h"
#include "KivoSupportHead.h"
#include "KivoSupportInstance.h"
#include "KivoSupportParam.h"
#include "KivoSupportRecords.h"
#include "KivoSupportTreeData.h"
#include "KivoTouchPointPositionChangedVistor.h"
#include "KivoTouchPointRadiusChangedVistor.h"

#include <QSet>
#include <QVector>

#include <cmath>

using KivoSupportRecords::setSpan;

namespace {

// A quarter turn in radians, from which beyondHorizontal subtracts the angle between normal and
// reference.
const double kRightAngle = 1.57079632675;
// Thirty degrees in radians: the reach beyond the horizontal to which turnFlatNormal brings a
// normal that falls short of it.
const double kTiltLimit = 0.5235987755833333;

} // namespace

void KivoSupportGeometry::updateSupportPosition(QSharedPointer<KivoSupportInstance> node, QVector3D offset)
{
    QMatrix4x4 transform;
    transform.translate(offset);
    transformSupport(node, transform);
}

void KivoSupportGeometry::updateSupportForRotate(QSharedPointer<KivoSupportInstance> node, const QQuaternion& rotation,
                                                 const QVector3D& pivot)
{
    // Each call multiplies on the right, so a point meets the steps in reverse: pivot to the
    // origin, turn, and back. With the pivot at (10, 0, 0) and a quarter turn about Z, (12, 0, 0)
    // becomes (2, 0, 0), then (0, 2, 0), then (10, 2, 0). Swapping the two translations would turn
    // about the mirrored pivot.
    QMatrix4x4 transform;
    transform.translate(pivot);
    transform.rotate(rotation);
    transform.translate(-pivot);
    transformSupport(node, transform);
}

// Handles one part and does not follow its links, so a support stays joined only if each of its
// parts is given the same transform. A null node, or one without a record, is left alone.
void KivoSupportGeometry::transformSupport(const QSharedPointer<KivoSupportInstance>& node, const QMatrix4x4& transform)
{
    const QSharedPointer<KivoSupportTreeData> record = node ? node->treeRelation() : nullptr;
    if (!record)
        return;
    switch (record->type) {
    case KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT:
    case KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT:
    case KivoSupportTreeData::SUPPORT_DATA_JOINT:
    case KivoSupportTreeData::SUPPORT_DATA_MODEL_JOINT: {
        // The ball's place is read from the node, and the record's start point is overwritten with
        // the result; the record's earlier value plays no part.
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
            // Both ends go in before the matrix is calculated, since it has to describe the moved
            // cone.
            head->setStartCenter(s);
            head->setEndCenter(e);
            head->calculateMatrix();
        }
        record->startPoint = s;
        record->endPoint = e;
        // A head's direction points from its end to its start, the opposite of a body's.
        // updateHeadLength and refitHead rely on this sign when they place the end point.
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
        // A body runs from start to end, so its direction is taken the other way round from a
        // head's.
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
        // Read before the points change, because the outline is first centred under the place
        // where the node stands now and only then transformed.
        const QVector3D c = base->getPosition();
        KivoBoundingBoxf box;
        for (const QVector3D& p : qAsConst(record->basePoints))
            box.expandBy(p);
        // The points are the feet's ends on the plate, centred under the node. They stay on the
        // plate: the base builder takes a point above it for one its outline does not cover and
        // rings it, which grew every base by 0.2 mm on the first move after generation (past the
        // outline the arrangement had nested).
        const QVector3D centre = (box.min + box.max) / 2.0f;
        // The shift that brings the outline's centre under the node. Points spanning x 0 to 4 with
        // the node at x 7 have their centre at 2 and shift by 5, giving 5 to 9 before the
        // transform. An empty list has no centre, so it gets no shift.
        const QVector3D o =
            record->basePoints.isEmpty() ? QVector3D() : QVector3D(c.x() - centre.x(), c.y() - centre.y(), -centre.z());
        QVector<QVector3D> points;
        points.reserve(record->basePoints.size());
        for (const QVector3D& p : qAsConst(record->basePoints))
            points.append(transform.map(p + o));
        record->basePoints = points;
        KivoGeneralSupportFactory1 factory;
        // The factory's instance serves only as a source for the mesh: its data is handed to the
        // existing node, which stays the same object for whoever holds it. If the result is no
        // base, the old mesh remains.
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

// The axis must be 0 or 1, because the other horizontal axis is found as 1 - axis. Heights are
// kept. Like transformSupport, it treats a single part and leaves its neighbours to the caller.
void KivoSupportGeometry::mirrorSupport(const QSharedPointer<KivoSupportTreeData>& record, int axis, float at)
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
        // The ends are rebuilt from the node's midpoint and half the record's span, so a record
        // whose points lag behind its node still lands in the right place. With the plane at 10, a
        // midpoint at 2 and ends at 1 and 3, half is 1: the start goes to 20 - 1 = 19 and the end
        // to 20 - 3 = 17. Start stays start, so the links between parts keep their meaning.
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
        // Starts from the record's point to keep its height; the two horizontal components come
        // from the node.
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
        // A reflection changes the sign of one component and no lengths, so the direction needs no
        // new normalising. The ends are mirrored first because the visitor below is built from
        // them.
        record->direction[axis] = -record->direction[axis];
        KivoHeadChangedVistor visitor(record->startPoint, record->endPoint, record->startRadius, record->endRadius);
        node->accept(visitor);
        if (auto* head = dynamic_cast<KivoSupportHead*>(node.data())) {
            head->setStartCenter(record->startPoint);
            head->setEndCenter(record->endPoint);
            // The head's visitor hands back a new mesh that must be installed here; without this
            // the cone would keep its unmirrored shape.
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
            // How far the outline's centre lies from the node on each axis; added to a point, it
            // gives the point's place under the node.
            const float o0 = c[axis] - (box.min[axis] + box.max[axis]) / 2.0f;
            const float o1 = c[other] - (box.min[other] + box.max[other]) / 2.0f;
            for (QVector3D& p : points) {
                // With the plane at 10, points at 0 and 4 and the node at 7, the shift is 5: the
                // points land at 15 and 11, centred on 13, which is the node's mirror place 20 -
                // 7.
                p[axis] = 2.0f * at - (p[axis] + o0);
                p[other] = p[other] + o1;
            }
            record->basePoints = points;
            base->setPoints(points);
        }
        // A base that has no mesh yet does not get one here; only its points are mirrored.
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

// The record is the source, so callers change its points and radii first and call this last.
// Length and direction are not derived here; whoever moves an end must keep them in step. A null
// record, a missing node or a node that is no head ends the call without change.
void KivoSupportGeometry::rebuildHead(KivoSupportTreeData* head)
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

// The two ends of a support are linked in opposite senses: from a top ball the head is the next
// part down, from a ball standing on the model it is the first branch above. An empty branch list
// yields null, as does any other record type.
QSharedPointer<KivoSupportTreeData> KivoSupportGeometry::headOfTouchPoint(const KivoSupportTreeData& touch)
{
    if (touch.type == KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT)
        return touch.nextSupport();
    if (touch.type == KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT)
        return touch.presSupports.value(0);
    return {};
}

void KivoSupportGeometry::updateTouchPointSize(float radius, KivoSupportInstance* node)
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
    // The record is updated before the head is dealt with, so a ball without a head still keeps
    // its new size.
    touch->startRadius = radius;
    // A little support's ball has no head above or below it: only the ball changes.
    if (!head
        || (head->type != KivoSupportTreeData::SUPPORT_DATA_HEAD
            && head->type != KivoSupportTreeData::SUPPORT_DATA_MODEL_HEAD))
        return;
    // The cone's tip follows the ball by the current parameter rate, not by the ratio the two had
    // before: at a rate of 0.8, a ball of radius 0.5 gets a tip of 0.4. The end at the joint keeps
    // its radius.
    head->startRadius = KivoSupportParam::Instance()->currentTouchHeadRate() * radius;
    rebuildHead(head.data());
}

// The end at the touch point stays fixed; the far end slides along the head's direction, and the
// joint and the adjoining body end are moved to it so that no gap opens.
void KivoSupportGeometry::updateHeadLength(float length, KivoSupportInstance* node)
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
        // On a lower end the chain is climbed: head, joint and body follow each other through the
        // first branch, where a top head goes down through nextSupport.
        joint = head->presSupports.value(0);
        body = joint ? joint->presSupports.value(0) : nullptr;
    } else {
        return;
    }
    // The minus sign follows from direction running from end to start. A start at (0, 0, 20),
    // direction (0, 0, 1) and length 3 put the end at (0, 0, 17).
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
        // A top head meets the body's start, a model head its end. Only that end is written here,
        // so the body may change its tilt as well as its length.
        if (top)
            body->startPoint = head->endPoint;
        else
            body->endPoint = head->endPoint;
        setSpan(*body);
        KivoSupportRecords::refitBodyNode(*body);
    }
}

void KivoSupportGeometry::updateBodyRadius(float radius, KivoSupportInstance* node)
{
    const QSharedPointer<KivoSupportTreeData> start = node ? node->treeRelation() : nullptr;
    if (!start)
        return;
    // Depth first, the part before its upper branches, without recursion.
    QVector<QSharedPointer<KivoSupportTreeData>> stack{start};
    // A record reachable through two links is treated once, and a loop in the links cannot keep
    // the walk running.
    QSet<KivoSupportTreeData*> seen;
    while (!stack.isEmpty()) {
        const QSharedPointer<KivoSupportTreeData> record = stack.takeLast();
        if (!record || seen.contains(record.data()))
            continue;
        seen.insert(record.data());
        updateBodyRadius(radius, record.data());
        // Pushed in reverse because takeLast takes the newest entry: for branches A and B, B is
        // pushed first and A is handled first, along with what stands on it, before B.
        for (int i = record->presSupports.size() - 1; i >= 0; --i)
            stack.append(record->presSupports.at(i));
    }
}

// Changes a single record and its node. Types not listed, touch points and little supports among
// them, keep their size even when the walk above reaches them.
void KivoSupportGeometry::updateBodyRadius(float radius, KivoSupportTreeData* record)
{
    if (!record)
        return;
    const QSharedPointer<KivoSupportInstance> node = record->supportInstance();
    switch (record->type) {
    case KivoSupportTreeData::SUPPORT_DATA_HEAD:
    case KivoSupportTreeData::SUPPORT_DATA_MODEL_HEAD:
        // Only the end at the joint takes the body's radius; the tip belongs to the touch point
        // and is set from the ball's size.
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
            // The visitor is given the ends as well as the radius, so the record's points must be
            // current by now.
            KivoBodyRadiusChangedVistor visitor(radius, record->startPoint, record->endPoint);
            node->accept(visitor);
        }
        break;
    default:
        break;
    }
}

void KivoSupportGeometry::updateTouchHeadRate(float ratio, KivoSupportInstance* node)
{
    const QSharedPointer<KivoSupportTreeData> touch = node ? node->treeRelation() : nullptr;
    if (!touch)
        return;
    const QSharedPointer<KivoSupportTreeData> head = headOfTouchPoint(*touch);
    if (!head
        || (head->type != KivoSupportTreeData::SUPPORT_DATA_HEAD
            && head->type != KivoSupportTreeData::SUPPORT_DATA_MODEL_HEAD))
        return;
    // Only the cone's tip changes, not the ball or the stored parameter: a ratio of 0.5 on a ball
    // of radius 0.4 gives 0.2.
    head->startRadius = ratio * touch->startRadius;
    rebuildHead(head.data());
}

// Covers the ball and its head, the two records that updateTouchPointSize and updateTouchHeadRate
// write, so one snapshot serves either edit.
void KivoSupportGeometry::captureTouchSize(SupportSizeSnapshot& into, const QSharedPointer<KivoSupportTreeData>& touch)
{
    if (!touch)
        return;
    into.capture(touch);
    into.capture(headOfTouchPoint(*touch));
}

void KivoSupportGeometry::captureHeadLength(SupportSizeSnapshot& into, const QSharedPointer<KivoSupportTreeData>& head)
{
    if (!head)
        return;
    into.capture(head);
    const bool top = head->type == KivoSupportTreeData::SUPPORT_DATA_HEAD;
    // The same choice of direction as in updateHeadLength; if the two differed, the snapshot would
    // hold a different joint from the one the edit moves.
    const QSharedPointer<KivoSupportTreeData> joint = top ? head->nextSupport() : head->presSupports.value(0);
    into.capture(joint);
    // The body's new span takes every branch standing on it along, and theirs in turn.
    if (joint)
        captureBodyRadius(into, top ? joint->nextSupport() : joint->presSupports.value(0));
}

// Keeps each record the walk meets, including those whose size the edit leaves alone. The
// traversal has to match that of updateBodyRadius: a link followed there but not here would be
// changed without being restorable.
void KivoSupportGeometry::captureBodyRadius(SupportSizeSnapshot& into,
                                            const QSharedPointer<KivoSupportTreeData>& lowest)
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

void KivoSupportGeometry::restoreSizes(const SupportSizeSnapshot& kept)
{
    // The records go back first, as a whole, because the refits below read radii and points from
    // them.
    kept.restoreRecords();
    for (const SupportSizeSnapshot::Entry& e : kept.entries()) {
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
            // A joint needs both visitors: a body edit changes its radius, a head length edit its
            // position, and the snapshot does not say which edit it was taken for.
            KivoJointRadiusChangedVistor radius(r->startRadius);
            node->accept(radius);
            KivoJointPositionChangedVistor position(r->startPoint);
            node->accept(position);
            break;
        }
        case KivoSupportTreeData::SUPPORT_DATA_BODY:
        case KivoSupportTreeData::SUPPORT_DATA_CONNECTION: {
            // Position and radius are both put back, since either may have been edited; both
            // visitors receive the same restored values.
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

// The axis is the cross product of v and a guide direction, so a positive turn about it carries v
// towards the guide. For v (1, 0, 0) and up, the guide (0, 0, 1) gives (0, -1, 0), about which X
// turns towards Z. The result is not normalised.
void KivoSupportGeometry::getRotateAxis(Direction d, QVector3D& axis, QVector3D v)
{
    const float vx = v.x();
    const float vy = v.y();
    // A vertical v is parallel to the Z guide and their cross product would vanish, so up and down
    // switch to a guide along Y.
    const bool vertical = std::abs(vx) < 1e-6f && std::abs(vy) < 1e-6f;
    switch (d) {
    case DIRECTION_UP:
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
    // The guide for left and right is a horizontal axis chosen by the signs of v's x and y. Seen
    // from above, left turns a leaning head clockwise and right anticlockwise: v (1, 1, 0) is
    // guided to (1, 0, 0) for left and to (0, 1, 0) for right. A vertical v has no such side and
    // is guided along X.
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

// The reference must have unit length, as only the normal is normalised. A normal 60 degrees from
// the reference gives 30 degrees in radians, a perpendicular one 0, and one pointing away a
// negative value. A zero normal gives NaN, which fails the comparisons in turnFlatNormal and so
// leads to no turn.
float KivoSupportGeometry::beyondHorizontal(const QVector3D& normal, const QVector3D& reference)
{
    const QVector3D n = normal.normalized();
    return float(kRightAngle - double(std::acos(QVector3D::dotProduct(n, reference) / n.length())));
}

float KivoSupportGeometry::turnFlatNormal(QVector3D& normal, const QVector3D& reference, bool internal)
{
    const float a = beyondHorizontal(normal, reference);
    // With internal set, only a normal that already leans towards the reference is steepened;
    // level ones and those facing away stay as they are. Otherwise these are turned as well.
    const bool turn = internal ? (a > 0.0f && a < kTiltLimit) : (a < kTiltLimit);
    if (turn) {
        // Perpendicular to both vectors and ordered so that a positive angle turns the normal
        // towards the reference.
        const QVector3D axis = QVector3D::normal(normal.normalized(), reference);
        // Just the missing part is turned: a normal 10 degrees beyond the horizontal turns by 20,
        // one 15 degrees short of it by 45, and both end at 30.
        const double degrees = (kTiltLimit - double(a)) * 180.0 / 3.1415926535;
        normal = QQuaternion::fromAxisAndAngle(axis, float(degrees)).rotatedVector(normal);
    }
    return a;
}

// The normal points away from the model, so the head runs along it from the touch point and its
// direction is the reverse. At (0, 0, 20) with normal (0, 0, -1) and length 3, the end lies at (0,
// 0, 17) and the direction is (0, 0, 1). The head must not be null. Its joint and body are not
// moved and have to be brought to the new end point by the caller.
void KivoSupportGeometry::refitHead(KivoSupportTreeData* head, const QVector3D& position, const QVector3D& normal)
{
    const QVector3D m = normal.normalized();
    head->direction = -m;
    head->startPoint = position;
    head->endPoint = position + head->length * m;
    rebuildHead(head);
}

bool KivoSupportGeometry::lowerEndFits(const QVector3D& bodyStart, const QVector3D& point, QVector3D normal,
                                       float headLength)
{
    // The normal is a copy, so this trial turn does not reach the caller. It raises shallow
    // normals as an edit would: with a head 2 long, a normal 10 degrees above level is brought to
    // 30 and lifts the joint by 1.
    turnFlatNormal(normal, KivoSupportRecords::kUp, true);
    const QVector3D joint = point + headLength * normal.normalized();
    // A thousandth of a millimetre: a body that runs level or up is no support.
    return joint.z() < bodyStart.z() - 1e-3f;
}

// The start point stays, and direction and length are derived again from the two ends. If the
// point equals the start, the direction becomes the zero vector and the length 0.
void KivoSupportGeometry::stretchBody(KivoSupportTreeData* body, const QVector3D& point)
{
    body->endPoint = point;
    body->direction = (point - body->startPoint).normalized();
    body->length = body->startPoint.distanceToPoint(point);
    refitBodyNode(*body);
}
