// The questions generation asks of a model, through the probe alone: rays and segments against a
// real box, the surface found below a point, what the probe holds between steps, and that a step's
// tests each run once whether they run side by side or not.
#include "FacePassFixtures.h"
#include "KivoGLTest.h"
#include "KivoModelProbe.h"
#include "KivoSectionIslands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

using namespace FacePassTest;

// Each test gets its own model and probe. The box's side at x = 10 rises from the step's top at 4
// to its own top at 10, so a single row of rays along x can tell the two heights apart.
class ModelProbeTest : public KivoTest::GLTest
{
protected:
    void SetUp() override
    {
        KivoTest::GLTest::SetUp();
        // A 10 mm box on the plate, and a 4 mm step on its +X side whose top is at 4.
        model = place(
            merged(box(QVector3D(0, 0, 0), QVector3D(10, 10, 10)), box(QVector3D(10, 0, 0), QVector3D(14, 10, 4))));
        probe.setModel(model.data());
    }

    // The probe is handed the raw pointer, so this owner is declared before it: members go in
    // reverse order, and the model outlives the probe.
    QSharedPointer<KivoModelInstance> model;
    KivoModelProbe probe;
};

TEST_F(ModelProbeTest, RaysDownMeetTheFirstFaceOrSayWhyNot)
{
    const QVector3D down(0, 0, -1);
    // A place no ray in the table passes through, so a miss that wrote a point would show.
    const QVector3D untouched(-7, -7, -7);
    const struct
    {
        const char* what;
        QVector3D start;
        bool hit;
        bool invalid;
        QVector3D point; // where the ray's answer puts it
    } rows[] = {
        {"onto the box's top", {5, 5, 20}, true, false, {5, 5, 10}},
        {"onto the step's top", {12, 5, 20}, true, false, {12, 5, 4}},
        {"from inside the box: invalid at the start", {5, 5, 5}, false, true, {5, 5, 5}},
        {"beside the model: nothing seen, the point left", {30, 30, 20}, false, false, untouched},
    };
    for (const auto& row : rows) {
        // The flags start as the opposite of what the row expects, so a call that leaves either
        // one unwritten fails.
        bool invalid = !row.invalid;
        bool hit = !row.hit;
        QVector3D point = untouched;
        // On a plain miss the normal must come back as zero. Starting from nines proves that the
        // probe cleared it, whereas the point is left as it was.
        QVector3D normal(9, 9, 9);
        // A length of 30 from z 20 reaches down to z -10, past the plate, so a miss means that
        // nothing is there, not that the ray stopped short.
        probe.getIntersection(row.start, down, 1.0f, 30.0f, invalid, hit, point, normal,
                              KivoIntersectFaceVisitor::ORTHO_MODE);
        EXPECT_EQ(hit, row.hit) << row.what;
        EXPECT_EQ(invalid, row.invalid) << row.what;
        EXPECT_LT(point.distanceToPoint(row.point), 1e-3f)
            << row.what << ": at " << point.x() << ", " << point.y() << ", " << point.z();
        if (row.hit) {
            EXPECT_GT(normal.z(), 0.99f) << row.what << ": the face looks up";
        } else if (!row.invalid) {
            EXPECT_EQ(normal, QVector3D()) << row.what << ": no face, no normal";
        }
    }
}

TEST_F(ModelProbeTest, SegmentsConflictOnlyWhereTheModelIsAndNoModelAnswersNothing)
{
    const struct
    {
        const char* what;
        // The last row slants from (11, 8) to (13.5, 5) in x and z: it stays at least 1 from the
        // box's side at x = 10 and 1 above the step's top at 4, so a test that is 1 wide passes
        // between them.
        QVector3D a, b;
        bool conflict;
    } rows[] = {
        {"through the box", {-5, 5, 5}, {20, 5, 5}, true},
        {"down into the step", {12, 5, 8}, {12, 5, 2}, true},
        {"above everything", {-5, 5, 12}, {20, 5, 12}, false},
        {"above the step, beside the box", {11, 5, 8}, {13.5f, 5, 5}, false},
    };
    for (const auto& row : rows) {
        bool conflict = !row.conflict;
        probe.isConflict(row.a, row.b, 1.0f, conflict, KivoConflictVisitor::ORTHO_MODE);
        EXPECT_EQ(conflict, row.conflict) << row.what;
    }

    KivoModelProbe none;
    // Set to true because a probe that wrote a default of no conflict would otherwise pass
    // unnoticed. The ray's outputs below are given odd values for the same reason.
    bool conflict = true;
    none.isConflict(QVector3D(-5, 5, 5), QVector3D(20, 5, 5), 1.0f, conflict, KivoConflictVisitor::ORTHO_MODE);
    EXPECT_TRUE(conflict) << "without a model the answer is left alone";
    bool invalid = true;
    bool hit = true;
    QVector3D point(1, 2, 3);
    QVector3D normal(4, 5, 6);
    none.getIntersection(QVector3D(5, 5, 20), QVector3D(0, 0, -1), 1.0f, 30.0f, invalid, hit, point, normal,
                         KivoIntersectFaceVisitor::ORTHO_MODE);
    EXPECT_TRUE(invalid && hit) << "without a model the ray's answers are left alone";
    EXPECT_EQ(point, QVector3D(1, 2, 3));
    EXPECT_EQ(normal, QVector3D(4, 5, 6));
}

TEST_F(ModelProbeTest, OntoSurfaceFindsTheFaceBelowWithinReach)
{
    const struct
    {
        const char* what;
        // The height the search starts down from, apart from the point's own z. From 20 it meets
        // the box's top even for a point beneath it at 9.5; from 5 it starts under that top and
        // meets the bottom at 0.
        float from;
        QVector3D point;
        // The greatest distance between the point and the face found, either way: 4.5 down to 4
        // and 9.5 up to 10 are both moves of 0.5 and allowed by 1, but 6 down to 4 is 2 and
        // refused.
        float reach;
        bool moved;
        QVector3D onto;
    } rows[] = {
        {"in the air just above the step", 20, {12, 5, 4.5f}, 1.0f, true, {12, 5, 4}},
        {"inside the box, under its top", 20, {5, 5, 9.5f}, 1.0f, true, {5, 5, 10}},
        {"the step's top deeper than the reach", 20, {12, 5, 6}, 1.0f, false, {}},
        {"beside the model: no face below", 20, {30, 5, 1}, 5.0f, false, {}},
        {"from below the box's top: the next face down is its bottom", 5, {5, 5, 9.5f}, 1.0f, false, {}},
    };
    for (const auto& row : rows) {
        QVector3D point = row.point;
        // No upright or level face has this normal, so a refused search that still wrote its
        // face's normal is caught.
        QVector3D normal(7, 7, 7);
        const bool moved = probe.ontoSurface(row.from, row.reach, point, normal);
        EXPECT_EQ(moved, row.moved) << row.what;
        if (row.moved) {
            EXPECT_LT(point.distanceToPoint(row.onto), 1e-3f) << row.what;
            EXPECT_GT(normal.z(), 0.99f) << row.what << ": the face looks up";
        } else {
            EXPECT_EQ(point, row.point) << row.what << ": the point is left";
            EXPECT_EQ(normal, QVector3D(7, 7, 7)) << row.what << ": the normal is left";
        }
    }
}

TEST_F(ModelProbeTest, HoldsItsGridAndSectionsUntilLetGo)
{
    EXPECT_EQ(probe.triangleGridBytes(), 0) << "nothing is made before a question";
    bool conflict = false;
    probe.isConflict(QVector3D(-5, 5, 5), QVector3D(20, 5, 5), 1.0f, conflict, KivoConflictVisitor::ORTHO_MODE);
    const qint64 grid = probe.triangleGridBytes();
    EXPECT_GT(grid, 0) << "the first test made the grid";
    EXPECT_EQ(probe.sectionIslandsBytes(), 0) << "no sections before they are asked for";

    // An assertion, not an expectation, as the lines below dereference the pointer.
    ASSERT_TRUE(probe.sections());
    EXPECT_TRUE(probe.sections()->fills(QVector3D(5, 5, 5))) << "the box is filled inside";
    EXPECT_FALSE(probe.sections()->fills(QVector3D(12, 5, 6))) << "above the step is air";
    EXPECT_GT(probe.sectionIslandsBytes(), 0);
    EXPECT_EQ(probe.sections(), probe.sections()) << "made once";

    probe.releaseSections();
    EXPECT_EQ(probe.sectionIslandsBytes(), 0);
    EXPECT_EQ(probe.triangleGridBytes(), grid) << "the grid outlives the sections";
    probe.release();
    EXPECT_EQ(probe.triangleGridBytes(), 0);

    // No model is set again first: release drops what was made from the model but keeps the model
    // itself, so the next question can rebuild the grid.
    probe.isConflict(QVector3D(-5, 5, 5), QVector3D(20, 5, 5), 1.0f, conflict, KivoConflictVisitor::ORTHO_MODE);
    EXPECT_GT(probe.triangleGridBytes(), 0) << "made again when asked again";
    auto other = place(box(QVector3D(0, 0, 0), QVector3D(1, 1, 1)));
    // The grid was rebuilt just above so that there is one to drop here; after release alone the
    // zero would prove nothing.
    probe.setModel(other.data());
    EXPECT_EQ(probe.triangleGridBytes(), 0) << "another model lets go of the first one's grid";
}

TEST_F(ModelProbeTest, EveryTestOfAStepRunsOnceWithTheSameAnswers)
{
    // Rays down over a row across the box and the step: the answers, one per index, side by side
    // (the grid answers, so on plain threads) and, without a model to make a grid, in order.
    const int count = 64;
    // Counted atomically because the tests may run on several threads; a plain counter could lose
    // an increment and hide a test that ran twice.
    std::vector<std::atomic<int>> runs(count);
    std::vector<float> heights(count, -1.0f);
    // Each call writes just the slots of its own index and keeps the ray's outputs local, so the
    // calls need no lock between them.
    probe.forEachTest(count, [&](int i) {
        runs[size_t(i)].fetch_add(1);
        bool invalid = false;
        bool hit = false;
        QVector3D point;
        QVector3D normal;
        // x is -1 + i / 4, from -1 to 14.75, so the row starts before the box and ends past the
        // step at 14.
        probe.getIntersection(QVector3D(-1 + 16.0f * float(i) / count, 5, 20), QVector3D(0, 0, -1), 0.5f, 30.0f,
                              invalid, hit, point, normal, KivoIntersectFaceVisitor::ORTHO_MODE);
        heights[size_t(i)] = hit ? point.z() : 0.0f;
    });
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(runs[size_t(i)].load(), 1) << "test " << i;
        const float x = -1 + 16.0f * float(i) / count;
        // The ray is 0.5 wide, so within 0.25 of an edge it may see either side. There, and off
        // the model, the height is compared with itself and passes: x = 9.5 must give 10 and x =
        // 10.5 must give 4, but 9.75 to 10.25 is left open.
        const float expected = x > 0.25f && x < 9.75f ? 10.0f : x > 10.25f && x < 13.75f ? 4.0f : heights[size_t(i)];
        EXPECT_NEAR(heights[size_t(i)], expected, 1e-3f) << "ray at x " << x;
    }

    KivoModelProbe none;
    std::vector<int> order;
    // The unguarded push_back relies on the calls coming one at a time; side by side they would
    // race on the vector.
    none.forEachTest(5, [&](int i) { order.push_back(i); });
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4})) << "without a model the tests run in order here";
}

} // namespace
