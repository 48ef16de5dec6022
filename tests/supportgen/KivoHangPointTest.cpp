// Hang points and hang lines: the records' own rules, and the collector over small models
// (pyramid on its apex, cube, prism on an edge, mirrored, unwelded and open meshes).
#include "FacePassFixtures.h"
#include "GenerationFixtures.h"
#include "KivoCollectHangLineVisitor.h"
#include "KivoHangLine.h"
#include "KivoHangPoint.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoTestModels.h"
#include "KivoTransformToWorldPointVisitor.h"

#include <gtest/gtest.h>

#include <QVector2D>

#include <cmath>

using namespace GenerationTest;

namespace {

// Builds a detached triangle with a hand-set normal. Nothing here derives the normal from the
// corners, so a test can choose any slope; the corner indices are what set one triangle apart from
// another in the tests that need distinct faces.
QSharedPointer<Face> faceWith(const QVector3D& normal, int a = 0, int b = 1, int c = 2)
{
    auto face = QSharedPointer<Face>::create();
    face->normal = normal;
    face->cornerIndex[0] = a;
    face->cornerIndex[1] = b;
    face->cornerIndex[2] = c;
    return face;
}

// Runs the two passes in the order they depend on: the first visitor gathers world coordinates,
// and the collector is built from that result before it walks the same model. Creating the
// collector before the first accept would hand it no positions for this model.
QList<QSharedPointer<KivoHangPoint>> collect(KivoModelInstance& model)
{
    KivoTransformToWorldPointVisitor world;
    model.accept(world);
    KivoCollectHangLineVisitor collector(world.getWorldPoints(), 65.0);
    model.accept(collector);
    return collector.getHangPointList();
}

// One edge from the origin to far, with the spacing and angle passed to supportPoints.
// planDistances lists the expected points in order, measured from the origin in the XY plane; an
// empty list means the edge must yield none.
struct SupportPointsCase
{
    const char* name;
    QVector3D far;
    float spacing;
    float angle;
    QVector<float> planDistances;
};

TEST(KivoHangLineTest, SupportPointsAlongAnEdge)
{
    // Height gained over a run of 10 at 30 degrees, about 5.77, so the sloped case has the same
    // plan length as the horizontal one.
    const float rise30 = std::tan(30.0f * float(M_PI) / 180.0f) * 10.0f;
    // Spacing is measured in plan, not along the slope: the 30 degree edge expects points at 3 and
    // 6, and the one at 9 that the horizontal edge gets is absent. An edge exactly at the 45
    // degree limit gets none, nor does one shorter than a single spacing. Zero and negative
    // spacings must return an empty list.
    const SupportPointsCase cases[] = {
        {"horizontal 10, spacing 3", QVector3D(10, 0, 0), 3.0f, 45.0f, {3, 6, 9}},
        {"horizontal 2.5, spacing 3", QVector3D(2.5f, 0, 0), 3.0f, 45.0f, {}},
        {"rising 30 degrees", QVector3D(10, 0, rise30), 3.0f, 45.0f, {3, 6}},
        {"rising 45 degrees", QVector3D(10, 0, 10), 3.0f, 45.0f, {}},
        {"spacing 0", QVector3D(10, 0, 0), 0.0f, 45.0f, {}},
        {"negative spacing", QVector3D(10, 0, 0), -1.0f, 45.0f, {}},
    };
    for (const SupportPointsCase& c : cases) {
        auto point = QSharedPointer<KivoHangPoint>::create(QVector3D(0, 0, 0));
        KivoHangLine line(point, c.far);
        const QVector<QVector3D> points = line.supportPoints(c.spacing, c.angle);
        // Stops the test on a count mismatch, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(points.size(), c.planDistances.size()) << c.name;
        for (int i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(QVector2D(points[i].x(), points[i].y()).length(), c.planDistances[i], 1e-4) << c.name;
            // Interpolates the height linearly: at plan distance 3 on the 30 degree edge, 5.77 * 3
            // / 10 is about 1.73. This works only while each far end has y = 0 and a nonzero x,
            // since x then equals the plan length.
            EXPECT_NEAR(points[i].z(), c.far.z() * c.planDistances[i] / c.far.x(), 1e-4) << c.name << " on the edge";
        }
    }
}

TEST(KivoHangLineTest, CreaseNeedsTwoFacesThatDiffer)
{
    auto point = QSharedPointer<KivoHangPoint>::create(QVector3D());
    KivoHangLine line(point, QVector3D(1, 0, 0));
    line.addAttachFace(faceWith(QVector3D(0, 0, -1)));
    EXPECT_FALSE(line.isEffective()) << "one face";
    line.addAttachFace(faceWith(QVector3D(0, 5e-7f, -1)));
    EXPECT_FALSE(line.isEffective()) << "normals within 1e-6";
    line.setAttachFaces({faceWith(QVector3D(0, 0, -1)), faceWith(QVector3D(0, 2e-6f, -1))});
    EXPECT_TRUE(line.isEffective()) << "normals 2e-6 apart";
    // The overload taking normals directly follows the same tolerance. The vectors are not unit
    // length, so only their difference matters here; a single normal can never form a crease.
    EXPECT_TRUE(line.isEffective({QVector3D(0, 0, 0), QVector3D(0, 0, 2e-6f)}));
    EXPECT_FALSE(line.isEffective({QVector3D(0, 0, 0), QVector3D(0, 0, 5e-7f)}));
    EXPECT_FALSE(line.isEffective({QVector3D(0, 0, 0)}));

    KivoHangLine other(QSharedPointer<KivoHangPoint>::create(QVector3D(4, 4, 4)), QVector3D(1, 0, 0));
    EXPECT_TRUE(line == other) << "lines from different points to the same far end are equal";
    // The source line holds two faces at this moment, so the zero count below shows that copying
    // leaves them behind while the far end is carried over.
    KivoHangLine copy(line);
    EXPECT_EQ(copy.attachFaces().size(), 0) << "a copy has no faces";
    EXPECT_EQ(copy.anotherPoint(), QVector3D(1, 0, 0));
}

TEST(KivoHangPointTest, LinesMergeAndFlatPairsAreDropped)
{
    auto point = QSharedPointer<KivoHangPoint>::create(QVector3D());
    const QVector3D far(1, 0, 0);
    // Two halves of one flat quad: the shared edge goes.
    point->addHangLineAndAttachFace(QSharedPointer<KivoHangLine>::create(point, far), faceWith(QVector3D(0, 0, -1)));
    // A separate line object with the same far end, and a different triangle. It has to join the
    // line already stored, as lines match by far end and not by pointer; the two equal normals
    // then make the edge flat and it is removed.
    point->addHangLineAndAttachFace(QSharedPointer<KivoHangLine>::create(point, far),
                                    faceWith(QVector3D(0, 0, -1), 0, 1, 3));
    EXPECT_TRUE(point->hangLines().isEmpty());
    // A third face on the same (non-manifold) edge starts a new line that stays.
    point->addHangLineAndAttachFace(QSharedPointer<KivoHangLine>::create(point, far),
                                    faceWith(QVector3D(0, 1, 0), 0, 1, 4));
    ASSERT_EQ(point->hangLines().size(), 1);
    // A count of 1 shows that the two faces of the dropped line are not remembered. The outcome
    // therefore depends on the order in which faces arrive at an edge.
    EXPECT_EQ(point->hangLines().first()->attachFaceCount(), 1);
}

TEST(KivoHangPointTest, EffectiveWhenFacesLookDownOnBalance)
{
    // z1 and z2 are the vertical parts of two face normals. The first pair sums to -0.1 and makes
    // the point effective; the second sums to 0, which is not enough, so the balance must be
    // strictly downward.
    struct Case
    {
        const char* name;
        float z1, z2;
        bool effective;
    } cases[] = {{"-0.5 and +0.4", -0.5f, 0.4f, true}, {"-0.2 and +0.2", -0.2f, 0.2f, false}};
    for (const Case& c : cases) {
        auto point = QSharedPointer<KivoHangPoint>::create(QVector3D());
        // The horizontal part is chosen to give a unit normal: for z1 = -0.5, x is sqrt(0.75),
        // about 0.866.
        const QVector3D n1(std::sqrt(1 - c.z1 * c.z1), 0, c.z1);
        const QVector3D n2(0, std::sqrt(1 - c.z2 * c.z2), c.z2);
        point->addHangLineAndAttachFace(QSharedPointer<KivoHangLine>::create(point, QVector3D(1, 0, 0)),
                                        faceWith(n1, 0, 1, 2));
        // Different far ends and different corners keep the two faces on separate lines, so
        // nothing merges or is dropped as flat before the balance is taken.
        point->addHangLineAndAttachFace(QSharedPointer<KivoHangLine>::create(point, QVector3D(0, 1, 0)),
                                        faceWith(n2, 0, 3, 4));
        EXPECT_EQ(point->isEffective(), c.effective) << c.name;
    }
    // One triangle on two lines counts once.
    auto point = QSharedPointer<KivoHangPoint>::create(QVector3D());
    auto down = faceWith(QVector3D(0, 0, -0.5f), 0, 1, 2);
    point->addHangLineAndAttachFace(QSharedPointer<KivoHangLine>::create(point, QVector3D(1, 0, 0)), down);
    point->addHangLineAndAttachFace(QSharedPointer<KivoHangLine>::create(point, QVector3D(0, 1, 0)), down);
    point->addHangLineAndAttachFace(QSharedPointer<KivoHangLine>::create(point, QVector3D(0, 0, 1)),
                                    faceWith(QVector3D(0, 0.8f, 0.6f), 0, 5, 6));
    EXPECT_TRUE(point->isEffective()) << "-0.5 counted twice would be -1 + 0.6; once it is still negative";
    point->addHangLineAndAttachFace(QSharedPointer<KivoHangLine>::create(point, QVector3D(0, 0, 2)),
                                    faceWith(QVector3D(0.8f, 0, 0.6f), 0, 7, 8));
    EXPECT_FALSE(point->isEffective()) << "-1 + 0.6 + 0.6 > 0 with the shared face counted once";
    EXPECT_FALSE(KivoHangPoint(QVector3D()).isEffective()) << "no faces";
}

TEST(KivoHangPointTest, HorizontalFarEndsWithinTolerance)
{
    auto point = QSharedPointer<KivoHangPoint>::create(QVector3D(0, 0, 1));
    point->addHangLineAndAttachFace(QSharedPointer<KivoHangLine>::create(point, QVector3D(1, 0, 1)),
                                    faceWith(QVector3D(0, 0, -1)));
    // This far end lies 2e-6 above the point and the next one 2e-6 below, so both sides of the
    // tolerance are tried. Only the end at exactly the same height may be returned.
    point->addHangLineAndAttachFace(QSharedPointer<KivoHangLine>::create(point, QVector3D(2, 0, 1.000002f)),
                                    faceWith(QVector3D(0, 0, -1)));
    point->addHangLineAndAttachFace(QSharedPointer<KivoHangLine>::create(point, QVector3D(3, 0, 0.999998f)),
                                    faceWith(QVector3D(0, 0, -1)));
    EXPECT_EQ(point->findHorizontalPoint(), QVector<QVector3D>{QVector3D(1, 0, 1)});
    // Points compare with a tolerance too: 5e-7 apart in z counts as equal, 3e-6 does not.
    EXPECT_TRUE(KivoHangPoint(QVector3D(0, 0, 1)) == KivoHangPoint(QVector3D(0, 0, 1.0000005f)));
    EXPECT_FALSE(KivoHangPoint(QVector3D(0, 0, 1)) == KivoHangPoint(QVector3D(0, 0, 1.000003f)));
}

// A mesh with its placement and the expected result. mirror is a bit mask, as the cases show: 1
// for X, 3 for X and Y, 7 for all three axes. lines and where describe the first hang point and
// are ignored when points is 0.
struct ModelCase
{
    const char* name;
    IndexedMesh mesh;
    int mirror;
    int points;
    int lines;
    QVector3D where;
    QVector3D position = QVector3D();
};

TEST(KivoCollectHangLineVisitorTest, HangPointsOfSmallModels)
{
    IndexedMesh open = pyramidOnApex();
    open.indices.remove(0, 3); // one side face gone: two of the apex's edges are open borders
    // Mirroring an odd number of axes reverses triangle winding, while two axes preserve it, so
    // masks 1 and 7 check that faces still count as looking down after a reversal. The unwelded
    // case needs coincident vertices treated as one apex, and the open case still expects four
    // lines, so border edges with a single face are kept.
    const ModelCase cases[] = {
        {"pyramid on its apex", pyramidOnApex(), 0, 1, 4, QVector3D(0, 0, 10)},
        {"pyramid mirrored in X", pyramidOnApex(), 1, 1, 4, QVector3D(0, 0, 10)},
        {"pyramid on its base mirrored in X, Y and Z", pyramidOnBase(), 7, 1, 4, QVector3D(0, 0, 10),
         QVector3D(0, 0, 30)},
        {"pyramid mirrored in X and Y", pyramidOnApex(), 3, 1, 4, QVector3D(0, 0, 10)},
        {"unwelded pyramid", unwelded(pyramidOnApex()), 0, 1, 4, QVector3D(0, 0, 10)},
        {"open pyramid", open, 0, 1, 4, QVector3D(0, 0, 10)},
        {"pyramid on its base", pyramidOnBase(), 0, 0, 0, QVector3D()},
        {"cube on a face", KivoTest::Meshes::cube(10.0f), 0, 0, 0, QVector3D()},
        {"no faces", IndexedMesh(), 0, 0, 0, QVector3D()},
    };
    for (const ModelCase& c : cases) {
        auto model = FacePassTest::place(c.mesh, c.position, c.mirror);
        const QList<QSharedPointer<KivoHangPoint>> points = collect(*model);
        ASSERT_EQ(points.size(), c.points) << c.name;
        // Also keeps first() below from being called on an empty list.
        if (c.points == 0)
            continue;
        EXPECT_EQ(points.first()->point(), c.where) << c.name;
        EXPECT_EQ(points.first()->hangLines().size(), c.lines) << c.name;
        EXPECT_TRUE(points.first()->isEffective()) << c.name << ": its faces look down";
    }
}

TEST(KivoCollectHangLineVisitorTest, PrismOnAnEdgeKeepsOneEndWithTheHorizontalLine)
{
    auto model = FacePassTest::place(prismOnEdge());
    const QList<QSharedPointer<KivoHangPoint>> points = collect(*model);
    ASSERT_EQ(points.size(), 1) << "the later end of the bottom edge is removed";
    EXPECT_EQ(points.first()->point(), QVector3D(0, 0, 10));
    // The kept end must still know the far end of the bottom edge, because the row of points along
    // that edge is generated from it.
    EXPECT_EQ(points.first()->findHorizontalPoint(), QVector<QVector3D>{QVector3D(10, 0, 10)});
    // Along the bottom edge at the default spacing, points 4.8 and 9.6 from the kept end.
    const QVector<QVector3D> row = points.first()->HangLinePointAndNearestPoint(4.8f, 45.0f);
    // The edge is 10 long, so a third step at 14.4 would overshoot it. contains compares
    // coordinates exactly, and it permits further points in the row.
    EXPECT_TRUE(row.contains(QVector3D(4.8f, 0, 10)) && row.contains(QVector3D(9.6f, 0, 10)));
}

TEST(KivoTransformToWorldPointVisitorTest, VerticesInWorldCoordinates)
{
    auto model = FacePassTest::place(KivoTest::Meshes::cube(1.0f), QVector3D(5, 6, 7));
    KivoTransformToWorldPointVisitor placed;
    model->accept(placed);
    ASSERT_EQ(placed.getWorldPoints().size(), 8);
    // Corner 7 of the unit cube is (1, 1, 1), so the offset (5, 6, 7) moves it to (6, 7, 8). The
    // size check above guards this index.
    EXPECT_EQ(placed.getWorldPoints()[7], QVector3D(6, 7, 8));
    EXPECT_NE(placed.getFaceArray(), nullptr);

    // A mesh visited directly keeps its coordinates.
    auto mesh = KivoTest::complete(KivoTest::Meshes::cube(1.0f));
    // Uses a fresh visitor so that points gathered from the placed cube cannot affect the result.
    // With no instance around the mesh, corner 7 stays at (1, 1, 1).
    KivoTransformToWorldPointVisitor direct;
    mesh->accept(direct);
    EXPECT_EQ(direct.getWorldPoints()[7], QVector3D(1, 1, 1));
}

} // namespace
