#pragma once
#include "KivoSupportInstance.h"

// A support's foot on the plate.
class KivoSupportFoot : public KivoSupportInstance
{
public:
    KivoSupportFoot();

    void accept(KivoNodeVistor& visitor) override;
};
