#pragma once
#include "KivoSupportInstance.h"

// A joint ball between support parts.
class KivoSupportJoint : public KivoSupportInstance
{
public:
    KivoSupportJoint();

    void accept(KivoNodeVistor& visitor) override;
};
