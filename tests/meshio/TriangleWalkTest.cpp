/*
 * Feeds the same primitive table to an index walker and a position walker and expects the same
 * triangles from both, then covers empty input, cancellation and progress reports. A walker calls
 * the operator() of the type it is instantiated with once per triangle, and what that type
 * collects is read back as members of the walker itself. The cancel flag, the progress handler
 * and, for positions, the vertex array are set before the draw call, because the walk acts on them
 * while it runs.
 */
#include "KivoDefaltProgressHandler.h"
#include "TriangleFunctor.h"
#include "TriangleIndexFunctor.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

using Triangle = std::array<unsigned int, 3>;

// Triangles are kept in call order with their corners in the order given, so comparing the list
// also checks sequence and winding.
struct CollectIndices
{
    std::vector<Triangle> triangles;
    void operator()(unsigned int a, unsigned int b, unsigned int c) { triangles.push_back({a, b, c}); }
};

struct CollectPositions
{
    std::vector<std::array<float, 3>> xs;
    // Only x is kept: the walk test gives each vertex its item number as x, which is enough to
    // tell which vertex came through.
    void operator()(const QVector3D& a, const QVector3D& b, const QVector3D& c) { xs.push_back({a.x(), b.x(), c.x()}); }
};

struct WalkCase
{
    const char* name;
    unsigned int mode;
    int items;
    // Corners count from 0 within the run; the test adds the offset of 10 itself.
    std::vector<Triangle> triangles;
};

class TriangleWalk : public testing::TestWithParam<WalkCase>
{
};

// itemsFrom(10, 3) gives 10, 11, 12; a count of 0 gives an empty vector.
std::vector<unsigned int> itemsFrom(unsigned int first, int count)
{
    std::vector<unsigned int> items;
    for (int i = 0; i < count; ++i)
        items.push_back(first + i);
    return items;
}

} // namespace

TEST_P(TriangleWalk, TurnsPrimitivesIntoTriangles)
{
    const WalkCase& c = GetParam();
    // Items are numbered from 10 so that positions and indices are told apart.
    const std::vector<unsigned int> items = itemsFrom(10, c.items);
    // The parameter is const, so a copy is shifted: {1, 3, 2} becomes {11, 13, 12}.
    std::vector<Triangle> expected = c.triangles;
    for (Triangle& t : expected)
        for (unsigned int& i : t)
            i += 10;

    TriangleIndexFunctor<CollectIndices> byElements;
    byElements.drawElements(c.mode, c.items, items.data());
    EXPECT_EQ(byElements.triangles, expected) << "drawElements";

    TriangleIndexFunctor<CollectIndices> byArrays;
    // Here 10 is the first item and no index array is involved, yet the triangles must equal those
    // of the indexed walk.
    byArrays.drawArrays(c.mode, 10, c.items);
    EXPECT_EQ(byArrays.triangles, expected) << "drawArrays";

    // The position walk hands over the positions the items name (x = item number).
    std::vector<QVector3D> positions;
    // Vertices 0 to 9 are never drawn, but they put item 10 at x = 10; a walk that ignored the
    // first item would hand over x values from 0.
    for (int i = 0; i < 10 + c.items; ++i)
        positions.emplace_back(float(i), 0.0f, 0.0f);
    TriangleFunctor<CollectPositions> byPositions;
    byPositions.setVertexArray(static_cast<unsigned int>(positions.size()), positions.data());
    byPositions.drawArrays(c.mode, 10, c.items);
    // This has to stop the test on a mismatch, since the loop below indexes xs by the expected
    // count.
    ASSERT_EQ(byPositions.xs.size(), expected.size());
    for (size_t t = 0; t < expected.size(); ++t)
        for (int corner = 0; corner < 3; ++corner)
            EXPECT_EQ(byPositions.xs[t][corner], float(expected[t][corner]));
}

// Incomplete primitives are dropped: 7 items in mode 4 give two triangles and lose item 6, and 10
// items in mode 7 give two quads and lose items 8 and 9. In strips every second triangle swaps its
// last two corners, {1, 3, 2} instead of {1, 2, 3}, to keep the winding. The case names become
// part of the test names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Modes, TriangleWalk,
    testing::Values(WalkCase{"lines", 1, 6, {}},
                    WalkCase{"triangles_trailing_item", 4, 7, {{0, 1, 2}, {3, 4, 5}}},
                    WalkCase{"strip", 5, 5, {{0, 1, 2}, {1, 3, 2}, {2, 3, 4}}},
                    WalkCase{"fan", 6, 5, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}},
                    WalkCase{"quads_trailing_items", 7, 10, {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}}},
                    WalkCase{"quad_strip", 8, 6, {{0, 1, 2}, {1, 3, 2}, {2, 3, 4}, {3, 5, 4}}},
                    WalkCase{"quad_strip_odd", 8, 7, {{0, 1, 2}, {1, 3, 2}, {2, 3, 4}, {3, 5, 4}}},
                    WalkCase{"polygon", 9, 4, {{0, 1, 2}, {0, 2, 3}}},
                    WalkCase{"beyond_polygon", 10, 6, {}}),
    [](const testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

TEST(TriangleWalk, NothingWithoutItemsOrVertices)
{
    const unsigned int indices[] = {0, 1, 2};
    TriangleIndexFunctor<CollectIndices> walker;
    walker.cancelFlag = true; // a run that hands nothing over never reaches a cancellation point
    EXPECT_NO_THROW(walker.drawElements(4, 0, indices));
    EXPECT_NO_THROW(walker.drawElements(4, 3, nullptr));
    EXPECT_TRUE(walker.triangles.empty());

    TriangleFunctor<CollectPositions> positions;
    positions.drawElements(4, 3, indices); // no vertex array yet
    const QVector3D vertices[3];
    // The pointer is valid but the count is 0, so the three items drawn next have no vertices to
    // refer to.
    positions.setVertexArray(0, vertices);
    positions.drawArrays(4, 0, 3);
    EXPECT_TRUE(positions.xs.empty());
}

TEST(TriangleWalk, CancelThrowsBeforeTheFirstPrimitive)
{
    const unsigned int indices[] = {0, 1, 2, 3, 4, 5};
    TriangleIndexFunctor<CollectIndices> walker;
    walker.cancelFlag = true;
    EXPECT_THROW(walker.drawElements(4, 6, indices), PrimitiveIndexFunctor::ProcessStatus);
    EXPECT_TRUE(walker.triangles.empty());

    const QVector3D vertices[6];
    TriangleFunctor<CollectPositions> positions;
    positions.setVertexArray(6, vertices);
    positions.cancelFlag = true;
    // Caught by hand rather than with EXPECT_THROW because the status value is checked as well.
    try {
        positions.drawArrays(8, 0, 6);
        FAIL() << "a cancelled run must throw";
    } catch (PrimitiveFunctor::ProcessStatus status) {
        EXPECT_EQ(status, 0);
    }
    EXPECT_TRUE(positions.xs.empty());
}

// Cancels the run from inside the operator once a number of triangles went through.
struct CancelAfter
{
    std::atomic<bool>* flag = nullptr;
    // Counted down before the comparison, so 1 cancels during the first triangle, while the
    // default 0 goes straight to -1 and does not cancel.
    int remaining = 0;
    int seen = 0;
    void operator()(unsigned int, unsigned int, unsigned int)
    {
        ++seen;
        if (--remaining == 0)
            flag->store(true);
    }
};

TEST(TriangleWalk, TrianglesHandedOverBeforeACancelStay)
{
    std::vector<unsigned int> items = itemsFrom(0, 30);
    TriangleIndexFunctor<CancelAfter> walker;
    // The operator raises the walker's own flag, so this pointer must be set before the walk
    // starts.
    walker.flag = &walker.cancelFlag;
    // The 30 items make ten triangles; the flag goes up during the fourth, and the check before
    // the fifth throws.
    walker.remaining = 4;
    EXPECT_THROW(walker.drawElements(4, 30, items.data()), PrimitiveIndexFunctor::ProcessStatus);
    EXPECT_EQ(walker.seen, 4);

    // A quad is one primitive: both of its triangles go through before the next check.
    TriangleIndexFunctor<CancelAfter> quads;
    quads.flag = &quads.cancelFlag;
    quads.remaining = 1;
    EXPECT_THROW(quads.drawArrays(7, 0, 12), PrimitiveIndexFunctor::ProcessStatus);
    EXPECT_EQ(quads.seen, 2);
}

TEST(TriangleWalk, ProgressEveryPrimitivesInTheSubStep)
{
    // Three full report intervals plus 5 triangles, 61448 in all; the remainder must not cause a
    // fourth report.
    const int triangles = 3 * 20481 + 5;
    std::vector<unsigned int> items = itemsFrom(0, 3 * triangles);
    KivoDefaltProgressHandler handler;
    handler.setStepCount(2);
    handler.setStep(2);
    QSignalSpy spy(&handler, &KivoDefaltProgressHandler::percentUpdate);

    TriangleIndexFunctor<CollectIndices> walker;
    walker.drawElements(4, 3 * triangles, items.data());
    EXPECT_EQ(spy.count(), 0) << "no handler, no reports";

    walker.progressHandler = &handler;
    walker.stepCount = 2;
    walker.currentStep = 2;
    walker.drawElements(4, 3 * triangles, items.data());
    ASSERT_EQ(spy.count(), 3) << "one report after every 20481 primitives";
    // First report at primitive 20481 (position 3 * 20480 of 3 * triangles items), sub-step 2
    // of 2 in step 2 of 2: 0.5 + (0.5 + 0.5 * position / items) / 2.
    const float position = 3.0f * 20480 / (3.0f * triangles);
    // The position is 61440 / 184344, about 0.333, so the overall share is about 0.8333 and rounds
    // up to 84 percent.
    const int expected = static_cast<int>(std::ceil((0.5f + (0.5f + position / 2.0f) / 2.0f) * 100.0f));
    EXPECT_EQ(spy.at(0).at(1).toInt(), expected);
}
