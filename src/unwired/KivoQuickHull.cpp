/*
 * Computes a convex hull by growing a tetrahedron. Faces hold the points lying outside them, and a
 * queue lists the faces that still have some. Each round takes a face's farthest point, finds the
 * faces visible from it, removes them and joins the border of the hole, the horizon, to that point
 * with new triangles. Points of the removed faces are handed to the new ones or dropped as
 * interior. When the queue runs empty, the vertices of the remaining faces are the result.
 */
#include "KivoQuickHull.h"
#include "KivoLogCategories.h"

#include <QDebug>

#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <utility>

namespace {
using Mesh = KivoHullMeshBuilder;
constexpr std::uint32_t kNoHullIndex = Mesh::kDisabled;

// Positive outside the face, zero on its plane. The normal is not unit length, so values are
// comparable for one face but not between faces.
float side(const Mesh::Face& face, const QVector3D& point)
{
    return QVector3D::dotProduct(face.normal, point) + face.offset;
}
} // namespace

std::vector<QVector3D> KivoQuickHull::getConvexHull(const std::vector<QVector3D>& points, bool)
{
    return buildMesh(points, false);
}

// Returns each hull vertex once, or nothing when the points are empty or no solid hull could be
// built. The order follows the faces from last to first and does not trace an outline.
std::vector<QVector3D> KivoQuickHull::buildMesh(const std::vector<QVector3D>& points, bool)
{
    m_mesh = KivoHullMeshBuilder();
    if (points.empty())
        return {};
    // Skips the copy when the caller passes the stored points themselves.
    if (&points != &m_points)
        m_points = points;
    m_extremes = getExtremeValues();
    if (!createConvexHalfEdgeMesh()) {
        m_mesh = KivoHullMeshBuilder();
        return {};
    }
    qCDebug(kivoUnwired) << "building success...";

    std::vector<std::uint32_t> live;
    for (std::uint32_t i = 0; i < m_mesh.faces.size(); ++i) {
        if (!m_mesh.faces[i].isDisabled())
            live.push_back(i);
    }
    std::vector<QVector3D> result;
    std::map<std::uint32_t, std::size_t> seen;
    for (auto it = live.rbegin(); it != live.rend(); ++it) {
        for (std::uint32_t vertex : m_mesh.getVertexIndicesOfFace(m_mesh.faces[*it])) {
            // Neighbouring faces share vertices; emplace succeeds only at the first sight of an
            // index.
            if (seen.emplace(vertex, result.size()).second)
                result.push_back(m_points[vertex]);
        }
    }
    return result;
}

// Returns indices in the order max X, min X, max Y, min Y, max Z, min Z. All slots start at point
// 0, and on a tie the earlier point stays.
std::array<std::uint32_t, 6> KivoQuickHull::getExtremeValues() const
{
    std::array<std::uint32_t, 6> extremes{};
    for (std::uint32_t i = 1; i < m_points.size(); ++i) {
        const QVector3D& p = m_points[i];
        for (int axis = 0; axis < 3; ++axis) {
            if (p[axis] > m_points[extremes[2 * axis]][axis])
                extremes[2 * axis] = i;
            else if (p[axis] < m_points[extremes[2 * axis + 1]][axis])
                extremes[2 * axis + 1] = i;
        }
    }
    return extremes;
}

// Gives the largest absolute coordinate; i / 2 turns a slot into its axis. With X between -7 and 3
// and the other axes smaller, the result is 7.
float KivoQuickHull::getScale(const std::array<std::uint32_t, 6>& extremes) const
{
    float scale = 0.0f;
    for (int i = 0; i < 6; ++i)
        scale = std::max(scale, std::fabs(m_points[extremes[i]][i / 2]));
    return scale;
}

// The length of the normal is twice the area of the triangle. The order of the points decides
// which side counts as outside.
void KivoQuickHull::setPlane(KivoHullMeshBuilder::Face& face, const QVector3D& p0, const QVector3D& p1,
                             const QVector3D& p2) const
{
    face.normal = QVector3D::crossProduct(p0 - p2, p1 - p2);
    face.offset = -QVector3D::dotProduct(face.normal, p0);
}

// Chooses four corners step by step: the farthest pair among the extremes, the point farthest from
// their line, then the point farthest from that plane. It fails for fewer than four points and
// when a step finds no distance above zero, as with coinciding, collinear or coplanar points.
bool KivoQuickHull::getInitialTetrahedron(KivoHullMeshBuilder& mesh)
{
    if (m_points.size() < 4)
        return false;
    float best = 0.0f;
    std::uint32_t a = 0, b = 0;
    for (int i = 0; i < 6; ++i) {
        for (int j = i + 1; j < 6; ++j) {
            const float distance = (m_points[m_extremes[i]] - m_points[m_extremes[j]]).length();
            if (distance > best) {
                best = distance;
                a = m_extremes[i];
                b = m_extremes[j];
            }
        }
    }
    if (best <= 0.0f)
        return false;

    const QVector3D pa = m_points[a];
    const QVector3D ab = m_points[b] - pa;
    const float abLength2 = ab.lengthSquared();
    float bestLine = 0.0f;
    std::uint32_t c = 0;
    for (std::uint32_t i = 0; i < m_points.size(); ++i) {
        const QVector3D ap = m_points[i] - pa;
        const float along = QVector3D::dotProduct(ap, ab);
        // Squared distance from the line by Pythagoras. For ab = (4, 0, 0) and ap = (1, 3, 0) it
        // is 10 - 16 / 16 = 9. The division is sound because a and b are known to differ.
        const float distance = ap.lengthSquared() - along * along / abLength2;
        if (distance > bestLine) {
            bestLine = distance;
            c = i;
        }
    }
    if (bestLine <= 0.0f)
        return false;

    const QVector3D normal = QVector3D::crossProduct(ab, m_points[c] - pa);
    const float offset = -QVector3D::dotProduct(normal, pa);
    float bestPlane = 0.0f;
    std::uint32_t d = 0;
    for (std::uint32_t i = 0; i < m_points.size(); ++i) {
        const float distance = std::fabs(QVector3D::dotProduct(normal, m_points[i]) + offset);
        if (distance > bestPlane) {
            bestPlane = distance;
            d = i;
        }
    }
    if (bestPlane <= 0.0f)
        return false;
    // Exchanging a and b reverses the plane through a, b and c, so d is on its negative side when
    // the mesh is built.
    if (QVector3D::dotProduct(normal, m_points[d]) + offset > 0.0f)
        std::swap(a, b);

    mesh = KivoHullMeshBuilder(a, b, c, d);
    for (auto& face : mesh.faces) {
        const auto v = mesh.getVertexIndicesOfFace(face);
        setPlane(face, m_points[v[0]], m_points[v[1]], m_points[v[2]]);
    }
    for (std::uint32_t i = 0; i < m_points.size(); ++i) {
        for (auto& face : mesh.faces) {
            const float distance = side(face, m_points[i]);
            if (distance > 0.0f) {
                if (!face.outsidePoints)
                    face.outsidePoints = std::make_unique<std::vector<std::uint32_t>>();
                face.outsidePoints->push_back(i);
                if (distance > face.farthestDistance) {
                    face.farthestDistance = distance;
                    face.farthestPoint = i;
                }
                // A point belongs to the first face it is outside of. One that is outside no face
                // is already enclosed and is not looked at again.
                break;
            }
        }
    }
    return true;
}

// Sorts the horizon in place so that each edge starts where the one before ends; the start of an
// edge is the end vertex of its opposite. The edges 3-5, 7-3, 5-7 become 3-5, 5-7, 7-3. Returns
// false if an edge has no successor or the chain does not close.
bool KivoQuickHull::reorderHorizonEdges(std::vector<std::uint32_t>& horizon) const
{
    const auto& edges = m_mesh.halfEdges;
    for (std::size_t i = 0; i + 1 < horizon.size(); ++i) {
        const std::uint32_t end = edges[horizon[i]].vertex;
        bool found = false;
        for (std::size_t j = i + 1; j < horizon.size(); ++j) {
            if (edges[edges[horizon[j]].opposite].vertex == end) {
                std::swap(horizon[i + 1], horizon[j]);
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    // The last edge must lead back to where the first starts.
    return horizon.empty() || edges[horizon.back()].vertex == edges[edges[horizon.front()].opposite].vertex;
}

// Gives the point to the first candidate that has it outside and keeps that face's farthest point
// current. If there is none, the point is inside the hull and is dropped.
void KivoQuickHull::assignPoint(const std::vector<std::uint32_t>& candidates, std::uint32_t point)
{
    for (std::uint32_t index : candidates) {
        auto& face = m_mesh.faces[index];
        const float distance = side(face, m_points[point]);
        if (distance > 0.0f) {
            if (!face.outsidePoints)
                face.outsidePoints = std::make_unique<std::vector<std::uint32_t>>();
            face.outsidePoints->push_back(point);
            if (distance > face.farthestDistance) {
                face.farthestDistance = distance;
                face.farthestPoint = point;
            }
            return;
        }
    }
}

bool KivoQuickHull::createConvexHalfEdgeMesh()
{
    KivoHullMeshBuilder tetrahedron;
    if (!getInitialTetrahedron(tetrahedron))
        return false;
    m_mesh = std::move(tetrahedron);

    std::deque<std::uint32_t> queue;
    for (std::uint32_t i = 0; i < 4; ++i) {
        auto& face = m_mesh.faces[i];
        if (face.outsidePoints && !face.outsidePoints->empty()) {
            queue.push_back(i);
            // The flag mirrors membership in the queue and prevents a second entry for the same
            // face.
            face.flags |= Mesh::InQueue;
        }
    }

    std::uint64_t iteration = 0;
    std::vector<std::uint32_t> visibleFaces;
    std::vector<std::uint32_t> horizon;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> stack;
    while (!queue.empty()) {
        ++iteration;
        if (iteration == std::numeric_limits<std::uint64_t>::max())
            iteration = 0;
        const std::uint32_t top = queue.front();
        queue.pop_front();
        m_mesh.faces[top].flags &= std::uint8_t(~Mesh::InQueue);
        // A face may have been removed while it waited, because a point taken from another face
        // could see it.
        if (!m_mesh.faces[top].outsidePoints || m_mesh.faces[top].isDisabled())
            continue;

        const std::uint32_t active = m_mesh.faces[top].farthestPoint;
        const QVector3D point = m_points[active];
        visibleFaces.clear();
        horizon.clear();
        stack.clear();
        // The starting face has no entry edge. That relies on its farthest point lying outside it,
        // so that the face counts as visible and does not reach the horizon branch below.
        stack.emplace_back(top, kNoHullIndex);
        while (!stack.empty()) {
            const auto [faceIndex, enteredFrom] = stack.back();
            stack.pop_back();
            auto& face = m_mesh.faces[faceIndex];
            bool visible = false;
            // The stamp shows that this round has already judged the face. A visible one is
            // finished, but a hidden one may border several visible faces, and each entry then
            // adds its own horizon edge.
            if (face.checkedIteration == iteration) {
                if (face.flags & Mesh::Visible)
                    continue;
            } else {
                face.checkedIteration = iteration;
                visible = side(face, point) > 0.0f;
            }
            if (visible) {
                face.flags |= Mesh::Visible;
                // Horizon bits from an earlier round would make the removal below keep the wrong
                // edges.
                face.flags &= std::uint8_t(~(Mesh::Horizon0 | Mesh::Horizon1 | Mesh::Horizon2));
                visibleFaces.push_back(faceIndex);
                std::uint32_t h = face.halfEdge;
                for (int k = 0; k < 3; ++k) {
                    const auto& edge = m_mesh.halfEdges[h];
                    if (edge.opposite != enteredFrom)
                        stack.emplace_back(m_mesh.halfEdges[edge.opposite].face, h);
                    h = edge.next;
                }
                continue;
            }
            face.flags &= std::uint8_t(~Mesh::Visible);
            // The edge recorded is the one on the visible side; it survives the removal and
            // becomes the base of a new triangle.
            horizon.push_back(enteredFrom);
            auto& owner = m_mesh.faces[m_mesh.halfEdges[enteredFrom].face];
            // The bit records the position of the edge in its face, counted from face.halfEdge.
            // The removal loop tests the same positions by shifting Horizon0.
            if (owner.halfEdge == enteredFrom)
                owner.flags |= Mesh::Horizon0;
            else if (m_mesh.halfEdges[owner.halfEdge].next == enteredFrom)
                owner.flags |= Mesh::Horizon1;
            else
                owner.flags |= Mesh::Horizon2;
        }

        // The links between the new faces below depend on this order. On failure buildMesh returns
        // an empty hull.
        if (!reorderHorizonEdges(horizon)) {
            qCDebug(kivoUnwired) << "convex hull: the horizon does not close into one loop";
            return false;
        }

        const std::size_t n = horizon.size();
        m_newFaces.clear();
        m_newHalfEdges.clear();
        m_disabledPoints.clear();
        for (std::uint32_t faceIndex : visibleFaces) {
            auto& face = m_mesh.faces[faceIndex];
            const std::uint32_t first = face.halfEdge;
            const std::uint32_t edges[3] = {first, m_mesh.halfEdges[first].next,
                                            m_mesh.halfEdges[m_mesh.halfEdges[first].next].next};
            for (int k = 0; k < 3; ++k) {
                if (face.flags & (Mesh::Horizon0 << k))
                    continue;
                // n horizon edges need n triangles with two further half-edges each. Edges of the
                // removed faces are reused up to 2n, the surplus is disabled, and any shortage is
                // filled afterwards.
                if (m_newHalfEdges.size() < 2 * n)
                    m_newHalfEdges.push_back(edges[k]);
                else
                    m_mesh.disableHalfEdge(edges[k]);
            }
            auto points = m_mesh.disableFace(faceIndex);
            if (points)
                m_disabledPoints.push_back(std::move(points));
        }
        while (m_newHalfEdges.size() < 2 * n)
            m_newHalfEdges.push_back(m_mesh.addHalfEdge());

        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t h = horizon[i];
            const std::uint32_t u = m_newHalfEdges[2 * i];
            const std::uint32_t v = m_newHalfEdges[2 * i + 1];
            const std::uint32_t faceIndex = m_mesh.addFace();
            m_newFaces.push_back(faceIndex);
            const std::uint32_t vertexA = m_mesh.halfEdges[h].vertex;
            const std::uint32_t vertexB = m_mesh.halfEdges[m_mesh.halfEdges[h].opposite].vertex;
            auto& edges = m_mesh.halfEdges;
            // The triangle runs h from B to A, v from A to the new point, u from there back to B.
            edges[h].next = v;
            edges[v].next = u;
            edges[u].next = h;
            edges[h].face = edges[u].face = edges[v].face = faceIndex;
            edges[u].vertex = vertexB;
            edges[v].vertex = active;
            // Neighbouring triangles share an edge at the new point: u pairs with v of the
            // previous triangle, v with u of the next. For n = 3, u of triangle 0 pairs with entry
            // 5 and v of triangle 2 with entry 6 % 6 = 0.
            edges[u].opposite = m_newHalfEdges[i == 0 ? 2 * n - 1 : 2 * i - 1];
            edges[v].opposite = m_newHalfEdges[(2 * i + 2) % (2 * n)];
            auto& face = m_mesh.faces[faceIndex];
            face.halfEdge = h;
            face.flags = 0;
            face.outsidePoints.reset();
            // assignPoint compares against this value, so it must be zero before points are handed
            // out.
            face.farthestDistance = 0.0f;
            face.normal = QVector3D::crossProduct(m_points[vertexB] - point, m_points[vertexA] - point);
            face.offset = -QVector3D::dotProduct(face.normal, point);
        }

        for (const auto& points : m_disabledPoints) {
            for (std::uint32_t p : *points) {
                // The active point is now a vertex of the hull and must not be assigned again.
                if (p != active)
                    assignPoint(m_newFaces, p);
            }
        }
        for (std::uint32_t faceIndex : m_newFaces) {
            auto& face = m_mesh.faces[faceIndex];
            // Only faces that received points need another round, which is what lets the queue run
            // empty.
            if (face.outsidePoints && !(face.flags & Mesh::InQueue)) {
                queue.push_back(faceIndex);
                face.flags |= Mesh::InQueue;
            }
        }
    }
    return true;
}
