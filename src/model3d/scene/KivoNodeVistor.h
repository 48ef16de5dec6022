#pragma once
#include "KivoNode.h"

class KivoBillBoard;
class KivoDrawable;
class KivoGroup;
class KivoModelData;
class KivoModelInstance;
class KivoRenderSceneVistor;
class KivoSupportBase;
class KivoSupportBody;
class KivoSupportData;
class KivoSupportFoot;
class KivoSupportHead;
class KivoSupportInstance;
class KivoSupportJoint;
class KivoTouchSupportInstance;
class KivoTrackBall;
class KivoTransform;
class KivoUpdateVisitor;

// Base of every walk over the scene (double dispatch): a node's accept() masks, enters the
// node into the path and calls the apply() overload of its own class; apply() does the work
// and decides whether to go on. Every overload forwards to the overload of the node's base
// class by default, so overriding one overload also catches all classes derived from it.
class KivoNodeVistor
{
public:
    // Fixed underlying type: an unknown mode is a value (it walks the children), not undefined
    // behaviour.
    enum TraversalMode : int
    {
        VisitNodeOnly = 0,
        VisitParents = 1,
        VisitChildren = 2
    };

    explicit KivoNodeVistor(TraversalMode mode = VisitNodeOnly);
    KivoNodeVistor(const KivoNodeVistor&) = delete;
    KivoNodeVistor& operator=(const KivoNodeVistor&) = delete;
    virtual ~KivoNodeVistor();

    // Null except in the render visitor.
    virtual KivoRenderSceneVistor* asRenderSceneVistor();
    // Null except in the update visitor.
    virtual KivoUpdateVisitor* asUpdateVisitor();
    // Clears what the visitor collected, before it is reused; nothing in the base.
    virtual void reset();

    // Continues by the traversal mode.
    virtual void apply(KivoNode& node);
    virtual void apply(KivoGroup& node);
    virtual void apply(KivoTransform& node);
    virtual void apply(KivoModelInstance& node);
    virtual void apply(KivoDrawable& node);
    virtual void apply(KivoModelData& node);
    virtual void apply(KivoTrackBall& node);
    virtual void apply(KivoBillBoard& node);
    virtual void apply(KivoSupportInstance& node);
    virtual void apply(KivoSupportData& node);
    virtual void apply(KivoTouchSupportInstance& node);
    virtual void apply(KivoSupportHead& node);
    virtual void apply(KivoSupportBody& node);
    virtual void apply(KivoSupportFoot& node);
    virtual void apply(KivoSupportBase& node);
    virtual void apply(KivoSupportJoint& node);

    TraversalMode getTraversalMode() const { return m_traversalMode; }
    void setTraversalMode(TraversalMode mode) { m_traversalMode = mode; }
    unsigned int getTraversalMask() const { return m_traversalMask; }
    void setTraversalMask(unsigned int mask) { m_traversalMask = mask; }
    const KivoNodePath& getNodePath() const { return m_nodePath; }

    // The continuation of the mode: the node's ascend for VisitParents, its traverse for any
    // other mode except VisitNodeOnly.
    void traverse(KivoNode& node);

    // The visiting protocol shared by every node class's accept(): nothing when the masks
    // share no bit; otherwise the node is on the path (front when walking to the parents,
    // back otherwise) while the apply() overload of its static class runs.
    template <class NodeType>
    void dispatch(NodeType& node)
    {
        if ((node.getNodeMask() & m_traversalMask) == 0)
            return;
        const PathEntry entry(*this, &node);
        apply(node);
    }

private:
    // Removes the node from the path even when apply() throws (cancelled workers throw).
    class PathEntry
    {
    public:
        PathEntry(KivoNodeVistor& visitor, KivoNode* node);
        ~PathEntry();

    private:
        KivoNodeVistor& m_visitor;
        bool m_front;
    };

    unsigned int m_traversalMask = 0xFFFFFFFFu;
    TraversalMode m_traversalMode;
    KivoNodePath m_nodePath;
};
