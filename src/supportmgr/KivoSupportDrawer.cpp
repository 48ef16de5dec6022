// Drawing new supports with the mouse: the starts, Escape, the moves over a model and over the
// plate. The temporary support lives in one of three holders (drawn from a model, from the plate,
// from a support); its nodes hang directly under the container until a command's redo places
// them.
#include "KivoSupportDrawer.h"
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

// A record holds a part's geometry and its links up and down the chain, and a node stands for that
// part in the scene. Code here goes from record to node with supportInstance() and back with
// treeRelation(), and either step can give null.
typedef QSharedPointer<KivoSupportTreeData> DrawRec;
typedef QSharedPointer<KivoSupportInstance> DrawNode;

// Below this the view looks so nearly straight down that the cursor tells no height.
const float kDrawMinTiltDivisor = 1e-3f;

// Point on the target's axis as far from its start as the hit is; not clamped to its end.
QVector3D drawSnapPoint(const KivoSupportTreeData& target, const QVector3D& hit)
{
    // This is the distance to the hit, not a projection onto the axis. With a start at (0, 0, 10),
    // a direction of (0, 0, -1) and a hit at (3, 0, 6), the distance is 5 and the result is (0, 0,
    // 5), not height 6.
    const float dist = target.startPoint.distanceToPoint(hit);
    // Both branches come to the plain distance; the test keeps a target of zero length out of the
    // division.
    const float s = target.length != 0.0f ? (dist / target.length) * target.length : dist;
    return target.startPoint + s * target.direction;
}

// The body ends one start radius short of the aimed point.
void drawAimBodyAt(KivoSupportTreeData& body, const QVector3D& aim)
{
    // The direction must be set first because the end is measured along it. From a start at height
    // 10 with radius 0.5, aiming at the point 10 straight below gives an end at height 0.5 and a
    // length of 9.5.
    body.direction = (aim - body.startPoint).normalized();
    body.endPoint = body.startPoint + (aim.distanceToPoint(body.startPoint) - body.startRadius) * body.direction;
    body.length = body.endPoint.distanceToPoint(body.startPoint);
    refitBodyNode(body);
}

// The start of the little support stays fixed and its end follows the cursor. The nodes of the
// records above and below are placed again at those two ends, so the chain keeps together. A null
// model with setModel true clears the node's model, while setModel false leaves it as it was.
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
        // The record below has no extent of its own: both its ends sit on the end of the little
        // support.
        low->startPoint = low->endPoint = end;
        if (const DrawNode node = low->supportInstance())
            node->setPosition(end);
    }
    if (const DrawNode node = little.supportInstance()) {
        if (setModel)
            node->setInstance(model);
        // The node is refitted last, from the start and end as they now stand in the record.
        KivoBodyPositionChangedVistor visitor(little.startRadius, little.startPoint, little.endPoint);
        node->accept(visitor);
    }
}

} // namespace

KivoSupportDrawer::KivoSupportDrawer(KivoSupportParts& parts)
    : KivoSupportPart(parts)
{
}

// Builds the first shape of a support pulled out of a model's surface: one little record, or a
// chain of touch point, head, joint and a stub of a body. The records get nodes from the builder,
// the list is kept under its model, and later moves refit the lower end.
void KivoSupportDrawer::onDragingStart_GenSup_fromModel(KivoModelInstance* model, QVector3D point, QVector3D normal)
{
    qCDebug(kivoSupportManager, "onDragingStart_GenSup_fromModel");
    // A target named by an earlier drawing may be gone by now.
    m_pMagneticSupportInstance = nullptr;
    editor().movingGroups().remove(model);
    QVector3D turned = normal;
    // The result decides whether a support may start here. A negative value counts as a refusal
    // only beyond 1e-5, so -0.000001 still passes as rounding while -0.2 returns before a record
    // is made.
    const float a = KivoSupportGeometry::turnFlatNormal(turned, kDown, false);
    if (a < 0.0f && std::abs(a) > 1e-5f)
        return;
    // Everything below steps along d by plain lengths, such as headLength * d, so it has to be a
    // unit vector.
    const QVector3D d = turned.normalized();

    const KivoSupportParam* param = KivoSupportParam::Instance();
    const float rb = param->supportBodyRadius();
    const float rt = param->supportTouchPointRadius();
    const float headLength = param->supportHeadLength();
    const float k = param->currentTouchHeadRate();
    QVector<DrawRec> records;
    if (param->generateLittleSupport()) {
        auto little = DrawRec::create();
        little->type = KivoSupportTreeData::SUPPORT_DATA_LITTLE;
        little->startPoint = point;
        little->direction = d;
        // A stub 0.5 long along the surface direction; length below must agree with it until the
        // first move refits both.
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
        // The head's direction runs against its own start-to-end line: the end lies at point +
        // headLength * d, while the direction points back to the touch point. The body below uses
        // the opposite convention, from start to end.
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
        // The body begins where the head ends, with the joint on the same point, so the three meet
        // without a gap.
        body->startPoint = head->endPoint;
        body->startRadius = body->endRadius = rb;
        body->direction = kDown;
        // A stub one radius long straight down. With rb 0.5 and a head end at height 20 it ends at
        // 19.5, which matches the length of 0.5 set next.
        body->endPoint = body->startPoint - QVector3D(0, 0, rb);
        body->length = rb;
        body->shape = param->supportShape();
        // The links run from the model downwards, so the body is the record with nothing after it.
        // That is how drawnMovingRecord finds the part that follows the cursor.
        link(touch, head);
        link(head, joint);
        link(joint, body);
        records << touch << head << joint << body;
    }
    auto group = QSharedPointer<KivoGroup>::create();
    const spSupportInstanceList list = builder().generateSupportInstance(model, group, records);
    // The key matters later: onDraging_GenSup_OnModel ignores moves over a model that is not a key
    // here.
    m_modelDragSupports.insert(model, list);
    for (const DrawNode& node : *list) {
        if (store().container())
            store().container()->addChild(node);
    }
    looks().resetSelectedAttribute(m_modelDragSupports);
    // Both move handlers return at once unless this is set, so it comes after the list is stored.
    m_generatingByMouse = true;
}

// Builds a vertical body standing on a foot at the plate point. The body's start is its top, and
// raiseDrawnPlateBody later moves that top with the cursor while the foot stays where it was put.
void KivoSupportDrawer::onDragingStart_GenSup_fromTray(QVector3D point, KivoSupportInstance*)
{
    qCDebug(kivoSupportManager, "onDragingStart_GenSup_fromTray");
    // A target named by an earlier drawing may be gone by now.
    m_pMagneticSupportInstance = nullptr;
    const KivoSupportParam* param = KivoSupportParam::Instance();
    const float rb = param->supportBodyRadius();
    const float hf = param->footHeight();
    auto body = DrawRec::create();
    body->type = KivoSupportTreeData::SUPPORT_DATA_BODY;
    // Height 3 is only the top shown before the first move. With a foot height of 1 the body runs
    // from 3 down to 1, so its length is 2 and its direction (0, 0, -1).
    body->startPoint = QVector3D(point.x(), point.y(), 3.0f);
    body->endPoint = QVector3D(point.x(), point.y(), hf);
    body->startRadius = body->endRadius = rb;
    body->direction = (body->endPoint - body->startPoint).normalized();
    body->length = body->startPoint.distanceToPoint(body->endPoint);
    body->shape = param->supportShape();
    auto foot = DrawRec::create();
    foot->type = KivoSupportTreeData::SUPPORT_DATA_FOOT;
    // The foot begins 0.001 above the body's end so that the two overlap a little. With a foot
    // height of 1 it runs from 1.001 to 0.
    foot->startPoint = body->endPoint + QVector3D(0, 0, 0.001f);
    foot->endPoint = QVector3D(point.x(), point.y(), 0.0f);
    foot->startRadius = foot->endRadius = rb;
    foot->length = foot->startPoint.distanceToPoint(foot->endPoint);
    foot->direction = (foot->endPoint - foot->startPoint).normalized();
    foot->baseStyle = param->baseStyle();
    // A point base takes the shape of the support itself; the other base styles use the shape
    // meant for a base.
    foot->shape = param->baseStyle() == KivoSupportParam::BASE_STYLE_POINT ? param->supportShape()
                                                                           : KivoSupportParam::SUPPORT_SHAPE_ON_BASE;
    link(body, foot);
    auto group = QSharedPointer<KivoGroup>::create();
    QVector<DrawRec> records{body, foot};
    m_pTrayDragSupports = builder().generateSupportInstance(group, records);
    for (const DrawNode& node : *m_pTrayDragSupports) {
        if (store().container())
            store().container()->addChild(node);
    }
    looks().resetSelectedAttribute(m_pTrayDragSupports);
    // Without nodes there is nothing to move, so the drawing stays off.
    m_generatingByMouse = !m_pTrayDragSupports->isEmpty();
}

// Grows a single stub from an existing support and remembers that support's record as the start.
// The start is later skipped as a snap target, and its model decides which other models count as
// foreign.
void KivoSupportDrawer::onDragingStart_GenSup_fromSupport(KivoSupportInstance* support, QVector3D point)
{
    qCDebug(kivoSupportManager, "onDragingStart_GenSup_fromSupport");
    // A target named by an earlier drawing may be gone by now.
    m_pMagneticSupportInstance = nullptr;
    KivoModelInstance* const model = support ? support->instance() : nullptr;
    editor().movingGroups().remove(model);
    const KivoSupportParam* param = KivoSupportParam::Instance();
    const float rb = param->supportBodyRadius();
    const DrawRec start = support ? support->treeRelation() : DrawRec();
    // Stored even when null, so that a start from an earlier drawing does not live on in this one.
    m_pDragStartSupportData = start;
    if (!start) {
        // Nothing to grow from: an empty drawing.
        m_pSupportDragSupports = spSupportInstanceList::create();
        m_generatingByMouse = false;
        return;
    }
    const QVector3D onAxis = drawSnapPoint(*start, point);
    auto body = DrawRec::create();
    body->type = KivoSupportTreeData::SUPPORT_DATA_BODY;
    // A stub leaning slightly off the vertical, ending (0.05, 0.05, 0.5) from its start. The first
    // move that refits the body replaces the direction and the length.
    body->direction = QVector3D(0.1f, 0.1f, 1.0f);
    body->length = 0.5f;
    body->startRadius = body->endRadius = rb;
    // When the clicked node is the one its record points to, the body starts on the axis beside
    // the click. Otherwise it starts where the record starts.
    body->startPoint = start->supportInstance().data() == support ? onAxis : start->startPoint;
    body->endPoint = body->startPoint + body->length * body->direction;
    // A little support starts on the axis whichever node was clicked, so its start and end are
    // worked out again here.
    if (param->generateLittleSupport()) {
        body->type = KivoSupportTreeData::SUPPORT_DATA_LITTLE;
        body->startPoint = onAxis;
        body->endPoint = onAxis + body->length * body->direction;
    }
    body->shape = param->supportShape();
    auto group = QSharedPointer<KivoGroup>::create();
    QVector<DrawRec> records{body};
    m_pSupportDragSupports = builder().generateSupportInstance(group, records);
    for (const DrawNode& node : *m_pSupportDragSupports) {
        // The builder is given no model in this call, so each node gets the start's model here.
        // stepDrawingFromSupport later reads the owner from the moving node.
        node->setInstance(model);
        if (store().container())
            store().container()->addChild(node);
    }
    looks().resetSelectedAttribute(m_pSupportDragSupports);
    m_generatingByMouse = !m_pSupportDragSupports->isEmpty();
}

void KivoSupportDrawer::onDragingStart_Select_fromTray()
{
    // Only the flag changes. Whatever the holders contain stays there, but the moves no longer
    // touch it.
    m_generatingByMouse = false;
}

// Forgets the drawing without touching its nodes: those in the container remain there.
// dropTemporarySupport is the variant that takes them out first. The remembered lower end goes
// too, so after this there is nothing left to put back.
void KivoSupportDrawer::clearDrawnHolders()
{
    m_droppedLowerEnd = DroppedLowerEnd();
    m_pTrayDragSupports.reset();
    m_modelDragSupports.clear();
    m_pSupportDragSupports.reset();
}

void KivoSupportDrawer::dropTemporarySupport()
{
    spSupportInstanceList list;
    // One holder is emptied from the container, in the order model, plate, support.
    if (!m_modelDragSupports.isEmpty())
        list = m_modelDragSupports.first();
    else if (m_pTrayDragSupports)
        list = m_pTrayDragSupports;
    else if (m_pSupportDragSupports)
        list = m_pSupportDragSupports;
    if (list) {
        // The copy keeps the nodes alive and the loop valid while they are being taken out.
        const KivoSupportList nodes = *list;
        for (const DrawNode& node : nodes) {
            // Supports of no model that a landing's command placed hang in the container too.
            if (!KivoSupportLists::holds(store().detached(), node.data()))
                store().takeOutOfContainer(node);
        }
    }
    clearDrawnHolders();
}

// Unlike Escape, this does not put back a remembered lower end; it is forgotten along with the
// holders.
void KivoSupportDrawer::onEndNoDragMouse()
{
    qCDebug(kivoSupportManager, "onEndNoDragMouse");
    dropTemporarySupport();
}

// Picks the record that follows the cursor, the first match in list order. From the plate it is
// the record with nothing above it, the body's top. For a little support it is the little record.
// Otherwise it is the last of the chain, whose type tells the caller whether the support now ends
// free, on a foot or on a model.
DrawRec KivoSupportDrawer::drawnMovingRecord(const spSupportInstanceList& list, DrawnKind kind, bool little)
{
    if (!list)
        return {};
    for (const DrawNode& node : *list) {
        const DrawRec r = node ? node->treeRelation() : DrawRec();
        if (!r)
            continue;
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
        // While drawing over the model, a body that runs on into another body also counts as the
        // moving end, although it has a next record.
        if (kind == DRAWN_FROM_MODEL_ON_MODEL && r->type == KivoSupportTreeData::SUPPORT_DATA_BODY
            && next->type == KivoSupportTreeData::SUPPORT_DATA_BODY)
            return r;
    }
    return {};
}

// Takes a node out of every place that may hold it: the drawing, the group and list of the given
// model and of the node's own, the supports of no model, and the container. The caller must hold
// its own pointer to the node, since a reference into the drawn list would not outlive the first
// removal.
void KivoSupportDrawer::dropDrawnNode(const QSharedPointer<KivoSupportInstance>& node,
                                      const spSupportInstanceList& drawn, KivoModelInstance* model)
{
    if (!node)
        return;
    KivoSupportLists::removeOne(drawn, node.data());
    // The two owners may differ, or either may be null. When they are the same model the second
    // round merely repeats the first.
    for (KivoModelInstance* owner : {model, node->instance()}) {
        if (!owner)
            continue;
        if (const QSharedPointer<KivoGroup> group = store().groups().value(owner))
            group->removeChild(node);
        KivoSupportLists::removeOne(store().lists().value(owner), node.data());
    }
    KivoSupportLists::removeOne(store().detached(), node.data());
    store().takeOutOfContainer(node);
}

// Strips whatever the body currently ends in and returns the body with its lower link cut, ready
// to be stretched elsewhere. A chain ending in a model touch point loses three records, a foot
// just itself, and a bare body nothing. If no body is found above, the record passed in comes
// back.
DrawRec KivoSupportDrawer::dropDrawnLowerEnd(const DrawRec& moving, const spSupportInstanceList& drawn,
                                             KivoModelInstance* model)
{
    if (!moving)
        return moving;
    DrawRec body = moving;
    DrawRec lower;
    QVector<DrawRec> parts;
    if (moving->type == KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT) {
        const DrawRec head = upper(moving);
        lower = upper(head);
        parts = {moving, head, lower};
        body = upper(lower);
    } else if (moving->type == KivoSupportTreeData::SUPPORT_DATA_FOOT) {
        lower = moving;
        parts = {moving};
        body = upper(moving);
    }
    // Parts a landing's command placed are the command's: remember them for Escape.
    const DrawNode first = moving->supportInstance();
    // The node's own model goes before the one passed in, because the owner's list is searched
    // next.
    KivoModelInstance* const owner = first && first->instance() ? first->instance() : model;
    // A part counts as placed by a command when its node is already in the model's list or among
    // the supports of no model. Nodes that are merely being drawn are in neither.
    const bool committed = first
        && (KivoSupportLists::holds(store().lists().value(owner), first.data())
            || KivoSupportLists::holds(store().detached(), first.data()));
    // The first drop alone is remembered. Later moves may drop further ends, but Escape has to
    // return to the state before the first one, so the saved body must not be overwritten.
    if (committed && body && !m_droppedLowerEnd.body) {
        m_droppedLowerEnd.body = body;
        m_droppedLowerEnd.lower = lower;
        m_droppedLowerEnd.drawn = drawn;
        m_droppedLowerEnd.model = owner;
        // The body's geometry is saved now because callers stretch it right after this returns.
        m_droppedLowerEnd.bodyEnd = body->endPoint;
        m_droppedLowerEnd.bodyDirection = body->direction;
        m_droppedLowerEnd.bodyLength = body->length;
        for (const DrawRec& r : parts) {
            if (const DrawNode node = r ? r->supportInstance() : DrawNode())
                m_droppedLowerEnd.nodes.append(node);
        }
    }
    // The removal comes after the saving above, since holding the node in the lists is what marks
    // it as placed.
    for (const DrawRec& r : parts) {
        if (r)
            dropDrawnNode(r->supportInstance(), drawn, model);
    }
    if (!body)
        return moving;
    body->nextSupportLink.clear();
    return body;
}

// Gives a support of no model to the model whose drawing has just snapped to it. A support that
// already has a model returns at once, so further moves over it push no step.
void KivoSupportDrawer::adoptFreeSupport(const DrawRec& record, KivoModelInstance* model)
{
    const DrawNode node = record ? record->supportInstance() : DrawNode();
    if (!node || node->instance() || !model)
        return;
    // A step of its own, whatever becomes of the drawing: undone, the support stands for no
    // model again.
    CustomDragAttachSupportCommandInfo info;
    info.setDragingModelInstance(model);
    info.setAttachSupportTree(record);
    info.setSpSupportList(spSupportInstanceList::create());
    push(new CustomDragAttachSupportCommand(&front(), info));
}

// A support of no model fits any model; a null target fits none.
bool KivoSupportDrawer::standsForTheSameModel(const KivoSupportInstance* target, const KivoModelInstance* model)
{
    return target && (!target->instance() || target->instance() == model);
}

// The start support decides as long as its node exists, even when it stands for no model and the
// answer is null. The first drawn node is asked only when there is no start node.
KivoModelInstance* KivoSupportDrawer::supportDrawingModel() const
{
    const DrawNode start = m_pDragStartSupportData ? m_pDragStartSupportData->supportInstance() : DrawNode();
    if (start)
        return start->instance();
    const DrawNode first = m_pSupportDragSupports ? m_pSupportDragSupports->value(0) : DrawNode();
    return first ? first->instance() : nullptr;
}

bool KivoSupportDrawer::foreignToSupportDrawing(const KivoModelInstance* model) const
{
    // A strut or a seat on another model would stay behind when either model moves, and a save
    // writes each model's supports apart, so the link could not come back.
    const KivoModelInstance* const own = supportDrawingModel();
    // Both models must be known. A drawing that stands for no model finds nothing foreign.
    return own && model && model != own;
}

void KivoSupportDrawer::passByForeignRelease()
{
    // The restore must run first, because dropping the support ends in clearDrawnHolders, which
    // wipes the remembered lower end.
    restoreDroppedLowerEnd();
    dropTemporarySupport();
    notifySupportChanged();
}

void KivoSupportDrawer::restoreDroppedLowerEnd()
{
    // Copied and cleared before use, so the same end cannot be put back twice.
    const DroppedLowerEnd dropped = m_droppedLowerEnd;
    m_droppedLowerEnd = DroppedLowerEnd();
    putBackLandedEnd(dropped);
}

// The opposite of putBackLandedEnd: the landed nodes are removed, the link is cut on both sides,
// and the body is stretched to the aim again.
void KivoSupportDrawer::takeOffLandedEnd(const DrawnLowerEnd& landed, const QVector3D& aim)
{
    if (!landed.body || !landed.lower)
        return;
    for (const DrawNode& node : landed.nodes)
        dropDrawnNode(node, landed.drawn, landed.model);
    landed.lower->presSupports.removeAll(landed.body);
    // The body may have been linked to something else meanwhile; such a link is left alone.
    if (landed.body->nextSupport() == landed.lower)
        landed.body->nextSupportLink.clear();
    KivoSupportGeometry::stretchBody(landed.body.data(), aim);
    notifySupportChanged();
}

void KivoSupportDrawer::putBackLandedEnd(const DrawnLowerEnd& dropped)
{
    const DrawRec body = dropped.body;
    if (!body || !dropped.lower)
        return;
    body->nextSupportLink = dropped.lower;
    // dropDrawnLowerEnd cuts the link on the body's side only, while takeOffLandedEnd cuts both.
    // The test keeps the body from being listed twice after the former.
    if (!dropped.lower->presSupports.contains(body))
        dropped.lower->presSupports.prepend(body);
    // The saved geometry has to be back in the record before the node is refitted from it.
    body->endPoint = dropped.bodyEnd;
    body->direction = dropped.bodyDirection;
    body->length = dropped.bodyLength;
    refitBodyNode(*body);
    for (const DrawNode& node : qAsConst(dropped.nodes)) {
        if (dropped.drawn && !KivoSupportLists::holds(dropped.drawn, node.data()))
            dropped.drawn->append(node);
        // Nodes with a model go back to that model, the others among the supports on the plate.
        if (dropped.model) {
            store().adoptDrawnNode(node, dropped.model);
            continue;
        }
        store().putOnPlate(node);
    }
    looks().resetSelectedAttribute(KivoSupportListPtr::create(dropped.nodes));
    notifySupportChanged();
}

QVector3D KivoSupportDrawer::computeLineAndPlaneIntersection(QVector3D anchor)
{
    bool taken = false;
    return projectCursor(anchor, taken);
}

// Projects the cursor onto the plane through the anchor that faces the screen, then corrects the
// height for the view's tilt. heightTaken tells whether the height can be used; when it is false,
// z is left uncorrected.
QVector3D KivoSupportDrawer::projectCursor(const QVector3D& anchor, bool& heightTaken)
{
    const QVector3D n = m_facingScreenNormal;
    KivoPlaneProjector projector;
    // The plane is n.x + w = 0, so w is minus the dot product of the normal and the anchor.
    projector.setPlane(QVector4D(n, -QVector3D::dotProduct(n, anchor)));
    projector.setMVPWMatrix(m_matrix);
    QVector3D r;
    projector.project(m_screenPosition, r);
    // The divisor is the sine belonging to the cosine in angleValue. A value of 0.6 gives 0.8, so
    // a projected height of 4 becomes 5; a value of 1 gives 0 and the height is refused. The cap
    // at 1 keeps rounding from handing acos a value it has no result for.
    const float divisor = std::sin(std::acos(std::min(1.0f, std::abs(looks().angleValue()))));
    heightTaken = divisor >= kDrawMinTiltDivisor && std::isfinite(r.z());
    if (heightTaken)
        r.setZ(r.z() / divisor);
    return r;
}

void KivoSupportDrawer::raiseDrawnPlateBody(const spSupportInstanceList& list)
{
    const DrawRec body = drawnMovingRecord(list, DRAWN_FROM_PLATE, false);
    if (!body)
        return;
    bool taken = false;
    // The anchor is the plate point under the body, so the height is read off a plane standing at
    // the support itself.
    const QVector3D q = projectCursor(QVector3D(body->endPoint.x(), body->endPoint.y(), 0), taken);
    if (!taken)
        return; // the previous top stays
    const float hf = KivoSupportParam::Instance()->footHeight();
    // The top must stay above the body's end at foot height, or the direction would flip or
    // vanish. With a foot height of 1, a cursor height of 4 is kept, while 0.8 becomes 1.5.
    const float h = q.z() > hf ? q.z() : hf + 0.5f;
    body->startPoint = QVector3D(body->endPoint.x(), body->endPoint.y(), h);
    body->direction = (body->endPoint - body->startPoint).normalized();
    body->length = body->endPoint.distanceToPoint(body->startPoint);
    refitBodyNode(*body);
}

// The part of a move that drawings from a support share over a model and over the plate. A null
// result means the move is finished, either snapped to a target or with nothing to move. Otherwise
// the moving record comes back and the caller places it. The owner is set once a moving record is
// found.
KivoSupportDrawer::DrawRec KivoSupportDrawer::stepDrawingFromSupport(KivoSupportInstance* support,
                                                                     const QVector3D& supportPoint,
                                                                     KivoModelInstance* littleModel,
                                                                     bool setLittleModel, bool little,
                                                                     KivoModelInstance*& owner)
{
    const spSupportInstanceList list = m_pSupportDragSupports;
    DrawRec moving = drawnMovingRecord(list, DRAWN_FROM_SUPPORT, little);
    if (!moving)
        return {};
    const DrawNode movingNode = moving->supportInstance();
    owner = movingNode ? movingNode->instance() : nullptr;
    // Another model's support is looked through: the drawing follows what lies behind it.
    KivoSupportInstance* const target =
        support && !KivoSupportLists::holds(list, support) && !foreignToSupportDrawing(support->instance()) ? support
                                                                                                            : nullptr;
    m_pMagneticSupportInstance = target;
    const DrawRec r = target ? target->treeRelation() : DrawRec();
    // With no target, or with the start support itself under the cursor, there is nothing to snap
    // to, so the caller goes on with the surface behind.
    if (!r || r == m_pDragStartSupportData)
        return moving;
    const QVector3D p = drawSnapPoint(*r, supportPoint);
    if (little) {
        drawRefitLittleTo(*moving, p, littleModel, setLittleModel);
        return {};
    }
    // The old foot or touch point must go before the stretch, since the body now ends at the
    // target instead.
    moving = dropDrawnLowerEnd(moving, list, owner);
    if (moving->type == KivoSupportTreeData::SUPPORT_DATA_BODY)
        KivoSupportGeometry::stretchBody(moving.data(), p);
    return {};
}

// Moves the drawing while the cursor is over a model. The filled holder decides how: drawings from
// a model snap to a support or follow the face, those from the plate change their height alone,
// and those from a support snap first and then try the face.
void KivoSupportDrawer::onDraging_GenSup_OnModel(KivoModelInstance* model, QVector3D point, QVector3D normal,
                                                 KivoSupportInstance* support, QVector3D supportPoint)
{
    qCDebug(kivoSupportManager, "onDraging_GenSup_OnModel");
    if (!m_generatingByMouse)
        return;
    const bool little = KivoSupportParam::Instance()->generateLittleSupport();

    if (!m_modelDragSupports.isEmpty()) {
        // A drawing from a model is not carried over to another model; it waits until the cursor
        // is back on its own.
        if (!m_modelDragSupports.contains(model))
            return;
        const spSupportInstanceList list = m_modelDragSupports.value(model);
        DrawRec moving = drawnMovingRecord(list, DRAWN_FROM_MODEL_ON_MODEL, little);
        if (!moving)
            return;
        // Another model's support in front of the face is looked through: the drawing follows the face.
        KivoSupportInstance* const target =
            support && !KivoSupportLists::holds(list, support) && standsForTheSameModel(support, model) ? support
                                                                                                        : nullptr;
        m_pMagneticSupportInstance = target;
        const DrawRec r = target ? target->treeRelation() : DrawRec();
        if (r) {
            const QVector3D p = drawSnapPoint(*r, supportPoint);
            if (little) {
                drawRefitLittleTo(*moving, p, model, true);
                return;
            }
            // A full support snaps to bodies alone. Over another part of a support the move falls
            // through and follows the face behind it.
            if (r->type == KivoSupportTreeData::SUPPORT_DATA_BODY) {
                moving = dropDrawnLowerEnd(moving, list, model);
                KivoSupportGeometry::stretchBody(moving.data(), p);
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
            // Climbs to the top of the chain, which is the record the editor moves. The limit of
            // 64 steps ends the loop even if the links ran in a circle.
            for (int guard = 0; top && !top->presSupports.isEmpty() && guard < 64; ++guard)
                top = top->presSupports.first();
            editor().editOnUpdateTouchPosOnModel(top.data(), point, normal);
            break;
        }
        case KivoSupportTreeData::SUPPORT_DATA_BODY:
            onAddInternalTouchPointOnModel(moving.data(), point, normal);
            break;
        case KivoSupportTreeData::SUPPORT_DATA_FOOT:
            onUpdateFootPositionOnModel_dragging(moving.data(), point, normal);
            break;
        case KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT: {
            DrawRec last = moving;
            for (int guard = 0; last && last->nextSupport() && guard < 64; ++guard)
                last = last->nextSupport();
            // The lower end keeps its place rather than move onto a surface too close below the
            // top end.
            const DrawRec body = upper(upper(upper(last)));
            if (body
                && !KivoSupportGeometry::lowerEndFits(body->startPoint, point, normal,
                                                      KivoSupportParam::Instance()->supportHeadLength()))
                break;
            editor().editOnUpdateIntTouchPosOnModel(last.data(), point, normal);
            break;
        }
        default:
            break;
        }
        return;
    }
    if (m_pTrayDragSupports) {
        // The model under the cursor plays no part here; the height comes from the cursor's screen
        // position.
        raiseDrawnPlateBody(m_pTrayDragSupports);
        return;
    }
    if (!m_pSupportDragSupports)
        return;

    KivoModelInstance* owner = nullptr;
    const bool foreign = foreignToSupportDrawing(model);
    // A foreign face alone stops the move. If one of the drawing's own supports lies in front of
    // it, the move goes on so that it can still snap to that support.
    if (foreign && (!support || foreignToSupportDrawing(support->instance()))) {
        // Another model's face, with none of the drawing's own supports in front of it: nothing
        // moves, and the release there finds no target.
        m_pMagneticSupportInstance = nullptr;
        return;
    }
    // Over a foreign model the little support's node keeps its present model: null is passed with
    // the flag off.
    const DrawRec moving =
        stepDrawingFromSupport(support, supportPoint, foreign ? nullptr : model, !foreign, little, owner);
    // After a failed snap a foreign face must not receive the lower end, so the move ends here.
    if (!moving || foreign)
        return;
    if (little) {
        drawRefitLittleTo(*moving, point, model, true);
        return;
    }
    switch (moving->type) {
    case KivoSupportTreeData::SUPPORT_DATA_BODY:
    // A foot is handled like a free body here: the lower end changes over to the model's surface.
    case KivoSupportTreeData::SUPPORT_DATA_FOOT:
        attachDrawnOnModel(moving, model, point, normal);
        break;
    case KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT: {
        const DrawRec body = upper(upper(upper(moving)));
        // The touch point moves when the new spot leaves enough room below the body's start for a
        // head. Otherwise it stays at its last place.
        if (!body
            || KivoSupportGeometry::lowerEndFits(body->startPoint, point, normal,
                                                 KivoSupportParam::Instance()->supportHeadLength()))
            editor().editOnUpdateIntTouchPosOnModel(moving.data(), point, normal);
        break;
    }
    default:
        break;
    }
}

// Moves the drawing while the cursor is off the models. platePoint is used in both cases: with
// onPlate the support gets a foot there, without it the body just points there with no lower end.
void KivoSupportDrawer::onDraging_GenSup_OnTray(QVector3D platePoint, bool onPlate, KivoSupportInstance* support,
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
                drawRefitLittleTo(*moving, p, nullptr, false);
                return;
            }
            if (r->type == KivoSupportTreeData::SUPPORT_DATA_BODY) {
                // The snap point is kept at foot height or above: with a foot height of 1, a point
                // at 0.4 is raised to 1.
                if (p.z() < hf)
                    p.setZ(hf);
                // A body of another model ends the move and leaves the drawing as it was.
                if (!standsForTheSameModel(target, k))
                    return;
                const DrawNode movingNode = moving->supportInstance();
                KivoModelInstance* const m = movingNode ? movingNode->instance() : nullptr;
                moving = dropDrawnLowerEnd(moving, list, m);
                KivoSupportGeometry::stretchBody(moving.data(), p);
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
            // Beyond the plate a foot or touch point has nothing to stand on, so it is removed
            // before the body is aimed.
            moving = dropDrawnLowerEnd(moving, list, movingNode ? movingNode->instance() : nullptr);
            drawAimBodyAt(*moving, platePoint);
            return;
        }
        // Whatever the support ended in, it ends in a foot afterwards: a touch point is exchanged
        // for one, an existing foot moves, and a bare body gains one.
        switch (moving->type) {
        case KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT:
            onUpdateChangeIntTouchToFoot_draggingGen(moving.data(), platePoint);
            break;
        case KivoSupportTreeData::SUPPORT_DATA_FOOT:
            editor().editOnUpdateFootPosOnPlate(moving.data(), platePoint);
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
    KivoModelInstance* m = nullptr;
    // Snapping comes first here too. Null with the flag off leaves a little support's model
    // unchanged over the plate.
    DrawRec moving = stepDrawingFromSupport(support, supportPoint, nullptr, false, little, m);
    if (!moving)
        return;
    if (little) {
        drawRefitLittleTo(*moving, platePoint, nullptr, false);
        return;
    }
    if (!onPlate) {
        moving = dropDrawnLowerEnd(moving, list, m);
        moving->nextSupportLink.clear();
        drawAimBodyAt(*moving, platePoint);
        return;
    }
    switch (moving->type) {
    case KivoSupportTreeData::SUPPORT_DATA_FOOT:
        editor().editOnUpdateFootPosOnPlate(moving.data(), platePoint);
        break;
    case KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT: {
        if (!m)
            break;
        // The touch point, its head and the joint go first, and the bare body that remains is
        // landed on the plate as in the default case.
        const DrawRec body = dropDrawnLowerEnd(moving, list, m);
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

// The manager's side of the view's support-editing keys. The arrow keys are the head turns of the
// manual editing; Escape drops the support being drawn with the mouse.
void KivoSupportDrawer::onCancelDragingGenerateSupport()
{
    // Cleared first, so that a later mouse move finds no drawing to continue.
    m_generatingByMouse = false;
    // What the landings' commands placed stays, as they placed it.
    restoreDroppedLowerEnd();
    // Comes after the restore, so the parts put back are already with their model or among the
    // supports on the plate when the temporary nodes are taken out.
    dropTemporarySupport();
}
