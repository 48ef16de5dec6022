/*
 * Builds a body column from two end points and presents it to visitors as its own type.
 */
#include "KivoSupportBody.h"

#include "KivoNodeVistor.h"

KivoSupportBody::KivoSupportBody() = default;

KivoSupportBody::KivoSupportBody(KivoSupportParam::SupportShape shape, QVector3D start, QVector3D end,
                                 float radius)
    : m_shape(shape)
    , m_axis(end - start)
    , m_radius(radius)
{
    // With start (0,0,5) and end (0,0,20) the axis is (0,0,15), so endPoint() gives (0,0,20) while
    // the node is unturned.
    setPosition(start);
}

void KivoSupportBody::accept(KivoNodeVistor& visitor)
{
    visitor.dispatch(*this);
}
