/*
 * Stands a shared foot mesh upright between two points. Constructor and setData() both hang the
 * mesh below the node and finish with calcMatrix().
 */
#include "KivoSupportFoot.h"

#include "KivoDirector.h"
#include "KivoNodeVistor.h"
#include "KivoSupportData.h"
#include "KivoSupportFootBuilder.h"

KivoSupportFoot::KivoSupportFoot(KivoSupportParam::SupportShape shape, QVector3D start, QVector3D end, float radius)
    : m_startPoint(start)
    , m_endPoint(end)
    , m_diameter(2.0f * radius)
    , m_shape(shape)
{
    const QSharedPointer<KivoSupportFootBuilder> builder = QSharedPointer<KivoSupportFootBuilder>::create();
    m_data = KivoDirector(builder.data()).StartMakeSupport(m_shape);
    addChild(m_data);
    calcMatrix();
}

void KivoSupportFoot::accept(KivoNodeVistor& visitor)
{
    visitor.dispatch(*this);
}

void KivoSupportFoot::calcMatrix()
{
    setScale(QVector3D(m_diameter, m_diameter, (m_startPoint - m_endPoint).length()));
    setPosition((m_startPoint + m_endPoint) / 2.0f);
}

void KivoSupportFoot::setData(const QSharedPointer<KivoSupportData>& mesh)
{
    // With heights 10 and 0, a node moved to (5, 6, 9) gets the points (5, 6, 10) and (5, 6, 0);
    // calcMatrix() then puts it at (5, 6, 5).
    const QVector3D at = getPosition();
    m_startPoint.setX(at.x());
    m_startPoint.setY(at.y());
    m_endPoint.setX(at.x());
    m_endPoint.setY(at.y());
    removeChild(m_data);
    m_data = mesh;
    addChild(m_data);
    calcMatrix();
}
