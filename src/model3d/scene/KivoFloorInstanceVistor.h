#pragma once
#include "KivoNodeVistor.h"

// Drops every placed model it meets onto the plate: the lowest point of its bound ends at
// z = 0, x and y unchanged. Does not go below the models.
class KivoFloorInstanceVistor : public KivoNodeVistor
{
public:
    KivoFloorInstanceVistor();

    using KivoNodeVistor::apply;
    void apply(KivoModelInstance& instance) override;
};
