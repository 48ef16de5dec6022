#pragma once
#include "KivoDrawable.h"

// The mesh of one support part.
class KivoSupportData : public KivoDrawable
{
public:
    KivoSupportData();

    void accept(KivoNodeVistor& visitor) override;
};
