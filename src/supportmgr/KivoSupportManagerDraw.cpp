// Drawing new supports with the mouse: the starts, the moves over a model and over the plate, the
// landings of the lower end and the releases. The temporary support lives in one of three holders
// (drawn from a model, from the plate, from a support); its nodes hang directly under the
// container until a command's redo places them. Landings push their command at once, so a drawing
// may already be partly committed when it is released or cancelled.
#include "CustomDragAttachSupportCommand.h"
#include "CustomDragAttachSupportCommandInfo.h"
#include "CustomDragConnectionCommand.h"
#include "CustomDragConnectionCommandInfo.h"
#include "CustomDragDettachModelCommand.h"
#include "CustomDragLittleSupportCommand.h"
#include "CustomDragSingleSupportCommand.h"
#include "KivoBodyPositionChangedVistor.h"
#include "KivoGroup.h"
#include "KivoLogCategories.h"
#include "KivoModelInstance.h"
#include "KivoPlaneProjector.h"
#include "KivoSupportInstance.h"
#include "KivoSupportLists.h"
#include "KivoSupportManager.h"
#include "KivoSupportParam.h"
#include "KivoSupportTreeData.h"

#include <QDebug>
#include <QList>
#include <QSharedPointer>
#include <QVector3D>
#include <QVector4D>
#include <QVector>

#include <algorithm>
#include <cmath>

namespace {

// Both aliases are shared pointers, and a default-constructed one stands for none. The helpers
// below return that empty value instead of failing, so their results need a test before use.
typedef QSharedPointer<KivoSupportTreeData> DrawRec;
typedef QSharedPointer<KivoSupportInstance> DrawNode;

// The upper end on a model is turned against the down direction, a lower end landing on a model
// against the up direction.
const QVector3D kDrawUp(0, 0, 1);
const QVector3D kDrawDown(0, 0, -1);
// Below this the view looks so nearly straight down that the cursor tells no height.
const float kDrawMinTiltDivisor = 1e-3f;

// Only the first record above is followed. value(0) gives a null pointer for an empty list, so
// calls can be chained down a missing branch, as dropDrawnLowerEnd does, without a test at each
// step.
DrawRec drawUpper(const DrawRec& r)
{
    return r ? r->presSupports.value(0) : DrawRec();
}

// Brings the visible node in line with the record. The points must be written to the record first,
// because the visitor is given them as they stand now. A record without a node is left with its
// new numbers only.
void drawRefitBody(const KivoSupportTreeData& body)
{
    if (const DrawNode node = body.supportInstance()) {
        KivoBodyPositionChangedVistor visitor(body.startRadius, body.startPoint, body.endPoint);
        node->accept(visitor);
    }
}

// Writes the link in both directions: one lower record per upper, but a list of uppers per lower.
// Both pointers must be non-null, and linking a pair twice would list the upper twice. Code that
// cuts a link therefore has to think of both sides.
void drawLink(const DrawRec& upper, const DrawRec& lower)
{
    upper->nextSupportLink = lower;
    lower->presSupports.append(upper);
}

// The shared record behind a raw one, through its node or the records around it.
DrawRec drawShared(KivoSupportTreeData* raw)
{
    if (!raw)
        return {};
    // The node is the shortest way back, but it counts only if its record is this very one.
    // Wrapping the raw pointer in a new QSharedPointer instead would create a second owner and
    // delete the record twice.
    if (const DrawNode node = raw->supportInstance()) {
        if (node->treeRelation().data() == raw)
            return node->treeRelation();
    }
    // Without a usable node, the neighbours are asked for the shared pointer they hold: first the
    // record below, through its list of uppers, then the records above, through their link down.
    if (const DrawRec next = raw->nextSupport()) {
        for (const DrawRec& up : qAsConst(next->presSupports)) {
            if (up.data() == raw)
                return up;
        }
    }
    for (const DrawRec& up : qAsConst(raw->presSupports)) {
        if (up && up->nextSupport().data() == raw)
            return up->nextSupport();
    }
    // A record with neither node nor neighbours can't be recovered, so callers test for null
    // before they land anything.
    return {};
}

// Point on the target's axis as far from its start as the hit is; not clamped to its end.
QVector3D drawSnapPoint(const KivoSupportTreeData& target, const QVector3D& hit)
{
    // The distance is carried over to the axis; the hit isn't projected at a right angle. With
    // start (0,0,10), direction (0,0,-1) and hit (3,0,6) the distance is 5, which gives (0,0,5)
    // and not (0,0,6).
    const float dist = target.startPoint.distanceToPoint(hit);
    // Scaling by the length and back leaves the distance as it was, up to rounding. The separate
    // case for zero length avoids dividing by zero.
    const float s = target.length != 0.0f ? (dist / target.length) * target.length : dist;
    return target.startPoint + s * target.direction;
}

// Moves the end while the start stays, then derives direction and length from the two points
// before the node is refitted. An end equal to the start gives a zero direction and a zero length,
// since normalized() returns a null vector for one.
void drawRefitBodyTo(KivoSupportTreeData& body, const QVector3D& end)
{
    body.endPoint = end;
    body.direction = (body.endPoint - body.startPoint).normalized();
    body.length = body.endPoint.distanceToPoint(body.startPoint);
    drawRefitBody(body);
}

// The body ends one start radius short of the aimed point.
void drawAimBodyAt(KivoSupportTreeData& body, const QVector3D& aim)
{
    body.direction = (aim - body.startPoint).normalized();
    // For a start at z 10, a start radius of 1 and an aim straight below at z 0, the distance 10
    // is cut to 9 and the body ends at z 1. The direction must be set first, because the end is
    // measured along it.
    body.endPoint = body.startPoint + (aim.distanceToPoint(body.startPoint) - body.startRadius) * body.direction;
    body.length = body.endPoint.distanceToPoint(body.startPoint);
    drawRefitBody(body);
}

// Stretches a one-piece support to a new end and moves any neighbours with it: the record above
// goes to the start, the one below to the end. The start never changes here, so the support stays
// fixed where the drawing began.
void drawRefitLittleTo(KivoSupportTreeData& little, const QVector3D& end, KivoModelInstance* model, bool setModel)
{
    little.endPoint = end;
    little.direction = (little.endPoint - little.startPoint).normalized();
    little.length = little.endPoint.distanceToPoint(little.startPoint);
    if (const DrawRec up = little.presSupports.value(0)) {
        if (const DrawNode node = up->supportInstance())
            node->setPosition(little.startPoint);
    }
    if (const DrawRec low = little.nextSupport()) {
        // The record below has no extent of its own in this case, so both its points fall on the
        // new end.
        low->startPoint = low->endPoint = end;
        if (const DrawNode node = low->supportInstance())
            node->setPosition(end);
    }
    if (const DrawNode node = little.supportInstance()) {
        // The flag tells leaving the model alone apart from setting it to null. Moves over the
        // plate pass a null model with false, so the node keeps the model it already has.
        if (setModel)
            node->setInstance(model);
        KivoBodyPositionChangedVistor visitor(little.startRadius, little.startPoint, little.endPoint);
        node->accept(visitor);
    }
}

// Builds only the record. The caller links it under the body and makes the node, and must end the
// body at foot height above the plate point so that the two meet.
DrawRec drawFootBelow(const DrawRec& body, const QVector3D& platePoint)
{
    const KivoSupportParam* param = KivoSupportParam::Instance();
    auto foot = DrawRec::create();
    foot->type = KivoSupportTreeData::SUPPORT_DATA_FOOT;
    // The foot begins 0.001 above the place where the body ends, so the two overlap slightly. With
    // a foot height of 2 and a plate point at z 0, the body ends at 2 and the foot runs from 2.001
    // down to 0.
    const float lift = float(double(param->footHeight()) + 0.001);
    foot->startPoint = QVector3D(platePoint.x(), platePoint.y(), platePoint.z() + lift);
    foot->endPoint = QVector3D(platePoint.x(), platePoint.y(), 0.0f);
    foot->startRadius = foot->endRadius = body->startRadius;
    foot->length = foot->startPoint.distanceToPoint(foot->endPoint);
    foot->direction = (foot->endPoint - foot->startPoint).normalized();
    foot->baseStyle = param->baseStyle();
    // The point base style takes over the shape of the support itself; any other style uses the
    // fixed on-base shape.
    foot->shape = param->baseStyle() == KivoSupportParam::BASE_STYLE_POINT ? param->supportShape()
                                                                           : KivoSupportParam::SUPPORT_SHAPE_ON_BASE;
    return foot;
}

} // namespace

// ---- Starts and cancel ------------------------------------------------------------------------

void KivoSupportManager::onDragingStart_GenSup_fromModel(KivoModelInstance* model, QVector3D point, QVector3D normal)
{
    qCDebug(kivoSupportManager, "onDragingStart_GenSup_fromModel");
    // A target named by an earlier drawing may be gone by now.
    m_pMagneticSupportInstance = nullptr;
    // Done before the normal is judged, so the entry for this model is dropped even when the start
    // is refused below.
    m_instanceSupportMap.remove(model);
    // turnFlatNormal works on its argument in place, so it gets a copy.
    QVector3D turned = normal;
    const float a = turnFlatNormal(turned, kDrawDown, false);
    // Only a clearly negative result refuses the start: -0.2 returns, while -0.000001 is treated
    // as rounding noise and goes on. Nothing has been built yet at this point, so the holders are
    // left as they were.
    if (a < 0.0f && std::abs(a) > 1e-5f)
        return;
    // Unit length matters, because the head length and the 0.5 stub below are measured along this
    // vector.
    const QVector3D d = turned.normalized();

    const KivoSupportParam* param = KivoSupportParam::Instance();
    const float rb = param->supportBodyRadius();
    const float rt = param->supportTouchPointRadius();
    const float headLength = param->supportHeadLength();
    const float k = param->currentTouchHeadRate();
    QVector<DrawRec> records;
    // A little support is one record from the model outwards, 0.5 long until the first move
    // stretches it. It has no separate head, joint or foot, so the moves refit it in place and no
    // landing is made for it.
    if (param->generateLittleSupport()) {
        auto little = DrawRec::create();
        little->type = KivoSupportTreeData::SUPPORT_DATA_LITTLE;
        little->startPoint = point;
        little->direction = d;
        little->endPoint = point + 0.5f * d;
        little->startRadius = little->endRadius = rb;
        little->length = 0.5f;
        records << little;
    } else {
        auto touch = DrawRec::create();
        touch->type = KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT;
        touch->startPoint = point;
        touch->startRadius = rt;
        auto head = DrawRec::create();
        head->type = KivoSupportTreeData::SUPPORT_DATA_HEAD;
        head->startPoint = point;
        head->startRadius = rt * k;
        // Heads store their direction from the far end back to the model, against the run from
        // start to end. The heads made by the landings do the same, with the end at plus the
        // normal and the direction at minus it.
        head->direction = -d;
        head->endPoint = point + headLength * d;
        head->endRadius = rb;
        head->length = headLength;
        auto joint = DrawRec::create();
        joint->type = KivoSupportTreeData::SUPPORT_DATA_JOINT;
        joint->startPoint = head->endPoint;
        joint->startRadius = rb;
        auto body = DrawRec::create();
        body->type = KivoSupportTreeData::SUPPORT_DATA_BODY;
        body->startPoint = head->endPoint;
        body->startRadius = body->endRadius = rb;
        body->direction = kDrawDown;
        // The body begins as a stub one radius long, straight down from the head. A head ending at
        // z 12 with a body radius of 1 gives a body from 12 to 11.
        body->endPoint = body->startPoint - QVector3D(0, 0, rb);
        body->length = rb;
        body->shape = param->supportShape();
        // The chain runs from the model downwards, touch point, head, joint, body. The body is
        // left without a record below, and that is how drawnMovingRecord finds it on the first
        // move.
        drawLink(touch, head);
        drawLink(head, joint);
        drawLink(joint, body);
        records << touch << head << joint << body;
    }
    // This group isn't entered in m_supportGroups. The nodes are hung directly under the container
    // below, which keeps the drawing apart from the model's placed supports.
    auto group = QSharedPointer<KivoGroup>::create();
    const spSupportInstanceList list = generateSupportInstance(model, group, records);
    // The holder shares this list and doesn't copy it, so nodes that later landings append are
    // seen by the holder and by the commands given the same list.
    m_modelDragSupports.insert(model, list);
    for (const DrawNode& node : *list) {
        if (m_pSupportContainerNode)
            m_pSupportContainerNode->addChild(node);
    }
    resetSelectedAttribute(m_modelDragSupports);
    // Set last, once the nodes are in place: the moves and the releases return at once while it is
    // false.
    m_generatingByMouse = true;
}

void KivoSupportManager::onDragingStart_GenSup_fromTray(QVector3D point, KivoSupportInstance*)
{
    qCDebug(kivoSupportManager, "onDragingStart_GenSup_fromTray");
    // A target named by an earlier drawing may be gone by now.
    m_pMagneticSupportInstance = nullptr;
    const KivoSupportParam* param = KivoSupportParam::Instance();
    const float rb = param->supportBodyRadius();
    const float hf = param->footHeight();
    auto body = DrawRec::create();
    body->type = KivoSupportTreeData::SUPPORT_DATA_BODY;
    body->startPoint = QVector3D(point.x(), point.y(), 3.0f);
    // The lower end stays at foot height for the whole drawing. Moves change only the top, through
    // raiseDrawnPlateBody.
    body->endPoint = QVector3D(point.x(), point.y(), hf);
    body->startRadius = body->endRadius = rb;
    body->direction = (body->endPoint - body->startPoint).normalized();
    body->length = 3.0f;
    body->shape = param->supportShape();
    auto foot = DrawRec::create();
    foot->type = KivoSupportTreeData::SUPPORT_DATA_FOOT;
    // The same 0.001 overlap as in drawFootBelow keeps foot and body joined.
    foot->startPoint = body->endPoint + QVector3D(0, 0, 0.001f);
    foot->endPoint = QVector3D(point.x(), point.y(), 0.0f);
    foot->startRadius = foot->endRadius = rb;
    foot->length = foot->startPoint.distanceToPoint(foot->endPoint);
    foot->direction = (foot->endPoint - foot->startPoint).normalized();
    foot->baseStyle = param->baseStyle();
    foot->shape = param->baseStyle() == KivoSupportParam::BASE_STYLE_POINT ? param->supportShape()
                                                                           : KivoSupportParam::SUPPORT_SHAPE_ON_BASE;
    // With this link the body is the only record that has nothing above it, which is the test
    // drawnMovingRecord uses for a drawing from the plate.
    drawLink(body, foot);
    auto group = QSharedPointer<KivoGroup>::create();
    QVector<DrawRec> records{body, foot};
    m_pTrayDragSupports = generateSupportInstance(group, records);
    for (const DrawNode& node : *m_pTrayDragSupports) {
        if (m_pSupportContainerNode)
            m_pSupportContainerNode->addChild(node);
    }
    resetSelectedAttribute(m_pTrayDragSupports);
    m_generatingByMouse = !m_pTrayDragSupports->isEmpty();
}

void KivoSupportManager::onDragingStart_GenSup_fromSupport(KivoSupportInstance* support, QVector3D point)
{
    qCDebug(kivoSupportManager, "onDragingStart_GenSup_fromSupport");
    // A target named by an earlier drawing may be gone by now.
    m_pMagneticSupportInstance = nullptr;
    KivoModelInstance* const model = support ? support->instance() : nullptr;
    // The key is null for a support of no model, or when no support was given.
    m_instanceSupportMap.remove(model);
    const KivoSupportParam* param = KivoSupportParam::Instance();
    const float rb = param->supportBodyRadius();
    const DrawRec start = support ? support->treeRelation() : DrawRec();
    // Kept beyond this method: the moves compare against it so that the drawing doesn't snap to
    // its own start, and the attach and connection commands are told where the support grows from.
    m_pDragStartSupportData = start;
    if (!start) {
        // Nothing to grow from: an empty drawing.
        m_pSupportDragSupports = spSupportInstanceList::create();
        // With the flag off, later moves and releases stop at their first test and don't work on
        // the empty list.
        m_generatingByMouse = false;
        return;
    }
    const QVector3D onAxis = drawSnapPoint(*start, point);
    auto body = DrawRec::create();
    body->type = KivoSupportTreeData::SUPPORT_DATA_BODY;
    // A provisional slant, up and a little sideways: scaled by 0.5 it puts the end at (0.05, 0.05,
    // 0.5) from the start. The first move that refits the body replaces it.
    body->direction = QVector3D(0.1f, 0.1f, 1.0f);
    body->length = 0.5f;
    body->startRadius = body->endRadius = rb;
    // If the record's node is the support that was hit, the body grows from the point on its axis.
    // Otherwise it grows from the record's own start. A little support uses the point on the axis
    // in either case.
    body->startPoint = start->supportInstance().data() == support ? onAxis : start->startPoint;
    body->endPoint = body->startPoint + body->length * body->direction;
    if (param->generateLittleSupport()) {
        body->type = KivoSupportTreeData::SUPPORT_DATA_LITTLE;
        body->startPoint = onAxis;
        body->endPoint = onAxis + body->length * body->direction;
    }
    body->shape = param->supportShape();
    auto group = QSharedPointer<KivoGroup>::create();
    QVector<DrawRec> records{body};
    m_pSupportDragSupports = generateSupportInstance(group, records);
    for (const DrawNode& node : *m_pSupportDragSupports) {
        // The new nodes take on the start support's model, null included. The moves read it back
        // from the moving node to know whose lists and groups to clean up.
        node->setInstance(model);
        if (m_pSupportContainerNode)
            m_pSupportContainerNode->addChild(node);
    }
    resetSelectedAttribute(m_pSupportDragSupports);
    m_generatingByMouse = !m_pSupportDragSupports->isEmpty();
}

// Only the flag is cleared. The holders are not touched, so this is no way to discard a drawing.
void KivoSupportManager::onDragingStart_Select_fromTray()
{
    m_generatingByMouse = false;
}

// Forgets the drawing without taking its nodes off the scene. Callers must first push a command or
// remove the nodes, since the lists can't be reached through the holders afterwards. The start
// record, the snap target and the mouse flag keep their values.
void KivoSupportManager::clearDrawnHolders()
{
    m_pTrayDragSupports.reset();
    m_modelDragSupports.clear();
    m_pSupportDragSupports.reset();
}

// Does nothing for a null node, a missing container or a node the container doesn't hold, so it
// can be called again for a node that has already been taken out.
void KivoSupportManager::takeOutOfContainer(const QSharedPointer<KivoSupportInstance>& node)
{
    if (m_pSupportContainerNode && node && m_pSupportContainerNode->containsNode(node.data()))
        m_pSupportContainerNode->removeChild(node);
}

// Looks at the holders in the same order as the moves do: model, plate, support. It works on the
// container alone and leaves m_supportLists and m_supportGroups as they are, so what a landing's
// command entered there isn't struck out.
void KivoSupportManager::dropTemporarySupport()
{
    spSupportInstanceList list;
    if (!m_modelDragSupports.isEmpty())
        list = m_modelDragSupports.first();
    else if (m_pTrayDragSupports)
        list = m_pTrayDragSupports;
    else if (m_pSupportDragSupports)
        list = m_pSupportDragSupports;
    if (list) {
        const KivoSupportList nodes = *list;
        for (const DrawNode& node : nodes)
            takeOutOfContainer(node);
    }
    clearDrawnHolders();
}

// A move that still arrives after this finds all three holders empty and returns without drawing.
void KivoSupportManager::onEndNoDragMouse()
{
    qCDebug(kivoSupportManager, "onEndNoDragMouse");
    dropTemporarySupport();
}

void KivoSupportManager::notifySupportChanged()
{
    emit sig_supportChanged();
    requestDraw();
}

// ---- Shared steps of the moves ----------------------------------------------------------------

DrawRec KivoSupportManager::drawnMovingRecord(const spSupportInstanceList& list, DrawnKind kind, bool little)
{
    if (!list)
        return {};
    // Picks the record the cursor drives. For touch, head, joint and body that is the body, as the
    // others have a record below. After a landing on a model the body has one too, and the new
    // touch point at the bottom is chosen instead. Only the links decide, so the order of the list
    // doesn't matter there.
    for (const DrawNode& node : *list) {
        const DrawRec r = node ? node->treeRelation() : DrawRec();
        if (!r)
            continue;
        // A drawing from the plate grows upwards, so its moving record is the one with nothing
        // above it.
        if (kind == DRAWN_FROM_PLATE) {
            if (r->presSupports.isEmpty())
                return r;
            continue;
        }
        if (little) {
            if (r->type == KivoSupportTreeData::SUPPORT_DATA_LITTLE)
                return r;
            continue;
        }
        const DrawRec next = r->nextSupport();
        if (!next)
            return r;
        // Over a model, a body that continues in another body also counts as the moving one, even
        // though it has a record below.
        if (kind == DRAWN_FROM_MODEL_ON_MODEL && r->type == KivoSupportTreeData::SUPPORT_DATA_BODY
            && next->type == KivoSupportTreeData::SUPPORT_DATA_BODY)
            return r;
    }
    return {};
}

void KivoSupportManager::dropDrawnNode(const QSharedPointer<KivoSupportInstance>& node,
                                       const spSupportInstanceList& drawn, KivoModelInstance* model)
{
    if (!node)
        return;
    // The drawn list is shared with the commands of earlier landings, so the node has to leave it
    // too, or a redo would bring it back.
    KivoSupportLists::removeOne(drawn, node.data());
    // The model passed in and the node's own model can differ, and either may be null, so the
    // lists and groups of both are searched.
    for (KivoModelInstance* owner : {model, node->instance()}) {
        if (!owner)
            continue;
        if (const QSharedPointer<KivoGroup> group = m_supportGroups.value(owner))
            group->removeChild(node);
        KivoSupportLists::removeOne(m_supportLists.value(owner), node.data());
    }
    KivoSupportLists::removeOne(m_pDetachedSupports, node.data());
    takeOutOfContainer(node);
}

DrawRec KivoSupportManager::dropDrawnLowerEnd(const DrawRec& moving, const spSupportInstanceList& drawn,
                                              KivoModelInstance* model)
{
    if (!moving)
        return moving;
    DrawRec body = moving;
    if (moving->type == KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT) {
        // The three records and the body above them are found through the links, so they are
        // collected before any of their nodes is dropped.
        const DrawRec head = drawUpper(moving);
        const DrawRec joint = drawUpper(head);
        for (const DrawRec& r : {moving, head, joint}) {
            if (r)
                dropDrawnNode(r->supportInstance(), drawn, model);
        }
        body = drawUpper(joint);
    } else if (moving->type == KivoSupportTreeData::SUPPORT_DATA_FOOT) {
        dropDrawnNode(moving->supportInstance(), drawn, model);
        body = drawUpper(moving);
    }
    // With no body above, the moving record comes back as it is and keeps its link. Callers that
    // need a body therefore check the type of what they get.
    if (!body)
        return moving;
    // Without a record below, the body becomes the moving record again, and the next move over a
    // surface lands it anew.
    body->nextSupportLink.clear();
    return body;
}

void KivoSupportManager::adoptDrawnNode(const QSharedPointer<KivoSupportInstance>& node, KivoModelInstance* model)
{
    if (!node || !model)
        return;
    // A reference into the map: operator[] creates the entry if the model has none, and the
    // assignment below then fills it in place.
    QSharedPointer<KivoGroup>& group = m_supportGroups[model];
    if (!group) {
        group = QSharedPointer<KivoGroup>::create();
        if (m_pSupportContainerNode)
            m_pSupportContainerNode->addChild(group);
    }
    KivoSupportListPtr& list = m_supportLists[model];
    if (!list)
        list = KivoSupportListPtr::create();
    // The node leaves the container before it joins the group, so it doesn't hang in two places.
    // The tests here and below let the method run again for a node already adopted without
    // entering it twice.
    if (!group->containsNode(node.data())) {
        takeOutOfContainer(node);
        group->addChild(node);
    }
    if (!KivoSupportLists::holds(list, node.data()))
        list->append(node);
    // A support of no model that joins a model is no longer one of the supports of no model.
    KivoSupportLists::removeEvery(m_pDetachedSupports, node.data());
}

void KivoSupportManager::adoptFreeSupport(const DrawRec& record, KivoModelInstance* model)
{
    const DrawNode node = record ? record->supportInstance() : DrawNode();
    // Only a support of no model is taken in. One that already belongs to a model is left there,
    // so this can't move a support from one model to another.
    if (!node || node->instance() || !model)
        return;
    // The record directly below goes along, so that a body and its foot end up under the same
    // model. If there is none, adoptDrawnNode ignores the null node.
    const DrawRec foot = record->nextSupport();
    const DrawNode footNode = foot ? foot->supportInstance() : DrawNode();
    node->setInstance(model);
    if (footNode)
        footNode->setInstance(model);
    adoptDrawnNode(node, model);
    adoptDrawnNode(footNode, model);
}

// Drops the flag that says whether the height could be taken. A caller that depends on the height
// should use projectCursor, as raiseDrawnPlateBody does.
QVector3D KivoSupportManager::computeLineAndPlaneIntersection(QVector3D anchor)
{
    bool taken = false;
    return projectCursor(anchor, taken);
}

QVector3D KivoSupportManager::projectCursor(const QVector3D& anchor, bool& heightTaken)
{
    const QVector3D n = m_facingScreenNormal;
    KivoPlaneProjector projector;
    // The plane faces the viewer and passes through the anchor, as n·x + w = 0 with w = -n·anchor.
    // For n (0,1,0) and anchor (3,5,0), w is -5 and the plane is y = 5.
    projector.setPlane(QVector4D(n, -QVector3D::dotProduct(n, anchor)));
    projector.setMVPWMatrix(m_matrix);
    QVector3D r;
    projector.project(m_screenPosition, r);
    // The sine is found from the cosine: 0.6 gives a divisor of 0.8, which turns a projected
    // height of 4 into 5. The min keeps a value rounded to just above 1 within the range of acos,
    // which would otherwise return NaN.
    const float divisor = std::sin(std::acos(std::min(1.0f, std::abs(m_angleValue))));
    // At a cosine of 1 the divisor is 0 and the height would blow up, so it is left uncorrected
    // and the caller is told so. A projected height that isn't finite is refused in the same way.
    heightTaken = divisor >= kDrawMinTiltDivisor && std::isfinite(r.z());
    if (heightTaken)
        r.setZ(r.z() / divisor);
    return r;
}

// Serves moves over a model as well as moves over the plate, since a support drawn from the plate
// stays upright on its foot and only its top follows the cursor.
void KivoSupportManager::raiseDrawnPlateBody(const spSupportInstanceList& list)
{
    const DrawRec body = drawnMovingRecord(list, DRAWN_FROM_PLATE, false);
    if (!body)
        return;
    bool taken = false;
    const QVector3D q = projectCursor(QVector3D(body->endPoint.x(), body->endPoint.y(), 0), taken);
    if (!taken)
        return; // the previous top stays
    const float hf = KivoSupportParam::Instance()->footHeight();
    // The top has to stay above the lower end at foot height. With a foot height of 2, a cursor
    // height of 7 is used as it is, while 1.5 gives 2.5.
    const float h = q.z() > hf ? q.z() : hf + 0.5f;
    body->startPoint = QVector3D(body->endPoint.x(), body->endPoint.y(), h);
    body->direction = (body->endPoint - body->startPoint).normalized();
    body->length = body->endPoint.distanceToPoint(body->startPoint);
    drawRefitBody(*body);
}

// ---- Moves over a model -----------------------------------------------------------------------

void KivoSupportManager::onDraging_GenSup_OnModel(KivoModelInstance* model, QVector3D point, QVector3D normal,
                                                  KivoSupportInstance* support, QVector3D supportPoint)
{
    qCDebug(kivoSupportManager, "onDraging_GenSup_OnModel");
    if (!m_generatingByMouse)
        return;
    const bool little = KivoSupportParam::Instance()->generateLittleSupport();

    if (!m_modelDragSupports.isEmpty()) {
        // A support drawn from one model isn't landed on another: moves over a different model
        // change nothing.
        if (!m_modelDragSupports.contains(model))
            return;
        const spSupportInstanceList list = m_modelDragSupports.value(model);
        DrawRec moving = drawnMovingRecord(list, DRAWN_FROM_MODEL_ON_MODEL, little);
        if (!moving)
            return;
        // The drawing's own nodes lie under the cursor too, so they are ruled out as targets;
        // otherwise the support would snap to itself.
        KivoSupportInstance* const target = support && !KivoSupportLists::holds(list, support) ? support : nullptr;
        // Stored on each such move, null included, because onDragingEnd_GenSup_onSupport relies on
        // it and not on its own arguments.
        m_pMagneticSupportInstance = target;
        const DrawRec r = target ? target->treeRelation() : DrawRec();
        if (r) {
            const QVector3D p = drawSnapPoint(*r, supportPoint);
            if (little) {
                drawRefitLittleTo(*moving, p, model, true);
                return;
            }
            // Only a body is a snap target for a full support. Over any other kind of record the
            // code goes on to the landing on the model surface below.
            if (r->type == KivoSupportTreeData::SUPPORT_DATA_BODY) {
                // The foot or model end goes first, so that the body itself reaches the snap
                // point.
                moving = dropDrawnLowerEnd(moving, list, model);
                drawRefitBodyTo(*moving, p);
                adoptFreeSupport(r, model);
                return;
            }
        }
        if (little) {
            drawRefitLittleTo(*moving, point, model, true);
            return;
        }
        switch (moving->type) {
        case KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT: {
            DrawRec top = moving;
            // Climbs to the topmost record, which carries the contact being updated. The bound of
            // 64 steps ends the loop if the links ever form a ring.
            for (int guard = 0; top && !top->presSupports.isEmpty() && guard < 64; ++guard)
                top = top->presSupports.first();
            editOnUpdateTouchPosOnModel(top.data(), point, normal);
            break;
        }
        case KivoSupportTreeData::SUPPORT_DATA_BODY:
            // First contact: this adds the lower head and pushes a command. The next move finds a
            // model touch point at the bottom and only shifts it, so moving on doesn't push a
            // command each time.
            onAddInternalTouchPointOnModel(moving.data(), point, normal);
            break;
        case KivoSupportTreeData::SUPPORT_DATA_FOOT:
            onUpdateFootPositionOnModel_dragging(moving.data(), point, normal);
            break;
        case KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT: {
            DrawRec last = moving;
            for (int guard = 0; last && last->nextSupport() && guard < 64; ++guard)
                last = last->nextSupport();
            editOnUpdateIntTouchPosOnModel(last.data(), point, normal);
            break;
        }
        default:
            break;
        }
        return;
    }
    if (m_pTrayDragSupports) {
        raiseDrawnPlateBody(m_pTrayDragSupports);
        return;
    }
    if (!m_pSupportDragSupports)
        return;

    const spSupportInstanceList list = m_pSupportDragSupports;
    DrawRec moving = drawnMovingRecord(list, DRAWN_FROM_SUPPORT, little);
    if (!moving)
        return;
    const DrawNode movingNode = moving->supportInstance();
    KivoModelInstance* const owner = movingNode ? movingNode->instance() : nullptr;
    KivoSupportInstance* const target = support && !KivoSupportLists::holds(list, support) ? support : nullptr;
    m_pMagneticSupportInstance = target;
    const DrawRec r = target ? target->treeRelation() : DrawRec();
    // The start support is skipped as a target, because the drawing already hangs on it. The move
    // then counts as one over the model surface.
    if (r && r != m_pDragStartSupportData) {
        const QVector3D p = drawSnapPoint(*r, supportPoint);
        if (little) {
            drawRefitLittleTo(*moving, p, model, true);
            return;
        }
        moving = dropDrawnLowerEnd(moving, list, owner);
        // dropDrawnLowerEnd may hand back something other than a body when the chain is broken,
        // and that must not be stretched like one.
        if (moving->type == KivoSupportTreeData::SUPPORT_DATA_BODY)
            drawRefitBodyTo(*moving, p);
        return;
    }
    if (little) {
        drawRefitLittleTo(*moving, point, model, true);
        return;
    }
    switch (moving->type) {
    case KivoSupportTreeData::SUPPORT_DATA_BODY:
    case KivoSupportTreeData::SUPPORT_DATA_FOOT:
        // A body and a foot share this landing, which removes the foot before it adds the model
        // end.
        attachDrawnOnModel(moving, model, point, normal);
        break;
    case KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT:
        editOnUpdateIntTouchPosOnModel(moving.data(), point, normal);
        break;
    default:
        break;
    }
}

// ---- Moves over the plate ---------------------------------------------------------------------

void KivoSupportManager::onDraging_GenSup_OnTray(QVector3D platePoint, bool onPlate, KivoSupportInstance* support,
                                                 QVector3D supportPoint)
{
    qCDebug(kivoSupportManager, "onDraging_GenSup_OnTray");
    if (!m_generatingByMouse)
        return;
    const KivoSupportParam* param = KivoSupportParam::Instance();
    const bool little = param->generateLittleSupport();
    const float hf = param->footHeight();

    if (!m_modelDragSupports.isEmpty()) {
        KivoModelInstance* const k = m_modelDragSupports.firstKey();
        const spSupportInstanceList list = m_modelDragSupports.first();
        DrawRec moving = drawnMovingRecord(list, DRAWN_FROM_MODEL_ON_PLATE, little);
        if (!moving)
            return;
        KivoSupportInstance* const target = support && !KivoSupportLists::holds(list, support) ? support : nullptr;
        m_pMagneticSupportInstance = target;
        const DrawRec r = target ? target->treeRelation() : DrawRec();
        if (r) {
            QVector3D p = drawSnapPoint(*r, supportPoint);
            if (little) {
                // Null with false leaves the node's model as it is, as the move is over the plate
                // and has no model to offer.
                drawRefitLittleTo(*moving, p, nullptr, false);
                return;
            }
            if (r->type == KivoSupportTreeData::SUPPORT_DATA_BODY) {
                // Keeps the body's end from sinking below foot height: with a foot height of 2, a
                // snap point at z 0.7 is lifted to 2.
                if (p.z() < hf)
                    p.setZ(hf);
                // A support of another model is refused and the drawing stays as it was; one of no
                // model, or of the same model, is accepted.
                if (target->instance() && target->instance() != k)
                    return;
                const DrawNode movingNode = moving->supportInstance();
                KivoModelInstance* const m = movingNode ? movingNode->instance() : nullptr;
                moving = dropDrawnLowerEnd(moving, list, m);
                drawRefitBodyTo(*moving, p);
                adoptFreeSupport(r, m);
                return;
            }
        }
        if (little) {
            drawRefitLittleTo(*moving, platePoint, nullptr, false);
            return;
        }
        if (!onPlate) {
            const DrawNode movingNode = moving->supportInstance();
            // Off the plate there is nothing to stand on, so the lower end is removed and the bare
            // body points at the cursor. A command isn't pushed until a landing or the release.
            moving = dropDrawnLowerEnd(moving, list, movingNode ? movingNode->instance() : nullptr);
            drawAimBodyAt(*moving, platePoint);
            return;
        }
        // The lower end decides the step: a model end is exchanged for a foot, a foot slides
        // along, and a bare body gets its first foot. The first and the last push a command, so
        // the foot branch serves the moves that follow.
        switch (moving->type) {
        case KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT:
            onUpdateChangeIntTouchToFoot_draggingGen(moving.data(), platePoint);
            break;
        case KivoSupportTreeData::SUPPORT_DATA_FOOT:
            editOnUpdateFootPosOnPlate(moving.data(), platePoint);
            break;
        case KivoSupportTreeData::SUPPORT_DATA_BODY:
            onAddFootOnModel_draggingGen(moving.data(), platePoint);
            break;
        default:
            break;
        }
        return;
    }
    if (m_pTrayDragSupports) {
        raiseDrawnPlateBody(m_pTrayDragSupports);
        return;
    }
    if (!m_pSupportDragSupports)
        return;

    const spSupportInstanceList list = m_pSupportDragSupports;
    DrawRec moving = drawnMovingRecord(list, DRAWN_FROM_SUPPORT, little);
    if (!moving)
        return;
    const DrawNode movingNode = moving->supportInstance();
    KivoModelInstance* const m = movingNode ? movingNode->instance() : nullptr;
    KivoSupportInstance* const target = support && !KivoSupportLists::holds(list, support) ? support : nullptr;
    m_pMagneticSupportInstance = target;
    const DrawRec r = target ? target->treeRelation() : DrawRec();
    if (r && r != m_pDragStartSupportData) {
        const QVector3D p = drawSnapPoint(*r, supportPoint);
        if (little) {
            drawRefitLittleTo(*moving, p, nullptr, false);
            return;
        }
        moving = dropDrawnLowerEnd(moving, list, m);
        if (moving->type == KivoSupportTreeData::SUPPORT_DATA_BODY)
            drawRefitBodyTo(*moving, p);
        return;
    }
    if (little) {
        drawRefitLittleTo(*moving, platePoint, nullptr, false);
        return;
    }
    if (!onPlate) {
        moving = dropDrawnLowerEnd(moving, list, m);
        // Also covers the case in which no body was found and the moving record came back with its
        // link still set.
        moving->nextSupportLink.clear();
        drawAimBodyAt(*moving, platePoint);
        return;
    }
    switch (moving->type) {
    case KivoSupportTreeData::SUPPORT_DATA_FOOT:
        editOnUpdateFootPosOnPlate(moving.data(), platePoint);
        break;
    case KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT: {
        if (!m)
            break;
        const DrawRec body = dropDrawnLowerEnd(moving, list, m);
        // Strikes the body from the start's list of uppers before the new landing hands both
        // records to another attach command, so no entry from an earlier landing is left beside
        // it.
        if (m_pDragStartSupportData)
            m_pDragStartSupportData->presSupports.removeAll(body);
        landDrawnFromSupportOnPlate(body, m, platePoint);
        break;
    }
    default:
        landDrawnFromSupportOnPlate(moving, m, platePoint);
        break;
    }
}

// ---- Landings ---------------------------------------------------------------------------------

void KivoSupportManager::onAddInternalTouchPointOnModel(KivoSupportTreeData* body, QVector3D point, QVector3D normal)
{
    // The links and the command hold shared pointers, so the raw record is first traced back to
    // its shared one.
    const DrawRec b = drawShared(body);
    if (!b || m_modelDragSupports.isEmpty())
        return;
    turnFlatNormal(normal, kDrawUp, true);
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
    // The head reaches up to where the body ends now, so the body isn't moved. attachDrawnOnModel
    // goes the other way and brings a bare body's end to the head.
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
    // The chain continues body, joint, head, touch point. The touch point ends up lowest and is
    // what the next move picks up.
    drawLink(b, joint);
    drawLink(joint, head);
    drawLink(head, touch);

    auto group = QSharedPointer<KivoGroup>::create();
    QVector<DrawRec> records{head, touch, joint};
    const spSupportInstanceList made = generateSupportInstance(group, records);
    // Appended before the push, so the command receives the whole support, upper part and new
    // lower end, in one list.
    list->append(*made);
    push(new CustomDragSingleSupportCommand(this, m_modelDragSupports));
}

void KivoSupportManager::onUpdateFootPositionOnModel_dragging(KivoSupportTreeData* foot, QVector3D point,
                                                              QVector3D normal)
{
    if (!foot)
        return;
    // Found before any link is cut, because the body is reached only through the foot's list of
    // uppers.
    const DrawRec body = drawUpper(drawShared(foot));
    const DrawNode footNode = foot->supportInstance();
    KivoModelInstance* const model = footNode ? footNode->instance() : nullptr;
    // A foot whose node belongs to no model is left alone, as there is no list or group to take it
    // from.
    if (!model || !body)
        return;
    if (!m_modelDragSupports.isEmpty())
        KivoSupportLists::removeOne(m_modelDragSupports.first(), footNode.data());
    if (const QSharedPointer<KivoGroup> group = m_supportGroups.value(model))
        group->removeChild(footNode);
    KivoSupportLists::removeOne(m_supportLists.value(model), footNode.data());
    takeOutOfContainer(footNode);
    // Both directions of the link are cut. The body then counts as bare, and the ordinary landing
    // can add joint, head and touch point to it.
    foot->presSupports.removeAll(body);
    body->nextSupportLink.clear();
    onAddInternalTouchPointOnModel(body.data(), point, normal);
}

void KivoSupportManager::attachDrawnOnModel(const DrawRec& moving, KivoModelInstance* model, QVector3D point,
                                            QVector3D normal)
{
    turnFlatNormal(normal, kDrawUp, true);
    const QVector3D n = normal.normalized();
    const KivoSupportParam* param = KivoSupportParam::Instance();
    const float headLength = param->supportHeadLength();
    const float rb = param->supportBodyRadius();
    DrawRec body = moving;
    if (moving->type == KivoSupportTreeData::SUPPORT_DATA_FOOT) {
        body = drawUpper(moving);
        if (!body)
            return;
        // The foot goes wherever it hangs, whatever model it belongs to.
        dropDrawnNode(moving->supportInstance(), m_pSupportDragSupports, model);
        // The foot's node is already gone, so the body is freed for the joint that is linked below
        // it.
        body->nextSupportLink.clear();
    } else {
        // Leaves room for the head: a contact at (0,0,5) with an upward normal and a head length
        // of 3 puts the body's end at (0,0,8), where the head's end and the joint lie as well.
        body->endPoint = point + headLength * n;
        drawRefitBody(*body);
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
    drawLink(body, joint);
    drawLink(joint, head);
    drawLink(head, touch);

    auto group = QSharedPointer<KivoGroup>::create();
    QVector<DrawRec> records{touch, head, joint};
    const spSupportInstanceList made = generateSupportInstance(group, records);
    // The info below carries this same list, so the new nodes must be in it before the command is
    // made.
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
    push(new CustomDragAttachSupportCommand(this, info));
}

void KivoSupportManager::onAddFootOnModel_draggingGen(KivoSupportTreeData* body, QVector3D platePoint)
{
    const DrawRec b = drawShared(body);
    if (!b || m_modelDragSupports.isEmpty())
        return;
    const spSupportInstanceList list = m_modelDragSupports.first();
    const DrawRec foot = drawFootBelow(b, platePoint);
    const float hf = KivoSupportParam::Instance()->footHeight();
    // Body and foot use the same x and y, which keeps the foot square under the body's end. A
    // plate point of (4,1,0) and a foot height of 2 end the body at (4,1,2).
    b->endPoint = QVector3D(platePoint.x(), platePoint.y(), hf + platePoint.z());
    // Direction and length follow the new end: a stale span would mislead later snaps onto it.
    b->direction = (b->endPoint - b->startPoint).normalized();
    b->length = b->endPoint.distanceToPoint(b->startPoint);
    drawLink(b, foot);
    drawRefitBody(*b);
    auto group = QSharedPointer<KivoGroup>::create();
    QVector<DrawRec> records{foot};
    // Goes into the shared list first, so that the command pushed next covers the foot too.
    list->append(*generateSupportInstance(group, records));
    push(new CustomDragSingleSupportCommand(this, m_modelDragSupports));
}

void KivoSupportManager::onUpdateChangeIntTouchToFoot_draggingGen(KivoSupportTreeData* lowerEnd, QVector3D platePoint)
{
    DrawRec b = drawShared(lowerEnd);
    // Climbs from the touch point through head and joint to the body, for at most 64 steps. If no
    // body is found, the method returns and the model end stays.
    for (int guard = 0; b && b->type != KivoSupportTreeData::SUPPORT_DATA_BODY && guard < 64; ++guard)
        b = drawUpper(b);
    if (!b || b->type != KivoSupportTreeData::SUPPORT_DATA_BODY || m_modelDragSupports.isEmpty())
        return;
    KivoModelInstance* const k = m_modelDragSupports.firstKey();
    if (!k)
        return;
    const spSupportInstanceList list = m_modelDragSupports.first();
    // The records below the body are gathered while the links still lead to them: joint, head and
    // touch point in a complete model end. A shorter chain leaves nulls, which the loop skips.
    const DrawRec x1 = b->nextSupport();
    const DrawRec x2 = x1 ? x1->nextSupport() : DrawRec();
    const DrawRec x3 = x2 ? x2->nextSupport() : DrawRec();
    for (const DrawRec& x : {x1, x2, x3}) {
        const DrawNode node = x ? x->supportInstance() : DrawNode();
        if (!node)
            continue;
        // Each node may be in the drawn list, under the container, or in the model's list and
        // group, depending on whether a command has placed it, so all four are cleared.
        KivoSupportLists::removeOne(list, node.data());
        takeOutOfContainer(node);
        KivoSupportLists::removeOne(m_supportLists.value(k), node.data());
        if (const QSharedPointer<KivoGroup> group = m_supportGroups.value(k))
            group->removeChild(node);
    }
    if (x1)
        x1->presSupports.removeAll(b);
    b->nextSupportLink.clear();
    // The body is bare again, so the plain foot landing finishes the exchange and pushes its
    // command.
    onAddFootOnModel_draggingGen(b.data(), platePoint);
}

void KivoSupportManager::landDrawnFromSupportOnPlate(const DrawRec& body, KivoModelInstance* model,
                                                     QVector3D platePoint)
{
    if (!body)
        return;
    const float hf = KivoSupportParam::Instance()->footHeight();
    // The body gets its final end first, one foot height above the plate point, and is refitted at
    // once. The foot is then set under the same x and y and takes its radius from the body.
    drawRefitBodyTo(*body, QVector3D(platePoint.x(), platePoint.y(), hf + platePoint.z()));
    const DrawRec foot = drawFootBelow(body, platePoint);
    drawLink(body, foot);
    auto group = QSharedPointer<KivoGroup>::create();
    QVector<DrawRec> records{foot};
    m_pSupportDragSupports->append(*generateSupportInstance(group, records));
    CustomDragAttachSupportCommandInfo info;
    info.setDragingSupportTree(body);
    info.setDragingModelInstance(model);
    info.setAttachSupportTree(m_pDragStartSupportData);
    const DrawNode start = m_pDragStartSupportData ? m_pDragStartSupportData->supportInstance() : DrawNode();
    // Tells the command which model the start support had at this moment, null for none.
    info.setNextSupportAttachModelInstance(start ? start->instance() : nullptr);
    info.setSpSupportList(m_pSupportDragSupports);
    push(new CustomDragAttachSupportCommand(this, info));
}

// ---- Releases ---------------------------------------------------------------------------------

void KivoSupportManager::commitUnlandedModelDrawing()
{
    if (m_modelDragSupports.isEmpty())
        return;
    KivoModelInstance* const k = m_modelDragSupports.firstKey();
    const spSupportInstanceList list = m_modelDragSupports.first();
    // If the first node is already in the model's list, a landing has been committed. Pushing
    // again would put a second command on the stack for the same support.
    if (!list || list->isEmpty() || KivoSupportLists::holds(m_supportLists.value(k), list->first().data()))
        return; // a landing's command already placed it
    push(new CustomDragSingleSupportCommand(this, m_modelDragSupports));
}

void KivoSupportManager::onDragingEnd_GenSup_OnModel(KivoModelInstance* model)
{
    qCDebug(kivoSupportManager, "onDragingEnd_GenSup_OnModel");
    if (!m_generatingByMouse)
        return;
    const bool little = KivoSupportParam::Instance()->generateLittleSupport();
    if (!m_modelDragSupports.isEmpty()) {
        if (!m_modelDragSupports.contains(model)) {
            // Released over another model: the drawing is discarded rather than left behind.
            const spSupportInstanceList list = m_modelDragSupports.first();
            // Iterates over a copy, since dropDrawnNode removes nodes from the drawn list itself.
            // The copy also keeps the nodes alive during the loop.
            const KivoSupportList nodes = list ? *list : KivoSupportList();
            for (const DrawNode& node : nodes)
                dropDrawnNode(node, list, node ? node->instance() : nullptr);
            notifySupportChanged();
            clearDrawnHolders();
            return;
        }
        // Moves only stretch a little support and push nothing for it, so its command is made here
        // in every case. A full support gets one only if no landing has done so.
        if (little)
            push(new CustomDragSingleSupportCommand(this, m_modelDragSupports));
        else
            commitUnlandedModelDrawing();
        clearDrawnHolders();
        return;
    }
    if (m_pTrayDragSupports) {
        push(new CustomDragDettachModelCommand(this, m_pTrayDragSupports));
        clearDrawnHolders();
        return;
    }
    // A full support drawn from a support had its command pushed when it landed on the model, so
    // only the little one still needs one.
    if (m_pSupportDragSupports && little) {
        if (model)
            adoptFreeSupport(m_pDragStartSupportData, model);
        push(new CustomDragLittleSupportCommand(this, m_pSupportDragSupports));
    }
    clearDrawnHolders();
}

void KivoSupportManager::onDragingEnd_GenSup_OnTray(QVector3D, bool onPlate)
{
    qCDebug(kivoSupportManager, "onDragingEnd_GenSup_OnTray");
    if (!m_generatingByMouse)
        return;
    const bool little = KivoSupportParam::Instance()->generateLittleSupport();
    spSupportInstanceList list;
    if (m_modelDragSupports.isEmpty()) {
        if (m_pTrayDragSupports) {
            push(new CustomDragDettachModelCommand(this, m_pTrayDragSupports));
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
        // A little support can't end on the plate and is discarded. No landing ever entered it in
        // a model's list, so leaving the container is enough.
        for (const DrawNode& node : nodes)
            takeOutOfContainer(node);
    } else if (onPlate) {
        // This matters only for a drawing from a model. The call returns at once for one from a
        // support, whose landing on the plate pushed its command during the move.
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

void KivoSupportManager::onDragingEnd_GenSup_onSupport(KivoSupportInstance*, QVector3D)
{
    qCDebug(kivoSupportManager, "onDragingEnd_GenSup_onSupport");
    if (!m_generatingByMouse)
        return;
    const bool little = KivoSupportParam::Instance()->generateLittleSupport();
    // The target is the one recorded by the last move; the arguments of this method are unnamed
    // and unused. A support that arrives with the release alone is therefore not connected.
    KivoSupportInstance* const target = m_pMagneticSupportInstance;
    if (m_modelDragSupports.isEmpty()) {
        if (m_pTrayDragSupports) {
            push(new CustomDragDettachModelCommand(this, m_pTrayDragSupports));
        } else if (m_pSupportDragSupports && !target) {
            const KivoSupportList nodes = *m_pSupportDragSupports;
            for (const DrawNode& node : nodes) {
                // Nodes already listed among the supports of no model have been placed, so they
                // stay; the rest of the discarded drawing leaves the container.
                if (!KivoSupportLists::holds(m_pDetachedSupports, node.data()))
                    takeOutOfContainer(node);
            }
            notifySupportChanged();
        } else if (m_pSupportDragSupports) {
            const DrawNode start = m_pDragStartSupportData ? m_pDragStartSupportData->supportInstance() : DrawNode();
            if (little) {
                // Start and target should end up under one model, so a start support of no model
                // joins the target's before the command is made.
                if (start && !start->instance() && target->instance())
                    adoptFreeSupport(m_pDragStartSupportData, target->instance());
                push(new CustomDragLittleSupportCommand(this, m_pSupportDragSupports));
            } else if (!m_pSupportDragSupports->isEmpty() && m_pSupportDragSupports->first()) {
                const DrawRec c = m_pSupportDragSupports->first()->treeRelation();
                if (c) {
                    // The drawn body becomes the connection itself: the record is given its new
                    // type before the command takes it, and no extra record is built.
                    c->type = KivoSupportTreeData::SUPPORT_DATA_CONNECTION;
                    CustomDragConnectionCommandInfo info;
                    info.setConnTree(c);
                    info.setStartSupportTree(m_pDragStartSupportData);
                    // The start support keeps its model here: a support of no model joins the
                    // target's model through the command, which its undo takes back.
                    info.setStartAttachModelInstance(start ? start->instance() : nullptr);
                    info.setEndSupportTree(target->treeRelation());
                    info.setEndAttachModelInstance(target->instance());
                    push(new CustomDragConnectionCommand(this, info));
                }
            }
        }
        clearDrawnHolders();
        return;
    }

    KivoModelInstance* const k = m_modelDragSupports.firstKey();
    const spSupportInstanceList list = m_modelDragSupports.first();
    const KivoSupportList nodes = list ? *list : KivoSupportList();
    // Without a target the release ends in the open, so the drawn nodes leave the container and no
    // command is pushed.
    if (!target) {
        for (const DrawNode& node : nodes)
            takeOutOfContainer(node);
        notifySupportChanged();
    } else if (little) {
        adoptFreeSupport(target->treeRelation(), k);
        push(new CustomDragSingleSupportCommand(this, m_modelDragSupports));
    } else {
        DrawRec b;
        for (const DrawNode& node : nodes) {
            const DrawRec r = node ? node->treeRelation() : DrawRec();
            // The lowest record, the one with nothing below it, is the end that was brought to the
            // target.
            if (r && !r->nextSupport()) {
                b = r;
                break;
            }
        }
        const DrawRec r = target->treeRelation();
        // Starts as true, so the drawing is kept when the check can't be made, that is, without a
        // record on either side or when the lowest one isn't a body.
        bool alongAxis = true;
        if (r && b && r != b && b->type == KivoSupportTreeData::SUPPORT_DATA_BODY) {
            const QVector3D u = (b->endPoint - r->startPoint).normalized();
            const QVector3D w = r->direction.normalized();
            // Checks that the body's end lies on the target's axis. For a target starting at
            // (0,0,10) and pointing down, an end at (0,0,4) gives a difference of 0 and passes,
            // while (0.1,0,4) gives about 0.017 and fails.
            alongAxis = (u - w).length() <= 0.0001f;
        }
        if (alongAxis) {
            commitUnlandedModelDrawing();
        } else {
            // An end that missed the axis isn't a valid join, so the drawing is taken off the
            // scene and nothing is committed.
            for (const DrawNode& node : nodes)
                takeOutOfContainer(node);
        }
    }
    // Last, because every branch above still reads the model holder or its list.
    clearDrawnHolders();
}
