#include "KivoParallelWeld.h"

#include "KivoLargeArray.h"
#include "KivoTwoThreads.h"
#include "KivoVertexWeldMap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Cells a thousand times the tolerance: a tolerance box inside one cell can only hold positions of
// that cell, and only about one box in 160 reaches into another (those are searched again once
// both tables are complete). Positions closer than a cell share their cell's run of slots.
constexpr double kParallelWeldInverseCell = 1.0 / 1e-2;
// The weld map's search box.
constexpr double kParallelWeldSearch = KivoVertexWeldMap::kSearch;
// What the collecting passes write for a corner, in place of its number: the first corner of the
// walk with the same position bits; or, for that first corner, kFirstFlag with the vertex index,
// plus kNearFlag when a position with other bits lies within the tolerance; or kSkipped for the
// corners of a triangle the walk skips.
constexpr std::uint32_t kFirstFlag = 0x80000000u;
constexpr std::uint32_t kNearFlag = 0x40000000u;
constexpr std::uint32_t kValueMask = 0x3FFFFFFFu;
constexpr std::uint32_t kSkipped = 0xFFFFFFFFu;
// Corners are hashed a block ahead of their probes, so the probes' cache misses overlap.
constexpr int kBlockTriangles = 16;
constexpr std::size_t kMinSlots = 1024;
// The first thread's share of the triangles in the collecting pass.
constexpr int kSplitPercent = 50;
// Linear probing stays short at this load; a lower one costs fresh memory, which a load pays for
// by the page.
constexpr std::size_t kMaxLoadPercent = 70;
constexpr std::size_t kRecentPositions = 8192;
constexpr std::uint32_t kNoCorner = 0xFFFFFFFFu;

std::int64_t parallelWeldCell(double v)
{
    return KivoVertexWeldMap::cellOfScaled(v * kParallelWeldInverseCell);
}

// The hash of the cell holding p; its low bits name p's home slot. Asked for about every other
// corner, and the compiler would otherwise leave it a call.
__attribute__((always_inline)) inline std::uint64_t homeHash(const QVector3D& p)
{
    return KivoVertexWeldMap::cellHash(parallelWeldCell(p.x()), parallelWeldCell(p.y()), parallelWeldCell(p.z()));
}

// Whether p's tolerance box reaches past its own cell on some axis.
bool spansCells(const QVector3D& p)
{
    for (int axis = 0; axis < 3; ++axis) {
        const double v = p[axis];
        if (parallelWeldCell(v - kParallelWeldSearch) != parallelWeldCell(v + kParallelWeldSearch))
            return true;
    }
    return false;
}

struct FreeDeleter
{
    void operator()(void* p) const { std::free(p); }
};

// One thread's distinct positions: open addressing with linear probing on the cell hash, no
// deletions, so every stored position lies in the run of occupied slots that starts at its cell's
// home slot, together with every other stored position of that cell. A cache line of its own:
// the two threads' tables sit side by side and each writes its own on every new position.
class alignas(64) ParallelWeldTable
{
public:
    struct Slot
    {
        QVector3D position;
        std::uint32_t cornerPlusOne; // 0: empty
    };

    void allocate(std::size_t expected)
    {
        std::size_t size = kMinSlots;
        while (size * kMaxLoadPercent / 100 < expected)
            size *= 2;
        resize(size);
    }

    // Enters `corner` (of vertex `vertex` at p) in `work`: the corner stored with p's bits, or p
    // stored under `corner` and entered as a first corner, flagged near when a stored position of
    // the run has other bits within the tolerance (that one is flagged too). Returns the first
    // corner. Corners of spanning positions are listed when `listSpanning`.
    std::uint32_t place(const QVector3D& p, std::uint64_t hash, std::uint32_t corner, std::uint32_t vertex,
                        std::uint32_t* work, bool listSpanning)
    {
        std::size_t s = hash & m_mask;
        std::uint32_t near = 0;
        for (;; s = (s + 1) & m_mask) {
            const Slot& slot = m_slots.get()[s];
            if (slot.cornerPlusOne == 0)
                break;
            if (KivoVertexWeldMap::sameBits(slot.position, p)) {
                work[corner] = slot.cornerPlusOne - 1;
                return slot.cornerPlusOne - 1;
            }
            if (KivoVertexWeldMap::same(slot.position, p)) {
                work[slot.cornerPlusOne - 1] |= kNearFlag;
                near = kNearFlag;
            }
        }
        m_slots.get()[s] = Slot{p, corner + 1};
        work[corner] = kFirstFlag | near | vertex;
        if (listSpanning && spansCells(p))
            m_spanning.push_back(corner);
        if (++m_entries > (m_mask + 1) * kMaxLoadPercent / 100)
            resize(2 * (m_mask + 1));
        return corner;
    }

    // The corner stored with p's bits in the run of `hash`, or kNoCorner; near(corner) for every
    // position of the run met before it with other bits within the tolerance.
    template <class Near> std::uint32_t find(const QVector3D& p, std::uint64_t hash, Near&& near) const
    {
        for (std::size_t s = hash & m_mask;; s = (s + 1) & m_mask) {
            const Slot& slot = m_slots.get()[s];
            if (slot.cornerPlusOne == 0)
                return kNoCorner;
            if (KivoVertexWeldMap::sameBits(slot.position, p))
                return slot.cornerPlusOne - 1;
            if (KivoVertexWeldMap::same(slot.position, p))
                near(slot.cornerPlusOne - 1);
        }
    }

    // Whether the run of `hash` holds a position with other bits than p within the tolerance.
    bool holdsNear(const QVector3D& p, std::uint64_t hash) const
    {
        for (std::size_t s = hash & m_mask; m_slots.get()[s].cornerPlusOne != 0; s = (s + 1) & m_mask) {
            const QVector3D& stored = m_slots.get()[s].position;
            if (KivoVertexWeldMap::same(stored, p) && !KivoVertexWeldMap::sameBits(stored, p))
                return true;
        }
        return false;
    }

    void prefetch(std::uint64_t hash) const { __builtin_prefetch(m_slots.get() + (hash & m_mask)); }
    const Slot* begin() const { return m_slots.get(); }
    const Slot* end() const { return m_slots.get() + m_mask + 1; }
    std::size_t entries() const { return m_entries; }
    const std::vector<std::uint32_t>& spanning() const { return m_spanning; }

    void release()
    {
        m_slots.reset();
        m_spanning = std::vector<std::uint32_t>();
    }

private:
    void resize(std::size_t size)
    {
        // calloc: fresh pages come zeroed from the kernel, so nothing is written twice.
        std::unique_ptr<Slot, FreeDeleter> fresh(static_cast<Slot*>(std::calloc(size, sizeof(Slot))));
        if (!fresh)
            throw std::bad_alloc();
        KivoLargeArray::adviseHugePages(fresh.get(), size * sizeof(Slot));
        const std::size_t mask = size - 1;
        if (m_slots)
            for (const Slot* slot = begin(); slot != end(); ++slot) {
                if (slot->cornerPlusOne == 0)
                    continue;
                std::size_t to = homeHash(slot->position) & mask;
                while (fresh.get()[to].cornerPlusOne != 0)
                    to = (to + 1) & mask;
                fresh.get()[to] = *slot;
            }
        m_slots = std::move(fresh);
        m_mask = mask;
    }

    std::unique_ptr<Slot, FreeDeleter> m_slots;
    std::size_t m_mask = 0;
    std::size_t m_entries = 0;
    // Stored positions whose tolerance box reaches into other cells: looked at again once both
    // tables are complete.
    std::vector<std::uint32_t> m_spanning;
};

struct ParallelWeldInput
{
    const QVector3D* positions;
    unsigned int vertexCount;
    const unsigned int* indices;
    // The caller's output, which may be `indices` itself: a triangle's entries are read before
    // they are written, and only by the thread that writes them.
    std::uint32_t* work;
    ParallelWeldTable* tables;
};

std::size_t recentPositionSlot(const QVector3D& p)
{
    return static_cast<std::size_t>(KivoVertexWeldMap::bitsHash(p)) & (kRecentPositions - 1);
}

// Enters in `work` every corner of the triangles begin .. end-1 and stores the range's distinct
// positions in `table`, in corner order. poll(t) runs before triangle t and returns false to stop.
// Returns false when stopped; sets `skipped` when a triangle is skipped.
template <class Poll>
bool collectRange(const ParallelWeldInput& in, int begin, int end, ParallelWeldTable& table, bool listSpanning,
                  bool& skipped, Poll&& poll)
{
    // Most corners repeat a position met a few triangles before: a small table of recent
    // positions answers them without touching the big one.
    struct Recent
    {
        QVector3D position;
        std::uint32_t corner;
    };
    std::vector<Recent> recent(kRecentPositions, Recent{QVector3D(), kNoCorner});
    struct Pending
    {
        std::uint32_t corner;
        std::uint32_t vertex;
        std::uint64_t hash;
    };
    Pending pending[3 * kBlockTriangles];
    for (int t0 = begin; t0 < end; t0 += kBlockTriangles) {
        const int t1 = std::min(end, t0 + kBlockTriangles);
        int count = 0;
        for (int t = t0; t < t1; ++t) {
            if (!poll(t))
                return false;
            const std::size_t k = 3 * std::size_t(t);
            const unsigned int corner[3] = {in.indices[k], in.indices[k + 1], in.indices[k + 2]};
            if (corner[0] >= in.vertexCount || corner[1] >= in.vertexCount || corner[2] >= in.vertexCount) {
                in.work[k] = in.work[k + 1] = in.work[k + 2] = kSkipped;
                skipped = true;
                continue;
            }
            for (int j = 0; j < 3; ++j) {
                const std::uint32_t c = static_cast<std::uint32_t>(k + j);
                const QVector3D& p = in.positions[corner[j]];
                const Recent& seen = recent[recentPositionSlot(p)];
                if (seen.corner != kNoCorner && KivoVertexWeldMap::sameBits(seen.position, p)) {
                    in.work[c] = seen.corner;
                    continue;
                }
                pending[count] = Pending{c, corner[j], homeHash(p)};
                table.prefetch(pending[count++].hash);
            }
        }
        for (int i = 0; i < count; ++i) {
            const QVector3D& p = in.positions[pending[i].vertex];
            recent[recentPositionSlot(p)] =
                Recent{p, table.place(p, pending[i].hash, pending[i].corner, pending[i].vertex, in.work, listSpanning)};
        }
    }
    return true;
}

// Whether a position with other bits than p lies within the tolerance in a cell of p's box.
bool nearInCells(const QVector3D& p, const ParallelWeldTable* tables)
{
    const double px = p.x(), py = p.y(), pz = p.z();
    const std::int64_t x0 = parallelWeldCell(px - kParallelWeldSearch), x1 = parallelWeldCell(px + kParallelWeldSearch);
    const std::int64_t y0 = parallelWeldCell(py - kParallelWeldSearch), y1 = parallelWeldCell(py + kParallelWeldSearch);
    const std::int64_t z0 = parallelWeldCell(pz - kParallelWeldSearch), z1 = parallelWeldCell(pz + kParallelWeldSearch);
    for (std::int64_t z = z0; z <= z1; ++z)
        for (std::int64_t y = y0; y <= y1; ++y)
            for (std::int64_t x = x0; x <= x1; ++x) {
                const std::uint64_t hash = KivoVertexWeldMap::cellHash(x, y, z);
                if (tables[0].holdsNear(p, hash) || tables[1].holdsNear(p, hash))
                    return true;
            }
    return false;
}

// Starts loading the slots nearInCells(p) will read first.
void prefetchCells(const QVector3D& p, const ParallelWeldTable* tables)
{
    const std::uint64_t low = KivoVertexWeldMap::cellHash(parallelWeldCell(p.x() - kParallelWeldSearch),
                                                          parallelWeldCell(p.y() - kParallelWeldSearch),
                                                          parallelWeldCell(p.z() - kParallelWeldSearch));
    const std::uint64_t high = KivoVertexWeldMap::cellHash(parallelWeldCell(p.x() + kParallelWeldSearch),
                                                           parallelWeldCell(p.y() + kParallelWeldSearch),
                                                           parallelWeldCell(p.z() + kParallelWeldSearch));
    for (int t = 0; t < 2; ++t) {
        tables[t].prefetch(low);
        tables[t].prefetch(high);
    }
}

// Flags the first range's spanning positions first .. last-1 that have a position with other bits
// within the tolerance in a cell of their box (of either range).
void flagSpanning(const ParallelWeldInput& in, std::size_t first, std::size_t last)
{
    const std::vector<std::uint32_t>& spanning = in.tables[0].spanning();
    constexpr std::size_t kBatch = 8;
    for (std::size_t b0 = first; b0 < last; b0 += kBatch) {
        const std::size_t b1 = std::min(last, b0 + kBatch);
        for (std::size_t i = b0; i < b1; ++i)
            prefetchCells(in.positions[in.work[spanning[i]] & kValueMask], in.tables);
        for (std::size_t i = b0; i < b1; ++i) {
            std::uint32_t& entry = in.work[spanning[i]];
            if (!(entry & kNearFlag) && nearInCells(in.positions[entry & kValueMask], in.tables))
                entry |= kNearFlag;
        }
    }
}

// Looks up each distinct position of the second range's triangles begin .. end-1 among the first
// range's. Met there, its corners take the first range's corner; otherwise it is flagged when a
// position within the tolerance sits in the first range's run of its cell or, spanning, in a cell
// of its box. Positions of the first range found near are listed in `nearEarlier`, for flagging
// once no thread writes entries any more.
void resolveSecondRange(const ParallelWeldInput& in, int begin, int end, std::vector<std::uint32_t>& nearEarlier)
{
    const ParallelWeldTable& earlier = in.tables[0];
    struct Distinct
    {
        std::uint32_t corner;
        std::uint64_t hash;
    };
    constexpr int kBatch = 3 * kBlockTriangles;
    Distinct batch[kBatch];
    std::uint32_t spanning[kBatch];
    for (int c0 = 3 * begin; c0 < 3 * end; c0 += kBatch) {
        const int c1 = std::min(3 * end, c0 + kBatch);
        int count = 0;
        for (int c = c0; c < c1; ++c) {
            const std::uint32_t entry = in.work[c];
            if (!(entry & kFirstFlag) || entry == kSkipped)
                continue;
            batch[count] = Distinct{std::uint32_t(c), homeHash(in.positions[entry & kValueMask])};
            earlier.prefetch(batch[count++].hash);
        }
        int spanningCount = 0;
        for (int i = 0; i < count; ++i) {
            std::uint32_t& entry = in.work[batch[i].corner];
            const QVector3D& p = in.positions[entry & kValueMask];
            bool near = false;
            const std::uint32_t met = earlier.find(p, batch[i].hash, [&](std::uint32_t other) {
                nearEarlier.push_back(other);
                near = true;
            });
            if (met != kNoCorner) {
                if (entry & kNearFlag)
                    nearEarlier.push_back(met);
                entry = met;
            } else if (near) {
                entry |= kNearFlag;
            } else if (spansCells(p)) {
                prefetchCells(p, in.tables);
                spanning[spanningCount++] = batch[i].corner;
            }
        }
        for (int i = 0; i < spanningCount; ++i) {
            std::uint32_t& entry = in.work[spanning[i]];
            if (nearInCells(in.positions[entry & kValueMask], in.tables))
                entry |= kNearFlag;
        }
    }
}

// The work left once both tables are complete, in pieces both threads take in turn.
class ParallelWeldTasks
{
public:
    ParallelWeldTasks(const ParallelWeldInput& in, int split, int triangles)
        : m_in(in)
        , m_split(split)
        , m_triangles(triangles)
        , m_spanningTasks(int((in.tables[0].spanning().size() + kSpanningPerTask - 1) / kSpanningPerTask))
        , m_tasks(m_spanningTasks + (triangles - split + kTrianglesPerTask - 1) / kTrianglesPerTask)
    {
    }

    template <class Poll> bool run(std::vector<std::uint32_t>& nearEarlier, Poll&& poll)
    {
        for (;;) {
            if (!poll())
                return false;
            const int task = m_next.fetch_add(1, std::memory_order_relaxed);
            if (task >= m_tasks)
                return true;
            if (task < m_spanningTasks) {
                const std::size_t first = std::size_t(task) * kSpanningPerTask;
                flagSpanning(m_in, first, std::min(m_in.tables[0].spanning().size(), first + kSpanningPerTask));
            } else {
                const int begin = m_split + (task - m_spanningTasks) * kTrianglesPerTask;
                resolveSecondRange(m_in, begin, std::min(m_triangles, begin + kTrianglesPerTask), nearEarlier);
            }
        }
    }

private:
    static constexpr std::size_t kSpanningPerTask = 2048;
    static constexpr int kTrianglesPerTask = 8192;

    const ParallelWeldInput& m_in;
    const int m_split;
    const int m_triangles;
    const int m_spanningTasks;
    const int m_tasks;
    std::atomic<int> m_next{0};
};

// Whether every coordinate of positions begin .. end-1 is finite (an exponent of all ones is an
// infinity or NaN); written so that it vectorises.
bool allFinite(const QVector3D* positions, std::size_t begin, std::size_t end)
{
    const auto* bits = reinterpret_cast<const unsigned char*>(positions);
    std::uint32_t infinite = 0;
    for (std::size_t i = 3 * begin; i < 3 * end; ++i) {
        std::uint32_t word;
        std::memcpy(&word, bits + 4 * i, 4);
        infinite |= (word & 0x7F800000u) == 0x7F800000u ? 1u : 0u;
    }
    return infinite == 0;
}

} // namespace

int KivoParallelWeld::weld(const QVector3D* positions, unsigned int vertexCount, const unsigned int* indices,
                           int indexCount, unsigned int* out, QVector<QVector3D>& vertices, KivoVertexWeldMap& map,
                           Checkpoint& before, const std::atomic<bool>& cancelFlag, bool distinctCorners, bool finite)
{
    const int triangles = indexCount / 3;
    const int corners = 3 * triangles;
    if (std::size_t(corners) > kValueMask || vertexCount > kValueMask)
        return -1;
    std::atomic<bool> stop{false};
    auto sidePoll = [&] {
        return !stop.load(std::memory_order_relaxed) && !cancelFlag.load(std::memory_order_relaxed);
    };
    auto mainPoll = [&] { return !stop.load(std::memory_order_relaxed); };

    // Checked before anything is written: `out` may be the caller's indices.
    if (!finite) {
        bool halves[2] = {false, false};
        const std::size_t half = vertexCount / 2;
        if (!KivoTwoThreads::runBoth(
                stop, [&] { return (halves[1] = allFinite(positions, half, vertexCount)) || true; },
                [&] { return (halves[0] = allFinite(positions, 0, half)) || true; }))
            throw static_cast<PrimitiveFunctor::ProcessStatus>(0);
        if (!halves[0] || !halves[1])
            return -1;
    }

    ParallelWeldTable tables[2];
    // The second thread takes the later triangles.
    const int split = static_cast<int>(std::int64_t(triangles) * kSplitPercent / 100);
    // A closed soup has about one distinct position per two triangles.
    const auto expected = [&](int count) { return distinctCorners ? 3 * std::size_t(count) : std::size_t(count) / 2; };
    tables[0].allocate(expected(split));
    tables[1].allocate(expected(triangles - split));
    const ParallelWeldInput in{positions, vertexCount, indices, out, tables};
    bool skipped[2] = {false, false};
    // The first half of the progress; the ordered pass reports the second. Asked before every
    // triangle, so a multiplication stands in for a division.
    const double collectScale = double(corners) / (2.0 * double(std::max(split, 1)));
    auto collectPoll = [&](int t) {
        before(static_cast<int>(double(t) * collectScale));
        return mainPoll();
    };
    bool finished = KivoTwoThreads::runBoth(
        stop,
        [&] {
            return collectRange(in, split, triangles, tables[1], false, skipped[1], [&](int) { return sidePoll(); });
        },
        [&] { return collectRange(in, 0, split, tables[0], true, skipped[0], collectPoll); });
    std::vector<std::uint32_t> nearEarlier[2];
    if (finished) {
        ParallelWeldTasks tasks(in, split, triangles);
        finished = KivoTwoThreads::runBoth(
            stop, [&] { return tasks.run(nearEarlier[1], sidePoll); },
            [&] { return tasks.run(nearEarlier[0], mainPoll); });
    }
    if (!finished) // only the cancel flag stops a thread
        throw static_cast<PrimitiveFunctor::ProcessStatus>(0);
    for (const std::vector<std::uint32_t>& list : nearEarlier)
        for (const std::uint32_t corner : list)
            out[corner] |= kNearFlag;
    const std::size_t distinct = tables[0].entries() + tables[1].entries();
    tables[0].release();
    tables[1].release();

    // In corner order: each entry becomes the corner's number. A repeat's first corner comes
    // before it, so its entry already holds the number.
    KivoLargeArray::reserve(vertices, distinct);
    vertices.resize(static_cast<int>(distinct));
    QVector3D* vertex = vertices.data();
    std::uint32_t next = 0;
    for (int t = 0; t < triangles; ++t) {
        before(corners / 2 + 3 * t / 2);
        std::uint32_t* entry = out + 3 * std::size_t(t);
        if (entry[0] == kSkipped)
            continue;
        for (int j = 0; j < 3; ++j) {
            const std::uint32_t e = entry[j];
            if (!(e & kFirstFlag)) {
                entry[j] = out[e];
            } else if (!(e & kNearFlag)) {
                vertex[next] = positions[e & kValueMask];
                entry[j] = next++;
            } else {
                const QVector3D& p = positions[e & kValueMask];
                entry[j] = map.findOrInsert(p, next);
                if (entry[j] == next)
                    vertex[next++] = p;
            }
        }
    }
    vertices.resize(static_cast<int>(next));
    int written = corners;
    if (skipped[0] || skipped[1]) {
        written = 0;
        for (int c = 0; c < corners; ++c)
            if (out[c] != kSkipped)
                out[written++] = out[c];
    }
    return written;
}
