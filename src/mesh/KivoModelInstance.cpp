/*
 * Transform node that passes itself to visitors and invalidates its bound when mirroring changes.
 */
#include "KivoModelInstance.h"

#include "KivoNodeVistor.h"

KivoModelInstance::KivoModelInstance() = default;

void KivoModelInstance::accept(KivoNodeVistor& visitor)
{
    visitor.dispatch(*this);
}

void KivoModelInstance::setMirrorFlag(int flag)
{
    m_mirrorFlag = flag;
    dirtyBound();
}
