#pragma once
#include <QSharedPointer>
#include <QString>
#include <QVector>

class KivoChannel;

// A set of channels played together. Keyframe times count from the animation's start time;
// the duration may differ from the span the keys cover, which speeds the animation up or
// slows it down.
class KivoAnimation
{
public:
    enum PlaybackMode
    {
        // Past the end: the channels take their end values and update() answers false.
        PlayOnce = 0,
        // Past the end: the time stays at the end and the animation keeps running.
        HoldLast = 1,
        Loop = 2,
        PingPong = 3
    };

    KivoAnimation();

    // Keeps a duration set with setDuration(); otherwise the duration follows the channels.
    void addChannel(const QSharedPointer<KivoChannel>& channel);
    // Removes the first entry holding the channel, then recomputes the duration.
    void removeChannel(const QSharedPointer<KivoChannel>& channel);
    // Last key time minus first key time over every channel (as floats); 0 without channels.
    double computeDurationFromChannels() const;
    // Duration and span both from the channels.
    void computeDuration();
    // Plays the keys' span in the given time.
    void setDuration(double duration);
    double getDuration() const { return m_duration; }
    double getChannelSpan() const { return m_channelSpan; }

    void setWeight(float weight) { m_weight = weight; }
    float getWeight() const { return m_weight; }
    void setStartTime(double time) { m_startTime = time; }
    double getStartTime() const { return m_startTime; }
    void setPlayMode(PlaybackMode mode) { m_playbackMode = mode; }
    PlaybackMode getPlayMode() const { return m_playbackMode; }
    void setName(const QString& name) { m_name = name; }
    const QString& getName() const { return m_name; }

    QVector<QSharedPointer<KivoChannel>>& getChannels() { return m_channels; }
    const QVector<QSharedPointer<KivoChannel>>& getChannels() const { return m_channels; }

    // Updates every channel for the simulation time at the priority; false once a PlayOnce
    // animation has passed its end (its channels then hold their end values).
    bool update(double time, int priority = 0);
    // Every channel's target weights back to 0.
    void resetTargets();

private:
    double m_duration = 0.0;
    double m_channelSpan = 0.0;
    float m_weight = 0.0f;
    double m_startTime = 0.0;
    PlaybackMode m_playbackMode = Loop;
    QVector<QSharedPointer<KivoChannel>> m_channels;
    QString m_name;
};
