/*
 * Computes an offset and scaled elapsed time from two stored timestamps; its call operator is
 * empty.
 */
#include "AnimationPathCallback.h"

void AnimationPathCallback::operator()(QWidget*)
{
}

double AnimationPathCallback::getAnimationTime() const
{
    return (m_latestTime - m_firstTime - m_timeOffset) * m_timeMultiplier;
}

void AnimationPathCallback::reset()
{
    m_firstTime = std::numeric_limits<double>::max();
}
