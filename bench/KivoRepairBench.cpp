// Loading a large binary STL through the loader, and repairing a large closed sphere, a sphere
// with a slit seam, and single planar holes. Sizes can be scaled down with KIVO_BENCH_SCALE
// (a divisor, default 1) on a busy machine.
#include "KivoMeshBuilder.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoModelLoader.h"
#include "KivoModelRepair.h"
#include "KivoTestModels.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

int scale()
{
    const char* s = std::getenv("KIVO_BENCH_SCALE");
    const int v = s ? std::atoi(s) : 1;
    return v > 0 ? v : 1;
}

void writeBinaryStl(const QString& path, const QVector<QVector3D>& soup)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    QByteArray header(80, ' ');
    f.write(header);
    const quint32 count = quint32(soup.size() / 3);
    f.write(reinterpret_cast<const char*>(&count), 4);
    QByteArray record(50, '\0');
    for (int t = 0; t < soup.size() / 3; ++t) {
        float v[12] = {0, 0, 0};
        for (int c = 0; c < 3; ++c) {
            v[3 + 3 * c] = soup[3 * t + c].x();
            v[4 + 3 * c] = soup[3 * t + c].y();
            v[5 + 3 * c] = soup[3 * t + c].z();
        }
        std::memcpy(record.data(), v, sizeof v);
        f.write(record);
    }
}

QSharedPointer<KivoModelData> fromSoup(const QVector<QVector3D>& soup)
{
    auto model = QSharedPointer<KivoModelData>::create();
    model->setVertexArray(QSharedPointer<QVector<QVector3D>>::create(soup));
    model->setIndiceArray(
        QSharedPointer<QVector<unsigned int>>::create(KivoTest::Meshes::identityIndices(soup.size())));
    KivoMeshBuilder::build(*model);
    return model;
}

// One repair run over the mesh; the closed flag is reported as a counter.
void runRepair(benchmark::State& state, const std::function<QSharedPointer<KivoModelData>()>& make)
{
    bool closed = false;
    for (auto _ : state) {
        state.PauseTiming();
        auto mesh = make();
        auto instance = QSharedPointer<KivoModelInstance>::create();
        instance->addChild(mesh);
        KivoLoadedModel item;
        item.instance = instance;
        item.filePath = "bench";
        KivoModelRepair repair;
        QObject::connect(&repair, &KivoModelRepair::repairFinished,
                         [&](const KivoModelRepair::ModelInfo& info) { closed = info.items.value(0).closed; });
        repair.setModelInstance({{item}, false});
        state.ResumeTiming();
        repair.repair();
    }
    state.counters["closed"] = closed ? 1 : 0;
}

void BM_LoadBinaryStl(benchmark::State& state)
{
    QTemporaryDir dir;
    const int triangles = int(state.range(0)) / scale();
    // A UV sphere of about the asked triangle count.
    const int slices = 1000 / int(std::sqrt(double(scale())));
    const int stacks = triangles / (2 * slices) + 1;
    const QString path = dir.filePath("sphere.stl");
    writeBinaryStl(path, KivoTest::Meshes::soup(KivoTest::Meshes::uvSphere(slices, stacks)));
    // The loader with its own importers: the real STL reader, weld and build.
    KivoModelLoader loader;
    int loaded = 0;
    QObject::connect(&loader, &KivoModelLoader::loadModelFinished,
                     [&](const KivoModelLoader::ModelInfo& info) { loaded = info.items.value(0).loaded ? 1 : 0; });
    for (auto _ : state)
        loader.loadModels({path});
    if (!loaded)
        state.SkipWithError("the file did not load");
    state.counters["triangles"] = 2.0 * slices * (stacks - 1);
    state.counters["loaded"] = loaded;
}

void BM_RepairClosedSphere(benchmark::State& state)
{
    const int triangles = int(state.range(0)) / scale();
    const int slices = 1000 / int(std::sqrt(double(scale())));
    const int stacks = triangles / (2 * slices) + 1;
    const QVector<QVector3D> soup = KivoTest::Meshes::soup(KivoTest::Meshes::uvSphere(slices, stacks));
    auto mesh = fromSoup(soup);
    runRepair(state, [&] { return mesh; });
}

// A sphere slit along one meridian: the triangles of the first slice use ring corners moved by
// 2e-5, so the seam has `stacks` open edges on each side (the poles stay shared).
void BM_RepairSeam(benchmark::State& state)
{
    const int stacks = int(state.range(0)) / scale();
    const int slices = 16;
    QVector<QVector3D> soup = KivoTest::Meshes::soup(KivoTest::Meshes::uvSphere(slices, stacks));
    const int perSlice = 2 * (stacks - 1);
    for (int k = 0; k < 3 * perSlice; ++k) {
        QVector3D& p = soup[k];
        const bool onMeridian = std::fabs(p.y()) < 1e-7f && p.x() > 0 && std::fabs(p.x()) > 1e-6f;
        if (onMeridian)
            p.setY(p.y() + 0.00002f);
    }
    runRepair(state, [&] { return fromSoup(soup); });
    state.counters["seam_edges"] = stacks;
}

void BM_RepairPlanarHole(benchmark::State& state)
{
    const int edges = int(state.range(0));
    const KivoTest::Meshes::IndexedMesh cone = KivoTest::Meshes::openCone(edges);
    runRepair(state, [&] { return KivoTest::complete(cone); });
    state.counters["hole_edges"] = edges;
}

} // namespace

BENCHMARK(BM_LoadBinaryStl)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RepairClosedSphere)->Arg(250000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RepairSeam)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RepairPlanarHole)->Arg(100)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
