#pragma once
#include "TemplateInterpolatorBase.h"

#include <QQuaternion>

// Rotation interpolation at constant angular speed between the two keys around the time.
template <class TYPE, class KEY>
class TemplateSphericalLinearInterpolator : public TemplateInterpolatorBase<TYPE, KEY>
{
public:
    void getValue(const TemplateKeyframeContainer<KEY>& keys, double time, TYPE& result) const
    {
        this->sample(keys, time, result,
                     [](const KEY& a, const KEY& b, float blend) { return QQuaternion::slerp(a, b, blend); });
    }
};
