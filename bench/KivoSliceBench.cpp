// Slicing benchmarks, and a one-shot export for the comparison script:
//   kivo_bench_slicing --export <sphere|file.obj> <size mm> <threads> [stl to write]
// slices the model (scaled so its largest extent is <size mm>, centred on the plate, standing on
// it) at 0.05 mm into a layer job file and prints the layer count, the wall time and the exposed
// area of every 100th layer; with a fifth argument it only writes the placed model as binary STL
// (no slicing), so a peer slicer can take the very same geometry.
#include "KivoBenchSliceInput.h"
#include "KivoLayerFilter.h"
#include "KivoMeshFixtures.h"
#include "KivoSliceSceneSource.h"
#include "KivoSliceWoker.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtEndian>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace {

using KivoTest::Meshes::IndexedMesh;
using namespace KivoBench;

struct Job
{
    KivoSliceWoker::SliceTaskInfo task;
    double height = 0;
};

// One whole job at 0.05 mm, solid, on the default 2560 × 1600 display of 75 µm pixels.
Job sliceOnce(const KivoSliceMesh& mesh, int threads)
{
    float top = 0;
    for (const QVector3D& v : *mesh.vertices)
        top = std::max(top, v.z());
    KivoSliceWoker worker;
    worker.setSliceSource(std::make_unique<BenchScene>(mesh));
    worker.updateType(QStringLiteral("Bench Printer"));
    worker.nameChanged(QStringLiteral("bench"));
    worker.setThreadCount(threads);
    SliceSegment segment;
    segment.thickness = 0.05;
    segment.exposure = 2.0f;
    segment.cooldown = 2;
    segment.speed = 5;
    segment.height = 8;
    segment.infill = 10;
    SliderInfo info;
    info.segments = {segment};
    info.startHeight = 0.025;
    info.endHeight = top;
    worker.onSliderInfoChanged(info);
    QSignalSpy finished(&worker, &KivoSliceWoker::sliceWorkFinished);
    worker.onSlicingModel();
    Job job;
    job.height = top;
    if (!finished.isEmpty())
        job.task = finished.first().first().value<KivoSliceWoker::SliceTaskInfo>();
    return job;
}

// Exposed area (mm²) of every layer, from the format 2 job file: signed shoelace of its contours.
QVector<double> layerAreas(const QString& path)
{
    QFile file(path);
    QVector<double> areas;
    if (!file.open(QIODevice::ReadOnly))
        return areas;
    const QByteArray data = file.readAll();
    const auto word = [&](int p) { return qFromBigEndian<quint32>(data.constData() + p); };
    const auto value = [&](int p) { return qFromBigEndian<qint32>(data.constData() + p) / 1000.0; };
    double layer = 0, contour = 0;
    bool inContour = false;
    double fx = 0, fy = 0, px = 0, py = 0;
    auto closeContour = [&] {
        if (inContour)
            layer += (contour + (px * fy - fx * py)) / 2;
        inContour = false;
        contour = 0;
    };
    int p = 8;
    while (p + 4 <= data.size()) {
        const quint32 tag = word(p);
        if (tag == 0x0AFFFFFF) {
            p += 8;
        } else if (tag == 0x1BFFFFFF) {
            p += 16;
        } else if (tag == 0x1AFFFFFF) {
            p += 4;
        } else if (tag == 0xEFFFFFFF) {
            closeContour();
            inContour = true;
            p += 4;
            fx = value(p);
            fy = value(p + 4);
            px = fx;
            py = fy;
            p += 8;
        } else if (tag == 0xEEFFFFFF) {
            closeContour();
            areas << layer;
            layer = 0;
            p += 4;
        } else if (tag == 0x2AFFFFFF) {
            break;
        } else {
            const double x = value(p), y = value(p + 4);
            contour += px * y - x * py;
            px = x;
            py = y;
            p += 8;
        }
    }
    return areas;
}

IndexedMesh modelFor(const QString& name, float size)
{
    if (name == QLatin1String("sphere"))
        return placed(KivoTest::Meshes::sphere(1000000, 30.0f), size);
    return placed(readModel(name), size);
}

int exportOnce(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s --export <sphere|file.obj> <size mm> <threads> [stl]\n", argv[0]);
        return 2;
    }
    const IndexedMesh mesh = modelFor(QString::fromLocal8Bit(argv[2]), std::atof(argv[3]));
    if (argc > 5) {
        writeStl(mesh, QString::fromLocal8Bit(argv[5]));
        return 0;
    }
    const KivoSliceMesh input = sliceMesh(mesh);
    QElapsedTimer timer;
    timer.start();
    const Job job = sliceOnce(input, std::atoi(argv[4]));
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (job.task.filePath.isEmpty()) {
        std::fprintf(stderr, "slicing failed\n");
        return 1;
    }
    const QVector<double> areas = layerAreas(job.task.filePath);
    std::printf("triangles %d\nlayers %d\nseconds %.3f\nfile %s\n", mesh.triangleCount(), job.task.layerCount, seconds,
                qPrintable(job.task.filePath));
    for (int i = 0; i < areas.size(); i += 100)
        std::printf("area %d %.3f\n", i, areas[i]);
    QFile::remove(job.task.filePath);
    return 0;
}

void sliceBench(benchmark::State& state, const KivoSliceMesh& mesh)
{
    for (auto _ : state) {
        const Job job = sliceOnce(mesh, static_cast<int>(state.range(0)));
        state.counters["layers"] = job.task.layerCount;
        QFile::remove(job.task.filePath);
    }
}

void BM_SliceSphere1M(benchmark::State& state)
{
    static const KivoSliceMesh mesh = sliceMesh(modelFor(QStringLiteral("sphere"), 60.0f));
    sliceBench(state, mesh);
}

void BM_SliceCow60mm(benchmark::State& state)
{
    static const KivoSliceMesh mesh = sliceMesh(modelFor(
        QString::fromLocal8Bit(qgetenv("KIVO_CORPUS_DIR").isEmpty() ? QByteArray(KIVO_BENCH_CORPUS "/obj/spot.obj")
                                                                    : qgetenv("KIVO_CORPUS_DIR") + "/obj/spot.obj"),
        60.0f));
    sliceBench(state, mesh);
}

// A layer of `pairs` pairs of circles of `points` points each; the circles of a pair overlap
// when `overlapping`, which makes hollowing run its merge stage.
QVector<QPolygonF> circlePairs(int pairs, int points, bool overlapping)
{
    QVector<QPolygonF> layer;
    for (int p = 0; p < pairs; ++p) {
        for (int c = 0; c < 2; ++c) {
            const double cx = (p % 10) * 11.0 - 50.0 + (c ? (overlapping ? 2.5 : 5.5) : 0.0);
            const double cy = (p / 10) * 11.0 - 50.0;
            QPolygonF circle;
            for (int i = 0; i <= points; ++i) {
                const double a = 2.0 * M_PI * (i % points) / points;
                circle << QPointF(cx + 2.5 * std::cos(a), cy + 2.5 * std::sin(a));
            }
            layer << circle;
        }
    }
    return layer;
}

void hollowBench(benchmark::State& state, bool overlapping)
{
    KivoLayerFilter filter;
    filter.wallThickness = 1;
    filter.infillValue = 0;
    const QVector<QPolygonF> layer =
        circlePairs(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), overlapping);
    for (auto _ : state)
        benchmark::DoNotOptimize(filter.hollowPolygonList(layer));
    state.counters["contour points"] = static_cast<double>(state.range(0) * 2 * state.range(1));
}

void BM_HollowOverlapping(benchmark::State& state)
{
    hollowBench(state, true);
}

void BM_HollowDisjoint(benchmark::State& state)
{
    hollowBench(state, false);
}

} // namespace

BENCHMARK(BM_HollowOverlapping)->ArgsProduct({{1, 10, 50}, {64, 512, 2048}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HollowDisjoint)->ArgsProduct({{1, 10, 50}, {64, 512, 2048}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SliceSphere1M)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SliceCow60mm)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--export") == 0)
        return exportOnce(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
