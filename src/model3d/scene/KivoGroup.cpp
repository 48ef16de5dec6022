/*
 * Keeps two sides of the scene graph in step: the group's owning child list and the plain back
 * pointers in each child. Adding and removing go through both and then mark the group's bound
 * stale, which spreads to its parents.
 */
#include "KivoGroup.h"

#include "KivoLogCategories.h"
#include "KivoNodeVistor.h"

#include <QDebug>

KivoGroup::KivoGroup() = default;

KivoGroup::KivoGroup(const KivoGroup& other)
    : KivoNode(other), m_children(other.m_children)
{
}

KivoGroup::~KivoGroup()
{
    // A child with another owner outlives the group and would otherwise keep a dangling parent
    // pointer. In a copied group, which its children never listed, this finds nothing to remove.
    for (const QSharedPointer<KivoNode>& child : qAsConst(m_children))
        child->removeParent(this);
}

void KivoGroup::accept(KivoNodeVistor& visitor)
{
    visitor.dispatch(*this);
}

void KivoGroup::traverse(KivoNodeVistor& visitor)
{
    // A copy keeps the children alive and the walk stable if a visitor edits the group.
    const QVector<QSharedPointer<KivoNode>> children = m_children;
    for (const QSharedPointer<KivoNode>& child : children)
        child->accept(visitor);
}

KivoBoundingBoxf KivoGroup::computeBoundingBox(const QMatrix4x4& matrix) const
{
    KivoBoundingBoxf box;
    // The matrix is passed on unchanged because a plain group adds no transform of its own.
    for (const QSharedPointer<KivoNode>& child : m_children)
        box.expandBy(child->computeBoundingBox(matrix));
    return box;
}

bool KivoGroup::addChildNode(const QSharedPointer<KivoNode>& child)
{
    return linkChild(m_children.size(), child);
}

bool KivoGroup::insertChildNode(const QSharedPointer<KivoNode>& child)
{
    return linkChild(0, child);
}

bool KivoGroup::linkChild(int index, const QSharedPointer<KivoNode>& child)
{
    if (!child)
        return false;
    m_children.insert(index, child);
    dirtyBound();
    // One back link is added per insertion, so a child added twice lists the group twice and each
    // removal takes away just one.
    child->addParent(this);
    return true;
}

bool KivoGroup::removeChildNode(const KivoNode* child)
{
    const int i = getChildIndex(child);
    if (i < 0)
        return false;
    // Held until the end of the call: the group may be the child's last owner.
    const QSharedPointer<KivoNode> removed = m_children.at(i);
    removed->removeParent(this);
    m_children.remove(i);
    dirtyBound();
    return true;
}

bool KivoGroup::removeChildren(unsigned int position, unsigned int count)
{
    const unsigned int size = static_cast<unsigned int>(m_children.size());
    if (count == 0 || position >= size)
        return false;
    // The unsigned sum may wrap: position 2 with count 0xFFFFFFFF gives end 1, which is below
    // position and is trimmed like an over-long range. With 5 children, position 3 and count 4
    // give end 7, trimmed to 5, so two go.
    unsigned int end = position + count;
    if (end > size || end < position) {
        qCDebug(kivoScene) << "More children to remove, trimming just to end of child list.";
        end = size;
    }
    // This copy keeps the children alive while they are unlinked and until the call returns.
    const QVector<QSharedPointer<KivoNode>> removed = m_children.mid(position, end - position);
    for (const QSharedPointer<KivoNode>& child : removed)
        child->removeParent(this);
    m_children.remove(position, end - position);
    dirtyBound();
    return true;
}

int KivoGroup::getChildIndex(const KivoNode* node) const
{
    if (!node)
        return -1;
    for (int i = 0; i < m_children.size(); ++i) {
        if (m_children.at(i).data() == node)
            return i;
    }
    return -1;
}
