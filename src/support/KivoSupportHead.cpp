#include "KivoSupportHead.h"

#include "KivoNodeVistor.h"

KivoSupportHead::KivoSupportHead() = default;

void KivoSupportHead::accept(KivoNodeVistor& visitor)
{
    visitor.dispatch(*this);
}
