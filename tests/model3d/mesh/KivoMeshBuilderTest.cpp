#include "KivoGenFaceArrayFunctor.h"
#include "KivoGenNormalFunctor.h"
#include "KivoGeneratePickColorFunctor.h"
#include "KivoMeshBuilder.h"
#include "KivoProgressHandler.h"
#include "KivoMeshFixtures.h"
#include "KivoModelData.h"
#include "KivoTestSupport.h"
#include "WeldReference.h"

#include <QDir>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace Meshes = KivoTest::Meshes;

namespace {

template <class T> QSharedPointer<QVector<T>> shared(QVector<T> values)
{
    return QSharedPointer<QVector<T>>::create(std::move(values));
}

// A mesh as a reader gives it: one vertex per corner, indices 0, 1, 2, ...
QSharedPointer<KivoModelData> soupModel(const QVector<QVector3D>& soup)
{
    auto model = QSharedPointer<KivoModelData>::create();
    model->setVertexArray(shared(soup));
    model->setIndiceArray(shared(Meshes::identityIndices(soup.size())));
    return model;
}

std::vector<HalfEdge> halfEdgesOf(const QVector<unsigned int>& indices, QMultiMap<unsigned int, unsigned int>* overlap,
                                  bool* closed)
{
    KivoModelData model;
    model.setVertexArray(shared(QVector<QVector3D>(8)));
    model.setIndiceArray(shared(indices));
    TriangleIndexFunctor<KivoTopologyFunctor> functor;
    std::vector<HalfEdge> halfEdges;
    functor.halfEdges = &halfEdges;
    functor.overlapMap = overlap;
    model.accept(functor);
    *closed = functor.closed;
    EXPECT_EQ(functor.halfEdgeCount, halfEdges.size());
    return halfEdges;
}

constexpr unsigned int kNone = HalfEdge::kNone;

} // namespace

TEST(KivoMeshBuilder, WeldingKeepsTheFirstPositionWithinTolerance)
{
    // Corner 1 lies 5e-6 from corner 0: one vertex. Corner 2 lies 2e-5 away: a vertex of its own.
    // Corners 3-5 repeat them in another order.
    auto model =
        soupModel({QVector3D(0, 0, 0), QVector3D(0.000005f, 0, 0), QVector3D(0.00002f, 0, 0), QVector3D(0.00002f, 0, 0),
                   QVector3D(0.000004f, 0.000009f, -0.000009f), QVector3D(0, 1, 0)});
    TriangleFunctor<KivoUnifyVertFunctor> welder;
    KivoMeshBuilder::weld(*model, welder);
    EXPECT_EQ(*model->getVertexArray(),
              (QVector<QVector3D>{QVector3D(0, 0, 0), QVector3D(0.00002f, 0, 0), QVector3D(0, 1, 0)}));
    EXPECT_EQ(*model->getIndexArray(), (QVector<unsigned int>{0, 0, 1, 1, 0, 2}));
    EXPECT_TRUE(welder.vertexMap.empty()) << "the functor is reset for the next mesh";
    EXPECT_EQ(welder.outVertices, nullptr);
}

TEST(KivoMeshBuilder, WeldingMatchesTheOrderedMapRuleOnMillimetreMeshes)
{
    // At millimetre scale vertices lie far apart compared with the tolerance, and the hash weld
    // gives exactly what the ordered-map rule gives.
    QVector<QPair<QString, QVector<QVector3D>>> meshes;
    meshes.append({"torus", Meshes::torus(60, 40)});
    // Coordinates around 100 mm carry float noise of about one tolerance.
    QVector<QVector3D> far = Meshes::soup(Meshes::uvSphere(80, 60, 30.0f));
    for (QVector3D& p : far)
        p += QVector3D(97.3f, 101.9f, 99.7f);
    meshes.append({"offset sphere", far});
    QVector<QVector3D> noisy = Meshes::torus(50, 30);
    Meshes::jitter(noisy, 0.000003f);
    meshes.append({"jittered torus", noisy});

    for (const auto& mesh : meshes) {
        SCOPED_TRACE(mesh.first.toStdString());
        QVector<QVector3D> expectedVertices;
        QVector<unsigned int> expectedIndices;
        WeldReference::weld(mesh.second, expectedVertices, expectedIndices);
        auto model = soupModel(mesh.second);
        TriangleFunctor<KivoUnifyVertFunctor> welder;
        KivoMeshBuilder::weld(*model, welder);
        EXPECT_EQ(model->getVertexArray()->size(), expectedVertices.size());
        EXPECT_TRUE(*model->getVertexArray() == expectedVertices);
        EXPECT_TRUE(*model->getIndexArray() == expectedIndices);
    }
}

TEST(KivoMeshBuilder, WeldingAtMetreScaleKeepsClosedModelsClosed)
{
    // Models exported in metres put neighbouring vertices within a few tolerances of each
    // other. The ordered-map rule is no consistent order there and can leave exact duplicates
    // apart; the hash weld joins exactly the positions within the tolerance, so a closed model
    // stays closed with as many vertices as it has at millimetre scale.
    QVector<QPair<QString, QVector<QVector3D>>> meshes;
    const QDir corpus(KivoTest::corpusDir() + "/obj");
    const QVector<QVector3D> cow = WeldReference::objSoup(corpus.filePath("cow.obj"));
    ASSERT_FALSE(cow.isEmpty()) << "cow.obj must be in the corpus";
    meshes.append({"cow", cow});
    meshes.append({"sphere", Meshes::soup(Meshes::uvSphere(80, 60, 30.0f))});
    for (const auto& mesh : meshes) {
        SCOPED_TRACE(mesh.first.toStdString());
        auto full = soupModel(mesh.second);
        const bool closedAtFullScale = KivoMeshBuilder::build(*full);
        ASSERT_TRUE(closedAtFullScale);
        QVector<QVector3D> small = mesh.second;
        for (QVector3D& p : small)
            p *= 0.01f;
        auto metres = soupModel(small);
        EXPECT_TRUE(KivoMeshBuilder::build(*metres));
        EXPECT_EQ(metres->getVertexArray()->size(), full->getVertexArray()->size());
        EXPECT_EQ(metres->getIndexArray()->size(), full->getIndexArray()->size());
    }
}

TEST(KivoMeshBuilder, HugeCoordinatesWeldInTheirOwnCells)
{
    // Beyond 4.6e15 every coordinate once fell into one grid cell and the weld became a scan of
    // all stored positions per corner.
    QVector<QVector3D> soup;
    const int triangles = 20000;
    for (int t = 0; t < triangles; ++t) {
        const float base = 1e16f * float(t + 1);
        soup << QVector3D(base, 0, 0) << QVector3D(base, 1e16f, 0) << QVector3D(base, 0, 3e38f);
    }
    soup << soup[0] << soup[1] << soup[2]; // an exact repeat joins its first copy
    auto model = soupModel(soup);
    TriangleFunctor<KivoUnifyVertFunctor> welder;
    KivoMeshBuilder::weld(*model, welder);
    EXPECT_EQ(model->getVertexArray()->size(), 3 * triangles);
    EXPECT_EQ(model->getIndexArray()->mid(3 * triangles), (QVector<unsigned int>{0, 1, 2}));
}

TEST(KivoMeshBuilder, TrianglesNamingMissingVerticesNeverReachTheHalfEdges)
{
    // Indices can come from a project file: a number past the vertex array is dropped before
    // the half-edge pass, which would otherwise size its table by it.
    KivoModelData model;
    model.setVertexArray(shared(QVector<QVector3D>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
    model.setIndiceArray(shared<unsigned int>({0, 1, 2, 0, 1, 4000000000u, 2147483647u, 1, 2, 0, 2, 3}));
    KivoMeshBuilder::dropDegenerateTriangles(model);
    EXPECT_EQ(*model.getIndexArray(), (QVector<unsigned int>{0, 1, 2, 0, 2, 3}));

    model.setIndiceArray(shared<unsigned int>({0, 1, 2, 3000000000u, 1, 2}));
    TriangleIndexFunctor<KivoTopologyFunctor> topology;
    KivoMeshBuilder::buildHalfEdges(model, topology);
    EXPECT_EQ(model.getHalfEdgeArray()->size(), 3u) << "the half-edge pass skips the bad triangle too";
}

TEST(KivoMeshBuilder, DegenerateTrianglesAreDroppedAndUnusedVerticesStay)
{
    KivoModelData model;
    model.setVertexArray(shared(QVector<QVector3D>(8)));
    model.setIndiceArray(shared<unsigned int>({4, 4, 7, 4, 5, 7, 1, 2, 1, 3, 3, 3}));
    KivoMeshBuilder::dropDegenerateTriangles(model);
    EXPECT_EQ(*model.getIndexArray(), (QVector<unsigned int>{4, 5, 7}));
    EXPECT_EQ(model.getVertexArray()->size(), 8);
}

TEST(KivoMeshBuilder, PickColoursNumberTheTriangles)
{
    EXPECT_EQ(KivoGeneratePickColorFunctor::colorOf(0), QVector4D(0, 0, 0, 1));
    EXPECT_EQ(KivoGeneratePickColorFunctor::colorOf(256), QVector4D(0, 1 / 255.0f, 0, 1));
    EXPECT_EQ(KivoGeneratePickColorFunctor::colorOf(70000), QVector4D(112 / 255.0f, 17 / 255.0f, 1 / 255.0f, 1));
    EXPECT_EQ(KivoGeneratePickColorFunctor::colorOf(0x1000001), QVector4D(1 / 255.0f, 0, 0, 1)) << "only 24 bits";

    const int triangles = 70001;
    KivoModelData model;
    model.setVertexArray(shared(QVector<QVector3D>(3)));
    QVector<unsigned int> indices;
    for (int t = 0; t < triangles; ++t)
        indices << 0 << 1 << 2;
    model.setIndiceArray(shared(indices));
    KivoMeshBuilder::generatePickColors(model);
    const QVector<QVector4D>& colors = *model.getColorArray();
    ASSERT_EQ(colors.size(), 3 * triangles);
    for (int corner = 0; corner < 3; ++corner)
        EXPECT_EQ(colors[3 * 70000 + corner], QVector4D(112 / 255.0f, 17 / 255.0f, 1 / 255.0f, 1));
    EXPECT_EQ(colors[3 * 256], QVector4D(0, 1 / 255.0f, 0, 1));
}

TEST(KivoMeshBuilder, NormalsAreUnitFaceNormalsPerCornerAndZeroWhenDegenerate)
{
    KivoModelData model;
    model.setVertexArray(
        shared<QVector3D>({QVector3D(0, 0, 0), QVector3D(2, 0, 0), QVector3D(0, 3, 0), QVector3D(4, 0, 0)}));
    model.setIndiceArray(shared<unsigned int>({0, 1, 2, 0, 1, 3}));
    KivoMeshBuilder::generateNormals(model);
    EXPECT_EQ(*model.getNormalArray(),
              (QVector<QVector3D>{QVector3D(0, 0, 1), QVector3D(0, 0, 1), QVector3D(0, 0, 1), QVector3D(), QVector3D(),
                                  QVector3D()}));
}

// The normal of a triangle is Qt's own, bit for bit: the cross product of its two edges from the
// first corner, normalized by QVector3D::normalize (which leaves a vector of about unit length or
// about none as it is). Tiny, huge, nearly unit, flat and sliver triangles, then random ones.
TEST(KivoMeshBuilder, NormalsHaveQtsBits)
{
    auto qtNormal = [](const QVector3D& p, const QVector3D& q, const QVector3D& r) {
        QVector3D n = QVector3D::crossProduct(q - p, r - p);
        n.normalize();
        return n;
    };
    auto sameBits = [](const QVector3D& a, const QVector3D& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    std::vector<std::array<QVector3D, 3>> triangles = {
        {QVector3D(0, 0, 0), QVector3D(1, 0, 0), QVector3D(0, 1, 0)},         // already unit
        {QVector3D(0, 0, 0), QVector3D(1e-7f, 0, 0), QVector3D(0, 1e-7f, 0)}, // about no length
        {QVector3D(0, 0, 0), QVector3D(1e-3f, 0, 0), QVector3D(0, 2e-3f, 0)}, // small, normalized
        {QVector3D(0, 0, 0), QVector3D(1.0000001f, 0, 0), QVector3D(0, 1, 0)},
        {QVector3D(-1e18f, 3, 2), QVector3D(1e18f, -4, 5), QVector3D(7, 1e18f, -1e18f)},
        {QVector3D(1, 2, 3), QVector3D(2, 4, 6), QVector3D(3, 6, 9)}, // flat
        {QVector3D(10.1f, 20.2f, 30.3f), QVector3D(10.1000004f, 20.2f, 30.3f), QVector3D(-5, 7.25f, 0.001f)},
    };
    std::uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1 << 24) * 200.0f - 100.0f;
    };
    for (int i = 0; i < 100000; ++i)
        triangles.push_back(
            {QVector3D(next(), next(), next()), QVector3D(next(), next(), next()), QVector3D(next(), next(), next())});
    for (const auto& t : triangles) {
        const QVector3D ours = KivoGenNormalFunctor::normalOf(t[0], t[1], t[2]);
        const QVector3D qt = qtNormal(t[0], t[1], t[2]);
        ASSERT_TRUE(sameBits(ours, qt)) << ours.x() << ' ' << ours.y() << ' ' << ours.z() << " against " << qt.x()
                                        << ' ' << qt.y() << ' ' << qt.z();
    }
}

TEST(KivoMeshBuilder, TwinsLinkOppositeDirectedEdges)
{
    QMultiMap<unsigned int, unsigned int> overlap;
    bool closed = false;
    const std::vector<HalfEdge> edges = halfEdgesOf({0, 1, 2, 2, 1, 3}, &overlap, &closed);
    ASSERT_EQ(edges.size(), 6u);
    // Half edge 3k+d runs from corner d-1 to corner d: 2 is 1->2, 4 is 2->1.
    const unsigned int expectedVertex[] = {0, 1, 2, 2, 1, 3};
    const unsigned int expectedTwin[] = {kNone, kNone, 4, kNone, 2, kNone};
    const unsigned int expectedNext[] = {1, 2, 0, 4, 5, 3};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(edges[i].vertex, expectedVertex[i]) << i;
        EXPECT_EQ(edges[i].twin, expectedTwin[i]) << i;
        EXPECT_EQ(edges[i].next, expectedNext[i]) << i;
        EXPECT_EQ(edges[i].flag, 0) << i;
    }
    EXPECT_TRUE(closed) << "open borders alone do not clear the flag";
    EXPECT_TRUE(overlap.isEmpty());

    halfEdgesOf({0, 1, 2, 0, 2, 1}, &overlap, &closed);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(overlap.isEmpty());
}

TEST(KivoMeshBuilder, RepeatedDirectedEdgesGoToTheOverlapMap)
{
    QMultiMap<unsigned int, unsigned int> overlap;
    bool closed = true;
    std::vector<HalfEdge> edges = halfEdgesOf({0, 1, 2, 0, 1, 2}, &overlap, &closed);
    EXPECT_FALSE(closed);
    for (int i = 3; i < 6; ++i)
        EXPECT_EQ(edges[i].twin, kNone) << i;
    EXPECT_EQ(overlap, (QMultiMap<unsigned int, unsigned int>{{0, 3}, {1, 4}, {2, 5}}));

    // A third copy stores a second value under each first carrier.
    overlap.clear();
    halfEdgesOf({0, 1, 2, 0, 1, 2, 0, 1, 2}, &overlap, &closed);
    EXPECT_EQ(overlap.values(0), (QList<unsigned int>{6, 3}));

    // A repeated corner adds no half edge and does not advance the count.
    overlap.clear();
    edges = halfEdgesOf({5, 5, 6, 0, 1, 2}, &overlap, &closed);
    ASSERT_EQ(edges.size(), 3u);
    EXPECT_EQ(edges[0].next, 1u);
}

TEST(KivoMeshBuilder, ASoupBecomesAClosedMeshWithConsistentArrays)
{
    const QVector<QVector3D> soup = Meshes::torus(24, 16);
    auto model = soupModel(soup);
    EXPECT_TRUE(KivoMeshBuilder::build(*model));

    const int triangles = soup.size() / 3;
    EXPECT_EQ(model->getVertexArray()->size(), 24 * 16);
    EXPECT_EQ(model->getIndexArray()->size(), 3 * triangles);
    EXPECT_EQ(model->getNormalArray()->size(), 3 * triangles);
    EXPECT_EQ(model->getColorArray()->size(), 3 * triangles);
    ASSERT_EQ(model->getHalfEdgeArray()->size(), size_t(3 * triangles));
    ASSERT_EQ(model->getFaceArray()->size(), size_t(triangles));
    EXPECT_TRUE(model->getOverlapTriangle()->isEmpty());

    const auto& halfEdges = *model->getHalfEdgeArray();
    const auto& indices = *model->getIndexArray();
    for (int k = 0; k < triangles; ++k) {
        EXPECT_EQ((*model->getFaceArray())[k].firstHalfEdge, unsigned(3 * k));
        for (int d = 0; d < 3; ++d) {
            const HalfEdge& e = halfEdges[3 * k + d];
            ASSERT_NE(e.twin, kNone);
            const HalfEdge& twin = halfEdges[e.twin];
            EXPECT_EQ(twin.twin, unsigned(3 * k + d));
            // The twin ends where this half edge starts.
            EXPECT_EQ(twin.vertex, indices[3 * k + (d + 2) % 3]);
        }
    }
    // Centred on the origin.
    const KivoBoundingBoxf box = model->computeBoundingBox(QMatrix4x4());
    EXPECT_NEAR(box.min.x() + box.max.x(), 0.0f, 1e-4f);
    EXPECT_NEAR(box.min.z() + box.max.z(), 0.0f, 1e-4f);
}

TEST(KivoMeshBuilder, CancelledPassesLeaveTheMeshAndResetTheFunctor)
{
    auto model = soupModel(Meshes::torus(8, 8));
    QVector<QVector3D>* before = model->getVertexArray();
    TriangleFunctor<KivoUnifyVertFunctor> welder;
    welder.cancelFlag = true;
    EXPECT_THROW(KivoMeshBuilder::weld(*model, welder), PrimitiveFunctor::ProcessStatus);
    EXPECT_EQ(model->getVertexArray(), before);
    EXPECT_TRUE(welder.vertexMap.empty());

    welder.cancelFlag = false;
    KivoMeshBuilder::weld(*model, welder);
    TriangleIndexFunctor<KivoTopologyFunctor> topology;
    topology.cancelFlag = true;
    EXPECT_THROW(KivoMeshBuilder::buildHalfEdges(*model, topology), PrimitiveIndexFunctor::ProcessStatus);
    EXPECT_EQ(model->getHalfEdgeArray(), nullptr);
    EXPECT_EQ(topology.halfEdges, nullptr);
    EXPECT_TRUE(topology.closed);
}

namespace {

// Sets the cancel flag at the first report, as a user's cancel arrives while a pass runs.
class CancelAtFirstReport : public KivoProgressHandler
{
public:
    explicit CancelAtFirstReport(std::atomic<bool>& flag)
        : m_flag(flag)
    {
    }
    void update(float) override { m_flag.store(true); }
    void updateStep(float fraction) override
    {
        ++reports;
        KivoProgressHandler::updateStep(fraction);
    }
    int reports = 0;

private:
    std::atomic<bool>& m_flag;
};

} // namespace

TEST(KivoMeshBuilder, ACancelWhileTheHalfEdgesAreBuiltOnTwoThreadsStopsThePass)
{
    const Meshes::IndexedMesh sphere = Meshes::uvSphere(440, 220);
    KivoModelData model;
    model.setVertexArray(shared(sphere.vertices));
    model.setIndiceArray(shared(sphere.indices));
    ASSERT_GE(std::size_t(sphere.indices.size()), 2 * KivoMeshBuilder::kParallelHalfEdges);
    TriangleIndexFunctor<KivoTopologyFunctor> topology;
    CancelAtFirstReport handler(topology.cancelFlag);
    handler.setStepCount(1);
    topology.progressHandler = &handler;
    topology.currentStep = 1;
    topology.stepCount = 1;
    EXPECT_THROW(KivoMeshBuilder::buildHalfEdges(model, topology), PrimitiveIndexFunctor::ProcessStatus);
    EXPECT_LE(handler.reports, 2) << "the pass stops at the first poll after the flag is set";
    EXPECT_EQ(model.getHalfEdgeArray(), nullptr);
    EXPECT_EQ(topology.halfEdges, nullptr);
}

namespace {

// What the passes give when every triangle goes through the per-triangle functors one by one:
// the reference for the direct paths the builder takes on meshes whose triangles are all valid.
struct FunctorPasses
{
    QVector<QVector3D> normals;
    QVector<QVector4D> colors;
    std::vector<HalfEdge> halfEdges;
    QMultiMap<unsigned int, unsigned int> overlap;
    std::vector<FacetTri> faces;
    bool closed = false;
};

FunctorPasses passesThroughFunctors(const KivoModelData& model)
{
    FunctorPasses passes;
    TriangleFunctor<KivoGenNormalFunctor> normals;
    normals.outNormals = &passes.normals;
    model.accept(static_cast<PrimitiveFunctor&>(normals));
    TriangleIndexFunctor<KivoGeneratePickColorFunctor> colors;
    colors.outColors = &passes.colors;
    model.accept(static_cast<PrimitiveIndexFunctor&>(colors));
    TriangleIndexFunctor<KivoTopologyFunctor> topology;
    topology.halfEdges = &passes.halfEdges;
    topology.overlapMap = &passes.overlap;
    topology.vertexCount = unsigned(model.getVertexArray()->size());
    model.accept(static_cast<PrimitiveIndexFunctor&>(topology));
    passes.closed = topology.closed;
    for (const HalfEdge& edge : passes.halfEdges)
        passes.closed = passes.closed && edge.twin != kNone;
    TriangleIndexFunctor<KivoGenFaceArrayFunctor> faces;
    faces.faces = QSharedPointer<std::vector<FacetTri>>::create();
    model.accept(static_cast<PrimitiveIndexFunctor&>(faces));
    passes.faces = *faces.faces;
    return passes;
}

// Triangles with three different corners picked at random from few vertices: many repeated
// directed edges (some three and four times), edges with more than two sides, open borders.
QVector<unsigned int> tangledTriangles(int triangles, unsigned int vertices, std::uint32_t seed)
{
    QVector<unsigned int> indices;
    auto next = [&seed, vertices] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % vertices;
    };
    while (indices.size() < 3 * triangles) {
        const unsigned int a = next(), b = next(), c = next();
        if (a != b && b != c && a != c)
            indices << a << b << c;
    }
    return indices;
}

} // namespace

TEST(KivoMeshBuilder, DirectPassesGiveWhatTheFunctorsGive)
{
    const Meshes::IndexedMesh sphere = Meshes::uvSphere(24, 16);
    QVector<QVector3D> scattered;
    for (unsigned int v = 0; v < 40; ++v)
        scattered << QVector3D(float(v % 7), float(v % 5) * 1.5f, float(v % 3) * 0.5f + float(v));
    QVector<unsigned int> withTrailingCorner = sphere.indices;
    withTrailingCorner << 0u << 1u;
    QVector<unsigned int> withBadIndex = tangledTriangles(300, 40, 7);
    withBadIndex[3 * 150 + 1] = 40; // names no vertex: the functors skip the triangle
    QVector<unsigned int> withDegenerate = tangledTriangles(300, 40, 11);
    withDegenerate[3 * 20 + 2] = withDegenerate[3 * 20];
    // Past the size where the half edges are built on two threads: a closed sphere whose
    // directed edges repeat in both halves of the half edges and across them.
    const Meshes::IndexedMesh large = Meshes::uvSphere(300, 160);
    QVector<unsigned int> largeTangled = tangledTriangles(20000, 40, 5) + large.indices + tangledTriangles(20000, 40, 9);
    ASSERT_GE(std::size_t(largeTangled.size()), KivoMeshBuilder::kParallelHalfEdges);
    // Thousands of half edges leave the apex and the base's middle; some slivers repeated, so
    // that their directed edges are found among the apex's many.
    const Meshes::IndexedMesh fan = Meshes::fanCone(3000, 20.0f, 30.0f);
    QVector<unsigned int> fanRepeated = fan.indices;
    for (int t = 0; t < 3000; t += 97)
        fanRepeated << fan.indices.mid(3 * t, 3);

    struct Case
    {
        const char* name;
        QVector<QVector3D> vertices;
        QVector<unsigned int> indices;
    };
    const Case cases[] = {
        {"closed sphere", sphere.vertices, sphere.indices},
        {"open box", Meshes::openBox().vertices, Meshes::openBox().indices},
        {"sphere with a trailing incomplete triangle", sphere.vertices, withTrailingCorner},
        {"tangled triangles", scattered, tangledTriangles(600, 40, 3)},
        {"tangled triangles with a bad index", scattered, withBadIndex},
        {"tangled triangles with a degenerate one", scattered, withDegenerate},
        {"large closed sphere", large.vertices, large.indices},
        {"large sphere among tangled triangles", large.vertices, largeTangled},
        {"fan cone", fan.vertices, fan.indices},
        {"fan cone with repeated slivers", fan.vertices, fanRepeated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KivoModelData model;
        model.setVertexArray(shared(c.vertices));
        model.setIndiceArray(shared(c.indices));
        const FunctorPasses expected = passesThroughFunctors(model);

        KivoMeshBuilder::generateNormals(model);
        KivoMeshBuilder::generatePickColors(model);
        TriangleIndexFunctor<KivoTopologyFunctor> topology;
        const bool closed = KivoMeshBuilder::buildHalfEdges(model, topology);
        KivoMeshBuilder::generateFaces(model);

        EXPECT_EQ(*model.getNormalArray(), expected.normals);
        EXPECT_EQ(*model.getColorArray(), expected.colors);
        EXPECT_EQ(closed, expected.closed);
        EXPECT_EQ(*model.getOverlapTriangle(), expected.overlap);
        const std::vector<HalfEdge>& halfEdges = *model.getHalfEdgeArray();
        ASSERT_EQ(halfEdges.size(), expected.halfEdges.size());
        for (std::size_t h = 0; h < halfEdges.size(); ++h) {
            ASSERT_EQ(halfEdges[h].vertex, expected.halfEdges[h].vertex) << h;
            ASSERT_EQ(halfEdges[h].twin, expected.halfEdges[h].twin) << h;
            ASSERT_EQ(halfEdges[h].next, expected.halfEdges[h].next) << h;
            ASSERT_EQ(halfEdges[h].flag, expected.halfEdges[h].flag) << h;
        }
        ASSERT_EQ(model.getFaceArray()->size(), expected.faces.size());
        for (std::size_t f = 0; f < expected.faces.size(); ++f)
            ASSERT_EQ((*model.getFaceArray())[f].firstHalfEdge, expected.faces[f].firstHalfEdge) << f;
    }
}

TEST(KivoMeshBuilder, WeldingAndTheDegenerateCheckGiveWhatTheFunctorsGive)
{
    // A jittered soup (tolerance matches) with a triangle naming no vertex, which both skip.
    QVector<QVector3D> soup = Meshes::torus(30, 20);
    Meshes::jitter(soup, 0.000004f);
    QVector<unsigned int> indices = Meshes::identityIndices(soup.size());
    indices[3 * 17 + 2] = unsigned(soup.size()) + 5;
    indices << 0u; // and a trailing corner

    QVector<QVector3D> expectedVertices;
    QVector<unsigned int> expectedIndices;
    {
        KivoModelData reference;
        reference.setVertexArray(shared(soup));
        reference.setIndiceArray(shared(indices));
        TriangleFunctor<KivoUnifyVertFunctor> functor;
        functor.outVertices = &expectedVertices;
        functor.outIndices = &expectedIndices;
        reference.accept(static_cast<PrimitiveFunctor&>(functor));
    }
    KivoModelData model;
    model.setVertexArray(shared(soup));
    model.setIndiceArray(shared(indices));
    TriangleFunctor<KivoUnifyVertFunctor> welder;
    KivoMeshBuilder::weld(model, welder);
    EXPECT_EQ(*model.getVertexArray(), expectedVertices);
    EXPECT_EQ(*model.getIndexArray(), expectedIndices);

    // Nothing to drop: the same indices (the array is kept); one degenerate: only it goes.
    KivoMeshBuilder::dropDegenerateTriangles(model);
    EXPECT_EQ(*model.getIndexArray(), expectedIndices);
    QVector<unsigned int> degenerate = expectedIndices;
    degenerate[4] = degenerate[3];
    model.setIndiceArray(shared(degenerate));
    KivoMeshBuilder::dropDegenerateTriangles(model);
    QVector<unsigned int> expectedKept = expectedIndices;
    expectedKept.remove(3, 3);
    EXPECT_EQ(*model.getIndexArray(), expectedKept);
}

TEST(KivoMeshBuilder, ALoadReusesTheSoupArraysWithTheSameResult)
{
    // The loader owns the reader's arrays: the weld writes over the soup's indices and hands the
    // soup's positions on to hold the normals. Same arrays as the copying passes.
    QVector<QVector3D> soup = Meshes::torus(20, 12);
    QVector<unsigned int> indices = Meshes::identityIndices(soup.size());
    indices[3 * 5] = unsigned(soup.size()); // a skipped triangle: the numbers move up behind it
    auto copying = soupModel(soup);
    copying->setIndiceArray(shared(indices));
    TriangleFunctor<KivoUnifyVertFunctor> welder;
    KivoMeshBuilder::weld(*copying, welder);
    KivoMeshBuilder::dropDegenerateTriangles(*copying);
    TriangleIndexFunctor<KivoTopologyFunctor> topology;
    const bool closed = KivoMeshBuilder::completePasses(*copying, topology);

    // Arrays of their own, as a reader's are (a copy sharing the data would be detached first).
    QVector<QVector3D> ownSoup = soup;
    ownSoup.detach();
    QVector<unsigned int> ownIndices = indices;
    ownIndices.detach();
    auto reusing = QSharedPointer<KivoModelData>::create();
    reusing->setVertexArray(shared(std::move(ownSoup)));
    reusing->setIndiceArray(shared(std::move(ownIndices)));
    const unsigned int* soupIndices = reusing->getIndexArray()->constData();
    QVector<QVector3D> soupStorage;
    KivoMeshBuilder::weld(*reusing, welder, &soupStorage);
    EXPECT_EQ(reusing->getIndexArray()->constData(), soupIndices) << "written over the soup's indices";
    EXPECT_EQ(soupStorage, soup) << "the soup's positions are handed on";
    const QVector3D* storageData = soupStorage.constData();
    KivoMeshBuilder::dropDegenerateTriangles(*reusing);
    EXPECT_EQ(KivoMeshBuilder::completePasses(*reusing, topology, std::move(soupStorage)), closed);
    EXPECT_EQ(reusing->getNormalArray()->constData(), storageData) << "the normals took the soup's allocation";

    EXPECT_EQ(*reusing->getVertexArray(), *copying->getVertexArray());
    EXPECT_EQ(*reusing->getIndexArray(), *copying->getIndexArray());
    EXPECT_EQ(*reusing->getNormalArray(), *copying->getNormalArray());
    EXPECT_EQ(*reusing->getColorArray(), *copying->getColorArray());
    ASSERT_EQ(reusing->getHalfEdgeArray()->size(), copying->getHalfEdgeArray()->size());
    for (std::size_t h = 0; h < reusing->getHalfEdgeArray()->size(); ++h)
        ASSERT_EQ((*reusing->getHalfEdgeArray())[h].twin, (*copying->getHalfEdgeArray())[h].twin) << h;
}

// What a load makes ahead for the count a reader announced is taken only where the count held,
// and gives the arrays the passes make themselves.
TEST(KivoMeshBuilder, ArraysMadeAheadAreTakenOnlyForTheRightTriangleCount)
{
    const Meshes::IndexedMesh cube = Meshes::cube();
    auto cubeModel = [&cube] {
        auto model = QSharedPointer<KivoModelData>::create();
        model->setVertexArray(shared(cube.vertices));
        model->setIndiceArray(shared(cube.indices));
        return model;
    };
    TriangleIndexFunctor<KivoTopologyFunctor> topology;
    const QSharedPointer<KivoModelData> plain = cubeModel();
    ASSERT_TRUE(KivoMeshBuilder::completePasses(*plain, topology));
    for (const int madeFor : {12, 13}) {
        const QSharedPointer<KivoModelData> model = cubeModel();
        KivoMeshBuilder::CountArrays ahead = KivoMeshBuilder::countArrays(madeFor);
        ASSERT_EQ(ahead.triangles, madeFor);
        const QSharedPointer<QVector<QVector4D>> colors = ahead.colors;
        const QSharedPointer<std::vector<FacetTri>> faces = ahead.faces;
        const HalfEdge* frame = ahead.halfEdges->data();
        EXPECT_TRUE(KivoMeshBuilder::completePasses(*model, topology, QVector<QVector3D>(), std::move(ahead)));
        const bool taken = madeFor == 12;
        EXPECT_EQ(model->colorArrayPointer() == colors, taken) << madeFor;
        EXPECT_EQ(model->faceArrayPointer() == faces, taken) << madeFor;
        EXPECT_EQ(model->getHalfEdgeArray()->data() == frame, taken) << madeFor;

        EXPECT_EQ(*model->getColorArray(), *plain->getColorArray()) << madeFor;
        ASSERT_EQ(model->getFaceArray()->size(), plain->getFaceArray()->size()) << madeFor;
        for (std::size_t f = 0; f < plain->getFaceArray()->size(); ++f)
            EXPECT_EQ((*model->getFaceArray())[f].firstHalfEdge, (*plain->getFaceArray())[f].firstHalfEdge);
        ASSERT_EQ(model->getHalfEdgeArray()->size(), plain->getHalfEdgeArray()->size()) << madeFor;
        for (std::size_t h = 0; h < plain->getHalfEdgeArray()->size(); ++h) {
            const HalfEdge& got = (*model->getHalfEdgeArray())[h];
            const HalfEdge& want = (*plain->getHalfEdgeArray())[h];
            EXPECT_TRUE(got.vertex == want.vertex && got.twin == want.twin && got.next == want.next
                        && got.flag == want.flag)
                << madeFor << " half edge " << h;
        }
    }
    std::atomic<bool> cancel{true};
    const KivoMeshBuilder::CountArrays cancelled = KivoMeshBuilder::countArrays(12, &cancel);
    EXPECT_TRUE(cancelled.colors.isNull() && cancelled.halfEdges.isNull() && cancelled.faces.isNull());
}
