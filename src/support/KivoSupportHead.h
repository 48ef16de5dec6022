#pragma once
#include "KivoSupportInstance.h"

// A support's head cone.
class KivoSupportHead : public KivoSupportInstance
{
public:
    KivoSupportHead();

    void accept(KivoNodeVistor& visitor) override;
};
