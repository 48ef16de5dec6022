#pragma once
#include "KivoStateAttribute.h"

#include <qopengl.h>

// Stencil test function, operations and write mask while GL_STENCIL_TEST is on; the outline and
// the rotation gizmo mark pixels in one pass and test them in the next.
class KivoStencil : public KivoStateAttribute
{
public:
    KivoStencil();

    QSharedPointer<KivoStateAttribute> cloneType() const override;
    Type getType() const override { return TypeStencil; }
    void apply(KivoState& state) const override;

    void setFunction(unsigned int function, int reference, unsigned int mask);
    void setFunction(unsigned int function) { m_function = function; }
    unsigned int getFunction() const { return m_function; }
    void setReference(int reference) { m_reference = reference; }
    int getReference() const { return m_reference; }
    void setMask(unsigned int mask) { m_mask = mask; }
    unsigned int getMask() const { return m_mask; }

    // What happens to the stored value when the stencil test fails, when the depth test fails,
    // and when both pass.
    void setOperation(unsigned int stencilFail, unsigned int depthFail, unsigned int depthPass);
    unsigned int getStencilFailOperation() const { return m_stencilFail; }
    unsigned int getDepthFailOperation() const { return m_depthFail; }
    unsigned int getDepthPassOperation() const { return m_depthPass; }

    void setWriteMask(unsigned int mask) { m_writeMask = mask; }
    unsigned int getWriteMask() const { return m_writeMask; }

private:
    unsigned int m_function = GL_ALWAYS;
    int m_reference = 0;
    unsigned int m_mask = 0xFFFFFFFFu;
    unsigned int m_stencilFail = GL_KEEP;
    unsigned int m_depthFail = GL_KEEP;
    unsigned int m_depthPass = GL_KEEP;
    unsigned int m_writeMask = 0xFFFFFFFFu;
};
