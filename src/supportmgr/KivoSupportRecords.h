#pragma once
// Small walks and edits over support records and their nodes, shared by the parts of the support
// manager. Walks are bounded: a damaged chain with a cycle must not hang an edit.
#include "KivoBodyPositionChangedVistor.h"
#include "KivoJointPositionChangedVistor.h"
#include "KivoSupportBody.h"
#include "KivoSupportInstance.h"
#include "KivoSupportParam.h"
#include "KivoSupportTreeData.h"
#include "KivoTouchPointPositionChangedVistor.h"

#include <QList>
#include <QSharedPointer>
#include <QVector3D>
#include <QVector>

namespace KivoSupportRecords {

typedef QSharedPointer<KivoSupportTreeData> Record;
typedef QSharedPointer<KivoSupportInstance> Node;

const QVector3D kUp(0, 0, 1);
const QVector3D kDown(0, 0, -1);

// The first record above, the record below; null for a null record.
inline Record upper(const Record& r)
{
    return r ? r->presSupports.value(0) : Record();
}

inline Record lower(const Record& r)
{
    return r ? r->nextSupport() : Record();
}

// The top of the chain through first upper records, the bottom through lower records.
inline Record walkUp(Record r)
{
    for (int guard = 0; r && !r->presSupports.isEmpty() && guard < 4096; ++guard)
        r = r->presSupports.first();
    return r;
}

inline Record walkDown(Record r)
{
    for (int guard = 0; r && r->nextSupport() && guard < 4096; ++guard)
        r = r->nextSupport();
    return r;
}

inline void link(const Record& upperRecord, const Record& lowerRecord)
{
    upperRecord->nextSupportLink = lowerRecord;
    lowerRecord->presSupports.append(upperRecord);
}

// Direction and length from the record's two points.
inline void setSpan(KivoSupportTreeData& r)
{
    r.direction = (r.endPoint - r.startPoint).normalized();
    r.length = r.startPoint.distanceToPoint(r.endPoint);
}

inline bool isTouchPoint(const KivoSupportInstance* node)
{
    const Record record = node ? node->treeRelation() : Record();
    return record
        && (record->type == KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT
            || record->type == KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT);
}

// The parts of a support's top end, and of its lower end on the model.
inline bool isTopEnd(int type)
{
    return type == KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT || type == KivoSupportTreeData::SUPPORT_DATA_HEAD
        || type == KivoSupportTreeData::SUPPORT_DATA_JOINT;
}

inline bool isLowerEnd(int type)
{
    return type == KivoSupportTreeData::SUPPORT_DATA_MODEL_JOINT || type == KivoSupportTreeData::SUPPORT_DATA_MODEL_HEAD
        || type == KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT;
}

// The shared record behind a raw one, through its node or the records around it.
inline Record shared(KivoSupportTreeData* raw)
{
    if (!raw)
        return {};
    if (const Node node = raw->supportInstance()) {
        if (node->treeRelation().data() == raw)
            return node->treeRelation();
    }
    if (const Record next = raw->nextSupport()) {
        for (const Record& up : qAsConst(next->presSupports)) {
            if (up.data() == raw)
                return up;
        }
    }
    for (const Record& up : qAsConst(raw->presSupports)) {
        if (up && up->nextSupport().data() == raw)
            return up->nextSupport();
    }
    return {};
}

// The record's node follows its points, and so does every branch standing on the body: a
// branch's end keeps its share of the body's length along the axis the node showed until now,
// so whatever moved the body (a foot or touch-point drag, a conversion, their undo and redo)
// leaves no branch in the air, and undoing the move puts each branch back where it stood.
inline void refitBodyNode(const KivoSupportTreeData& body, int depth = 0)
{
    const Node node = body.supportInstance();
    if (!node)
        return;
    struct Branch
    {
        Record record;
        float share;
    };
    QVector<Branch> branches;
    if (body.type == KivoSupportTreeData::SUPPORT_DATA_BODY) {
        if (const auto* shown = dynamic_cast<const KivoSupportBody*>(node.data())) {
            const QVector3D from = shown->startPoint();
            const QVector3D axis = shown->endPoint() - from;
            const float squared = axis.lengthSquared();
            for (const Record& up : body.presSupports) {
                if (squared > 0.0f && up && up->type == KivoSupportTreeData::SUPPORT_DATA_BODY
                    && up->nextSupport().data() == &body)
                    branches.append({up, QVector3D::dotProduct(up->endPoint - from, axis) / squared});
            }
        }
    }
    KivoBodyPositionChangedVistor visitor(body.startRadius, body.startPoint, body.endPoint);
    node->accept(visitor);
    // Bounded: a damaged chain that loops through branches must not hang an edit.
    if (depth >= 64)
        return;
    for (const Branch& branch : qAsConst(branches)) {
        const QVector3D end = body.startPoint + branch.share * (body.endPoint - body.startPoint);
        if (end == branch.record->endPoint)
            continue;
        branch.record->endPoint = end;
        setSpan(*branch.record);
        refitBodyNode(*branch.record, depth + 1);
    }
}

inline void moveTouchNode(const KivoSupportTreeData& touch, const QVector3D& position)
{
    if (const Node node = touch.supportInstance()) {
        KivoTouchPointPositionChangedVistor visitor(position);
        node->accept(visitor);
    }
}

inline void moveJointNode(const KivoSupportTreeData& joint)
{
    if (const Node node = joint.supportInstance()) {
        KivoJointPositionChangedVistor visitor(joint.startPoint);
        node->accept(visitor);
    }
}

// A foot on the plate at `platePoint` for the body, in the current base style.
inline Record footBelow(const Record& body, const QVector3D& platePoint)
{
    const KivoSupportParam* param = KivoSupportParam::Instance();
    auto foot = Record::create();
    foot->type = KivoSupportTreeData::SUPPORT_DATA_FOOT;
    const float lift = float(double(param->footHeight()) + 0.001);
    foot->startPoint = QVector3D(platePoint.x(), platePoint.y(), platePoint.z() + lift);
    foot->endPoint = QVector3D(platePoint.x(), platePoint.y(), 0.0f);
    foot->startRadius = foot->endRadius = body->startRadius;
    foot->length = foot->startPoint.distanceToPoint(foot->endPoint);
    foot->direction = (foot->endPoint - foot->startPoint).normalized();
    foot->baseStyle = param->baseStyle();
    foot->shape = param->baseStyle() == KivoSupportParam::BASE_STYLE_POINT ? param->supportShape()
                                                                           : KivoSupportParam::SUPPORT_SHAPE_ON_BASE;
    return foot;
}

} // namespace KivoSupportRecords
