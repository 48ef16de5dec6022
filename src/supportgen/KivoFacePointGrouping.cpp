/*
 * Thins a cloud of samples into touch points in two ways. facePoints has makeGroups split the
 * samples, then lets chooseMember pick one sample from each group. coverGaps walks the samples in
 * order and adds those that no point reaches yet. Both look up neighbours in a hash of cubic
 * cells, normally as wide as the search distance, so the 27 cells around a point cover its whole
 * reach. The cells only narrow the search; the real distance decides.
 */
#include "KivoFacePointGrouping.h"

#include <QMap>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace {

// Counts the samples still ungrouped up to each position, to find the k-th of them in log time.
class CountTree
{
public:
    // A binary indexed tree, counted from 1: slot i holds the number of remaining entries among
    // the (i & -i) positions that end at i.
    explicit CountTree(int size)
        : m_tree(size_t(size) + 1, 0)
    {
        // Builds in one pass: a slot is complete when the loop reaches it, as its contributors
        // have smaller numbers, and it then passes its total on. For size 4 the slots become 1, 2,
        // 1, 4.
        for (int i = 1; i <= size; ++i) {
            m_tree[size_t(i)] += 1;
            const int parent = i + (i & -i);
            if (parent <= size)
                m_tree[size_t(parent)] += m_tree[size_t(i)];
        }
        // The largest power of two not above the size, which is the first stride kth tries.
        m_top = 1;
        while (m_top * 2 <= size)
            m_top *= 2;
    }

    // Takes a position counted from 0 and must be called once for it; a second call would subtract
    // the entry again and shift the results of kth.
    void remove(int index)
    {
        for (int i = index + 1; i < int(m_tree.size()); i += i & -i)
            m_tree[size_t(i)] -= 1;
    }

    // The position of the k-th (from 0) remaining entry.
    int kth(int k) const
    {
        // Skips a block whenever its whole count is still below the rank sought. With 4 entries
        // and entry 1 removed the slots are 1, 1, 1, 3; kth(1) skips the first two positions, then
        // stops and returns 2. k must be below the number of remaining entries, else the result is
        // one past the last position.
        int position = 0;
        int left = k + 1;
        for (int step = m_top; step > 0; step /= 2) {
            const int next = position + step;
            if (next < int(m_tree.size()) && m_tree[size_t(next)] < left) {
                position = next;
                left -= m_tree[size_t(next)];
            }
        }
        return position;
    }

private:
    std::vector<int> m_tree;
    int m_top = 1;
};

std::int64_t cellCoordinate(float value, float cell)
{
    // Rounding down keeps cells equally wide across zero: with cell 2, the value -0.5 falls in
    // cell -1, where a plain cast would put it in cell 0 together with 0.5.
    return std::int64_t(std::floor(double(value) / double(cell)));
}

std::uint64_t cellKey(std::int64_t x, std::int64_t y, std::int64_t z)
{
    // Three fields of 21 bits fill 63 bits. Negative numbers wrap, so -1 becomes 2097151, and
    // cells 2097152 apart on an axis share a key; callers therefore have to check distances.
    const std::uint64_t mask = (std::uint64_t(1) << 21) - 1;
    return ((std::uint64_t(x) & mask) << 42) | ((std::uint64_t(y) & mask) << 21) | (std::uint64_t(z) & mask);
}

} // namespace

QVector<QVector<int>> KivoFacePointGrouping::makeGroups(const QVector<Sample>& samples, float radius)
{
    QVector<QVector<int>> groups;
    const int count = samples.size();
    if (count == 0)
        return groups;
    // With no positive radius nothing joins a seed; any cell size keeps the lookups correct.
    const float cell = radius > 0.0f && std::isfinite(radius) ? radius : 1.0f;
    std::unordered_map<std::uint64_t, std::vector<int>> cells;
    cells.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const QVector3D& p = samples[i].point;
        cells[cellKey(cellCoordinate(p.x(), cell), cellCoordinate(p.y(), cell), cellCoordinate(p.z(), cell))].push_back(
            i);
    }
    // Grouped samples stay in their cells and are passed over by this flag, which spares erasing
    // from the cell lists.
    std::vector<char> alive(size_t(count), 1);
    CountTree tree(count);
    int remaining = count;
    std::vector<int> members;
    while (remaining > 0) {
        // Of 5 samples the first seed is index 2. If it takes sample 1 along, 0, 3 and 4 remain
        // and the next seed is 3. An even count gives the upper of the two middle ones.
        const int seed = tree.kth(remaining / 2);
        // The flag, the tree and the count must change together, since kth relies on remaining
        // matching the tree. Clearing the seed's flag first also keeps it out of its own member
        // search.
        alive[size_t(seed)] = 0;
        tree.remove(seed);
        --remaining;
        QVector<int> group{seed};
        members.clear();
        if (radius > 0.0f) {
            const QVector3D& s = samples[seed].point;
            const std::int64_t cx = cellCoordinate(s.x(), cell);
            const std::int64_t cy = cellCoordinate(s.y(), cell);
            const std::int64_t cz = cellCoordinate(s.z(), cell);
            for (std::int64_t dx = -1; dx <= 1; ++dx)
                for (std::int64_t dy = -1; dy <= 1; ++dy)
                    for (std::int64_t dz = -1; dz <= 1; ++dz) {
                        auto found = cells.find(cellKey(cx + dx, cy + dy, cz + dz));
                        if (found == cells.end())
                            continue;
                        // Distance is measured to the seed, not between members, so two members
                        // can lie almost two radii apart. A sample exactly one radius away stays
                        // out.
                        for (int index : found->second)
                            if (alive[size_t(index)] && samples[index].point.distanceToPoint(s) < radius)
                                members.push_back(index);
                    }
            // Cells may repeat when coordinates wrap the key's 21 bits; sorting and dropping
            // repeats restores sample order.
            std::sort(members.begin(), members.end());
            members.erase(std::unique(members.begin(), members.end()), members.end());
        }
        // Each index must occur once here, or the tree and the count would drop twice for one
        // sample.
        for (int index : members) {
            alive[size_t(index)] = 0;
            tree.remove(index);
            --remaining;
            group.append(index);
        }
        groups.append(group);
    }
    return groups;
}

int KivoFacePointGrouping::chooseMember(const QVector<Sample>& samples, const QVector<int>& group)
{
    if (group.isEmpty())
        return -1;
    QMultiMap<float, int> heights;
    double sumX = 0.0;
    double sumY = 0.0;
    for (int i = 0; i < group.size(); ++i) {
        const QVector3D& p = samples[group[i]].point;
        // The map's value is the position within the group, not the sample index; samples are
        // reached through group[i].
        heights.insert(p.z(), i);
        sumX += p.x();
        sumY += p.y();
    }
    const float lowest = heights.firstKey();
    QVector<int> lowestMembers;
    for (int i = 0; i < group.size(); ++i)
        if (samples[group[i]].point.z() == lowest)
            lowestMembers.append(i);

    QVector<int> candidates;
    double targetX = 0.0;
    double targetY = 0.0;
    // Sets the target shared with the final search. The list must not be empty, as its size is the
    // divisor.
    const auto meanOf = [&](const QVector<int>& members) {
        double x = 0.0;
        double y = 0.0;
        for (int i : members) {
            x += samples[group[i]].point.x();
            y += samples[group[i]].point.y();
        }
        targetX = x / members.size();
        targetY = y / members.size();
    };
    // Heights 0, 0, 5 leave the first two as candidates. Heights 1, 1, 1 go to the other branch,
    // where the whole group competes.
    if (lowestMembers.size() >= 2 && lowestMembers.size() < group.size()) {
        candidates = lowestMembers;
        meanOf(candidates);
    } else {
        for (int i = 0; i < group.size(); ++i)
            candidates.append(i);
        targetX = sumX / group.size();
        targetY = sumY / group.size();
        if (lowestMembers.size() < group.size()) {
            // Walk up while the heights stay within 1 mm of one another; a step of 1 mm or more
            // separates a lower shelf from what lies above it. QMultiMap gives equal heights in
            // the reverse of their insertion.
            QVector<int> taken;
            float previous = 0.0f;
            bool stepped = false;
            // Each height is compared with the one just before it, so a shelf may rise by more
            // than 1 mm in all: 0, 0.6, 1.4, 3.0 takes the first three and stops at the gap of
            // 1.6.
            for (auto it = heights.constBegin(); it != heights.constEnd(); ++it) {
                if (!taken.isEmpty() && std::fabs(it.key() - previous) >= 1.0f) {
                    stepped = true;
                    break;
                }
                taken.append(it.value());
                previous = it.key();
            }
            // With no such gap the whole group and its mean stand. After a gap the candidates are
            // in height order, so a tie goes to the lower one.
            if (stepped) {
                candidates = taken;
                meanOf(candidates);
            }
        }
    }
    int best = -1;
    // A candidate must lie nearer than this to the target to be chosen; otherwise the result is -1
    // and facePoints makes no point for the group. For X values 0, 1, 5 at equal Y the mean is 2,
    // and the second wins with distance 1.
    double bestDistance = 999.0;
    for (int i : candidates) {
        const QVector3D& p = samples[group[i]].point;
        const double distance = std::fabs(p.x() - targetX) + std::fabs(p.y() - targetY);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = group[i];
        }
    }
    return best;
}

QVector<QSharedPointer<TouchPoint>> KivoFacePointGrouping::facePoints(const QVector<Sample>& samples, float radius)
{
    QVector<QSharedPointer<TouchPoint>> points;
    for (const QVector<int>& group : makeGroups(samples, radius)) {
        const int chosen = chooseMember(samples, group);
        if (chosen < 0)
            continue;
        auto point = QSharedPointer<TouchPoint>::create();
        point->setTouchPoint(samples[chosen].point);
        point->setNormal(samples[chosen].normal);
        points.append(point);
    }
    return points;
}

QVector<QSharedPointer<TouchPoint>> KivoFacePointGrouping::coverGaps(const QVector<Sample>& samples,
                                                                     const QVector<QVector3D>& held, float reach)
{
    QVector<QSharedPointer<TouchPoint>> added;
    // Written as a negation so that NaN is refused too; the cell width is divided by below.
    if (!(reach > 0.0f) || !std::isfinite(reach))
        return added;
    std::unordered_map<std::uint64_t, std::vector<QVector3D>> cells;
    const auto keyOf = [reach](const QVector3D& p, std::int64_t dx, std::int64_t dy, std::int64_t dz) {
        return cellKey(cellCoordinate(p.x(), reach) + dx, cellCoordinate(p.y(), reach) + dy,
                       cellCoordinate(p.z(), reach) + dz);
    };
    const auto hold = [&](const QVector3D& p) { cells[keyOf(p, 0, 0, 0)].push_back(p); };
    // Samples come face by face, a step apart: the point that held the last one nearly always
    // holds the next, and is tried before the cells are searched.
    QVector3D lastHolder;
    bool holderKnown = false;
    // Remembering the last holder is sound because points are never taken out of the cells. Unlike
    // the grouping, a distance equal to the reach counts as held.
    const auto isHeld = [&](const QVector3D& p) {
        if (holderKnown && lastHolder.distanceToPoint(p) <= reach)
            return true;
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy)
                for (std::int64_t dz = -1; dz <= 1; ++dz) {
                    auto found = cells.find(keyOf(p, dx, dy, dz));
                    if (found == cells.end())
                        continue;
                    for (const QVector3D& q : found->second)
                        if (q.distanceToPoint(p) <= reach) {
                            lastHolder = q;
                            holderKnown = true;
                            return true;
                        }
                }
        return false;
    };
    for (const QVector3D& p : held)
        hold(p);
    for (const Sample& sample : samples) {
        if (isHeld(sample.point))
            continue;
        // The new point must enter the cells before the next sample is tested. For samples at 0,
        // 1, 2, 3 on a line, a reach of 1.5 and nothing held, 0 and 2 are added and they hold 1
        // and 3.
        hold(sample.point);
        auto point = QSharedPointer<TouchPoint>::create();
        point->setTouchPoint(sample.point);
        point->setNormal(sample.normal);
        added.append(point);
    }
    return added;
}
