#include "KivoMeshBuilder.h"
#include "KivoMeshFixtures.h"
#include "KivoModelData.h"
#include "KivoParallelWeld.h"
#include "KivoProgressHandler.h"
#include "KivoVertexWeldMap.h"

#include <QVector3D>
#include <QVector>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace {

struct WeldOutcome
{
    QVector<QVector3D> vertices;
    QVector<unsigned int> indices;
};

// The per-triangle functor walk: the weld's numbering as it was first written.
WeldOutcome functorWeld(const QVector<QVector3D>& positions, const QVector<unsigned int>& indices)
{
    WeldOutcome outcome;
    KivoModelData model;
    model.setVertexArray(QSharedPointer<QVector<QVector3D>>::create(positions));
    model.setIndiceArray(QSharedPointer<QVector<unsigned int>>::create(indices));
    TriangleFunctor<KivoUnifyVertFunctor> functor;
    functor.outVertices = &outcome.vertices;
    functor.outIndices = &outcome.indices;
    model.accept(static_cast<PrimitiveFunctor&>(functor));
    return outcome;
}

// The two-thread weld on any size of input, writing over a copy of the indices as a load does.
WeldOutcome parallelWeld(const QVector<QVector3D>& positions, const QVector<unsigned int>& indices)
{
    WeldOutcome outcome;
    outcome.indices = indices;
    outcome.indices.detach();
    KivoVertexWeldMap map;
    std::atomic<bool> cancel{false};
    KivoParallelWeld::Checkpoint before(nullptr, 1, 1, indices.size(), cancel);
    const int written =
        KivoParallelWeld::weld(positions.constData(), unsigned(positions.size()), indices.constData(), indices.size(),
                               outcome.indices.data(), outcome.vertices, map, before, cancel);
    EXPECT_GE(written, 0) << "finite input is welded";
    outcome.indices.resize(std::max(written, 0));
    return outcome;
}

void expectSameWeld(const WeldOutcome& actual, const WeldOutcome& expected, const char* what)
{
    ASSERT_EQ(actual.vertices.size(), expected.vertices.size()) << what;
    ASSERT_EQ(actual.indices.size(), expected.indices.size()) << what;
    for (int v = 0; v < expected.vertices.size(); ++v)
        ASSERT_EQ(std::memcmp(&actual.vertices[v], &expected.vertices[v], sizeof(QVector3D)), 0)
            << what << ": vertex " << v << " keeps the bits of its first position";
    for (int k = 0; k < expected.indices.size(); ++k)
        ASSERT_EQ(actual.indices[k], expected.indices[k]) << what << ": corner " << k;
}

// A soup made to meet every case of the tolerant weld: positions on cell borders (multiples of the
// 1e-3 cell), repeats near and far (across the two threads' halves), moves below and above the
// 1e-5 tolerance, and signed zeros.
QVector<QVector3D> awkwardSoup(int triangles, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> lattice(-6, 6);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_real_distribution<float> move(-1.6e-5f, 1.6e-5f);
    QVector<QVector3D> base;
    for (int i = 0; i < triangles; ++i)
        base << QVector3D(lattice(random) * 1e-3f, lattice(random) * 0.5f, unit(random) < 0.5f ? 0.0f : 2.0f);
    QVector<QVector3D> soup;
    for (int corner = 0; corner < 3 * triangles; ++corner) {
        const int near = std::max(0, corner / 3 - 8 + int(unit(random) * 16));
        QVector3D p = base[unit(random) < 0.3f ? int(unit(random) * triangles) : std::min(near, triangles - 1)];
        const float kind = unit(random);
        if (kind < 0.2f)
            p += QVector3D(move(random), move(random), move(random));
        else if (kind < 0.3f)
            p = QVector3D(p.x() == 0.0f ? -0.0f : p.x(), p.y() == 0.0f ? -0.0f : p.y(), p.z() == 0.0f ? -0.0f : p.z());
        soup << p;
    }
    return soup;
}

// The builder's weld against the functor walk on the same arrays: copying, in place (writing over
// the indices as a load does) and, in place, on positions with a NaN, which the builder leaves to
// the corner by corner weld.
void expectBuilderWeldsAsTheFunctor(const QVector<QVector3D>& positions, const QVector<QVector3D>& withNaN,
                                    const QVector<unsigned int>& indices, const std::string& prefix)
{
    struct Run
    {
        const char* name;
        const QVector<QVector3D>& positions;
        bool inPlace;
    };
    for (const Run& run :
         {Run{"copying", positions, false}, Run{"in place", positions, true}, Run{"NaN, in place", withNaN, true}}) {
        const std::string what = prefix + run.name;
        const WeldOutcome expected = functorWeld(run.positions, indices);
        KivoModelData model;
        QVector<QVector3D> ownPositions = run.positions;
        ownPositions.detach();
        QVector<unsigned int> ownIndices = indices;
        ownIndices.detach();
        model.setVertexArray(QSharedPointer<QVector<QVector3D>>::create(std::move(ownPositions)));
        model.setIndiceArray(QSharedPointer<QVector<unsigned int>>::create(std::move(ownIndices)));
        TriangleFunctor<KivoUnifyVertFunctor> welder;
        QVector<QVector3D> storage;
        KivoMeshBuilder::weld(model, welder, run.inPlace ? &storage : nullptr);
        expectSameWeld({*model.getVertexArray(), *model.getIndexArray()}, expected, what.c_str());
        EXPECT_TRUE(welder.vertexMap.empty()) << what << ": the functor is reset for the next mesh";
    }
}

// Records the step fractions it is given and raises the cancel flag at the report named, as the
// GUI thread would.
class WeldCancellingHandler : public KivoProgressHandler
{
public:
    WeldCancellingHandler(std::atomic<bool>& cancel, int cancelAt)
        : m_cancel(cancel)
        , m_cancelAt(cancelAt)
    {
    }
    void update(float) override {}
    void updateStep(float fraction) override
    {
        fractions.append(fraction);
        if (fractions.size() == m_cancelAt)
            m_cancel.store(true);
    }
    QVector<float> fractions;

private:
    std::atomic<bool>& m_cancel;
    int m_cancelAt;
};

} // namespace

TEST(KivoParallelWeld, NumbersEveryCornerAsTheSequentialWeld)
{
    struct Case
    {
        const char* name;
        QVector<QVector3D> soup;
        QVector<unsigned int> indices;
    };
    QVector<Case> cases;
    {
        QVector<QVector3D> torus = KivoTest::Meshes::torus(30, 20);
        cases.append({"closed torus", torus, KivoTest::Meshes::identityIndices(torus.size())});
        KivoTest::Meshes::jitter(torus, 0.000004f);
        cases.append(
            {"jittered torus (near positions everywhere)", torus, KivoTest::Meshes::identityIndices(torus.size())});
    }
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        const QVector<QVector3D> soup = awkwardSoup(1500, seed);
        cases.append({"awkward soup", soup, KivoTest::Meshes::identityIndices(soup.size())});
    }
    {
        // Skipped triangles (an index past the vertices) in both halves and a trailing corner.
        QVector<QVector3D> torus = KivoTest::Meshes::torus(30, 20);
        QVector<unsigned int> torusIndices = KivoTest::Meshes::identityIndices(torus.size());
        torusIndices[3 * 5] = unsigned(torus.size());
        torusIndices[3 * 1000 + 2] = unsigned(torus.size()) + 7;
        torusIndices << 1u;
        cases.append({"closed torus with skipped triangles (nothing near)", torus, torusIndices});
        const QVector<QVector3D> soup = awkwardSoup(900, 7);
        QVector<unsigned int> indices = KivoTest::Meshes::identityIndices(soup.size());
        indices[3 * 10 + 1] = unsigned(soup.size());
        indices[3 * 700] = 0xFFFFFFFFu;
        indices << 4u << 5u;
        cases.append({"skipped triangles and a trailing corner", soup, indices});
        // An indexed mesh (repeats through the indices, not through equal positions).
        const KivoTest::Meshes::IndexedMesh sphere = KivoTest::Meshes::uvSphere(40, 20);
        cases.append({"indexed sphere", sphere.vertices, sphere.indices});
    }
    {
        // All distinct: the tables grow many times.
        std::mt19937 random(11);
        std::uniform_real_distribution<float> coordinate(-100.0f, 100.0f);
        QVector<QVector3D> soup;
        for (int i = 0; i < 3 * 6000; ++i)
            soup << QVector3D(coordinate(random), coordinate(random), coordinate(random));
        cases.append({"distinct positions", soup, KivoTest::Meshes::identityIndices(soup.size())});
    }
    {
        // Near positions in different cells and in different halves: 0.999999 and 1.000004 lie on
        // both sides of the cell border at 1; the later half repeats the earlier one's positions.
        QVector<QVector3D> soup;
        for (int t = 0; t < 200; ++t)
            soup << QVector3D(float(t), 0.999999f, 0.0f) << QVector3D(float(t), 2.0f, 0.0f)
                 << QVector3D(float(t), 0.0f, 5.0f);
        for (int t = 0; t < 200; ++t)
            soup << QVector3D(float(t), 1.000004f, 0.0f) << QVector3D(float(t) + 0.000008f, 2.0f, -0.0f)
                 << QVector3D(float(t), 0.0f, 5.0f);
        cases.append({"near across cells and halves", soup, KivoTest::Meshes::identityIndices(soup.size())});
    }
    cases.append({"one triangle", {QVector3D(0, 0, 0), QVector3D(1, 0, 0), QVector3D(0, 0, 0)}, {0u, 1u, 2u}});
    cases.append({"nothing walked", {QVector3D(0, 0, 0)}, {0u, 3u, 0u, 0u}});
    cases.append({"no triangles", {QVector3D(0, 0, 0)}, {}});

    for (const Case& c : cases)
        expectSameWeld(parallelWeld(c.soup, c.indices), functorWeld(c.soup, c.indices), c.name);
}

TEST(KivoParallelWeld, LeavesNonFiniteInputToTheSequentialWeld)
{
    // The tolerant order is no order with NaN in it: nothing is written and the caller welds the
    // plain way, which KivoMeshBuilder::weld then does with the sequential weld's answer.
    for (const float odd : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        QVector<QVector3D> soup = awkwardSoup(300, 9);
        soup[700] = QVector3D(0.0f, odd, 0.0f);
        soup[30] = QVector3D(0.0f, odd, 0.0f);
        const QVector<unsigned int> indices = KivoTest::Meshes::identityIndices(soup.size());
        QVector<unsigned int> out(indices.size(), 77u);
        QVector<QVector3D> vertices;
        KivoVertexWeldMap map;
        std::atomic<bool> cancel{false};
        KivoParallelWeld::Checkpoint before(nullptr, 1, 1, indices.size(), cancel);
        EXPECT_EQ(KivoParallelWeld::weld(soup.constData(), unsigned(soup.size()), indices.constData(), indices.size(),
                                         out.data(), vertices, map, before, cancel),
                  -1)
            << odd;
        EXPECT_EQ(out, QVector<unsigned int>(indices.size(), 77u)) << "nothing written";
        EXPECT_TRUE(map.empty());
    }
}

TEST(KivoParallelWeld, ReportsProgressAndStopsBothThreadsOnCancel)
{
    // Progress rises through the step; a cancel raised before the start or at a report (the first
    // comes while both threads collect, the third in the ordered pass) ends the weld with the
    // walk's status and no further report.
    QVector<QVector3D> soup = KivoTest::Meshes::torus(200, 150);
    const QVector<unsigned int> indices = KivoTest::Meshes::identityIndices(soup.size());
    for (const int cancelAt : {0, 1, 3, 1000}) {
        QVector<unsigned int> out(indices.size());
        QVector<QVector3D> vertices;
        KivoVertexWeldMap map;
        std::atomic<bool> cancel{cancelAt == 0};
        WeldCancellingHandler handler(cancel, cancelAt);
        KivoParallelWeld::Checkpoint before(&handler, 1, 1, indices.size(), cancel);
        auto weld = [&] {
            return KivoParallelWeld::weld(soup.constData(), unsigned(soup.size()), indices.constData(), indices.size(),
                                          out.data(), vertices, map, before, cancel);
        };
        if (cancelAt == 1000) {
            EXPECT_EQ(weld(), indices.size()) << "not cancelled";
            ASSERT_GE(handler.fractions.size(), 3);
            EXPECT_LT(handler.fractions.first(), 0.5f) << "a report while both threads collect";
            EXPECT_GT(handler.fractions.last(), 0.5f) << "reports in the ordered pass";
        } else {
            EXPECT_THROW(weld(), PrimitiveFunctor::ProcessStatus) << cancelAt;
            EXPECT_EQ(handler.fractions.size(), cancelAt) << "no report after the cancel";
        }
        for (int i = 1; i < handler.fractions.size(); ++i)
            EXPECT_LE(handler.fractions[i - 1], handler.fractions[i]) << cancelAt << ": progress never goes back";
        for (const float fraction : handler.fractions)
            EXPECT_LE(fraction, 1.0f) << cancelAt;
    }
}

TEST(KivoParallelWeld, TheBuilderWeldsLargeSoupsOnTwoThreadsWithTheSameResult)
{
    // Above the size where the builder takes two threads: copying and in place, with a skipped
    // triangle and a trailing corner, against the functor walk; and with a NaN corner, which sends
    // the builder back to the sequential weld after the two-thread weld declined.
    QVector<QVector3D> soup = KivoTest::Meshes::torus(300, 300);
    KivoTest::Meshes::jitter(soup, 0.000004f);
    ASSERT_GE(soup.size(), KivoParallelWeld::kMinCorners);
    QVector<unsigned int> indices = KivoTest::Meshes::identityIndices(soup.size());
    indices[3 * 120000 + 2] = unsigned(soup.size()) + 1;
    indices << 3u;
    QVector<QVector3D> withNaN = soup;
    withNaN[400000].setY(std::numeric_limits<float>::quiet_NaN());
    expectBuilderWeldsAsTheFunctor(soup, withNaN, indices, "");
}

TEST(KivoParallelWeld, IndexedMeshesWeldEachVertexOnceWithTheSameResult)
{
    // An indexed mesh names each vertex from several corners; the builder welds each vertex once,
    // at its first corner. Vertices at awkward positions (near and exact repeats under other
    // numbers, signed zeros), corners naming them near their own place and anywhere, a triangle
    // naming no vertex and a trailing corner: below and above the size where the vertices are
    // welded on two threads, copying and in place, and with a NaN vertex.
    struct Size
    {
        const char* name;
        int vertices, corners;
    };
    for (const Size& size : {Size{"small", 9000, 54000},
                             Size{"two threads", KivoParallelWeld::kMinCorners + 3000,
                                  int(2.2 * (KivoParallelWeld::kMinCorners + 3000))}}) {
        const QVector<QVector3D> vertices = awkwardSoup(size.vertices / 3, 77);
        std::mt19937 random(5);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        QVector<unsigned int> indices;
        // Every vertex is named, most first near their own place.
        for (int k = 0; k < size.corners; ++k) {
            const int own = int(std::int64_t(k) * vertices.size() / size.corners);
            const int near = std::clamp(own - 4 + int(unit(random) * 8), 0, vertices.size() - 1);
            indices << unsigned(k % 3 == 0 && unit(random) < 0.5f ? own
                                    : unit(random) < 0.1f         ? int(unit(random) * vertices.size())
                                                                  : near);
        }
        indices[3 * 1000 + 1] = unsigned(vertices.size()) + 3;
        indices << 7u;
        QVector<QVector3D> withNaN = vertices;
        withNaN[vertices.size() / 2].setZ(std::numeric_limits<float>::quiet_NaN());
        expectBuilderWeldsAsTheFunctor(vertices, withNaN, indices, std::string(size.name) + ", ");
    }
}
