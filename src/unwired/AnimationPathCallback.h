#pragma once
// The callback that would drive an animation path in the 3D work view. The view keeps one with
// these default values for its lifetime and runs none of its operations.
#include "KivoCallback.h"

#include <limits>
#include <memory>

class KivoAnimationPath;

class AnimationPathCallback : public KivoCallback
{
public:
    // Does nothing.
    void operator()(QWidget* view) override;

    // (latest time - first time - time offset) x time multiplier.
    double getAnimationTime() const;
    // first time = the largest finite double.
    void reset();

    std::shared_ptr<KivoAnimationPath> m_animationPath;
    std::shared_ptr<KivoCallback> m_nestedCallback;
    double m_timeOffset = 0.0;
    double m_timeMultiplier = 1.0;
    double m_firstTime = std::numeric_limits<double>::max();
    double m_latestTime = 0.0;
    bool m_pause = false;
};
