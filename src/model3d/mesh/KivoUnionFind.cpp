/*
 * Each identifier owns a heap node whose parent pointers lead to its set's root, a node that is
 * its own parent.
 */
#include "KivoUnionFind.h"

KivoUnionFind::KivoUnionFind() = default;

KivoUnionFind::~KivoUnionFind() = default;

void KivoUnionFind::makeSet(int x)
{
    auto& slot = m_nodes[x];
    if (slot)
        return;
    slot.reset(new Node{1, nullptr, x});
    slot->parent = slot.get();
}

KivoUnionFind::Node* KivoUnionFind::root(int x) const
{
    Node* node = m_nodes.at(x).get();
    while (node->parent->id != node->id)
        node = node->parent;
    return node;
}

int KivoUnionFind::find(int x) const
{
    return root(x)->id;
}

void KivoUnionFind::doUnion(int a, int b)
{
    Node* ra = root(a);
    Node* rb = root(b);
    if (ra->id == rb->id)
        return;
    // Sizes are current only at roots: joining sets of 2 and 3 leaves 5 at the larger root.
    // Keeping the smaller below holds chains short.
    if (ra->size < rb->size) {
        ra->parent = rb;
        rb->size += ra->size;
    } else {
        rb->parent = ra;
        ra->size += rb->size;
    }
}

int KivoUnionFind::getSize(int x) const
{
    return root(x)->size;
}

void KivoUnionFind::clear()
{
    m_nodes.clear();
}
