// The effective-rectangle record and the nearest-point visitor.
#include "FacePassFixtures.h"
#include "KivoEffectiveRect.h"
#include "KivoHangPointNearestPointVisitor.h"
#include "KivoModelInstance.h"

#include <QImage>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Checks the bookkeeping that keeps support points apart, then the visitor that reads a face's
// corners. One record is filled step by step within a test, so each expectation depends on the
// additions before it and the order of the calls matters. Real points are refused by distance,
// while other valid points compete by height. The visitor is given a face index first and collects
// its points when the model accepts it.
TEST(KivoEffectiveRectTest, RealPointsKeepTheirDistance)
{
    KivoEffectiveRect rect;
    EXPECT_TRUE(rect.rect().isNull());
    EXPECT_TRUE(rect.EffectiveRealPoint(0, QVector3D(1, 2, 3), 1.0f)) << "an empty record accepts any point";

    rect.addEffectiveReal3DPoint(7, QVector3D(0, 0, 0), QVector3D(0, 0, -1));
    rect.addEffectiveReal3DPoint(7, QVector3D(0, 0, 0), QVector3D(1, 0, 0));
    EXPECT_EQ(rect.getFaceIndexToNormals().value(7), QVector3D(0, 0, -1)) << "a repeated point leaves the normal";
    EXPECT_EQ(rect.effectiveReal3DPoints().value(7).size(), 1);

    // The stored point belongs to face 7 and the query names face 3, so spacing holds across
    // faces. The comparison is strict: 0.5 is refused, exactly 1.0 passes.
    EXPECT_FALSE(rect.EffectiveRealPoint(3, QVector3D(0.5f, 0, 0), 1.0f)) << "0.5 r away, any face index";
    EXPECT_TRUE(rect.EffectiveRealPoint(3, QVector3D(1.0f, 0, 0), 1.0f)) << "r away";
    QVector<QVector3D> near;
    EXPECT_FALSE(rect.EffectiveRealPoint(3, QVector3D(0.5f, 0, 0), 1.0f, near));
    EXPECT_EQ(near, QVector<QVector3D>{QVector3D(0, 0, 0)});
    // The query is about 8.7 from the stored origin and 6.9 from (9, 9, 9), both well beyond the
    // radius. The refusal therefore comes from the list not being empty on entry, so pass an empty
    // list for a fresh answer.
    QVector<QVector3D> held = {QVector3D(9, 9, 9)};
    EXPECT_FALSE(rect.EffectiveRealPoint(3, QVector3D(5, 5, 5), 1.0f, held)) << "points already in `near` count";

    rect.addEffectivePoint(1, QVector3D(1, 1, 1));
    rect.addEffectivePoint(1, QVector3D(1, 1, 1));
    EXPECT_EQ(rect.effectivePoints().value(1).size(), 1);

    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    EXPECT_FALSE(rect.validImage());
    rect.addImage(image);
    rect.addImage(image.copy());
    EXPECT_TRUE(rect.validImage());
    EXPECT_FALSE(rect.EffectiveImagePixel(image));
}

TEST(KivoEffectiveRectTest, OtherValidPointsPreferTheLowest)
{
    KivoEffectiveRect rect;
    const QMatrix4x4 m;
    auto add = [&](const QVector3D& p, const QVector3D& n) {
        rect.addOtherValid3DPoint(p, QPointF(), 1.0f, 0, 0, m, m, QRect(), n);
    };
    // This vector points straight down but is only 0.4 long, so the length counts: normalised, it
    // would equal the (0, 0, -1) accepted below.
    add(QVector3D(0, 0, 5), QVector3D(0, 0, -0.4f));
    EXPECT_TRUE(rect.OtherValid3DPoint().isEmpty()) << "normal too far from straight down";
    add(QVector3D(0, 0, 5), QVector3D(0, 0, -2));
    // The two points are about 1.41 apart, more than one radius but less than two.
    add(QVector3D(1, 0, 4), QVector3D(0, 0, -1)); // lower and within 2 r: replaces the first
    EXPECT_EQ(rect.OtherValid3DPoint(), QList<QVector3D>{QVector3D(1, 0, 4)});
    add(QVector3D(1.5f, 0, 4), QVector3D(0, 0, -1)); // same height, close: kept out
    add(QVector3D(10, 0, 9), QVector3D(0, 0, -1));   // far: added
    EXPECT_EQ(rect.OtherValid3DPoint(), (QList<QVector3D>{QVector3D(1, 0, 4), QVector3D(10, 0, 9)}));
    EXPECT_EQ(rect.getPointNormal(QVector3D(1, 0, 4)), QVector3D(0, 0, -1));
    // This point was never added, yet the answer is straight down, not a zero vector.
    EXPECT_EQ(rect.getPointNormal(QVector3D(2, 2, 2)), QVector3D(0, 0, -1));
}

TEST(KivoHangPointNearestPointVisitorTest, CornersOfOneTriangleInWorldCoordinates)
{
    KivoTest::Meshes::IndexedMesh triangle;
    triangle.vertices = {QVector3D(0, 0, 0), QVector3D(1, 0, 0), QVector3D(0, 1, 0)};
    triangle.indices = {0, 1, 2};
    auto model = FacePassTest::place(triangle, QVector3D(10, 0, 5));
    KivoHangPointNearestPointVisitor visitor;
    visitor.setFaceIndex(0);
    model->accept(visitor);
    // Each corner is the mesh vertex plus the placement offset, so (1, 0, 0) becomes (11, 0, 5).
    EXPECT_EQ(visitor.getValidPoints(),
              (QVector<QVector3D>{QVector3D(10, 0, 5), QVector3D(11, 0, 5), QVector3D(10, 1, 5)}));
    KivoHangPointNearestPointVisitor outside;
    // Three indices make only face 0, so index 1 is the first one out of range, and the throw
    // leaves no partial points behind.
    outside.setFaceIndex(1);
    EXPECT_THROW(model->accept(outside), std::out_of_range);
    EXPECT_TRUE(outside.getValidPoints().isEmpty());
    // Even after a successful visit the face normal is still the zero vector.
    EXPECT_EQ(visitor.getFaceNormal(), QVector3D());
}

} // namespace
