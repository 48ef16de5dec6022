#pragma once
#include "KivoBoundingBoxf.h"
#include "KivoStateSet.h"

#include <QList>
#include <QMatrix4x4>
#include <QSharedPointer>
#include <QString>
#include <QVector>

class KivoGroup;
class KivoNode;
class KivoNodeCallBack;
class KivoNodeVistor;

// A route through the scene, root first.
typedef QList<KivoNode*> KivoNodePath;
typedef QList<KivoNodePath> KivoNodePathList;

// Base of every scene-graph node. Groups own their children through shared pointers; a node
// knows its parents only through plain back pointers. The bound is cached in the parent's
// coordinates and recomputed lazily after dirtyBound(). GUI thread only.
class KivoNode
{
public:
    KivoNode();
    // Copies the bound cache, the node mask and the name; the copy has no parents, no state
    // set and no update callback.
    KivoNode(const KivoNode& other);
    KivoNode& operator=(const KivoNode&) = delete;
    virtual ~KivoNode();

    // Masks, enters the node into the visitor's path and calls apply(KivoNode&).
    virtual void accept(KivoNodeVistor& visitor);
    // Lets every parent accept the visitor, in the order the node was added to them.
    virtual void ascend(KivoNodeVistor& visitor);
    // A plain node has no children: nothing.
    virtual void traverse(KivoNodeVistor& visitor);
    // The node's bound under the matrix; the empty box for a plain node.
    virtual KivoBoundingBoxf computeBoundingBox(const QMatrix4x4& matrix) const;

    // The cached bound, recomputed first when it is stale: a plain group from its children's
    // bounds (refreshing the stale ones), any other node by computeBoundingBox() with the
    // identity matrix. One query walks each mesh below at most once.
    const KivoBoundingBoxf& getBoundingBox() const;
    // Marks the cache stale and propagates to the parents; stops at a node already stale whose
    // parents were told. Stale nodes below a transform whose bound was computed since are told
    // again.
    void dirtyBound();
    // Dirties every parent, leaving this node's cache as it is.
    void dirtyParentBound();
    bool isBoundValid() const { return m_boundValid; }

    // Back links; no duplicate check: a node added twice to one group is listed twice.
    void addParent(KivoGroup* parent);
    // Removes the first occurrence; nothing when absent.
    void removeParent(KivoGroup* parent);
    const QVector<KivoGroup*>& getParents() const { return m_parents; }
    KivoGroup* getParent(int i) const { return m_parents.value(i, nullptr); }
    int getNumParents() const { return m_parents.size(); }

    void setStateSet(const QSharedPointer<KivoStateSet>& stateSet);
    // May be null.
    QSharedPointer<KivoStateSet> getStateSet() const { return m_stateSet; }
    // Creates an empty state set first when the node has none.
    QSharedPointer<KivoStateSet> getOrCreateStateSet();
    // Shares the uniforms of the given set into the node's set; with no set of its own the
    // node adopts the given set. Nothing when the given set is already the node's.
    void changeStateSetUniform(const QSharedPointer<KivoStateSet>& stateSet);

    template <class T>
    void setUpdateCallBack(const QSharedPointer<T>& callBack)
    {
        setUpdateCallBackNode(callBack);
    }
    QSharedPointer<KivoNodeCallBack> getUpdateCallBack() const { return m_updateCallBack; }

    unsigned int getNodeMask() const { return m_nodeMask; }
    void setNodeMask(unsigned int mask) { m_nodeMask = mask; }

    const QString& getName() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

    // Every path from a root (or from stopNode, included) down to this node, one per route.
    KivoNodePathList getParentalNodePaths(KivoNode* stopNode = nullptr) const;

protected:
    static void forgetNotifiedParents(const KivoGroup& group);
    void setUpdateCallBackNode(const QSharedPointer<KivoNodeCallBack>& callBack);

    mutable KivoBoundingBoxf m_boundingBox;
    mutable bool m_boundValid = false;
    // While stale: every node above was made stale after this one was; see dirtyBound().
    mutable bool m_parentsNotified = false;
    unsigned int m_nodeMask = 0xFFFFFFFFu;
    QVector<KivoGroup*> m_parents;
    QString m_name;
    QSharedPointer<KivoStateSet> m_stateSet;
    QSharedPointer<KivoNodeCallBack> m_updateCallBack;
};
