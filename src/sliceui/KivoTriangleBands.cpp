/*
 * Draws only those triangles of a mesh that can reach into a band of heights. A mesh's corners are
 * reduced to a lowest and a highest height per triangle, the triangles are sorted into cells by
 * span and lowest corner, and the sorted order is written to an element buffer. A band then
 * becomes a few stretches of that order, each sent with one draw call. Index and buffer are kept
 * per instance and rebuilt when mesh address, placement or triangle count differ from the last
 * draw; counting for a band uses the same stretches as drawing.
 */
#include "KivoTriangleBands.h"

#include "KivoModelData.h"
#include "KivoModelInstance.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
// About this many triangles a bucket: a band's runs then take in little besides the band.
constexpr int kTrianglesPerBucket = 64;
// Reached at 16384 * 64 = 1048576 triangles; beyond that the buckets grow fuller instead of more
// numerous. It also limits the classes to 15.
constexpr int kMostBuckets = 1 << 14;
// A band is widened by this share of the model's height on each side, and a little more: the
// GPU places corners with its own rounding.
constexpr float kMargin = 1e-4f;
} // namespace

// Both arrays must be equally long and finite, which of() sees to. Empty input leaves the order
// empty, and runs() then returns nothing.
KivoTriangleBands::Index::Index(const std::vector<float>& lowest, const std::vector<float>& highest)
{
    const size_t n = lowest.size();
    if (n == 0)
        return;
    m_low = *std::min_element(lowest.begin(), lowest.end());
    const float high = *std::max_element(highest.begin(), highest.end());
    // 1000 triangles give 15 buckets, and the loop below stops at 5 classes, as 2^4 = 16 covers
    // them. Fewer than 128 triangles share one bucket and one class.
    m_buckets = int(std::clamp<size_t>(n / kTrianglesPerBucket, 1, kMostBuckets));
    // A flat mesh has no height to divide, so the bucket gets height 1 and the divisions by it
    // stay defined.
    m_bucket = high > m_low ? (high - m_low) / float(m_buckets) : 1.0f;
    // Class k spans at most 2^k buckets; the last spans the whole model.
    while ((1 << (m_classes - 1)) < m_buckets)
        ++m_classes;
    std::vector<int> key(n);
    for (size_t t = 0; t < n; ++t) {
        const float span = (highest[t] - lowest[t]) / m_bucket;
        // Finds the smallest class whose 2^k buckets cover the span: a span of 3 buckets fails 1
        // and 2 and lands in class 2.
        int k = 0;
        while (k + 1 < m_classes && float(1 << k) < span)
            ++k;
        // Cells of one class lie side by side in rising height, which is what lets runs() take
        // several buckets as one stretch.
        key[t] = k * m_buckets + bucketOf(lowest[t]);
    }
    // Counts are entered one slot higher, so after summing, m_start[i] is the number of triangles
    // in the cells before i, and the last entry is n.
    m_start.assign(size_t(m_classes * m_buckets + 1), 0);
    for (const int k : key)
        ++m_start[size_t(k) + 1];
    for (size_t i = 1; i < m_start.size(); ++i)
        m_start[i] += m_start[i - 1];
    // A working copy moves forward as triangles are placed; m_start itself must stay intact for
    // runs().
    std::vector<int> next(m_start.begin(), m_start.end() - 1);
    m_order.resize(n);
    for (size_t t = 0; t < n; ++t)
        m_order[size_t(next[size_t(key[t])]++)] = unsigned(t);
}

KivoTriangleBands::Index KivoTriangleBands::Index::of(const QVector<QVector3D>& vertices,
                                                      const QVector<unsigned int>& indices, const QMatrix4x4& toPlate)
{
    // Only the height is needed: the third row of the placement.
    const QVector4D row = toPlate.row(2);
    std::vector<float> heights(size_t(vertices.size()));
    for (int i = 0; i < vertices.size(); ++i) {
        const QVector3D& v = vertices[i];
        heights[size_t(i)] = row.x() * v.x() + row.y() * v.y() + row.z() * v.z() + row.w();
    }
    // Indices left over after the last full triple are ignored.
    const int n = indices.size() / 3;
    std::vector<float> lowest(static_cast<size_t>(n));
    std::vector<float> highest(static_cast<size_t>(n));
    for (int t = 0; t < n; ++t) {
        float low = INFINITY;
        float high = -INFINITY;
        for (int c = 0; c < 3; ++c) {
            const unsigned int index = indices[3 * t + c];
            // A corner outside the array (the mesh draws it from nothing) reaches everywhere.
            const float z = index < unsigned(vertices.size()) ? heights[index] : NAN;
            // Has to be caught here: std::min and std::max as called below would pass over a NaN
            // and leave the triangle with too small a range.
            if (std::isnan(z)) {
                low = -INFINITY;
                high = INFINITY;
                break;
            }
            low = std::min(low, z);
            high = std::max(high, z);
        }
        lowest[size_t(t)] = low;
        highest[size_t(t)] = high;
    }
    // Infinite corners would stretch the buckets over nothing: they go to the class spanning all.
    float finiteLow = INFINITY;
    float finiteHigh = -INFINITY;
    for (int t = 0; t < n; ++t)
        if (std::isfinite(lowest[size_t(t)]) && std::isfinite(highest[size_t(t)])) {
            finiteLow = std::min(finiteLow, lowest[size_t(t)]);
            finiteHigh = std::max(finiteHigh, highest[size_t(t)]);
        }
    // No triangle had finite corners, so the limits are still crossed infinities; zero gives the
    // sort finite numbers.
    if (finiteLow > finiteHigh)
        finiteLow = finiteHigh = 0.0f;
    for (int t = 0; t < n; ++t)
        if (!std::isfinite(lowest[size_t(t)]) || !std::isfinite(highest[size_t(t)])) {
            // With the full finite range the triangle falls in the last class and the lowest
            // bucket, which runs() includes for every band that meets the model.
            lowest[size_t(t)] = finiteLow;
            highest[size_t(t)] = finiteHigh;
        }
    return Index(lowest, highest);
}

int KivoTriangleBands::Index::bucketOf(float z) const
{
    const float at = std::floor((z - m_low) / m_bucket);
    // Written as a negation so that NaN also ends in bucket 0. The upper limit is tested as a
    // float, before the cast, because converting a float too large for int is undefined; the
    // model's highest point lands there too.
    if (!(at > 0.0f))
        return 0;
    return at >= float(m_buckets - 1) ? m_buckets - 1 : int(at);
}

// A triangle of class k that reaches the floor has its lowest corner at most 2^k buckets below it.
// With 100 buckets of height 1 from 0 and a band from 10 to 11, class 2 starts at 10 - 0.0101 - 4
// = 5.99, so it takes buckets 5 to 11.
std::vector<std::pair<int, int>> KivoTriangleBands::Index::runs(float from, float to) const
{
    std::vector<std::pair<int, int>> out;
    if (m_order.empty() || to < from)
        return out;
    const float margin = kMargin * (m_bucket * float(m_buckets) + 1.0f);
    from -= margin;
    to += margin;
    if (to < m_low || from > m_low + m_bucket * float(m_buckets))
        return out;
    const int last = bucketOf(to);
    for (int k = 0; k < m_classes; ++k) {
        const int first = k + 1 == m_classes ? 0 : bucketOf(from - m_bucket * float(1 << k));
        const int begin = m_start[size_t(k * m_buckets + first)];
        // The start of the cell after the last one wanted; for the topmost cell this is the extra
        // entry at the end of m_start.
        const int end = m_start[size_t(k * m_buckets + last + 1)];
        if (end <= begin)
            continue;
        // Where one class's stretch ends exactly at the next one's beginning, the two are joined
        // and cost a single draw call.
        if (!out.empty() && out.back().first + out.back().second == begin)
            out.back().second += end - begin;
        else
            out.emplace_back(begin, end - begin);
    }
    return out;
}

KivoTriangleBands::~KivoTriangleBands() = default;

// Returns false, with nothing drawn, when the instance or an array is absent or the vertex count
// does not cover the whole triangles: 10 indices need 9 vertices. The elements number corners as
// 3t to 3t + 2, so the vertices bound by the caller must be laid out three per triangle in mesh
// order.
bool KivoTriangleBands::drawTriangles(const KivoModelInstance* instance, const KivoModelData& mesh, int vertices)
{
    const QVector<QVector3D>* points = mesh.getVertexArray();
    const QVector<unsigned int>* indices = mesh.getIndexArray();
    if (!instance || !points || !indices || vertices < indices->size() - indices->size() % 3)
        return false;
    QMatrix4x4 toPlate;
    instance->computeLocalToWorldMatrix(toPlate);
    std::unique_ptr<Entry>& entry = m_entries[instance];
    if (!entry)
        entry = std::make_unique<Entry>();
    const int triangles = indices->size() / 3;
    if (!entry->index || entry->mesh != &mesh || entry->toPlate != toPlate || entry->triangles != triangles) {
        entry->mesh = &mesh;
        entry->toPlate = toPlate;
        entry->triangles = triangles;
        entry->index = std::make_unique<Index>(Index::of(*points, *indices, toPlate));
        std::vector<unsigned int> elements;
        elements.reserve(size_t(3 * triangles));
        for (const unsigned int t : entry->index->order())
            elements.insert(elements.end(), {3 * t, 3 * t + 1, 3 * t + 2});
        if (!entry->elements.isCreated() && !entry->elements.create())
            return false;
        entry->elements.bind();
        entry->elements.allocate(elements.data(), int(elements.size() * sizeof(unsigned int)));
        entry->elements.release();
    }
    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
    entry->elements.bind();
    for (const auto& [first, count] : entry->index->runs(m_from, m_to)) {
        // With an element buffer bound, the last argument is a byte offset: a run starting at
        // triangle 10 begins at 10 * 3 * 4 = 120.
        gl->glDrawElements(GL_TRIANGLES, 3 * count, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(std::uintptr_t(first) * 3 * sizeof(unsigned int)));
        m_trianglesDrawn += count;
    }
    entry->elements.release();
    return true;
}

// Uses each mesh's placement as of its last draw and leaves the running total of drawn triangles
// alone.
long long KivoTriangleBands::trianglesIn(float from, float to) const
{
    if (m_entries.empty())
        return -1;
    long long count = 0;
    for (const auto& entry : m_entries) {
        if (!entry.second->index)
            continue;
        for (const auto& run : entry.second->index->runs(from, to))
            count += run.second;
    }
    return count;
}

void KivoTriangleBands::release()
{
    // Destroys the buffers along with the entries; the next draw of a mesh builds its index anew.
    m_entries.clear();
}
