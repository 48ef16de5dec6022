/*
 * Binds the shader program before handing it to the render visitor, if the state has one;
 * cloneType() yields an attribute without a program.
 */
#include "KivoProgram.h"

#include "KivoRenderSceneVistor.h"
#include "KivoState.h"

KivoProgram::KivoProgram() = default;

QSharedPointer<KivoStateAttribute> KivoProgram::cloneType() const
{
    return QSharedPointer<KivoProgram>::create();
}

void KivoProgram::apply(KivoState& state) const
{
    if (!m_shaderProgram)
        return;
    m_shaderProgram->bind();
    if (state.renderVistor)
        state.renderVistor->setShaderProgram(m_shaderProgram.data());
}
