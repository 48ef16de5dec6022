#include "Kruskal.h"

#include <algorithm>
#include <limits>

namespace {

int findRoot(std::vector<int>& parent, int x)
{
    while (parent[x] != x) {
        parent[x] = parent[parent[x]];
        x = parent[x];
    }
    return x;
}

} // namespace

Kruskal::Kruskal() = default;

void Kruskal::setGpaph(std::vector<Edge> graph)
{
    m_graph = std::move(graph);
}

void Kruskal::setNumberOfVertex(int count)
{
    m_numberOfVertex = count;
}

void Kruskal::setNumberOfEdge(int count)
{
    m_numberOfEdge = count;
}

std::int64_t Kruskal::execute(std::vector<std::pair<int, int>>& tree) const
{
    if (m_numberOfEdge < 1)
        return 0;
    const int edgeCount = std::min<std::size_t>(m_numberOfEdge, m_graph.size());

    // Two spare entries beyond the vertex count, as callers number vertices up to count + 1. The
    // tables are sized from the count alone: vertex numbers come from files, and one huge number
    // must not decide how much memory a run takes.
    const int tableSize = int(std::min<std::int64_t>(std::max<std::int64_t>(std::int64_t(m_numberOfVertex) + 2, 0),
                                                     std::numeric_limits<int>::max()));
    std::vector<int> parent(tableSize);
    std::vector<int> size(tableSize, 1);
    for (int i = 0; i < tableSize; ++i)
        parent[i] = i;

    std::int64_t sum = 0;
    for (int i = 0; i < edgeCount; ++i) {
        const int weight = m_graph[i].first;
        const int u = m_graph[i].second.first;
        const int v = m_graph[i].second.second;
        if (u < 0 || v < 0 || u >= tableSize || v >= tableSize)
            continue;
        const int ru = findRoot(parent, u);
        const int rv = findRoot(parent, v);
        if (ru == rv)
            continue;
        if (size[ru] < size[rv]) {
            parent[ru] = rv;
            size[rv] += size[ru];
        } else {
            parent[rv] = ru;
            size[ru] += size[rv];
        }
        tree.emplace_back(u, v);
        sum += weight;
    }
    return sum;
}
