// The contour tracer: plane helpers, linking, loop repairs and drawing.
#include "KivoGLTest.h"
#include "KivoLoop.h"
#include "KivoSegment.h"
#include "KivoSlice.h"
#include "KivoSliceGeometry.h"
#include "KivoTriangle3D.h"

#include <QOpenGLFunctions>
#include <QtMath>

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Adds a closed contour through the given corners to the slice, linked in order.
QVector<KivoSegment*> addContour(KivoSlice& slice, const std::vector<QVector2D>& corners)
{
    QVector<KivoSegment*> contour;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        // The modulus takes the last corner back to the first, so four corners give four segments
        // and the end point isn't repeated.
        auto* segment = new KivoSegment(corners[i], corners[(i + 1) % corners.size()]);
        slice.AddSegment(segment);
        contour.append(segment);
    }
    // Linking needs a second pass because a segment's successor doesn't exist yet while the first
    // pass runs. Both directions are set, and the wrap closes the ring.
    for (int i = 0; i < contour.size(); ++i) {
        contour[i]->next = contour[(i + 1) % contour.size()];
        contour[(i + 1) % contour.size()]->previous = contour[i];
    }
    return contour;
}

KivoLoop grownLoop(KivoSegment* start, KivoSlice* slice)
{
    KivoLoop loop(start, slice);
    loop.Grow();
    return loop;
}

} // namespace

TEST(KivoSliceGeometry, pointLineCompare)
{
    const struct
    {
        QVector2D point;
        // The codes aren't symmetric about the line: 0.5 above gives -1, while 0.5 below gives 0,
        // the same as a point on the line.
        int expected;
    } cases[] = {
        {{0, 2}, -2}, {{0, 0.5f}, -1}, {{0, -0.5f}, 0}, {{0, -3}, 3}, {{5, 0}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PointLineCompare({0, 0}, {1, 0}, c.point), c.expected) << c.point.y();
}

TEST(KivoSliceGeometry, segmentIntersection)
{
    const struct
    {
        QVector2D a1, a2, b1, b2;
        bool crosses;
        QVector2D at;
    } cases[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true, {1, 1}},
        {{0, 0}, {2, 0}, {1, -1}, {1, 0}, true, {1, 0}}, // touching at an end
        {{0, 0}, {1, 0}, {2, -1}, {2, 1}, false, {}},    // beyond the first segment
        {{0, 0}, {2, 0}, {0, 1}, {2, 1}, false, {}},     // parallel
        {{0, 0}, {2, 0}, {1, 0}, {3, 0}, false, {}},     // collinear overlap
    };
    for (const auto& c : cases) {
        // No expected crossing lies at (-7, -7), so this start value shows that a miss leaves the
        // output untouched.
        QVector2D out(-7, -7);
        EXPECT_EQ(SegmentIntersection(out, c.a1, c.a2, c.b1, c.b2), c.crosses);
        EXPECT_EQ(out, c.crosses ? c.at : QVector2D(-7, -7));
    }

    KivoSlice slice(0.0, 0);
    // s and t cross at (1, 1), while u starts where s ends. The plain helper counts touching ends
    // as a crossing; the slice's test must not, or linked neighbours would seem to cross.
    KivoSegment s({0, 0}, {2, 2}), t({0, 2}, {2, 0}), u({2, 2}, {3, 0});
    QVector2D out;
    EXPECT_TRUE(slice.TestIntersection(out, &s, &t));
    EXPECT_FALSE(slice.TestIntersection(out, &s, &u)) << "sharing an end point is no crossing";
}

TEST(KivoSliceGeometry, smallHelpers)
{
    EXPECT_TRUE(IsZero(-0.001f, 0.001f));
    EXPECT_FALSE(IsZero(0.0011f, 0.001f));
    // The points are about 0.014 apart, more than the tolerance, so the match is made per axis and
    // not by distance.
    EXPECT_TRUE(PointsShare({1, 1}, {1.01f, 0.99f}, 0.01f));
    EXPECT_FLOAT_EQ(Distance2D({0, 0}, {3, 4}), 5.0f);
    EXPECT_FLOAT_EQ(Distance3D({1, 2, 3}, {1, 2, 5}), 2.0f);
    QVector3D same(2, 2, 2), differ(2, 2, 1);
    EXPECT_TRUE(VectorComponentsEqual(same));
    EXPECT_FALSE(VectorComponentsEqual(differ));
    EXPECT_FLOAT_EQ(VectorMaxComponentLength({1, -5, 3}), 5.0f);
    EXPECT_FLOAT_EQ(MinAngleBetweenVectors({1, 0, 0}, {0, 1, 0}), float(M_PI / 2));
    // The dot product is 6, outside the domain of the arc cosine; clamping it to 1 gives angle 0.
    // Inputs that aren't unit length therefore don't yield a true angle in general.
    EXPECT_FLOAT_EQ(MinAngleBetweenVectors({2, 0, 0}, {3, 0, 0}), 0.0f) << "clamped, not normalized";

    KivoSegment segment({0, 0}, {2, 0});
    EXPECT_EQ(segment.normal, QVector2D(0, 1));
    EXPECT_FALSE(segment.CorrectPointOrder());
    EXPECT_EQ(segment.p1, QVector2D(0, 0));
    // The normal now disagrees with the point order. The normal is taken as right and the end
    // points are swapped to suit it.
    segment.normal = QVector2D(0, -1);
    EXPECT_TRUE(segment.CorrectPointOrder());
    EXPECT_EQ(segment.p1, QVector2D(2, 0));
    EXPECT_EQ(segment.normal, QVector2D(0, -1)) << "the normal stays";

    KivoTriangle3D triangle;
    triangle.vertex[0] = {1, 1, 1};
    triangle.vertex[1] = {1, 1, 1};
    triangle.vertex[2] = {1, 1, 1.000001f};
    EXPECT_TRUE(triangle.IsBad());
    // Two corners still coincide here, yet the triangle passes: it is bad only when all three fall
    // together.
    triangle.vertex[2] = {2, 1, 1};
    EXPECT_FALSE(triangle.IsBad());
    triangle.vertex[1] = {1, 2, 1};
    // The edges from the first corner are (0, 1, 0) and (1, 0, 0); their cross product is (0, 0,
    // -1), so the winding decides the sign.
    triangle.UpdateNormalFromGeom();
    EXPECT_EQ(triangle.normal, QVector3D(0, 0, -1));
}

TEST(KivoSlice, segmentsAroundX)
{
    KivoSlice slice(0.0, 0);
    // The list starts with a null entry to show that the lookup clears old content, even when the
    // slice is empty.
    QVector<KivoSegment*> out{nullptr};
    slice.GetSegmentsAroundX(out, 1.0);
    EXPECT_TRUE(out.isEmpty());
    for (float x : {3.0f, 1.0f, 1.03f, 0.5f, 0.97f, 2.0f})
        slice.AddSegment(new KivoSegment({x, 0}, {x, 1}));
    // The starts were added out of order; the lookup by x is made on the sorted list.
    slice.SortSegmentsByX();
    const struct
    {
        double x;
        std::vector<float> starts;
    } cases[] = {
        {1.0, {0.5f, 0.97f, 1.0f, 1.03f}}, // from the nearest start at or below the window
        {-5.0, {}},
        {10.0, {}},
        {3.0, {2.0f, 3.0f}},
    };
    for (const auto& c : cases) {
        slice.GetSegmentsAroundX(out, c.x);
        std::vector<float> starts;
        for (KivoSegment* s : out)
            starts.push_back(s->p1.x());
        // At 10 the result is empty although 3.0 lies below, so the extra start under the window
        // isn't added for every x.
        EXPECT_EQ(starts, c.starts) << c.x;
    }
}

TEST(KivoSlice, linksWithinTheToleranceOnly)
{
    // The two gaps bracket the link tolerance: 0.02 must join and 0.05 must not.
    for (float gap : {0.02f, 0.05f}) {
        KivoSlice slice(0.0, 0);
        auto* s = new KivoSegment({0, 0}, {1, 0});
        auto* t = new KivoSegment({1 + gap, 0}, {1 + gap, 1});
        auto* farther = new KivoSegment({1.025f, 0}, {1.025f, 2});
        // Adding t before s keeps insertion order from hinting at the link.
        slice.AddSegment(t);
        slice.AddSegment(s);
        if (gap < 0.03f)
            slice.AddSegment(farther);
        slice.SortSegmentsByX();
        slice.ConnectSegmentNeighbors();
        if (gap < 0.03f) {
            EXPECT_EQ(s->next, t) << "the nearest start wins";
            EXPECT_EQ(t->previous, s);
            // Linking also closes the gap, so the joined ends become exactly equal.
            EXPECT_EQ(s->p2, t->p1);
            EXPECT_EQ(farther->previous, nullptr);
        } else {
            // In this round the segment was never handed to the slice, so the test has to free it.
            delete farther;
            EXPECT_EQ(s->next, nullptr);
            EXPECT_EQ(s->p2, QVector2D(1, 0));
        }
    }
}

TEST(KivoLoop, growsClosedOrSealed)
{
    KivoSlice slice(0.0, 0);
    auto square = addContour(slice, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // Growing from the third segment makes the polygon start at that segment's first point, (1,
    // 1).
    KivoLoop loop = grownLoop(square[2], &slice);
    EXPECT_EQ(loop.segmentCount, 4u);
    EXPECT_TRUE(loop.closed);
    EXPECT_FALSE(loop.sealed);
    loop.formPolygon();
    EXPECT_EQ(loop.polygon, (QVector<QVector2D>{{1, 1}, {0, 1}, {0, 0}, {1, 0}}));

    // An open chain is sealed with a new segment back to its start.
    auto open = addContour(slice, {{5, 0}, {6, 0}, {6, 1}});
    // Cutting both links between the last and first segments leaves a chain. Growing from its
    // middle must walk back to find the origin.
    open[2]->next = nullptr;
    open[0]->previous = nullptr;
    KivoLoop chain = grownLoop(open[1], &slice);
    EXPECT_EQ(chain.origin, open[0]);
    EXPECT_TRUE(chain.closed && chain.sealed);
    ASSERT_EQ(chain.segmentCount, 4u);
    // The chain's last segment already ends at (5, 0), so the sealing segment has zero length.
    EXPECT_EQ(chain.segments.last()->p1, QVector2D(5, 0));
    EXPECT_EQ(chain.segments.last()->p2, QVector2D(5, 0));
    // Four from the square, three from the chain and the sealing one, which the slice receives as
    // well.
    EXPECT_EQ(slice.segments.size(), 8);
    chain.Destroy();
    EXPECT_EQ(chain.segmentCount, 0u);
    EXPECT_EQ(open[0]->loop, nullptr);
}

TEST(KivoLoop, simplifyAndThrowoutNeedFourSegments)
{
    KivoSlice slice(0.0, 0);
    auto triangle = addContour(slice, {{0, 0}, {0.0005f, 0}, {0.0005f, 0.0005f}});
    KivoLoop small = grownLoop(triangle[0], &slice);
    small.Simplify();
    EXPECT_EQ(small.segmentCount, 3u);
    EXPECT_FALSE(small.ThrowoutSmallestSegment());
    EXPECT_EQ(small.segmentCount, 3u);

    auto tiny = addContour(slice, {{5, 5}, {5.0005f, 5}, {5.0005f, 5.0005f}, {5, 5.0005f}});
    KivoLoop four = grownLoop(tiny[0], &slice);
    four.Simplify();
    // Four segments are the condition to start, not a floor for the result: this loop ends with
    // two.
    EXPECT_EQ(four.segmentCount, 2u);
    EXPECT_EQ(four.segments.size(), 2);

    auto square = addContour(slice, {{10, 0}, {14, 0}, {14, 1}, {10, 1}});
    KivoLoop loop = grownLoop(square[0], &slice);
    EXPECT_TRUE(loop.ThrowoutSmallestSegment());
    EXPECT_EQ(loop.segmentCount, 3u);
    EXPECT_FALSE(loop.segments.contains(square[1])) << "the first of the two shortest goes";
    // The neighbours are linked to each other around the dropped segment, keeping the ring whole.
    EXPECT_EQ(square[0]->next, square[2]);
    EXPECT_EQ(square[2]->previous, square[0]);
}

TEST(KivoLoop, doubleBackIsMerged)
{
    KivoSlice slice(0.0, 0);
    // (2,0) -> (3,0) -> back to (2.5,0): the return leg doubles back on the outgoing one.
    auto contour = addContour(slice, {{0, 0}, {2, 0}, {3, 0}, {2.5f, 0}, {2, 2}, {0, 2}});
    KivoLoop loop = grownLoop(contour[0], &slice);
    ASSERT_EQ(loop.segmentCount, 6u);
    EXPECT_EQ(loop.CorrectDoubleBacks(), 1);
    EXPECT_EQ(loop.segmentCount, 5u);
    // The outgoing leg takes over the end of the return leg and becomes (2, 0) to (2.5, 0), then
    // links past it.
    EXPECT_EQ(contour[1]->p2, QVector2D(2.5f, 0));
    EXPECT_EQ(contour[1]->next, contour[3]);
    EXPECT_EQ(contour[3]->previous, contour[1]);
    EXPECT_FALSE(contour[2]->removed);
}

TEST(KivoLoop, figureEightSplitsIntoTwoLoops)
{
    KivoSlice slice(0.0, 0);
    // The first and third segments cross at (1, 1), where the split has to happen.
    auto eight = addContour(slice, {{0, 0}, {2, 2}, {2, 0}, {0, 2}});
    KivoLoop loop = grownLoop(eight[0], &slice);
    ASSERT_EQ(loop.segmentCount, 4u);
    EXPECT_TRUE(loop.AttemptSplitUp(&slice));
    // Each of the two crossing segments is cut in two, so four become six.
    EXPECT_EQ(slice.segments.size(), 6);
    // The grown loop keeps one half and the slice receives the other. The test never added the
    // first loop itself, hence one.
    ASSERT_EQ(slice.loops.size(), 1);
    EXPECT_EQ(loop.segmentCount + slice.loops.first().segmentCount, 6u);
    EXPECT_EQ(loop.segmentCount, std::uint32_t(loop.segments.size()));
    for (KivoSegment* s : loop.segments)
        EXPECT_FALSE(slice.loops.first().segments.contains(s));
    // Each half is closed on itself.
    for (const QVector<KivoSegment*>* half : {&loop.segments, &slice.loops.first().segments}) {
        for (KivoSegment* s : *half) {
            ASSERT_NE(s->next, nullptr);
            EXPECT_TRUE(half->contains(s->next));
            EXPECT_EQ(s->p2, s->next->p1);
        }
    }

    KivoSlice other(0.0, 0);
    auto square = addContour(other, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    KivoLoop plain = grownLoop(square[0], &other);
    EXPECT_FALSE(plain.AttemptSplitUp(&other));
}

class KivoSliceRender : public KivoTest::GLTest
{
};

TEST_F(KivoSliceRender, loopTrianglesAddUp)
{
    KivoSlice slice(0.0, 0);
    auto square = addContour(slice, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
    // This loop is never grown; its triangles are filled in by hand to test drawing alone.
    slice.loops.append(KivoLoop(square[0], &slice));
    // The left half twice, the right half once: additive blending brightens the overlap.
    slice.loops.first().triangles = {{-1, -1}, {0, -1}, {0, 1}, {-1, -1}, {0, 1}, {-1, 1}, {0, -1}, {1, -1}, {1, 1}};
    slice.loops.append(KivoLoop(square[1], &slice));
    slice.loops.last().triangles = {{-1, -1}, {0, -1}, {0, 1}, {-1, -1}, {0, 1}, {-1, 1}};
    clear(QVector4D(0, 0, 0, 1));
    // With identity matrices the coordinates are clip coordinates, so the square from -1 to 1
    // fills the viewport.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // 0.4 * 255 = 102 for one layer and 204 for two, which stays under 255 so the sum isn't cut
    // off.
    glColor3f(0.4f, 0.4f, 0.4f);
    slice.Render();
    glFinish();
    const QColor left = pixel(size / 4, size / 4);
    // The right half is covered only below the diagonal from (0, -1) to (1, 1), so the sample has
    // to lie there.
    const QColor right = pixel(3 * size / 4, size / 4);
    EXPECT_NEAR(left.red(), 204, 3);
    EXPECT_NEAR(right.red(), 102, 3);
    glDisable(GL_BLEND);
}
