/*
 * Owns the registered animations and the set of targets their channels write to. A tick enters
 * through operator(), links if that is pending, then calls the subclass's update(). The target set
 * is derived data, rebuilt whenever the animation list changes or linking has run, because linking
 * may give channels their targets.
 */
#include "AnimationManagerBase.h"

#include "KivoAnimation.h"
#include "KivoChannel.h"
#include "KivoLinkVistor.h"
#include "KivoTarget.h"
#include "KivoUpdateVisitor.h"

AnimationManagerBase::AnimationManagerBase() = default;

AnimationManagerBase::~AnimationManagerBase() = default;

void AnimationManagerBase::operator()(KivoNode* node, KivoNodeVistor* visitor)
{
    KivoUpdateVisitor* updateVisitor = visitor ? visitor->asUpdateVisitor() : nullptr;
    if (!updateVisitor)
        return;
    if (needToLink())
        link(node);
    update(updateVisitor->getSimulationTime());
}

void AnimationManagerBase::buildTargetReference()
{
    // Rebuilt from nothing so stale targets go; a target shared by several channels is held once.
    m_targets.clear();
    for (const QSharedPointer<KivoAnimation>& animation : qAsConst(m_animations)) {
        for (const QSharedPointer<KivoChannel>& channel : animation->getChannels()) {
            const QSharedPointer<KivoTarget> target = channel->getTarget();
            if (target)
                m_targets.insert(target);
        }
    }
}

void AnimationManagerBase::registerAnimation(const QSharedPointer<KivoAnimation>& animation)
{
    m_linkPending = true;
    m_animations.append(animation);
    buildTargetReference();
}

void AnimationManagerBase::unregisterAnimation(const QSharedPointer<KivoAnimation>& animation)
{
    const int i = m_animations.indexOf(animation);
    // Only the first occurrence is removed, so an animation registered twice stays registered
    // once.
    if (i >= 0)
        m_animations.remove(i);
    buildTargetReference();
}

void AnimationManagerBase::link(KivoNode* node)
{
    KivoLinkVistor linker;
    linker.getAnimationList() = m_animations;
    if (node)
        node->accept(linker);
    // Cleared even for a null node; linking is next due after dirty() or another registration.
    m_linkPending = false;
    buildTargetReference();
}

bool AnimationManagerBase::needToLink() const
{
    return m_linkPending && m_automaticLink;
}

void AnimationManagerBase::clearTargets()
{
    for (const QSharedPointer<KivoTarget>& target : qAsConst(m_targets))
        target->reset();
}
