// The OBJ reader: face index forms, continuation lines, quad and polygon cuts, the orientation
// vote, and what it does with indices that name no vertex.
#include "KivoLogCapture.h"
#include "KivoOBJParser.h"
#include "KivoTextScanner.h"
#include "ReaderFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>

using namespace ReaderFixtures;

namespace {

// loadOBJ and trianglateMesh only (no orientation vote), on an in-memory file.
struct Steps
{
    QVector<QVector3D> vertices;
    KivoOBJParser::FaceList faces;
    QVector<unsigned int> indices;
};

Steps runSteps(QByteArray text)
{
    QBuffer buffer(&text);
    KivoReadControl control(QStringLiteral("memory"), nullptr, nullptr);
    KivoOBJParser parser(control);
    Steps steps;
    parser.loadOBJ(buffer, steps.vertices, steps.faces);
    parser.trianglateMesh(steps.faces, steps.vertices, steps.indices);
    return steps;
}

std::vector<quint32> faceOf(const Steps& steps, std::size_t face)
{
    const quint32* f = steps.faces.face(face);
    return std::vector<quint32>(f, f + steps.faces.cornerCount(face));
}

const QByteArray kFourVertices = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n";

} // namespace

struct IndexFormCase
{
    const char* faceLine;
    std::vector<quint32> corners;
};

class KivoOBJIndexForms : public testing::TestWithParam<IndexFormCase>
{
};

TEST_P(KivoOBJIndexForms, resolveToZeroBasedVertices)
{
    const Steps steps = runSteps(kFourVertices + GetParam().faceLine + "\n");
    ASSERT_EQ(steps.faces.size(), 1u) << GetParam().faceLine;
    EXPECT_EQ(faceOf(steps, 0), GetParam().corners) << GetParam().faceLine;
}

INSTANTIATE_TEST_SUITE_P(Cases, KivoOBJIndexForms,
                         testing::Values(IndexFormCase{"f 1 2 3", {0, 1, 2}},
                                         IndexFormCase{"f 1/1/1 2/2/2 3/3/3", {0, 1, 2}},
                                         IndexFormCase{"f 1//1 2//2 3//3", {0, 1, 2}},
                                         IndexFormCase{"f 1/7 2/8 3/9", {0, 1, 2}},
                                         IndexFormCase{"f -4 -3 -2", {0, 1, 2}},
                                         IndexFormCase{"f 1 2 3 0", {0, 1, 2, 2}},
                                         IndexFormCase{"f 2 x 4", {1, 1, 3}},
                                         IndexFormCase{"f\t1\t2\t3", {0, 1, 2}},
                                         IndexFormCase{"f 1 2 \\\n3", {0, 1, 2}},
                                         IndexFormCase{"f 1 2\\\n3", {0, 0}}));

TEST(KivoOBJParser, continuedLineAtTheEndIsNeverInterpreted)
{
    const Steps steps = runSteps(kFourVertices + "f 1 2 3 \\\n");
    EXPECT_EQ(steps.faces.size(), 0u);
}

TEST(KivoOBJParser, vertexLinesAndIgnoredLines)
{
    const Steps steps = runSteps("# comment\nvn 0 0 1\nvt 0 0\ng group\no obj\nusemtl red\nv\t1\t2\t3\n"
                                 "v 4 5\nv 7 8 9 10\nV 1 1 1\nv a 1 b\n");
    ASSERT_EQ(steps.vertices.size(), 4) << "tab-separated and short v lines are vertices; V is not";
    EXPECT_EQ(steps.vertices[0], QVector3D(1, 2, 3));
    EXPECT_EQ(steps.vertices[1], QVector3D(4, 5, 0)) << "a missing number is 0";
    EXPECT_EQ(steps.vertices[2], QVector3D(7, 8, 9)) << "words after the fourth are ignored";
    EXPECT_EQ(steps.vertices[3], QVector3D(0, 1, 0)) << "a word that is not a number is 0";
}

struct CutCase
{
    const char* name;
    QVector<QVector3D> corners;
    std::vector<unsigned int> triangles;
};

class KivoOBJPolygonCuts : public testing::TestWithParam<CutCase>
{
};

TEST_P(KivoOBJPolygonCuts, cutIntoTheseTriangles)
{
    const CutCase& c = GetParam();
    QByteArray text;
    QByteArray face = "f";
    for (int i = 0; i < c.corners.size(); ++i) {
        text += "v " + QByteArray::number(c.corners[i].x()) + " " + QByteArray::number(c.corners[i].y()) + " "
            + QByteArray::number(c.corners[i].z()) + "\n";
        face += " " + QByteArray::number(i + 1);
    }
    const Steps steps = runSteps(text + face + "\n");
    EXPECT_EQ(std::vector<unsigned int>(steps.indices.begin(), steps.indices.end()), c.triangles) << c.name;
}

static QVector<QVector3D> pentagon(bool counterClockwise)
{
    QVector<QVector3D> p;
    for (int i = 0; i < 5; ++i) {
        const double a = 2.0 * 3.14159265358979 * i / 5.0 * (counterClockwise ? 1 : -1);
        p << QVector3D(float(std::cos(a) * 10), float(std::sin(a) * 10), 2.0f);
    }
    return p;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KivoOBJPolygonCuts,
    testing::Values(
        CutCase{"square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 0, 2, 3}},
        CutCase{"square clockwise", {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {0, 1, 2, 0, 2, 3}},
        CutCase{"quad with reflex second corner", {{0, 0, 0}, {2, 1, 0}, {4, 0, 0}, {2, 4, 0}}, {1, 2, 3, 1, 3, 0}},
        CutCase{"same quad listed the other way", {{0, 0, 0}, {2, 4, 0}, {4, 0, 0}, {2, 1, 0}}, {3, 0, 1, 3, 1, 2}},
        CutCase{"convex pentagon", pentagon(true), {4, 0, 1, 4, 1, 2, 2, 3, 4}},
        CutCase{"convex pentagon clockwise", pentagon(false), {4, 0, 1, 4, 1, 2, 2, 3, 4}},
        CutCase{"pentagon in the y-z plane", {{0, 0, 0}, {0, 2, 0}, {0, 3, 1}, {0, 2, 2}, {0, 0, 2}},
                {4, 0, 1, 4, 1, 2, 2, 3, 4}},
        CutCase{"collinear hexagon falls back to its first three corners",
                {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}}, {0, 1, 2}},
        CutCase{"concave hexagon (an L)", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}},
                {5, 0, 1, 5, 1, 2, 3, 4, 5, 2, 3, 5}}),
    [](const testing::TestParamInfo<CutCase>& info) { return std::to_string(info.index); });

TEST(KivoOBJParser, concavePolygonTrianglesCoverItsArea)
{
    // A U shape: the ears must not bridge the notch, so the triangle areas add up to the polygon's.
    const QVector<QVector3D> u = {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {2, 3, 0}, {2, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}};
    QByteArray text;
    for (const QVector3D& p : u)
        text += "v " + QByteArray::number(p.x()) + " " + QByteArray::number(p.y()) + " 0\n";
    const Steps steps = runSteps(text + "f 1 2 3 4 5 6 7 8\n");
    ASSERT_EQ(steps.indices.size(), 18);
    double area = 0;
    for (int t = 0; t < steps.indices.size(); t += 3) {
        const QVector3D a = u[int(steps.indices[t])], b = u[int(steps.indices[t + 1])], c = u[int(steps.indices[t + 2])];
        area += 0.5 * QVector3D::crossProduct(b - a, c - a).z();
    }
    EXPECT_NEAR(area, 7.0, 1e-6) << "every triangle counter-clockwise, none outside the U";
}

TEST(KivoOBJParser, orientationVoteFlipsAnInwardBoxOnly)
{
    // Vertex numbers of the corners of cubeSoup's points.
    auto number = [](const QVector3D& p) {
        static const QVector3D corners[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                             {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
        for (int i = 0; i < 8; ++i)
            if (corners[i] == p)
                return i;
        return -1;
    };
    auto objOf = [&](bool outward) {
        QByteArray text = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n";
        const QVector<QVector3D> soup = cubeSoup(outward);
        for (int t = 0; t < soup.size(); t += 3)
            text += "f " + QByteArray::number(number(soup[t]) + 1) + " " + QByteArray::number(number(soup[t + 1]) + 1)
                + " " + QByteArray::number(number(soup[t + 2]) + 1) + "\n";
        return text;
    };
    const Outcome outward = parseBytes<KivoOBJParser>(objOf(true));
    const Outcome inward = parseBytes<KivoOBJParser>(objOf(false));
    ASSERT_EQ(outward.status, -1);
    ASSERT_EQ(inward.status, -1);
    EXPECT_EQ(*inward.mesh.indices, *outward.mesh.indices) << "the inward box comes out wound outward";

    const Steps asRead = runSteps(objOf(true));
    EXPECT_EQ(*outward.mesh.indices, asRead.indices) << "the outward box is left alone";
}

TEST(KivoOBJParser, emptyAndFacelessFilesAreNotErrors)
{
    const Outcome empty = parseBytes<KivoOBJParser>(QByteArray());
    ASSERT_EQ(empty.status, -1);
    EXPECT_TRUE(empty.mesh.vertices->isEmpty());
    EXPECT_TRUE(empty.mesh.indices->isEmpty());
    const Outcome pointsOnly = parseBytes<KivoOBJParser>(kFourVertices);
    ASSERT_EQ(pointsOnly.status, -1);
    EXPECT_EQ(pointsOnly.mesh.vertices->size(), 4);
    EXPECT_TRUE(pointsOnly.mesh.indices->isEmpty());
}

struct BadFaceCase
{
    const char* name;
    QByteArray faces;
    int status;
    int triangles;
};

class KivoOBJBadFaces : public testing::TestWithParam<BadFaceCase>
{
};

TEST_P(KivoOBJBadFaces, dropFacesThatNameNoVertex)
{
    const BadFaceCase& c = GetParam();
    const Outcome out = parseBytes<KivoOBJParser>(kFourVertices + c.faces);
    EXPECT_EQ(out.status, c.status) << c.name;
    if (c.status == -1) {
        EXPECT_EQ(out.mesh.triangleCount(), c.triangles) << c.name;
        for (unsigned int i : *out.mesh.indices)
            EXPECT_LT(i, 4u) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KivoOBJBadFaces,
    testing::Values(BadFaceCase{"index past the end beside a good face", "f 1 2 9\nf 1 2 3\n", -1, 1},
                    BadFaceCase{"negative index before the first vertex", "f -5 1 2\nf 2 3 4\n", -1, 1},
                    BadFaceCase{"zero before any index", "f 0 1 2\nf 1 2 4\n", -1, 1},
                    BadFaceCase{"slashes only", "f / 1 2\nf 1 3 4\n", -1, 1},
                    BadFaceCase{"one and two corners", "f 1\nf 1 2\nf 1 2 3\n", -1, 1},
                    BadFaceCase{"index beyond int repeats the previous one", "f 1 2 99999999999\nf 1 2 4\n", -1, 2},
                    BadFaceCase{"nothing usable remains", "f 1 2 9\nf 7 8 9 10\nf 1 2\n", 1, 0},
                    BadFaceCase{"a face without corners is no face", "f\n", -1, 0}),
    [](const testing::TestParamInfo<BadFaceCase>& info) { return std::to_string(info.index); });

TEST(KivoOBJParser, cancelFlagThrowsCancelled)
{
    const std::atomic<bool> cancel{true};
    EXPECT_EQ(parseBytes<KivoOBJParser>(kFourVertices + "f 1 2 3\n", &cancel).status, 0);
}

namespace {

// A regular polygon of n corners in the z = 0 plane, counter-clockwise; with `notch`, every
// second corner is pulled halfway to the centre (a star, half its corners reflex).
QVector<QVector3D> ring(int n, bool notch = false)
{
    QVector<QVector3D> p;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * 3.14159265358979323846 * i / n;
        const double r = (notch && i % 2) ? 50.0 : 100.0;
        p << QVector3D(float(r * std::cos(a)), float(r * std::sin(a)), 0.0f);
    }
    return p;
}

KivoOBJParser::FaceList oneFace(int n)
{
    KivoOBJParser::FaceList faces;
    faces.starts.push_back(0);
    for (int i = 0; i < n; ++i)
        faces.corners.push_back(quint32(i));
    return faces;
}

double signedArea(const QVector<QVector3D>& p, const QVector<unsigned int>& indices)
{
    double area = 0;
    for (int t = 0; t + 2 < indices.size(); t += 3) {
        const QVector3D a = p[int(indices[t])], b = p[int(indices[t + 1])], c = p[int(indices[t + 2])];
        area += 0.5 * (double(b.x() - a.x()) * (c.y() - a.y()) - double(b.y() - a.y()) * (c.x() - a.x()));
    }
    return area;
}

} // namespace

struct LongPolygon
{
    const char* name;
    int corners;
    bool notch;
};

class KivoOBJLongPolygons : public testing::TestWithParam<LongPolygon>
{
};

// 60,000 corners took minutes when every ear test looked at every corner.
TEST_P(KivoOBJLongPolygons, clipWithoutCubicCost)
{
    const LongPolygon& c = GetParam();
    const QVector<QVector3D> p = ring(c.corners, c.notch);
    KivoReadControl control(QStringLiteral("memory"), nullptr, nullptr);
    KivoOBJParser parser(control);
    QVector<unsigned int> indices;
    parser.trianglateMesh(oneFace(c.corners), p, indices);
    ASSERT_EQ(indices.size(), 3 * (c.corners - 2)) << c.name;
    double polygon = 0;
    for (int i = 0; i < c.corners; ++i) {
        const QVector3D a = p[i], b = p[(i + 1) % c.corners];
        polygon += 0.5 * (double(a.x()) * b.y() - double(b.x()) * a.y());
    }
    EXPECT_NEAR(signedArea(p, indices), polygon, 1e-6 * polygon)
        << c.name << ": every triangle counter-clockwise and inside the polygon";
}

INSTANTIATE_TEST_SUITE_P(Cases, KivoOBJLongPolygons,
                         testing::Values(LongPolygon{"convex", 60000, false}, LongPolygon{"star", 2000, true}),
                         [](const testing::TestParamInfo<LongPolygon>& info) { return std::string(info.param.name); });

TEST(KivoOBJParser, convexPolygonsClipAsAFanFromTheLastCorner)
{
    // The convex fan starts at the last corner, as the cut of the pentagon does.
    const QVector<QVector3D> p = ring(7);
    KivoReadControl control(QStringLiteral("memory"), nullptr, nullptr);
    KivoOBJParser parser(control);
    QVector<unsigned int> indices;
    parser.trianglateMesh(oneFace(7), p, indices);
    EXPECT_EQ(indices, (QVector<unsigned int>{6, 0, 1, 6, 1, 2, 6, 2, 3, 6, 3, 4, 4, 5, 6}));
}

TEST(KivoOBJParser, cancelReachesTheEarClipping)
{
    // trianglateMesh polls once before the face; every later poll comes from inside the clip.
    int polls = 0;
    KivoReadControl control(QStringLiteral("memory"), nullptr, [&polls] { return ++polls > 1; });
    KivoOBJParser parser(control);
    QVector<unsigned int> indices;
    const QVector<QVector3D> p = ring(60000);
    int status = -1;
    try {
        parser.trianglateMesh(oneFace(60000), p, indices);
    } catch (KivoMeshReadStatus s) {
        status = int(s);
    }
    EXPECT_EQ(status, 0) << "a cancel during one long polygon stops the read";
    EXPECT_LT(indices.size(), 3 * 59998);
}

TEST(KivoOBJParser, nonFiniteCoordinatesDropTheirFaces)
{
    const Outcome mixed = parseBytes<KivoOBJParser>("v 0 0 0\nv 1 0 0\nv 0 1 0\nv nan 0 1\nv 0 inf 1\n"
                                                    "f 1 2 3\nf 1 2 4\nf 3 5 2\n");
    ASSERT_EQ(mixed.status, -1);
    ASSERT_EQ(mixed.mesh.triangleCount(), 1) << "only the finite face stays";
    QVector<unsigned int> corners = *mixed.mesh.indices;
    std::sort(corners.begin(), corners.end());
    EXPECT_EQ(corners, (QVector<unsigned int>{0, 1, 2})) << "(the vote may wind a lone triangle either way)";
    EXPECT_EQ(parseBytes<KivoOBJParser>("v nan 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n").status, 1)
        << "nothing usable remains";
}

namespace {

// A jagged ring: every second corner pulled inward by a pseudo-random amount, so about half the
// corners are reflex and no two notches are alike.
QVector<QVector3D> jagged(int n)
{
    QVector<QVector3D> p;
    quint32 seed = 12345u;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double a = 2.0 * 3.14159265358979323846 * i / n;
        const double r = 50.0 + 50.0 * double(seed >> 8) / double(1u << 24);
        p << QVector3D(float(r * std::cos(a)), float(r * std::sin(a)), 0.0f);
    }
    return p;
}

} // namespace

// A jagged face of 20,000 corners took seconds to clip (the cost grows with the square of its
// corners): past the limit the sweep cuts it, without an ear search. Up to the limit a jagged face
// still clips exactly.
TEST(KivoOBJParser, jaggedPolygonsPastTheLimitAreCutByTheSweep)
{
    for (const int n : {int(KivoOBJParser::kMaxJaggedCorners), 20000}) {
        const bool swept = n > int(KivoOBJParser::kMaxJaggedCorners);
        const QVector<QVector3D> p = jagged(n);
        QByteArray text;
        QByteArray face = "f";
        for (int i = 0; i < n; ++i) {
            text += "v " + QByteArray::number(p[i].x(), 'g', 9) + " " + QByteArray::number(p[i].y(), 'g', 9) + " 0\n";
            face += " " + QByteArray::number(i + 1);
        }
        text += "v 0 0 5\nv 1 0 5\nv 0 1 5\nf -3 -2 -1\n" + face + "\n";
        QBuffer buffer(&text);
        KivoReadControl control(QStringLiteral("jagged.obj"), nullptr, nullptr);
        KivoOBJParser parser(control);
        QVector<QVector3D> vertices;
        KivoOBJParser::FaceList faces;
        QVector<unsigned int> indices;
        parser.loadOBJ(buffer, vertices, faces);
        parser.trianglateMesh(faces, vertices, indices);
        ASSERT_EQ(indices.size(), 3 * (1 + n - 2)) << n;
        EXPECT_EQ(indices.mid(0, 3), (QVector<unsigned int>{quint32(n), quint32(n + 1), quint32(n + 2)}))
            << "the triangle before it stays";
        EXPECT_EQ(parser.droppedFaces(), 0u);
        EXPECT_EQ(parser.sweptFaces(), swept ? 1u : 0u) << n;
        if (swept) {
            EXPECT_EQ(parser.insideTests(), 0u) << "no ear search";
        }
        double polygon = 0;
        for (int i = 0; i < n; ++i)
            polygon += 0.5 * (double(p[i].x()) * p[(i + 1) % n].y() - double(p[(i + 1) % n].x()) * p[i].y());
        EXPECT_NEAR(signedArea(vertices, indices.mid(3)), polygon, 1e-6 * polygon)
            << "every triangle counter-clockwise and inside the jagged polygon";
    }
}

namespace {

constexpr int kHugeFace = 100000;

// Faces far past the jagged limit whose turns a screen on the sine of each turn let through.
// Corners about the origin, counter-clockwise over `turns` turns, every second one at `inner`.
QVector<QVector3D> roundFace(double outer, double inner, double turns)
{
    QVector<QVector3D> p;
    for (int i = 0; i < kHugeFace; ++i) {
        const double a = 2.0 * 3.14159265358979323846 * turns * i / kHugeFace, r = i % 2 ? inner : outer;
        p << QVector3D(float(r * std::cos(a)), float(r * std::sin(a)), 0.0f);
    }
    return p;
}

// A strip with a comb of teeth 100 mm tall and 0.02 mm apart: every corner of the comb a hairpin.
QVector<QVector3D> hairpinComb()
{
    QVector<QVector3D> p{QVector3D(0, -10, 0), QVector3D(0.01f * (kHugeFace - 3), -10, 0)};
    for (int k = 0; k < kHugeFace - 2; ++k)
        p << QVector3D(0.01f * float(kHugeFace - 3 - k), k % 2 ? 0.0f : 100.0f, 0.0f);
    return p;
}

// A 1000 x 10 mm strip whose lower side zigzags with every second corner turning right by 0.3°.
QVector<QVector3D> shallowZigzag()
{
    QVector<QVector3D> p;
    const int teeth = kHugeFace - 2;
    for (int k = 0; k < teeth; ++k)
        p << QVector3D(1000.0f * float(k) / float(teeth - 1), k % 2 ? 2.5e-5f : 0.0f, 0.0f);
    p << QVector3D(1000, 10, 0) << QVector3D(0, 10, 0);
    return p;
}

} // namespace

// A 100,000-corner star took some forty seconds to clip and a shallow zigzag fifty: a face past the
// jagged limit is cut by the sweep when it is a simple polygon, and left out, named in the log,
// otherwise, without an ear search either way. The counters show which way was taken.
TEST(KivoOBJParser, hugeFacesAreSweptOrLeftOutWithoutAnEarSearch)
{
    const struct
    {
        const char* what;
        QVector<QVector3D> (*shape)();
        bool cut;
    } rows[] = {
        {"star of radii 100 and 20", [] { return roundFace(100, 20, 1); }, true},
        {"comb of hairpins", hairpinComb, true},
        {"ring wound twice", [] { return roundFace(100, 100, 2); }, false},
        {"shallow zigzag turning right by 0.3 degrees", shallowZigzag, true},
        {"finely divided circle", [] { return roundFace(100, 100, 1); }, true},
    };
    for (const auto& row : rows) {
        const QVector<QVector3D> p = row.shape();
        ASSERT_EQ(p.size(), kHugeFace) << row.what;
        QByteArray text;
        QByteArray face = "f";
        for (int i = 0; i < p.size(); ++i) {
            text += "v " + QByteArray::number(p[i].x(), 'g', 9) + " " + QByteArray::number(p[i].y(), 'g', 9) + " 0\n";
            face += " " + QByteArray::number(i + 1);
        }
        text += face + "\n";
        QBuffer buffer(&text);
        KivoReadControl control(QStringLiteral("huge.obj"), nullptr, nullptr);
        KivoOBJParser parser(control);
        QVector<QVector3D> vertices;
        KivoOBJParser::FaceList faces;
        QVector<unsigned int> indices;
        KivoTest::LogCapture log;
        parser.loadOBJ(buffer, vertices, faces);
        parser.trianglateMesh(faces, vertices, indices);
        EXPECT_EQ(parser.insideTests(), 0u) << row.what << ": no ear search";
        if (!row.cut) {
            EXPECT_EQ(parser.droppedFaces(), 1u) << row.what;
            EXPECT_TRUE(indices.isEmpty()) << row.what;
            const QString logged = log.lines().join('\n');
            EXPECT_TRUE(logged.contains(QStringLiteral("huge.obj : face 1 has 100000 corners and crosses or touches")))
                << logged.toStdString();
            continue;
        }
        EXPECT_EQ(parser.sweptFaces(), 1u) << row.what;
        ASSERT_EQ(indices.size(), 3 * (kHugeFace - 2)) << row.what;
        // The triangles tile the face: their unsigned areas add up to its area, so none overlaps
        // another or lies outside.
        double polygon = 0, covered = 0;
        for (int i = 0; i < kHugeFace; ++i) {
            const QVector3D a = vertices[i], b = vertices[(i + 1) % kHugeFace];
            polygon += 0.5 * (double(a.x()) * b.y() - double(b.x()) * a.y());
        }
        for (int t = 0; t < indices.size(); t += 3)
            covered += std::fabs(signedArea(vertices, indices.mid(t, 3)));
        EXPECT_NEAR(covered, polygon, 1e-6 * polygon) << row.what;
    }
}

// Lines are read as views into the scanner's block; a line longer than the block (1 MiB) is read
// word by word instead, and gives the same face.
TEST(KivoOBJParser, aFaceLineLongerThanTheReadBlockReadsWhole)
{
    const int n = 200000;
    QByteArray text;
    QByteArray face = "f";
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * 3.14159265358979323846 * i / n;
        text += "v " + QByteArray::number(100 * std::cos(a), 'g', 9) + " "
            + QByteArray::number(100 * std::sin(a), 'g', 9) + " 0\n";
        face += " " + QByteArray::number(i + 1);
    }
    ASSERT_GT(face.size(), 1 << 20);
    text += face + "\nf 1 2 3\n";
    const Steps steps = runSteps(text);
    ASSERT_EQ(steps.faces.size(), 2u);
    EXPECT_EQ(steps.faces.cornerCount(0), std::size_t(n));
    EXPECT_EQ(faceOf(steps, 1), (std::vector<quint32>{0, 1, 2})) << "the line after it";
    EXPECT_EQ(steps.indices.size(), 3 * (n - 2) + 3);
}

namespace {

// loadOBJ with a given block size for the two-thread parse (0: one block larger than the file,
// so the line walk reads it).
struct Loaded
{
    QVector<QVector3D> vertices;
    KivoOBJParser::FaceList faces;
    bool inBlocks = false;
};

Loaded loadWithBlocks(QByteArray text, std::size_t blockBytes, const std::atomic<bool>* cancel = nullptr,
                      qint64 outputLimit = 0)
{
    QBuffer buffer(&text);
    KivoReadControl control(QStringLiteral("memory"), nullptr,
                            [cancel] { return cancel && cancel->load(); });
    if (outputLimit > 0)
        control.setOutputLimit(outputLimit);
    KivoOBJParser parser(control);
    parser.setBlockBytes(blockBytes > 0 ? blockBytes : std::size_t(text.size()) + 1);
    Loaded loaded;
    parser.loadOBJ(buffer, loaded.vertices, loaded.faces);
    loaded.inBlocks = parser.parsedInBlocks();
    return loaded;
}

// Every kind of line a block edge can fall into: CRLF ends, comments, continued vertex and face
// lines (one continued onto a blank line), relative indices reaching back past earlier vertices,
// a face naming vertices that come later, "previous corner" indices at the start of a face,
// numbers past the int range, index forms with slashes, a last line without a line end.
QByteArray blockEdgeText()
{
    const QByteArray round = "# a comment line\r\n"
                             "v 0 0 0\r\n"
                             "v 1.5 0 0\n"
                             "v 0 1 0 \\\n"
                             "\n"
                             "v 0 0 \\\n"
                             "  1\n"
                             "f 1 2 3\n"
                             "f -1 -2 -3\r\n"
                             "f 0 2 3\n"
                             "f 1 2 \\\n"
                             "3 \\\n"
                             "4\n"
                             "f 7 8 9\n"
                             "v 2 2 2\nv 3 3 3\nv 4 4 4\nv 5 5 5\nv 6 6 6\n"
                             "f -1 -5 0 x\n"
                             "\n\n   \t\n"
                             "f 1/2/3 4//5 6/7\n"
                             "f 99999999999 1 2\n"
                             "f -99999 1 2\n"
                             "vn 0 0 1\n"
                             "f 1 2 3 4 5\n"
                             "v 1e-3 -2.5E+2 +7\n"
                             "v 1 2\n"
                             "v 1 2 3 4 \\\n"
                             "5\n"
                             "v\t-0 -inf inf\r\n"
                             "v 1.5x 0x10 1e400\n"
                             "f\t1\v2\f3\r\n"
                             "v\n"
                             "f\n"
                             "f 1 2 3 \\\n"
                             "\n"
                             "f -1/2 -2//3 -3/4/5\n"
                             "f 999999999 2147483647 2147483648 -2147483648 -2147483649\n"
                             "f 0001 1/ - -- -0 +2 1x/2 /3 3-\n"
                             "v -.5 .5 5.\n"
                             "v 1e5 1e -1e-5\n"
                             "v 0.1000000014901161193847656250 33554433 1.0e1x\n";
    QByteArray text;
    for (int i = 0; i < 12; ++i)
        text += round;
    return text + "f 0 -1 -4";
}

} // namespace

TEST(KivoOBJParser, blocksParsedApartGiveWhatTheLineWalkGives)
{
    const QByteArray text = blockEdgeText();
    const Loaded walked = loadWithBlocks(text, 0);
    ASSERT_FALSE(walked.inBlocks);
    ASSERT_GT(walked.faces.size(), 100u);
    int parsedInBlocks = 0;
    // Every block size up to a few lines: each line end, continuation and blank line lands on a
    // block edge somewhere; a logical line longer than two blocks sends the file back to the walk.
    for (std::size_t bytes = 1; bytes <= 96; ++bytes) {
        SCOPED_TRACE(testing::Message() << "block of " << bytes << " bytes");
        const Loaded blocked = loadWithBlocks(text, bytes);
        parsedInBlocks += blocked.inBlocks ? 1 : 0;
        if (bytes >= 32) {
            EXPECT_TRUE(blocked.inBlocks) << "every logical line fits two blocks";
        }
        ASSERT_EQ(blocked.vertices, walked.vertices);
        ASSERT_EQ(blocked.faces.leadingTriangles, walked.faces.leadingTriangles);
        ASSERT_EQ(blocked.faces.starts, walked.faces.starts);
        ASSERT_EQ(blocked.faces.corners, walked.faces.corners);
    }
    EXPECT_GT(parsedInBlocks, 60);
}

// Words at and past the scanner's word length: the line walk cuts them, and the block parse must
// read them as cut, whatever their digits say.
TEST(KivoOBJParser, blocksParsedApartCutLongWordsAsTheLineWalkDoes)
{
    const QByteArray zeros(KivoTextScanner::kMaxWord - 2, '0');
    QByteArray round = "v 1 2 3\nv 4 5 6\nv 7 8 9\n";
    for (const QByteArray& digits : {QByteArray("1"), QByteArray("12"), QByteArray("123")})
        round += "f " + zeros + digits + " 2 3\nf 1 -" + zeros + digits + " 3\nv " + zeros + digits + ".5 " + zeros
            + "1.25 " + zeros + digits + "\n";
    QByteArray text;
    for (int i = 0; i < 8; ++i)
        text += round;
    const Loaded walked = loadWithBlocks(text, 0);
    const Loaded blocked = loadWithBlocks(text, std::size_t(2 * round.size() + 7));
    ASSERT_TRUE(blocked.inBlocks);
    EXPECT_EQ(blocked.vertices, walked.vertices);
    EXPECT_EQ(blocked.faces.leadingTriangles, walked.faces.leadingTriangles);
    EXPECT_EQ(blocked.faces.starts, walked.faces.starts);
    EXPECT_EQ(blocked.faces.corners, walked.faces.corners);
}

// A file that ends where a round of two blocks ends leaves nothing for the next round, which is
// the end of the file, not a line too long for two blocks.
TEST(KivoOBJParser, fileEndingOnAFullRoundIsParsedInBlocks)
{
    QByteArray text;
    for (int i = 0; i < 64; ++i)
        text += "v 1 2 3\n";
    const Loaded blocked = loadWithBlocks(text, 64);
    EXPECT_TRUE(blocked.inBlocks);
    EXPECT_EQ(blocked.vertices.size(), 64);
}

TEST(KivoOBJParser, blocksParsedApartStillRefuseAndCancel)
{
    const QByteArray text = blockEdgeText();
    const qint64 vertices = loadWithBlocks(text, 0).vertices.size();
    for (const std::size_t bytes : {std::size_t(40), std::size_t(256)}) {
        SCOPED_TRACE(testing::Message() << "block of " << bytes << " bytes");
        EXPECT_EQ(loadWithBlocks(text, bytes, nullptr, vertices).vertices.size(), vertices) << "at the limit";
        try {
            loadWithBlocks(text, bytes, nullptr, vertices - 1);
            ADD_FAILURE() << "one vertex past the limit loaded";
        } catch (KivoMeshReadStatus status) {
            EXPECT_EQ(status, KivoMeshReadStatus::Unreadable);
        }
        const std::atomic<bool> cancel{true};
        try {
            loadWithBlocks(text, bytes, &cancel);
            ADD_FAILURE() << "a cancelled parse finished";
        } catch (KivoMeshReadStatus status) {
            EXPECT_EQ(status, KivoMeshReadStatus::Cancelled);
        }
    }
}

// A file of usable triangles only hands its corner list over as the index array; anything else
// goes face by face. Both must give what the face-by-face walk gives, refusals included.
TEST(KivoOBJParser, readGivesTheFaceWalksTrianglesWhateverTheFaces)
{
    const QByteArray tetrahedron = kFourVertices + "f 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n";
    const struct
    {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"triangles", tetrahedron},
        {"relative and slashed indices", kFourVertices + "f -4 -2 -3\nf 1/1 2/2 4/4\nf 1//1 4 3\nf 2 3 4\n"},
        {"a corner naming no vertex", tetrahedron + "f 1 2 9\n"},
        {"a face of two corners", tetrahedron + "f 1 2\n"},
        {"a quad among triangles", tetrahedron + "f 1 2 3 4\n"},
        {"no faces", kFourVertices},
    };
    for (const auto& c : cases) {
        for (const qint64 limit : {qint64(0), qint64(6), qint64(5)}) {
            SCOPED_TRACE(testing::Message() << c.name << ", output limit " << limit);
            auto outcome = [&](bool whole) {
                QByteArray text = c.text;
                QBuffer buffer(&text);
                KivoReadControl control(QStringLiteral("memory"), nullptr, nullptr);
                if (limit > 0)
                    control.setOutputLimit(limit);
                KivoOBJParser parser(control);
                try {
                    if (whole)
                        return *parser.read(buffer).indices;
                    QVector<QVector3D> vertices;
                    KivoOBJParser::FaceList faces;
                    QVector<unsigned int> indices;
                    parser.loadOBJ(buffer, vertices, faces);
                    parser.trianglateMesh(faces, vertices, indices);
                    if (!indices.isEmpty())
                        KivoOBJParser::flipNormalsOutside(vertices, indices);
                    return indices;
                } catch (KivoMeshReadStatus status) {
                    return QVector<unsigned int>{0xDEAD0000u + unsigned(status)};
                }
            };
            EXPECT_EQ(outcome(true), outcome(false));
        }
    }
}

namespace {

// A file of any length that is never held: `head`, then `pattern` repeated up to `length` bytes,
// then `tail`, made as the reader asks for it. It counts the bytes handed out and can raise a
// cancel flag once a given number of them has gone.
class GeneratedFile : public QIODevice
{
public:
    GeneratedFile(QByteArray head, QByteArray pattern, qint64 length, QByteArray tail)
        : m_head(std::move(head))
        , m_pattern(std::move(pattern))
        , m_tail(std::move(tail))
        , m_length(length)
    {
    }
    bool isSequential() const override { return true; }
    qint64 handedOut() const { return m_pos; }
    std::atomic<bool> cancel{false};
    qint64 cancelAfter = -1;

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 total = m_head.size() + m_length + m_tail.size();
        qint64 n = 0;
        for (; n < maxSize && m_pos < total; ++n, ++m_pos) {
            const qint64 p = m_pos;
            data[n] = p < m_head.size()        ? m_head[int(p)]
                : p < m_head.size() + m_length ? m_pattern[int((p - m_head.size()) % m_pattern.size())]
                                               : m_tail[int(p - m_head.size() - m_length)];
        }
        if (cancelAfter >= 0 && m_pos >= cancelAfter)
            cancel.store(true);
        return n == 0 && m_pos >= total ? -1 : n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_head, m_pattern, m_tail;
    qint64 m_length;
    qint64 m_pos = 0;
};

struct LongLineCase
{
    const char* name;
    QByteArray head;
    QByteArray pattern;
    int status;         // 1 refused, 0 cancelled
    const char* reason; // the refusal the user reads, after the file's name
    qint64 cancelAfter; // bytes handed out before the cancel flag is raised; -1 never
    qint64 maxRead;     // the most bytes the reader may take before it stops
};

} // namespace

// One line of a gigabyte, never held by the test: the reader stops at the face's corner bound or
// the line's byte bound with a refusal that says which, having read only as far as that bound,
// and it sees a cancel inside the line.
TEST(KivoOBJParser, aLineOfAnyLengthIsRefusedOrCancelledWithinItsBound)
{
    constexpr qint64 kGigabyte = qint64(1) << 30;
    constexpr qint64 kSlack = qint64(2) << 20; // the scanner's block and the device's buffer
    const LongLineCase cases[] = {
        {"a face of a gigabyte of corners", kFourVertices + "f", " 1 2 3 4", 1,
         " has a face of more than 1048576 corners.", -1, 2 * qint64(KivoOBJParser::kMaxFaceCorners) + 2 * kSlack},
        {"a comment line of a gigabyte", kFourVertices + "#", " comment", 1, " has a line longer than 67108864 bytes.",
         -1, KivoOBJParser::kMaxLineBytes + 2 * kSlack},
        {"a gigabyte of blanks after a vertex", kFourVertices + "v 1 2 3", "        ", 1,
         " has a line longer than 67108864 bytes.", -1, KivoOBJParser::kMaxLineBytes + 2 * kSlack},
        {"a word of a gigabyte in a face", kFourVertices + "f 1 2 ", "33333333", 1,
         " has a line longer than 67108864 bytes.", -1, KivoOBJParser::kMaxLineBytes + 2 * kSlack},
        {"a cancel inside a long face line", kFourVertices + "f", " 100001/100001/100001", 0, "", 8 << 20,
         (8 << 20) + 2 * kSlack},
        {"a cancel inside a long comment line", kFourVertices + "#", " comment", 0, "", 8 << 20,
         (8 << 20) + 2 * kSlack},
    };
    for (const LongLineCase& c : cases) {
        GeneratedFile file(c.head, c.pattern, kGigabyte, "\nf 1 2 3\n");
        file.cancelAfter = c.cancelAfter;
        KivoReadControl control(QStringLiteral("long.obj"), nullptr, [&file] { return file.cancel.load(); });
        KivoOBJParser parser(control);
        int status = -1;
        KivoReadControl::takeLastFailure();
        try {
            parser.read(file);
        } catch (KivoMeshReadStatus thrown) {
            status = int(thrown);
        }
        EXPECT_EQ(status, c.status) << c.name;
        EXPECT_EQ(KivoReadControl::takeLastFailure(), QString::fromUtf8(c.reason)) << c.name;
        EXPECT_LE(file.handedOut(), c.maxRead) << c.name << ": read past the bound";
        EXPECT_FALSE(file.isOpen()) << c.name << ": closed on the way out";
    }
}

// Continued lines make one logical line, and the bounds hold for it as for one line.
TEST(KivoOBJParser, continuedLinesShareTheLineBounds)
{
    QByteArray text = kFourVertices + "f";
    const QByteArray part = " 1 2 3 4 \\\n";
    for (std::size_t corners = 0; corners <= KivoOBJParser::kMaxFaceCorners; corners += 4)
        text += part;
    text += " 1\n";
    const Outcome refused = parseBytes<KivoOBJParser>(text);
    EXPECT_EQ(refused.status, 1) << "more corners than a face may have, over many lines";

    // A continued comment keeps nothing of its words and loads the face after it.
    QByteArray comment = kFourVertices + "#";
    for (int i = 0; i < 300000; ++i)
        comment += " word word word \\\n";
    comment += " end\nf 1 2 3\n";
    const Outcome loaded = parseBytes<KivoOBJParser>(comment);
    EXPECT_EQ(loaded.status, -1);
    EXPECT_EQ(loaded.mesh.indices ? loaded.mesh.indices->size() : 0, 3);
}
