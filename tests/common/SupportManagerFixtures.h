#pragma once
// The support manager wired as the view and the work area wire it: a container group, a redraw
// callback and a UI delegate that count, an undo stack of 8. Supports are built from records the
// way click-to-add builds them, so record links and nodes are real. A guard puts the
// process-wide support parameters back after a test.
#include "KivoGroup.h"
#include "KivoModelInstance.h"
#include "KivoModelInstanceManager.h"
#include "KivoStateSet.h"
#include "KivoSupportInstance.h"
#include "KivoSupportManager.h"
#include "KivoSupportParam.h"
#include "KivoSupportSelection.h"
#include "KivoSupportTreeData.h"
#include "KivoUIDelegate.h"
#include "NotifySelectedSupportArgs.h"

#include <QSharedPointer>
#include <QUndoStack>
#include <QVector3D>
#include <QVector>

#include <gtest/gtest.h>

namespace SupportManagerTest {

typedef QSharedPointer<KivoSupportTreeData> Record;

class ParamGuard
{
public:
    ParamGuard()
        : p(KivoSupportParam::Instance())
        , space(p->supportPointSpace())
        , touch(p->supportTouchPointRadius())
        , head(p->supportHeadLength())
        , body(p->supportBodyRadius())
        , rate(p->currentTouchHeadRate())
        , foot(p->footHeight())
        , tilt(p->tiltAngle())
        , conn(p->hasConn())
        , shape(p->supportShape())
        , base(p->baseStyle())
    {
    }
    ~ParamGuard()
    {
        p->setSupportPointSpace(space, false);
        p->setSupportTouchPointRadius(touch, false);
        p->setSupportHeadLength(head, false);
        p->setSupportBodyRadius(body, false);
        p->setCurrentTouchHeadRate(rate, false);
        p->setFootHeight(foot, false);
        p->setTiltAngle(tilt, false);
        p->setHasConn(conn);
        p->setSupportShape(shape);
        p->setBaseStyle(base);
    }
    KivoSupportParam* const p;

private:
    float space, touch, head, body, rate, foot, tilt;
    bool conn;
    KivoSupportParam::SupportShape shape;
    KivoSupportParam::BaseStyle base;
};

class CountingDraw : public KivoModelInstanceManager::RequestDrawCallBack
{
public:
    void requestDraw() override { ++draws; }
    int draws = 0;
};

class RecordingDelegate : public KivoUIDelegate
{
public:
    void onSupportGenerateFinished() override { ++finished; }
    void onSelectedOneWholeSupports(const NotifySelectedSupportArgs& args) override { whole.append(args); }
    int finished = 0;
    QVector<NotifySelectedSupportArgs> whole;
};

inline Record record(KivoSupportTreeData::SupportDataType type, const QVector3D& start, const QVector3D& end,
                     float radius)
{
    auto r = Record::create();
    r->type = type;
    r->startPoint = start;
    r->endPoint = end;
    r->startRadius = r->endRadius = radius;
    r->direction = (end - start).normalized();
    r->length = start.distanceToPoint(end);
    return r;
}

inline void link(const Record& upper, const Record& lower)
{
    upper->nextSupportLink = lower;
    lower->presSupports.append(upper);
}

// The five records of a support standing on the plate below (x, y), top at height `top`.
inline QVector<Record> loneSupportRecords(float x, float y, float top = 10.0f)
{
    const QVector3D tip(x, y, top);
    const QVector3D joint(x, y, top - 2.0f);
    auto touch = record(KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT, tip, tip, 0.3f);
    auto head = record(KivoSupportTreeData::SUPPORT_DATA_HEAD, tip, joint, 0.15f);
    head->endRadius = 1.0f;
    head->direction = (tip - joint).normalized();
    auto jointRecord = record(KivoSupportTreeData::SUPPORT_DATA_JOINT, joint, joint, 1.0f);
    auto body = record(KivoSupportTreeData::SUPPORT_DATA_BODY, joint, QVector3D(x, y, 1.0f), 1.0f);
    auto foot = record(KivoSupportTreeData::SUPPORT_DATA_FOOT, QVector3D(x, y, 1.001f), QVector3D(x, y, 0), 1.0f);
    link(touch, head);
    link(head, jointRecord);
    link(jointRecord, body);
    link(body, foot);
    return {touch, head, jointRecord, body, foot};
}

// The lone support at (x, y) with its top at `top`, its body ending at `end` on `stem`'s body
// instead of on a foot: a branch merged into the stem.
inline QVector<Record> branchRecords(const Record& stem, float x, float y, float top, const QVector3D& end)
{
    QVector<Record> records = loneSupportRecords(x, y, top);
    records.removeLast();
    const Record body = records[3];
    body->nextSupportLink.clear();
    body->endPoint = end;
    body->direction = (body->endPoint - body->startPoint).normalized();
    body->length = body->startPoint.distanceToPoint(body->endPoint);
    link(body, stem);
    return records;
}

// A support that ends on the model, built as the drawing and click-to-add build one: the top end
// as the lone support, the body ending in a lower joint, head and touch point that rest on the
// model below. The lower head runs from its touch point (start) up to its joint (end) and points
// from the joint to the touch point, as every head does.
inline QVector<Record> modelSupportRecords(float x, float y)
{
    auto records = loneSupportRecords(x, y);
    Record body = records[3];
    body->nextSupportLink.clear();
    records.removeLast();
    const QVector3D low(x, y, 3.0f);
    const QVector3D rest(x, y, 1.0f);
    body->endPoint = low;
    body->direction = (body->endPoint - body->startPoint).normalized();
    body->length = body->startPoint.distanceToPoint(body->endPoint);
    auto lowJoint = record(KivoSupportTreeData::SUPPORT_DATA_MODEL_JOINT, low, low, 1.0f);
    auto lowHead = record(KivoSupportTreeData::SUPPORT_DATA_MODEL_HEAD, rest, low, 0.15f);
    lowHead->endRadius = 1.0f;
    lowHead->direction = (rest - low).normalized();
    auto lowTouch = record(KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT, rest, rest, 0.3f);
    link(body, lowJoint);
    link(lowJoint, lowHead);
    link(lowHead, lowTouch);
    return records << lowJoint << lowHead << lowTouch;
}

// A connection record joining two bodies, linked both ways.
inline Record connect(const Record& a, const Record& b)
{
    auto c = record(KivoSupportTreeData::SUPPORT_DATA_CONNECTION, a->endPoint + QVector3D(0, 0, 1),
                    b->endPoint + QVector3D(0, 0, 2), 0.5f);
    c->connectedSupports << a.data() << b.data();
    a->connections.append(c);
    b->connections.append(c);
    return c;
}

struct Harness
{
    Harness()
    {
        stack.setUndoLimit(8);
        manager.setPSupportContainerNode(container);
        manager.setUndoRedoStack(&stack);
        manager.setRequestDrawCallBack(&draw);
        manager.addUIDelegate(&delegate);
    }

    // Puts nodes built from the records under the model as one click would (one undo step).
    KivoSupportListPtr add(KivoModelInstance* model, QVector<Record> records)
    {
        auto group = QSharedPointer<KivoGroup>::create();
        KivoSupportListPtr nodes = manager.generateSupportInstance(model, group, records);
        KivoSupportGroupMap groups;
        groups.insert(model, group);
        KivoSupportListMap lists;
        lists.insert(model, nodes);
        manager.onInternalEditAddSupports(groups, lists);
        return nodes;
    }

    // The node of the record of the given type in the list.
    static QSharedPointer<KivoSupportInstance> nodeOf(const KivoSupportListPtr& list,
                                                      KivoSupportTreeData::SupportDataType type, int nth = 0)
    {
        for (const auto& node : *list) {
            if (node->treeRelation() && node->treeRelation()->type == type && nth-- == 0)
                return node;
        }
        return {};
    }

    KivoSupportListPtr selected(KivoModelInstance* model) const
    {
        return manager.parts().selection().selected().value(model);
    }

    ParamGuard params;
    QUndoStack stack;
    CountingDraw draw;
    RecordingDelegate delegate;
    QSharedPointer<KivoGroup> container = QSharedPointer<KivoGroup>::create();
    KivoSupportManager manager;
};

} // namespace SupportManagerTest
