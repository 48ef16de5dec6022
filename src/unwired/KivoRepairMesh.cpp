/*
 * Cleans an indexed triangle mesh and fills its holes in place. The topology steps share one
 * device: the three sides of every triangle are sorted by an undirected edge key, so the length of
 * a run of equal keys says how many triangles use that edge. Cleaning steps mark triangles in a
 * flag array and then compact the face list once, keeping its order. Both fills take their rims
 * from the same border walk and only append triangles. After the initial load, face indices are
 * used unchecked, so each step must leave them within the vertex array.
 */
#include "KivoRepairMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <utility>

namespace {

// One side of an edge: the edge's vertices (smaller first, as one key) and its triangle.
struct EdgeSide
{
    std::uint64_t key;
    std::uint32_t face;
};

// The same key results for either direction of travel: (5, 2) and (2, 5) both give 2 in the high
// half and 5 in the low half, so two triangles running an edge in opposite ways still match.
std::uint64_t edgeKey(std::uint32_t a, std::uint32_t b)
{
    return a < b ? (std::uint64_t(a) << 32) | b : (std::uint64_t(b) << 32) | a;
}

// Every triangle side, sorted by edge: the triangles of one edge are neighbours, in face order.
std::vector<EdgeSide> edgeSides(const std::vector<KivoRepairMesh::Face>& faces)
{
    std::vector<EdgeSide> sides;
    sides.reserve(faces.size() * 3);
    for (std::size_t f = 0; f < faces.size(); ++f)
        for (int k = 0; k < 3; ++k)
            sides.push_back(EdgeSide{edgeKey(faces[f][k], faces[f][(k + 1) % 3]), std::uint32_t(f)});
    // Ties are broken by face index, so the order within a run does not depend on how the sort
    // treats equal keys.
    std::sort(sides.begin(), sides.end(), [](const EdgeSide& a, const EdgeSide& b) {
        return a.key < b.key || (a.key == b.key && a.face < b.face);
    });
    return sides;
}

// Calls f(begin, end) for each run of sides of one edge.
template <class F> void forEachEdge(const std::vector<EdgeSide>& sides, F f)
{
    // The range is half open, so end - begin is the number of sides on the edge: 1 for a border, 2
    // for an ordinary inner edge, more for a non-manifold one.
    for (std::size_t begin = 0; begin < sides.size();) {
        std::size_t end = begin + 1;
        while (end < sides.size() && sides[end].key == sides[begin].key)
            ++end;
        f(begin, end);
        begin = end;
    }
}

// Compacts in place, which works because kept never passes f. The flag array needs one entry per
// face, and the surviving triangles keep their relative order.
void keepFaces(std::vector<KivoRepairMesh::Face>& faces, const std::vector<bool>& remove)
{
    std::size_t kept = 0;
    for (std::size_t f = 0; f < faces.size(); ++f)
        if (!remove[f])
            faces[kept++] = faces[f];
    faces.resize(kept);
}

// Segment pq against triangle abc (Moller-Trumbore); touching at an end point does not count.
bool segmentCrosses(const QVector3D& p, const QVector3D& q, const QVector3D& a, const QVector3D& b, const QVector3D& c)
{
    const QVector3D dir = q - p;
    const QVector3D e1 = b - a, e2 = c - a;
    const QVector3D h = QVector3D::crossProduct(dir, e2);
    const float det = QVector3D::dotProduct(e1, h);
    // A determinant near 0 means the segment is parallel to the triangle's plane or the triangle
    // has no area; both count as no crossing, and the division below is avoided.
    if (std::fabs(det) < 1e-12f)
        return false;
    const float inv = 1.0f / det;
    const QVector3D s = p - a;
    const float u = inv * QVector3D::dotProduct(s, h);
    // The bounds are strict, so a hit exactly on the triangle's own border is no crossing either.
    if (u <= 0.0f || u >= 1.0f)
        return false;
    const QVector3D qv = QVector3D::crossProduct(s, e1);
    const float v = inv * QVector3D::dotProduct(dir, qv);
    if (v <= 0.0f || u + v >= 1.0f)
        return false;
    const float t = inv * QVector3D::dotProduct(e2, qv);
    // t is the position along pq, 0 at p and 1 at q; the small margin absorbs rounding at both
    // ends.
    return t > 1e-6f && t < 1.0f - 1e-6f;
}

} // namespace

// The length of the cross product of two sides is twice the area: (0,0,0), (2,0,0), (0,3,0) gives
// 6 for an area of 3. Coordinates are widened before subtracting, so the differences are not
// rounded to float.
double KivoRepairMesh::doubleArea(const QVector3D& a, const QVector3D& b, const QVector3D& c)
{
    const double ux = double(b.x()) - a.x(), uy = double(b.y()) - a.y(), uz = double(b.z()) - a.z();
    const double vx = double(c.x()) - a.x(), vy = double(c.y()) - a.y(), vz = double(c.z()) - a.z();
    const double x = uy * vz - uz * vy, y = uz * vx - ux * vz, z = ux * vy - uy * vx;
    return std::sqrt(x * x + y * y + z * z);
}

void KivoRepairMesh::assign(const std::vector<QVector3D>& points, const std::vector<std::uint32_t>& indices)
{
    vertices = points;
    faces.clear();
    faces.reserve(indices.size() / 3);
    const std::size_t count = points.size();
    // Writing the test as t + 2 < size avoids unsigned wraparound on an empty list and ignores one
    // or two leftover indices at the end.
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3)
        if (indices[t] < count && indices[t + 1] < count && indices[t + 2] < count)
            faces.push_back(Face{indices[t], indices[t + 1], indices[t + 2]});
}

int KivoRepairMesh::removeDuplicateVertices()
{
    std::vector<std::uint32_t> order(vertices.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = std::uint32_t(i);
    // Comparing raw bits gives a consistent order even for NaN coordinates, which an ordinary
    // float comparison would not give the sort.
    auto key = [this](std::uint32_t i) {
        std::array<std::uint32_t, 3> bits;
        std::memcpy(bits.data(), &vertices[i], sizeof bits);
        return bits;
    };
    // Stability keeps equal vertices in index order, so the lowest index of each group comes first
    // and becomes the survivor.
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); });
    std::vector<std::uint32_t> target(vertices.size());
    int removed = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        // The target is copied along the run: if vertices 1, 4 and 7 are equal, 4 takes the target
        // of 1 and 7 that of 4, so all three map to 1.
        if (k > 0 && vertices[order[k]] == vertices[order[k - 1]]) {
            target[order[k]] = target[order[k - 1]];
            ++removed;
        } else {
            target[order[k]] = order[k];
        }
    }
    if (removed == 0)
        return 0;
    std::vector<bool> remove(faces.size(), false);
    for (std::size_t f = 0; f < faces.size(); ++f) {
        Face& face = faces[f];
        for (std::uint32_t& v : face)
            v = target[v];
        remove[f] = face[0] == face[1] || face[1] == face[2] || face[0] == face[2];
    }
    keepFaces(faces, remove);
    // The merged vertices are no longer named by a triangle, so this call drops them and renumbers
    // the corners. The value returned below still counts merges only.
    removeUnreferencedVertices();
    return removed;
}

int KivoRepairMesh::removeUnreferencedVertices()
{
    std::vector<bool> used(vertices.size(), false);
    for (const Face& face : faces)
        for (const std::uint32_t v : face)
            used[v] = true;
    std::vector<std::uint32_t> renumber(vertices.size());
    std::uint32_t kept = 0;
    for (std::size_t v = 0; v < vertices.size(); ++v)
        if (used[v]) {
            // New numbers follow the old order: with vertices 0, 2 and 3 of four in use, they
            // become 0, 1 and 2. The entry of an unused vertex is never read, since no face names
            // it.
            renumber[v] = kept;
            vertices[kept++] = vertices[v];
        }
    const int removed = int(vertices.size() - kept);
    vertices.resize(kept);
    for (Face& face : faces)
        for (std::uint32_t& v : face)
            v = renumber[v];
    return removed;
}

int KivoRepairMesh::countNonManifoldEdges() const
{
    int count = 0;
    forEachEdge(edgeSides(faces), [&count](std::size_t begin, std::size_t end) {
        if (end - begin > 2)
            ++count;
    });
    return count;
}

// Edges are handled in key order, and a triangle dropped for one edge no longer counts on the
// next, so its other edges do not lose more triangles than needed.
int KivoRepairMesh::removeNonManifoldFaces()
{
    std::vector<bool> remove(faces.size(), false);
    const std::vector<EdgeSide> sides = edgeSides(faces);
    forEachEdge(sides, [&](std::size_t begin, std::size_t end) {
        if (end - begin <= 2)
            return;
        std::vector<std::size_t> live;
        for (std::size_t k = begin; k < end; ++k)
            if (!remove[sides[k].face])
                live.push_back(sides[k].face);
        if (live.size() <= 2)
            return;
        // Smallest area first; equal areas stay in face order, so the earlier triangle goes first.
        std::stable_sort(live.begin(), live.end(), [this](std::size_t a, std::size_t b) {
            return doubleArea(vertices[faces[a][0]], vertices[faces[a][1]], vertices[faces[a][2]])
                < doubleArea(vertices[faces[b][0]], vertices[faces[b][1]], vertices[faces[b][2]]);
        });
        // Marks all but the last two, the largest: five live triangles lose entries 0, 1 and 2.
        for (std::size_t k = 0; k + 2 < live.size(); ++k)
            remove[live[k]] = true;
    });
    const int removed = int(std::count(remove.begin(), remove.end(), true));
    keepFaces(faces, remove);
    return removed;
}

int KivoRepairMesh::removeZeroAreaFaces()
{
    std::vector<bool> remove(faces.size(), false);
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const double area = doubleArea(vertices[faces[f][0]], vertices[faces[f][1]], vertices[faces[f][2]]);
        // The negated test also catches NaN, for which area > 0.0 is false; the second test
        // catches infinity.
        remove[f] = !(area > 0.0) || !std::isfinite(area);
    }
    const int removed = int(std::count(remove.begin(), remove.end(), true));
    keepFaces(faces, remove);
    return removed;
}

int KivoRepairMesh::removeDuplicateFaces()
{
    std::vector<std::pair<Face, std::uint32_t>> sorted(faces.size());
    for (std::size_t f = 0; f < faces.size(); ++f) {
        // The corners are sorted in a copy, so {3,1,2} and {2,1,3} both compare as {1,2,3} while
        // the stored winding stays untouched. The face index as second member puts the earliest of
        // equal triangles first.
        sorted[f] = {faces[f], std::uint32_t(f)};
        std::sort(sorted[f].first.begin(), sorted[f].first.end());
    }
    std::sort(sorted.begin(), sorted.end());
    std::vector<bool> remove(faces.size(), false);
    for (std::size_t k = 1; k < sorted.size(); ++k)
        if (sorted[k].first == sorted[k - 1].first)
            remove[sorted[k].second] = true; // the earlier triangle stays
    const int removed = int(std::count(remove.begin(), remove.end(), true));
    keepFaces(faces, remove);
    return removed;
}

std::vector<std::vector<std::uint32_t>> KivoRepairMesh::holes() const
{
    // A border edge a->b of a triangle is run b->a by the triangle that closes it; the rims are
    // chains of such reversed edges.
    std::unordered_multimap<std::uint32_t, std::uint32_t> rimFrom;
    std::size_t rimEdges = 0;
    const std::vector<EdgeSide> sides = edgeSides(faces);
    forEachEdge(sides, [&](std::size_t begin, std::size_t end) {
        if (end - begin != 1)
            return;
        const Face& face = faces[sides[begin].face];
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = face[k], b = face[(k + 1) % 3];
            // The key has lost the direction, so the triangle's sides are searched for the one
            // that matches, to learn which way it runs.
            if (edgeKey(a, b) == sides[begin].key) {
                rimFrom.emplace(b, a);
                ++rimEdges;
                break;
            }
        }
    });
    std::vector<std::vector<std::uint32_t>> result;
    // Each pass erases at least its starting edge, so the loop ends. Edges of a chain that does
    // not close are used up as well and yield no rim.
    while (!rimFrom.empty()) {
        auto start = rimFrom.begin();
        std::vector<std::uint32_t> rim{start->first};
        std::uint32_t at = start->second;
        rimFrom.erase(start);
        bool closed = false;
        for (std::size_t steps = 0; steps <= rimEdges; ++steps) {
            if (at == rim.front()) {
                closed = true;
                break;
            }
            // Where several rim edges leave one vertex, the walk takes whichever the map returns
            // and leaves the others for later chains.
            const auto next = rimFrom.find(at);
            if (next == rimFrom.end())
                break;
            rim.push_back(at);
            at = next->second;
            rimFrom.erase(next);
        }
        if (closed && rim.size() >= 3)
            result.push_back(std::move(rim));
    }
    return result;
}

// Triangles holding a or b are skipped because they meet the segment at that corner anyway.
bool KivoRepairMesh::crossesNearbyFace(std::uint32_t a, std::uint32_t b, const std::vector<std::uint32_t>& nearby) const
{
    const QVector3D& p = vertices[a];
    const QVector3D& q = vertices[b];
    for (const std::uint32_t f : nearby) {
        const Face& face = faces[f];
        if (std::find(face.begin(), face.end(), a) != face.end()
            || std::find(face.begin(), face.end(), b) != face.end())
            continue;
        if (segmentCrosses(p, q, vertices[face[0]], vertices[face[1]], vertices[face[2]]))
            return true;
    }
    return false;
}

int KivoRepairMesh::earCuttingFill(int maxEdges)
{
    // The triangles round each vertex, as offsets into one array.
    std::vector<std::uint32_t> start(vertices.size() + 1, 0);
    // Counts are stored one slot ahead so that the running sum turns them into start offsets.
    // Faces {0,1,2} and {0,2,3} give counts 2, 1, 2, 1 and offsets 0, 2, 3, 5, 6; the triangles of
    // v lie from start[v] up to start[v + 1].
    for (const Face& face : faces)
        for (const std::uint32_t v : face)
            ++start[v + 1];
    for (std::size_t v = 1; v < start.size(); ++v)
        start[v] += start[v - 1];
    std::vector<std::uint32_t> around(start.back());
    {
        // A moving copy of the offsets serves as write positions, leaving start intact for the
        // lookups below.
        std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
        for (std::size_t f = 0; f < faces.size(); ++f)
            for (const std::uint32_t v : faces[f])
                around[fill[v]++] = std::uint32_t(f);
    }
    int treated = 0;
    // The rims are computed once, before any triangle is added, and each is copied because cutting
    // shortens it. The stored face indices stay valid since faces are only appended.
    for (std::vector<std::uint32_t> rim : holes()) {
        if (int(rim.size()) >= maxEdges)
            continue;
        ++treated;
        // The triangles touching the rim, and those this fill adds.
        std::vector<std::uint32_t> nearby;
        for (const std::uint32_t v : rim)
            nearby.insert(nearby.end(), around.begin() + start[v], around.begin() + start[v + 1]);
        // A triangle with an edge on the rim is collected from both of its ends, so repeats are
        // removed to test it once.
        std::sort(nearby.begin(), nearby.end());
        nearby.erase(std::unique(nearby.begin(), nearby.end()), nearby.end());
        while (rim.size() > 3) {
            // The sharpest ear that is not refused goes first.
            std::size_t best = rim.size();
            double bestAngle = std::numeric_limits<double>::max();
            for (std::size_t i = 0; i < rim.size(); ++i) {
                const std::uint32_t prev = rim[(i + rim.size() - 1) % rim.size()];
                const std::uint32_t next = rim[(i + 1) % rim.size()];
                const QVector3D u = vertices[prev] - vertices[rim[i]];
                const QVector3D v = vertices[next] - vertices[rim[i]];
                const double length = double(u.length()) * double(v.length());
                // A corner that coincides with a neighbour has no angle and cannot be chosen.
                if (length <= 0.0)
                    continue;
                // Rounding can push the cosine slightly outside -1 to 1, where acos would return
                // NaN.
                const double angle = std::acos(std::clamp(double(QVector3D::dotProduct(u, v)) / length, -1.0, 1.0));
                // The cheap angle test comes first, so the crossing test runs only for a corner
                // that would become the new best.
                if (angle < bestAngle && !crossesNearbyFace(prev, next, nearby)) {
                    bestAngle = angle;
                    best = i;
                }
            }
            if (best == rim.size())
                break; // every ear refused: the rest stays open
            const std::uint32_t prev = rim[(best + rim.size() - 1) % rim.size()];
            const std::uint32_t next = rim[(best + 1) % rim.size()];
            // This is the index the ear is about to get, so later cuts are also tested against it.
            nearby.push_back(std::uint32_t(faces.size()));
            // The ear runs in rim order, opposite to the triangles across its two rim edges. Rim
            // a, b, c, d cut at b adds {a,b,c} and leaves a, c, d, which becomes the last
            // triangle.
            faces.push_back(Face{prev, rim[best], next});
            rim.erase(rim.begin() + std::ptrdiff_t(best));
        }
        if (rim.size() == 3)
            faces.push_back(Face{rim[0], rim[1], rim[2]});
    }
    return treated;
}

// Dynamic programming over stretches of the rim: the best split of a long stretch is built from
// the stored costs of shorter ones. Time grows with the cube of the rim length and memory with its
// square, which maxEdges keeps in bounds.
int KivoRepairMesh::minimumAreaFill(int maxEdges)
{
    int treated = 0;
    for (const std::vector<std::uint32_t>& rim : holes()) {
        const int n = int(rim.size());
        if (n >= maxEdges)
            continue;
        ++treated;
        // cost[i][j]: least area of the polygon rim[i..j]; split[i][j] its apex.
        std::vector<double> cost(std::size_t(n) * std::size_t(n), 0.0);
        std::vector<int> split(std::size_t(n) * std::size_t(n), -1);
        auto at = [n](int i, int j) { return std::size_t(i) * std::size_t(n) + std::size_t(j); };
        // Shorter stretches must be finished first because longer ones read their costs.
        // Neighbouring vertices span no polygon and keep cost 0.
        for (int length = 2; length < n; ++length)
            for (int i = 0; i + length < n; ++i) {
                const int j = i + length;
                double best = std::numeric_limits<double>::max();
                for (int k = i + 1; k < j; ++k) {
                    const double c = cost[at(i, k)] + cost[at(k, j)]
                        + doubleArea(vertices[rim[std::size_t(i)]], vertices[rim[std::size_t(k)]],
                                     vertices[rim[std::size_t(j)]]);
                    // The strict comparison keeps the lowest k on a tie. The costs are doubled
                    // areas, which does not change which split is least.
                    if (c < best) {
                        best = c;
                        split[at(i, j)] = k;
                    }
                }
                cost[at(i, j)] = best;
            }
        // Unwinds the splits with an explicit stack instead of recursion. For a rim of four with
        // split 1 at (0,3), it adds corners 0, 1, 3, then takes (1,3) and adds 1, 2, 3; pairs of
        // neighbours are discarded.
        std::vector<std::pair<int, int>> pending{{0, n - 1}};
        while (!pending.empty()) {
            const auto [i, j] = pending.back();
            pending.pop_back();
            if (j - i < 2)
                continue;
            const int k = split[at(i, j)];
            faces.push_back(Face{rim[std::size_t(i)], rim[std::size_t(k)], rim[std::size_t(j)]});
            pending.emplace_back(i, k);
            pending.emplace_back(k, j);
        }
    }
    return treated;
}
