#pragma once
#include "KivoNodeCallBack.h"

#include <QSet>
#include <QSharedPointer>
#include <QVector>

class KivoAnimation;
class KivoTarget;

// An update callback that plays animations: on each update tick it links newly registered
// animations to the update callbacks below its node, then advances them to the update
// visitor's simulation time. The update visitor goes on below the node afterwards.
class AnimationManagerBase : public KivoNodeCallBack
{
public:
    AnimationManagerBase();
    ~AnimationManagerBase() override;

    // Nothing for a visitor other than the update visitor.
    void operator()(KivoNode* node, KivoNodeVistor* visitor) override;
    // Collects the targets of every channel of the registered animations.
    virtual void buildTargetReference();
    // Registers and schedules linking for the next tick.
    virtual void registerAnimation(const QSharedPointer<KivoAnimation>& animation);
    virtual void unregisterAnimation(const QSharedPointer<KivoAnimation>& animation);
    // Links every registered animation to the update callbacks found from the node down.
    virtual void link(KivoNode* node);
    virtual void update(double time) = 0;
    virtual bool needToLink() const;

    void setAutomaticLink(bool automaticLink) { m_automaticLink = automaticLink; }
    bool getAutomaticLink() const { return m_automaticLink; }
    // Schedules linking for the next tick.
    void dirty() { m_linkPending = true; }
    // Every target's weights back to 0.
    void clearTargets();

    const QVector<QSharedPointer<KivoAnimation>>& getAnimationList() const { return m_animations; }
    const QSet<QSharedPointer<KivoTarget>>& getTargets() const { return m_targets; }

protected:
    QVector<QSharedPointer<KivoAnimation>> m_animations;
    QSet<QSharedPointer<KivoTarget>> m_targets;
    bool m_linkPending = false;
    bool m_automaticLink = true;
};
