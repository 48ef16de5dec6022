// The base outline in every style and the slab built over it.
#include "KivoDirector.h"
#include "KivoSupportBaseBuilder.h"
#include "KivoSupportData.h"
#include "SupportMeshChecks.h"

#include <gtest/gtest.h>

#include <limits>

using namespace SupportTest;

namespace {

const auto kLinear = KivoSupportParam::BASE_STYLE_LINEAR;
const auto kTriangular = KivoSupportParam::BASE_STYLE_TRIANGULAR;
const auto kFull = KivoSupportParam::BASE_STYLE_FULL;

// Sets everything but the style, which buildSubface and buildRaftFace take as an argument. A build
// through the director needs setBaseType as well.
KivoSupportBaseBuilder builder(const QVector<QVector3D>& points, float radius = 0.5f, float thickness = 1.0f)
{
    KivoSupportBaseBuilder b;
    b.setPoints(points);
    b.setRadius(radius);
    b.setThickness(thickness);
    return b;
}

// Takes the full path through the director, with the default thickness of 1. The style and the
// target mesh must be set before the director starts.
QSharedPointer<KivoSupportData> mesh(const QVector<QVector3D>& points, KivoSupportParam::BaseStyle style,
                                     float radius = 0.5f)
{
    KivoSupportBaseBuilder b = builder(points, radius);
    b.setBaseType(style);
    auto data = QSharedPointer<KivoSupportData>::create();
    b.setSupportData(data);
    return KivoDirector(&b).StartMakeSupport(KivoSupportParam::SUPPORT_SHAPE_PLUS);
}

// An outline nests parts, their contours and the contours' points. The box spans all of them,
// holes included.
KivoBoundingBoxf outlineBox(const KivoSupportBaseBuilder::Outline& outline)
{
    KivoBoundingBoxf box;
    for (const auto& part : outline)
        for (const auto& contour : part)
            for (const QVector3D& p : contour)
                box.expandBy(p);
    return box;
}

// Counts outer contours and holes together, so one part with one hole gives 2.
int contours(const KivoSupportBaseBuilder::Outline& outline)
{
    int n = 0;
    for (const auto& part : outline)
        n += part.size();
    return n;
}

// Feet along the x axis from 0, the last one at spacing * (feet - 1): five feet 2.5 apart end at
// 10.
QVector<QVector3D> row(int feet, float spacing)
{
    QVector<QVector3D> points;
    for (int i = 0; i < feet; ++i)
        points.append(QVector3D(spacing * float(i), 0, 0));
    return points;
}

} // namespace

TEST(SupportBaseBuilder, EmptyMeshes)
{
    struct Case
    {
        const char* title;
        QVector<QVector3D> points;
        KivoSupportParam::BaseStyle style;
        float radius;
    };
    const Case cases[] = {
        {"no points", {}, kLinear, 0.5f},
        {"Point style", {{0, 0, 0}, {5, 0, 0}, {0, 5, 0}}, KivoSupportParam::BASE_STYLE_POINT, 0.5f},
        {"unknown style", {{0, 0, 0}, {5, 0, 0}}, KivoSupportParam::BaseStyle(9), 0.5f},
        {"radius 0", {{0, 0, 0}, {5, 0, 0}, {0, 5, 0}}, kFull, 0.0f},
        {"negative radius", {{0, 0, 0}}, kLinear, -1.0f},
    };
    for (const Case& c : cases) {
        const auto m = mesh(c.points, c.style, c.radius);
        // Nothing to build still means a mesh object, not null. A missing vertex array and an
        // empty one both count as empty.
        ASSERT_TRUE(m) << c.title;
        EXPECT_TRUE(!m->getVertexArray() || m->getVertexArray()->isEmpty()) << c.title << ": empty mesh";
    }
}

TEST(SupportBaseBuilder, RefusesInputTheOutlineCannotHold)
{
    // Coordinates become whole hundredths of a millimetre in 32 bits: NaN, infinities and values
    // past that range have no such form and must leave the base empty, in every style.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* title;
        QVector<QVector3D> points;
        float radius;
        float thickness;
    };
    // The 32-bit limit is 2147483647 hundredths, about 21.47 million mm. The foot at 2.2e7 mm
    // would need 2200000000 and is just past it.
    const Case cases[] = {
        {"NaN foot", {{0, 0, 0}, {nan, 5, 0}, {0, 5, 0}}, 0.5f, 1.0f},
        {"NaN foot alone", {{nan, nan, 0}}, 0.5f, 1.0f},
        {"infinite foot", {{0, 0, 0}, {5, 0, 0}, {0, -inf, 0}}, 0.5f, 1.0f},
        {"foot at 1e30", {{0, 0, 0}, {1e30f, 0, 0}, {0, 5, 0}}, 0.5f, 1.0f},
        {"two feet at 1e30", {{-1e30f, 0, 0}, {1e30f, 0, 0}}, 0.5f, 1.0f},
        {"foot just past 32 bits", {{0, 0, 0}, {0, 2.2e7f, 0}}, 0.5f, 1.0f},
        {"NaN radius", {{0, 0, 0}, {5, 0, 0}, {0, 5, 0}}, nan, 1.0f},
        {"infinite radius", {{0, 0, 0}, {5, 0, 0}, {0, 5, 0}}, inf, 1.0f},
        {"radius 1e30", {{0, 0, 0}, {5, 0, 0}}, 1e30f, 1.0f},
        {"NaN thickness", {{0, 0, 0}, {5, 0, 0}, {0, 5, 0}}, 0.5f, nan},
        {"infinite thickness", {{0, 0, 0}, {5, 0, 0}, {0, 5, 0}}, 0.5f, inf},
    };
    for (const Case& c : cases) {
        for (KivoSupportParam::BaseStyle style : {kLinear, kTriangular, kFull}) {
            KivoSupportBaseBuilder b = builder(c.points, c.radius, c.thickness);
            b.setBaseType(style);
            // The outline and the finished mesh are checked separately, so a bad value must
            // already be stopped in buildSubface. This holds for the thickness too, although the
            // outline is flat.
            EXPECT_TRUE(b.buildSubface(style).isEmpty()) << c.title << ", style " << style;
            auto data = QSharedPointer<KivoSupportData>::create();
            b.setSupportData(data);
            const auto m = KivoDirector(&b).StartMakeSupport(KivoSupportParam::SUPPORT_SHAPE_PLUS);
            ASSERT_TRUE(m) << c.title;
            EXPECT_TRUE(!m->getVertexArray() || m->getVertexArray()->isEmpty())
                << c.title << ", style " << style << ": refused, empty mesh";
        }
    }
    // Far but representable feet still make a base.
    KivoSupportBaseBuilder far = builder({{1e5f, 0, 0}, {1e5f + 5, 0, 0}});
    // 1e5 mm is 1e7 hundredths, well inside the range, and a float still keeps the 5 mm between
    // the feet at that distance.
    EXPECT_FALSE(far.buildSubface(kLinear).isEmpty());
}

TEST(SupportBaseBuilder, OutlinesOfOneTwoAndARowOfFeet)
{
    const float r = 0.5f;
    KivoSupportBaseBuilder one = builder({{3, 4, 0}}, r);
    const auto disc = one.buildSubface(kLinear);
    ASSERT_EQ(disc.size(), 1);
    const KivoBoundingBoxf d = outlineBox(disc);
    // With r = 0.5 the reach is 1.1, so the disc around (3, 4) ends near x = 4.1 on the right and
    // y = 2.9 at the bottom.
    EXPECT_NEAR(d.max.x() - 3.0f, 2 * r + 0.1f, 0.02f) << "a disc of about 2r + 0.1 mm";
    EXPECT_NEAR(4.0f - d.min.y(), 2 * r + 0.1f, 0.02f);

    KivoSupportBaseBuilder two = builder({{0, 0, 0}, {10, 0, 0}}, r);
    const KivoBoundingBoxf s = outlineBox(two.buildSubface(kLinear));
    // The reach of 2r = 1 is added to a rectangle from 0 to 10 in x and 0.2 to either side in y: x
    // runs from -1 to 11, and y goes up to 1.2.
    EXPECT_NEAR(s.min.x(), -2 * r, 0.01f) << "a stadium reaching 2r beyond the ends";
    EXPECT_NEAR(s.max.x(), 10 + 2 * r, 0.01f);
    EXPECT_NEAR(s.max.y(), 0.2f + 2 * r, 0.01f) << "around a 0.4 mm wide rectangle";

    KivoSupportBaseBuilder five = builder(row(5, 2.5f), r);
    const auto fiveOutline = five.buildSubface(kLinear);
    const KivoBoundingBoxf f = outlineBox(fiveOutline);
    EXPECT_EQ(contours(fiveOutline), 1) << "five feet in a row: one stadium";
    EXPECT_NEAR(f.min.x(), -2 * r, 0.01f);
    EXPECT_NEAR(f.max.x(), 10 + 2 * r, 0.01f);

    // The outermost feet, 10 and -10, are second and fourth in the list. Taking the first and last
    // foot as the ends would miss the stretch from 0 to 10.
    KivoSupportBaseBuilder shuffled = builder({{0, 0, 0}, {10, 0, 0}, {1, 0, 0}, {-10, 0, 0}}, r);
    const KivoBoundingBoxf sh = outlineBox(shuffled.buildSubface(kLinear));
    EXPECT_NEAR(sh.min.x(), -10 - 2 * r, 0.01f) << "the extreme feet along the line are kept";
    EXPECT_NEAR(sh.max.x(), 10 + 2 * r, 0.01f);
}

TEST(SupportBaseBuilder, TriangleOutlinesWithAndWithoutHoles)
{
    const QVector<QVector3D> feet = {{0, 0, 0}, {20, 0, 0}, {10, 17, 0}};
    KivoSupportBaseBuilder b = builder(feet, 0.5f);
    const auto triangular = b.buildSubface(kTriangular);
    ASSERT_EQ(triangular.size(), 1);
    // Within a part, the first contour is the outer one and any further contour is a hole, so 2
    // means one hole.
    EXPECT_EQ(triangular.first().size(), 2) << "three bands around a hole";
    const auto full = b.buildSubface(kFull);
    ASSERT_EQ(full.size(), 1);
    EXPECT_EQ(full.first().size(), 1) << "Full keeps only the outer contour";
    const auto linear = b.buildSubface(kLinear);
    EXPECT_EQ(contours(linear), 1) << "Linear: two bands, no hole";

    // Equilateral feet whose bands leave a hole of about 0.0018 mm² (side 3.53 mm), which is
    // dropped, and of about 0.12 mm² (side 4 mm), which stays.
    for (const auto& c : {std::make_pair(3.53f, 1), std::make_pair(4.0f, 2)}) {
        const float side = c.first;
        // Bands reach 2r = 1 mm to each side, so each side of the hole moves in by 1 mm and its
        // length is side - 2 * sqrt(3). That leaves about 0.066 mm for 3.53 and 0.536 mm for 4,
        // and sqrt(3) / 4 times the square gives the areas above.
        KivoSupportBaseBuilder small = builder({{0, 0, 0}, {side, 0, 0}, {side / 2, side * 0.8660254f, 0}}, 0.5f);
        EXPECT_EQ(contours(small.buildSubface(kTriangular)), c.second) << "side " << side;
    }

    // The groups are 57 mm apart. A band across that gap would merge them into a single part.
    KivoSupportBaseBuilder apart = builder({{0, 0, 0}, {3, 0, 0}, {0, 3, 0}, {60, 0, 0}, {63, 0, 0}, {60, 3, 0}});
    EXPECT_EQ(apart.buildSubface(kTriangular).size(), 2) << "two groups far apart: two parts";
}

TEST(SupportBaseBuilder, SlabLayout)
{
    const float t = 1.0f;
    for (auto style : {kLinear, kTriangular}) {
        KivoSupportBaseBuilder b = builder({{3, 4, 0}}, 0.5f, t);
        const auto outline = b.buildSubface(style);
        ASSERT_EQ(outline.size(), 1);
        // The number of points in the only contour, from which all counts below follow. The rings
        // are stored one after another: bottom from 0, top from c, then for the triangular style
        // rim A from 2c and rim B from 3c.
        const int c = outline.first().first().size();
        auto vertices = QSharedPointer<QVector<QVector3D>>::create();
        auto indices = QSharedPointer<QVector<unsigned int>>::create();
        b.buildRaftFace(outline, style, vertices, indices);
        const int triangleCount = indices->size() / 3;
        const int faceTriangles = c - 2; // a simple convex polygon's tessellation
        if (style == kLinear) {
            EXPECT_EQ(vertices->size(), 2 * c) << "bottom and top rings";
            // Two faces and a wall of two triangles per contour edge. A contour of 20 points would
            // give 18 + 18 + 40 = 76.
            EXPECT_EQ(triangleCount, 2 * faceTriangles + 2 * c) << "T + T + 2c";
        } else {
            EXPECT_EQ(vertices->size(), 4 * c) << "plus the two rim rings";
            // The two rims split the wall into three bands of two triangles per edge. With 20
            // points that makes 36 + 120 = 156.
            EXPECT_EQ(triangleCount, 2 * faceTriangles + 3 * 2 * c) << "3 x 2L outer-wall triangles";
            EXPECT_FLOAT_EQ(vertices->at(2 * c).z(), 0.5f * t) << "rim ring A at half height";
            EXPECT_FLOAT_EQ(vertices->at(3 * c).z(), 0.75f * t);
        }
        EXPECT_FLOAT_EQ(vertices->at(c).z(), t) << "the top ring at the thickness";
    }

    KivoSupportBaseBuilder twoParts = builder({{0, 0, 0}, {3, 0, 0}, {0, 3, 0}, {60, 0, 0}, {63, 0, 0}, {60, 3, 0}});
    const auto outline = twoParts.buildSubface(kLinear);
    ASSERT_EQ(outline.size(), 2);
    auto vertices = QSharedPointer<QVector<QVector3D>>::create();
    auto indices = QSharedPointer<QVector<unsigned int>>::create();
    // Both calls append to the same arrays, so the second must offset its indices by the vertices
    // already present.
    twoParts.buildRaftFace({outline.first()}, kLinear, vertices, indices);
    const unsigned int firstCount = unsigned(vertices->size());
    const int firstIndices = indices->size();
    twoParts.buildRaftFace({outline.last()}, kLinear, vertices, indices);
    // Starts at the largest unsigned value, so that the first index compared replaces it.
    unsigned int lowest = ~0u;
    for (int i = firstIndices; i < indices->size(); ++i)
        lowest = std::min(lowest, indices->at(i));
    // A lower value would reach into the first part's vertices; a higher one would mean a wrong
    // offset.
    EXPECT_EQ(lowest, firstCount) << "the second part's indices start at the first part's vertex count";
}

TEST(SupportBaseBuilder, FinishedSlabsAreClosedInEveryStyle)
{
    // Six feet close together and one far to the right, at x = 40.
    const QVector<QVector3D> feet = {{0, 0, 0}, {8, 0, 0}, {16, 1, 0}, {2, 7, 0}, {10, 8, 0}, {15, 9, 0}, {40, 3, 0}};
    for (auto style : {kLinear, kTriangular, kFull}) {
        const auto m = mesh(feet, style);
        ASSERT_TRUE(m && m->getVertexArray() && !m->getVertexArray()->isEmpty()) << int(style);
        EXPECT_EQ(openHalfEdges(*m), 0) << "style " << int(style) << ": every half edge has a twin";
        EXPECT_GT(signedVolume(*m), 0.0) << "style " << int(style) << ": faces outward";
        const KivoBoundingBoxf b = box(*m);
        // Only the height is compared, so the level on which the finished slab rests is left open.
        EXPECT_NEAR(b.max.z() - b.min.z(), 1.0f, 1e-4f) << "the slab is the thickness high";
    }
}

TEST(SupportBaseBuilder, AddedTessellatorVerticesReachTheTopRing)
{
    // A hole crossing its outer contour makes GLU add vertices at the crossings; they must be
    // copied into the top ring so that every index stays inside the part.
    const KivoSupportBaseBuilder::Outline outline = {
        {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, {{5, -2, 0}, {-2, 5, 0}, {5, 12, 0}, {12, 5, 0}}}};
    // The second contour is the diamond |x - 5| + |y - 5| = 7. It cuts each side of the square
    // twice, for example the bottom at x = 3 and x = 7, so there are eight crossings that are not
    // input points.
    for (auto style : {kLinear, kTriangular}) {
        // The builder needs no feet, because the outline is passed in directly.
        KivoSupportBaseBuilder b = builder({}, 0.5f, 2.0f);
        auto vertices = QSharedPointer<QVector<QVector3D>>::create();
        auto indices = QSharedPointer<QVector<unsigned int>>::create();
        b.buildRaftFace(outline, style, vertices, indices);
        // Rim rings follow the outer contour only: two rings of its 4 points, and none in the
        // linear style.
        const int rims = style == kLinear ? 0 : 2 * 4;
        const int ringVertices = vertices->size() - rims;
        // The two contours have 8 points, so bottom and top take 16 vertices without additions.
        // More than that proves that the tessellator added some.
        ASSERT_GT(ringVertices, 2 * 8) << "the crossings added vertices";
        ASSERT_EQ(ringVertices % 2, 0);
        // Added vertices belong to the bottom half too, so the top copy of vertex i lies at half +
        // i and not at 8 + i.
        const int half = ringVertices / 2;
        for (int i = 0; i < half; ++i) {
            EXPECT_EQ(vertices->at(i).z(), 0.0f);
            EXPECT_EQ(vertices->at(half + i), QVector3D(vertices->at(i).x(), vertices->at(i).y(), 2.0f))
                << "top copy of vertex " << i;
        }
        for (unsigned int i : *indices)
            ASSERT_LT(int(i), vertices->size()) << "style " << int(style);
    }
}

TEST(SupportBaseBuilder, TouchingContoursKeepIndicesInside)
{
    // Bands whose holes touch the outer contour make GLU add vertices; every index must stay
    // inside the vertex array and the finished slab stays usable.
    const QVector<QVector3D> feet = {{0, 0, 0}, {4, 0, 0}, {2, 3.4f, 0}, {6, 3.4f, 0}, {8, 0, 0}, {4, 6.8f, 0}};
    for (auto style : {kLinear, kTriangular, kFull}) {
        // Neighbouring feet are about 4 mm apart and bands reach 2r to each side. In the
        // triangular style the holes shrink from a side of about 1.9 mm at 0.3 to 0.9 mm at 0.45,
        // and close at 0.6.
        for (float radius : {0.3f, 0.45f, 0.6f}) {
            KivoSupportBaseBuilder b = builder(feet, radius);
            auto vertices = QSharedPointer<QVector<QVector3D>>::create();
            auto indices = QSharedPointer<QVector<unsigned int>>::create();
            // The outline goes straight into buildRaftFace, so the indices are checked as they are
            // written, before the director's path could change the mesh.
            b.buildRaftFace(b.buildSubface(style), style, vertices, indices);
            for (unsigned int i : *indices)
                ASSERT_LT(int(i), vertices->size()) << "style " << int(style) << " radius " << radius;
        }
    }
}
