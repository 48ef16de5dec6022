/*
 * Duplicates a model's support parts for another owner, shifted by an offset, together with the
 * records that tie the parts into a tree. The first pass builds each part and its record's plain
 * fields and notes old-to-new pairs in two maps. The second pass translates the links between
 * records through those maps; it has to come after, because a link may point to a part further
 * down the list. Parts that shared a record in the source share one copied record as well.
 */
#include "KivoSupportCopier.h"

#include "KivoGeneralSupportFactory1.h"
#include "KivoGroup.h"
#include "KivoSupportBase.h"
#include "KivoSupportBody.h"
#include "KivoSupportFoot.h"
#include "KivoSupportHead.h"
#include "KivoSupportInstance.h"
#include "KivoSupportJoint.h"
#include "KivoSupportTreeData.h"
#include "KivoTouchSupportInstance.h"

namespace {

// Keyed by the source's plain pointers, which own nothing, so the source must stay alive and
// unchanged during the copy.
typedef QMap<KivoSupportInstance*, QSharedPointer<KivoSupportInstance>> NodeCopies;
typedef QMap<KivoSupportTreeData*, QSharedPointer<KivoSupportTreeData>> RecordCopies;

// A copy of the part node n, made by the factory from n's own geometry shifted by offset; null
// for a record type without a part kind or a node whose class disagrees with its record.
QSharedPointer<KivoSupportInstance> copyPartNode(KivoSupportFactory& factory, KivoSupportInstance* n,
                                                 const KivoSupportTreeData& r, const QVector3D& offset)
{
    switch (r.type) {
    // The model variants are built like the plain ones; the difference survives in the type that
    // copyRecordFields() carries over.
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
    // Built from the record rather than the node, so the node's class is not checked here. The
    // points are a local copy, which leaves the source record unshifted.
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

// Positions move by the offset, while radii, length and direction do not change under a shift:
// with offset (10, 0, 0), a start of (5, 2, 3) becomes (15, 2, 3). The links are left empty on
// purpose of the second pass, which takes empty links as the sign that a record is not linked yet.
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

} // namespace

// Appends to list and group without clearing them. The list must not be the source itself, because
// it grows while the source is being walked.
void KivoSupportCopier::copySupports(const KivoSupportList& source, KivoModelInstance* owner, const QVector3D& offset,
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
        // A skipped part enters neither map, so links to it later resolve to null.
        if (!c)
            continue;
        c->setInstance(owner);
        c->setIndex(n->index());
        c->setShowState(n->showState());
        list.append(c);
        nodeMap.insert(n.data(), c);
        group.addChild(c);
        // When a joint and a body share a record, the first one creates the copy and the second
        // finds it here. Without the lookup each would get its own record and the tree would fall
        // apart.
        QSharedPointer<KivoSupportTreeData> r2 = recordMap.value(r.data());
        if (!r2) {
            r2 = copyRecordFields(*r, offset);
            recordMap.insert(r.data(), r2);
        }
        c->setTreeRelation(r2);
    }
    for (const QSharedPointer<KivoSupportInstance>& n : source) {
        const QSharedPointer<KivoSupportTreeData> r = n->treeRelation();
        // Null for parts the first pass skipped.
        const QSharedPointer<KivoSupportInstance> c = nodeMap.value(n.data());
        if (!r || !c)
            continue;
        const QSharedPointer<KivoSupportTreeData> r2 = c->treeRelation();
        // Several parts may share one record: link each copied record once.
        if (!r2->presSupports.isEmpty() || r2->nextSupportLink || r2->supportInstanceLink || !r2->connections.isEmpty()
            || !r2->connectedSupports.isEmpty())
            continue;
        // A target that was not copied is missing from the map and gives a null entry, so the list
        // keeps the source's length and order.
        for (const QSharedPointer<KivoSupportTreeData>& p : r->presSupports)
            r2->presSupports.append(recordMap.value(p.data()));
        // The source's linked objects serve only as lookup keys; the copy never points back into
        // the source tree.
        r2->nextSupportLink = recordMap.value(r->nextSupport().data());
        r2->supportInstanceLink = nodeMap.value(r->supportInstance().data());
        for (const QSharedPointer<KivoSupportTreeData>& connection : r->connections)
            r2->connections.append(recordMap.value(connection.data()));
        // These entries are plain pointers on both sides, so they do not keep the copied records
        // alive.
        for (KivoSupportTreeData* connected : r->connectedSupports)
            r2->connectedSupports.append(recordMap.value(connected).data());
    }
}
