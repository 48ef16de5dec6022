/*
 * Keeps the blend factors as a state attribute and hands them to OpenGL when applied. The
 * two-argument constructor and setFunction() go through setSource() and setDestination(), which
 * make the RGB and alpha factors equal; the four-argument form lets them differ.
 */
#include "BlendFunc.h"

BlendFunc::BlendFunc() = default;

BlendFunc::BlendFunc(unsigned int source, unsigned int destination)
{
    setFunction(source, destination);
}

QSharedPointer<KivoStateAttribute> BlendFunc::cloneType() const
{
    // The clone starts with the default factors, not with this object's.
    return QSharedPointer<BlendFunc>::create();
}

void BlendFunc::apply(KivoState&) const
{
    glBlendFunc(m_sourceRGB, m_destinationRGB);
}

void BlendFunc::setFunction(unsigned int source, unsigned int destination)
{
    setSource(source);
    setDestination(destination);
}

void BlendFunc::setFunction(unsigned int sourceRGB, unsigned int destinationRGB, unsigned int sourceAlpha,
                            unsigned int destinationAlpha)
{
    m_sourceRGB = sourceRGB;
    m_destinationRGB = destinationRGB;
    m_sourceAlpha = sourceAlpha;
    m_destinationAlpha = destinationAlpha;
}

void BlendFunc::setSource(unsigned int source)
{
    m_sourceRGB = source;
    m_sourceAlpha = source;
}

void BlendFunc::setDestination(unsigned int destination)
{
    m_destinationRGB = destination;
    m_destinationAlpha = destination;
}
