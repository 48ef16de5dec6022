/*
 * Entries live in parallel arrays indexed by storing order, and m_buckets and m_next chain them by
 * grid cell. A lookup asks the cache of exact positions first, then walks the neighbouring cells
 * and remembers a hit. insert() grows the table, links the entry and primes the cache. The bucket
 * count stays a power of two, because bucketOf() masks the hash instead of dividing.
 */
#include "KivoVertexWeldMap.h"

#include "KivoLargeArray.h"

#include <cmath>

namespace {
constexpr std::size_t kMinBuckets = 1024;
constexpr std::size_t kRecentSlots = 16384;
} // namespace

std::size_t KivoVertexWeldMap::bucketOf(std::int64_t x, std::int64_t y, std::int64_t z) const
{
    return static_cast<std::size_t>(cellHash(x, y, z)) & (m_buckets.size() - 1);
}

std::size_t KivoVertexWeldMap::bucketOf(const QVector3D& p) const
{
    return bucketOf(cellOf(p.x()), cellOf(p.y()), cellOf(p.z()));
}

std::size_t KivoVertexWeldMap::recentSlot(const QVector3D& p)
{
    return static_cast<std::size_t>(KivoVertexWeldMap::bitsHash(p)) & (kRecentSlots - 1);
}

std::uint32_t KivoVertexWeldMap::find(const QVector3D& p) const
{
    // An empty map may have neither buckets nor cache slots to index; the first insert() creates
    // both.
    if (m_positions.empty())
        return kNotFound;
    Recent& recent = m_recent[recentSlot(p)];
    if (recent.index != kNotFound && sameBits(recent.position, p))
        return recent.index;
    const std::uint32_t index = findInGrid(p);
    // Misses are not cached, since a later insert could make the same position findable.
    if (index != kNotFound)
        recent = Recent{p, index};
    return index;
}

std::uint32_t KivoVertexWeldMap::findInGrid(const QVector3D& p) const
{
    const double px = p.x(), py = p.y(), pz = p.z();
    // The box around p can straddle a cell border: x = 0.002005 searches from 0.0019949 to
    // 0.0020151, so cells 1 and 2, while x = 0.0025 needs only cell 2.
    const std::int64_t x0 = cellOf(px - kSearch), x1 = cellOf(px + kSearch);
    const std::int64_t y0 = cellOf(py - kSearch), y1 = cellOf(py + kSearch);
    const std::int64_t z0 = cellOf(pz - kSearch), z1 = cellOf(pz + kSearch);
    std::uint32_t bestEntry = kNotFound;
    for (std::int64_t z = z0; z <= z1; ++z)
        for (std::int64_t y = y0; y <= y1; ++y)
            for (std::int64_t x = x0; x <= x1; ++x)
                for (std::uint32_t e = m_buckets[bucketOf(x, y, z)]; e != kNotFound; e = m_next[e]) {
                    // Entries are numbered in storing order; the earliest match wins.
                    if (e < bestEntry && same(p, m_positions[e]))
                        bestEntry = e;
                }
    return bestEntry == kNotFound ? kNotFound : m_indices[bestEntry];
}

void KivoVertexWeldMap::prefetch(const QVector3D& p) const
{
    if (m_recent.empty())
        return;
    const Recent& recent = m_recent[recentSlot(p)];
    if (recent.index != kNotFound && sameBits(recent.position, p))
        return;
    // Only the cell at the box's low corner is fetched; findInGrid() starts there, and usually it
    // is the only one.
    const std::size_t bucket = bucketOf(cellOf(p.x() - kSearch), cellOf(p.y() - kSearch), cellOf(p.z() - kSearch));
    __builtin_prefetch(&m_buckets[bucket]);
}

std::uint32_t KivoVertexWeldMap::findOrInsert(const QVector3D& p, std::uint32_t index)
{
    if (!m_positions.empty()) {
        Recent& recent = m_recent[recentSlot(p)];
        if (recent.index != kNotFound && sameBits(recent.position, p))
            return recent.index;
        const std::uint32_t found = findInGrid(p);
        if (found != kNotFound) {
            recent = Recent{p, found};
            return found;
        }
    }
    insert(p, index);
    return index;
}

// If p were already findable, the cache would answer with the new number while the grid kept
// giving the earlier one.
void KivoVertexWeldMap::insert(const QVector3D& p, std::uint32_t index)
{
    // Grows before the bucket is computed, as the mask depends on the table size: the insert after
    // 1024 entries doubles the table to 2048.
    if (m_positions.size() >= m_buckets.size())
        rehash(m_buckets.empty() ? kMinBuckets : m_buckets.size() * 2);
    const std::size_t bucket = bucketOf(p);
    m_positions.push_back(p);
    m_indices.push_back(index);
    m_next.push_back(m_buckets[bucket]);
    m_buckets[bucket] = static_cast<std::uint32_t>(m_positions.size() - 1);
    if (m_recent.empty())
        m_recent.assign(kRecentSlots, Recent{QVector3D(), kNotFound});
    m_recent[recentSlot(p)] = Recent{p, index};
}

void KivoVertexWeldMap::rehash(std::size_t buckets)
{
    // Old chains mean nothing under the new mask, so every entry is relinked; entry numbers do not
    // change, which preserves the first-stored rule.
    m_buckets.assign(buckets, kNotFound);
    for (std::size_t e = 0; e < m_positions.size(); ++e) {
        const std::size_t bucket = bucketOf(m_positions[e]);
        m_next[e] = m_buckets[bucket];
        m_buckets[bucket] = static_cast<std::uint32_t>(e);
    }
}

void KivoVertexWeldMap::reserve(std::size_t positions)
{
    KivoLargeArray::reserve(m_positions, positions);
    KivoLargeArray::reserve(m_indices, positions);
    KivoLargeArray::reserve(m_next, positions);
    std::size_t buckets = kMinBuckets;
    while (buckets < positions)
        buckets *= 2;
    // Never shrinks the table: 3000 positions ask for 4096 buckets, and a table already that large
    // is left alone.
    if (buckets > m_buckets.size())
        rehash(buckets);
}

void KivoVertexWeldMap::clear()
{
    // Assigning fresh vectors releases the memory, which clear() on them would not.
    m_buckets = std::vector<std::uint32_t>();
    m_positions = std::vector<QVector3D>();
    m_indices = std::vector<std::uint32_t>();
    m_next = std::vector<std::uint32_t>();
    m_recent = std::vector<Recent>();
}
