/*
 * Places a joint ball by its centre and presents it to visitors.
 */
#include "KivoSupportJoint.h"

#include "KivoNodeVistor.h"

KivoSupportJoint::KivoSupportJoint() = default;

KivoSupportJoint::KivoSupportJoint(QVector3D center, float radius)
    : m_radius(radius)
{
    // The centre is kept only as the node's position, so moving the node moves the ball.
    setPosition(center);
}

void KivoSupportJoint::accept(KivoNodeVistor& visitor)
{
    visitor.dispatch(*this);
}
