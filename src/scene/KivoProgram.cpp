/*
 * Binds a shader program when this attribute is applied, and leaves the current binding alone if
 * it holds none.
 */
#include "KivoProgram.h"

#include "KivoState.h"

KivoProgram::KivoProgram() = default;

QSharedPointer<KivoStateAttribute> KivoProgram::cloneType() const
{
    return QSharedPointer<KivoProgram>::create();
}

void KivoProgram::apply(KivoState&) const
{
    if (!m_shaderProgram)
        return;
    m_shaderProgram->bind();
}
