#pragma once
#include "TemplateInterpolatorBase.h"

// Straight-line interpolation between the two keys around the time (QVector3D, float).
template <class TYPE, class KEY>
class TemplateLinearInterpolator : public TemplateInterpolatorBase<TYPE, KEY>
{
public:
    void getValue(const TemplateKeyframeContainer<KEY>& keys, double time, TYPE& result) const
    {
        this->sample(keys, time, result,
                     [](const KEY& a, const KEY& b, float blend) { return a * (1.0f - blend) + b * blend; });
    }
};
