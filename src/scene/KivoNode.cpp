#include "KivoNode.h"

#include "CollectParentPaths.h"
#include "KivoGroup.h"
#include "KivoNodeCallBack.h"
#include "KivoNodeVistor.h"

KivoNode::KivoNode() = default;

KivoNode::KivoNode(const KivoNode& other)
    : m_boundingBox(other.m_boundingBox),
      m_boundValid(other.m_boundValid),
      m_nodeMask(other.m_nodeMask),
      m_name(other.m_name)
{
}

KivoNode::~KivoNode() = default;

void KivoNode::accept(KivoNodeVistor& visitor)
{
    visitor.dispatch(*this);
}

void KivoNode::ascend(KivoNodeVistor& visitor)
{
    // A copy: a visitor may change the links while it walks them.
    const QVector<KivoGroup*> parents = m_parents;
    for (KivoGroup* parent : parents)
        parent->accept(visitor);
}

void KivoNode::traverse(KivoNodeVistor&)
{
}

KivoBoundingBoxf KivoNode::computeBoundingBox(const QMatrix4x4&) const
{
    return KivoBoundingBoxf();
}

const KivoBoundingBoxf& KivoNode::getBoundingBox() const
{
    if (!m_boundValid) {
        m_boundingBox.init();
        m_boundingBox.expandBy(computeBoundingBox(QMatrix4x4()));
        m_boundValid = true;
        // A group's bound is computed from its children's geometry, not from their caches, so
        // their caches are brought up to date as well: dirtyBound() stops at a stale node, and
        // a stale child under a valid parent would leave that parent's bound wrong after the
        // child changes.
        if (const KivoGroup* group = dynamic_cast<const KivoGroup*>(this)) {
            for (const QSharedPointer<KivoNode>& child : group->getChildren())
                child->getBoundingBox();
        }
    }
    return m_boundingBox;
}

void KivoNode::dirtyBound()
{
    if (!m_boundValid)
        return;
    m_boundValid = false;
    dirtyParentBound();
}

void KivoNode::dirtyParentBound()
{
    for (KivoGroup* parent : m_parents)
        parent->dirtyBound();
}

void KivoNode::addParent(KivoGroup* parent)
{
    m_parents.append(parent);
}

void KivoNode::removeParent(KivoGroup* parent)
{
    const int i = m_parents.indexOf(parent);
    if (i >= 0)
        m_parents.remove(i);
}

void KivoNode::setStateSet(const QSharedPointer<KivoStateSet>& stateSet)
{
    if (m_stateSet == stateSet)
        return;
    m_stateSet = stateSet;
}

QSharedPointer<KivoStateSet> KivoNode::getOrCreateStateSet()
{
    if (!m_stateSet)
        m_stateSet = QSharedPointer<KivoStateSet>::create();
    return m_stateSet;
}

void KivoNode::changeStateSetUniform(const QSharedPointer<KivoStateSet>& stateSet)
{
    if (m_stateSet == stateSet)
        return;
    if (m_stateSet)
        m_stateSet->changeUniform(stateSet);
    else
        m_stateSet = stateSet;
}

void KivoNode::setUpdateCallBackNode(const QSharedPointer<KivoNodeCallBack>& callBack)
{
    if (m_updateCallBack == callBack)
        return;
    m_updateCallBack = callBack;
}

KivoNodePathList KivoNode::getParentalNodePaths(KivoNode* stopNode) const
{
    CollectParentPaths collector(stopNode);
    const_cast<KivoNode*>(this)->accept(collector);
    return collector.getNodePaths();
}
