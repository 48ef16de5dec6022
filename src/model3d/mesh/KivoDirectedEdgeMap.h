#pragma once
// Directed edges (from vertex, to vertex) to the half edge that first carried them. Kept as a
// chain of outgoing edges per start vertex: vertices of a mesh have few outgoing edges, so a
// lookup walks a handful of entries, and the whole map costs 12 bytes per edge plus 4 per
// vertex instead of an ordered map's node per edge.
#include <cstdint>
#include <vector>

class KivoDirectedEdgeMap
{
public:
    static constexpr std::uint32_t kNotFound = 0xFFFFFFFFu;

    // The half edge stored for (from, to), or kNotFound.
    std::uint32_t find(std::uint32_t from, std::uint32_t to) const
    {
        if (from >= m_head.size())
            return kNotFound;
        for (std::uint32_t e = m_head[from]; e != kNotFound; e = m_entries[e].next)
            if (m_entries[e].to == to)
                return m_entries[e].halfEdge;
        return kNotFound;
    }

    // Stores (from, to); the edge is expected not to be present.
    void insert(std::uint32_t from, std::uint32_t to, std::uint32_t halfEdge)
    {
        if (from >= m_head.size())
            m_head.resize(static_cast<std::size_t>(from) + 1, kNotFound);
        m_entries.push_back(Entry{to, halfEdge, m_head[from]});
        m_head[from] = static_cast<std::uint32_t>(m_entries.size() - 1);
    }

    void reserve(std::size_t edges, std::size_t vertices)
    {
        m_entries.reserve(edges);
        m_head.reserve(vertices);
    }

    void clear()
    {
        m_head.clear();
        m_head.shrink_to_fit();
        m_entries.clear();
        m_entries.shrink_to_fit();
    }

    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }

private:
    struct Entry
    {
        std::uint32_t to;
        std::uint32_t halfEdge;
        std::uint32_t next;
    };

    std::vector<std::uint32_t> m_head;
    std::vector<Entry> m_entries;
};
