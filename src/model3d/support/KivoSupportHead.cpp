/*
 * Places a cone that is built to size for this one node. The constructor hands m_data and the
 * measures to a builder, then calculateMatrix() sets attitude and position; setData() swaps in
 * another mesh and ends with the same step.
 */
#include "KivoSupportHead.h"

#include "KivoDirector.h"
#include "KivoNodeVistor.h"
#include "KivoSupportData.h"
#include "KivoSupportHeadBuilder.h"

#include <QQuaternion>

KivoSupportHead::KivoSupportHead(QVector3D start, QVector3D end, float startRadius, float endRadius)
    : m_startCenter(start)
    , m_endCenter(end)
    , m_startRadius(startRadius)
    , m_endRadius(endRadius)
    , m_data(QSharedPointer<KivoSupportData>::create())
{
    KivoSupportHeadBuilder builder;
    builder.setUpCenter(start);
    builder.setDownCenter(end);
    builder.setUpRadius(startRadius);
    builder.setDownRadius(endRadius);
    builder.setSupportData(m_data);
    addChild(KivoDirector(&builder).StartMakeSupport(KivoSupportParam::SUPPORT_SHAPE_PLUS));
    calculateMatrix();
}

void KivoSupportHead::accept(KivoNodeVistor& visitor)
{
    visitor.dispatch(*this);
}

void KivoSupportHead::calculateMatrix()
{
    // Start (0, 0, 5) and end (0, 3, 1) give the axis (0, -3, 4) of length 5 and the midpoint (0,
    // 1.5, 3).
    const QVector3D axis = m_startCenter - m_endCenter;
    // Between two zero vectors (start on end) the rotation is the identity.
    setAttitude(QQuaternion::rotationTo(QVector3D(0.0f, 0.0f, axis.length()), axis));
    setPosition((m_startCenter + m_endCenter) / 2.0f);
}

void KivoSupportHead::setData(const QSharedPointer<KivoSupportData>& mesh)
{
    removeChild(m_data);
    m_data = mesh;
    addChild(m_data);
    calculateMatrix();
}
