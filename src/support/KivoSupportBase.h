#pragma once
#include "KivoSupportInstance.h"

// The base under the supports.
class KivoSupportBase : public KivoSupportInstance
{
public:
    KivoSupportBase();

    void accept(KivoNodeVistor& visitor) override;
};
