#include "KivoSupportJoint.h"

#include "KivoNodeVistor.h"

KivoSupportJoint::KivoSupportJoint() = default;

void KivoSupportJoint::accept(KivoNodeVistor& visitor)
{
    visitor.dispatch(*this);
}
