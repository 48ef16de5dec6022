/*
 * Keeps the playing animations in lists keyed by priority, separate from the base's list of
 * registered ones. playAnimation() files an animation there, and the tick's update() lets each one
 * write to its targets until it reports its end or is stopped. Stopping before filing again keeps
 * an animation in at most one list, which lets stopAnimation() return at the first match.
 */
#include "BasicAnimationManager.h"

#include "KivoAnimation.h"
#include "KivoTarget.h"

BasicAnimationManager::BasicAnimationManager() = default;

void BasicAnimationManager::playAnimation(const QSharedPointer<KivoAnimation>& animation, int priority, float weight)
{
    if (!animation || !findAnimation(animation.data()))
        return;
    // Also resets its targets, so a restart drops what the earlier run had blended in.
    if (isPlaying(animation.data()))
        stopAnimation(animation.data());
    m_playingByPriority[priority].append(animation);
    animation->setWeight(weight);
}

bool BasicAnimationManager::findAnimation(KivoAnimation* animation) const
{
    for (const QSharedPointer<KivoAnimation>& registered : m_animations) {
        if (registered.data() == animation)
            return true;
    }
    return false;
}

bool BasicAnimationManager::isPlaying(KivoAnimation* animation) const
{
    for (const QVector<QSharedPointer<KivoAnimation>>& list : m_playingByPriority) {
        for (const QSharedPointer<KivoAnimation>& playing : list) {
            if (playing.data() == animation)
                return true;
        }
    }
    return false;
}

bool BasicAnimationManager::isPlaying(const QString& name) const
{
    for (const QVector<QSharedPointer<KivoAnimation>>& list : m_playingByPriority) {
        for (const QSharedPointer<KivoAnimation>& playing : list) {
            if (playing->getName() == name)
                return true;
        }
    }
    return false;
}

bool BasicAnimationManager::stopAnimation(KivoAnimation* animation)
{
    for (QVector<QSharedPointer<KivoAnimation>>& list : m_playingByPriority) {
        for (int i = 0; i < list.size(); ++i) {
            if (list.at(i).data() == animation) {
                // Done before the removal, because the list may hold the last reference to the
                // animation.
                animation->resetTargets();
                list.remove(i);
                return true;
            }
        }
    }
    return false;
}

void BasicAnimationManager::stopAll()
{
    for (const QVector<QSharedPointer<KivoAnimation>>& list : qAsConst(m_playingByPriority)) {
        for (const QSharedPointer<KivoAnimation>& playing : list)
            playing->resetTargets();
    }
    m_playingByPriority.clear();
}

void BasicAnimationManager::update(double time)
{
    m_lastUpdateTime = time;
    // The blend starts afresh every tick.
    for (const QSharedPointer<KivoTarget>& target : qAsConst(m_targets))
        target->reset();

    // The map sorts priorities ascending, so it is walked backwards from end(): with layers 0 and
    // 5, layer 5 updates first. Emptied layers stay in the map.
    for (auto layer = m_playingByPriority.end(); layer != m_playingByPriority.begin();) {
        --layer;
        const int priority = layer.key();
        QVector<QSharedPointer<KivoAnimation>>& list = layer.value();
        QVector<int> finished;
        for (int i = 0; i < list.size(); ++i) {
            // Held: a channel's target callback must not be able to drop the animation under us.
            const QSharedPointer<KivoAnimation> animation = list.at(i);
            // A false result means the animation has ended; its index is only noted, so the loop's
            // indices stay valid.
            if (!animation->update(time, priority))
                finished.append(i);
        }
        // Removing from the back keeps the remaining indices right: with 1 and 3 finished, taking
        // 1 first would shift 3 to 2.
        for (int j = finished.size() - 1; j >= 0; --j)
            list.remove(finished.at(j));
    }
}
