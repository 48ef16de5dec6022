#include "KivoNode.h"

#include "CollectParentPaths.h"
#include "KivoGroup.h"
#include "KivoNodeCallBack.h"
#include "KivoNodeVistor.h"
#include "KivoTransform.h"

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
        KivoBoundingBoxf bound;
        const KivoGroup* group = dynamic_cast<const KivoGroup*>(this);
        if (group && !dynamic_cast<const KivoTransform*>(this)) {
            // A plain group adds no matrix, so the union of its children's caches (each in the
            // group's coordinates) is exact, and a child walks its geometry only when its own
            // cache is stale. A moved model thus costs its parents no mesh walk at all.
            for (const QSharedPointer<KivoNode>& child : group->getChildren())
                bound.expandBy(child->getBoundingBox());
        } else {
            // A transform's bound under a rotation cannot be taken from its children's boxes
            // without growing, so it walks the geometry once under its matrix and leaves the
            // caches below as they are.
            bound = computeBoundingBox(QMatrix4x4());
            if (group)
                forgetNotifiedParents(*group);
        }
        m_boundingBox.init();
        m_boundingBox.expandBy(bound);
        m_boundValid = true;
        m_parentsNotified = false;
    }
    return m_boundingBox;
}

void KivoNode::forgetNotifiedParents(const KivoGroup& group)
{
    // The stale caches below this now valid node no longer mean that every node above them is
    // stale, so their next dirtyBound() must travel up again. A valid child has no stale node
    // below it that was notified, so the walk stops there; it visits nodes, never vertices.
    for (const QSharedPointer<KivoNode>& child : group.getChildren()) {
        if (child->m_boundValid)
            continue;
        child->m_parentsNotified = false;
        if (const KivoGroup* childGroup = dynamic_cast<const KivoGroup*>(child.data()))
            forgetNotifiedParents(*childGroup);
    }
}

void KivoNode::dirtyBound()
{
    // Propagation stops at a node that is already stale and has told its parents so; repeated
    // changes then cost nothing until the next getBoundingBox().
    if (!m_boundValid && m_parentsNotified)
        return;
    m_boundValid = false;
    m_parentsNotified = true;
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
