#include "KivoCollectHangLineVisitor.h"

#include "HalfEdge.h"
#include "KivoHangLine.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoRendSupportFilterFaceVisitor.h"

#include <QBitArray>
#include <QSet>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

constexpr double kEps = 1e-6;

bool above(float z, float other)
{
    // z > other + eps, the sum in double precision
    return double(z) > double(other) + kEps;
}

bool level(float a, float b)
{
    const float diff = a - b;
    return std::fabs(double(diff)) <= kEps;
}

// Cells twice the tolerance wide: points equal within the tolerance lie in the same or a
// neighbouring cell, so the "first equal point in the list" search looks at 27 cells instead of
// the whole list, with the same answer.
struct CellKey
{
    std::int64_t x, y, z;
    bool operator==(const CellKey& o) const { return x == o.x && y == o.y && z == o.z; }
};

struct CellHash
{
    size_t operator()(const CellKey& k) const
    {
        return size_t(k.x * 73856093) ^ size_t(k.y * 19349663) ^ size_t(k.z * 83492791);
    }
};

CellKey cellOf(const QVector3D& p)
{
    const double size = 2 * kEps;
    return {std::int64_t(std::floor(double(p.x()) / size)), std::int64_t(std::floor(double(p.y()) / size)),
            std::int64_t(std::floor(double(p.z()) / size))};
}

// Exact position as a key; -0 and +0 are the same position.
struct ExactKey
{
    std::uint32_t bits[3];
    bool operator==(const ExactKey& o) const
    {
        return bits[0] == o.bits[0] && bits[1] == o.bits[1] && bits[2] == o.bits[2];
    }
};

struct ExactHash
{
    size_t operator()(const ExactKey& k) const
    {
        return size_t(k.bits[0]) * 2654435761u ^ size_t(k.bits[1]) * 40503u ^ size_t(k.bits[2]);
    }
};

ExactKey exactOf(const QVector3D& p)
{
    ExactKey key;
    for (int i = 0; i < 3; ++i) {
        const float v = p[i] + 0.0f;
        std::memcpy(&key.bits[i], &v, sizeof v);
    }
    return key;
}

} // namespace

KivoCollectHangLineVisitor::KivoCollectHangLineVisitor(QVector<QVector3D> worldPoints, double unused)
    : KivoNodeVistor(VisitChildren)
    , m_unused(unused)
    , m_worldPoints(std::move(worldPoints))
{
}

void KivoCollectHangLineVisitor::apply(KivoModelInstance& node)
{
    m_instance = &node;
    traverse(node);
}

void KivoCollectHangLineVisitor::apply(KivoModelData& node)
{
    const std::vector<HalfEdge>* source = node.getHalfEdgeArray();
    if (m_instance && m_instance->getMirrorFlag() != 0)
        source = node.getMirrorHalfEdgeArray();
    const std::vector<FacetTri>* faces = node.getFaceArray();
    if (!source || !faces)
        return;
    const std::vector<HalfEdge>& halfEdges = *source;
    // Mirrored in one or three axes, the triangles' corner order is reversed in the world: their
    // normals would point into the model and the downward tests would pick upward faces.
    const bool flip = m_instance && KivoRendSupportFilterFaceVisitor::isMirrored(*m_instance);
    const int pointCount = m_worldPoints.size();
    QBitArray raised(pointCount);

    struct Corners
    {
        unsigned int e0;
        unsigned int v[3];
    };
    // The corners of a face, or false when its links leave the arrays.
    auto cornersOf = [&](const FacetTri& face, Corners& c) {
        const unsigned int e0 = face.firstHalfEdge;
        if (e0 >= halfEdges.size())
            return false;
        const unsigned int e1 = halfEdges[e0].next;
        if (e1 >= halfEdges.size())
            return false;
        const unsigned int e2 = halfEdges[e1].next;
        if (e2 >= halfEdges.size())
            return false;
        c.e0 = e0;
        c.v[0] = halfEdges[e0].vertex;
        c.v[1] = halfEdges[e1].vertex;
        c.v[2] = halfEdges[e2].vertex;
        return c.v[0] < unsigned(pointCount) && c.v[1] < unsigned(pointCount) && c.v[2] < unsigned(pointCount);
    };

    for (const FacetTri& face : *faces) {
        Corners c;
        if (!cornersOf(face, c))
            continue;
        const float za = m_worldPoints[int(c.v[0])].z();
        const float zb = m_worldPoints[int(c.v[1])].z();
        const float zc = m_worldPoints[int(c.v[2])].z();
        if (level(za, zb) && level(za, zc) && level(zb, zc)) {
            raised.setBit(int(c.v[0]));
            raised.setBit(int(c.v[1]));
            raised.setBit(int(c.v[2]));
        }
        if (above(zb, za) && above(zc, za)) {
            raised.setBit(int(c.v[1]));
            raised.setBit(int(c.v[2]));
        }
        if (above(za, zb) && above(zc, zb)) {
            raised.setBit(int(c.v[0]));
            raised.setBit(int(c.v[2]));
        }
        if (above(za, zc) && above(zb, zc)) {
            raised.setBit(int(c.v[0]));
            raised.setBit(int(c.v[1]));
        }
    }

    std::unordered_map<CellKey, QVector<int>, CellHash> cells;
    // Points of an earlier visit take part in the search as well.
    for (int i = 0; i < m_hangPoints.size(); ++i)
        cells[cellOf(m_hangPoints[i]->point())].append(i);
    auto findEqual = [&](const KivoHangPoint& point) {
        const CellKey k = cellOf(point.point());
        int best = -1;
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy)
                for (std::int64_t dz = -1; dz <= 1; ++dz) {
                    auto it = cells.find({k.x + dx, k.y + dy, k.z + dz});
                    if (it == cells.end())
                        continue;
                    for (int index : it->second) {
                        if ((best < 0 || index < best) && *m_hangPoints[index] == point)
                            best = index;
                    }
                }
        return best;
    };

    // Where a vertex went, by its index: every face round it names the same point, so the search
    // is made once a vertex, not once a face (all the slivers of a fan meet at one apex). The
    // point made for the vertex is kept to start its lines, as a point made for each face would.
    struct Resolved
    {
        int index = -1;
        QSharedPointer<KivoHangPoint> origin;
    };
    std::vector<Resolved> resolved(static_cast<size_t>(pointCount));
    static const int others[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    for (const FacetTri& face : *faces) {
        Corners c;
        if (!cornersOf(face, c))
            continue;
        const QVector3D p[3] = {m_worldPoints[int(c.v[0])], m_worldPoints[int(c.v[1])], m_worldPoints[int(c.v[2])]};
        QVector3D n = QVector3D::normal(p[1] - p[0], p[2] - p[0]);
        if (flip)
            n = -n;
        for (int x = 0; x < 3; ++x) {
            if (raised.testBit(int(c.v[x])))
                continue;
            const int o1 = others[x][0];
            const int o2 = others[x][1];
            Resolved& vertex = resolved[size_t(c.v[x])];
            if (vertex.index < 0) {
                vertex.origin = QSharedPointer<KivoHangPoint>::create(p[x]);
                vertex.index = findEqual(*vertex.origin);
                if (vertex.index < 0) {
                    vertex.index = m_hangPoints.size();
                    cells[cellOf(vertex.origin->point())].append(vertex.index);
                    m_hangPoints.append(vertex.origin);
                }
            }
            auto first = QSharedPointer<KivoHangLine>::create(vertex.origin, p[o1]);
            auto second = QSharedPointer<KivoHangLine>::create(vertex.origin, p[o2]);
            auto record = QSharedPointer<Face>::create();
            record->firstHalfEdge = int(c.e0);
            record->corner[0] = p[x];
            record->corner[1] = p[o1];
            record->corner[2] = p[o2];
            record->cornerIndex[0] = int(c.v[x]);
            record->cornerIndex[1] = int(c.v[o1]);
            record->cornerIndex[2] = int(c.v[o2]);
            record->normal = n;
            const QSharedPointer<KivoHangPoint>& target = m_hangPoints[vertex.index];
            target->addHangLineAndAttachFace(first, record);
            target->addHangLineAndAttachFace(second, record);
        }
    }

    // Points whose faces do not look downward on balance.
    QList<QSharedPointer<KivoHangPoint>> kept;
    kept.reserve(m_hangPoints.size());
    for (const QSharedPointer<KivoHangPoint>& point : qAsConst(m_hangPoints)) {
        if (point->isEffective())
            kept.append(point);
    }
    m_hangPoints = kept;

    // Of two points joined by a horizontal line, the earlier stays.
    std::unordered_map<ExactKey, QVector<int>, ExactHash> exact;
    for (int i = 0; i < m_hangPoints.size(); ++i)
        exact[exactOf(m_hangPoints[i]->point())].append(i);
    QVector<bool> marked(m_hangPoints.size(), false);
    for (int i = 0; i < m_hangPoints.size(); ++i) {
        if (marked[i])
            continue;
        for (const QVector3D& far : m_hangPoints[i]->findHorizontalPoint()) {
            auto it = exact.find(exactOf(far));
            if (it == exact.end())
                continue;
            for (int index : it->second) {
                if (index > i)
                    marked[index] = true;
            }
        }
    }
    kept.clear();
    for (int i = 0; i < m_hangPoints.size(); ++i) {
        if (!marked[i])
            kept.append(m_hangPoints[i]);
    }
    m_hangPoints = kept;
}
