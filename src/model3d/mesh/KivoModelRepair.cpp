/*
 * Repairs the meshes of a list of load records and writes the closed state back into them. For one
 * mesh the path is: make the windings consistent, split the half edges into connected parts, mark
 * duplicate and flipped triangles, stitch open edges that nearly meet, delete the marked
 * triangles, then chain what is still open into holes and fill them. The steps hand half edge
 * indices on through members such as parts, overlapCopy, borderLists and holes, so they depend on
 * this order and on one currentModel. The derived arrays are rebuilt at the end.
 */
#include "KivoModelRepair.h"

#include "FacetTri.h"
#include "HalfEdge.h"
#include "KivoDefaltProgressHandler.h"
#include "KivoGridCell.h"
#include "KivoMeshBuilder.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace {

constexpr float kStitchTolerance = 0.00001f;
constexpr float kAdjacentTolerance = 0.00001f;

// Buckets of list positions by the grid cell of a point, cell size = the search tolerance, so
// every point closer than the tolerance lies in one of the 27 cells around the query. The
// repair's searches take the lowest list position that qualifies; scanning the nearby buckets
// instead of the whole list gives the same answer without the quadratic cost on long rims.
class PositionGrid
{
public:
    // The cell size must not be smaller than the distance that accept tests, or matches could lie
    // outside the 27 cells searched.
    explicit PositionGrid(float cellSize) : m_cell(cellSize) {}

    // Positions must be inserted in ascending order, because lowest stops at the first accepted
    // one in a bucket.
    void insert(const QVector3D& p, int position) { m_buckets[keyOf(cellOf(p))].push_back(position); }

    // Lowest position above `after` for which accept(position) holds, or -1.
    template <typename Accept>
    int lowest(const QVector3D& p, int after, Accept accept) const
    {
        const Cell c = cellOf(p);
        int best = -1;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    const auto it = m_buckets.find(keyOf({c.x + dx, c.y + dy, c.z + dz}));
                    if (it == m_buckets.end())
                        continue;
                    for (const int position : it->second) {
                        if (position <= after || (best >= 0 && position >= best))
                            continue;
                        if (accept(position)) {
                            best = position;
                            break; // buckets hold ascending positions
                        }
                    }
                }
        return best;
    }

private:
    struct Cell
    {
        std::int64_t x, y, z;
    };

    Cell cellOf(const QVector3D& p) const
    {
        // Extreme and non-finite coordinates still get valid, distinct cell numbers.
        return {KivoGridCell::of(double(p.x()) / m_cell), KivoGridCell::of(double(p.y()) / m_cell),
                KivoGridCell::of(double(p.z()) / m_cell)};
    }
    static std::uint64_t keyOf(const Cell& c)
    {
        std::uint64_t h = static_cast<std::uint64_t>(c.x) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<std::uint64_t>(c.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
        h ^= static_cast<std::uint64_t>(c.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
        return h;
    }

    float m_cell;
    // Keys are hashes: a collision only puts extra candidates in a bucket, which accept filters.
    std::unordered_map<std::uint64_t, std::vector<int>> m_buckets;
};

QVector3D unitNormal(const QVector3D& p0, const QVector3D& p1, const QVector3D& p2)
{
    QVector3D n = QVector3D::crossProduct(p1 - p0, p2 - p0);
    n.normalize();
    return n;
}

} // namespace

KivoModelRepair::KivoModelRepair() : QObject(nullptr)
{
    qRegisterMetaType<KivoModelRepair::ModelInfo>("KivoModelRepair::ModelInfo");
}

// Takes over the records and keeps their flag apart; repair puts that flag back into the result,
// so the receiver gets it unchanged.
void KivoModelRepair::setModelInstance(KivoModelRepair::ModelInfo failLoadedItems)
{
    items.items = failLoadedItems.items;
    savedFlag = failLoadedItems.flag;
}

void KivoModelRepair::repair()
{
    // Nothing may leave a queued slot: a failure ends the run with the failure signal.
    try {
        std::unique_ptr<KivoDefaltProgressHandler> handler(new KivoDefaltProgressHandler(nullptr));
        handler->setPrefix(tr("Repairing: "));
        // Copies of a model share one mesh: repair it once and give every item its result.
        QHash<KivoModelData*, bool> repaired;
        int done = 0;
        for (KivoLoadedModel& item : items.items) {
            unionFind.clear();
            m_mergedVertices.clear();
            handler->setStep(done + 1);
            handler->setStepCount(items.items.size());
            KivoModelData* mesh = item.instance ? item.instance->getModelData() : nullptr;
            if (!mesh)
                continue;
            const auto earlier = repaired.constFind(mesh);
            if (earlier != repaired.constEnd()) {
                item.closed = earlier.value();
                continue;
            }
            currentModel = mesh;
            repairCurrentModel(handler.get());
            item.closed = rebuildArrays();
            repaired.insert(mesh, item.closed);
            ++done;
        }
        borderLists.clear();
        currentModel = nullptr;
        items.flag = savedFlag;
        emit repairFinished(items);
    } catch (...) {
        // A step may have thrown halfway, for example edge() on an index out of range. Leftover
        // entries are indices into this mesh and must not reach the next run.
        borderLists.clear();
        holes.clear();
        parts.clear();
        overlapCopy.clear();
        facesToDelete.clear();
        currentModel = nullptr;
        emit cancelRepairTask();
    }
}

// Turning comes first because stitching and filling pair edges that run in opposite directions.
// Marking comes before CheckNoPair, which leaves marked triangles out of the open edges. Progress
// runs from 0 to 0.2 while splitting, from 0.2 while stitching and from 0.7 while filling.
void KivoModelRepair::repairCurrentModel(KivoProgressHandler* handler)
{
    orientPatches();
    SplitMesh2Parts(handler);
    RemoveDoubleTri(handler);
    FixFlippedTri(handler);
    CheckNoPair(handler);
    CheckNearby(handler);
    deleteMarkedFaces();
    identifyHoles(handler);
    trianglulateHoles(handler);
    // identifyHoles appends to this list, so holes left here would be filled again in the next
    // mesh.
    holes.clear();
}

bool KivoModelRepair::rebuildArrays()
{
    // Triangles were removed, appended and rewired onto merged vertices: every derived array is
    // rebuilt from the indices, so picks, drawing and the closed flag match the current
    // triangles exactly as after a load.
    KivoMeshBuilder::dropDegenerateTriangles(*currentModel);
    TriangleIndexFunctor<KivoTopologyFunctor> topology;
    return KivoMeshBuilder::completePasses(*currentModel, topology);
}

// Gives neighbouring triangles a consistent winding and returns how many were swapped. It works
// from the indices, not the half edges: sorted sides reveal the neighbours, a flood marks the
// triangles of a part relative to its first one, and volume or majority then decides which of them
// turn. A result above zero means the arrays were rebuilt, so half edge indices from before no
// longer apply.
int KivoModelRepair::orientPatches()
{
    QVector<unsigned int>* indices = currentModel ? currentModel->getIndexArray() : nullptr;
    const QVector<QVector3D>* vertices = currentModel ? currentModel->getVertexArray() : nullptr;
    if (!indices || !vertices)
        return 0;
    const int triangles = indices->size() / 3;
    const unsigned int vertexCount = unsigned(vertices->size());
    // One record per corner edge: the undirected edge as a key, the triangle and whether the
    // triangle runs the edge from its lower vertex. Sorting brings the sides of an edge together.
    struct Side
    {
        // Lower vertex in the upper 32 bits, higher vertex in the lower: a triangle running 7 to 3
        // and one running 3 to 7 share the key (3, 7), with upward false and true.
        std::uint64_t key;
        std::uint32_t triangle;
        bool upward;
        bool operator<(const Side& o) const { return key < o.key || (key == o.key && triangle < o.triangle); }
    };
    std::vector<Side> sides;
    sides.reserve(std::size_t(indices->size()));
    for (int t = 0; t < triangles; ++t) {
        const unsigned int* c = indices->constData() + 3 * t;
        // A triangle with an invalid or repeated corner adds no sides, so it gets no links and the
        // flood passes it by.
        if (c[0] >= vertexCount || c[1] >= vertexCount || c[2] >= vertexCount || c[0] == c[1] || c[1] == c[2]
            || c[0] == c[2])
            continue;
        for (int d = 0; d < 3; ++d) {
            const std::uint64_t a = c[d], b = c[(d + 1) % 3];
            sides.push_back({a < b ? (a << 32 | b) : (b << 32 | a), std::uint32_t(t), a < b});
        }
    }
    std::sort(sides.begin(), sides.end());
    // Neighbours across edges with exactly two sides; `same` means both run the edge the same
    // way, so one of the two must turn.
    struct Link
    {
        std::uint32_t other;
        bool same;
    };
    // Links lie in one array grouped by triangle. Counts are stored one slot late and summed into
    // start offsets: counts 2, 0, 3 become 0, 2, 2, 5, so triangle 2 owns links 2 to 4.
    std::vector<std::uint32_t> linkStart(std::size_t(triangles) + 1, 0);
    std::vector<char> onBorder(std::size_t(triangles), 0);
    for (std::size_t i = 0; i < sides.size();) {
        std::size_t j = i;
        while (j < sides.size() && sides[j].key == sides[i].key)
            ++j;
        // An edge with one side is open, and one with three or more has no clear neighbour; both
        // count as border and pass no winding on.
        if (j - i == 2 && sides[i].triangle != sides[i + 1].triangle) {
            ++linkStart[sides[i].triangle + 1];
            ++linkStart[sides[i + 1].triangle + 1];
        } else {
            for (std::size_t k = i; k < j; ++k)
                onBorder[sides[k].triangle] = 1;
        }
        i = j;
    }
    for (int t = 0; t < triangles; ++t)
        linkStart[std::size_t(t) + 1] += linkStart[std::size_t(t)];
    std::vector<Link> links(linkStart.back());
    {
        std::vector<std::uint32_t> fill(linkStart.begin(), linkStart.end() - 1);
        for (std::size_t i = 0; i < sides.size();) {
            std::size_t j = i;
            while (j < sides.size() && sides[j].key == sides[i].key)
                ++j;
            if (j - i == 2 && sides[i].triangle != sides[i + 1].triangle) {
                const bool same = sides[i].upward == sides[i + 1].upward;
                links[fill[sides[i].triangle]++] = {sides[i + 1].triangle, same};
                links[fill[sides[i + 1].triangle]++] = {sides[i].triangle, same};
            }
            i = j;
        }
    }
    sides = std::vector<Side>();

    // Flood each part from its first triangle; where the links disagree (a one-sided surface)
    // the first assignment stays.
    std::vector<signed char> turn(std::size_t(triangles), -1);
    std::vector<std::uint32_t> part;
    const unsigned int* c = indices->constData();
    // Six times the signed volume of the tetrahedron between the triangle and the origin. Summed
    // over a closed part it is positive when the corners run counterclockwise seen from outside,
    // wherever the origin lies.
    auto signedVolume = [&](std::uint32_t t) {
        const QVector3D& a = (*vertices)[int(c[3 * t])];
        const QVector3D& b = (*vertices)[int(c[3 * t + 1])];
        const QVector3D& d = (*vertices)[int(c[3 * t + 2])];
        return double(a.x()) * (double(b.y()) * d.z() - double(b.z()) * d.y())
            - double(a.y()) * (double(b.x()) * d.z() - double(b.z()) * d.x())
            + double(a.z()) * (double(b.x()) * d.y() - double(b.y()) * d.x());
    };
    int turned = 0;
    for (int start = 0; start < triangles; ++start) {
        // Triangles already reached carry 0 or 1. Those without links have no neighbour to agree
        // with and keep their winding.
        if (turn[std::size_t(start)] >= 0 || linkStart[std::size_t(start)] == linkStart[std::size_t(start) + 1])
            continue;
        part.clear();
        turn[std::size_t(start)] = 0;
        part.push_back(std::uint32_t(start));
        bool closedPart = true;
        for (std::size_t head = 0; head < part.size(); ++head) {
            const std::uint32_t t = part[head];
            closedPart = closedPart && !onBorder[t];
            for (std::uint32_t l = linkStart[t]; l < linkStart[t + 1]; ++l) {
                const Link& link = links[l];
                if (turn[link.other] >= 0)
                    continue;
                // A neighbour running the shared edge the same way needs the opposite mark: from a
                // triangle marked 1, same gives 0 and not same gives 1.
                turn[link.other] = static_cast<signed char>(turn[t] ^ (link.same ? 1 : 0));
                part.push_back(link.other);
            }
        }
        std::size_t turning = 0;
        double volume = 0.0, magnitude = 0.0;
        for (const std::uint32_t t : part) {
            turning += std::size_t(turn[t]);
            const double v = signedVolume(t);
            volume += turn[t] ? -v : v;
            magnitude += std::fabs(v);
        }
        // The marks are relative to the first triangle, so either the marked or the unmarked set
        // can be swapped. A closed part with real volume must end up positive. In other parts the
        // smaller set is swapped: with 7 of 10 marked, 14 > 10 inverts and 3 triangles turn; a tie
        // keeps the marks.
        bool invert;
        if (closedPart && std::fabs(volume) > 1e-9 * magnitude)
            invert = volume < 0.0;
        else
            invert = 2 * turning > part.size();
        for (const std::uint32_t t : part) {
            if (bool(turn[t]) == invert)
                continue;
            std::swap((*indices)[int(3 * t + 1)], (*indices)[int(3 * t + 2)]);
            // The write above may detach the shared array, and signedVolume reads through c for
            // the next part.
            c = indices->constData();
            ++turned;
        }
    }
    if (turned > 0)
        rebuildArrays();
    return turned;
}

// Without a model or half edges an empty list stands in, so edge() throws std::out_of_range
// through at() instead of following a null pointer.
const std::vector<HalfEdge>& KivoModelRepair::halfEdges() const
{
    static const std::vector<HalfEdge> none;
    const std::vector<HalfEdge>* edges = currentModel ? currentModel->getHalfEdgeArray() : nullptr;
    return edges ? *edges : none;
}

const HalfEdge& KivoModelRepair::edge(uint h) const
{
    return halfEdges().at(h);
}

HalfEdge& KivoModelRepair::edge(uint h)
{
    std::vector<HalfEdge>* edges = currentModel ? currentModel->getHalfEdgeArray() : nullptr;
    if (!edges)
        throw std::out_of_range("no half edges");
    return edges->at(h);
}

// A half edge stores the vertex it ends at. Two steps on in a triangle is the edge before, whose
// end is this one's start: with ends 4, 7, 9 the edge ending at 7 starts at 4.
uint KivoModelRepair::startOf(uint h) const
{
    return edge(edge(edge(h).next).next).vertex;
}

QVector3D KivoModelRepair::position(uint vertex) const
{
    return currentModel->getVertexArray()->at(static_cast<int>(vertex));
}

// Collects the half edges of connected triangles into parts by a breadth-first walk over twins.
// flag serves as the visited mark and is cleared again at the end, because from markTriangle on it
// means deleted. Triangles are marked when queued, so one reached from two neighbours is listed
// once.
void KivoModelRepair::SplitMesh2Parts(KivoProgressHandler* handler)
{
    parts.clear();
    std::vector<HalfEdge>* edges = currentModel->getHalfEdgeArray();
    if (!edges)
        return;
    const std::size_t count = edges->size();
    for (HalfEdge& e : *edges)
        e.flag = 0;
    auto markTriangleOf = [&](uint h) {
        edge(h).flag = 1;
        const uint n = edge(h).next;
        edge(n).flag = 1;
        edge(edge(n).next).flag = 1;
    };
    std::vector<uint> queue;
    std::size_t earlier = 0;
    int lastReported = -1;
    for (std::size_t start = 0; start < count; ++start) {
        if ((*edges)[start].flag != 0)
            continue;
        QVector<uint> part;
        queue.clear();
        markTriangleOf(static_cast<uint>(start));
        queue.push_back(static_cast<uint>(start));
        std::size_t head = 0;
        while (head < queue.size()) {
            const int p = static_cast<int>(100.0 * double(earlier + part.size()) / double(count));
            if (p > lastReported) {
                lastReported = p;
                if (handler)
                    handler->updateStep(p * 0.2f / 100.0f);
            }
            const uint x = queue[head++];
            const uint n = edge(x).next;
            const uint triangle[3] = {x, n, edge(n).next};
            part << triangle[0] << triangle[1] << triangle[2];
            for (const uint h : triangle) {
                const uint t = edge(h).twin;
                if (t != HalfEdge::kNone && edge(t).flag == 0) {
                    markTriangleOf(t);
                    queue.push_back(t);
                }
            }
        }
        earlier += part.size();
        parts.append(part);
    }
    for (HalfEdge& e : *edges)
        e.flag = 0;
}

// Relies on triangle t owning half edges 3t to 3t + 2, which no longer holds once
// deleteMarkedFaces has moved triangles. A second mark is ignored, so facesToDelete gets no
// duplicates.
void KivoModelRepair::markTriangle(uint triangle)
{
    if (m_marked.size() <= triangle)
        m_marked.resize(triangle + 1, false);
    if (m_marked[triangle])
        return;
    m_marked[triangle] = true;
    facesToDelete.append(triangle);
    // Every record of a deleted triangle is marked, so none of them counts as an open edge.
    const uint first = 3 * triangle;
    edge(first).flag = 1;
    edge(first + 1).flag = 1;
    edge(first + 2).flag = 1;
}

// Marks the surplus copy of triangles that occur twice with the same winding. A key of the model's
// overlap map and its values form one group, compared pair by pair; what remains in overlapCopy is
// the input of FixFlippedTri.
void KivoModelRepair::RemoveDoubleTri(KivoProgressHandler*)
{
    facesToDelete.clear();
    m_marked.assign(currentModel->getIndexArray() ? currentModel->getIndexArray()->size() / 3 : 0, false);
    const QMultiMap<uint, uint>* overlap = currentModel->getOverlapTriangle();
    overlapCopy = overlap ? *overlap : QMultiMap<uint, uint>();
    QHash<uint, uint> keyOf;
    for (auto it = overlapCopy.constBegin(); it != overlapCopy.constEnd(); ++it)
        keyOf.insert(it.value(), it.key());
    auto triple = [&](uint h) {
        const uint n = edge(h).next;
        return std::array<uint, 3>{edge(h).vertex, edge(n).vertex, edge(edge(n).next).vertex};
    };
    // Equal up to rotation: (4, 7, 9) matches (7, 9, 4) but not (4, 9, 7), which faces the other
    // way.
    auto sameCycle = [](const std::array<uint, 3>& a, const std::array<uint, 3>& b) {
        for (int r = 0; r < 3; ++r)
            if (b[0] == a[r] && b[1] == a[(r + 1) % 3] && b[2] == a[(r + 2) % 3])
                return true;
        return false;
    };
    auto isMarked = [&](uint h) { return h / 3 < m_marked.size() && m_marked[h / 3]; };
    const QList<uint> keys = overlapCopy.uniqueKeys();
    for (const uint k : keys) {
        QList<uint> list = overlapCopy.values(k);
        list.append(k);
        for (int p = 0; p < list.size(); ++p)
            for (int q = p + 1; q < list.size(); ++q) {
                const uint a = list[p];
                const uint b = list[q];
                if (isMarked(a) || isMarked(b) || !sameCycle(triple(a), triple(b)))
                    continue;
                // Keep the earlier copy: it is the one linked to the neighbours. The later copy
                // goes, with its repeated-edge entries, so the flipped test never sees it.
                const uint later = std::max(a, b);
                markTriangle(later / 3);
                const uint first = later - later % 3;
                for (uint h = first; h < first + 3; ++h) {
                    const auto key = keyOf.constFind(h);
                    if (key != keyOf.constEnd())
                        overlapCopy.remove(key.value(), h);
                }
            }
    }
}

// Marks triangles whose three sides all appear in the overlap map and have no twin: nothing is
// linked to them, so deleting them opens no neighbour. Must follow RemoveDoubleTri, which fills
// overlapCopy and marks the duplicates.
void KivoModelRepair::FixFlippedTri(KivoProgressHandler*)
{
    const QList<uint> keys = overlapCopy.uniqueKeys();
    // Collected before the loop, so removing entries below does not change the verdict on
    // triangles tested later.
    QSet<uint> involved;
    for (const uint k : keys)
        involved.insert(k);
    for (auto it = overlapCopy.constBegin(); it != overlapCopy.constEnd(); ++it)
        involved.insert(it.value());
    for (const uint k : keys) {
        QList<uint> list = overlapCopy.values(k);
        list.append(k);
        for (const uint x : list) {
            if (edge(x).flag != 0)
                continue;
            const uint n = edge(x).next;
            const uint nn = edge(n).next;
            if (!involved.contains(n) || !involved.contains(nn))
                continue;
            if (edge(x).twin != HalfEdge::kNone || edge(n).twin != HalfEdge::kNone || edge(nn).twin != HalfEdge::kNone)
                continue;
            markTriangle(x / 3);
            if (x == k)
                overlapCopy.remove(k);
            else
                overlapCopy.remove(k, x);
        }
    }
    overlapCopy.clear();
}

// Gathers the open half edges of each part: no twin and not in a marked triangle. Their order is
// that of SplitMesh2Parts, and it later decides which of several candidates is taken.
void KivoModelRepair::CheckNoPair(KivoProgressHandler*)
{
    borderLists.clear();
    for (const QVector<uint>& part : qAsConst(parts)) {
        QVector<uint> open;
        for (const uint h : part) {
            const HalfEdge& e = edge(h);
            if ((e.flag & 1) == 0 && e.twin == HalfEdge::kNone)
                open.append(h);
        }
        // A lone open half edge has no partner to stitch or chain with.
        if (open.size() > 1)
            borderLists.append(open);
    }
    parts.clear();
}

// Links two open half edges that run in opposite directions between nearly the same points: h1
// runs g to e and h2 runs h to f, so e must lie near h and f near g. Both tests come before the
// first change, so a false result leaves the mesh as it was. Merges are recorded here and applied
// by rewireMergedVertices.
bool KivoModelRepair::RepaireNearby(int h1, int h2, float tolerance)
{
    const uint e = edge(h1).vertex;
    const uint g = startOf(h1);
    const uint f = edge(h2).vertex;
    const uint h = startOf(h2);
    // Written as a negated less-than so that a NaN distance refuses the pair too.
    if (!((position(e) - position(h)).length() < tolerance))
        return false;
    if (!((position(f) - position(g)).length() < tolerance))
        return false;
    if (e != h) {
        unionFind.makeSet(int(e));
        unionFind.makeSet(int(h));
        unionFind.doUnion(int(e), int(h));
        m_mergedVertices.push_back(e);
        m_mergedVertices.push_back(h);
    }
    if (f != g) {
        unionFind.makeSet(int(f));
        unionFind.makeSet(int(g));
        unionFind.doUnion(int(f), int(g));
        m_mergedVertices.push_back(f);
        m_mergedVertices.push_back(g);
    }
    edge(h1).twin = uint(h2);
    edge(h2).twin = uint(h1);
    return true;
}

void KivoModelRepair::stitchPass(QVector<uint>& list, float tolerance)
{
    // In list order, each open half edge pairs with the lowest later one it can be stitched to;
    // both then leave the list.
    const int n = list.size();
    std::vector<char> alive(n, 1);
    // The grid holds start points and is queried with the end of h1, because a partner must start
    // where h1 ends.
    PositionGrid grid(tolerance);
    for (int i = 0; i < n; ++i)
        grid.insert(position(startOf(list[i])), i);
    for (int f = 0; f < n; ++f) {
        if (!alive[f])
            continue;
        const uint h1 = list[f];
        const QVector3D end = position(edge(h1).vertex);
        const QVector3D start = position(startOf(h1));
        // The grid still contains edges already paired, so the test skips them. Positions up to f
        // are excluded: they are paired or found no partner, and f must not match itself.
        const int g = grid.lowest(end, f, [&](int candidate) {
            if (!alive[candidate])
                return false;
            const uint h2 = list[candidate];
            return (end - position(startOf(h2))).length() < tolerance && (position(edge(h2).vertex) - start).length() < tolerance;
        });
        if (g >= 0 && RepaireNearby(int(h1), int(list[g]), tolerance)) {
            alive[f] = 0;
            alive[g] = 0;
        }
    }
    // Keeps the list order, on which the next pass's choice of partner depends.
    QVector<uint> rest;
    rest.reserve(n);
    for (int i = 0; i < n; ++i)
        if (alive[i])
            rest.append(list[i]);
    list = rest;
}

// The tolerance grows from 0.00001 to 0.00006 over six passes, so close edges pair before a looser
// match can take one of them.
bool KivoModelRepair::CheckNearby(KivoProgressHandler* handler)
{
    float tolerance = kStitchTolerance;
    for (int pass = 0; pass < 6; ++pass) {
        if (handler)
            handler->updateStep(0.2f + 0.2f * pass / 6.0f);
        for (QVector<uint>& list : borderLists)
            stitchPass(list, tolerance);
        tolerance += 0.00001f;
    }
    // Delayed until all passes are done: stitching then measures original positions throughout,
    // and merges do not drift from pass to pass.
    rewireMergedVertices();
    return true;
}

// Replaces merged vertices by the representative of their set in half edges and indices: if 5 and
// 8 were joined under 5, 8 becomes 5. The vertex array keeps its length, so other vertex numbers
// stay valid.
void KivoModelRepair::rewireMergedVertices()
{
    if (m_mergedVertices.empty())
        return;
    std::sort(m_mergedVertices.begin(), m_mergedVertices.end());
    m_mergedVertices.erase(std::unique(m_mergedVertices.begin(), m_mergedVertices.end()), m_mergedVertices.end());
    std::unordered_map<uint, uint> survivor;
    for (const uint e : m_mergedVertices) {
        const uint r = uint(unionFind.find(int(e)));
        if (r != e)
            survivor.emplace(e, r);
    }
    m_mergedVertices.clear();
    if (survivor.empty())
        return;
    for (HalfEdge& e : *currentModel->getHalfEdgeArray()) {
        const auto it = survivor.find(e.vertex);
        if (it != survivor.end())
            e.vertex = it->second;
    }
    if (QVector<unsigned int>* indices = currentModel->getIndexArray())
        for (unsigned int& v : *indices) {
            const auto it = survivor.find(v);
            if (it != survivor.end())
                v = it->second;
        }
}

// Removes the marked triangles from indices, normals and faces. The half edge array is left alone,
// because borderLists and the twins hold indices into it; after a deletion, a half edge index
// divided by 3 is no longer a triangle number.
void KivoModelRepair::deleteMarkedFaces()
{
    if (facesToDelete.isEmpty())
        return;
    // The pass below looks at just the next entry, which needs ascending order.
    std::sort(facesToDelete.begin(), facesToDelete.end());
    QVector<unsigned int>* indices = currentModel->getIndexArray();
    QVector<QVector3D>* normals = currentModel->getNormalArray();
    std::vector<FacetTri>* faces = currentModel->getFaceArray();
    const int triangles = indices ? indices->size() / 3 : 0;
    const bool withNormals = normals && normals->size() == indices->size();
    // One compacting pass instead of one erase per deleted triangle.
    int next = 0; // position in facesToDelete
    int kept = 0;
    // Kept triangles slide down over deleted ones: with 1 deleted out of 0 to 3, triangle 2 moves
    // to 1 and 3 to 2, and kept ends at 3.
    for (int t = 0; t < triangles; ++t) {
        if (next < facesToDelete.size() && int(facesToDelete[next]) == t) {
            while (next < facesToDelete.size() && int(facesToDelete[next]) == t)
                ++next;
            continue;
        }
        if (kept != t) {
            for (int d = 0; d < 3; ++d) {
                (*indices)[3 * kept + d] = (*indices)[3 * t + d];
                if (withNormals)
                    (*normals)[3 * kept + d] = (*normals)[3 * t + d];
            }
            if (faces && std::size_t(t) < faces->size())
                (*faces)[kept] = (*faces)[t];
        }
        ++kept;
    }
    if (indices)
        indices->resize(3 * kept);
    if (withNormals)
        normals->resize(3 * kept);
    if (faces && faces->size() >= std::size_t(triangles))
        faces->resize(std::size_t(kept));
    facesToDelete.clear();
    m_marked.clear();
}

bool KivoModelRepair::isAdjacent(int h1, int h2, float tolerance) const
{
    return (position(edge(h1).vertex) - position(startOf(h2))).length() < tolerance;
}

// Chains the half edges still open in each part into rims, joining an end to a start by position
// rather than by vertex number. Chains of one or two edges are recorded too; trianglulateHoles
// skips them.
void KivoModelRepair::identifyHoles(KivoProgressHandler* handler)
{
    for (const QVector<uint>& border : qAsConst(borderLists)) {
        const QVector<uint> list = border;
        const int n = list.size();
        std::vector<char> alive(n, 1);
        PositionGrid grid(kAdjacentTolerance);
        for (int i = 0; i < n; ++i)
            grid.insert(position(startOf(list[i])), i);
        // Positions below first are used up by now, so searching after first leaves out just the
        // chain's own start. The chain therefore stops when it comes back there, unless another
        // unused edge starts at the same point.
        for (int first = 0; first < n; ++first) {
            if (!alive[first])
                continue;
            if (handler)
                handler->updateStep(0.4f);
            QVector<uint> hole;
            hole.append(list[first]);
            uint c = list[first];
            for (;;) {
                const QVector3D end = position(edge(c).vertex);
                // The lowest remaining position after the chain's first continues it.
                const int j = grid.lowest(end, first, [&](int candidate) {
                    return alive[candidate] && (end - position(startOf(list[candidate]))).length() < kAdjacentTolerance;
                });
                if (j < 0)
                    break;
                // Taking the edge out at once bounds the loop and keeps it out of other holes.
                alive[j] = 0;
                c = list[j];
                hole.append(c);
            }
            alive[first] = 0;
            holes.append(hole);
        }
    }
}

// Heron's formula on the end points of three half edges: sides 3, 4 and 5 give s = 6 and the root
// of 6 * 3 * 2 * 1, which is 6.
float KivoModelRepair::computeArea(int h1, int h2, int h3) const
{
    const QVector3D p1 = position(edge(h1).vertex);
    const QVector3D p2 = position(edge(h2).vertex);
    const QVector3D p3 = position(edge(h3).vertex);
    const float a = (p1 - p2).length();
    const float b = (p1 - p3).length();
    const float c = (p3 - p2).length();
    const float s = (a + b + c) / 2.0f;
    return std::sqrt(s * (s - a) * (s - b) * (s - c));
}

// Reads the fill back from the split table: the section from first to last gets the triangle over
// its stored point m, then the sections on both sides of m follow. For a rim of four with
// split[0][3] = 1 and split[1][3] = 2 the triangles are (0, 3, 1) and (1, 3, 2).
void KivoModelRepair::addToMesh(int hole, std::vector<std::vector<int>>& split, int first, int last,
                                std::vector<std::array<unsigned int, 3>>& triangles)
{
    if (last - first < 2)
        return;
    const int m = split[first][last];
    if (m == -1)
        return;
    const QVector<uint>& g = holes.at(hole);
    // Corners a, b, m: the fill's rim edges then run against the rim half edges and link to them.
    triangles.push_back({edge(g[first]).vertex, edge(g[last]).vertex, edge(g[m]).vertex});
    addToMesh(hole, split, first, m, triangles);
    addToMesh(hole, split, m, last, triangles);
}

// Fills holes with the triangulation of least total area, found by dynamic programming over
// sections of the rim, and links the new triangles to the rim and to one another. Returns the
// number of holes, skipped ones included.
int KivoModelRepair::trianglulateHoles(KivoProgressHandler* handler)
{
    const int n = holes.size();
    if (n == 0)
        return 0;
    QVector<unsigned int>* indices = currentModel->getIndexArray();
    QVector<QVector3D>* normals = currentModel->getNormalArray();
    std::vector<FacetTri>* faces = currentModel->getFaceArray();
    std::vector<HalfEdge>* edges = currentModel->getHalfEdgeArray();
    if (!indices || !edges)
        return n;
    for (int i = 0; i < n; ++i) {
        if (handler)
            handler->updateStep(0.7f + 0.3f * float(i) / float(n));
        const QVector<uint>& g = holes.at(i);
        const int h = g.size();
        // Fewer than three edges enclose nothing. The upper limit bounds the cost: tables grow
        // with the square of h and the search with its cube.
        if (h < 3 || h > kMaxHoleEdges)
            continue;
        // Side lengths once per pair instead of per candidate triangle (same single-precision
        // values as the Heron terms: |p - q| == |q - p| exactly).
        std::vector<QVector3D> p(h);
        for (int k = 0; k < h; ++k)
            p[k] = position(edge(g[k]).vertex);
        std::vector<std::vector<float>> side(h, std::vector<float>(h, 0.0f));
        for (int a = 0; a < h; ++a)
            for (int b = a + 1; b < h; ++b)
                side[a][b] = side[b][a] = (p[a] - p[b]).length();
        // weight[a][b] is the least area that fills the rim from a to b; neighbours cost 0. A
        // section adds up two shorter ones, so short gaps are solved first: with four points, (0,
        // 2) and (1, 3) come before (0, 3).
        std::vector<std::vector<float>> weight(h, std::vector<float>(h, 0.0f));
        // weightByEnd[b][m] == weight[m][b], so the inner loop reads both tables along rows.
        std::vector<std::vector<float>> weightByEnd(h, std::vector<float>(h, 0.0f));
        std::vector<std::vector<int>> split(h, std::vector<int>(h, -1));
        for (int gap = 2; gap < h; ++gap)
            for (int a = 0; a + gap < h; ++a) {
                const int b = a + gap;
                const float* wa = weight[a].data();
                const float* wb = weightByEnd[b].data();
                const float* sa = side[a].data();
                const float* sb = side[b].data();
                const float ab = sa[b];
                float best = std::numeric_limits<float>::max();
                int choice = -1;
                for (int m = a + 1; m < b; ++m) {
                    const float x = sa[m], z = sb[m];
                    const float s = (x + ab + z) / 2.0f;
                    const float area = std::sqrt(s * (s - x) * (s - ab) * (s - z));
                    const float w = wa[m] + wb[m] + area;
                    // Rounding can make the product under the root negative for a sliver; the area
                    // is then NaN, the comparison false and that m passed over. On a tie the
                    // lowest m stays. Without a usable m, choice stays -1 and the weight stays at
                    // the maximum, which keeps longer sections from building on it.
                    if (best > w) {
                        best = w;
                        choice = m;
                    }
                }
                weight[a][b] = best;
                weightByEnd[b][a] = best;
                split[a][b] = choice;
            }
        std::vector<std::array<unsigned int, 3>> triangles;
        addToMesh(i, split, 0, h - 1, triangles);
        side.clear();
        weight.clear();
        weightByEnd.clear();
        split.clear();

        // Directed edges still waiting for a twin, by start and end vertex, seeded with the rim.
        std::map<std::pair<uint, uint>, uint> edgeMap;
        for (const uint he : g)
            edgeMap[{startOf(he), edge(he).vertex}] = he;
        const QVector<QVector3D>& vertices = *currentModel->getVertexArray();
        for (const auto& t : triangles) {
            if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2])
                continue;
            const QVector3D p0 = vertices.at(int(t[0])), p1 = vertices.at(int(t[1])), p2 = vertices.at(int(t[2]));
            if (double((p0 - p1).length()) < 0.00001 || double((p1 - p2).length()) < 0.00001 ||
                double((p0 - p2).length()) < 0.00001)
                continue;
            indices->append(t[0]);
            indices->append(t[1]);
            indices->append(t[2]);
            if (normals) {
                const QVector3D normal = unitNormal(p0, p1, p2);
                normals->append(normal);
                normals->append(normal);
                normals->append(normal);
            }
            // Index of the new triangle's first half edge, taken from the half edge array because
            // the triangle count differs from it after deletions.
            const uint k = uint(edges->size());
            if (faces)
                faces->push_back(FacetTri{k});
            // Half edge k ends at t[0] and so runs t[2] to t[0]; the next runs t[0] to t[1] and
            // the last t[1] to t[2].
            HalfEdge e0, e1, e2;
            e0.vertex = t[0];
            e0.next = k + 1;
            e1.vertex = t[1];
            e1.next = k + 2;
            e2.vertex = t[2];
            e2.next = k;
            edges->push_back(e0);
            edges->push_back(e1);
            edges->push_back(e2);
            for (uint x = k; x < k + 3; ++x) {
                const std::pair<uint, uint> key{startOf(x), edge(x).vertex};
                // The same directed edge is already waiting in this hole. This triangle's
                // remaining sides then get no twin here; in a repair run, rebuildArrays works the
                // links out anew.
                if (edgeMap.count(key))
                    break;
                edgeMap[key] = x;
                // A twin joins the same two vertices the other way. Both entries go once linked,
                // so a third edge cannot attach to the pair.
                const auto reverse = edgeMap.find({key.second, key.first});
                if (reverse != edgeMap.end()) {
                    const uint y = reverse->second;
                    edge(x).twin = y;
                    edge(y).twin = x;
                    edgeMap.erase(reverse);
                    edgeMap.erase(key);
                }
            }
        }
    }
    return n;
}

void KivoModelRepair::FillHoles(KivoProgressHandler* handler)
{
    identifyHoles(handler);
    trianglulateHoles(handler);
}

// Builds the half edges in a local array, so the model's own stay unchanged. Closed means that the
// pass reports it and no half edge lacks a twin; a model without indices or vertices has nothing
// open and counts as closed.
bool KivoModelRepair::isClosed(const KivoModelData& model)
{
    const QVector<unsigned int>* indices = model.getIndexArray();
    if (!indices || !model.getVertexArray())
        return true;
    TriangleIndexFunctor<KivoTopologyFunctor> topology;
    std::vector<HalfEdge> edges;
    edges.reserve(std::size_t(indices->size()));
    topology.halfEdges = &edges;
    topology.vertexCount = unsigned(model.getVertexArray()->size());
    topology.edgeMap.reserve(std::size_t(indices->size()), std::size_t(model.getVertexArray()->size()));
    model.accept(static_cast<PrimitiveIndexFunctor&>(topology));
    if (!topology.closed)
        return false;
    for (const HalfEdge& e : edges)
        if (e.twin == HalfEdge::kNone)
            return false;
    return true;
}

// Deletes the first triangle whose corners are the end vertices of a, b and c in exactly that
// order; a stored (4, 7, 9) is not found through ends 7, 9, 4. The half edges stay, because refine
// goes on using them.
void KivoModelRepair::removeTriangle(int a, int b, int c)
{
    QVector<unsigned int>* indices = currentModel->getIndexArray();
    if (!indices)
        return;
    const uint va = edge(a).vertex, vb = edge(b).vertex, vc = edge(c).vertex;
    for (int t = 0; 3 * t + 2 < indices->size(); ++t) {
        if ((*indices)[3 * t] != va || (*indices)[3 * t + 1] != vb || (*indices)[3 * t + 2] != vc)
            continue;
        indices->remove(3 * t, 3);
        QVector<QVector3D>* normals = currentModel->getNormalArray();
        if (normals && normals->size() >= 3 * t + 3)
            normals->remove(3 * t, 3);
        std::vector<FacetTri>* faces = currentModel->getFaceArray();
        if (faces && faces->size() > std::size_t(t))
            faces->erase(faces->begin() + t);
        return;
    }
}

QVector3D KivoModelRepair::circumcenter3d(QVector3D p, QVector3D q, QVector3D r)
{
    const QVector3D u = q - p;
    const QVector3D w = r - p;
    const QVector3D n = QVector3D::crossProduct(u, w);
    const QVector3D numerator = QVector3D::crossProduct(u.lengthSquared() * w - w.lengthSquared() * u, n);
    return numerator * 0.5f / n.lengthSquared();
}

// Splits the triangle of half edges a, b, c at its centroid when it is large against the edges
// around its corners, and returns whether it did. The three must follow each other in one
// triangle, starting at its first stored corner, so that removeTriangle finds it.
bool KivoModelRepair::refine(unsigned int a, unsigned int b, unsigned int c)
{
    const uint corners[3] = {a, b, c};
    const uint limit = uint(halfEdges().size());
    auto lengthOf = [&](uint x) { return computeDistance(position(startOf(x)), position(edge(x).vertex)); };
    float scale[3];
    for (int i = 0; i < 3; ++i) {
        const uint x = corners[i];
        float sum = lengthOf(x);
        int count = 1;
        // x ends at the corner, next leaves it, and the twin of next ends there again. The walk
        // thus averages the incoming edges until it returns to x or meets an open edge.
        uint y = edge(edge(x).next).twin;
        // Bounded walk: a broken fan never returns to x.
        for (uint steps = 0; y != x && y != HalfEdge::kNone && steps < limit; ++steps) {
            sum += lengthOf(y);
            ++count;
            y = edge(edge(y).next).twin;
        }
        scale[i] = sum / float(count);
    }
    const uint e = edge(a).vertex, f = edge(b).vertex, g = edge(c).vertex;
    const QVector3D centroid = (position(e) + position(f) + position(g)) / 3.0f;
    const float centroidScale = (scale[0] + scale[1] + scale[2]) / 3.0f;
    bool split = false;
    const uint cornerVertex[3] = {e, f, g};
    for (int i = 0; i < 3 && !split; ++i) {
        // One corner is enough: with both averages at 1, a centroid distance of 1 gives d = 1.414
        // and splits, while 0.5 gives 0.707 and does not.
        const float d = 1.4142135f * (centroid - position(cornerVertex[i])).length();
        split = scale[i] < d && centroidScale < d;
    }
    if (!split)
        return false;

    QVector<QVector3D>* vertices = currentModel->getVertexArray();
    const uint centre = uint(vertices->size());
    vertices->append(centroid);
    removeTriangle(int(a), int(b), int(c));
    QVector<unsigned int>* indices = currentModel->getIndexArray();
    QVector<QVector3D>* normals = currentModel->getNormalArray();
    const uint fan[3][3] = {{e, centre, g}, {f, centre, e}, {g, centre, f}};
    for (const auto& t : fan) {
        indices->append(t[0]);
        indices->append(t[1]);
        indices->append(t[2]);
        if (normals) {
            const QVector3D normal = unitNormal(vertices->at(int(t[0])), vertices->at(int(t[1])), vertices->at(int(t[2])));
            normals->append(normal);
            normals->append(normal);
            normals->append(normal);
        }
    }
    std::vector<HalfEdge>* edges = currentModel->getHalfEdgeArray();
    std::vector<FacetTri>* faces = currentModel->getFaceArray();
    // Hands out indices because push_back may move the array, which would leave references
    // dangling.
    auto add = [&](uint vertex, uint next) {
        HalfEdge record;
        record.vertex = vertex;
        record.next = next;
        edges->push_back(record);
        return uint(edges->size() - 1);
    };
    // a, b and c stay as the outer sides, so their links to the neighbours remain valid. Two new
    // edges complete each triangle: a runs g to e, r2 e to centre and r1 centre to g.
    const uint r1 = add(g, a);
    const uint r2 = add(centre, r1);
    edge(a).next = r2;
    if (faces)
        faces->push_back(FacetTri{a});
    const uint r3 = add(e, b);
    const uint r4 = add(centre, r3);
    edge(b).next = r4;
    if (faces)
        faces->push_back(FacetTri{b});
    const uint r5 = add(f, c);
    const uint r6 = add(centre, r5);
    edge(c).next = r6;
    if (faces)
        faces->push_back(FacetTri{c});
    // The three inner sides link the triangles that share them: r1 runs centre to g and r6 runs g
    // to centre.
    edge(r1).twin = r6;
    edge(r6).twin = r1;
    edge(r2).twin = r3;
    edge(r3).twin = r2;
    edge(r4).twin = r5;
    edge(r5).twin = r4;
    return true;
}
