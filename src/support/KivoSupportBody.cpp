#include "KivoSupportBody.h"

#include "KivoNodeVistor.h"

KivoSupportBody::KivoSupportBody() = default;

void KivoSupportBody::accept(KivoNodeVistor& visitor)
{
    visitor.dispatch(*this);
}
