/*
 * Presents a foot node to visitors as its own type.
 */
#include "KivoSupportFoot.h"

#include "KivoNodeVistor.h"

KivoSupportFoot::KivoSupportFoot() = default;

KivoSupportFoot::KivoSupportFoot(KivoSupportParam::SupportShape shape, QVector3D start, QVector3D end,
                                 float radius)
    : m_shape(shape)
    , m_axis(end - start)
    , m_radius(radius)
{
    setPosition(start);
}

void KivoSupportFoot::accept(KivoNodeVistor& visitor)
{
    // The override is needed because the inherited accept() would pass the foot on as a plain
    // KivoSupportInstance.
    visitor.dispatch(*this);
}
