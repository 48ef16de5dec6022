#include "KivoSupportFoot.h"

#include "KivoNodeVistor.h"

KivoSupportFoot::KivoSupportFoot() = default;

void KivoSupportFoot::accept(KivoNodeVistor& visitor)
{
    visitor.dispatch(*this);
}
