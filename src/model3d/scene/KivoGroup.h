#pragma once
#include "KivoNode.h"

// A node with children. The group owns its children; each child lists the group among its
// parents for as long as it is a child.
class KivoGroup : public KivoNode
{
public:
    KivoGroup();
    // Holds the same children but is not entered into their parent lists, so dirtying a
    // shared child does not reach the copy.
    KivoGroup(const KivoGroup& other);
    ~KivoGroup() override;

    void accept(KivoNodeVistor& visitor) override;
    // Every child accepts the visitor, in child order.
    void traverse(KivoNodeVistor& visitor) override;
    // Union of the children's bounds under the matrix (computed afresh, caches unused).
    KivoBoundingBoxf computeBoundingBox(const QMatrix4x4& matrix) const override;

    // False for a null child; otherwise appends it, dirties the group's bound and links it.
    template <class T>
    bool addChild(const QSharedPointer<T>& child)
    {
        return addChildNode(child);
    }
    // As addChild, at index 0.
    template <class T>
    bool insertChild(const QSharedPointer<T>& child)
    {
        return insertChildNode(child);
    }
    // Removes the first child holding the same object; false when there is none.
    template <class T>
    bool removeChild(const QSharedPointer<T>& child)
    {
        return removeChildNode(child.data());
    }
    bool removeChild(KivoNode* child) { return removeChildNode(child); }
    // False when count is 0 or position is past the last child; an over-long range is
    // trimmed to the end of the list (with a debug line).
    bool removeChildren(unsigned int position, unsigned int count);

    int getNumChildren() const { return m_children.size(); }
    // Null when the index is out of range.
    QSharedPointer<KivoNode> getChild(int index) const { return m_children.value(index); }
    const QVector<QSharedPointer<KivoNode>>& getChildren() const { return m_children; }
    // Index of the first child holding the node, or -1.
    int getChildIndex(const KivoNode* node) const;
    bool containsNode(const KivoNode* node) const { return getChildIndex(node) >= 0; }

protected:
    bool addChildNode(const QSharedPointer<KivoNode>& child);
    bool insertChildNode(const QSharedPointer<KivoNode>& child);
    bool removeChildNode(const KivoNode* child);
    bool linkChild(int index, const QSharedPointer<KivoNode>& child);

    QVector<QSharedPointer<KivoNode>> m_children;
};
