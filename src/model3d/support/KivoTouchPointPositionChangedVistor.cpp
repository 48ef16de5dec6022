/*
 * Carries one centre to a touch-point node and overwrites its position; apply does not descend
 * further.
 */
#include "KivoTouchPointPositionChangedVistor.h"

#include "KivoTouchSupportInstance.h"

KivoTouchPointPositionChangedVistor::KivoTouchPointPositionChangedVistor(QVector3D center)
    : KivoNodeVistor(VisitChildren)
    , m_center(center)
{
}

void KivoTouchPointPositionChangedVistor::apply(KivoTouchSupportInstance& node)
{
    node.setPosition(m_center);
}
