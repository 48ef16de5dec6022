/*
 * Sends the stored hint with glHint(). A default-built Hint has target 0, so applying it does
 * nothing until a target is set.
 */
#include "Hint.h"

Hint::Hint() = default;

Hint::Hint(unsigned int target, unsigned int mode) : m_target(target), m_mode(mode) {}

QSharedPointer<KivoStateAttribute> Hint::cloneType() const
{
    return QSharedPointer<Hint>::create(m_target, static_cast<unsigned int>(GL_DONT_CARE));
}

void Hint::apply(KivoState&) const
{
    if (m_target != 0 && m_mode != 0)
        glHint(m_target, m_mode);
}
