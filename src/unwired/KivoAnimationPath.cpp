/*
 * Keeps control points sorted by time and answers a query in two stages: the loop mode folds the
 * time into the range of the keys, then the two neighbouring points are blended.
 */
#include "KivoAnimationPath.h"

#include <cmath>
#include <iterator>

void KivoAnimationPath::insert(double time, const ControlPoint& point)
{
    m_points[time] = point;
}

bool KivoAnimationPath::getInterpolatedControlPoint(double time, ControlPoint& point) const
{
    if (m_points.empty())
        return false;
    // With a single key the range is zero and both folding modes turn the time into NaN;
    // lower_bound() then stops at begin(), so that one point is returned.
    const double first = m_points.begin()->first;
    const double last = m_points.rbegin()->first;
    if (m_loopMode == SWING) {
        // With keys from 0 to 10, time 15 gives f = 0.75, mirrored to 0.25, which is time 5 on the
        // way back.
        const double f = (time - first) / (2.0 * (last - first));
        double fraction = f - std::floor(f);
        if (fraction > 0.5)
            fraction = 1.0 - fraction;
        time = first + 2.0 * fraction * (last - first);
    } else if (m_loopMode == LOOP) {
        const double f = (time - first) / (last - first);
        time = first + (f - std::floor(f)) * (last - first);
    }

    const auto after = m_points.lower_bound(time);
    if (after == m_points.begin()) {
        point = after->second;
        return true;
    }
    if (after == m_points.end()) {
        if (m_pastEnd)
            return false;
        point = m_points.rbegin()->second;
        m_pastEnd = true;
        return true;
    }
    const auto before = std::prev(after);
    const double span = after->first - before->first;
    if (span == 0.0) {
        point = before->second;
        return true;
    }
    const float r = float((time - before->first) / span);
    const ControlPoint& a = before->second;
    const ControlPoint& b = after->second;
    point.position = a.position * (1.0f - r) + b.position * r;
    point.scale = a.scale * (1.0f - r) + b.scale * r;
    point.rotation = QQuaternion::slerp(a.rotation, b.rotation, r);
    return true;
}
