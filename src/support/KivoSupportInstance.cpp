/*
 * Passes a plain support node to a visitor; the part kinds override accept() to pass their own
 * type.
 */
#include "KivoSupportInstance.h"

#include "KivoNodeVistor.h"

KivoSupportInstance::KivoSupportInstance() = default;

void KivoSupportInstance::accept(KivoNodeVistor& visitor)
{
    visitor.dispatch(*this);
}
