#include "KivoTouchSupportInstance.h"

#include "KivoNodeVistor.h"

KivoTouchSupportInstance::KivoTouchSupportInstance() = default;

void KivoTouchSupportInstance::accept(KivoNodeVistor& visitor)
{
    visitor.dispatch(*this);
}
