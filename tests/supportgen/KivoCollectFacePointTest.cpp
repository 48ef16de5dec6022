// Face points of real models drawn from below: where the samples fall, which faces give points,
// peeling to reach hollows, mirrored instances, and models that must not hang the sampling.
#include "FacePassFixtures.h"
#include "GenerationFixtures.h"
#include "KivoCollectFacePoint.h"
#include "KivoFacePointGrouping.h"
#include "KivoGLTest.h"
#include "KivoSupportSettings.h"
#include "TouchPoint.h"

#include <QOpenGLFunctions>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace FacePassTest;

namespace {

class CollectFacePointTest : public KivoTest::GLTest
{
protected:
    QVector<QSharedPointer<TouchPoint>> collect(KivoModelInstance& model, float space, bool internalSupport,
                                                QVector<QSharedPointer<TouchPoint>> given = {})
    {
        KivoSupportSettings settings;
        settings.pointSpace = space;
        settings.internalSupport = internalSupport;
        KivoCollectFacePoint visitor;
        visitor.setSupportSettings(settings);
        visitor.setTouchPointVec(given);
        model.accept(visitor);
        return visitor.touchPoints();
    }

    static int countAt(const QVector<QSharedPointer<TouchPoint>>& points, float z)
    {
        int count = 0;
        for (const auto& p : points)
            count += std::fabs(p->getTouchPoint().z() - z) < 1e-3f;
        return count;
    }
};

// Distance of v from the nearest multiple of `step`.
float offGrid(float v, float step)
{
    const float q = v / step;
    return std::fabs(q - std::round(q)) * step;
}

} // namespace

TEST_F(CollectFacePointTest, PlateBottomGivesPointsOnTheSampleGrid)
{
    // 160 x 40 mm: 10 pixels per millimetre, samples at whole millimetres from the centre.
    struct Case
    {
        float space;
        float sampleStep;
    };
    for (const Case c : {Case{4.8f, 1.0f}, Case{0.9f, 0.2f}}) {
        auto plate = place(box(QVector3D(-80, -20, 3), QVector3D(80, 20, 5)));
        const auto points = collect(*plate, c.space, false);
        ASSERT_GT(points.size(), 10) << "spacing " << c.space << ": a face wider than a group gives several points";
        bool offMillimetre = false;
        for (const auto& p : points) {
            const QVector3D at = p->getTouchPoint();
            EXPECT_NEAR(at.z(), 3.0f, 1e-3) << "on the bottom face";
            EXPECT_LE(offGrid(at.x(), c.sampleStep), 1e-3f) << "spacing " << c.space << " x " << at.x();
            EXPECT_LE(offGrid(at.y(), c.sampleStep), 1e-3f) << "spacing " << c.space << " y " << at.y();
            EXPECT_LE(std::fabs(at.x()), 80.0f);
            EXPECT_LE(std::fabs(at.y()), 20.0f);
            EXPECT_EQ(p->getNormal(), QVector3D(0, 0, -1));
            offMillimetre = offMillimetre || offGrid(at.x(), 1.0f) > 1e-3f || offGrid(at.y(), 1.0f) > 1e-3f;
        }
        EXPECT_EQ(offMillimetre, c.space < 1.0f) << "a group radius under 0.5 mm samples every fifth millimetre";
    }
    QOpenGLFunctions* f = context.functions();
    EXPECT_FALSE(f->glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(f->glIsEnabled(GL_CULL_FACE));
}

TEST_F(CollectFacePointTest, FacesSteeperThanSixtyDegreesGiveNoPoints)
{
    // One triangle whose normal turns `tilt` degrees away from straight down.
    for (const float tilt : {50.0f, 70.0f}) {
        const float rise = 10.0f * std::tan(tilt * float(M_PI) / 180.0f);
        KivoTest::Meshes::IndexedMesh ramp;
        ramp.vertices = {{0, 0, 0}, {0, 10, rise}, {10, 0, 0}};
        ramp.indices = {0, 1, 2};
        auto model = place(ramp);
        KivoCollectFacePoint visitor;
        model->accept(visitor);
        EXPECT_EQ(visitor.touchPoints().isEmpty(), tilt > 60.0f) << tilt << " degrees";
        EXPECT_EQ(visitor.facesLeft(), 0) << tilt << " degrees: seen either way, and removed";
    }
}

TEST_F(CollectFacePointTest, HollowCeilingIsFoundOnlyWithInternalSupports)
{
    const auto hollowBox =
        merged(box(QVector3D(0, 0, 0), QVector3D(20, 20, 20)), inward(box(QVector3D(5, 5, 5), QVector3D(15, 15, 15))));
    auto given = QSharedPointer<TouchPoint>::create();
    given->setTouchPoint(QVector3D(1, 2, 3));

    auto model = place(hollowBox);
    const auto outerOnly = collect(*model, 4.8f, false, {given});
    EXPECT_EQ(outerOnly.first(), given) << "the points handed in come first, shared";
    EXPECT_GT(countAt(outerOnly, 0.0f), 0);
    EXPECT_EQ(countAt(outerOnly, 15.0f), 0) << "the ceiling hides behind the outer bottom";
    EXPECT_EQ(countAt(outerOnly, 0.0f) + 1, outerOnly.size());

    auto again = place(hollowBox);
    const auto peeled = collect(*again, 4.8f, true);
    EXPECT_GT(countAt(peeled, 0.0f), 0);
    EXPECT_GT(countAt(peeled, 15.0f), 0) << "the second pass reaches the ceiling";
    EXPECT_EQ(countAt(peeled, 0.0f) + countAt(peeled, 15.0f), peeled.size());
}

TEST_F(CollectFacePointTest, MirroredInstancesStillShowTheirDownwardFaces)
{
    for (int flag : {0, 4, 5, 6, 7}) {
        auto plate = place(box(QVector3D(-10, -5, 3), QVector3D(10, 5, 5)), QVector3D(), flag);
        const auto points = collect(*plate, 4.8f, false);
        ASSERT_FALSE(points.isEmpty()) << "flag " << flag;
        const float bottom = (flag & KivoModelInstance::MirrorZ) ? -5.0f : 3.0f;
        EXPECT_EQ(countAt(points, bottom), points.size()) << "flag " << flag << ": on the world bottom";
    }
}

TEST_F(CollectFacePointTest, LongAndFlatModelsFinish)
{
    // 400 mm at spacing 0.5: a fifth of the 4-pixel millimetre rounds to 0 pixels, raised to 1.
    auto longPlate = place(box(QVector3D(-200, -5, 0), QVector3D(200, 5, 2)));
    EXPECT_FALSE(collect(*longPlate, 0.5f, true).isEmpty());

    // No extent in X: a sliver whose normals say "down" gives no image and no points.
    KivoTest::Meshes::IndexedMesh sliver;
    sliver.vertices = {{0, 0, 0}, {0, 10, 0}, {0, 5, 1}};
    sliver.indices = {0, 1, 2};
    auto flat = place(sliver);
    flat->getModelData()->setNormalArray(QSharedPointer<QVector<QVector3D>>::create(3, QVector3D(0, 0, -1)));
    EXPECT_TRUE(collect(*flat, 4.8f, true).isEmpty());
}

TEST_F(CollectFacePointTest, DefaultSpacingGroupsWithinTwoPointSixFourMillimetres)
{
    // A 40 x 1.5 mm strip: 40 pixels per millimetre, one row of samples at X = 19, 18, ... -19
    // (image columns run toward -X when looking up). Its points are those the grouping gives for
    // that row at radius 4.8 x 0.55.
    auto strip = place(box(QVector3D(-20, -0.75f, 3), QVector3D(20, 0.75f, 5)));
    const auto points = collect(*strip, 4.8f, false);
    ASSERT_FALSE(points.isEmpty());
    QVector<KivoFacePointGrouping::Sample> row;
    for (int x = 19; x >= -19; --x)
        row.append({QVector3D(float(x), points.first()->getTouchPoint().y(), 3.0f), QVector3D(0, 0, -1)});
    const auto expected = KivoFacePointGrouping::facePoints(row, 2.64f);
    ASSERT_NE(expected.size(), KivoFacePointGrouping::facePoints(row, 2.0f).size()) << "the radius matters here";
    ASSERT_EQ(points.size(), expected.size());
    for (int i = 0; i < points.size(); ++i)
        EXPECT_NEAR(points[i]->getTouchPoint().x(), expected[i]->getTouchPoint().x(), 1e-3) << "point " << i;
}

TEST_F(CollectFacePointTest, LargeSlopedFacesAreHeldWithinTheSpacingEverywhere)
{
    // A low-poly underside: five triangles of 50-70 mm² fanning out from a low vertex, from nearly
    // flat to 47 degrees from down, with a block below part of them (a leg under a belly). The
    // first pass sees every fan face beside the block, so all of them are peeled away, and the
    // parts right above the block were never sampled.
    const float spacing = 4.8f;
    const float heights[5] = {11.0f, 12.0f, 19.5f, 18.0f, 14.0f};
    KivoTest::Meshes::IndexedMesh fan;
    fan.vertices << QVector3D(0, 0, 10);
    for (int k = 0; k < 5; ++k) {
        const float angle = 2.0f * float(M_PI) * float(k) / 5.0f;
        fan.vertices << QVector3D(10.0f * std::cos(angle), 10.0f * std::sin(angle), heights[k]);
    }
    for (unsigned int k = 0; k < 5; ++k)
        fan.indices << 0 << 1 + (k + 1) % 5 << 1 + k;
    auto model = place(merged(fan, box(QVector3D(0, -4, 2), QVector3D(9, 4, 6))));
    const auto points = collect(*model, spacing, true);
    ASSERT_FALSE(points.isEmpty());

    int samples = 0;
    int beyond = 0;
    float farthest = 0.0f;
    // Over the fan's faces only: the block's bottom is held like any plate's.
    for (int f = 0; f + 2 < fan.indices.size(); f += 3) {
        const QVector3D a = fan.vertices[int(fan.indices[f])];
        const QVector3D b = fan.vertices[int(fan.indices[f + 1])];
        const QVector3D c = fan.vertices[int(fan.indices[f + 2])];
        const QVector3D n = QVector3D::crossProduct(b - a, c - a).normalized();
        ASSERT_LT(n.z(), -0.5f) << "face " << f / 3 << " within 60 degrees of down";
        const int steps = 60;
        for (int i = 0; i < steps; ++i)
            for (int j = 0; i + j < steps; ++j) {
                const QVector3D p = a + (float(i) + 0.33f) / steps * (b - a) + (float(j) + 0.33f) / steps * (c - a);
                float nearest = std::numeric_limits<float>::max();
                for (const auto& t : points)
                    nearest = std::min(nearest, t->getTouchPoint().distanceToPoint(p));
                ++samples;
                beyond += nearest > spacing;
                farthest = std::max(farthest, nearest);
            }
    }
    EXPECT_LE(double(beyond) / samples, 0.01) << beyond << " of " << samples << " beyond s; farthest " << farthest;
    EXPECT_LE(farthest, 1.2f * spacing) << points.size() << " points";
}

// The passes draw a mesh of the downward faces left. It needs a vertex number and an id colour
// per corner; the model's own positions serve it, so a copy of them per corner (and the
// normals the face program never reads) only adds to the generation's peak. Each pass's mesh
// replaces the one before: the two side by side would hold the first pass's arrays and buffers
// while the second's are built.
TEST_F(CollectFacePointTest, PassMeshHoldsNoMoreThanItsCornersNumbersAndColours)
{
    const std::pair<const char*, QSharedPointer<KivoModelInstance>> models[] = {
        {"hollow box",
         place(merged(box(QVector3D(0, 0, 0), QVector3D(20, 20, 20)),
                      inward(box(QVector3D(5, 5, 5), QVector3D(15, 15, 15)))))},
        {"spot", GenerationTest::spotAt60mm()},
    };
    for (const auto& model : models) {
        SCOPED_TRACE(model.first);
        ASSERT_TRUE(model.second) << "model file missing";
        KivoCollectFacePoint visitor;
        visitor.setDrawPasses(true);
        model.second->accept(visitor);
        ASSERT_GT(visitor.passMeshFaces(), 0);
        const qint64 perCorner = sizeof(unsigned int) + sizeof(QVector4D);
        EXPECT_LE(visitor.passMeshBytes(), 3 * perCorner * visitor.passMeshFaces())
            << visitor.passMeshBytes() / visitor.passMeshFaces() << " bytes per face";
        ASSERT_GE(visitor.passMeshesMade(), 2) << "the model should take more than one pass";
        EXPECT_EQ(visitor.passMeshesAtOnce(), 1) << "of " << visitor.passMeshesMade() << " pass meshes";
    }
}

// The face points of corpus models, bit for bit, as they were before the passes' mesh was made
// smaller: a change meant only to save memory must not move a single point. A change meant to
// move them records the new figures (the failure prints them).
TEST_F(CollectFacePointTest, FacePointsOfCorpusModelsStayBitForBit)
{
    const struct
    {
        const char* file;
        int points;
        quint64 fingerprint;
    } cases[] = {
        {"spot.obj", 159, 6043312114066768240ull},
        {"rocker-arm.obj", 120, 4528876973385316041ull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto model = GenerationTest::corpusAt60mm(QString::fromLatin1(c.file));
        ASSERT_TRUE(model) << "model file missing";
        const auto points = collect(*model, 4.8f, true);
        // FNV-1a over the bits of every point and normal, in order.
        quint64 hash = 14695981039346656037ull;
        for (const auto& p : points) {
            const QVector3D point = p->getTouchPoint();
            const QVector3D normal = p->getNormal();
            const float values[6] = {point.x(), point.y(), point.z(), normal.x(), normal.y(), normal.z()};
            const auto* bytes = reinterpret_cast<const unsigned char*>(values);
            for (size_t k = 0; k < sizeof values; ++k)
                hash = (hash ^ bytes[k]) * 1099511628211ull;
        }
        EXPECT_EQ(points.size(), c.points);
        EXPECT_EQ(hash, c.fingerprint) << "0x" << std::hex << hash;
    }
}

// The passes worked out instead of drawn give the drawn passes' points, bit for bit, on corpus
// models placed and mirrored as a user places them, with every pass the peeling takes.
TEST_F(CollectFacePointTest, WorkedOutPassesGiveTheDrawnPassesPoints)
{
    const struct
    {
        const char* model;
        int mirror;
        bool internalSupport;
        float space;
    } rows[] = {
        {"spot.obj", 0, true, 2.4f},
        {"spot.obj", KivoModelInstance::MirrorX, true, 2.4f},
        {"rocker-arm.obj", 0, true, 2.4f},
        {"rocker-arm.obj", KivoModelInstance::MirrorX | KivoModelInstance::MirrorZ, false, 2.4f},
        {"teapot.obj", KivoModelInstance::MirrorZ, true, 0.8f},
        {"ogre.obj", 0, true, 2.4f},
    };
    for (const auto& row : rows) {
        const std::string what = std::string(row.model) + " mirror " + std::to_string(row.mirror);
        const QSharedPointer<KivoModelInstance> model = GenerationTest::corpusAt60mm(QString::fromLatin1(row.model));
        ASSERT_TRUE(model) << "corpus " << row.model << " missing";
        model->setMirrorFlag(row.mirror);
        KivoSupportSettings settings;
        settings.pointSpace = row.space;
        settings.internalSupport = row.internalSupport;
        QVector<QSharedPointer<TouchPoint>> found[2];
        for (const bool draw : {true, false}) {
            KivoCollectFacePoint visitor;
            visitor.setSupportSettings(settings);
            visitor.setDrawPasses(draw);
            model->accept(visitor);
            found[draw] = visitor.touchPoints();
        }
        ASSERT_GT(found[true].size(), 10) << what;
        ASSERT_EQ(found[false].size(), found[true].size()) << what;
        for (int i = 0; i < found[true].size(); ++i) {
            EXPECT_EQ(found[false][i]->getTouchPoint(), found[true][i]->getTouchPoint()) << what << " point " << i;
            EXPECT_EQ(found[false][i]->getNormal(), found[true][i]->getNormal()) << what << " point " << i;
        }
    }
}
