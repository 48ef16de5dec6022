#pragma once
#include "KivoPositionAttitudeTransfrom.h"

// The scene node of one support part; the part kinds derive from it.
class KivoSupportInstance : public KivoPositionAttitudeTransfrom
{
public:
    KivoSupportInstance();

    void accept(KivoNodeVistor& visitor) override;
};
