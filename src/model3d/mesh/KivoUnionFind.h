#pragma once
// Disjoint sets over sparse int identifiers (vertex numbers of a large mesh of which only a
// few take part), kept in an ordered map instead of a dense array.
#include <map>
#include <memory>

class KivoUnionFind
{
public:
    KivoUnionFind();
    ~KivoUnionFind();
    KivoUnionFind(const KivoUnionFind&) = delete;
    KivoUnionFind& operator=(const KivoUnionFind&) = delete;

    // Adds x as a set of its own; an identifier already present is left as it is.
    void makeSet(int x);
    // Identifier of the root of x's set. Changes nothing (no path compression).
    // Throws std::out_of_range when x was never added.
    int find(int x) const;
    // Joins the sets of a and b: the smaller set goes under the larger one's root; with equal
    // sizes b's root goes under a's. Throws std::out_of_range when a or b was never added.
    void doUnion(int a, int b);
    // Number of elements in x's set. Throws std::out_of_range when x was never added.
    int getSize(int x) const;
    // Frees every record.
    void clear();

private:
    struct Node
    {
        int size;
        Node* parent;
        int id;
    };

    Node* root(int x) const;

    std::map<int, std::unique_ptr<Node>> m_nodes;
};
