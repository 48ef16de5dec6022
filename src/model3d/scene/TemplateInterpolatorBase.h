#pragma once
#include "KivoLogCategories.h"
#include "TemplateKeyframeContainer.h"

#include <QDebug>

// The key search shared by the interpolators over keys of type KEY giving values of type TYPE.
template <class TYPE, class KEY>
class TemplateInterpolatorBase
{
public:
    typedef KEY KeyframeType;
    typedef TYPE UsingType;

    // Index of the last key whose time is below the time, for a time strictly inside the key
    // range (a time equal to a key's time gives the key before it); a binary search, so
    // the keys must be sorted. -1, with a debug line, for an empty container.
    int getKeyIndexFromTime(const TemplateKeyframeContainer<KEY>& keys, double time) const
    {
        const int n = keys.count();
        if (n == 0) {
            qCDebug(kivoScene) << "TemplateInterpolatorBase::getKeyIndexFromTime the container is empty!";
            return -1;
        }
        int lo = 0;
        int hi = n;
        int mid = n / 2;
        while (lo != mid) {
            if (time > keys.at(mid).getTime())
                lo = mid;
            else
                hi = mid;
            mid = (lo + hi) / 2;
        }
        return lo;
    }

protected:
    // Samples the keys at the time: the first or last key's value outside the key range,
    // otherwise mix(value before, value after, fraction of the way) between the two keys around
    // the time. Sampling needs at least one key; an empty container leaves the result unchanged.
    template <class Mix>
    void sample(const TemplateKeyframeContainer<KEY>& keys, double time, TYPE& result, Mix mix) const
    {
        if (keys.isEmpty())
            return;
        if (time >= keys.last().getTime()) {
            result = keys.last().getValue();
            return;
        }
        if (time <= keys.first().getTime()) {
            result = keys.first().getValue();
            return;
        }
        const int i = getKeyIndexFromTime(keys, time);
        const double t0 = keys.at(i).getTime();
        const double t1 = keys.at(i + 1).getTime();
        result = mix(keys.at(i).getValue(), keys.at(i + 1).getValue(), static_cast<float>((time - t0) / (t1 - t0)));
    }
};
