// The slab of a tagged layer on the 3D page: its polygons triangulated (a fan for a convex contour
// clear of the others, the tessellator for the rest) and the rim the outline draws around them.
// Any thread: nothing here touches the widget or OpenGL.
#include "KivoSlice3DViewer.h"

#include "KivoTessellator.h"
#include "KivoTriangleIndicesFunctor.h"
#include "TriangleIndexFunctor.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// The points of the edges that belong to one triangle only, two a segment, each the way its
// triangle runs (a line's pixels depend on its direction): where the filled area ends. Edges
// are told apart by their vertex indices, so an edge whose twin has its own copies of the
// points counts as rim too; that only draws a line the stencil hides.
QSharedPointer<QVector<QVector3D>> rimOf(const QVector<QVector3D>& vertices, const QVector<unsigned int>& indices)
{
    struct Edge
    {
        std::uint64_t key;
        unsigned int from;
        unsigned int to;
    };
    std::vector<Edge> edges;
    edges.reserve(size_t(indices.size()));
    for (int t = 0; t + 2 < indices.size(); t += 3) {
        for (int e = 0; e < 3; ++e) {
            const unsigned int a = indices[t + e];
            const unsigned int b = indices[t + (e + 1) % 3];
            const std::uint64_t key = a < b ? (std::uint64_t(a) << 32 | b) : (std::uint64_t(b) << 32 | a);
            edges.push_back({key, a, b});
        }
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.key < r.key; });
    auto rim = QSharedPointer<QVector<QVector3D>>::create();
    for (size_t i = 0; i < edges.size();) {
        size_t j = i + 1;
        while (j < edges.size() && edges[j].key == edges[i].key)
            ++j;
        if (j - i == 1) {
            rim->append(vertices[int(edges[i].from)]);
            rim->append(vertices[int(edges[i].to)]);
        }
        i = j;
    }
    return rim;
}

// One contour of a tagged layer: its points' indices into the slab's vertices.
struct Contour
{
    std::vector<unsigned int> indices;
    float minX = 0.0f;
    float minY = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;
    bool fannable = false;
};

// Convex and simple: every turn the same way (straight ones aside), and the edges' x and y
// directions each turn back at most twice around the loop (a star turns one way too, but winds
// more than once).
bool isConvex(const QVector<QVector3D>& vertices, const std::vector<unsigned int>& indices)
{
    const size_t n = indices.size();
    if (n < 3)
        return false;
    const auto sign = [](float v) { return v > 0.0f ? 1 : (v < 0.0f ? -1 : 0); };
    // Where one coordinate of the edges' direction last pointed, and how often it turned back.
    struct Heading
    {
        int last = 0;
        int flips = 0;
        void see(int now)
        {
            if (now != 0 && last != 0 && now != last)
                ++flips;
            last = now != 0 ? now : last;
        }
    };
    Heading x;
    Heading y;
    int turn = 0;
    // Twice around, so that the direction before the first edge is known on the second lap;
    // only the second lap's flips count.
    for (size_t lap = 0; lap < 2; ++lap) {
        x.flips = y.flips = 0;
        for (size_t i = 0; i < n; ++i) {
            const QVector3D& a = vertices[int(indices[i])];
            const QVector3D& b = vertices[int(indices[(i + 1) % n])];
            const QVector3D& c = vertices[int(indices[(i + 2) % n])];
            const float ex = b.x() - a.x();
            const float ey = b.y() - a.y();
            const int cross = sign(ex * (c.y() - b.y()) - ey * (c.x() - b.x()));
            if (cross != 0 && turn != 0 && cross != turn)
                return false;
            turn = cross != 0 ? cross : turn;
            x.see(sign(ex));
            y.see(sign(ey));
        }
    }
    return turn != 0 && x.flips <= 2 && y.flips <= 2;
}

// A contour can be drawn as a fan of its own points when it is convex and its bounding box meets
// no other contour's: the non-zero rule then fills exactly its inside, whichever way it runs. A
// prism's section is that; GLU's general tessellation of it cost several times the fan.
void markFannable(const QVector<QVector3D>& vertices, std::vector<Contour>& contours)
{
    std::vector<size_t> order;
    order.reserve(contours.size());
    for (size_t i = 0; i < contours.size(); ++i) {
        Contour& contour = contours[i];
        if (contour.indices.size() < 3)
            continue;
        const QVector3D& first = vertices[int(contour.indices[0])];
        contour.minX = contour.maxX = first.x();
        contour.minY = contour.maxY = first.y();
        for (unsigned int index : contour.indices) {
            const QVector3D& p = vertices[int(index)];
            contour.minX = std::min(contour.minX, p.x());
            contour.maxX = std::max(contour.maxX, p.x());
            contour.minY = std::min(contour.minY, p.y());
            contour.maxY = std::max(contour.maxY, p.y());
        }
        contour.fannable = true;
        order.push_back(i);
    }
    // Boxes that meet, touching included, by a sweep along x.
    std::sort(order.begin(), order.end(), [&](size_t l, size_t r) { return contours[l].minX < contours[r].minX; });
    for (size_t a = 0; a < order.size(); ++a) {
        Contour& left = contours[order[a]];
        for (size_t b = a + 1; b < order.size() && contours[order[b]].minX <= left.maxX; ++b) {
            Contour& right = contours[order[b]];
            if (right.minY <= left.maxY && left.minY <= right.maxY)
                left.fannable = right.fannable = false;
        }
    }
    for (Contour& contour : contours) {
        if (contour.fannable)
            contour.fannable = isConvex(vertices, contour.indices);
    }
}

} // namespace

KivoSlice3DViewer::SlabMesh KivoSlice3DViewer::triangulate(const QVector<QVector<QVector3D>>& polygons)
{
    SlabMesh mesh{QSharedPointer<QVector<QVector3D>>::create(), QSharedPointer<QVector<unsigned int>>::create(), {}};
    // Every point goes into the one vertex array; each contour keeps its points' indices there,
    // the closing repeat of the first point and other repeats left out.
    std::vector<Contour> contours;
    contours.reserve(size_t(polygons.size()));
    int points = 0;
    for (const QVector<QVector3D>& polygon : polygons)
        points += polygon.size();
    mesh.vertices->reserve(points);
    mesh.indices->reserve(3 * points);
    for (const QVector<QVector3D>& polygon : polygons) {
        Contour contour;
        contour.indices.reserve(size_t(polygon.size()));
        for (const QVector3D& point : polygon) {
            const unsigned int index = unsigned(mesh.vertices->size());
            mesh.vertices->append(point);
            if (contour.indices.empty() || mesh.vertices->at(int(contour.indices.back())) != point)
                contour.indices.push_back(index);
        }
        while (contour.indices.size() > 1
               && (*mesh.vertices)[int(contour.indices.back())] == (*mesh.vertices)[int(contour.indices.front())])
            contour.indices.pop_back();
        contours.push_back(std::move(contour));
    }
    markFannable(*mesh.vertices, contours);

    // A fan's rim is its contour, each side the way its triangle runs; the tessellated rest share
    // no vertex with the fans, so their rim is found apart.
    QVector<QVector3D> fanRim;
    fanRim.reserve(2 * points);
    QVector<QSharedPointer<QVector<unsigned int>>> tessellated;
    for (const Contour& contour : contours) {
        if (contour.fannable) {
            const size_t n = contour.indices.size();
            for (size_t i = 1; i + 1 < n; ++i)
                *mesh.indices << contour.indices[0] << contour.indices[i] << contour.indices[i + 1];
            for (size_t i = 0; i < n; ++i)
                fanRim << mesh.vertices->at(int(contour.indices[i]))
                       << mesh.vertices->at(int(contour.indices[(i + 1) % n]));
        } else if (contour.indices.size() >= 3) {
            tessellated.append(QSharedPointer<QVector<unsigned int>>::create(
                QVector<unsigned int>(contour.indices.begin(), contour.indices.end())));
        }
    }
    QVector<unsigned int> tessellatedIndices;
    if (!tessellated.isEmpty()) {
        KivoTessellator tessellator;
        tessellator.retessellatePolygons(mesh.vertices, tessellated);
        for (const KivoTessellator::TessellatedPrimitive& primitive : qAsConst(tessellator.results)) {
            TriangleIndexFunctor<KivoTriangleIndicesFunctor> functor;
            functor.drawElements(unsigned(primitive.type), primitive.indices->size(), primitive.indices->constData());
            tessellatedIndices += functor.indices;
        }
    }
    mesh.rim = rimOf(*mesh.vertices, tessellatedIndices);
    mesh.rim->append(fanRim);
    *mesh.indices += tessellatedIndices;
    return mesh;
}
