// Layer masks of a job package: the cross-sections of a 60 mm sphere (500 layers by default)
// rendered and written as PNG at the package printer's 3840 × 2400 on one thread
// (BM_LayerImagesOneThread) and on the writer's image threads (BM_LayerImagesWriter), and
// deflate at level 9 over the raw rows of one such mask (BM_ZlibLevel9), which bounds the PNG
// writer. Counters: layers per second, and raw megabytes per second for zlib.
//   kivo_bench_packaging [--layers=N] [benchmark options]
#include "KivoExportSlice.h"
#include "KivoImageSave.h"
#include "KivoMaskPng.h"
#include "KivoMaskRaster.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2400;
constexpr double kPixel = 0.05; // mm
int g_layers = 500;

// Layer k of a sphere of radius 30 mm centred on the plate, as one 512-point polygon in pixels.
QVector<QVector<QPolygonF>> sphereLayers(int count)
{
    QVector<QVector<QPolygonF>> layers(count);
    const double radius = 30.0;
    for (int k = 0; k < count; ++k) {
        const double z = -radius + (k + 0.5) * 2 * radius / count;
        const double r = std::sqrt(std::max(0.0, radius * radius - z * z)) / kPixel;
        QPolygonF circle;
        for (int i = 0; i < 512; ++i) {
            const double a = 2 * M_PI * i / 512;
            circle << QPointF(kWidth / 2.0 + r * std::cos(a), kHeight / 2.0 + r * std::sin(a));
        }
        layers[k] = {circle};
    }
    return layers;
}

KivoSliceWoker::SliceTaskInfo taskOf(int count)
{
    KivoSliceWoker::SliceTaskInfo task;
    task.layers = QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>::create(count);
    task.layerCount = count;
    return task;
}

void BM_LayerImagesOneThread(benchmark::State& state)
{
    const auto polygons = sphereLayers(g_layers);
    const auto task = taskOf(g_layers);
    for (auto _ : state) {
        QTemporaryDir dir;
        KivoImageSave worker;
        worker.setPath(dir.path());
        worker.setSize(kWidth, kHeight);
        worker.setLayersPolygon(polygons);
        worker.setLayersInfo(task.layers);
        worker.startGenImages(0, g_layers);
    }
    state.counters["layers/s"] = benchmark::Counter(g_layers, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_LayerImagesWriter(benchmark::State& state)
{
    const auto polygons = sphereLayers(g_layers);
    const auto task = taskOf(g_layers);
    for (auto _ : state) {
        QTemporaryDir dir;
        KivoExportSlice writer;
        writer.saveImages(dir.path(), task, polygons, kWidth, kHeight, nullptr);
        while (!writer.waitForImages(1000)) {
        }
    }
    state.counters["layers/s"] = benchmark::Counter(g_layers, benchmark::Counter::kIsIterationInvariantRate);
}

// The layer mask of `polygons` as an image, from the rasteriser's spans.
QImage maskImage(const QVector<QPolygonF>& polygons)
{
    return KivoMaskRaster::image(polygons, kWidth, kHeight);
}

void BM_ZlibLevel9(benchmark::State& state)
{
    // The PNG writer's input: one filter byte and one row of grey pixels per row.
    const QImage mask = maskImage(sphereLayers(3)[1]);
    std::vector<unsigned char> raw;
    raw.reserve(static_cast<size_t>(kHeight) * (kWidth + 1));
    for (int y = 0; y < kHeight; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), mask.constScanLine(y), mask.constScanLine(y) + kWidth);
    }
    std::vector<unsigned char> out(compressBound(static_cast<uLong>(raw.size())));
    for (auto _ : state) {
        uLongf size = static_cast<uLongf>(out.size());
        compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9);
        benchmark::DoNotOptimize(size);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(raw.size()));
    state.counters["masks/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}

// The two halves of a layer: rasterising the polygons into spans, and writing a mask image as PNG.
void BM_RasteriseMask(benchmark::State& state)
{
    const auto polygons = sphereLayers(3);
    for (auto _ : state)
        benchmark::DoNotOptimize(KivoMaskRaster::spans(polygons[1], kWidth, kHeight));
}

void BM_WriteMask(benchmark::State& state)
{
    const QImage mask = maskImage(sphereLayers(3)[1]);
    QTemporaryDir dir;
    for (auto _ : state)
        KivoImageSave::writeBytes(KivoMaskPng::encodeImage(mask), dir.filePath(QStringLiteral("1.png")));
}

} // namespace

BENCHMARK(BM_RasteriseMask)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteMask)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibLevel9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerImagesOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_LayerImagesWriter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--layers=", 9) == 0) {
            g_layers = std::max(1, std::atoi(argv[i] + 9));
            for (int j = i; j + 1 < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            break;
        }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
