#include "KivoModelRepair.h"

#include "KivoModelInstance.h"
#include "KivoModelLoader.h"
#include "KivoTestSupport.h"
#include "RepairFixtures.h"

#include <QSet>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace RepairFixtures;

namespace {

int openHalfEdges(const KivoModelData& model)
{
    int open = 0;
    for (const auto& e : *model.getHalfEdgeArray())
        open += e.twin == HalfEdge::kNone;
    return open;
}

QSharedPointer<KivoModelInstance> placed(const QSharedPointer<KivoModelData>& model)
{
    auto instance = QSharedPointer<KivoModelInstance>::create();
    instance->addChild(model);
    return instance;
}

KivoLoadedModel item(const QSharedPointer<KivoModelInstance>& instance, const QString& path)
{
    KivoLoadedModel m;
    m.instance = instance;
    m.filePath = path;
    m.loaded = true;
    return m;
}

// Runs the whole repair over one mesh and returns the item as it came back.
KivoLoadedModel repairOne(const QSharedPointer<KivoModelData>& model)
{
    KivoModelRepair repair;
    QSignalSpy finished(&repair, &KivoModelRepair::repairFinished);
    repair.setModelInstance({{item(placed(model), "a.stl")}, false});
    repair.repair();
    EXPECT_EQ(finished.count(), 1);
    return finished.count() ? finished.at(0).at(0).value<KivoModelRepair::ModelInfo>().items.value(0) : KivoLoadedModel();
}

} // namespace

TEST(KivoModelRepair, ClosedCubeIsTwinnedAndAMissingTriangleIsFilled)
{
    auto closed = complete(cube());
    EXPECT_EQ(closed->getHalfEdgeArray()->size(), 36u);
    EXPECT_EQ(openHalfEdges(*closed), 0) << "every half edge of a closed cube has a twin";
    EXPECT_TRUE(closed->getOverlapTriangle()->isEmpty()) << "no directed edge repeats in a closed cube";
    EXPECT_TRUE(KivoModelRepair::isClosed(*closed));

    auto open = complete(withoutTriangle(cube(), 2));
    EXPECT_FALSE(KivoModelRepair::isClosed(*open)) << "a cube missing a triangle is open";
    const KivoLoadedModel result = repairOne(open);
    EXPECT_TRUE(result.closed) << "a three-edge hole is filled and linked to its rim";
    EXPECT_TRUE(KivoModelRepair::isClosed(*open));
    EXPECT_EQ(open->getIndexArray()->size(), 36);
    EXPECT_EQ(arraysConsistent(*open), QString());
    // The fill faces outward like the triangle it replaces.
    const QVector3D n = open->getNormalArray()->last();
    EXPECT_GT(n.z(), 0.99f) << "fill of the top side must face +z";
}

// Duplicated and flipped triangles are removed, and the item comes back closed.
TEST(KivoModelRepair, DuplicateAndFlippedTrianglesAreRemoved)
{
    struct Case
    {
        const char* name;
        Mesh mesh;
        int trianglesAfter;
    };
    Mesh duplicated = cube();
    duplicated.indices << 4 << 5 << 7; // the first top triangle again, same corner order
    Mesh tripled = duplicated;
    tripled.indices << 5 << 7 << 4; // and once more, rotated
    Mesh flipped = cube();
    std::swap(flipped.indices[7], flipped.indices[8]); // first top triangle wound backwards
    const Case cases[] = {{"duplicate", duplicated, 12}, {"three copies", tripled, 12}, {"flipped", flipped, 12}};
    for (const Case& c : cases) {
        auto model = complete(c.mesh);
        EXPECT_FALSE(KivoModelRepair::isClosed(*model)) << c.name;
        const KivoLoadedModel result = repairOne(model);
        EXPECT_TRUE(result.closed) << c.name << ": comes back closed";
        EXPECT_EQ(model->getIndexArray()->size(), 3 * c.trianglesAfter) << c.name;
        EXPECT_EQ(arraysConsistent(*model), QString()) << c.name;
    }
}

// Inside-out patches are turned round, not cut out and capped: the result is closed by the
// loader's rule, no directed edge repeats, and it encloses the volume outward.
TEST(KivoModelRepair, InsideOutPatchesAreTurnedRound)
{
    struct Case
    {
        const char* name;
        Mesh mesh;
        double volume;
    };
    const Mesh ball = sphere(24, 12);
    const double ballVolume = signedVolume(*complete(ball));
    ASSERT_GT(ballVolume, 4000.0) << "the fixture sphere is wound outward";
    // Vertex 50 sits on the third ring: six triangles meet there.
    auto touches50 = [&](int t) {
        return ball.indices[3 * t] == 50 || ball.indices[3 * t + 1] == 50 || ball.indices[3 * t + 2] == 50;
    };
    auto below = [&](int t) {
        float z = 0;
        for (int d = 0; d < 3; ++d)
            z += ball.vertices[int(ball.indices[3 * t + d])].z();
        return z < 0;
    };
    const Case cases[] = {
        {"cube with its top face flipped", flipped(cube(), [](int t) { return t == 2 || t == 3; }), 1000.0},
        {"sphere with six flipped triangles round a vertex", flipped(ball, touches50), ballVolume},
        {"sphere with its lower half flipped", flipped(ball, below), ballVolume},
        {"cube wound inside out with one face right", flipped(cube(), [](int t) { return t > 1; }), 1000.0},
    };
    for (const Case& c : cases) {
        auto model = complete(c.mesh);
        ASSERT_GT(repeatedDirectedEdges(*model), 0) << c.name << ": the fixture is broken";
        const int triangles = model->getIndexArray()->size() / 3;
        const KivoLoadedModel result = repairOne(model);
        EXPECT_TRUE(result.closed) << c.name;
        EXPECT_TRUE(KivoModelRepair::isClosed(*model)) << c.name;
        EXPECT_EQ(repeatedDirectedEdges(*model), 0) << c.name;
        EXPECT_EQ(model->getIndexArray()->size() / 3, triangles) << c.name << ": nothing cut out, nothing capped";
        EXPECT_NEAR(signedVolume(*model), c.volume, 1e-3 * c.volume) << c.name << ": wound outward";
        EXPECT_EQ(arraysConsistent(*model), QString()) << c.name;
    }
}

TEST(KivoModelRepair, ClosedMeansNoRepeatedDirectedEdge)
{
    // The top face wound backwards: its rim edges are each carried twice in one direction, so the
    // cube is not closed although no edge lacks a neighbouring triangle.
    auto model = complete(flipped(cube(), [](int t) { return t == 2 || t == 3; }));
    EXPECT_FALSE(KivoModelRepair::isClosed(*model));
    EXPECT_TRUE(KivoModelRepair::isClosed(*complete(cube())));
}

TEST(KivoModelRepair, DuplicateKeepsTheEarlierCopy)
{
    Mesh duplicated = cube();
    duplicated.indices << 4 << 5 << 7;
    auto model = complete(duplicated);
    KivoModelRepair repair;
    repair.setCurrentModel(model.data());
    repair.SplitMesh2Parts(nullptr);
    repair.RemoveDoubleTri(nullptr);
    ASSERT_EQ(repair.getFacesToDelete(), QVector<uint>{12u}) << "only the later copy is deleted";
    repair.FixFlippedTri(nullptr);
    EXPECT_EQ(repair.getFacesToDelete(), QVector<uint>{12u}) << "the kept copy is linked, so not flipped";
}

// Open edges whose ends lie 2.5e-5 apart are stitched (in the third pass), 7e-5 apart never.
TEST(KivoModelRepair, StitchesOnlyCloseOpenEdges)
{
    struct Case
    {
        float offset;
        bool stitched;
    };
    for (const Case c : {Case{0.000025f, true}, Case{0.00007f, false}}) {
        auto model = complete(slitCube(c.offset));
        KivoModelRepair repair;
        repair.setCurrentModel(model.data());
        repair.SplitMesh2Parts(nullptr);
        repair.RemoveDoubleTri(nullptr);
        repair.FixFlippedTri(nullptr);
        repair.CheckNoPair(nullptr);
        ASSERT_EQ(repair.getBorderLists().size(), 1);
        const QVector<uint> border = repair.getBorderLists().at(0);
        ASSERT_EQ(border.size(), 4) << "two slit edges, two sides each";
        if (c.stitched) {
            // The slit edge from the moved copy pairs with its neighbour at 3e-5, not at 2e-5.
            int pairsAt2 = 0, pairsAt3 = 0;
            KivoModelRepair probe;
            auto copy = complete(slitCube(c.offset));
            probe.setCurrentModel(copy.data());
            for (int i = 0; i < border.size(); ++i)
                for (int j = i + 1; j < border.size(); ++j) {
                    pairsAt2 += probe.RepaireNearby(int(border[i]), int(border[j]), 0.00002f);
                    pairsAt3 += probe.RepaireNearby(int(border[i]), int(border[j]), 0.00003f);
                }
            EXPECT_EQ(pairsAt2, 0) << "nothing stitches below the offset";
            EXPECT_EQ(pairsAt3, 2) << "both slit edges stitch at the third tolerance";
        }
        const int vertexCount = model->getVertexArray()->size();
        repair.CheckNearby(nullptr);
        const QVector<uint> left = repair.getBorderLists().at(0);
        EXPECT_EQ(left.isEmpty(), c.stitched) << c.offset;
        EXPECT_EQ(model->getVertexArray()->size(), vertexCount) << "merged vertices stay in the array";
        QSet<unsigned int> used;
        for (unsigned int v : *model->getIndexArray())
            used.insert(v);
        for (const auto& e : *model->getHalfEdgeArray())
            used.insert(e.vertex);
        // Vertex 8 is the moved copy of 0.
        if (c.stitched) {
            EXPECT_FALSE(used.contains(0) && used.contains(8)) << "only the surviving number of 0 and its copy remains";
        } else {
            EXPECT_TRUE(used.contains(0) && used.contains(8)) << "nothing is merged at 7e-5";
        }
        if (c.stitched) {
            EXPECT_EQ(openHalfEdges(*model), 0);
        }
    }
}

TEST(KivoModelRepair, HoleFillChoosesTheSmallerDiagonalAndKeepsHugeHolesOpen)
{
    // A folded four-edge rim (corners 1 and 3 raised): the short diagonal 1-3 gives the smaller
    // total area, and the hole starts at whichever rim edge the part walk met first.
    Mesh kite;
    kite.vertices = {{0, 0, 0}, {4, -1, 1}, {8, 0, 0}, {4, 1, 1}, {4, 0, 6}};
    // the apex roof over the kite, leaving the kite itself as the hole
    kite.indices = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
    auto model = complete(kite);
    const KivoLoadedModel result = repairOne(model);
    EXPECT_TRUE(result.closed);
    ASSERT_EQ(model->getIndexArray()->size(), 18);
    // Both fill triangles use the short diagonal 1-3.
    for (int t = 4; t < 6; ++t) {
        QVector<unsigned int> tri = model->getIndexArray()->mid(3 * t, 3);
        EXPECT_TRUE(tri.contains(1) && tri.contains(3)) << "fill triangle " << t << " must sit on the short diagonal";
    }

    // A planar hole just above the size limit is left open and reported so.
    auto huge = complete(openCone(KivoModelRepair::kMaxHoleEdges + 1));
    const int before = huge->getIndexArray()->size();
    EXPECT_FALSE(repairOne(huge).closed);
    EXPECT_EQ(huge->getIndexArray()->size(), before) << "nothing is added to a hole above the limit";
    // A large hole below the limit is filled.
    auto large = complete(openCone(200));
    EXPECT_TRUE(repairOne(large).closed);
    EXPECT_EQ(large->getIndexArray()->size(), 3 * (200 + 198));
    EXPECT_EQ(arraysConsistent(*large), QString());
}

TEST(KivoModelRepair, ItemsSharingAMeshAreRepairedOnceAndAllTakeTheResult)
{
    auto mesh = complete(withoutTriangle(cube(), 0));
    auto first = placed(mesh);
    auto copy = QSharedPointer<KivoModelInstance>::create(*first);
    KivoModelRepair repair;
    QSignalSpy finished(&repair, &KivoModelRepair::repairFinished);
    QSignalSpy failed(&repair, &KivoModelRepair::cancelRepairTask);
    repair.setModelInstance({{item(first, "a.stl"), item(copy, "b.stl")}, true});
    repair.repair();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(failed.count(), 0);
    const auto info = finished.at(0).at(0).value<KivoModelRepair::ModelInfo>();
    EXPECT_TRUE(info.flag) << "the record's flag is carried through";
    ASSERT_EQ(info.items.size(), 2);
    EXPECT_TRUE(info.items[0].closed);
    EXPECT_TRUE(info.items[1].closed) << "the copy shares the repaired mesh";
    EXPECT_EQ(mesh->getIndexArray()->size(), 36) << "the shared mesh is filled once";

    repair.setModelInstance({{}, true});
    repair.repair();
    ASSERT_EQ(finished.count(), 2);
    const auto empty = finished.at(1).at(0).value<KivoModelRepair::ModelInfo>();
    EXPECT_TRUE(empty.items.isEmpty());
    EXPECT_TRUE(empty.flag);
}

TEST(KivoModelRepair, ABrokenMeshGivesTheFailureSignalNotACrash)
{
    auto mesh = complete(withoutTriangle(cube(), 0));
    (*mesh->getHalfEdgeArray())[5].next = 9999; // a record pointing past the array
    KivoModelRepair repair;
    QSignalSpy finished(&repair, &KivoModelRepair::repairFinished);
    QSignalSpy failed(&repair, &KivoModelRepair::cancelRepairTask);
    repair.setModelInstance({{item(placed(mesh), "a.stl")}, false});
    repair.repair();
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(failed.count(), 1);
}

// A real open model: after repair it is closed by the loader's rule and its arrays agree with
// each other.
TEST(KivoModelRepair, TeapotComesBackClosedAndConsistent)
{
    const QString path = KivoTest::corpusDir() + "/obj/teapot.obj";
    KivoModelLoader loader;
    QSignalSpy loaded(&loader, &KivoModelLoader::loadModelFinished);
    loader.loadModels({path});
    ASSERT_EQ(loaded.count(), 1);
    const auto info = loaded.at(0).at(0).value<KivoModelLoader::ModelInfo>();
    ASSERT_EQ(info.items.size(), 1);
    ASSERT_TRUE(info.items[0].loaded) << qPrintable(path);
    EXPECT_FALSE(info.items[0].closed) << "the teapot is an open model";
    KivoModelData* mesh = info.items[0].instance->getModelData();
    const KivoLoadedModel result = repairOne(QSharedPointer<KivoModelData>(info.items[0].instance->getChild(0).dynamicCast<KivoModelData>()));
    EXPECT_TRUE(result.closed);
    EXPECT_TRUE(KivoModelRepair::isClosed(*mesh));
    EXPECT_EQ(repeatedDirectedEdges(*mesh), 0);
    EXPECT_EQ(arraysConsistent(*mesh), QString());
}
