/*
 * Places a touch-point ball by its centre and presents it to visitors.
 */
#include "KivoTouchSupportInstance.h"

#include "KivoNodeVistor.h"

KivoTouchSupportInstance::KivoTouchSupportInstance() = default;

KivoTouchSupportInstance::KivoTouchSupportInstance(QVector3D center, float radius)
    : m_radius(radius)
{
    // getCenter() reads this position back, so no second copy of the centre can drift from it.
    setPosition(center);
}

void KivoTouchSupportInstance::accept(KivoNodeVistor& visitor)
{
    visitor.dispatch(*this);
}
