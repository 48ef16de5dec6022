#pragma once
// Minimum spanning forest over a dense range of vertex numbers (the base points of a support
// raft). The edges are taken in the order given, so the caller sorts them by ascending weight.
#include <cstdint>
#include <utility>
#include <vector>

class Kruskal
{
public:
    using Edge = std::pair<int, std::pair<int, int>>; // (weight, (first vertex, second vertex))

    Kruskal();

    void setGpaph(std::vector<Edge> graph);
    void setNumberOfVertex(int count);
    void setNumberOfEdge(int count);

    // Appends the kept edges, as (first vertex, second vertex) in the order they were accepted,
    // to tree (never emptying it) and returns the sum of their weights. Returns 0 and leaves
    // tree alone when numberOfEdge is below 1. Vertex numbers run from 0 to numberOfVertex + 1;
    // an edge naming a vertex outside that range (negative, or past it) is skipped, and
    // numberOfEdge is cut to the size of the edge list.
    std::int64_t execute(std::vector<std::pair<int, int>>& tree) const;

private:
    std::vector<Edge> m_graph;
    int m_numberOfVertex = 0;
    int m_numberOfEdge = 0;
};
