// Scene nodes and the base from a model's support records: the last step of a generation and the
// whole of a rebuild from a project file, which uses KivoCreateSupportStrategy for this alone
// (setCurrentModel, setTreeDataList, setTaskCanceled, GenerateSupportsFromTreeData). It stands
// apart from the steps that make the records because it asks nothing of the model's geometry:
// it turns each record into the node a factory builds for it and hangs the nodes under the
// container, so it runs without an OpenGL context.
#include "KivoCreateSupportStrategy.h"

#include "KivoCreateSupports.h"
#include "KivoGroup.h"
#include "KivoModelInstance.h"
#include "KivoSupportFactory.h"
#include "KivoSupportInstance.h"
#include "KivoSupportParam.h"
#include "KivoSupportTreeData.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

void KivoCreateSupportStrategy::GenerateSupportsFromTreeData(KivoSupportFactory* factory, bool baseFromParameters)
{
    // No test follows: the grid's memory serves the support parts built next.
    m_probe.release();
#ifdef __GLIBC__
    // What the steps freed lies in the heap among blocks still in use, so the allocator keeps it
    // resident; the parts' meshes do not fill it again. Handed back, it stops counting against
    // the process from here on (5 MB on the scanned bunny).
    malloc_trim(0);
#endif
    // Touch balls belong at the container's front. Inserting each at index 0 would move every
    // child already there (quadratic in the support count), so the nodes are collected and the
    // container is filled once, in the same final order.
    m_pendingFront.clear();
    m_pendingBack.clear();
    m_collecting = true;
    for (const QSharedPointer<KivoSupportTreeData>& record : qAsConst(m_records)) {
        strategyGenerateSupport(record, factory);
        if (canceled()) {
            m_collecting = false;
            throw KivoCreateSupports::SUPPORT_WORK_CANCELED;
        }
    }
    m_collecting = false;
    if (m_container->getNumChildren() == 0) {
        for (auto it = m_pendingFront.crbegin(); it != m_pendingFront.crend(); ++it)
            m_container->addChild(*it);
    } else {
        for (const QSharedPointer<KivoSupportInstance>& node : qAsConst(m_pendingFront))
            m_container->insertChild(node);
    }
    for (const QSharedPointer<KivoSupportInstance>& node : qAsConst(m_pendingBack))
        m_container->addChild(node);
    m_pendingFront.clear();
    m_pendingBack.clear();
    generateSupportBase(factory, baseFromParameters);
}

void KivoCreateSupportStrategy::attach(const QSharedPointer<KivoSupportInstance>& node,
                                       const QSharedPointer<KivoSupportTreeData>& record, bool front)
{
    if (m_collecting)
        (front ? m_pendingFront : m_pendingBack).append(node);
    else if (front)
        m_container->insertChild(node);
    else
        m_container->addChild(node);
    record->supportInstanceLink = node;
    node->setTreeRelation(record);
    node->setInstance(m_currentModel);
    node->setIndex(m_instanceList->size());
    m_instanceList->append(node);
}

void KivoCreateSupportStrategy::strategyGenerateSupport(const QSharedPointer<KivoSupportTreeData>& record,
                                                        KivoSupportFactory* factory)
{
    typedef KivoSupportTreeData R;
    R& r = *record;
    r.merged = true;
    switch (r.type) {
    case R::SUPPORT_DATA_TOUCH_POINT:
    case R::SUPPORT_DATA_MODEL_TOUCH_POINT:
        attach(factory->createSupportTouchPointInstance(r.startPoint, r.startRadius), record, true);
        break;
    case R::SUPPORT_DATA_HEAD:
    case R::SUPPORT_DATA_MODEL_HEAD:
        attach(factory->createSupportHeadInstance(r.startPoint, r.endPoint, r.startRadius, r.endRadius), record, false);
        break;
    case R::SUPPORT_DATA_JOINT:
    case R::SUPPORT_DATA_MODEL_JOINT:
        attach(factory->createSupportJointInstance(r.startPoint, r.startRadius), record, false);
        break;
    case R::SUPPORT_DATA_BODY:
        attach(factory->createSupportBodyInstance(r.shape, r.startPoint, r.endPoint, r.startRadius), record, false);
        break;
    case R::SUPPORT_DATA_FOOT:
        attach(factory->createSupportFootInstance(r.shape, r.startPoint, r.endPoint, r.startRadius), record, false);
        break;
    case R::SUPPORT_DATA_CONNECTION:
        attach(factory->createSupportConnectionInstance(r.shape, r.startPoint, r.endPoint, r.startRadius, r.endRadius),
               record, false);
        break;
    case R::SUPPORT_DATA_LITTLE: {
        // A thin support of its own between its two points: ball, body, ball at a quarter of the
        // start radius, with two ball records of the end radius chained around the little record.
        const float thin = r.startRadius * 0.25f;
        const QSharedPointer<KivoSupportInstance> upperBall =
            factory->createSupportTouchPointInstance(r.startPoint, thin);
        const QSharedPointer<KivoSupportInstance> body =
            factory->createSupportBodyInstance(r.shape, r.startPoint, r.endPoint, thin);
        const QSharedPointer<KivoSupportInstance> lowerBall =
            factory->createSupportTouchPointInstance(r.endPoint, thin);
        const QSharedPointer<R> upper = QSharedPointer<R>::create();
        upper->type = R::SUPPORT_DATA_TOUCH_POINT;
        upper->startPoint = upper->endPoint = r.startPoint;
        upper->startRadius = upper->endRadius = r.endRadius;
        const QSharedPointer<R> lower = QSharedPointer<R>::create();
        lower->type = R::SUPPORT_DATA_MODEL_TOUCH_POINT;
        lower->startPoint = lower->endPoint = r.endPoint;
        lower->startRadius = lower->endRadius = r.endRadius;
        upper->nextSupportLink = record;
        r.presSupports.append(upper);
        r.nextSupportLink = lower;
        lower->presSupports.append(record);
        attach(upperBall, upper, false);
        attach(body, record, false);
        attach(lowerBall, lower, false);
        break;
    }
    default:
        // Fresh records, bases and unknown types make no node.
        break;
    }
}

void KivoCreateSupportStrategy::generateSupportBase(KivoSupportFactory* factory, bool baseFromParameters)
{
    typedef KivoSupportTreeData R;
    KivoSupportParam::BaseStyle style;
    float radius;
    float thickness;
    if (baseFromParameters) {
        const KivoSupportSettings& param = m_settings;
        style = param.baseStyle;
        radius = param.bodyRadius;
        thickness = float(double(param.footHeight) + 0.001);
    } else {
        QSharedPointer<R> stored;
        for (const QSharedPointer<R>& record : qAsConst(m_records)) {
            if (record->type == R::SUPPORT_DATA_BASE) {
                stored = record;
                break;
            }
        }
        if (!stored)
            return;
        style = stored->baseStyle;
        radius = stored->startRadius;
        thickness = stored->length;
    }

    if (style == KivoSupportParam::BASE_STYLE_POINT) {
        for (const QSharedPointer<R>& record : qAsConst(m_records))
            if (record->type == R::SUPPORT_DATA_FOOT)
                record->baseStyle = KivoSupportParam::BASE_STYLE_POINT;
        return;
    }
    QVector<QVector3D> points;
    for (const QSharedPointer<R>& record : qAsConst(m_records)) {
        if (record->type != R::SUPPORT_DATA_FOOT)
            continue;
        record->baseStyle = style;
        record->shape = KivoSupportParam::SUPPORT_SHAPE_ON_BASE;
        points.append(record->endPoint);
    }
    if (points.isEmpty())
        return;
    const QVector3D position = m_currentModel ? m_currentModel->getPosition() : QVector3D();
    const QSharedPointer<KivoSupportInstance> node =
        factory->createSupportBaseInstance(points, position, style, thickness, radius);
    const QSharedPointer<R> base = QSharedPointer<R>::create();
    base->type = R::SUPPORT_DATA_BASE;
    base->baseStyle = style;
    base->basePoints = points;
    base->startRadius = radius;
    base->length = thickness;
    // The base record is held by its node only; the manager and the writer reach it there.
    attach(node, base, false);
}
