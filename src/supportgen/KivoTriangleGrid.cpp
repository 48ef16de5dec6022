#include "KivoTriangleGrid.h"

#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoNodeVistor.h"
#include "KivoRasterTriangle.h"
#include "KivoRayPass.h"
#include "KivoSideBySide.h"

#include <QMatrix4x4>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// What the test visitors draw: every mesh under the instance, its vertices mapped by the matrix
// of the nearest instance above it, and its triangles as the draw walks them (those naming a
// vertex past the array left out).
class CornerCollector : public KivoNodeVistor
{
public:
    // Per mesh met: its first triangle in the corner list, and its half edges when they follow
    // its triangles (null otherwise).
    struct MeshEdges
    {
        size_t firstTriangle;
        QSharedPointer<std::vector<HalfEdge>> halfEdges;
        // Every triangle kept and each drawn corner given an id colour: the test pass shows
        // triangle t of this mesh as face t.
        bool drawnAsNumbered;
    };
    std::vector<MeshEdges> meshes;

    CornerCollector(std::vector<QVector3D>& points, std::vector<unsigned int>& corners)
        : KivoNodeVistor(VisitChildren)
        , m_points(points)
        , m_corners(corners)
    {
    }

    using KivoNodeVistor::apply;
    void apply(KivoModelInstance& node) override
    {
        const QMatrix4x4 outer = m_world;
        m_world.setToIdentity();
        node.computeLocalToWorldMatrix(m_world);
        traverse(node);
        m_world = outer;
    }
    void apply(KivoModelData& node) override
    {
        const QVector<QVector3D>* vertices = node.getVertexArray();
        const QVector<unsigned int>* indices = node.getIndexArray();
        if (!vertices || vertices->isEmpty() || !indices || indices->isEmpty())
            return;
        const unsigned int limit = unsigned(vertices->size());
        const size_t base = m_points.size();
        m_points.reserve(base + size_t(limit));
        for (const QVector3D& v : *vertices)
            m_points.push_back(m_world.map(v));
        const int count = indices->size() - indices->size() % 3;
        m_corners.reserve(m_corners.size() + size_t(count));
        const size_t firstTriangle = m_corners.size() / 3;
        bool everyTriangle = true;
        for (int i = 0; i < count; i += 3) {
            const unsigned int a = (*indices)[i];
            const unsigned int b = (*indices)[i + 1];
            const unsigned int c = (*indices)[i + 2];
            if (a < limit && b < limit && c < limit)
                m_corners.insert(m_corners.end(), {unsigned(base + a), unsigned(base + b), unsigned(base + c)});
            else
                everyTriangle = false;
        }
        const QSharedPointer<std::vector<HalfEdge>> halfEdges = node.halfEdgeArrayPointer();
        const QVector<QVector4D>* colors = node.getColorArray();
        meshes.push_back({firstTriangle,
                          everyTriangle && follows(halfEdges.data(), *indices, count)
                              ? halfEdges
                              : QSharedPointer<std::vector<HalfEdge>>(),
                          everyTriangle && colors && colors->size() == count});
    }

    // Whether half edge k ends at corner k and its twin runs back along it, for every corner: the
    // half edges a load builds for triangles with three different corners.
    static bool follows(const std::vector<HalfEdge>* halfEdges, const QVector<unsigned int>& indices, int count)
    {
        if (!halfEdges || halfEdges->size() != size_t(count))
            return false;
        const std::vector<HalfEdge>& h = *halfEdges;
        for (int k = 0; k < count; ++k) {
            const unsigned int from = indices[k - k % 3 + (k % 3 + 2) % 3];
            if (h[size_t(k)].vertex != indices[k])
                return false;
            const std::uint32_t twin = h[size_t(k)].twin;
            if (twin != HalfEdge::kNone
                && (twin >= h.size() || h[twin].twin != std::uint32_t(k) || h[twin].vertex != from))
                return false;
        }
        return true;
    }

private:
    std::vector<QVector3D>& m_points;
    std::vector<unsigned int>& m_corners;
    QMatrix4x4 m_world;
};

// Fewer triangles than this are not worth a thread of their own.
constexpr int kTrianglesAPart = 8192;

bool finite(const QVector3D& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

// Separating-axis test of a triangle against the box [-h, h] (corners in the box's frame).
bool triangleMeetsBox(const double v[3][3], const double h[3])
{
    for (int k = 0; k < 3; ++k) {
        const double low = std::min({v[0][k], v[1][k], v[2][k]});
        const double high = std::max({v[0][k], v[1][k], v[2][k]});
        if (low > h[k] || high < -h[k])
            return false;
    }
    double e[3][3];
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            e[i][k] = v[(i + 1) % 3][k] - v[i][k];
    const double n[3] = {e[0][1] * e[1][2] - e[0][2] * e[1][1], e[0][2] * e[1][0] - e[0][0] * e[1][2],
                         e[0][0] * e[1][1] - e[0][1] * e[1][0]};
    const double distance = n[0] * v[0][0] + n[1] * v[0][1] + n[2] * v[0][2];
    if (std::fabs(distance) > h[0] * std::fabs(n[0]) + h[1] * std::fabs(n[1]) + h[2] * std::fabs(n[2]))
        return false;
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k) {
            // The edge crossed with box axis k.
            double axis[3] = {0, 0, 0};
            const int a = (k + 1) % 3;
            const int b = (k + 2) % 3;
            axis[a] = e[i][b];
            axis[b] = -e[i][a];
            const double p0 = axis[a] * v[0][a] + axis[b] * v[0][b];
            const double p1 = axis[a] * v[1][a] + axis[b] * v[1][b];
            const double p2 = axis[a] * v[2][a] + axis[b] * v[2][b];
            const double r = h[a] * std::fabs(axis[a]) + h[b] * std::fabs(axis[b]);
            if (std::min({p0, p1, p2}) > r || std::max({p0, p1, p2}) < -r)
                return false;
        }
    }
    return true;
}

} // namespace

KivoTriangleGrid::KivoTriangleGrid(KivoModelInstance& instance, int threads)
{
    CornerCollector collector(m_points, m_corners);
    instance.accept(collector);
    m_corners.shrink_to_fit();
    m_edgesKnown = !collector.meshes.empty();
    // Face ids are 24-bit colours, white being none.
    m_drawnFacesKnown =
        collector.meshes.size() == 1 && collector.meshes.front().drawnAsNumbered && triangleCount() < 0xFFFFFF;
    for (const CornerCollector::MeshEdges& mesh : collector.meshes) {
        if (!mesh.halfEdges) {
            m_edgesKnown = false;
            break;
        }
        m_edgeRuns.push_back({mesh.firstTriangle, m_edgeCount, mesh.halfEdges});
        m_edgeCount += int(mesh.halfEdges->size());
    }
    if (!m_edgesKnown) {
        m_edgeRuns.clear();
        m_edgeCount = 0;
    }
    bin(threads);
}

int KivoTriangleGrid::edge(size_t t, int i) const
{
    auto run = m_edgeRuns.cend() - 1;
    if (m_edgeRuns.size() > 1)
        run = std::upper_bound(m_edgeRuns.cbegin(), m_edgeRuns.cend(), t,
                               [](size_t triangle, const EdgeRun& r) { return triangle < r.firstTriangle; })
            - 1;
    // Half edge 3k + d runs from corner d - 1 to corner d: the edge from corner i is half edge i + 1.
    const std::uint32_t self = std::uint32_t(3 * (t - run->firstTriangle) + size_t((i + 1) % 3));
    const std::uint32_t twin = (*run->halfEdges)[self].twin;
    return run->firstEdge + int(twin == HalfEdge::kNone ? self : std::min(self, twin));
}

KivoTriangleGrid::KivoTriangleGrid(const QVector<QVector3D>& corners, int threads)
    : m_points(corners.cbegin(), corners.cbegin() + (corners.size() / 3) * 3)
{
    m_corners.resize(m_points.size());
    for (size_t k = 0; k < m_corners.size(); ++k)
        m_corners[k] = unsigned(k);
    bin(threads);
}

void KivoTriangleGrid::bin(int threads)
{
    const int triangles = triangleCount();
    if (triangles == 0)
        return;
    QVector3D low = m_points[m_corners[0]];
    QVector3D high = low;
    for (const unsigned int corner : m_corners) {
        const QVector3D& v = m_points[corner];
        // What the driver makes of a corner that is no point is not ours to guess: such a model
        // is never judged, every test draws.
        if (!finite(v)) {
            m_dims[0] = m_dims[1] = m_dims[2] = 0;
            m_unjudged = true;
            return;
        }
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], v[k]);
            high[k] = std::max(high[k], v[k]);
        }
    }
    // About one cell per triangle, the cells cubes; a flat model still gets a few layers.
    const float longest = std::max({high.x() - low.x(), high.y() - low.y(), high.z() - low.z(), 1e-6f});
    double extent[3];
    for (int k = 0; k < 3; ++k)
        extent[k] = std::max(double(high[k] - low[k]), double(longest) / 64.0);
    const double cells = std::min(double(triangles), double(1 << 20));
    m_cell = float(std::cbrt(extent[0] * extent[1] * extent[2] / cells));
    // Unless the triangles are long for such cells: n slivers as long as the model (a finely cut
    // cone's fans) would each cross some n^(1/3) of them, the lists growing faster than the
    // triangles (35 million entries for 400k, 140 MB and a third of a second to list). Then the
    // cells grow until a triangle spans kSpannedCells of them on average, their size set by the
    // slivers' length and no longer by their number. A scan's triangles span under one cell and
    // keep their cells. No answer depends on the cells' size: a box test reads the triangles near
    // it in increasing order, and the first triangle below a point is, among those at the same
    // height, the last in number (unless that height lies on a cells' boundary).
    constexpr double kSpannedCells = 8.0;
    double spans = 0; // the triangles' longest sides of their boxes, summed
    for (size_t t = 0; t < size_t(triangles); ++t) {
        QVector3D c[3];
        corners(t, c);
        float span = 0.0f;
        for (int k = 0; k < 3; ++k)
            span = std::max(span, std::max({c[0][k], c[1][k], c[2][k]}) - std::min({c[0][k], c[1][k], c[2][k]}));
        spans += double(span);
    }
    if (spans > kSpannedCells * double(triangles) * double(m_cell))
        m_cell = float(spans / (kSpannedCells * double(triangles)));
    for (int k = 0; k < 3; ++k)
        m_dims[k] = std::clamp(int(std::ceil(extent[k] / double(m_cell))), 1, 256);
    // Cells a little larger than needed keep the last corner inside the last cell.
    m_cell =
        std::max({float(extent[0] / m_dims[0]), float(extent[1] / m_dims[1]), float(extent[2] / m_dims[2])}) * 1.0001f;
    m_origin = low;

    const size_t cellCount = size_t(m_dims[0]) * size_t(m_dims[1]) * size_t(m_dims[2]);
    // Each triangle is listed in the cells it crosses, not in every cell of its bounding box: a
    // fan's long slivers (a finely cut cone, a countersink) would otherwise each fill a slab of
    // cells, their lists growing with the square of the triangles.
    //
    // Ranges of triangles are binned side by side: each counts its own entries per cell, a pass
    // over the cells turns the counts into where each range writes in each cell's list (the
    // lower range first), and each range fills its places. A cell's list thus comes out in
    // increasing triangle order, as one range would make it. The cells of a triangle cut into
    // them are kept from the count for the fill, so that it is cut once (up to 128 MB of them
    // in all); a small box is listed again, which costs less than keeping it.
    constexpr size_t kKeptMost = size_t(1) << 25;
    const int parts = std::clamp(std::min(threads, triangles / kTrianglesAPart), 1, 64);
    struct Part
    {
        int from = 0;
        int to = 0;
        // Per cell: its entries, then where the range writes its next one.
        std::vector<std::uint32_t> place;
        std::vector<unsigned int> kept;
        std::vector<std::uint32_t> keptCount; // per triangle of the range, 0 when not kept
    };
    std::vector<Part> ranges(static_cast<size_t>(parts));
    for (int k = 0; k < parts; ++k) {
        ranges[size_t(k)].from = int(qint64(triangles) * k / parts);
        ranges[size_t(k)].to = int(qint64(triangles) * (k + 1) / parts);
    }
    KivoSideBySide::run(parts, [&](int k, const std::atomic<bool>&) {
        Part& part = ranges[size_t(k)];
        part.place.assign(cellCount, 0);
        part.keptCount.assign(size_t(part.to - part.from), 0);
        const size_t keptMost = kKeptMost / size_t(parts);
        for (int t = part.from; t < part.to; ++t) {
            const size_t before = part.kept.size();
            const bool cut = forEachCrossedCell(t, [&part, keptMost](size_t cell) {
                ++part.place[cell];
                if (part.kept.size() < keptMost)
                    part.kept.push_back(unsigned(cell));
            });
            if (cut && part.kept.size() < keptMost)
                part.keptCount[size_t(t - part.from)] = std::uint32_t(part.kept.size() - before);
            else
                part.kept.resize(before);
        }
    });
    m_cellStart.assign(cellCount + 1, 0);
    std::int64_t total = 0;
    for (size_t cell = 0; cell < cellCount; ++cell) {
        m_cellStart[cell] = int(total);
        for (Part& part : ranges) {
            const std::uint32_t entries = part.place[cell];
            part.place[cell] = std::uint32_t(total);
            total += entries;
        }
        if (total > std::int64_t(std::numeric_limits<int>::max())) {
            // Lists past what an int counts: such a model is never judged, every test draws.
            m_cellStart.clear();
            m_dims[0] = m_dims[1] = m_dims[2] = 0;
            m_unjudged = true;
            return;
        }
    }
    m_cellStart[cellCount] = int(total);
    m_items.resize(size_t(total));
    KivoSideBySide::run(parts, [&](int k, const std::atomic<bool>&) {
        Part& part = ranges[size_t(k)];
        size_t read = 0;
        for (int t = part.from; t < part.to; ++t) {
            const auto list = [this, t, &part](size_t cell) { m_items[part.place[cell]++] = t; };
            const std::uint32_t keptCount = part.keptCount[size_t(t - part.from)];
            if (keptCount == 0) {
                forEachCrossedCell(t, list);
                continue;
            }
            for (const size_t end = read + keptCount; read < end; ++read)
                list(part.kept[read]);
        }
        part = Part();
    });
}

namespace {

// A convex polygon: a triangle cut by up to four axis planes has at most seven corners.
struct GridPolygon
{
    double p[8][3];
    int n = 0;
};

// The part of `in` on the kept side of the plane x[axis] = at (below it when `below`).
void cutPolygon(const GridPolygon& in, int axis, double at, bool below, GridPolygon& out)
{
    out.n = 0;
    double d[8];
    for (int i = 0; i < in.n; ++i)
        d[i] = below ? at - in.p[i][axis] : in.p[i][axis] - at;
    for (int i = 0; i < in.n; ++i) {
        const int j = i + 1 == in.n ? 0 : i + 1;
        const double* a = in.p[i];
        const double* b = in.p[j];
        const double da = d[i];
        const double db = d[j];
        if (da >= 0.0 && out.n < 8) {
            for (int k = 0; k < 3; ++k)
                out.p[out.n][k] = a[k];
            ++out.n;
        }
        if (((da >= 0.0) != (db >= 0.0)) && out.n < 8) {
            const double s = da / (da - db);
            for (int k = 0; k < 3; ++k)
                out.p[out.n][k] = a[k] + s * (b[k] - a[k]);
            out.p[out.n][axis] = at;
            ++out.n;
        }
    }
}

// The least and greatest coordinates of the part of a convex polygon between the planes
// x[axis] = low and x[axis] = high (low below high): those of its corners between them and of the
// points where its sides cross them, without cutting it. False when no part lies between.
bool bandExtent(const GridPolygon& in, int axis, double low, double high, double lo[3], double hi[3])
{
    for (int k = 0; k < 3; ++k) {
        lo[k] = std::numeric_limits<double>::infinity();
        hi[k] = -lo[k];
    }
    const auto include = [lo, hi](const double v[3]) {
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], v[k]);
            hi[k] = std::max(hi[k], v[k]);
        }
    };
    for (int i = 0; i < in.n; ++i) {
        const double* a = in.p[i];
        const double* b = in.p[i + 1 == in.n ? 0 : i + 1];
        if (a[axis] >= low && a[axis] <= high)
            include(a);
        for (const double at : {low, high}) {
            const double da = a[axis] - at;
            const double db = b[axis] - at;
            if ((da >= 0.0) == (db >= 0.0))
                continue;
            const double s = da / (da - db);
            double v[3];
            for (int k = 0; k < 3; ++k)
                v[k] = a[k] + s * (b[k] - a[k]);
            v[axis] = at;
            include(v);
        }
    }
    return lo[axis] <= hi[axis];
}

} // namespace

template <typename Cell> bool KivoTriangleGrid::forEachCrossedCell(int t, Cell cell) const
{
    QVector3D c[3];
    corners(size_t(t), c);
    int from[3];
    int to[3];
    for (int k = 0; k < 3; ++k) {
        const float lo = std::min({c[0][k], c[1][k], c[2][k]});
        const float hi = std::max({c[0][k], c[1][k], c[2][k]});
        from[k] = std::clamp(int((lo - m_origin[k]) / m_cell), 0, m_dims[k] - 1);
        to[k] = std::clamp(int((hi - m_origin[k]) / m_cell), 0, m_dims[k] - 1);
    }
    // A small bounding box is listed whole: cutting would cost more than the few extra entries.
    if ((to[0] - from[0] + 1) * (to[1] - from[1] + 1) * (to[2] - from[2] + 1) <= 8) {
        for (int z = from[2]; z <= to[2]; ++z)
            for (int y = from[1]; y <= to[1]; ++y)
                for (int x = from[0]; x <= to[0]; ++x)
                    cell(size_t(cellIndex(x, y, z)));
        return false;
    }
    // Cut into slabs of cells along the axis the triangle spans most cells of, each slab into
    // rows along the axis it spans most of the rest; a row's part of the triangle is convex, so
    // it crosses every cell between its least and greatest coordinate along the third axis. The
    // cuts reach a little past each cell, so a triangle on a cell's face is listed on both sides.
    int a = 0;
    for (int k = 1; k < 3; ++k)
        if (to[k] - from[k] > to[a] - from[a])
            a = k;
    const int b =
        to[(a + 1) % 3] - from[(a + 1) % 3] >= to[(a + 2) % 3] - from[(a + 2) % 3] ? (a + 1) % 3 : (a + 2) % 3;
    const int across = 3 - a - b;
    const double cellSize = double(m_cell);
    const double margin = cellSize * 1e-3;
    // Truncation is the floor here: a value below the origin clamps to the first cell either way.
    const double perCell = 1.0 / cellSize;
    const double origin[3] = {double(m_origin[0]), double(m_origin[1]), double(m_origin[2])};
    auto cellOf = [&](double v, int k) { return std::clamp(int((v - origin[k]) * perCell), from[k], to[k]); };
    GridPolygon whole;
    whole.n = 3;
    for (int v = 0; v < 3; ++v)
        for (int k = 0; k < 3; ++k)
            whole.p[v][k] = double(c[v][k]);
    // The corners in order along the slabs' axis: a slab's part of the triangle has for corners
    // the points where the long side (first to last) and one of the others cross its two faces,
    // and the middle corner when that lies in the slab. This axis spans several cells, so the
    // first and the last corner lie apart along it. Each side's points are its first corner and
    // its change per unit along the axis.
    const double* v[3] = {whole.p[0], whole.p[1], whole.p[2]};
    std::sort(v, v + 3, [a](const double* p, const double* q) { return p[a] < q[a]; });
    // Only the coordinates across the slabs are worked out.
    struct Side
    {
        double from, fromB, fromAcross; // its first corner
        double perB, perAcross;         // its change per unit along the axis
    };
    const auto sideOf = [a, b, across](const double* p, const double* q) {
        Side side{p[a], p[b], p[across], 0.0, 0.0};
        if (q[a] > p[a]) {
            side.perB = (q[b] - p[b]) / (q[a] - p[a]);
            side.perAcross = (q[across] - p[across]) / (q[a] - p[a]);
        }
        return side;
    };
    const Side longSide = sideOf(v[0], v[2]);
    const Side lowerSide = sideOf(v[0], v[1]);
    const Side upperSide = sideOf(v[1], v[2]);
    double least[3];
    double greatest[3];
    // Where the triangle crosses the plane at h along the slabs' axis, h within its extent.
    const auto includeSection = [&](double h) {
        for (const Side* side : {&longSide, h < v[1][a] ? &lowerSide : &upperSide}) {
            const double pb = side->fromB + (h - side->from) * side->perB;
            const double pc = side->fromAcross + (h - side->from) * side->perAcross;
            least[b] = std::min(least[b], pb);
            greatest[b] = std::max(greatest[b], pb);
            least[across] = std::min(least[across], pc);
            greatest[across] = std::max(greatest[across], pc);
        }
    };
    GridPolygon slab;
    int at[3];
    for (at[a] = from[a]; at[a] <= to[a]; ++at[a]) {
        const double low = double(m_origin[a]) + at[a] * cellSize - margin;
        const double high = low + cellSize + 2.0 * margin;
        if (low > v[2][a] || high < v[0][a])
            continue;
        least[b] = least[across] = std::numeric_limits<double>::infinity();
        greatest[b] = greatest[across] = -std::numeric_limits<double>::infinity();
        includeSection(std::max(low, v[0][a]));
        includeSection(std::min(high, v[2][a]));
        if (v[1][a] >= low && v[1][a] <= high) {
            least[b] = std::min(least[b], v[1][b]);
            greatest[b] = std::max(greatest[b], v[1][b]);
            least[across] = std::min(least[across], v[1][across]);
            greatest[across] = std::max(greatest[across], v[1][across]);
        }
        const int rowFrom = cellOf(least[b] - margin, b);
        const int rowTo = cellOf(greatest[b] + margin, b);
        // A slab's part within two rows and two columns is listed whole, as a small triangle is:
        // cutting it into rows costs more than the cell it may list in excess.
        const int columnFrom = cellOf(least[across] - margin, across);
        const int columnTo = cellOf(greatest[across] + margin, across);
        const bool cutIntoRows = rowTo - rowFrom + (columnTo - columnFrom) > 2;
        if (!cutIntoRows) {
            for (at[b] = rowFrom; at[b] <= rowTo; ++at[b])
                for (at[across] = columnFrom; at[across] <= columnTo; ++at[across])
                    cell(size_t(cellIndex(at[0], at[1], at[2])));
            continue;
        }
        if (rowFrom != rowTo) {
            GridPolygon above;
            cutPolygon(whole, a, low, false, above);
            cutPolygon(above, a, high, true, slab);
        }
        for (at[b] = rowFrom; at[b] <= rowTo; ++at[b]) {
            if (rowFrom != rowTo) {
                const double rowLow = double(m_origin[b]) + at[b] * cellSize - margin;
                if (!bandExtent(slab, b, rowLow, rowLow + cellSize + 2.0 * margin, least, greatest))
                    continue;
            }
            const int last = cellOf(greatest[across] + margin, across);
            for (at[across] = cellOf(least[across] - margin, across); at[across] <= last; ++at[across])
                cell(size_t(cellIndex(at[0], at[1], at[2])));
        }
    }
    return true;
}

bool KivoTriangleGrid::viewFrame(const QVector3D& eye, const QVector3D& direction, float depth, float width,
                                 QVector3D axes[3], QVector3D& centre, double half[3]) const
{
    if (m_unjudged)
        return false;
    const float length = direction.length();
    if (!finite(eye) || !finite(direction) || std::fabs(length - 1.0f) > 1e-3f || !std::isfinite(depth)
        || !(depth > 0.0f) || !std::isfinite(width) || !(width > 0.0f))
        return false;
    // The view's own axes, so that the box is the one the image shows.
    const QMatrix4x4 view = KivoRayPass::viewMatrix(eye, direction, depth);
    axes[0] = view.row(0).toVector3D();
    axes[1] = view.row(1).toVector3D();
    axes[2] = direction;
    centre = eye + direction * (depth * 0.5f);
    // The margin covers rounding in the driver's transform and in ours.
    const double margin = 1e-3 + 1e-5 * double(centre.length() + depth + width);
    half[0] = half[1] = double(width) * 0.5 + margin;
    half[2] = double(depth) * 0.5 + margin;
    return true;
}

template <typename Visit>
bool KivoTriangleGrid::forEachNear(const QVector3D& centre, const QVector3D axes[3], const double half[3],
                                   Visit visit) const
{
    if (m_items.empty())
        return false;
    int from[3];
    int to[3];
    for (int k = 0; k < 3; ++k) {
        double reach = 0;
        for (int a = 0; a < 3; ++a)
            reach += std::fabs(double(axes[a][k])) * half[a];
        const double lo = (double(centre[k]) - reach - double(m_origin[k])) / double(m_cell);
        const double hi = (double(centre[k]) + reach - double(m_origin[k])) / double(m_cell);
        if (hi < 0.0 || lo >= double(m_dims[k]))
            return false;
        from[k] = std::max(0, int(std::floor(lo)));
        to[k] = std::min(m_dims[k] - 1, int(std::floor(hi)));
    }
    // A slanted box's bounding box holds many cells the box itself misses; they are passed over
    // by the box's own axes (a cell the box meets is never passed over, so neither is a triangle
    // the box meets: the part inside the box lies in such a cell). A triangle binned in several
    // of the cells is visited once.
    double cellReach[3];
    for (int a = 0; a < 3; ++a)
        cellReach[a] = half[a]
            + 0.5 * double(m_cell)
                * (std::fabs(double(axes[a].x())) + std::fabs(double(axes[a].y())) + std::fabs(double(axes[a].z())));
    thread_local std::vector<int> near;
    near.clear();
    for (int z = from[2]; z <= to[2]; ++z) {
        for (int y = from[1]; y <= to[1]; ++y) {
            for (int x = from[0]; x <= to[0]; ++x) {
                const size_t cell = size_t(cellIndex(x, y, z));
                if (m_cellStart[cell] == m_cellStart[cell + 1])
                    continue;
                const QVector3D middle =
                    m_origin + m_cell * QVector3D(float(x) + 0.5f, float(y) + 0.5f, float(z) + 0.5f);
                const QVector3D offset = middle - centre;
                bool apart = false;
                for (int a = 0; a < 3 && !apart; ++a)
                    apart = std::fabs(double(QVector3D::dotProduct(offset, axes[a]))) > cellReach[a];
                if (apart)
                    continue;
                near.insert(near.end(), m_items.cbegin() + m_cellStart[cell], m_items.cbegin() + m_cellStart[cell + 1]);
            }
        }
    }
    std::sort(near.begin(), near.end());
    near.erase(std::unique(near.begin(), near.end()), near.end());
    for (const int t : near) {
        if (visit(t))
            return true;
    }
    return false;
}

bool KivoTriangleGrid::meetsViewBox(const QVector3D& eye, const QVector3D& direction, float depth, float width) const
{
    QVector3D axes[3];
    QVector3D centre;
    double half[3];
    if (!viewFrame(eye, direction, depth, width, axes, centre, half))
        return m_unjudged || !m_items.empty();
    return forEachNear(centre, axes, half, [&](int t) {
        QVector3D c[3];
        corners(size_t(t), c);
        double local[3][3];
        for (int v = 0; v < 3; ++v) {
            const QVector3D d = c[v] - centre;
            for (int a = 0; a < 3; ++a)
                local[v][a] = double(QVector3D::dotProduct(d, axes[a]));
        }
        return triangleMeetsBox(local, half);
    });
}

bool KivoTriangleGrid::showsAtSample(const QVector3D& eye, const QVector3D& direction, float width, float nearZ,
                                     float farZ, bool& shows) const
{
    KivoRayPass::GridFaces faces;
    if (!sample(eye, direction, width, nearZ, farZ, 0, faces))
        return false;
    shows = faces[0] >= 0;
    return true;
}

bool KivoTriangleGrid::sampledFaces(const QVector3D& eye, const QVector3D& direction, float width, float nearZ,
                                    float farZ, bool counterClockwise, KivoRayPass::GridFaces& faces) const
{
    if (!m_drawnFacesKnown)
        return false;
    return sample(eye, direction, width, nearZ, farZ, counterClockwise ? 1 : -1, faces);
}

bool KivoTriangleGrid::sample(const QVector3D& eye, const QVector3D& direction, float width, float nearZ, float farZ,
                              int side, KivoRayPass::GridFaces& faces) const
{
    QVector3D axes[3];
    QVector3D centre;
    double half[3];
    if (!viewFrame(eye, direction, farZ, width, axes, centre, half) || !std::isfinite(nearZ) || nearZ > farZ
        || triangleCount() >= 0xFFFFFF)
        return false;
    faces.fill(-1);
    // The grid's pixels: columns 4 + 7k and, in window rows (from the bottom), rows 3 + 7k, that
    // is image row 60 - 7k, for k from 0 to 8.
    const KivoRasterTriangle::Axis columns{4, 7, 9};
    const KivoRasterTriangle::Axis rows{3, 7, 9};
    // The orthographic box maps [-width / 2, width / 2] onto the 64 pixels.
    const double pixels = double(KivoRayPass::kImageSize) / double(width);
    const double middle = 0.5 * KivoRayPass::kImageSize;
    double nearest[9][9];
    int shown[9][9];
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j)
            shown[i][j] = -1;
    const bool any = forEachNear(centre, axes, half, [&](int t) {
        QVector3D c[3];
        corners(size_t(t), c);
        double x[3];
        double y[3];
        double z[3];
        for (int v = 0; v < 3; ++v) {
            const QVector3D d = c[v] - eye;
            x[v] = middle + double(QVector3D::dotProduct(d, axes[0])) * pixels;
            y[v] = middle + double(QVector3D::dotProduct(d, axes[1])) * pixels;
            z[v] = double(QVector3D::dotProduct(d, axes[2]));
        }
        KivoRasterTriangle triangle;
        if (!triangle.setUp(x, y, z, side))
            return false;
        bool seen = false;
        triangle.cover(columns, rows, [&](int i, int k, double depth) {
            if (seen || depth < double(nearZ) || depth > double(farZ))
                return;
            if (side == 0) {
                seen = true;
                return;
            }
            // Triangles come in increasing order: the earlier one keeps an equal depth.
            if (shown[i][k] < 0 || depth < nearest[i][k]) {
                shown[i][k] = t;
                nearest[i][k] = depth;
            }
        });
        return seen;
    });
    if (side == 0) {
        faces[0] = any ? 0 : -1;
        return true;
    }
    const QVector<QPoint>& order = KivoRayPass::gridOrder();
    for (int n = 0; n < order.size(); ++n)
        faces[n] = shown[order[n].x() + 4][4 - order[n].y()];
    return true;
}

bool KivoTriangleGrid::firstBelow(const QVector3D& from, float depth, QVector3D& point, QVector3D& normal) const
{
    if (m_unjudged || m_items.empty() || !finite(from) || !std::isfinite(depth) || depth < 0.0f)
        return false;
    const int x = int(std::floor((from.x() - m_origin.x()) / m_cell));
    const int y = int(std::floor((from.y() - m_origin.y()) / m_cell));
    if (x < 0 || y < 0 || x >= m_dims[0] || y >= m_dims[1])
        return false;
    const float lowest = from.z() - depth;
    const int top = std::min(int(std::floor((from.z() - m_origin.z()) / m_cell)), m_dims[2] - 1);
    const int bottom = std::max(int(std::floor((lowest - m_origin.z()) / m_cell)), 0);
    bool found = false;
    float best = lowest;
    // From the top cell down, until the cells lie wholly below the best hit.
    for (int z = top; z >= bottom; --z) {
        if (found && m_origin.z() + float(z + 1) * m_cell < best)
            break;
        const int cell = cellIndex(x, y, z);
        for (int item = m_cellStart[size_t(cell)]; item < m_cellStart[size_t(cell) + 1]; ++item) {
            QVector3D c[3];
            corners(size_t(m_items[size_t(item)]), c);
            const double d = double(c[1].x() - c[0].x()) * double(c[2].y() - c[0].y())
                - double(c[2].x() - c[0].x()) * double(c[1].y() - c[0].y());
            if (std::fabs(d) < 1e-12)
                continue;
            const double px = double(from.x() - c[0].x());
            const double py = double(from.y() - c[0].y());
            const double u = (px * double(c[2].y() - c[0].y()) - double(c[2].x() - c[0].x()) * py) / d;
            const double v = (double(c[1].x() - c[0].x()) * py - px * double(c[1].y() - c[0].y())) / d;
            if (u < 0.0 || v < 0.0 || u + v > 1.0)
                continue;
            const float at =
                float(double(c[0].z()) + u * double(c[1].z() - c[0].z()) + v * double(c[2].z() - c[0].z()));
            if (at > from.z() || at < best)
                continue;
            best = at;
            found = true;
            normal = QVector3D::crossProduct(c[1] - c[0], c[2] - c[0]).normalized();
        }
    }
    if (found)
        point = QVector3D(from.x(), from.y(), best);
    return found;
}
