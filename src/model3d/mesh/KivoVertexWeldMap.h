#pragma once
// Positions to vertex numbers with a tolerance of 1e-5 on every axis: two positions are one
// vertex when neither sorts before the other under the welding order (z first, then y, then x,
// each compared with that tolerance). A hash grid finds the candidates, so a lookup costs a
// bucket or two instead of an ordered-map descent; among several stored positions within the
// tolerance the one stored first wins. A small cache of recently met exact positions answers
// the repeated corners of a triangle soup without touching the grid; it cannot change an
// answer, since later entries never win over the earlier entry a position was given.
#include "KivoGridCell.h"

#include <QVector3D>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

class KivoVertexWeldMap
{
public:
    static constexpr double kTolerance = 1e-5;
    static constexpr std::uint32_t kNotFound = 0xFFFFFFFFu;
    // A hundred times the tolerance: a position's tolerance box nearly always lies in one cell.
    static constexpr double kCellSize = 1e-3;
    // How far around a position the grid is searched: the tolerance widened a little so rounding
    // never hides a stored position.
    static constexpr double kSearch = kTolerance * 1.01;

    // The grid cell of a coordinate, KivoGridCell::of(v / kCellSize).
    static std::int64_t cellOf(double v) { return cellOfScaled(v * (1.0 / kCellSize)); }
    // KivoGridCell::of(scaled). Without SSE4.1 std::floor is a library call, and a weld asks for
    // cells several times per corner: the common range is done here.
    static std::int64_t cellOfScaled(double scaled)
    {
        if (std::fabs(scaled) < 4503599627370496.0) { // 2^52; false for NaN
            const auto truncated = static_cast<std::int64_t>(scaled);
            return truncated - (scaled < static_cast<double>(truncated) ? 1 : 0);
        }
        return KivoGridCell::of(scaled);
    }

    // A well-mixed hash of a grid cell; its low bits pick a bucket.
    static std::uint64_t cellHash(std::int64_t x, std::int64_t y, std::int64_t z)
    {
        std::uint64_t h = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4Full;
        h ^= static_cast<std::uint64_t>(z) * 0x165667B19E3779F9ull;
        h ^= h >> 31;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 29;
        return h;
    }
    // A hash of a position's bits, for caches of exact repeats; its low bits pick a slot.
    static std::uint64_t bitsHash(const QVector3D& p)
    {
        std::uint32_t bits[3];
        std::memcpy(bits, &p, sizeof(bits));
        const std::uint64_t h =
            (bits[0] * 0x9E3779B97F4A7C15ull) ^ (bits[1] * 0xC2B2AE3D27D4EB4Full) ^ (bits[2] * 0x165667B19E3779F9ull);
        return h ^ (h >> 32);
    }
    // Bit for bit the same position (signed zeros and NaN payloads included).
    static bool sameBits(const QVector3D& a, const QVector3D& b) { return std::memcmp(&a, &b, sizeof(QVector3D)) == 0; }

    // The welding order: a sorts before b.
    static bool less(const QVector3D& a, const QVector3D& b)
    {
        const double az = a.z(), bz = b.z();
        if (az < bz - kTolerance)
            return true;
        if (az > bz + kTolerance)
            return false;
        const double ay = a.y(), by = b.y();
        if (ay < by - kTolerance)
            return true;
        if (ay > by + kTolerance)
            return false;
        return a.x() < b.x() - kTolerance;
    }
    static bool same(const QVector3D& a, const QVector3D& b) { return !less(a, b) && !less(b, a); }

    // The stored number of a position within the tolerance of p, or kNotFound.
    std::uint32_t find(const QVector3D& p) const;
    // Stores p under the given number; p is expected not to be found.
    void insert(const QVector3D& p, std::uint32_t index);
    // find(p), and when that finds nothing insert(p, index) and index: one grid walk for both.
    std::uint32_t findOrInsert(const QVector3D& p, std::uint32_t index);

    // Starts loading the grid memory a coming findOrInsert(p) is likely to read, unless the cache
    // of recent positions will answer it; changes nothing. A weld walks its corners in order and
    // calls this some corners ahead, so the grid's cache misses overlap instead of queueing.
    void prefetch(const QVector3D& p) const;

    // The stored positions in storing order.
    const std::vector<QVector3D>& positions() const { return m_positions; }

    void reserve(std::size_t positions);
    void clear();
    std::size_t size() const { return m_positions.size(); }
    bool empty() const { return m_positions.empty(); }

private:
    struct Recent
    {
        QVector3D position;
        std::uint32_t index;
    };

    static std::size_t recentSlot(const QVector3D& p);
    std::uint32_t findInGrid(const QVector3D& p) const;
    std::size_t bucketOf(std::int64_t x, std::int64_t y, std::int64_t z) const;
    std::size_t bucketOf(const QVector3D& p) const;
    void rehash(std::size_t buckets);

    // Separate chaining: a bucket may hold entries of several cells, which the position
    // comparison tells apart.
    std::vector<std::uint32_t> m_buckets;
    std::vector<QVector3D> m_positions;
    std::vector<std::uint32_t> m_indices;
    std::vector<std::uint32_t> m_next;
    mutable std::vector<Recent> m_recent;
};
