#pragma once
#include "KivoNodeVistor.h"

#include <QSharedPointer>
#include <QVector>

class AnimationUpdateCallbackBase;
class KivoAnimation;

// Walks down the scene and links every animation of its list to each animation update
// callback it finds in the nodes' callback chains.
class KivoLinkVistor : public KivoNodeVistor
{
public:
    KivoLinkVistor();

    QVector<QSharedPointer<KivoAnimation>>& getAnimationList() { return m_animationList; }
    // Links the callback to every animation of the list, in order.
    void link(AnimationUpdateCallbackBase* callBack);

    using KivoNodeVistor::apply;
    void apply(KivoNode& node) override;

private:
    QVector<QSharedPointer<KivoAnimation>> m_animationList;
};
