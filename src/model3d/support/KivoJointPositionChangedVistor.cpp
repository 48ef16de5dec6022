/*
 * Overwrites the position of each joint the traversal reaches; apply() does not descend into the
 * joint's children.
 */
#include "KivoJointPositionChangedVistor.h"

#include "KivoSupportJoint.h"

KivoJointPositionChangedVistor::KivoJointPositionChangedVistor(QVector3D center)
    : KivoNodeVistor(VisitChildren)
    , m_center(center)
{
}

void KivoJointPositionChangedVistor::apply(KivoSupportJoint& node)
{
    node.setPosition(m_center);
}
