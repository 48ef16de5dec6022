/*
 * Sets one stored radius on each joint the traversal reaches, without descending into the joint's
 * children.
 */
#include "KivoJointRadiusChangedVistor.h"

#include "KivoSupportJoint.h"

KivoJointRadiusChangedVistor::KivoJointRadiusChangedVistor(float radius)
    : KivoNodeVistor(VisitChildren)
    , m_radius(radius)
{
}

void KivoJointRadiusChangedVistor::apply(KivoSupportJoint& node)
{
    node.setRadius(m_radius);
}
