#include "KivoSupportBase.h"

#include "KivoNodeVistor.h"

KivoSupportBase::KivoSupportBase() = default;

void KivoSupportBase::accept(KivoNodeVistor& visitor)
{
    visitor.dispatch(*this);
}
