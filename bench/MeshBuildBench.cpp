// The passes that complete every loaded mesh, on a generated soup of 1,000,000 triangles (a
// finely tessellated torus, 3,000,000 corners as a reader hands them over): each pass alone,
// then the whole build with its peak memory.
#include "KivoMeshBuilder.h"
#include "KivoMeshFixtures.h"
#include "KivoModelData.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <malloc.h>

#include <memory>

namespace {

constexpr int kRing = 1000;
constexpr int kTube = 500; // 2 * 1000 * 500 triangles

struct Input
{
    QSharedPointer<QVector<QVector3D>> soup;
    QSharedPointer<QVector<unsigned int>> soupIndices;
    // The mesh after each pass, so a pass can be timed on its real input.
    std::unique_ptr<KivoModelData> welded, checked, centred, complete;
};

Input& input()
{
    static Input in = [] {
        Input in;
        in.soup = QSharedPointer<QVector<QVector3D>>::create(KivoTest::Meshes::torus(kRing, kTube));
        in.soupIndices =
            QSharedPointer<QVector<unsigned int>>::create(KivoTest::Meshes::identityIndices(in.soup->size()));
        in.complete = std::make_unique<KivoModelData>();
        in.complete->setVertexArray(in.soup);
        in.complete->setIndiceArray(in.soupIndices);
        TriangleFunctor<KivoUnifyVertFunctor> welder;
        KivoMeshBuilder::weld(*in.complete, welder);
        KivoMeshBuilder::dropDegenerateTriangles(*in.complete);
        in.complete->correctVertexArray();
        return in;
    }();
    return in;
}

// A fresh mesh over the given arrays (shared, not copied).
std::unique_ptr<KivoModelData> meshOver(const QSharedPointer<QVector<QVector3D>>& vertices,
                                        const QSharedPointer<QVector<unsigned int>>& indices)
{
    auto model = std::make_unique<KivoModelData>();
    model->setVertexArray(vertices);
    model->setIndiceArray(indices);
    return model;
}

template <class Pass>
void runPass(benchmark::State& state, bool fromSoup, Pass pass)
{
    Input& in = input();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<KivoModelData> model = fromSoup ? meshOver(in.soup, in.soupIndices)
                                                        : meshOver(in.complete->vertexArrayPointer(),
                                                                   in.complete->indexArrayPointer());
        state.ResumeTiming();
        pass(*model);
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (in.soup->size() / 3));
}

void BM_Weld(benchmark::State& state)
{
    runPass(state, true, [](KivoModelData& m) {
        TriangleFunctor<KivoUnifyVertFunctor> welder;
        KivoMeshBuilder::weld(m, welder);
    });
}

void BM_DegenerateCheck(benchmark::State& state)
{
    runPass(state, false, [](KivoModelData& m) { KivoMeshBuilder::dropDegenerateTriangles(m); });
}

void BM_Centre(benchmark::State& state)
{
    runPass(state, false, [](KivoModelData& m) { m.correctVertexArray(); });
}

void BM_Normals(benchmark::State& state)
{
    runPass(state, false, [](KivoModelData& m) { KivoMeshBuilder::generateNormals(m); });
}

void BM_PickColours(benchmark::State& state)
{
    runPass(state, false, [](KivoModelData& m) { KivoMeshBuilder::generatePickColors(m); });
}

void BM_HalfEdges(benchmark::State& state)
{
    runPass(state, false, [](KivoModelData& m) {
        TriangleIndexFunctor<KivoTopologyFunctor> topology;
        KivoMeshBuilder::buildHalfEdges(m, topology);
    });
}

void BM_Faces(benchmark::State& state)
{
    runPass(state, false, [](KivoModelData& m) { KivoMeshBuilder::generateFaces(m); });
}

long kibibytesOf(const char* field)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
    return 0;
}

// The whole build; reports the peak memory above the soup and the memory the finished mesh
// keeps, per triangle. With freshMemory every iteration starts with the heap handed back to the
// system, so the pages the build writes are new to the process (a first load); otherwise they
// are recycled from the previous iteration.
void BM_TotalBuild(benchmark::State& state)
{
    const bool freshMemory = state.range(0) != 0;
    Input& in = input();
    const double triangles = in.soup->size() / 3;
    double peak = 0, kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<KivoModelData> model = meshOver(in.soup, in.soupIndices);
        if (freshMemory)
            malloc_trim(0);
        QFile clear("/proc/self/clear_refs");
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5"); // restarts the peak-RSS count
        clear.close();
        const long before = kibibytesOf("VmRSS:");
        state.ResumeTiming();
        benchmark::DoNotOptimize(KivoMeshBuilder::build(*model));
        state.PauseTiming();
        peak = (kibibytesOf("VmHWM:") - before) * 1024.0 / triangles;
        kept = (kibibytesOf("VmRSS:") - before) * 1024.0 / triangles;
        model.reset();
        state.ResumeTiming();
    }
    state.counters["peak_bytes_per_triangle"] = peak;
    state.counters["kept_bytes_per_triangle"] = kept;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(triangles));
}

} // namespace

BENCHMARK(BM_Weld)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.1);
BENCHMARK(BM_DegenerateCheck)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.1);
BENCHMARK(BM_Centre)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.1);
BENCHMARK(BM_Normals)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.1);
BENCHMARK(BM_PickColours)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.1);
BENCHMARK(BM_HalfEdges)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.1);
BENCHMARK(BM_Faces)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.1);
BENCHMARK(BM_TotalBuild)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.1)->ArgName("fresh_memory")->Arg(0)->Arg(1);

int main(int argc, char** argv)
{
    // Large arrays would otherwise be mapped afresh and returned on every free, so each pass would
    // mostly time the kernel handing out zeroed pages (very slow on virtual machines); keeping them
    // in the heap times the passes themselves. BM_TotalBuild/fresh_memory:1 shows the other case.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
