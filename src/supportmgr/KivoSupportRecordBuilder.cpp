/*
 * Builds the records of a support from a click on the model and turns records into scene nodes. A
 * click makes a touch point, head, joint and body, casts down from the joint, and goes on with a
 * head standing on the model or a foot on the plate; a foot may also bring zigzag struts to a
 * neighbouring body. The finished records become nodes in one group and go out as a single undo
 * command. The casts for a click run while its temporary OpenGL context is current.
 */
#include "KivoSupportRecordBuilder.h"

#include "EditAddSupportsCommand.h"
#include "EditInstanceAddedSupportInfo.h"
#include "KivoGeneralSupportFactory1.h"
#include "KivoGeometryUtils.h"
#include "KivoGroup.h"
#include "KivoModelInstance.h"
#include "KivoSupportGeometry.h"
#include "KivoSupportInstance.h"
#include "KivoSupportManager.h"
#include "KivoSupportParam.h"
#include "KivoSupportRecords.h"
#include "KivoSupportStore.h"

#include <QMatrix4x4>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QQuaternion>
#include <QSet>
#include <QVector2D>
#include <QVector4D>

#include <cfloat>
#include <utility>

using KivoSupportRecords::link;
using KivoSupportRecords::setSpan;

namespace {

// Zigzag struts: bodies standing closer than this make none (no climb would happen), and no
// pair of bodies gets more than this many tries.
const float kZigzagMinSpacing = 1e-3f;
const int kZigzagMaxSteps = 256;

float horizontalDistance(const QVector3D& a, const QVector3D& b)
{
    return QVector2D(a.x() - b.x(), a.y() - b.y()).length();
}

} // namespace

KivoSupportRecordBuilder::KivoSupportRecordBuilder(KivoSupportParts& parts)
    : KivoSupportPart(parts)
{
}

spSupportInstanceList
KivoSupportRecordBuilder::generateSupportInstance(KivoModelInstance* instance, QSharedPointer<KivoGroup>& group,
                                                  QVector<QSharedPointer<KivoSupportTreeData>>& records)
{
    return buildSupportInstances(instance, group, records);
}

spSupportInstanceList
KivoSupportRecordBuilder::generateSupportInstance(QSharedPointer<KivoGroup>& group,
                                                  QVector<QSharedPointer<KivoSupportTreeData>>& records)
{
    return buildSupportInstances(nullptr, group, records);
}

// Makes one node per record in list order, except that a SUPPORT_DATA_LITTLE yields three and a
// null record or an unlisted type none, so the result can be longer or shorter than the records.
spSupportInstanceList
KivoSupportRecordBuilder::buildSupportInstances(KivoModelInstance* instance, QSharedPointer<KivoGroup>& group,
                                                QVector<QSharedPointer<KivoSupportTreeData>>& records)
{
    const spSupportInstanceList result = spSupportInstanceList::create();
    KivoGeneralSupportFactory1 factory;
    // After the largest index in use: after a deletion the list is shorter than its numbering.
    const int base = instance ? store().nextIndex(instance) : 0;
    const KivoSupportParam* param = KivoSupportParam::Instance();
    const float rt = param->supportTouchPointRadius();
    const float rb = param->supportBodyRadius();
    const float rh = param->currentTouchHeadRate() * rt;
    const float rl = rb * 0.25f;
    const bool show = param->showAllSupport();

    // Node and record are tied both ways: generateSupportsConn goes from node to record,
    // findAllPresSupport from record to node. The index is read before the node is appended, so
    // with base 12 the first three nodes get 12, 13 and 14.
    auto adopt = [&](const QSharedPointer<KivoSupportInstance>& node,
                     const QSharedPointer<KivoSupportTreeData>& record) {
        node->setTreeRelation(record);
        record->supportInstanceLink = node;
        if (instance) {
            node->setInstance(instance);
            node->setIndex(base + result->size());
        }
        node->setShowState(show);
        if (group)
            group->addChild(node);
        result->append(node);
    };

    for (const QSharedPointer<KivoSupportTreeData>& record : qAsConst(records)) {
        if (!record)
            continue;
        record->merged = true;
        QSharedPointer<KivoSupportInstance> node;
        switch (record->type) {
        case KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT:
        case KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT:
            node = factory.createSupportTouchPointInstance(record->startPoint, rt);
            break;
        case KivoSupportTreeData::SUPPORT_DATA_HEAD:
            node = factory.createSupportHeadInstance(record->startPoint, record->endPoint, rh, record->endRadius);
            break;
        case KivoSupportTreeData::SUPPORT_DATA_JOINT:
        case KivoSupportTreeData::SUPPORT_DATA_MODEL_JOINT:
            node = factory.createSupportJointInstance(record->startPoint, record->startRadius);
            break;
        case KivoSupportTreeData::SUPPORT_DATA_BODY:
            node = factory.createSupportBodyInstance(record->shape, record->startPoint, record->endPoint,
                                                     record->startRadius);
            break;
        case KivoSupportTreeData::SUPPORT_DATA_FOOT:
            node = factory.createSupportFootInstance(record->shape, record->startPoint, record->endPoint,
                                                     record->startRadius);
            break;
        case KivoSupportTreeData::SUPPORT_DATA_MODEL_HEAD:
            node = factory.createSupportHeadInstance(record->startPoint, record->endPoint, record->startRadius,
                                                     record->endRadius);
            break;
        case KivoSupportTreeData::SUPPORT_DATA_CONNECTION:
            node = factory.createSupportConnectionInstance(record->shape, record->startPoint, record->endPoint,
                                                           record->startRadius, record->endRadius);
            break;
        // One record stands for a whole thin support and becomes touch point, body and touch
        // point, with two end records made and linked here. The nodes use a quarter of the body
        // radius, 0.2 for a radius of 0.8. Since adopt is called directly and node stays null, the
        // call after the switch adds nothing.
        case KivoSupportTreeData::SUPPORT_DATA_LITTLE: {
            const auto upper = QSharedPointer<KivoSupportTreeData>::create();
            upper->type = KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT;
            upper->startPoint = upper->endPoint = record->startPoint;
            upper->startRadius = upper->endRadius = record->endRadius;
            const auto lower = QSharedPointer<KivoSupportTreeData>::create();
            lower->type = KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT;
            lower->startPoint = lower->endPoint = record->endPoint;
            lower->startRadius = lower->endRadius = record->endRadius;
            adopt(factory.createSupportTouchPointInstance(record->startPoint, rl), upper);
            adopt(factory.createSupportBodyInstance(record->shape, record->startPoint, record->endPoint, rl), record);
            adopt(factory.createSupportTouchPointInstance(record->endPoint, rl), lower);
            upper->nextSupportLink = record;
            record->nextSupportLink = lower;
            record->presSupports.append(upper);
            lower->presSupports.append(record);
            break;
        }
        default:
            break;
        }
        if (node)
            adopt(node, record);
    }
    return result;
}

// Tells whether the model is in the way of a strut from a to b. The visitor works during accept,
// so its settings come first and conflict is read last.
void KivoSupportRecordBuilder::calcIsInersectByTwoPts(KivoModelInstance* instance, QVector3D a, QVector3D b,
                                                      float viewWidth, bool& collision,
                                                      KivoConflictVisitor::OBSERVATION_MODE mode)
{
    KivoConflictVisitor visitor;
    visitor.setGlCullFace(false);
    visitor.setViewPort(viewWidth);
    visitor.setProjectMode(mode);
    visitor.setEyesAndDirectionAndLength(a, (b - a).normalized(), a.distanceToPoint(b), 0.001f);
    instance->accept(visitor);
    collision = visitor.conflict;
}

// Braces the body with struts to a near neighbour that leads straight to a foot; bodies standing
// on the model are passed over. Without a list or a neighbour the result is empty. The body's end
// and direction must be final, as the struts are laid along them.
QVector<QSharedPointer<KivoSupportTreeData>>
KivoSupportRecordBuilder::generateSupportsConn(KivoModelInstance* instance, QSharedPointer<KivoSupportTreeData> body)
{
    QVector<QSharedPointer<KivoSupportTreeData>> result;
    const spSupportInstanceList list = store().lists().value(instance);
    if (!list || !body)
        return result;
    const QVector3D s = body->startPoint;
    const QVector3D e = body->endPoint;
    const double reach = 5.0 * double(KivoSupportParam::Instance()->supportPointSpace());
    float bestDistance = FLT_MAX;
    QSharedPointer<KivoSupportTreeData> best;
    for (const QSharedPointer<KivoSupportInstance>& node : *list) {
        const QSharedPointer<KivoSupportTreeData> r = node ? node->treeRelation() : nullptr;
        if (!r || r == body || r->type != KivoSupportTreeData::SUPPORT_DATA_BODY)
            continue;
        const QSharedPointer<KivoSupportTreeData> below = r->nextSupport();
        if (!below || below->type != KivoSupportTreeData::SUPPORT_DATA_FOOT)
            continue;
        const float d1 = s.distanceToPoint(r->startPoint);
        const float d2 = e.distanceToPoint(r->endPoint);
        const double twoR = 2.0 * double(r->startRadius);
        // Each end must be more than a body diameter away and within five point spacings: between
        // 1 and 15 for radius 0.5 and spacing 3. Both distances must also beat bestDistance, the
        // top distance of the current choice: after a body at 6 and 8, one at 5 and 5 replaces it.
        if (double(d1) > twoR && d1<bestDistance&& double(d2)> twoR && d2 < bestDistance && double(d1) < reach
            && double(d2) < reach) {
            best = r;
            bestDistance = d1;
        }
    }
    if (!best)
        return result;
    const float d = horizontalDistance(best->startPoint, body->startPoint);
    // Bodies point downwards, so subtracting their direction climbs. The first strut starts 0.5
    // above the neighbour's lower end and meets the new body d higher: for upright bodies 4 apart
    // that both end at z = 2 it runs from 2.5 to 6.5, a slope of 45 degrees.
    QVector3D from = best->endPoint - 0.5f * best->direction;
    QVector3D to = e - (0.5f + d) * body->direction;
    generateSupportConnection(instance, from, to, best.data(), body.data(), result);
    return result;
}

// Climbs between two bodies, laying struts that lean to alternate sides until an end reaches the
// top of its body. The points from and to are the caller's and are overwritten at each step. A
// strut goes to out and to the connections of both bodies.
void KivoSupportRecordBuilder::generateSupportConnection(KivoModelInstance* instance, QVector3D& from, QVector3D& to,
                                                         KivoSupportTreeData* bodyA, KivoSupportTreeData* bodyB,
                                                         QVector<QSharedPointer<KivoSupportTreeData>>& out)
{
    if (!bodyA || !bodyB)
        return;
    const float d = horizontalDistance(bodyA->startPoint, bodyB->startPoint);
    // Two bodies at the same place would swap the points for ever without climbing.
    if (d < kZigzagMinSpacing)
        return;
    const KivoSupportParam* param = KivoSupportParam::Instance();
    KivoSupportTreeData* a = bodyA;
    KivoSupportTreeData* b = bodyB;
    for (int step = 0; step < kZigzagMaxSteps; ++step) {
        if (from.z() >= a->startPoint.z() || to.z() >= b->startPoint.z() || a->direction.z() > 0.0f
            || b->direction.z() > 0.0f)
            return;
        bool hit = false;
        calcIsInersectByTwoPts(instance, from, to, float(double(a->startRadius) * 2.4), hit,
                               KivoConflictVisitor::ORTHO_MODE);
        const QVector3D oldFrom = from;
        if (hit) {
            // Blocked, so no strut is laid and the next try starts 0.5 above the missed end. For
            // upright bodies with d = 4, heights 2.5 and 6.5 become 7 and 11.5: each miss makes
            // the climb 0.5 steeper.
            from = to - 0.5f * b->direction;
            to = oldFrom - (2.0f * d + 1.0f) * a->direction;
        } else {
            const auto c = QSharedPointer<KivoSupportTreeData>::create();
            c->type = KivoSupportTreeData::SUPPORT_DATA_CONNECTION;
            c->startPoint = from;
            c->endPoint = to;
            c->direction = (to - from).normalized();
            c->startRadius = c->endRadius = param->supportBodyRadius();
            c->length = from.distanceToPoint(to);
            c->shape = param->supportShape();
            c->connectedSupports << a << b;
            a->connections.append(c);
            b->connections.append(c);
            out.append(c);
            // The next strut starts d above this one's end and again climbs d: after 2.5 to 6.5
            // with d = 4 comes 10.5 to 14.5. It starts on the other body, hence the swap below.
            from = to - d * b->direction;
            to = oldFrom - 3.0f * d * a->direction;
        }
        std::swap(a, b);
    }
}

// Appends to out, which is not cleared. There is no check for repeats, so presSupports must form a
// tree: a record reached by two ways would be listed twice.
void KivoSupportRecordBuilder::findAllPresSupport(QSharedPointer<KivoSupportTreeData>& record,
                                                  QList<QSharedPointer<KivoSupportInstance>>& out)
{
    if (!record)
        return;
    // Depth first, a record before the records above it, without recursion.
    QVector<QSharedPointer<KivoSupportTreeData>> stack{record};
    while (!stack.isEmpty()) {
        const QSharedPointer<KivoSupportTreeData> current = stack.takeLast();
        if (!current)
            continue;
        const QSharedPointer<KivoSupportInstance> node = current->supportInstance();
        if (node)
            out.append(node);
        // Pushed backwards because the last one in is taken first: with presSupports p and q, p
        // and what stands above it come out before q.
        for (int i = current->presSupports.size() - 1; i >= 0; --i)
            stack.append(current->presSupports.at(i));
    }
}

// Goes down to the lowest record and collects upwards from there, so side branches sharing that
// lower end are included. Struts are not followed, as they hang in connections.
void KivoSupportRecordBuilder::findAllNextAndPresSupports(QSharedPointer<KivoSupportTreeData>& record,
                                                          QList<QSharedPointer<KivoSupportInstance>>& out)
{
    if (!record)
        return;
    QSharedPointer<KivoSupportTreeData> lowest = record;
    QSet<KivoSupportTreeData*> seen{lowest.data()};
    for (QSharedPointer<KivoSupportTreeData> next = lowest->nextSupport(); next && !seen.contains(next.data());
         next = lowest->nextSupport()) {
        seen.insert(next.data());
        lowest = next;
    }
    findAllPresSupport(lowest, out);
}

// Casts from start along direction and reports the face met. When nothing is met, hitPoint keeps
// the caller's value, while hit, invalidPoint and faceNormal are overwritten in any case.
void KivoSupportRecordBuilder::calcPositionByPtAndDire(KivoModelInstance* instance, QVector3D start,
                                                       QVector3D direction, float viewWidth, float length,
                                                       bool& invalidPoint, bool& hit, QVector3D& hitPoint,
                                                       QVector3D& faceNormal,
                                                       KivoIntersectFaceVisitor::OBSERVATION_MODE mode)
{
    KivoIntersectFaceVisitor visitor;
    visitor.setViewPort(viewWidth);
    visitor.setProjectMode(mode);
    visitor.setEyesAndDirectionAndLength(start, direction, length, 0.1f);
    instance->accept(visitor);
    hit = visitor.Intersection();
    invalidPoint = visitor.getBInvalidPoint();
    faceNormal = visitor.getIntersectFaceNormal();
    // An invalid point outranks a hit, so callers must test invalidPoint first; hitPoint is then
    // just start.
    if (invalidPoint)
        hitPoint = start;
    else if (hit)
        hitPoint = visitor.getIntersectPoint();
}

// Finds the plate point of a body leaning outwards from the middle of the model by angle degrees.
// With the centre at x = y = 0, a joint at (10, 0, 20) and 45 degrees, away is (1, 0, 0) and foot
// becomes (30, 0, 0).
void KivoSupportRecordBuilder::rotateSupport(KivoModelInstance* instance, QVector3D joint, QVector3D& foot, float angle)
{
    const QVector3D centre = instance->computeBoundingBox(QMatrix4x4()).center();
    const QVector3D away = QVector3D(joint.x() - centre.x(), joint.y() - centre.y(), 0.0f).normalized();
    // A joint right above the centre gives a zero axis, which means no turn, so the foot lands
    // plumb below.
    const QVector3D axis = QVector3D::crossProduct(QVector3D(0, 0, -1), away);
    const QVector3D lean = QQuaternion::fromAxisAndAngle(axis, angle).rotatedVector(QVector3D(0, 0, -1));
    KivoGeometryUtils::getPlaneLineIntersection(QVector4D(0, 0, 1, 0), joint, joint + 1000.0f * lean, foot);
}

void KivoSupportRecordBuilder::onAddSupport(KivoModelInstance* instance, QVector3D& point, QVector3D& normal,
                                            QOpenGLContext* context)
{
    if (!instance)
        return;
    // The head descends at least 30 degrees below the horizontal.
    KivoSupportGeometry::turnFlatNormal(normal, KivoSupportRecords::kDown, false);

    QOpenGLContext temporary;
    if (context) {
        // Format and sharing only take effect when set before create. Sharing lets the casts use
        // buffers that the view's context has loaded.
        temporary.setFormat(context->format());
        temporary.setShareContext(context);
    }
    QOffscreenSurface surface;
    surface.create();
    if (!temporary.create() || !surface.isValid() || !temporary.makeCurrent(&surface))
        return;
    // Releases the context at whichever return is taken. It is declared after the context and the
    // surface, so it runs before both are destroyed. No context is current afterwards: a caller
    // that draws must make its own current again.
    struct Release
    {
        QOpenGLContext& context;
        ~Release() { context.doneCurrent(); }
    } release{temporary};

    QVector<Record> records = clickedTop(point, normal);
    if (records.isEmpty())
        return;
    const Record body = records.last();
    bool invalid = false;
    bool hit = false;
    QVector3D hitPoint = body->startPoint + body->startPoint.z() * body->direction;
    QVector3D faceNormal(0, 0, 0);
    calcPositionByPtAndDire(instance, body->startPoint, body->direction, 2.0f * body->startRadius, body->startPoint.z(),
                            invalid, hit, hitPoint, faceNormal, KivoIntersectFaceVisitor::ORTHO_MODE);
    if (invalid)
        return;
    link(records[0], records[1]);
    link(records[1], records[2]);
    link(records[2], body);
    if (hit)
        records += lowerEndOnModel(body, hitPoint, faceNormal);
    else
        records += footOnPlate(instance, body);

    auto group = QSharedPointer<KivoGroup>::create();
    const spSupportInstanceList nodes = generateSupportInstance(instance, group, records);
    EditInstanceAddedSupportInfo info;
    info.setInstanceGroup({{instance, group}});
    info.setInstanceSupportList({{instance, nodes}});
    // Up to here the store was only read. push runs the command at once, with or without an undo
    // stack, and takes it over.
    push(new EditAddSupportsCommand(&front(), info));
}

// Builds the records in the order onAddSupport relies on, the body last. The normal points out of
// the model, so the head's far end lies headLength along it: point (0, 0, 20), normal (0, 0, -1)
// and length 3 give (0, 0, 17).
QVector<KivoSupportRecordBuilder::Record> KivoSupportRecordBuilder::clickedTop(const QVector3D& point,
                                                                               const QVector3D& normal)
{
    const KivoSupportParam* param = KivoSupportParam::Instance();
    const float headLength = param->supportHeadLength();
    const float rb = param->supportBodyRadius();
    const float rt = param->supportTouchPointRadius();
    const KivoSupportParam::SupportShape shape = param->supportShape();

    const QVector3D d = -normal.normalized();
    const auto touch = Record::create();
    touch->type = KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT;
    touch->startPoint = point;
    touch->startRadius = rt;
    touch->shape = shape;
    const auto head = Record::create();
    head->type = KivoSupportTreeData::SUPPORT_DATA_HEAD;
    head->direction = d;
    head->startPoint = point;
    head->startRadius = rt * param->currentTouchHeadRate();
    head->endPoint = point - headLength * d;
    head->endRadius = rb;
    head->length = headLength;
    head->shape = shape;
    // The joint needs its own radius of room above the plate; the empty list tells onAddSupport to
    // place nothing.
    if (head->endPoint.z() < rb)
        return {};

    const auto joint = Record::create();
    joint->type = KivoSupportTreeData::SUPPORT_DATA_JOINT;
    joint->startPoint = head->endPoint;
    joint->startRadius = rb;
    joint->shape = shape;
    const auto body = Record::create();
    body->type = KivoSupportTreeData::SUPPORT_DATA_BODY;
    body->startPoint = head->endPoint;
    body->startRadius = body->endRadius = rb;
    // Only a provisional end, straight below the joint: its direction serves the cast, then the
    // method for the lower end replaces it.
    body->endPoint = QVector3D(body->startPoint.x(), body->startPoint.y(), param->footHeight());
    body->shape = shape;
    setSpan(*body);
    return {touch, head, joint, body};
}

// Stands the body on the model with the top's parts in reverse order. For a hit at (0, 0, 5) on a
// face looking up and a head length of 3, head and body meet at (0, 0, 8).
QVector<KivoSupportRecordBuilder::Record>
KivoSupportRecordBuilder::lowerEndOnModel(const Record& body, const QVector3D& hitPoint, const QVector3D& faceNormal)
{
    const KivoSupportParam* param = KivoSupportParam::Instance();
    const float headLength = param->supportHeadLength();
    const float rb = param->supportBodyRadius();
    const float rt = param->supportTouchPointRadius();
    const KivoSupportParam::SupportShape shape = param->supportShape();
    const QVector3D modelDirection = -faceNormal.normalized();
    const auto modelTouch = Record::create();
    modelTouch->type = KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT;
    modelTouch->startPoint = hitPoint;
    modelTouch->startRadius = rt;
    modelTouch->shape = shape;
    const auto modelHead = Record::create();
    modelHead->type = KivoSupportTreeData::SUPPORT_DATA_MODEL_HEAD;
    modelHead->direction = modelDirection;
    modelHead->startPoint = hitPoint;
    modelHead->endPoint = hitPoint - headLength * modelDirection;
    modelHead->startRadius = rt * param->currentTouchHeadRate();
    modelHead->endRadius = rb;
    modelHead->length = headLength;
    modelHead->shape = shape;
    const auto modelJoint = Record::create();
    modelJoint->type = KivoSupportTreeData::SUPPORT_DATA_MODEL_JOINT;
    modelJoint->startPoint = modelHead->endPoint;
    modelJoint->startRadius = rb;
    modelJoint->shape = shape;
    // On a slanted face the joint is not plumb below the body's start, so the body tilts and its
    // span must be taken anew.
    body->endPoint = modelJoint->startPoint;
    setSpan(*body);
    link(body, modelJoint);
    link(modelJoint, modelHead);
    link(modelHead, modelTouch);
    return {modelJoint, modelHead, modelTouch};
}

// Moves the body's end to the tilted position and puts an upright foot under it. The struts come
// last, since they need the body's final end and direction; they are returned with the foot, so
// one undo step covers them all.
QVector<KivoSupportRecordBuilder::Record> KivoSupportRecordBuilder::footOnPlate(KivoModelInstance* instance,
                                                                                const Record& body)
{
    const KivoSupportParam* param = KivoSupportParam::Instance();
    const float footHeight = param->footHeight();
    const KivoSupportParam::BaseStyle baseStyle = param->baseStyle();
    QVector3D footPoint(0, 0, 0);
    rotateSupport(instance, body->startPoint, footPoint, param->tiltAngle());
    body->endPoint = QVector3D(footPoint.x(), footPoint.y(), footHeight);
    setSpan(*body);
    const auto foot = Record::create();
    foot->type = KivoSupportTreeData::SUPPORT_DATA_FOOT;
    // The foot starts 0.001 inside the body, so the two overlap instead of merely touching.
    foot->startPoint = body->endPoint + QVector3D(0, 0, 0.001f);
    foot->endPoint = QVector3D(body->endPoint.x(), body->endPoint.y(), 0.0f);
    foot->startRadius = foot->endRadius = param->supportBodyRadius();
    setSpan(*foot);
    foot->baseStyle = baseStyle;
    // Without a slab the foot carries on the shape of the body; on a slab it gets the value kept
    // for that.
    foot->shape = baseStyle == KivoSupportParam::BASE_STYLE_POINT ? param->supportShape()
                                                                  : KivoSupportParam::SUPPORT_SHAPE_ON_BASE;
    link(body, foot);
    QVector<Record> records{foot};
    if (param->hasConn())
        records += generateSupportsConn(instance, body);
    return records;
}
