#pragma once
#include "KivoStateAttribute.h"

#include <qopengl.h>

// Blending factors while GL_BLEND is on. The alpha pair is kept but only the RGB pair is sent:
// glBlendFunc applies it to alpha as well.
class BlendFunc : public KivoStateAttribute
{
public:
    BlendFunc();
    BlendFunc(unsigned int source, unsigned int destination);

    QSharedPointer<KivoStateAttribute> cloneType() const override;
    Type getType() const override { return TypeBlendFunc; }
    void apply(KivoState& state) const override;

    // Source into both source factors, destination into both destination factors.
    void setFunction(unsigned int source, unsigned int destination);
    void setFunction(unsigned int sourceRGB, unsigned int destinationRGB, unsigned int sourceAlpha,
                     unsigned int destinationAlpha);

    void setSource(unsigned int source);
    unsigned int getSource() const { return m_sourceRGB; }
    void setDestination(unsigned int destination);
    unsigned int getDestination() const { return m_destinationRGB; }

    void setSourceRGB(unsigned int factor) { m_sourceRGB = factor; }
    unsigned int getSourceRGB() const { return m_sourceRGB; }
    void setSourceAlpha(unsigned int factor) { m_sourceAlpha = factor; }
    unsigned int getSourceAlpha() const { return m_sourceAlpha; }
    void setDestinationRGB(unsigned int factor) { m_destinationRGB = factor; }
    unsigned int getDestinationRGB() const { return m_destinationRGB; }
    void setDestinationAlpha(unsigned int factor) { m_destinationAlpha = factor; }
    unsigned int getDestinationAlpha() const { return m_destinationAlpha; }

private:
    unsigned int m_sourceRGB = GL_SRC_ALPHA;
    unsigned int m_destinationRGB = GL_ONE_MINUS_SRC_ALPHA;
    unsigned int m_sourceAlpha = GL_SRC_ALPHA;
    unsigned int m_destinationAlpha = GL_ONE_MINUS_SRC_ALPHA;
};
