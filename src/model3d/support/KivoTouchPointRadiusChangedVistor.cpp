/*
 * Carries one radius to a touch-point node, whose setRadius stores it and rescales the ball.
 */
#include "KivoTouchPointRadiusChangedVistor.h"

#include "KivoTouchSupportInstance.h"

KivoTouchPointRadiusChangedVistor::KivoTouchPointRadiusChangedVistor(float radius)
    : KivoNodeVistor(VisitChildren)
    , m_radius(radius)
{
}

void KivoTouchPointRadiusChangedVistor::apply(KivoTouchSupportInstance& node)
{
    node.setRadius(m_radius);
}
