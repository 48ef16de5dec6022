/*
 * Spans a shared column mesh between two points. The constructor gets the mesh for the shape
 * through the director and hangs it below the node, then calcMatrix() derives the transform from
 * the stored points.
 */
#include "KivoSupportBody.h"

#include "KivoDirector.h"
#include "KivoNodeVistor.h"
#include "KivoSupportBodyBuilder.h"
#include "KivoSupportData.h"

#include <QQuaternion>

KivoSupportBody::KivoSupportBody(KivoSupportParam::SupportShape shape, QVector3D start, QVector3D end, float radius)
    : m_startPoint(start)
    , m_endPoint(end)
    , m_diameter(2.0f * radius)
    , m_shape(shape)
{
    const QSharedPointer<KivoSupportBodyBuilder> builder = QSharedPointer<KivoSupportBodyBuilder>::create();
    addChild(KivoDirector(builder.data()).StartMakeSupport(m_shape));
    calcMatrix();
}

void KivoSupportBody::accept(KivoNodeVistor& visitor)
{
    visitor.dispatch(*this);
}

void KivoSupportBody::calcMatrix()
{
    const QVector3D axis = m_startPoint - m_endPoint;
    const float length = axis.length();
    setScale(QVector3D(m_diameter, m_diameter, length));
    // Only directions count here; coinciding points give two zero vectors and leave the column
    // unturned.
    setAttitude(QQuaternion::rotationTo(QVector3D(0.0f, 0.0f, length), axis));
    setPosition((m_startPoint + m_endPoint) / 2.0f);
}
