/*
 * Sends the depth comparison, write mask and range together, so applying one Depth overwrites all
 * three settings.
 */
#include "Depth.h"

Depth::Depth(Function function, double zNear, double zFar, bool writeMask)
    : m_function(function), m_zNear(zNear), m_zFar(zFar), m_writeMask(writeMask)
{
}

QSharedPointer<KivoStateAttribute> Depth::cloneType() const
{
    // These are the constructor's defaults; this object's own settings are not carried over.
    return QSharedPointer<Depth>::create(LESS, 0.0, 1.0, true);
}

void Depth::apply(KivoState&) const
{
    glDepthFunc(m_function);
    glDepthMask(m_writeMask ? GL_TRUE : GL_FALSE);
    glDepthRange(m_zNear, m_zFar);
}

void Depth::setRange(double zNear, double zFar)
{
    m_zNear = zNear;
    m_zFar = zFar;
}
