/*
 * Turns a simulation time into a key time and passes it, with the weight and priority, to the
 * channels. m_channelSpan is the time the keys cover and m_duration the time they should take;
 * their ratio scales the clock. The span is a stored copy, so after keys change inside a channel
 * it stays old until the durations are computed again.
 */
#include "KivoAnimation.h"

#include "KivoChannel.h"

#include <cfloat>
#include <cmath>

KivoAnimation::KivoAnimation() = default;

void KivoAnimation::addChannel(const QSharedPointer<KivoChannel>& channel)
{
    m_channels.append(channel);
    // Equal values mean no separate duration is in force. With duration 4 and span 2 the duration
    // stays 4 and only the span is measured again.
    if (m_duration == m_channelSpan)
        computeDuration();
    else
        m_channelSpan = computeDurationFromChannels();
}

void KivoAnimation::removeChannel(const QSharedPointer<KivoChannel>& channel)
{
    const int i = m_channels.indexOf(channel);
    if (i >= 0)
        m_channels.remove(i);
    // This replaces a duration given to setDuration(), even when the channel was not found.
    computeDuration();
}

double KivoAnimation::computeDurationFromChannels() const
{
    if (m_channels.isEmpty())
        return 0.0;
    // The extremes are reversed so that the first channel replaces both.
    double first = DBL_MAX;
    double last = -DBL_MAX;
    for (const QSharedPointer<KivoChannel>& channel : m_channels) {
        first = qMin(first, static_cast<double>(static_cast<float>(channel->firstKeyTime())));
        last = qMax(last, static_cast<double>(static_cast<float>(channel->lastKeyTime())));
    }
    return last - first;
}

void KivoAnimation::computeDuration()
{
    m_channelSpan = computeDurationFromChannels();
    m_duration = m_channelSpan;
}

void KivoAnimation::setDuration(double duration)
{
    m_channelSpan = computeDurationFromChannels();
    m_duration = duration;
}

bool KivoAnimation::update(double time, int priority)
{
    if (m_duration == 0.0)
        computeDuration();

    // Keys spanning no time (or no channels) leave nothing to stretch: play at normal speed
    // rather than divide by zero and hand NaN times to the channels.
    const double ratio = m_duration != 0.0 ? m_channelSpan / m_duration : 1.0;
    // Span 2 over duration 4 gives ratio 0.5, so 3 units after the start the keys are read at 1.5.
    double t = (time - m_startTime) * ratio;

    switch (m_playbackMode) {
    case PlayOnce:
        // The exact end time is sent once more, because the last regular update may have fallen
        // short of it.
        if (t > m_channelSpan) {
            for (const QSharedPointer<KivoChannel>& channel : qAsConst(m_channels))
                channel->update(m_channelSpan, m_weight, priority);
            return false;
        }
        break;
    case HoldLast:
        if (t > m_channelSpan)
            t = m_channelSpan;
        break;
    case Loop:
        // With a zero span, fmod would return NaN.
        if (m_channelSpan == 0.0)
            t = m_startTime;
        else if (t > m_channelSpan)
            t = std::fmod(t, m_channelSpan);
        break;
    case PingPong:
        if (m_channelSpan == 0.0) {
            t = m_startTime;
        } else {
            // Odd runs play backwards. With span 2, t = 3.5 is run 1 with remainder 1.5, so the
            // keys are read at 0.5.
            const int run = static_cast<int>(t / m_channelSpan);
            t = std::fmod(t, m_channelSpan);
            if (run % 2 != 0)
                t = m_channelSpan - t;
        }
        break;
    }

    for (const QSharedPointer<KivoChannel>& channel : qAsConst(m_channels))
        channel->update(t, m_weight, priority);
    return true;
}

void KivoAnimation::resetTargets()
{
    for (const QSharedPointer<KivoChannel>& channel : qAsConst(m_channels))
        channel->resetTarget();
}
