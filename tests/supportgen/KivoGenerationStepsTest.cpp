// The strategy's generation steps on small models drawn off screen: point filters, support chains,
// tree merging, feet and struts.
#include "DelaunayTriangulator.h"
#include "FacePassFixtures.h"
#include "GenerationFixtures.h"
#include "KivoCreateSupportStrategy.h"
#include "KivoCreateSupports.h"
#include "KivoGLTest.h"
#include "KivoGenerationCheck.h"
#include "KivoHangLine.h"
#include "KivoModelInstance.h"
#include "KivoSupportTreeData.h"
#include "SupportSolids.h"

#include <QMap>
#include <QPair>
#include <QSet>
#include <QVector2D>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <random>

using namespace GenerationTest;

namespace {

typedef QSharedPointer<KivoSupportTreeData> Record;
typedef KivoSupportTreeData R;

QSharedPointer<TouchPoint> touch(const QVector3D& p, const QVector3D& n = QVector3D(0, 0, -1))
{
    auto t = QSharedPointer<TouchPoint>::create();
    t->setTouchPoint(p);
    t->setNormal(n);
    return t;
}

QList<Record> ofType(const QList<Record>& records, R::SupportDataType type)
{
    QList<Record> out;
    for (const Record& r : records) {
        if (r->type == type)
            out << r;
    }
    return out;
}

void expectNear(const QVector3D& actual, const QVector3D& expected, const char* what, float tolerance = 1e-3f)
{
    EXPECT_LE(actual.distanceToPoint(expected), tolerance)
        << what << ": (" << actual.x() << ", " << actual.y() << ", " << actual.z() << ")";
}

class GenerationStepsTest : public KivoTest::GLTest
{
protected:
    void SetUp() override
    {
        KivoTest::GLTest::SetUp();
        params.s.headLength = 3.0f;
        params.s.touchPointRadius = 0.5f;
        params.s.bodyRadius = 1.0f;
        params.s.touchHeadRate = 0.5f;
        params.s.pointSpace = 4.8f;
        params.s.footHeight = 1.0f;
        params.s.tiltAngle = 0.0f;
        params.s.internalSupport = true;
        params.s.baseStyle = KivoSupportParam::BASE_STYLE_POINT;
    }

    // A strategy on a small cube far from every support of the test (its centre at `centre`).
    std::unique_ptr<KivoCreateSupportStrategy> strategyAwayFrom(const QVector3D& low = QVector3D(200, 200, 0))
    {
        model = FacePassTest::place(FacePassTest::box(low, low + QVector3D(2, 2, 2)));
        std::unique_ptr<KivoCreateSupportStrategy> s(new KivoCreateSupportStrategy());
        s->setSupportSettings(params.s);
        s->setCurrentModel(model.data());
        return s;
    }

    GenerationParams params;
    QSharedPointer<KivoModelInstance> model;
};

TEST_F(GenerationStepsTest, FilterLowestPointsDropsTheLowerOfTwoClosePoints)
{
    struct Case
    {
        const char* name;
        QVector3D a, b;
        int survivors;
        QVector3D kept;
    } cases[] = {
        {"0.9 apart, second lower", QVector3D(0, 0, 3.0f), QVector3D(0.9f, 0, 2.6f), 1, QVector3D(0, 0, 3.0f)},
        {"0.9 apart, same height", QVector3D(0, 0, 3.0f), QVector3D(0.9f, 0, 3.0f), 1, QVector3D(0.9f, 0, 3.0f)},
        {"1.0 apart", QVector3D(0, 0, 3.0f), QVector3D(1.0f, 0, 3.0f), 2, QVector3D(0, 0, 3.0f)},
        {"same position", QVector3D(0, 0, 3.0f), QVector3D(0, 0, 3.0f), 2, QVector3D(0, 0, 3.0f)},
    };
    for (const Case& c : cases) {
        auto s = strategyAwayFrom();
        s->setHangPoints({QSharedPointer<KivoHangPoint>::create(c.a), QSharedPointer<KivoHangPoint>::create(c.b)});
        s->filterLowestPoints();
        ASSERT_EQ(s->hangPoints().size(), c.survivors) << c.name;
        EXPECT_EQ(s->hangPoints().first()->point(), c.kept) << c.name;
    }
}

TEST_F(GenerationStepsTest, FilterAllPointThinsAndMergesWithinMinimumDistance)
{
    // dmin = min(2.1 r, s)
    struct Dmin
    {
        float r, s;
        float expected;
    } dmins[] = {{1.0f, 1.5f, 1.5f}, {0.5f, 4.8f, 1.05f}};
    for (const Dmin& c : dmins) {
        params.s.touchPointRadius = c.r;
        params.s.pointSpace = c.s;
        auto s = strategyAwayFrom();
        s->setTouchPoints({touch(QVector3D(0, 0, 5)), touch(QVector3D(c.expected - 0.01f, 0, 5)),
                           touch(QVector3D(10, 0, 5)), touch(QVector3D(10, c.expected, 5))});
        s->filterAllPoint();
        EXPECT_EQ(s->touchPoints().size(), 3) << "r " << c.r << " s " << c.s << ": only the pair closer than dmin";
    }

    params.s.touchPointRadius = 0.5f;
    params.s.pointSpace = 1.0f; // dmin 1.0
    auto s = strategyAwayFrom();
    // Three face points 0.6 apart: the middle one goes. A hang point removes a face point within
    // dmin but not one exactly dmin away; a hang point removes nearby hang-line points.
    s->setTouchPoints({touch(QVector3D(0, 0, 5), QVector3D(0, 0.6f, -0.8f)), touch(QVector3D(0.6f, 0, 5)),
                       touch(QVector3D(1.2f, 0, 5)), touch(QVector3D(20, 0, 5)), touch(QVector3D(31, 0, 5))});
    s->setHangPoints({QSharedPointer<KivoHangPoint>::create(QVector3D(20.5f, 0, 5)),
                      QSharedPointer<KivoHangPoint>::create(QVector3D(30, 0, 5))});
    s->setHangLinePoints({QVector3D(40, 0, 5), QVector3D(20.9f, 0, 5), QVector3D(41, 0, 5)});
    s->filterAllPoint();
    QVector<QVector3D> points;
    for (const auto& t : s->touchPoints())
        points << t->getTouchPoint();
    const QVector<QVector3D> expected = {QVector3D(0, 0, 5),     QVector3D(1.2f, 0, 5), QVector3D(31, 0, 5),
                                         QVector3D(20.5f, 0, 5), QVector3D(30, 0, 5),   QVector3D(41, 0, 5),
                                         QVector3D(40, 0, 5)};
    EXPECT_EQ(points, expected);
    EXPECT_EQ(s->touchPoints()[5]->getNormal(), QVector3D(0, 0, -1)) << "hang-line points face down";
    EXPECT_EQ(s->touchPoints()[0]->getNormal(), QVector3D(0, 0.6f, -0.8f)) << "face points keep theirs";

    // Two hang points at one position: one touch point.
    auto twin = strategyAwayFrom();
    twin->setHangPoints({QSharedPointer<KivoHangPoint>::create(QVector3D(0, 0, 5)),
                         QSharedPointer<KivoHangPoint>::create(QVector3D(0, 0, 5))});
    twin->filterAllPoint();
    EXPECT_EQ(twin->touchPoints().size(), 1);
}

TEST_F(GenerationStepsTest, HangPointsOfAPyramidBecomeTouchPoints)
{
    model = FacePassTest::place(pyramidOnApex(QVector3D(0, 0, 10), 5.0f, 10.0f));
    KivoCreateSupportStrategy s;
    s.setSupportSettings(params.s);
    s.setCurrentModel(model.data());
    s.getWorldPoints();
    s.generateLowestPoints();
    s.filterLowestPoints();
    s.generateHangLinePoints();
    ASSERT_EQ(s.hangPoints().size(), 1);
    EXPECT_TRUE(s.hangLinePoints().isEmpty()) << "the side edges rise about 54 degrees: too steep";
    s.filterAllPoint();
    ASSERT_FALSE(s.touchPoints().isEmpty());
    EXPECT_EQ(s.touchPoints().last()->getTouchPoint(), QVector3D(0, 0, 10));
}

// The worker raises a run's cancel on its own flag, from another thread, while a step goes on.
// The strategy follows that flag, so the section sweep, whose ranges of layers run on threads of
// their own, stops at the next layer instead of sweeping the whole model first.
TEST_F(GenerationStepsTest, ACancelOnTheFollowedFlagEndsTheSectionSweep)
{
    model = FacePassTest::place(KivoTest::Meshes::fanCone(600, 20.0f, 30.0f), QVector3D(0, 0, 5));
    KivoCreateSupportStrategy s;
    s.setSupportSettings(params.s);
    s.setCurrentModel(model.data());
    std::atomic<bool> cancel{true};
    s.followCancel(&cancel);
    bool thrown = false;
    try {
        s.filterAllPoint();
    } catch (const KivoCreateSupports::WorkStatus& status) {
        thrown = status == KivoCreateSupports::SUPPORT_WORK_CANCELED;
    }
    EXPECT_TRUE(thrown) << "the sweep sees the followed cancel";
    EXPECT_TRUE(s.touchPoints().isEmpty()) << "no island is held after a cancel";

    cancel = false;
    s.filterAllPoint();
    EXPECT_FALSE(s.touchPoints().isEmpty()) << "the base, 5 mm up, is an island once the sweep ends";
}

TEST_F(GenerationStepsTest, ChainsFromTouchPoints)
{
    struct Case
    {
        const char* name;
        float z;
        QVector3D normal;
        float headLength;
        float touchRadius;
        bool made;
    } cases[] = {
        {"Z 10", 10.0f, QVector3D(0, 0, -1), 3.0f, 0.5f, true},
        {"Z 2.5 (end clamped to the plate)", 2.5f, QVector3D(0, 0, -1), 3.0f, 0.5f, false},
        {"Z 3.9 (end under b)", 3.9f, QVector3D(0, 0, -1), 3.0f, 0.5f, false},
        {"Z 4.0", 4.0f, QVector3D(0, 0, -1), 3.0f, 0.5f, true},
        {"horizontal normal", 10.0f, QVector3D(1, 0, 0), 3.0f, 0.5f, false},
        {"upward normal", 10.0f, QVector3D(0, 0.6f, 0.8f), 3.0f, 0.5f, false},
        {"head 1.9 with r 1", 10.0f, QVector3D(0, 0, -1), 1.9f, 1.0f, false},
    };
    for (const Case& c : cases) {
        params.s.headLength = c.headLength;
        params.s.touchPointRadius = c.touchRadius;
        auto s = strategyAwayFrom();
        s->setTouchPoints({touch(QVector3D(1, 2, c.z), c.normal)});
        s->generateSupportTreeDatas();
        const QList<Record> records = s->treeDataList();
        ASSERT_EQ(records.size(), c.made ? 4 : 0) << c.name;
        if (!c.made)
            continue;
        EXPECT_EQ(records[0]->type, R::SUPPORT_DATA_TOUCH_POINT);
        EXPECT_EQ(records[1]->type, R::SUPPORT_DATA_HEAD);
        EXPECT_EQ(records[2]->type, R::SUPPORT_DATA_JOINT);
        EXPECT_EQ(records[3]->type, R::SUPPORT_DATA_BODY);
        const QVector3D end(1, 2, c.z - 3.0f);
        EXPECT_EQ(records[1]->startPoint, QVector3D(1, 2, c.z)) << c.name;
        expectNear(records[1]->endPoint, end, c.name);
        EXPECT_FLOAT_EQ(records[1]->length, 3.0f) << c.name;
        EXPECT_EQ(records[1]->direction, QVector3D(0, 0, 1)) << c.name;
        EXPECT_FLOAT_EQ(records[1]->startRadius, 0.25f) << "q r";
        EXPECT_FLOAT_EQ(records[1]->endRadius, 1.0f) << "b";
        expectNear(records[3]->startPoint, end, c.name);
        EXPECT_EQ(records[0]->nextSupport(), records[1]);
        EXPECT_EQ(records[3]->presSupports, QVector<Record>{records[2]});
        EXPECT_FLOAT_EQ(records[3]->length, -1.0f) << "the body's end waits for the foot step";
    }
}

TEST_F(GenerationStepsTest, HeadThroughTheModelIsDiscardedButNotAtTheLowestLevel)
{
    for (bool internal : {false, true}) {
        params.s.internalSupport = internal;
        // A slab from Z 4 to 5 under the touch points; the model's lowest level is Z 4.
        model = FacePassTest::place(FacePassTest::box(QVector3D(-10, -10, 4), QVector3D(10, 10, 5)));
        KivoCreateSupportStrategy s;
        s.setSupportSettings(params.s);
        s.setCurrentModel(model.data());
        // Above the slab, the head would reach into it, straight down too; on the lowest level it
        // is not tested.
        s.setTouchPoints({touch(QVector3D(0, 0, 7)), touch(QVector3D(5, 5, 4))});
        s.generateSupportTreeDatas();
        const QList<Record> records = s.treeDataList();
        if (!internal) {
            ASSERT_EQ(records.size(), 4) << "nothing may stand on the model: the blocked point goes";
            EXPECT_EQ(records.first()->startPoint, QVector3D(5, 5, 4));
            continue;
        }
        // With internal supports the blocked point gets a little support onto the slab.
        ASSERT_EQ(records.size(), 5);
        EXPECT_EQ(records[0]->type, R::SUPPORT_DATA_LITTLE);
        EXPECT_EQ(records[0]->startPoint, QVector3D(0, 0, 7));
        expectNear(records[0]->endPoint, QVector3D(0, 0, 5), "on the slab's top", 0.05f);
        EXPECT_FLOAT_EQ(records[0]->startRadius, 1.0f) << "b, as a drawn little support";
        EXPECT_EQ(records[1]->startPoint, QVector3D(5, 5, 4));
    }
}

TEST_F(GenerationStepsTest, HeadTestIgnoresThePointsOwnNeighbourhood)
{
    // A block whose underside is a shallow groove: two faces rising 0.1 mm per mm to a crease at
    // X 0 (Z 10). A point on the left face, 0.3 mm from the crease, looks down along its normal;
    // the right face rises in front of its tangent plane by about 0.1 mm within the head's half
    // width. That is the point's own surface, not an obstacle: the head runs along the normal.
    KivoTest::Meshes::IndexedMesh m;
    const float xs[5] = {-5, 0, 5, 5, -5};
    const float zs[5] = {9.5f, 10, 9.5f, 15, 15};
    for (float y : {-5.0f, 5.0f})
        for (int k = 0; k < 5; ++k)
            m.vertices << QVector3D(xs[k], y, zs[k]);
    for (int k = 0; k < 5; ++k) { // the sides between the two pentagons
        const unsigned a = unsigned(k), b = unsigned((k + 1) % 5);
        m.indices << a << b << b + 5 << a << b + 5 << a + 5;
    }
    for (unsigned e : {0u, 5u}) // each pentagon as a fan from the crease, which sees every corner
        m.indices << e + 1 << e + 2 << e + 3 << e + 1 << e + 3 << e + 4 << e + 1 << e + 4 << e + 0;
    model = FacePassTest::place(outward(m));
    KivoCreateSupportStrategy s;
    s.setSupportSettings(params.s);
    s.setCurrentModel(model.data());
    const QVector3D n = QVector3D(0.1f, 0, -1).normalized();
    s.setTouchPoints({touch(QVector3D(-0.3f, 0, 9.97f), n)});
    s.generateSupportTreeDatas();
    const QList<Record> records = s.treeDataList();
    ASSERT_EQ(records.size(), 4);
    expectNear(records[1]->direction, -n, "the head runs along the normal", 1e-4f);
    expectNear(records[1]->endPoint, QVector3D(-0.3f, 0, 9.97f) + 3.0f * n, "head end", 1e-3f);
}

TEST_F(GenerationStepsTest, BlockedHeadTurnsStraightDownWhenThatWayIsClear)
{
    params.s.touchHeadRate = 0.8f; // the head is 0.4 mm in radius at the point
    struct Case
    {
        const char* name;
        float wall; // the wall's face toward the point, at this X
        QVector3D normal;
    } cases[] = {
        // Right in front of a point facing down and sideways; below it the way is clear.
        {"wall ahead", 1.5f, QVector3D(1, 0, -1).normalized()},
    };
    for (const Case& c : cases) {
        model = FacePassTest::place(FacePassTest::box(QVector3D(c.wall, -5, 5), QVector3D(c.wall + 1.5f, 5, 12)));
        KivoCreateSupportStrategy s;
        s.setSupportSettings(params.s);
        s.setCurrentModel(model.data());
        s.setTouchPoints({touch(QVector3D(0, 0, 10), c.normal)});
        s.generateSupportTreeDatas();
        const QList<Record> records = s.treeDataList();
        ASSERT_EQ(records.size(), 4) << c.name;
        EXPECT_EQ(records[1]->type, R::SUPPORT_DATA_HEAD) << c.name;
        EXPECT_EQ(records[1]->direction, QVector3D(0, 0, 1)) << c.name << ": the head hangs plumb";
        expectNear(records[1]->endPoint, QVector3D(0, 0, 7), c.name);
    }
}

TEST_F(GenerationStepsTest, PlumbHeadIsTestedAtItsRealSizeWithItsJointBall)
{
    params.s.touchHeadRate = 0.8f; // the cone widens from 0.4 mm to 1 mm in radius
    // A point at Z 10 facing straight down, a block beside or under the head it would hang.
    struct Case
    {
        const char* name;
        QVector3D low, high; // the block
        bool held;
    } cases[] = {
        // Beside the narrow top of the cone only: closer than the body's half width, clear of the
        // cone there.
        {"beside the tip", QVector3D(0.85f, -5, 8.8f), QVector3D(2.5f, 5, 12), true},
        // Beside the middle of the head, clear of its tip but inside the cone's wider part.
        {"beside the cone", QVector3D(0.7f, -5, 7.5f), QVector3D(2.2f, 5, 9), false},
        // Under the head's end, where the joint ball reaches.
        {"under the ball", QVector3D(-0.5f, -0.5f, 6.2f), QVector3D(0.5f, 0.5f, 6.8f), false},
    };
    for (const Case& c : cases) {
        model = FacePassTest::place(FacePassTest::box(c.low, c.high));
        KivoCreateSupportStrategy s;
        s.setSupportSettings(params.s);
        s.setCurrentModel(model.data());
        s.setTouchPoints({touch(QVector3D(0, 0, 10))});
        s.generateSupportTreeDatas();
        const QList<Record> heads = ofType(s.treeDataList(), R::SUPPORT_DATA_HEAD);
        EXPECT_EQ(heads.size(), c.held ? 1 : 0) << c.name;
        const QStringList inside =
            solidsInside(*model, s.treeDataList(), {R::SUPPORT_DATA_HEAD, R::SUPPORT_DATA_JOINT}, 0.5f);
        EXPECT_TRUE(inside.isEmpty()) << c.name << ": " << inside.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(GenerationStepsTest, TreesMergeNeighboursIntoAY)
{
    params.s.headLength = 3.0f;
    struct Case
    {
        const char* name;
        float gap;
        float top;
        bool merged;
    } cases[] = {{"3 mm apart", 3.0f, 20.0f, true},
                 {"12 mm apart", 12.0f, 20.0f, false},
                 {"merge point under 3 f", 3.0f, 5.0f, false}};
    for (const Case& c : cases) {
        auto s = strategyAwayFrom();
        s->setTouchPoints({touch(QVector3D(0, 0, c.top + 3)), touch(QVector3D(c.gap, 0, c.top + 3))});
        s->generateSupportTreeDatas();
        ASSERT_EQ(s->treeDataList().size(), 8) << c.name;
        s->makeTree();
        const QList<Record> bodies = ofType(s->treeDataList(), R::SUPPORT_DATA_BODY);
        ASSERT_EQ(bodies.size(), c.merged ? 3 : 2) << c.name;
        EXPECT_TRUE(bodies[0]->merged && bodies[1]->merged) << c.name << ": both were offered a merge";
        if (!c.merged)
            continue;
        const Record trunk = bodies[2];
        expectNear(trunk->startPoint, QVector3D(1.5f, 0, 17.402f), c.name);
        expectNear(trunk->endPoint, QVector3D(1.5f, 0, 0), c.name);
        EXPECT_NEAR(trunk->length, 17.402f, 1e-3f);
        expectNear(bodies[0]->direction, QVector3D(0.5f, 0, -0.866f), "left branch");
        expectNear(bodies[1]->direction, QVector3D(-0.5f, 0, -0.866f), "right branch");
        EXPECT_NEAR(bodies[0]->length, 3.0f, 1e-3f);
        EXPECT_EQ(bodies[0]->nextSupport(), trunk);
        EXPECT_EQ(trunk->presSupports, (QVector<Record>{bodies[0], bodies[1]}));
    }
}

TEST_F(GenerationStepsTest, TreesChooseTheNearestAndOnTiesTheEarlierPartner)
{
    auto s = strategyAwayFrom();
    // First body at X 0; candidates at X 2 (twice: a tie, the earlier wins) and X -2.5.
    s->setTouchPoints({touch(QVector3D(0, 0, 23)), touch(QVector3D(0, 2, 23)), touch(QVector3D(2, 0, 23)),
                       touch(QVector3D(-2.5f, 0, 23))});
    s->generateSupportTreeDatas();
    s->makeTree();
    const QList<Record> bodies = ofType(s->treeDataList(), R::SUPPORT_DATA_BODY);
    ASSERT_EQ(bodies.size(), 6) << "two trunks: (0, 0) with (0, 2), then (2, 0) with (-2.5, 0)";
    EXPECT_EQ(bodies[0]->nextSupport(), bodies[4]);
    EXPECT_EQ(bodies[1]->nextSupport(), bodies[4]);
    EXPECT_EQ(bodies[2]->nextSupport(), bodies[5]);
    EXPECT_EQ(bodies[3]->nextSupport(), bodies[5]);
    EXPECT_TRUE(bodies[4]->nextSupport().isNull()) << "trunks are never merged again";
}

TEST_F(GenerationStepsTest, FeetStandPlumbOrTiltedAway)
{
    struct Case
    {
        const char* name;
        float tilt;
        QVector3D top;
        QVector3D footAt;
    } cases[] = {{"tilt 0", 0.0f, QVector3D(5, 5, 20), QVector3D(5, 5, 1.001f)},
                 {"tilt 30", 30.0f, QVector3D(10, 0, 20), QVector3D(21.547f, 0, 1.001f)}};
    for (const Case& c : cases) {
        params.s.tiltAngle = c.tilt;
        // A model centred on (0, 0) in plan, well above the bodies.
        auto s = strategyAwayFrom(QVector3D(-1, -1, 40));
        s->setTouchPoints({touch(c.top + QVector3D(0, 0, 3))});
        s->generateSupportTreeDatas();
        s->generateSupportFootTreeData();
        const QList<Record> feet = ofType(s->treeDataList(), R::SUPPORT_DATA_FOOT);
        const QList<Record> bodies = ofType(s->treeDataList(), R::SUPPORT_DATA_BODY);
        ASSERT_EQ(feet.size(), 1) << c.name;
        expectNear(bodies[0]->endPoint, c.footAt, c.name, 2e-3f);
        expectNear(feet[0]->startPoint, c.footAt + QVector3D(0, 0, 0.001f), c.name, 2e-3f);
        expectNear(feet[0]->endPoint, QVector3D(c.footAt.x(), c.footAt.y(), 0), c.name, 2e-3f);
        EXPECT_FLOAT_EQ(feet[0]->startRadius, 1.0f);
        EXPECT_EQ(feet[0]->shape, params.s.shape) << "base style Point keeps the shape";
        EXPECT_FALSE(bodies[0]->merged);
    }
}

TEST_F(GenerationStepsTest, BodyOverTheModelStandsOnItOrGoes)
{
    // A block from Z 0 to 5, `half` to each side of the support's plumb line; the touch point
    // hangs from something at Z 23. The records once the feet are made.
    const auto overBlock = [this](float half) {
        model = FacePassTest::place(FacePassTest::box(QVector3D(-half, -half, 0), QVector3D(half, half, 5)));
        KivoCreateSupportStrategy s;
        s.setSupportSettings(params.s);
        s.setCurrentModel(model.data());
        s.setTouchPoints({touch(QVector3D(0, 0, 23))});
        s.generateSupportTreeDatas();
        EXPECT_EQ(s.treeDataList().size(), 4);
        s.generateSupportFootTreeData();
        return s.treeDataList();
    };
    for (bool internal : {true, false}) {
        params.s.internalSupport = internal;
        const QList<Record> records = overBlock(5.0f);
        if (!internal) {
            // Nothing may stand on the model: the body leans out past the block's edge to a
            // knee, and a plumb body goes down from there to a foot on the plate.
            EXPECT_TRUE(ofType(records, R::SUPPORT_DATA_MODEL_TOUCH_POINT).isEmpty());
            const QList<Record> bodies = ofType(records, R::SUPPORT_DATA_BODY);
            ASSERT_EQ(bodies.size(), 2);
            EXPECT_EQ(bodies[0]->nextSupport(), bodies[1]);
            const QVector3D knee = bodies[1]->startPoint;
            EXPECT_GT(std::max(std::fabs(knee.x()), std::fabs(knee.y())), 5.0f + 1.2f) << "clear of the block";
            EXPECT_EQ(ofType(records, R::SUPPORT_DATA_FOOT).value(0), bodies[1]->nextSupport());
            const KivoTest::GenerationReport report = KivoTest::checkGeneration(*model, records, {}, 0, 0, 4.8f, 0.5f);
            EXPECT_TRUE(report.invariantsHold()) << report.crossings.join(QLatin1Char(' ')).toStdString();
            continue;
        }
        ASSERT_EQ(records.size(), 7);
        const Record head = ofType(records, R::SUPPORT_DATA_MODEL_HEAD).value(0);
        const Record tip = ofType(records, R::SUPPORT_DATA_MODEL_TOUCH_POINT).value(0);
        const Record joint = ofType(records, R::SUPPORT_DATA_MODEL_JOINT).value(0);
        ASSERT_TRUE(head && tip && joint);
        expectNear(tip->startPoint, QVector3D(0, 0, 5), "model touch point", 0.05f);
        expectNear(head->endPoint, QVector3D(0, 0, 8), "model head's upper end", 0.05f);
        const Record body = ofType(records, R::SUPPORT_DATA_BODY).value(0);
        EXPECT_EQ(body->nextSupport(), joint);
        EXPECT_EQ(body->endPoint, head->endPoint);
        EXPECT_TRUE(ofType(records, R::SUPPORT_DATA_FOOT).isEmpty());
    }
    // A block too wide to lean round (more than twice the spacing to every edge), without internal
    // supports: the whole support goes.
    params.s.internalSupport = false;
    EXPECT_TRUE(overBlock(30.0f).isEmpty());
}

// The measure every generation test leans on: a centre line through the model is reported
// wherever it runs, a line beside the model or ending on its surface is not.
TEST_F(GenerationStepsTest, CheckSeesEveryCentreLineThroughTheModel)
{
    // A merged pair of boxes, so the model spans several cells of the check's plan grid.
    model = FacePassTest::place(FacePassTest::merged(FacePassTest::box(QVector3D(-10, -10, 5), QVector3D(10, 10, 15)),
                                                     FacePassTest::box(QVector3D(30, -4, 5), QVector3D(40, 4, 25))));
    struct Case
    {
        const char* name;
        R::SupportDataType type;
        QVector3D from, to;
        bool crosses;
    };
    for (const Case& c :
         {Case{"body straight down through the first box", R::SUPPORT_DATA_BODY, {3, 3, 30}, {3, 3, 0}, true},
          Case{"strut across both boxes", R::SUPPORT_DATA_CONNECTION, {-20, 0, 10}, {50, 1, 12}, true},
          Case{"strut from between the boxes through the second",
               R::SUPPORT_DATA_CONNECTION,
               {20, 0, 10},
               {50, 1, 12},
               true},
          Case{"foot through the second box's far corner",
               R::SUPPORT_DATA_FOOT,
               {39.5f, 3.5f, 30},
               {39.9f, 3.9f, 0},
               true},
          Case{"body between the boxes", R::SUPPORT_DATA_BODY, {20, 0, 30}, {20, 0, 0}, false},
          Case{"body ending on the first box's top", R::SUPPORT_DATA_BODY, {0, 0, 30}, {0, 0, 15}, false},
          Case{"strut over the boxes", R::SUPPORT_DATA_CONNECTION, {-20, 0, 26}, {50, 0, 27}, false}}) {
        auto r = QSharedPointer<KivoSupportTreeData>::create();
        r->type = c.type;
        r->startPoint = c.from;
        r->endPoint = c.to;
        const KivoTest::GenerationReport report = KivoTest::checkGeneration(*model, {r}, {}, 0, 0, 4.8f, 0.5f);
        EXPECT_EQ(report.crossings.size(), c.crosses ? 1 : 0) << c.name;
    }
}

TEST_F(GenerationStepsTest, SeatCloserThanAHeadBelowTheBodyRemovesTheSupport)
{
    // A block whose top is 1.5 mm under the body's top (Z 20): a seat there would put the body's
    // lower end 3 mm up from the block, above the body's top, and the body would climb back
    // through the model. Without the block's top so close the body stands on it.
    for (float top : {18.5f, 15.0f}) {
        model = FacePassTest::place(FacePassTest::box(QVector3D(-5, -5, 0), QVector3D(5, 5, top)));
        KivoCreateSupportStrategy s;
        s.setSupportSettings(params.s);
        s.setCurrentModel(model.data());
        s.setTouchPoints({touch(QVector3D(0, 0, 23))});
        s.generateSupportTreeDatas();
        ASSERT_EQ(s.treeDataList().size(), 4) << "top " << top;
        s.generateSupportFootTreeData();
        const KivoTest::GenerationReport report =
            KivoTest::checkGeneration(*model, s.treeDataList(), {}, 0, 0, 4.8f, 0.5f);
        EXPECT_TRUE(report.crossings.isEmpty())
            << "top " << top << ": " << report.crossings.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(report.seats, top < 16.0f ? 1 : 0) << "top " << top;
        EXPECT_EQ(s.treeDataList().isEmpty(), top > 16.0f) << "top " << top;
    }
}

TEST_F(GenerationStepsTest, TrunkWithNoWayDownGivesItsBranchesTheirOwn)
{
    // Bodies from (0, 0, 20) and (3, 0, 20) merge into a trunk at (1.5, 0, 17.402) over a wide
    // block. With the block's top at 10 the trunk stands on it; at 15.5 a seat would put the
    // trunk's lower end above its top, and the block is too wide to lean round, while each body
    // from Z 20 still has room for a seat of its own: both touch points stay held.
    struct Case
    {
        float top;
        int bodies;
        int seats;
    } cases[] = {{10.0f, 3, 1}, {15.5f, 2, 2}};
    for (const Case& c : cases) {
        model = FacePassTest::place(FacePassTest::box(QVector3D(-10, -10, 0), QVector3D(10, 10, c.top)));
        KivoCreateSupportStrategy s;
        s.setSupportSettings(params.s);
        s.setCurrentModel(model.data());
        s.setTouchPoints({touch(QVector3D(0, 0, 23)), touch(QVector3D(3, 0, 23))});
        s.generateSupportTreeDatas();
        s.makeTree();
        ASSERT_EQ(ofType(s.treeDataList(), R::SUPPORT_DATA_BODY).size(), 3) << "top " << c.top << ": merged";
        s.generateSupportFootTreeData();
        const QList<Record> records = s.treeDataList();
        EXPECT_EQ(ofType(records, R::SUPPORT_DATA_TOUCH_POINT).size(), 2) << "top " << c.top;
        EXPECT_EQ(ofType(records, R::SUPPORT_DATA_BODY).size(), c.bodies) << "top " << c.top;
        const KivoTest::GenerationReport report = KivoTest::checkGeneration(*model, records, {}, 0, 0, 4.8f, 0.5f);
        EXPECT_EQ(report.seats, c.seats) << "top " << c.top;
        EXPECT_TRUE(report.invariantsHold())
            << "top " << c.top << ": " << report.crossings.join(QLatin1Char(' ')).toStdString()
            << report.openChains.join(QLatin1Char(' ')).toStdString();
        for (const Record& seat : ofType(records, R::SUPPORT_DATA_MODEL_TOUCH_POINT))
            EXPECT_NEAR(seat->startPoint.z(), c.top, 0.05f) << "on the block's top";
    }
}

TEST_F(GenerationStepsTest, HitWithinTouchRadiusOfThePlateCountsAsNone)
{
    // A sheet 0.2 mm thick lying on the plate under the body.
    model = FacePassTest::place(FacePassTest::box(QVector3D(-5, -5, 0), QVector3D(5, 5, 0.2f)));
    KivoCreateSupportStrategy s;
    s.setSupportSettings(params.s);
    s.setCurrentModel(model.data());
    s.setTouchPoints({touch(QVector3D(0, 0, 13))});
    s.generateSupportTreeDatas();
    s.generateSupportFootTreeData();
    EXPECT_EQ(ofType(s.treeDataList(), R::SUPPORT_DATA_FOOT).size(), 1);
}

TEST_F(GenerationStepsTest, RemovingABranchKeepsTheOtherOnItsTrunk)
{
    auto s = strategyAwayFrom();
    s->setTouchPoints({touch(QVector3D(0, 0, 23)), touch(QVector3D(3, 0, 23))});
    s->generateSupportTreeDatas();
    s->makeTree();
    QList<Record> bodies = ofType(s->treeDataList(), R::SUPPORT_DATA_BODY);
    ASSERT_EQ(bodies.size(), 3);
    Record branch = bodies[0];
    s->removeInvalidSupport(branch);
    // The invalid records are dropped by the foot step.
    s->generateSupportFootTreeData();
    bodies = ofType(s->treeDataList(), R::SUPPORT_DATA_BODY);
    ASSERT_EQ(bodies.size(), 2) << "branch and its chain gone, the other branch and trunk stay";
    EXPECT_EQ(bodies[1]->presSupports.size(), 1);
    EXPECT_EQ(s->treeDataList().size(), 4 + 1 + 1) << "one chain, the trunk and its foot";
}

TEST_F(GenerationStepsTest, StrutsBetweenThreeBodies)
{
    params.s.pointSpace = 4.8f;
    auto s = strategyAwayFrom();
    s->setTouchPoints({touch(QVector3D(0, 0, 23)), touch(QVector3D(4, 0, 23)), touch(QVector3D(8, 0.5f, 23))});
    s->generateSupportTreeDatas();
    s->generateSupportFootTreeData();
    const QList<Record> bodies = ofType(s->treeDataList(), R::SUPPORT_DATA_BODY);
    ASSERT_EQ(bodies.size(), 3);
    s->generateSupportConnectionTreeData();
    const QList<Record> struts = ofType(s->treeDataList(), R::SUPPORT_DATA_CONNECTION);
    ASSERT_FALSE(struts.isEmpty());
    QSet<QPair<KivoSupportTreeData*, KivoSupportTreeData*>> pairs;
    for (const Record& c : struts) {
        ASSERT_EQ(c->connectedSupports.size(), 2);
        KivoSupportTreeData* a = c->connectedSupports[0];
        KivoSupportTreeData* b = c->connectedSupports[1];
        pairs.insert(a < b ? qMakePair(a, b) : qMakePair(b, a));
        EXPECT_LE(c->startPoint.z(), 20.0f);
        EXPECT_LE(c->endPoint.z(), 20.0f);
        EXPECT_NEAR(c->length, c->startPoint.distanceToPoint(c->endPoint), 1e-4f);
    }
    auto key = [](const Record& a, const Record& b) {
        return a.data() < b.data() ? qMakePair(a.data(), b.data()) : qMakePair(b.data(), a.data());
    };
    EXPECT_TRUE(pairs.contains(key(bodies[0], bodies[1])));
    EXPECT_TRUE(pairs.contains(key(bodies[1], bodies[2])));
    EXPECT_FALSE(pairs.contains(key(bodies[0], bodies[2]))) << "the long edge is nearly parallel to the short ones";
    // Each pair climbs a zigzag at 45 degrees from 0.5 above the lower ends (Z 1.501): a strut up
    // by the plan distance d from one body to the other, then from 2 d above the start back to
    // the first body at 3 d; a third would end above the tops (Z 20).
    const Record pairsOf[2][2] = {{bodies[0], bodies[1]}, {bodies[1], bodies[2]}};
    for (const auto& pair : pairsOf) {
        const float d = QVector2D(pair[0]->startPoint - pair[1]->startPoint).length();
        QList<Record> climb;
        for (const Record& c : struts) {
            KivoSupportTreeData* a = c->connectedSupports[0];
            KivoSupportTreeData* b = c->connectedSupports[1];
            if (key(pair[0], pair[1]) == (a < b ? qMakePair(a, b) : qMakePair(b, a)))
                climb << c;
        }
        std::sort(climb.begin(), climb.end(),
                  [](const Record& x, const Record& y) { return x->startPoint.z() < y->startPoint.z(); });
        ASSERT_EQ(climb.size(), 2) << "d " << d;
        EXPECT_NEAR(climb[0]->startPoint.z(), 1.501f, 1e-3f) << "d " << d;
        EXPECT_NEAR(climb[0]->endPoint.z(), 1.501f + d, 1e-3f) << "d " << d;
        EXPECT_NEAR(climb[1]->startPoint.z(), 1.501f + 2 * d, 1e-3f) << "d " << d;
        EXPECT_NEAR(climb[1]->endPoint.z(), 1.501f + 3 * d, 1e-3f) << "d " << d;
        EXPECT_EQ(climb[0]->connectedSupports[1], climb[1]->connectedSupports[0])
            << "the second strut leaves the body the first one reached";
        for (const Record& c : climb) {
            KivoSupportTreeData* from = c->connectedSupports[0];
            KivoSupportTreeData* to = c->connectedSupports[1];
            expectNear(QVector3D(c->startPoint.x(), c->startPoint.y(), 0),
                       QVector3D(from->startPoint.x(), from->startPoint.y(), 0), "a strut starts on its first body");
            expectNear(QVector3D(c->endPoint.x(), c->endPoint.y(), 0),
                       QVector3D(to->startPoint.x(), to->startPoint.y(), 0), "and ends on its second");
            EXPECT_TRUE(from->connections.contains(c) && to->connections.contains(c));
        }
    }
    EXPECT_EQ(bodies[0]->connections.size(), 2);
    EXPECT_EQ(bodies[1]->connections.size(), 4) << "the middle body carries the struts of both pairs";
    EXPECT_EQ(bodies[2]->connections.size(), 2);
}

TEST_F(GenerationStepsTest, StrutThroughTheModelIsSkippedAndTheZigzagGoesOn)
{
    params.s.pointSpace = 4.8f;
    for (bool blocked : {false, true}) {
        // A small block in the middle of the first strut between the first two bodies (from Z
        // 1.501 on one to 5.501 on the other, so its middle is at (2, 0, 3.5)); when not in the
        // way it sits high above the supports.
        const QVector3D centre = blocked ? QVector3D(2, 0, 3.5f) : QVector3D(2, 0, 60);
        model = FacePassTest::place(
            FacePassTest::box(centre - QVector3D(0.3f, 0.3f, 0.3f), centre + QVector3D(0.3f, 0.3f, 0.3f)));
        KivoCreateSupportStrategy s;
        s.setSupportSettings(params.s);
        s.setCurrentModel(model.data());
        s.setTouchPoints({touch(QVector3D(0, 0, 23)), touch(QVector3D(4, 0, 23)), touch(QVector3D(8, 0.5f, 23))});
        s.generateSupportTreeDatas();
        s.generateSupportFootTreeData();
        const QList<Record> bodies = ofType(s.treeDataList(), R::SUPPORT_DATA_BODY);
        ASSERT_EQ(bodies.size(), 3) << "blocked " << blocked;
        ASSERT_EQ(ofType(s.treeDataList(), R::SUPPORT_DATA_FOOT).size(), 3) << "the block stands in no body's way";
        s.generateSupportConnectionTreeData();
        QList<Record> first;
        for (const Record& c : ofType(s.treeDataList(), R::SUPPORT_DATA_CONNECTION)) {
            const QSet<KivoSupportTreeData*> ends{c->connectedSupports[0], c->connectedSupports[1]};
            if (ends == QSet<KivoSupportTreeData*>{bodies[0].data(), bodies[1].data()})
                first << c;
        }
        std::sort(first.begin(), first.end(),
                  [](const Record& x, const Record& y) { return x->startPoint.z() < y->startPoint.z(); });
        QVector<QPair<float, float>> heights;
        for (const Record& c : first)
            heights << qMakePair(c->startPoint.z(), c->endPoint.z());
        if (!blocked) {
            ASSERT_EQ(heights.size(), 2);
            EXPECT_NEAR(heights[0].first, 1.501f, 1e-3f);
            continue;
        }
        // Skipped: the next strut leaves 0.5 above the skipped one's upper end (5.501) and reaches
        // the other body 2 d + 1 above its lower end (1.501 + 9); the zigzag climbs on from there.
        std::string seen;
        for (const auto& h : heights)
            seen += " " + std::to_string(h.first) + "-" + std::to_string(h.second);
        ASSERT_EQ(heights.size(), 2) << "the strut through the block is skipped;" << seen;
        EXPECT_NEAR(heights[0].first, 6.001f, 1e-3f) << seen;
        EXPECT_NEAR(heights[0].second, 10.501f, 1e-3f) << seen;
        EXPECT_NEAR(heights[1].first, 14.501f, 1e-3f) << seen;
        EXPECT_NEAR(heights[1].second, 18.001f, 1e-3f) << seen;
        const KivoTest::GenerationReport report =
            KivoTest::checkGeneration(*model, s.treeDataList(), {}, 0, 0, 4.8f, 0.5f);
        EXPECT_TRUE(report.crossings.isEmpty()) << report.crossings.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(GenerationStepsTest, TreeMergeIsUndoneWhenTheModelBlocksABranch)
{
    for (bool blocked : {false, true}) {
        // Tops at (0, 0, 20) and (3, 0, 20) meet at (1.5, 0, 17.402); the left branch passes
        // (0.75, 0, 18.7), where a small block sits when it is in the way.
        const QVector3D centre = blocked ? QVector3D(0.75f, 0, 18.7f) : QVector3D(0.75f, 0, 60);
        model = FacePassTest::place(
            FacePassTest::box(centre - QVector3D(0.2f, 0.2f, 0.2f), centre + QVector3D(0.2f, 0.2f, 0.2f)));
        KivoCreateSupportStrategy s;
        s.setSupportSettings(params.s);
        s.setCurrentModel(model.data());
        s.setTouchPoints({touch(QVector3D(0, 0, 23)), touch(QVector3D(3, 0, 23))});
        s.generateSupportTreeDatas();
        ASSERT_EQ(s.treeDataList().size(), 8) << "the block is below both heads";
        s.makeTree();
        const QList<Record> bodies = ofType(s.treeDataList(), R::SUPPORT_DATA_BODY);
        EXPECT_TRUE(bodies[0]->merged && bodies[1]->merged) << "blocked " << blocked;
        if (!blocked) {
            ASSERT_EQ(bodies.size(), 3) << "a trunk under the pair";
            continue;
        }
        ASSERT_EQ(bodies.size(), 2) << "no trunk: the merge is undone";
        for (const Record& body : bodies) {
            EXPECT_TRUE(body->nextSupport().isNull()) << "the branch stands alone again";
            // Bent back toward its remembered end, the zero vector for a fresh body.
            const QVector3D back = (QVector3D() - body->startPoint).normalized();
            expectNear(body->direction, back, "direction");
            expectNear(body->endPoint, back * (body->startRadius * 0.3f), "end");
        }
        // The foot step gives both their own way down, around the block.
        s.generateSupportFootTreeData();
        const KivoTest::GenerationReport report =
            KivoTest::checkGeneration(*model, s.treeDataList(), {}, 0, 0, 4.8f, 0.5f);
        EXPECT_TRUE(report.crossings.isEmpty()) << report.crossings.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(report.openChains.isEmpty()) << report.openChains.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(GenerationStepsTest, FeetOnABaseHaveNoShapeOfTheirOwn)
{
    params.s.baseStyle = KivoSupportParam::BASE_STYLE_FULL;
    auto s = strategyAwayFrom();
    s->setTouchPoints({touch(QVector3D(0, 0, 23))});
    s->generateSupportTreeDatas();
    s->generateSupportFootTreeData();
    const QList<Record> feet = ofType(s->treeDataList(), R::SUPPORT_DATA_FOOT);
    ASSERT_EQ(feet.size(), 1);
    EXPECT_EQ(feet[0]->shape, KivoSupportParam::SUPPORT_SHAPE_ON_BASE);
    EXPECT_EQ(feet[0]->baseStyle, KivoSupportParam::BASE_STYLE_FULL);
}

TEST_F(GenerationStepsTest, ShortBodiesTakeNoPartInStruts)
{
    // The same three bodies as above, but their tops only 5.5 mm up: bodies of about 4.5 mm.
    auto s = strategyAwayFrom();
    s->setTouchPoints({touch(QVector3D(0, 0, 8.5f)), touch(QVector3D(4, 0, 8.5f)), touch(QVector3D(8, 0.5f, 8.5f))});
    s->generateSupportTreeDatas();
    s->generateSupportFootTreeData();
    ASSERT_EQ(ofType(s->treeDataList(), R::SUPPORT_DATA_FOOT).size(), 3);
    s->generateSupportConnectionTreeData();
    EXPECT_TRUE(ofType(s->treeDataList(), R::SUPPORT_DATA_CONNECTION).isEmpty());
}

TEST_F(GenerationStepsTest, NoStrutsWithoutATriangle)
{
    auto s = strategyAwayFrom();
    s->setTouchPoints({touch(QVector3D(0, 0, 23)), touch(QVector3D(4, 0, 23))});
    s->generateSupportTreeDatas();
    s->generateSupportFootTreeData();
    s->generateSupportConnectionTreeData();
    EXPECT_TRUE(ofType(s->treeDataList(), R::SUPPORT_DATA_CONNECTION).isEmpty());
}

} // namespace

// The grid of the model's triangles serves the off-screen tests only; held on while the support
// parts are built (the step with the most memory in use), it only raised the generation's peak.
TEST_F(GenerationStepsTest, TriangleGridIsGoneOnceThePartsAreBuilt)
{
    const QSharedPointer<KivoModelInstance> model = spotAt60mm();
    ASSERT_TRUE(model) << "model file missing";
    KivoCreateSupportStrategy s;
    s.setSupportSettings(params.s);
    s.setCurrentModel(model.data());
    QMap<QByteArray, qint64> gridBytes;
    KivoTest::runGeneration(s, [&](const char* step) { gridBytes[step] = s.triangleGridBytes(); });
    ASSERT_GT(gridBytes.value("struts"), 0) << "the tests should have made the grid";
    ASSERT_FALSE(s.supportInstanceList()->isEmpty());
    EXPECT_EQ(gridBytes.value("nodes", -1), 0) << "grid bytes held after the parts were built";
}

// The world points serve the hang point search and the sections the chains' seats; neither is
// read after that, and both were held on to the end of the model.
TEST_F(GenerationStepsTest, WorldPointsAndSectionsGoOnceRead)
{
    const QSharedPointer<KivoModelInstance> model = spotAt60mm();
    ASSERT_TRUE(model) << "model file missing";
    KivoCreateSupportStrategy s;
    s.setSupportSettings(params.s);
    s.setCurrentModel(model.data());
    s.getWorldPoints();
    ASSERT_FALSE(s.worldPoints().isEmpty());
    s.generateLowestPoints();
    ASSERT_FALSE(s.hangPoints().isEmpty());
    EXPECT_TRUE(s.worldPoints().isEmpty()) << "world points held after the hang point search";
    s.filterLowestPoints();
    s.generateHangLinePoints();
    s.generateFacePoints();
    s.filterAllPoint();
    ASSERT_GT(s.sectionIslandsBytes(), 0) << "the sections serve the chains";
    s.generateSupportTreeDatas();
    ASSERT_FALSE(s.treeDataList().isEmpty());
    EXPECT_EQ(s.sectionIslandsBytes(), 0) << "sections held after the chains were made";
}

// The check's nearest touch point through its grid is the plain scan's, to the bit: touch points
// clustered and spread, samples inside, on cell faces and far outside the points' box.
TEST(GenerationCheckNearest, TheGridGivesTheScansDistanceEverywhere)
{
    using KivoTest::GenerationCheckDetail::nearest;
    using KivoTest::GenerationCheckDetail::NearestPoint;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-30.0f, 30.0f);
    std::uniform_real_distribution<float> near(-0.3f, 0.3f);
    QVector<QVector3D> points;
    for (int i = 0; i < 600; ++i)
        points << QVector3D(spread(random), spread(random), 5.0f + 0.5f * spread(random));
    for (int i = 0; i < 200; ++i) // a cluster within one cell
        points << QVector3D(3.0f + near(random), -2.0f + near(random), 7.0f + near(random));
    const NearestPoint grid(points, 4.8f);
    int differ = 0;
    for (int i = 0; i < 20000; ++i) {
        const float reach = i % 10 == 0 ? 4.0f : 1.2f; // every tenth far outside the box
        const QVector3D p(reach * spread(random), reach * spread(random), 5.0f + reach * spread(random));
        differ += grid.distance(p) != nearest(points, p) ? 1 : 0;
    }
    for (const QVector3D& q : points) // on the points themselves and on cell faces
        differ += grid.distance(q) != 0.0f
            || grid.distance(q + QVector3D(4.8f, 0, 0)) != nearest(points, q + QVector3D(4.8f, 0, 0));
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(NearestPoint({}, 4.8f).distance(QVector3D()), std::numeric_limits<float>::infinity());
}
