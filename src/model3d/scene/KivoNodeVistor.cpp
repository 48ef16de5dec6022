/*
 * Supplies the default behaviour of a scene walk: climb the node's class hierarchy, then move on
 * to other nodes. Each typed apply() passes its node to the overload of the base class, until the
 * KivoNode one calls traverse(), which picks the direction from the mode. PathEntry keeps the node
 * path in step with this recursion.
 */
#include "KivoNodeVistor.h"

#include "KivoBillBoard.h"
#include "KivoDrawable.h"
#include "KivoGroup.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoSupportBase.h"
#include "KivoSupportBody.h"
#include "KivoSupportData.h"
#include "KivoSupportFoot.h"
#include "KivoSupportHead.h"
#include "KivoSupportInstance.h"
#include "KivoSupportJoint.h"
#include "KivoTouchSupportInstance.h"
#include "KivoTrackBall.h"
#include "KivoTransform.h"

KivoNodeVistor::KivoNodeVistor(TraversalMode mode)
    : m_traversalMode(mode)
{
}

KivoNodeVistor::~KivoNodeVistor() = default;

KivoRenderSceneVistor* KivoNodeVistor::asRenderSceneVistor()
{
    return nullptr;
}

KivoUpdateVisitor* KivoNodeVistor::asUpdateVisitor()
{
    return nullptr;
}

void KivoNodeVistor::reset()
{
}

void KivoNodeVistor::traverse(KivoNode& node)
{
    if (m_traversalMode == VisitParents)
        node.ascend(*this);
    else if (m_traversalMode != VisitNodeOnly)
        node.traverse(*this);
}

void KivoNodeVistor::apply(KivoNode& node)
{
    // The default forwarding chains all end here, so an override that neither forwards nor calls
    // traverse() stops the walk at its node.
    traverse(node);
}

void KivoNodeVistor::apply(KivoGroup& node)
{
    // The cast selects the base overload while the call stays virtual; without it the method would
    // call itself endlessly.
    apply(static_cast<KivoNode&>(node));
}

void KivoNodeVistor::apply(KivoTransform& node)
{
    apply(static_cast<KivoGroup&>(node));
}

void KivoNodeVistor::apply(KivoModelInstance& node)
{
    apply(static_cast<KivoTransform&>(node));
}

void KivoNodeVistor::apply(KivoDrawable& node)
{
    apply(static_cast<KivoNode&>(node));
}

void KivoNodeVistor::apply(KivoModelData& node)
{
    apply(static_cast<KivoDrawable&>(node));
}

void KivoNodeVistor::apply(KivoTrackBall& node)
{
    apply(static_cast<KivoDrawable&>(node));
}

void KivoNodeVistor::apply(KivoBillBoard& node)
{
    apply(static_cast<KivoDrawable&>(node));
}

void KivoNodeVistor::apply(KivoSupportInstance& node)
{
    apply(static_cast<KivoTransform&>(node));
}

void KivoNodeVistor::apply(KivoSupportData& node)
{
    apply(static_cast<KivoDrawable&>(node));
}

void KivoNodeVistor::apply(KivoTouchSupportInstance& node)
{
    // By default a touch support goes on through the KivoSupportInstance, KivoTransform, KivoGroup
    // and KivoNode overloads in that order.
    apply(static_cast<KivoSupportInstance&>(node));
}

void KivoNodeVistor::apply(KivoSupportHead& node)
{
    apply(static_cast<KivoSupportInstance&>(node));
}

void KivoNodeVistor::apply(KivoSupportBody& node)
{
    apply(static_cast<KivoSupportInstance&>(node));
}

void KivoNodeVistor::apply(KivoSupportFoot& node)
{
    apply(static_cast<KivoSupportInstance&>(node));
}

void KivoNodeVistor::apply(KivoSupportBase& node)
{
    apply(static_cast<KivoSupportInstance&>(node));
}

void KivoNodeVistor::apply(KivoSupportJoint& node)
{
    apply(static_cast<KivoSupportInstance&>(node));
}

KivoNodeVistor::PathEntry::PathEntry(KivoNodeVistor& visitor, KivoNode* node)
    : m_visitor(visitor), m_front(visitor.m_traversalMode == VisitParents)
{
    // Going up from C through B to A prepends and gives A, B, C; going down from A appends and
    // gives the same order.
    if (m_front)
        m_visitor.m_nodePath.prepend(node);
    else
        m_visitor.m_nodePath.append(node);
}

KivoNodeVistor::PathEntry::~PathEntry()
{
    // The end chosen at construction is used again, so changing the mode during apply() cannot
    // remove the wrong entry.
    if (m_front)
        m_visitor.m_nodePath.removeFirst();
    else
        m_visitor.m_nodePath.removeLast();
}
