/*
 * Makes a ball node by placing and scaling it, then hanging the builder's mesh under it.
 */
#include "KivoSupportJoint.h"

#include "KivoDirector.h"
#include "KivoNodeVistor.h"
#include "KivoSupportData.h"
#include "KivoSupportJointBuilder.h"

KivoSupportJoint::KivoSupportJoint(QVector3D center, float radius)
{
    setPosition(center);
    setRadius(radius);
    // The director gets only a bare pointer, so this local must live until StartMakeSupport
    // returns.
    const QSharedPointer<KivoSupportJointBuilder> builder = QSharedPointer<KivoSupportJointBuilder>::create();
    addChild(KivoDirector(builder.data()).StartMakeSupport(KivoSupportParam::SUPPORT_SHAPE_PLUS));
}

void KivoSupportJoint::accept(KivoNodeVistor& visitor)
{
    visitor.dispatch(*this);
}

void KivoSupportJoint::setRadius(float radius)
{
    m_radius = radius;
    setScale(QVector3D(radius, radius, radius));
}
