/*
 * Keeps the stencil settings and hands them to OpenGL in apply(). The setters just store values,
 * so a change takes effect at the next apply().
 */
#include "KivoStencil.h"

KivoStencil::KivoStencil() = default;

QSharedPointer<KivoStateAttribute> KivoStencil::cloneType() const
{
    return QSharedPointer<KivoStencil>::create();
}

void KivoStencil::apply(KivoState&) const
{
    glStencilFunc(m_function, m_reference, m_mask);
    glStencilOp(m_stencilFail, m_depthFail, m_depthPass);
    // The write mask also limits glClear() on the stencil buffer for as long as it is in force.
    glStencilMask(m_writeMask);
}

void KivoStencil::setFunction(unsigned int function, int reference, unsigned int mask)
{
    m_function = function;
    m_reference = reference;
    m_mask = mask;
}

void KivoStencil::setOperation(unsigned int stencilFail, unsigned int depthFail, unsigned int depthPass)
{
    m_stencilFail = stencilFail;
    m_depthFail = depthFail;
    m_depthPass = depthPass;
}
