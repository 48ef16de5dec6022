#pragma once
#include "KivoDrawable.h"

// The mesh node of a placed model; copies of a model share one.
class KivoModelData : public KivoDrawable
{
public:
    KivoModelData();

    void accept(KivoNodeVistor& visitor) override;
};
