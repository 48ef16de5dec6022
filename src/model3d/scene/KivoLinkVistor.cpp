/*
 * Connects animations to the callbacks that play them, node by node from the top down. Fill the
 * animation list before the visit, since callbacks met while it is empty are linked to nothing.
 */
#include "KivoLinkVistor.h"

#include "AnimationUpdateCallbackBase.h"
#include "KivoAnimation.h"
#include "KivoNodeCallBack.h"

KivoLinkVistor::KivoLinkVistor()
    : KivoNodeVistor(VisitChildren)
{
}

void KivoLinkVistor::link(AnimationUpdateCallbackBase* callBack)
{
    for (const QSharedPointer<KivoAnimation>& animation : qAsConst(m_animationList))
        callBack->linkAnimation(animation.data());
}

void KivoLinkVistor::apply(KivoNode& node)
{
    for (QSharedPointer<KivoNodeCallBack> callBack = node.getUpdateCallBack(); callBack;
         callBack = callBack->getNestedCallBack()) {
        // A chain may mix callback kinds; others are passed over, but their nested callbacks are
        // still examined.
        if (auto* animated = dynamic_cast<AnimationUpdateCallbackBase*>(callBack.data()))
            link(animated);
    }
    traverse(node);
}
