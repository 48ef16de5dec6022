/*
 * Passes the stored face choice to glCullFace(); clones start at BACK.
 */
#include "CullFace.h"

CullFace::CullFace(Mode mode) : m_mode(mode) {}

QSharedPointer<KivoStateAttribute> CullFace::cloneType() const
{
    return QSharedPointer<CullFace>::create();
}

void CullFace::apply(KivoState&) const
{
    glCullFace(m_mode);
}
