/*
 * Lets visitors reach a support node and, while it is shown, the mesh below it.
 */
#include "KivoSupportInstance.h"

#include "KivoNodeVistor.h"
#include "KivoSupportTreeData.h"

KivoSupportInstance::KivoSupportInstance() = default;

KivoSupportInstance::~KivoSupportInstance() = default;

void KivoSupportInstance::accept(KivoNodeVistor& visitor)
{
    // `*this` has the base type here, so a part class overrides accept to be dispatched as itself.
    visitor.dispatch(*this);
}

void KivoSupportInstance::traverse(KivoNodeVistor& visitor)
{
    if (m_showState == SHOW_STATE_SHOWN)
        KivoPositionAttitudeTransfrom::traverse(visitor);
}

void KivoSupportInstance::setShowState(bool shown)
{
    if (shown)
        m_showState = SHOW_STATE_SHOWN;
}
