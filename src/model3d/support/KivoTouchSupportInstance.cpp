/*
 * Makes a touch-point node whose position and scale alone set the ball's place and size, with the
 * builder's shared mesh as its child.
 */
#include "KivoTouchSupportInstance.h"

#include "KivoDirector.h"
#include "KivoNodeVistor.h"
#include "KivoSupportData.h"
#include "KivoSupportTouchPointBuilder.h"

KivoTouchSupportInstance::KivoTouchSupportInstance(QVector3D center, float radius)
{
    setPosition(center);
    setRadius(radius);
    // Keeps the builder alive while the director works through its bare pointer.
    const QSharedPointer<KivoSupportTouchPointBuilder> builder = QSharedPointer<KivoSupportTouchPointBuilder>::create();
    addChild(KivoDirector(builder.data()).StartMakeSupport(KivoSupportParam::SUPPORT_SHAPE_PLUS));
}

void KivoTouchSupportInstance::accept(KivoNodeVistor& visitor)
{
    visitor.dispatch(*this);
}

void KivoTouchSupportInstance::setRadius(float radius)
{
    m_radius = radius;
    // Only the node's scale changes, so other balls sharing the mesh keep their size.
    setScale(QVector3D(radius, radius, radius));
}
