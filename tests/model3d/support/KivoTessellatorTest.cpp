// Tessellating contours into index triangles through GLU.
#include "KivoTessellator.h"
#include "KivoTriangleIndicesFunctorEdge.h"
#include "TriangleIndexFunctor.h"

#include <gtest/gtest.h>

namespace {

typedef QSharedPointer<QVector<unsigned int>> Contour;

// Wraps an index list in the shared form the tessellator takes. The indices refer to the point
// array passed along with it.
Contour contour(std::initializer_list<unsigned int> indices)
{
    return Contour::create(QVector<unsigned int>(indices));
}

// Every primitive as triangles, in GLU's winding.
QVector<unsigned int> triangles(const KivoTessellator& tess)
{
    // GLU may return strips and fans as well as plain triangles, so each primitive is decomposed
    // according to its type and the index triples are joined into one list.
    QVector<unsigned int> out;
    for (const KivoTessellator::TessellatedPrimitive& p : tess.results) {
        TriangleIndexFunctor<KivoTriangleIndicesFunctorEdge> f;
        f.drawElements(unsigned(p.type), p.indices->size(), p.indices->constData());
        out += f.indices;
    }
    return out;
}

// Adds up the triangle areas in the XY plane, ignoring Z. The absolute value makes winding
// irrelevant: (0,0), (10,0), (10,10) gives 0.5 * |10 * 10 - 10 * 0| = 50. Overlaps would count
// twice.
double coveredArea(const QVector<QVector3D>& points, const QVector<unsigned int>& tris)
{
    double area = 0.0;
    for (int i = 0; i + 2 < tris.size(); i += 3) {
        const QVector3D a = points[tris[i]], b = points[tris[i + 1]], c = points[tris[i + 2]];
        area += 0.5 * std::abs(double((b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y())));
    }
    return area;
}

} // namespace

TEST(Tessellator, SquareAndSquareWithHole)
{
    // Points 0 to 3 run counter-clockwise around the outer square, 4 to 7 clockwise around the
    // hole.
    auto points = QSharedPointer<QVector<QVector3D>>::create(
        QVector<QVector3D>{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {3, 3, 0}, {3, 7, 0}, {7, 7, 0}, {7, 3, 0}});
    KivoTessellator tess;
    tess.retessellatePolygons(points, {contour({0, 1, 2, 3})});
    QVector<unsigned int> square = triangles(tess);
    EXPECT_EQ(square.size(), 6) << "two triangles";
    for (unsigned int i : square)
        EXPECT_LT(i, 4u);
    EXPECT_EQ(points->size(), 8) << "no point added";

    // The same tessellator is used again, and 24 indices also show that the 6 of the first call
    // are gone. A ring of 8 points with one hole needs 8 + 2 - 2 = 8 triangles.
    tess.retessellatePolygons(points, {contour({0, 1, 2, 3}), contour({4, 5, 6, 7}), contour({0, 2})});
    const QVector<unsigned int> ring = triangles(tess);
    EXPECT_EQ(ring.size(), 24) << "eight triangles around the hole; the two-point contour is ignored";
    EXPECT_NEAR(coveredArea(*points, ring), 100.0 - 16.0, 1e-3) << "none over the hole";
}

TEST(Tessellator, CrossingContoursGetCombinedPoints)
{
    // The second contour is a diamond whose corners stick out of the square. Each of its edges
    // cuts two sides: (5, -2) to (12, 5) crosses at (7, 0) and (10, 3).
    auto points = QSharedPointer<QVector<QVector3D>>::create(QVector<QVector3D>{
        {0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {5, -2, 0}, {12, 5, 0}, {5, 12, 0}, {-2, 5, 0}});
    KivoTessellator tess;
    tess.retessellatePolygons(points, {contour({0, 1, 2, 3}), contour({4, 5, 6, 7})});
    EXPECT_GT(points->size(), 8) << "the crossings are appended";
    bool usesNew = false;
    for (unsigned int i : triangles(tess)) {
        EXPECT_LT(int(i), points->size());
        // The input used indices 0 to 7, so 8 and above can only be points added during
        // tessellation.
        usesNew = usesNew || i >= 8;
    }
    EXPECT_TRUE(usesNew) << "the result indexes the combined points";
}

TEST(Tessellator, NoContoursLeaveEverythingAsItWas)
{
    auto points = QSharedPointer<QVector<QVector3D>>::create(QVector<QVector3D>{{0, 0, 0}, {1, 0, 0}});
    KivoTessellator tess;
    tess.retessellatePolygons(points, {});
    EXPECT_TRUE(tess.results.isEmpty());
    EXPECT_EQ(points->size(), 2);
}
