#pragma once
// Gives a touch-point ball a new radius (and so its uniform scale).
#include "KivoNodeVistor.h"

class KivoTouchPointRadiusChangedVistor : public KivoNodeVistor
{
public:
    explicit KivoTouchPointRadiusChangedVistor(float radius);
    using KivoNodeVistor::apply;
    void apply(KivoTouchSupportInstance& node) override;

private:
    float m_radius;
};
