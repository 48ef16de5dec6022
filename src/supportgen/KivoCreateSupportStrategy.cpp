#include "KivoCreateSupportStrategy.h"

#include "KivoCollectFacePoint.h"
#include "KivoCollectHangLineVisitor.h"
#include "KivoCreateSupports.h"
#include "KivoGeometryUtils.h"
#include "KivoGroup.h"
#include "KivoModelInstance.h"
#include "KivoRenderPool.h"
#include "KivoSectionIslands.h"
#include "KivoSupportInstance.h"
#include "KivoSupportParam.h"
#include "KivoSupportTreeData.h"
#include "KivoTransformToWorldPointVisitor.h"

#include <QHash>
#include <QMatrix4x4>
#include <QQuaternion>
#include <QSet>
#include <QVector2D>
#include <QVector4D>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

KivoCreateSupportStrategy::KivoCreateSupportStrategy()
    : m_container(QSharedPointer<KivoGroup>::create())
    , m_instanceList(spSupportInstanceList::create())
{
    const float big = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
        m_modelBox[i] = big;
        m_modelBox[i + 3] = -big;
    }
}

KivoCreateSupportStrategy::~KivoCreateSupportStrategy() = default;

void KivoCreateSupportStrategy::setCurrentModel(KivoModelInstance* model)
{
    m_currentModel = model;
    m_probe.setModel(model);
    if (!model)
        return;
    const KivoBoundingBoxf box = model->computeBoundingBox(QMatrix4x4());
    for (int i = 0; i < 3; ++i) {
        m_modelBox[i] = box.min[i];
        m_modelBox[i + 3] = box.max[i];
    }
}

namespace {

// Supports stand on the model only on faces at most 60 degrees from up.
constexpr float kSeatNormalZ = 0.5f;

typedef KivoSupportTreeData Record;
typedef QSharedPointer<KivoSupportTreeData> RecordPtr;

void cancelCheck(bool canceled)
{
    if (canceled)
        throw KivoCreateSupports::SUPPORT_WORK_CANCELED;
}

void link(const RecordPtr& upper, const RecordPtr& lower)
{
    upper->nextSupportLink = lower;
    lower->presSupports.append(upper);
}

// A body that may take part in a merge: not merged yet, not above two further records, and
// neither it nor the records right above it have a body above them (so no trunk).
bool eligible(const RecordPtr& x)
{
    if (x->type != Record::SUPPORT_DATA_BODY || x->merged)
        return false;
    const RecordPtr next = x->nextSupport();
    if (next && next->nextSupport())
        return false;
    for (int i = 0; i < 2 && i < x->presSupports.size(); ++i) {
        const RecordPtr& above = x->presSupports[i];
        if (above->type == Record::SUPPORT_DATA_BODY)
            return false;
        if (!above->presSupports.isEmpty() && above->presSupports.first()->type == Record::SUPPORT_DATA_BODY)
            return false;
    }
    return true;
}

// Removes the first occurrence of each listed record by identity (a record listed twice goes
// once), keeping the order of the rest.
void removeListed(QList<RecordPtr>& records, QList<RecordPtr>& listed)
{
    if (listed.isEmpty())
        return;
    QHash<Record*, int> count;
    for (const RecordPtr& r : qAsConst(listed))
        count[r.data()] = 1;
    QList<RecordPtr> kept;
    kept.reserve(records.size());
    for (const RecordPtr& r : qAsConst(records)) {
        auto it = count.find(r.data());
        if (it != count.end() && it.value() > 0) {
            it.value() = 0;
            continue;
        }
        kept.append(r);
    }
    records = kept;
    listed.clear();
}

} // namespace

void KivoCreateSupportStrategy::getWorldPoints()
{
    if (!m_currentModel)
        return;
    KivoTransformToWorldPointVisitor visitor;
    m_currentModel->accept(visitor);
    m_worldPoints = visitor.getWorldPoints();
}

void KivoCreateSupportStrategy::generateLowestPoints()
{
    if (!m_currentModel)
        return;
    {
        KivoCollectHangLineVisitor visitor(m_worldPoints, 65.0);
        m_currentModel->accept(visitor);
        m_hangPoints = visitor.getHangPointList();
    }
    // Nothing after the hang point search reads them.
    m_worldPoints = QVector<QVector3D>();
}

void KivoCreateSupportStrategy::filterLowestPoints()
{
    const double d2 = 2.0 * double(m_settings.touchPointRadius);
    QList<QSharedPointer<KivoHangPoint>> marked;
    QSet<KivoHangPoint*> markedSet;
    for (int i = 0; i < m_hangPoints.size(); ++i) {
        const QSharedPointer<KivoHangPoint>& a = m_hangPoints[i];
        const QVector3D pa = a->point();
        for (int j = i + 1; j < m_hangPoints.size(); ++j) {
            const QSharedPointer<KivoHangPoint>& b = m_hangPoints[j];
            const QVector3D pb = b->point();
            if (pa == pb || !(d2 > double(pa.distanceToPoint(pb))))
                continue;
            const QSharedPointer<KivoHangPoint>& lower = pb.z() >= pa.z() ? a : b;
            if (!markedSet.contains(lower.data())) {
                markedSet.insert(lower.data());
                marked.append(lower);
            }
        }
        cancelCheck(canceled());
    }
    for (const QSharedPointer<KivoHangPoint>& point : qAsConst(marked))
        m_hangPoints.removeOne(point);
}

void KivoCreateSupportStrategy::generateHangLinePoints()
{
    m_hangLinePoints.clear();
    const float spacing = m_settings.pointSpace;
    for (const QSharedPointer<KivoHangPoint>& point : qAsConst(m_hangPoints)) {
        m_hangLinePoints += point->HangLinePointAndNearestPoint(spacing, 45.0f);
        cancelCheck(canceled());
    }
}

void KivoCreateSupportStrategy::generateFacePoints()
{
    if (!m_currentModel)
        return;
    {
        KivoCollectFacePoint visitor;
        visitor.setSupportSettings(m_settings);
        visitor.setTouchPointVec(m_touchPoints);
        m_currentModel->accept(visitor);
        m_touchPoints = visitor.touchPoints();
    }
#ifdef __GLIBC__
    // The passes' meshes and face lists, freed now, came from the heap (the allocator serves
    // blocks of that size from it once a larger one was freed) and would stay resident, under
    // everything the later steps allocate, until the process ends.
    malloc_trim(0);
#endif
}

void KivoCreateSupportStrategy::filterAllPoint()
{
    const KivoSupportSettings& param = m_settings;
    const float r = param.touchPointRadius;
    const float s = param.pointSpace;
    float dmin = float(double(r) * 2.1);
    if (s < dmin)
        dmin = s;

    for (int i = 0; i < m_touchPoints.size(); ++i) {
        const QVector3D p = m_touchPoints[i]->getTouchPoint();
        for (int j = i + 1; j < m_touchPoints.size();) {
            if (dmin > p.distanceToPoint(m_touchPoints[j]->getTouchPoint()))
                m_touchPoints.remove(j);
            else
                ++j;
        }
        cancelCheck(canceled());
    }

    auto eraseNear = [&](const QVector3D& q) {
        for (int k = m_touchPoints.size() - 1; k >= 0; --k) {
            if (dmin > q.distanceToPoint(m_touchPoints[k]->getTouchPoint()))
                m_touchPoints.remove(k);
        }
    };
    auto addTouch = [&](const QVector3D& q) {
        auto touch = QSharedPointer<TouchPoint>::create();
        touch->setTouchPoint(q);
        touch->setNormal(QVector3D(0, 0, -1));
        m_touchPoints.append(touch);
    };
    for (const QSharedPointer<KivoHangPoint>& hang : qAsConst(m_hangPoints)) {
        const QVector3D h = hang->point();
        for (int k = m_hangLinePoints.size() - 1; k >= 0; --k) {
            if (dmin > h.distanceToPoint(m_hangLinePoints[k]))
                m_hangLinePoints.remove(k);
        }
        eraseNear(h);
        addTouch(h);
        cancelCheck(canceled());
    }
    for (int k = m_hangLinePoints.size() - 1; k >= 0; --k) {
        const QVector3D q = m_hangLinePoints[k];
        eraseNear(q);
        addTouch(q);
        cancelCheck(canceled());
    }
    holdSectionIslands();
}

void KivoCreateSupportStrategy::holdSectionIslands()
{
    if (!m_currentModel)
        return;
    // A ball reaches an island when it comes within a layer of it.
    const float reach = m_settings.touchPointRadius + KivoSectionIslands::kLayerHeight;
    const auto islands = m_probe.sections()->islands(
        0.05f, [this] { cancelCheck(canceled()); }, {}, KivoRenderPool::usableCores());
#ifdef __GLIBC__
    // Each range of the sweep held its copy of what crosses a layer and its chains on its own
    // thread's heap (tens of megabytes a range on a 400k fan cone): freed, it would stay resident
    // under every later step.
    malloc_trim(0);
#endif
    for (const KivoSectionIslands::Island& island : islands) {
        if (island.onSurface.empty())
            continue;
        const bool reached = std::any_of(m_touchPoints.cbegin(), m_touchPoints.cend(), [&](const auto& touch) {
            const QVector3D p = touch->getTouchPoint();
            const float dz = p.z() - island.z;
            if (std::fabs(dz) > reach)
                return false;
            const float d = island.planDistance(p.toVector2D());
            return d * d + dz * dz <= reach * reach;
        });
        if (reached)
            continue;
        // The point of the outline nearest the middle of its box keeps the ball inside the island
        // rather than at the end of a long thin one.
        QVector2D low = island.outlines[0].front();
        QVector2D high = low;
        for (const QVector2D& p : island.outlines[0]) {
            low = QVector2D(std::min(low.x(), p.x()), std::min(low.y(), p.y()));
            high = QVector2D(std::max(high.x(), p.x()), std::max(high.y(), p.y()));
        }
        const QVector2D middle = (low + high) / 2;
        const QVector3D point = *std::min_element(
            island.onSurface.cbegin(), island.onSurface.cend(), [&](const QVector3D& a, const QVector3D& b) {
                return (a.toVector2D() - middle).lengthSquared() < (b.toVector2D() - middle).lengthSquared();
            });
        auto touch = QSharedPointer<TouchPoint>::create();
        touch->setTouchPoint(point);
        touch->setNormal(QVector3D(0, 0, -1));
        m_touchPoints.append(touch);
    }
}

void KivoCreateSupportStrategy::isConflict(QVector3D a, QVector3D b, float width, bool& conflict,
                                           KivoConflictVisitor::OBSERVATION_MODE mode)
{
    m_probe.isConflict(a, b, width, conflict, mode);
}

void KivoCreateSupportStrategy::getIntersection(QVector3D start, QVector3D direction, float width, float length,
                                                bool& invalid, bool& hit, QVector3D& point, QVector3D& normal,
                                                KivoIntersectFaceVisitor::OBSERVATION_MODE mode)
{
    m_probe.getIntersection(start, direction, width, length, invalid, hit, point, normal, mode);
}

bool KivoCreateSupportStrategy::ontoSurface(float from, QVector3D& point, QVector3D& normal)
{
    return m_probe.ontoSurface(from, 2.0f * m_settings.touchPointRadius, point, normal);
}

bool KivoCreateSupportStrategy::headClear(const QVector3D& p, const QVector3D& direction)
{
    const KivoSupportSettings& param = m_settings;
    const float r = param.touchPointRadius;
    const float length = param.headLength;
    const float b = param.bodyRadius;
    const float tip = param.touchHeadRate * r;
    // The cone is tested in pieces, each as wide as its wider end, so the narrow part near the
    // point is not tested at the body's width; the last piece reaches over the joint ball.
    const int pieces = 3;
    for (int k = 0; k < pieces; ++k) {
        const float from = r + (length - r) * float(k) / float(pieces);
        const float to = r + (length - r) * float(k + 1) / float(pieces);
        const float radius = tip + (b - tip) * to / length;
        const float reach = k + 1 == pieces ? length + b : to;
        bool conflict = false;
        isConflict(p + from * direction, p + reach * direction, float(2.4 * double(radius)), conflict,
                   KivoConflictVisitor::ORTHO_MODE);
        if (conflict)
            return false;
    }
    return true;
}

bool KivoCreateSupportStrategy::bodyWayDownOpen(const QVector3D& top, float radius)
{
    return !castWayDown(top, radius).invalid;
}

void KivoCreateSupportStrategy::generateSupportTreeDatas()
{
    const KivoSupportSettings& param = m_settings;
    const float headLength = param.headLength;
    const float r = param.touchPointRadius;
    const float b = param.bodyRadius;
    const float q = param.touchHeadRate;
    const KivoSupportParam::SupportShape shape = param.shape;
    const float w = float(2.4 * double(b));
    const double twoR = 2.0 * double(r);
    const double shortest = 1.99 * double(r);
    const float headStart = q * r;

    // The head's test starts one touch radius out along the normal. From the touch point itself
    // the faces around it, which curve or slope in front of its tangent plane within the test's
    // half-width, would count as obstacles; whatever lies closer than r to the point is inside the
    // touch ball anyway. A point whose head along the normal does meet the model (under an ear, in
    // a fold) is still held where it can be: by a head straight down when that way is clear, else,
    // with internal supports allowed, by a little support down onto the model right below it, else
    // by the head along the normal when the model clears it at its real size. The tests are
    // independent, so they run side by side.
    struct Plan
    {
        QVector3D normal;
        bool conflict = false;
        bool little = false;
        QVector3D seat;
    };
    const bool internal = param.internalSupport;
    const QVector3D down(0, 0, -1);
    const float littleReach = 2.0f * headLength;
    const int count = m_touchPoints.size();
    std::vector<Plan> plans(static_cast<size_t>(count));
    // A little support from p down onto the model right below it.
    const auto littleSeat = [&](const QVector3D& p, Plan& plan) {
        const QVector3D start = p + r * plan.normal;
        QVector3D point = start + littleReach * down;
        QVector3D faceNormal;
        bool invalid = false;
        bool hit = false;
        getIntersection(start, down, float(2.4 * 0.25 * double(b)), littleReach, invalid, hit, point, faceNormal,
                        KivoIntersectFaceVisitor::ORTHO_MODE);
        // The thin pin stands only on a face that faces up: on a wall it would graze the model.
        // A face closer than a touch radius closes a fold too narrow for a pin between its ends.
        if (hit && !invalid)
            ontoSurface(start.z(), point, faceNormal);
        if (!hit || invalid || point.z() >= p.z() - 0.25f * b || p.distanceToPoint(point) <= r
            || faceNormal.z() < kSeatNormalZ)
            return false;
        // A face of an open sheet the slicer leaves unfilled under it holds no pin: its lower
        // ball would start a layer in the air.
        const auto filledUnder = [&](float depth) { return m_probe.sections()->fills(point - QVector3D(0, 0, depth)); };
        if (!filledUnder(0.25f * b) && !filledUnder(0.5f * b) && !filledUnder(b))
            return false;
        // The ray ran from beside the point (a touch radius out along its normal); the pin runs
        // from the point itself, which on a steep face may graze the wall below it. Its length
        // between the two balls is tested at its own width.
        const float length = p.distanceToPoint(point);
        const QVector3D along = (point - p) / length;
        bool grazes = false;
        if (length > 2.0f * r)
            isConflict(p + r * along, point - r * along, float(2.4 * 0.25 * double(b)), grazes,
                       KivoConflictVisitor::ORTHO_MODE);
        if (grazes)
            return false;
        plan.little = true;
        plan.seat = point;
        return true;
    };
    m_probe.forEachTest(count, [&](int i) {
        Plan& plan = plans[size_t(i)];
        const QVector3D p = m_touchPoints[i]->getTouchPoint();
        plan.normal = m_touchPoints[i]->getNormal().normalized();
        if (p.z() <= m_modelBox[2] || headLength <= r)
            return;
        // The test reaches over the joint ball at the head's end, at the body's width.
        isConflict(p + r * plan.normal, p + (headLength + b) * plan.normal, w, plan.conflict,
                   KivoConflictVisitor::ORTHO_MODE);
        if (!plan.conflict || p.z() - headLength < b)
            return;
        // A plumb head holds the point when the model clears it at its real size and its body
        // finds a way down; the foot step casts the same ray again.
        if (headClear(p, down) && bodyWayDownOpen(p + headLength * down, b)) {
            plan.normal = down;
            plan.conflict = false;
            return;
        }
        if (internal && littleSeat(p, plan))
            return;
        // Last, the head along the normal tested at its real size (the test above took the body's
        // width all along); its body finds its way down in the foot step, round the model if the
        // way straight down is blocked.
        if (headClear(p, plan.normal))
            plan.conflict = false;
    });
    // The little supports' seats were the sections' last use.
    m_probe.releaseSections();

    for (int i = 0; i < count; ++i) {
        const Plan& plan = plans[size_t(i)];
        const QVector3D p = m_touchPoints[i]->getTouchPoint();
        if (plan.little) {
            auto little = RecordPtr::create();
            little->type = Record::SUPPORT_DATA_LITTLE;
            little->startPoint = p;
            little->endPoint = plan.seat;
            little->direction = (plan.seat - p).normalized();
            little->startRadius = b;
            little->endRadius = b;
            little->length = p.distanceToPoint(plan.seat);
            little->shape = shape;
            m_records << little;
            cancelCheck(canceled());
            continue;
        }
        const QVector3D n = plan.normal;
        QVector3D e = p + headLength * n;
        const bool conflict = plan.conflict;
        const QVector3D d = (p - e).normalized();
        if (e.z() < 0.0f) {
            e.setZ(0.0f);
            if (twoR > double(e.distanceToPoint(p)) || conflict)
                continue;
        } else if (conflict) {
            continue;
        }
        if (d.z() <= 0.0f)
            continue;
        const float headLen = p.distanceToPoint(e);
        if (double(headLen) <= shortest)
            continue;

        auto t = RecordPtr::create();
        t->type = Record::SUPPORT_DATA_TOUCH_POINT;
        t->startPoint = p;
        t->direction = d;
        t->startRadius = r;
        t->length = r;
        t->shape = shape;
        auto k = RecordPtr::create();
        k->type = Record::SUPPORT_DATA_HEAD;
        k->startPoint = p;
        k->endPoint = e;
        k->direction = d;
        k->startRadius = headStart;
        k->endRadius = b;
        k->length = e.distanceToPoint(p);
        k->shape = shape;
        auto j = RecordPtr::create();
        j->type = Record::SUPPORT_DATA_JOINT;
        j->startPoint = e;
        j->startRadius = b;
        j->length = b;
        j->shape = shape;
        auto body = RecordPtr::create();
        body->type = Record::SUPPORT_DATA_BODY;
        body->startPoint = e;
        body->startRadius = b;
        body->endRadius = b;
        body->shape = shape;
        link(t, k);
        link(k, j);
        link(j, body);
        if (b > e.z())
            continue;
        m_records << t << k << j << body;
        cancelCheck(canceled());
    }
}

QVector3D KivoCreateSupportStrategy::InterSectionOfDoubleCone(QVector3D a, QVector3D p)
{
    const double d = double(a.distanceToPoint(p));
    const double h = 1.732 * d;
    const float heights = a.z() + p.z();
    QVector3D m;
    m.setZ(float((double(heights) - h) * 0.5));
    const double t = double(a.z()) - double(m.z());
    if (h > 0.0) {
        m.setX(float(double(a.x()) + (double(p.x()) - double(a.x())) * t / h));
        m.setY(float(double(a.y()) + (double(p.y()) - double(a.y())) * t / h));
    } else {
        m.setX(a.x());
        m.setY(a.y());
    }
    return m;
}

bool KivoCreateSupportStrategy::canCollision(const RecordPtr& a, const RecordPtr& b)
{
    bool conflict = false;
    isConflict(a->startPoint, a->endPoint, float(2.4 * double(a->startRadius)), conflict,
               KivoConflictVisitor::ORTHO_MODE);
    if (conflict)
        return false;
    isConflict(b->startPoint, b->endPoint, float(2.4 * double(b->startRadius)), conflict,
               KivoConflictVisitor::ORTHO_MODE);
    return !conflict;
}

void KivoCreateSupportStrategy::makeTree()
{
    const KivoSupportSettings& param = m_settings;
    // Which bodies pair up never depends on a collision test (a body offered a merge is out
    // whatever the test says, and trunks never merge), so the pairs are chosen first, their
    // branches tested side by side, and the trunks made in pair order afterwards.
    struct Pair
    {
        RecordPtr a, b;
        QVector3D m;
        QVector3D remembered[2];
        bool clear = false;
    };
    std::vector<Pair> pairs;
    for (int i = 0; i < m_records.size(); ++i) {
        const RecordPtr a = m_records[i];
        if (!eligible(a) || a->startPoint.z() < 5.0f)
            continue;
        a->merged = true;
        const QVector3D pa = a->startPoint;
        float limit = float(2.3 * double(param.pointSpace));
        RecordPtr partner;
        for (int j = i + 1; j < m_records.size(); ++j) {
            const RecordPtr& b = m_records[j];
            if (!eligible(b))
                continue;
            const float distance = pa.distanceToPoint(b->startPoint);
            if (limit > distance) {
                partner = b;
                limit = distance;
            }
        }
        if (!partner)
            continue;
        partner->merged = true;
        const float f = param.footHeight;
        const QVector3D m = InterSectionOfDoubleCone(pa, partner->startPoint);
        if (3.0f * f > m.z())
            continue;
        Pair pair;
        pair.a = a;
        pair.b = partner;
        pair.m = m;
        const RecordPtr both[2] = {a, partner};
        for (int k = 0; k < 2; ++k) {
            Record& x = *both[k];
            pair.remembered[k] = x.endPoint;
            x.direction = (m - x.startPoint).normalized();
            x.endPoint = m + x.direction * (x.startRadius * 0.3f);
            x.length = m.distanceToPoint(x.startPoint);
        }
        pairs.push_back(pair);
    }

    m_probe.forEachTest(int(pairs.size()),
                        [&](int k) { pairs[size_t(k)].clear = canCollision(pairs[size_t(k)].a, pairs[size_t(k)].b); });

    for (const Pair& pair : pairs) {
        if (pair.clear) {
            const QVector3D m = pair.m;
            auto c = RecordPtr::create();
            c->type = Record::SUPPORT_DATA_BODY;
            c->merged = false;
            c->startRadius = param.bodyRadius;
            c->endRadius = c->startRadius;
            c->startPoint = m;
            c->endPoint = QVector3D(m.x(), m.y(), 0.0f);
            c->shape = param.shape;
            c->length = m.distanceToPoint(c->endPoint);
            link(pair.a, c);
            link(pair.b, c);
            m_records.append(c);
            cancelCheck(canceled());
        } else {
            const RecordPtr both[2] = {pair.a, pair.b};
            for (int k = 0; k < 2; ++k) {
                Record& x = *both[k];
                const QVector3D e = pair.remembered[k];
                x.direction = (e - x.startPoint).normalized();
                x.endPoint = e + x.direction * (x.startRadius * 0.3f);
                x.length = e.distanceToPoint(x.startPoint);
            }
        }
    }
}

void KivoCreateSupportStrategy::rotateSupport(QVector3D start, QVector3D& out, float angle)
{
    const QVector3D centre((m_modelBox[0] + m_modelBox[3]) * 0.5f, (m_modelBox[1] + m_modelBox[4]) * 0.5f, 0.0f);
    const QVector3D u = QVector3D(start.x() - centre.x(), start.y() - centre.y(), 0.0f).normalized();
    const QVector3D axis = QVector3D::crossProduct(QVector3D(0, 0, -1), u);
    const QQuaternion rotation = QQuaternion::fromAxisAndAngle(axis, angle);
    QMatrix4x4 matrix;
    matrix.rotate(rotation);
    const QVector3D v = matrix * QVector3D(0, 0, -1);
    QVector3D hit;
    if (KivoGeometryUtils::getPlaneLineIntersection(QVector4D(0, 0, 1, 0), start, start + 1000.0f * v, hit))
        out = hit;
}

void KivoCreateSupportStrategy::removeInvalidSupport(RecordPtr& record)
{
    RecordPtr from = record;
    const RecordPtr next = record->nextSupport();
    if (next) {
        if (next->presSupports.size() == 1) {
            from = next;
        } else if (next->presSupports.size() == 2) {
            for (int i = 0; i < next->presSupports.size(); ++i) {
                if (next->presSupports[i].data() == record.data()) {
                    next->presSupports.remove(i);
                    break;
                }
            }
        }
    }
    removeInvalidSupport(m_invalidRecords, from);
}

void KivoCreateSupportStrategy::removeInvalidSupport(QList<RecordPtr>& list, const RecordPtr& record)
{
    for (const RecordPtr& above : qAsConst(record->presSupports)) {
        m_invalidRecords.append(above);
        removeInvalidSupport(list, above);
    }
    m_invalidRecords.append(record);
}

KivoCreateSupportStrategy::WayDown KivoCreateSupportStrategy::castWayDown(const QVector3D& top, float radius)
{
    const float plumbZ = float(double(m_settings.footHeight) + 0.001);
    const QVector3D direction = (QVector3D(top.x(), top.y(), plumbZ) - top).normalized();
    WayDown ray;
    ray.point = top + direction * top.z();
    getIntersection(top, direction, float(2.4 * double(radius)), top.z(), ray.invalid, ray.hit, ray.point, ray.normal,
                    KivoIntersectFaceVisitor::ORTHO_MODE);
    return ray;
}

bool KivoCreateSupportStrategy::footing(const QVector3D& top, float radius, const WayDown& ray, bool& onModel,
                                        QVector3D& seat)
{
    onModel = false;
    if (ray.invalid)
        return false;
    const KivoSupportSettings& param = m_settings;
    const float r = param.touchPointRadius;
    if (!ray.hit || ray.point.z() <= r)
        return true;
    // The seat's head stands plumb. On a sloped seat its cone and the joint ball above it would
    // sink into the slope, so the seat is lifted until both clear the face's plane; the touch
    // ball still reaches the face, being wider than the cone's tip.
    const float headLength = param.headLength;
    const float tip = r * param.touchHeadRate;
    const float b = param.bodyRadius;
    // The seat on the face at `ground`, false when nothing may stand there.
    const auto seatOn = [&](const QVector3D& ground, const QVector3D& normal, QVector3D& at) {
        const float nz = normal.z();
        float lift = 0.0f;
        if (nz > 0.0f && nz < 1.0f) {
            const float slope = std::sqrt(1.0f - nz * nz) / nz;
            lift = std::max({0.0f, tip * slope, b / nz - headLength});
        }
        at = ground + QVector3D(0, 0, lift);
        // A seat closer below the body than a head's length would put the body's lower end above
        // its top: the body would climb back through the model it hangs from.
        const bool climbs = at.z() + headLength >= top.z();
        return nz >= kSeatNormalZ && param.internalSupport && !climbs;
    };
    const auto clear = [&](const QVector3D& at) {
        bool blocked = false;
        isConflict(top, at + QVector3D(0, 0, headLength), float(2.4 * double(radius)), blocked,
                   KivoConflictVisitor::ORTHO_MODE);
        return !blocked;
    };
    QVector3D ground = ray.point;
    QVector3D normal = ray.normal;
    ontoSurface(top.z(), ground, normal);
    // The ray's hit may lie off the body's plumb line by up to the ray's half-width on each axis
    // (it is where the ray's width first saw a face), and a body leaning to it from not far above
    // runs almost flat: its upper joint ball then hangs below it and the printer starts that
    // ball's underside in the air. Where the surface straight below the body's top takes a seat,
    // the body stands there plumb.
    QVector3D plumb(top.x(), top.y(), ground.z());
    QVector3D plumbNormal;
    if (QVector2D(plumb - ground).length() > 0.01f && ontoSurface(top.z(), plumb, plumbNormal)
        && seatOn(plumb, plumbNormal, seat) && clear(seat)) {
        onModel = true;
        return true;
    }
    if (!seatOn(ground, normal, seat))
        return false;
    // Else the body leans to the seat, never flatter than 45 degrees (the knee's lean; flatter,
    // the joint ball hangs below it): the way down to the seat's head is tested at its width.
    const QVector3D head = seat + QVector3D(0, 0, headLength);
    if (QVector2D(head - top).length() > top.z() - head.z())
        return false;
    onModel = true;
    return clear(seat);
}

bool KivoCreateSupportStrategy::findKnee(const QVector3D& top, float radius, const QVector3D& outward, QVector3D& knee,
                                         bool& onModel, QVector3D& seat)
{
    const KivoSupportSettings& param = m_settings;
    // Low enough knees would leave no room for a foot under them.
    const float lowest = param.footHeight + param.headLength;
    // Out to twice the spacing: farther, a support of its own would do better.
    const int steps = std::max(1, int(2.0f * param.pointSpace));
    QVector3D out(outward.x(), outward.y(), 0.0f);
    if (out.lengthSquared() < 1e-6f)
        out = QVector3D(1, 0, 0);
    out.normalize();
    for (const float turn : {0.0f, 30.0f, -30.0f, 60.0f, -60.0f, 90.0f, -90.0f, 135.0f, -135.0f, 180.0f}) {
        const QVector3D h = QQuaternion::fromAxisAndAngle(QVector3D(0, 0, 1), turn).rotatedVector(out);
        for (int step = 1; step <= steps; ++step) {
            const QVector3D at = top + float(step) * (h + QVector3D(0, 0, -1));
            if (at.z() < lowest)
                break;
            // A longer lean only passes the same obstacle again.
            bool blocked = false;
            isConflict(top, at, float(2.4 * double(radius)), blocked, KivoConflictVisitor::ORTHO_MODE);
            if (blocked)
                break;
            if (footing(at, radius, castWayDown(at, radius), onModel, seat)) {
                knee = at;
                return true;
            }
        }
        cancelCheck(canceled());
    }
    return false;
}

void KivoCreateSupportStrategy::generateSupportFootTreeData()
{
    removeListed(m_records, m_invalidRecords);
    const KivoSupportSettings& param = m_settings;
    const float headLength = param.headLength;
    const float tilt = param.tiltAngle;
    const KivoSupportParam::SupportShape shape = param.shape;

    // Every lowest body's way down is known before the walk (the walk only adds records that are
    // no bodies, or a body under a knee that it stands at once), so the rays are cast side by side
    // first.
    QHash<Record*, int> rayOf;
    std::vector<RecordPtr> lowest;
    for (const RecordPtr& x : qAsConst(m_records)) {
        if (x->type == Record::SUPPORT_DATA_BODY && !x->nextSupport()) {
            rayOf.insert(x.data(), int(lowest.size()));
            lowest.push_back(x);
        }
    }
    std::vector<WayDown> rays(lowest.size());
    m_probe.forEachTest(int(lowest.size()), [&](int k) {
        const Record& x = *lowest[size_t(k)];
        rays[size_t(k)] = castWayDown(x.startPoint, x.startRadius);
    });

    const QVector3D centre((m_modelBox[0] + m_modelBox[3]) * 0.5f, (m_modelBox[1] + m_modelBox[4]) * 0.5f, 0.0f);
    // Stands one lowest body on the plate or on the model, leaning out to a knee first when the
    // way straight down is blocked; false when it finds no way down.
    const auto stand = [&](RecordPtr x, const WayDown& ray) {
        x->endPoint = QVector3D(x->startPoint.x(), x->startPoint.y(), float(double(param.footHeight) + 0.001));
        x->direction = (x->endPoint - x->startPoint).normalized();
        x->length = x->endPoint.distanceToPoint(x->startPoint);

        bool onModel = false;
        QVector3D seat;
        if (!footing(x->startPoint, x->startRadius, ray, onModel, seat)) {
            // Blocked straight down (a wall, a face too steep to stand on, the model beside
            // the body): the body leans out to a knee from which a body goes down, away from
            // the model as its head points, or from the model's middle for a plumb head.
            QVector3D outward = x->startPoint - centre;
            for (RecordPtr above = x; !above->presSupports.isEmpty();) {
                above = above->presSupports.first();
                if (above->type == Record::SUPPORT_DATA_HEAD) {
                    const QVector3D along = above->endPoint - above->startPoint;
                    if (QVector2D(along.x(), along.y()).length() > 0.2f * along.length())
                        outward = along;
                    break;
                }
            }
            QVector3D knee;
            if (!findKnee(x->startPoint, x->startRadius, outward, knee, onModel, seat))
                return false;
            x->direction = (knee - x->startPoint).normalized();
            x->endPoint = knee + x->direction * (x->startRadius * 0.3f);
            x->length = knee.distanceToPoint(x->startPoint);
            auto below = RecordPtr::create();
            below->type = Record::SUPPORT_DATA_BODY;
            below->startRadius = x->startRadius;
            below->endRadius = x->startRadius;
            below->startPoint = knee;
            below->endPoint = QVector3D(knee.x(), knee.y(), float(double(param.footHeight) + 0.001));
            below->direction = QVector3D(0, 0, -1);
            below->length = below->endPoint.distanceToPoint(knee);
            below->shape = shape;
            link(x, below);
            m_records.append(below);
            x = below;
        }
        if (onModel) {
            auto mt = RecordPtr::create();
            mt->type = Record::SUPPORT_DATA_MODEL_TOUCH_POINT;
            mt->startPoint = seat;
            mt->startRadius = param.touchPointRadius;
            mt->shape = shape;
            auto mh = RecordPtr::create();
            mh->type = Record::SUPPORT_DATA_MODEL_HEAD;
            mh->direction = QVector3D(0, 0, -1);
            mh->startPoint = seat;
            mh->endPoint = seat - mh->direction * headLength;
            mh->startRadius = param.touchPointRadius * param.touchHeadRate;
            mh->endRadius = param.bodyRadius;
            mh->length = headLength;
            mh->shape = shape;
            auto mj = RecordPtr::create();
            mj->type = Record::SUPPORT_DATA_MODEL_JOINT;
            mj->startPoint = mh->endPoint;
            mj->startRadius = param.bodyRadius;
            mj->shape = shape;
            x->endPoint = mh->endPoint;
            x->length = x->startPoint.distanceToPoint(x->endPoint);
            x->direction = (x->endPoint - x->startPoint).normalized();
            link(x, mj);
            link(mj, mh);
            link(mh, mt);
            m_records << mh << mt << mj;
            return true;
        }
        QVector3D out(0, 0, 0);
        rotateSupport(x->startPoint, out, tilt);
        x->endPoint = QVector3D(out.x(), out.y(), float(double(param.footHeight) + 0.001));
        x->direction = (x->endPoint - x->startPoint).normalized();
        x->length = x->endPoint.distanceToPoint(x->startPoint);
        auto foot = RecordPtr::create();
        foot->type = Record::SUPPORT_DATA_FOOT;
        foot->startPoint = QVector3D(x->endPoint.x(), x->endPoint.y(), x->endPoint.z() + 0.001f);
        foot->endPoint = QVector3D(x->endPoint.x(), x->endPoint.y(), 0.0f);
        foot->startRadius = param.bodyRadius;
        foot->endRadius = foot->startRadius;
        foot->direction = (foot->endPoint - foot->startPoint).normalized();
        foot->length = foot->endPoint.distanceToPoint(foot->startPoint);
        foot->baseStyle = param.baseStyle;
        foot->shape =
            foot->baseStyle == KivoSupportParam::BASE_STYLE_POINT ? shape : KivoSupportParam::SUPPORT_SHAPE_ON_BASE;
        link(x, foot);
        m_records.append(foot);
        return true;
    };
    for (int i = 0; i < m_records.size(); ++i) {
        RecordPtr x = m_records[i];
        x->merged = false;
        if (x->type == Record::SUPPORT_DATA_BODY && !x->nextSupport() && rayOf.contains(x.data())
            && !stand(x, rays[size_t(rayOf.value(x.data()))])) {
            // A trunk is lower than the bodies it joins, and may find no way down where they
            // would (a face of the model too close below it for a seat): the bodies get their
            // own ways down back. Whatever still finds none goes with the touch points above it.
            const QVector<RecordPtr> branches = x->presSupports;
            const bool trunk = branches.size() == 2
                && std::all_of(branches.cbegin(), branches.cend(),
                               [](const RecordPtr& b) { return b->type == Record::SUPPORT_DATA_BODY; });
            if (!trunk) {
                removeInvalidSupport(x);
            } else {
                x->presSupports.clear();
                m_invalidRecords.append(x);
                for (RecordPtr branch : branches) {
                    branch->nextSupportLink.clear();
                    if (!stand(branch, castWayDown(branch->startPoint, branch->startRadius)))
                        removeInvalidSupport(branch);
                }
            }
        }
        cancelCheck(canceled());
    }
    removeListed(m_records, m_invalidRecords);
}
