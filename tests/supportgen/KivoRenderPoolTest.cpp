// The render pool under load: helpers that set up, draw and tear down over and over beside the
// caller's own context, as every generation does. A fault here (a driver buffer freed twice, a
// cached program or framebuffer of the wrong context) shows only now and then, so the test makes
// many pools in a row, each with more helpers than a 2-core machine has cores, and checks that
// every pool's results are the caller's alone.
#include "FacePassFixtures.h"
#include "GenerationFixtures.h"
#include "KivoCreateSupportStrategy.h"
#include "KivoGLTest.h"
#include "KivoGenerationCheck.h"
#include "KivoRenderPool.h"
#include "KivoSupportTreeData.h"

#include <QOpenGLContext>
#include <QVector3D>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

using namespace GenerationTest;

namespace {

class RenderPoolTest : public KivoTest::GLTest
{
};

// The supports' ends, in record order: what a generation hands on.
QVector<QVector3D> ends(const KivoCreateSupportStrategy& s)
{
    QVector<QVector3D> out;
    for (const auto& r : s.treeDataList())
        out << r->startPoint << r->endPoint;
    return out;
}

QVector<QVector3D> generate(KivoModelInstance* model, KivoRenderPool* pool)
{
    KivoCreateSupportStrategy s;
    s.setCurrentModel(model);
    s.setRenderPool(pool);
    KivoTest::runGeneration(s);
    return ends(s);
}

TEST_F(RenderPoolTest, PoolsMadeAndDroppedInARowGiveTheCallersResults)
{
    const QSharedPointer<KivoModelInstance> model = FacePassTest::place(pyramidOnApex());
    const QVector<QVector3D> alone = generate(model.data(), nullptr);
    ASSERT_FALSE(alone.isEmpty());
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        KivoRenderPool pool(QOpenGLContext::currentContext(), QOpenGLContext::currentContext()->surface(), 6,
                            &KivoCreateSupportStrategy::prepareOffscreenTests);
        ASSERT_EQ(pool.threads(), 6);
        EXPECT_EQ(generate(model.data(), &pool), alone);
    }
}

// The same on corpus models and the scanned bunny, each in a fresh context, with every core the
// process may use and the pool made before the context has drawn anything: thousands of tests
// per step, and every context's first draws of each kind side by side (where contexts compiling
// at once crashed the software rasterizer now and then).
class RenderPoolOnModelTest : public RenderPoolTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(RenderPoolOnModelTest, ManyContextsGiveTheCallersResults)
{
    const QSharedPointer<KivoModelInstance> model =
        qstrcmp(GetParam(), "bunny") == 0 ? bunnyAt60mm() : corpusAt60mm(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(model) << "model file missing";
    QVector<QVector3D> many;
    {
        const int threads = std::max(4, KivoRenderPool::usableCores());
        KivoRenderPool pool(QOpenGLContext::currentContext(), QOpenGLContext::currentContext()->surface(), threads,
                            &KivoCreateSupportStrategy::prepareOffscreenTests);
        ASSERT_EQ(pool.threads(), threads);
        many = generate(model.data(), &pool);
    }
    ASSERT_FALSE(many.isEmpty());
    EXPECT_EQ(many, generate(model.data(), nullptr));
}

INSTANTIATE_TEST_SUITE_P(Models, RenderPoolOnModelTest, ::testing::Values("spot.obj", "suzanne.obj", "bunny"));

#ifdef Q_OS_LINUX
// The tests the triangle grid answers run on plain threads, one per usable core: the supports of
// a corpus model are the same with the process held to one core (every test on the caller, in
// order) as with all of them.
TEST_F(RenderPoolTest, GridAnsweredTestsGiveTheSameSupportsOnOneCoreAsOnMany)
{
    const QSharedPointer<KivoModelInstance> model = corpusAt60mm(QStringLiteral("suzanne.obj"));
    ASSERT_TRUE(model) << "model file missing";
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    ASSERT_EQ(KivoRenderPool::usableCores(), 1);
    const QVector<QVector3D> alone = generate(model.data(), nullptr);
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    ASSERT_FALSE(alone.isEmpty());
    if (KivoRenderPool::usableCores() < 2)
        GTEST_SKIP() << "one core only: nothing runs side by side";
    EXPECT_EQ(generate(model.data(), nullptr), alone);
}
#endif

TEST_F(RenderPoolTest, EveryItemRunsOnceOnEveryThread)
{
    KivoRenderPool pool(QOpenGLContext::currentContext(), QOpenGLContext::currentContext()->surface(), 4);
    ASSERT_EQ(pool.threads(), 4);
    for (int count : {0, 1, 3, 257}) {
        std::vector<std::atomic<int>> runs(size_t(count > 0 ? count : 1));
        std::atomic<int> withContext{0};
        pool.run(count, [&](int i) {
            ++runs[size_t(i)];
            withContext += QOpenGLContext::currentContext() != nullptr;
        });
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(runs[size_t(i)].load(), 1) << "item " << i << " of " << count;
        EXPECT_EQ(withContext.load(), count);
    }
}

} // namespace

// A software rasterizer already spreads each draw over every core: helper contexts there only
// add memory, so the generation's pool is the caller alone. Hardware renderers keep the helpers.
TEST(RenderPoolRenderer, OnlySoftwareRasterizersAreTakenForSoftware)
{
    const struct
    {
        const char* renderer;
        bool software;
    } rows[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa DRI swrast", true},
        {"Google SwiftShader", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
        {"", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(KivoRenderPool::isSoftwareRenderer(row.renderer), row.software) << row.renderer;
}
