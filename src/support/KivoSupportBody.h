#pragma once
#include "KivoSupportInstance.h"

// A support's body column.
class KivoSupportBody : public KivoSupportInstance
{
public:
    KivoSupportBody();

    void accept(KivoNodeVistor& visitor) override;
};
