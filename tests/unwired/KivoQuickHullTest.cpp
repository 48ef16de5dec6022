// Convex hull vertices of point clouds, checked against the cloud by brute force.
#include "KivoHullMeshBuilder.h"
#include "KivoQuickHull.h"

#include <QVector3D>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Bits 0, 1 and 2 of the index give X, Y and Z, so corner 3 is (1, 1, 0) and corner 6 is (0, 1,
// 1).
std::vector<QVector3D> cubeCorners()
{
    std::vector<QVector3D> corners;
    for (int i = 0; i < 8; ++i)
        corners.emplace_back(i & 1, (i >> 1) & 1, (i >> 2) & 1);
    return corners;
}

// Takes no tolerance, because a hull vertex has to be one of the input points itself and not a
// recomputed position.
bool contains(const std::vector<QVector3D>& points, const QVector3D& point)
{
    return std::find(points.begin(), points.end(), point) != points.end();
}

// Every input point lies inside or on every live face, every face's corners are in the result,
// and every result point is an input point that is a corner of some face.
void expectHull(const KivoQuickHull& hull, const std::vector<QVector3D>& input, const std::vector<QVector3D>& result)
{
    const auto& mesh = hull.mesh();
    std::vector<QVector3D> corners;
    for (const auto& face : mesh.faces) {
        // Disabled faces keep their place in the list, so they have to be skipped; only live ones
        // bound the hull.
        if (face.isDisabled())
            continue;
        const auto v = mesh.getVertexIndicesOfFace(face);
        // The face indices refer to the input, so the cloud passed in must be the one the hull was
        // built from. This normal points outwards when the corners run counterclockwise seen from
        // outside; a face wound the other way would fail the check below.
        const QVector3D n = QVector3D::crossProduct(input[v[0]] - input[v[2]], input[v[1]] - input[v[2]]).normalized();
        // With a unit normal the dot product is the signed distance from the face's plane, and the
        // 1e-4 allows for rounding in points that lie on it.
        for (const QVector3D& p : input)
            ASSERT_LE(QVector3D::dotProduct(n, p - input[v[0]]), 1e-4f) << "point outside the hull";
        for (std::uint32_t i : v)
            corners.push_back(input[i]);
    }
    for (const QVector3D& p : result) {
        EXPECT_TRUE(contains(input, p));
        EXPECT_TRUE(contains(corners, p));
        // Faces share corners, and the input may repeat a point, yet each position may appear in
        // the result only once.
        EXPECT_EQ(std::count(result.begin(), result.end(), p), 1);
    }
    for (const QVector3D& c : corners)
        EXPECT_TRUE(contains(result, c));
}

} // namespace

TEST(KivoHullMeshBuilder, tetrahedronTableAndFreeLists)
{
    // The arguments are point indices, chosen unlike the face and half-edge numbers so that a
    // mix-up shows. Four triangles with three half-edges each make 12.
    KivoHullMeshBuilder mesh(10, 11, 12, 13);
    ASSERT_EQ(mesh.halfEdges.size(), 12u);
    ASSERT_EQ(mesh.faces.size(), 4u);
    const std::array<std::uint32_t, 3> cycles[] = {{11, 12, 10}, {12, 13, 10}, {10, 13, 11}, {11, 13, 12}};
    for (std::uint32_t f = 0; f < 4; ++f) {
        // Face f starts at half-edge 3 * f, so face 2 owns 6, 7 and 8.
        EXPECT_EQ(mesh.faces[f].halfEdge, 3 * f);
        EXPECT_EQ(mesh.getVertexIndicesOfFace(mesh.faces[f]), cycles[f]);
    }
    for (std::uint32_t h = 0; h < 12; ++h) {
        const auto& edge = mesh.halfEdges[h];
        EXPECT_EQ(mesh.halfEdges[edge.opposite].opposite, h);
        // In a triangle, three steps along next lead back to the start, which also makes next of
        // next the predecessor. The predecessor's vertex is where this half-edge begins.
        EXPECT_EQ(mesh.halfEdges[mesh.halfEdges[edge.next].next].next, h);
        EXPECT_EQ(mesh.halfEdges[mesh.halfEdges[edge.next].next].vertex, mesh.halfEdges[edge.opposite].vertex)
            << "an edge starts where its opposite ends";
    }

    mesh.faces[2].outsidePoints = std::make_unique<std::vector<std::uint32_t>>(1, 7u);
    mesh.faces[2].farthestDistance = 3.0f;
    // Disabling a face hands its outside points over to the caller, who then owns them; here that
    // is the single index 7.
    auto points = mesh.disableFace(2);
    ASSERT_TRUE(points);
    EXPECT_EQ(*points, std::vector<std::uint32_t>{7});
    mesh.disableFace(1);
    // Freed slots are reused last in, first out: 2 and then 1 were disabled, so 1 comes back
    // first, then 2. With none left, the list grows from four faces and gives 4.
    EXPECT_EQ(mesh.addFace(), 1u);
    EXPECT_EQ(mesh.addFace(), 2u);
    // A reused face must not keep the distance of 3 set above, or it would start with a value from
    // its former life.
    EXPECT_EQ(mesh.faces[2].farthestDistance, 0.0f);
    EXPECT_EQ(mesh.addFace(), 4u);
    mesh.disableHalfEdge(5);
    EXPECT_EQ(mesh.halfEdges[5].vertex, KivoHullMeshBuilder::kDisabled);
    // Half-edges follow the same scheme: the freed 5 comes back first, then the list of 12 grows
    // and gives 12.
    EXPECT_EQ(mesh.addHalfEdge(), 5u);
    EXPECT_EQ(mesh.addHalfEdge(), 12u);
}

TEST(KivoQuickHull, cubeWithInnerAndRepeatedPointsGivesItsCorners)
{
    std::vector<QVector3D> points = cubeCorners();
    points.emplace_back(0.5f, 0.5f, 0.5f);
    points.emplace_back(0.25f, 0.75f, 0.1f);
    points.emplace_back(0.5f, 0.5f, 0.0f); // on a face
    // Repeats corners 3 and 6 under the new indices 11 and 12; the result must still hold eight
    // points and no second copy.
    points.push_back(points[3]);
    points.push_back(points[6]);
    KivoQuickHull hull;
    const auto result = hull.getConvexHull(points, true);
    ASSERT_EQ(result.size(), 8u);
    for (const QVector3D& corner : cubeCorners())
        EXPECT_TRUE(contains(result, corner));
    expectHull(hull, points, result);
}

TEST(KivoQuickHull, lowestIndexWinsExtremeTies)
{
    KivoQuickHull hull;
    const std::vector<QVector3D> points{{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 1}, {2, 1, 1}};
    hull.buildMesh(points, false);
    const auto extremes = hull.getExtremeValues();
    // Entries 0 and 1 are the points with the largest and smallest X, 2 the one with the largest Y
    // and 4 the one with the largest Z. Points 1, 2 and 4 share X = 2, so 1 wins; points 3 and 4
    // share Z = 1, so 3 wins.
    EXPECT_EQ(extremes[0], 1u);
    EXPECT_EQ(extremes[1], 0u);
    EXPECT_EQ(extremes[2], 2u);
    EXPECT_EQ(extremes[4], 3u);
    // The scale of 2 matches the largest coordinate in the cloud, the X of point 1.
    EXPECT_FLOAT_EQ(hull.getScale(extremes), 2.0f);
}

TEST(KivoQuickHull, degenerateCloudsGiveNothing)
{
    // No points, one, three, points on a line, points in a plane and one point repeated: none of
    // these has four points that span a volume, which a first tetrahedron needs.
    const std::vector<std::vector<QVector3D>> cases{
        {},
        {{1, 2, 3}},
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {5, 5, 5}},
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0.5f, 0.2f, 0}},
        {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        KivoQuickHull hull;
        EXPECT_TRUE(hull.buildMesh(cases[i], false).empty());
        // The mesh has to be empty too, so that no half-built faces are left for a caller to read.
        EXPECT_TRUE(hull.mesh().faces.empty());
    }
}

TEST(KivoQuickHull, randomCloudsPassTheBruteForceCheck)
{
    std::mt19937 random(64);
    std::uniform_real_distribution<float> coordinate(-10.0f, 10.0f);
    // Using one object for all rounds checks that buildMesh drops what the previous cloud left
    // behind.
    KivoQuickHull hull; // reused on purpose
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        std::vector<QVector3D> points;
        // Grows from 20 points in round 0 to 20 + 11 * 40 = 460 in the last one.
        const int count = 20 + round * 40;
        for (int i = 0; i < count; ++i) {
            // In the sphere rounds a point nearer than 0.1 to the origin stays where it is, which
            // keeps very short vectors out of the normalization.
            QVector3D p(coordinate(random), coordinate(random), coordinate(random));
            // Every other round the points lie on a sphere: all of them are hull vertices.
            if (round % 2 == 1 && p.length() > 0.1f)
                p = p.normalized() * 5.0f;
            points.push_back(p);
        }
        const auto result = hull.buildMesh(points, false);
        // Four is the smallest number of vertices a solid hull can have, so an empty result fails
        // here before the detailed check, which would find nothing to complain about.
        ASSERT_GE(result.size(), 4u);
        expectHull(hull, points, result);
    }
}
