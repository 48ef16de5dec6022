#pragma once
// Gives a joint ball a new radius.
#include "KivoNodeVistor.h"

class KivoJointRadiusChangedVistor : public KivoNodeVistor
{
public:
    explicit KivoJointRadiusChangedVistor(float radius);
    using KivoNodeVistor::apply;
    void apply(KivoSupportJoint& node) override;

private:
    float m_radius;
};
