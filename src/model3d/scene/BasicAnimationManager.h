#pragma once
#include "AnimationManagerBase.h"

#include <QMap>
#include <QString>

// Plays registered animations by priority and weight. Each tick the targets are reset and the
// playing animations update from the highest priority down, so higher priorities take their
// share of every target first; a PlayOnce animation that ends leaves its list.
class BasicAnimationManager : public AnimationManagerBase
{
public:
    BasicAnimationManager();

    // Nothing for an animation that is not registered; one already playing moves to the new
    // priority.
    void playAnimation(const QSharedPointer<KivoAnimation>& animation, int priority = 0, float weight = 1.0f);
    bool findAnimation(KivoAnimation* animation) const;
    bool isPlaying(KivoAnimation* animation) const;
    // Whether a playing animation carries the name.
    bool isPlaying(const QString& name) const;
    // Resets the animation's targets and drops it from its list; false when it was not playing.
    bool stopAnimation(KivoAnimation* animation);
    void stopAll();

    void update(double time) override;
    double getLastUpdateTime() const { return m_lastUpdateTime; }

    typedef QMap<int, QVector<QSharedPointer<KivoAnimation>>> AnimationLayers;
    const AnimationLayers& getAnimationsPlaying() const { return m_playingByPriority; }

private:
    AnimationLayers m_playingByPriority;
    double m_lastUpdateTime = 0.0;
};
