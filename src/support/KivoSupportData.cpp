#include "KivoSupportData.h"

#include "KivoNodeVistor.h"

KivoSupportData::KivoSupportData() = default;

void KivoSupportData::accept(KivoNodeVistor& visitor)
{
    visitor.dispatch(*this);
}
