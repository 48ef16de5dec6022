// Slicing benchmarks (BM_SliceGear: the format one writer against format two on a gear of fine
// teeth, time per job), a one-shot export for the comparison script, and the outlines of a model
// with holes against the closed model (--open, see compareOpen), and a supported model's volume
// and fill rules (--supported, see compareSupported):
//   kivo_bench_slicing --export <sphere|file.obj> <size mm> <threads> [stl to write]
// loads the model through the work pipeline (scaled so its largest extent is <size mm>, placed on
// the plate as the application places it, standing on it) and slices it at 0.05 mm into a layer job file and prints the layer count, the wall time and the exposed
// area of every 100th layer; with a fifth argument it only writes the placed model as binary STL
// (no slicing), so a peer slicer can take the very same geometry.
#include "IKivoJobPackageOutput.h"
#include "KivoBenchPipelineScene.h"
#include "KivoContourChainer.h"
#include "KivoLayerFilter.h"
#include "KivoMeshFixtures.h"
#include "KivoSliceSceneSource.h"
#include "KivoSliceWoker.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPair>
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

// One whole job at 0.05 mm, solid, for `printer` (by default a format two job on the default
// 2560 × 1600 display of 75 µm pixels).
Job sliceOnce(PipelineScene& scene, int threads, const QString& printer = QStringLiteral("Bench Printer"))
{
    const float top = scene.top();
    KivoSliceWoker worker;
    worker.setSliceSource(scene.sliceSource());
    worker.updateType(printer);
    worker.nameChanged(QStringLiteral("bench"));
    worker.setThreadCount(threads);
    worker.onSliderInfoChanged(benchSliderInfo(top));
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

QString scratchStl()
{
    return QDir::temp().filePath(QStringLiteral("kivo-bench-input.stl"));
}

// The sphere of a million triangles or a model file, through the pipeline.
bool loadModel(PipelineScene& scene, const QString& name, float size)
{
    if (name == QLatin1String("sphere"))
        return scene.load(KivoTest::Meshes::sphere(1000000, 30.0f), scratchStl(), size);
    return scene.load(name, size);
}

int exportOnce(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s --export <sphere|file.obj> <size mm> <threads> [stl]\n", argv[0]);
        return 2;
    }
    PipelineScene scene;
    if (!loadModel(scene, QString::fromLocal8Bit(argv[2]), std::atof(argv[3]))) {
        std::fprintf(stderr, "nothing loaded from %s\n", argv[2]);
        return 1;
    }
    const IndexedMesh mesh = scene.placedModels();
    if (argc > 5) {
        PipelineScene::writeStl(mesh, QString::fromLocal8Bit(argv[5]));
        return 0;
    }
    QElapsedTimer timer;
    timer.start();
    const Job job = sliceOnce(scene, std::atoi(argv[4]));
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

double layerArea(const QVector<QPolygonF>& layer)
{
    double total = 0;
    for (const QPolygonF& p : layer)
        for (int i = 0; i + 1 < p.size(); ++i)
            total += (p[i].x() * p[i + 1].y() - p[i + 1].x() * p[i].y()) / 2;
    return total;
}

// --open <model> <size mm> <holes>: the model subdivided until its triangles are about 1 mm,
// with <holes> triangles of edges up to 2 mm left out (fixed seed), traced at 0.05 mm beside the closed model; counts
// the layers whose outline area differs by more than 2 %, inside and outside the band of heights
// the holes span.
int compareOpen(int argc, char** argv)
{
    if (argc < 5)
        return 2;
    PipelineScene original;
    if (!original.load(QString::fromLocal8Bit(argv[2]), std::atof(argv[3])))
        return 1;
    IndexedMesh closed = original.placedModels();
    while (closed.triangleCount() < 15000)
        closed = KivoTest::Meshes::subdivided(closed, 1);
    IndexedMesh open = closed;
    const int holes = std::atoi(argv[4]);
    std::uint32_t seed = 12345;
    QVector<QPair<float, float>> bands;
    for (int h = 0, tries = 0; h < holes && tries < 100 * holes; ++tries) {
        seed = seed * 1664525u + 1013904223u;
        const int k = int(seed % std::uint32_t(open.triangleCount()));
        // Holes a layer can bridge: no edge longer than the widest gap closed.
        float longest = 0;
        for (int c = 0; c < 3; ++c)
            longest = std::max(
                longest,
                (open.vertices[int(open.indices[3 * k + c])] - open.vertices[int(open.indices[3 * k + (c + 1) % 3])])
                    .length());
        if (longest > KivoContourChainer::kMaxGap)
            continue;
        ++h;
        float lo = FLT_MAX, hi = -FLT_MAX;
        for (int c = 0; c < 3; ++c) {
            lo = std::min(lo, open.vertices[int(open.indices[3 * k + c])].z());
            hi = std::max(hi, open.vertices[int(open.indices[3 * k + c])].z());
        }
        bands.append({lo, hi});
        open.indices.remove(3 * k, 3);
    }
    float top = 0;
    for (const QVector3D& v : closed.vertices)
        top = std::max(top, v.z());
    const auto trace = [&](const IndexedMesh& mesh, QVector<QVector<QPolygonF>>& layers, QVector<double>& heights) {
        PipelineScene scene;
        if (!scene.load(mesh, scratchStl()))
            return false;
        KivoSliceWoker worker;
        worker.setSliceSource(scene.sliceSource());
        worker.onSliderInfoChanged(benchSliderInfo(top));
        try {
            worker.spawnPreprocessLayers(nullptr);
        } catch (KivoSliceWoker::WorkStatus status) {
            std::printf("refused (%d): %s\n", int(status), qPrintable(worker.lastError()));
            return false;
        }
        layers = worker.modelLayers();
        heights = worker.planeHeights();
        return true;
    };
    QVector<QVector<QPolygonF>> a, b;
    QVector<double> heights;
    if (!trace(closed, a, heights) || !trace(open, b, heights))
        return 1;
    int inside = 0, outside = 0, insideOff = 0, outsideOff = 0;
    double worst = 0;
    for (int k = 0; k < a.size() && k < b.size(); ++k) {
        bool inBand = false;
        for (const auto& band : bands)
            inBand = inBand || (band.first <= heights[k] && heights[k] <= band.second);
        const double reference = layerArea(a[k]);
        const double off = reference > 0 ? std::fabs(layerArea(b[k]) - reference) / reference : 0.0;
        worst = std::max(worst, off);
        (inBand ? inside : outside)++;
        if (off > 0.02)
            (inBand ? insideOff : outsideOff)++;
    }
    std::printf("triangles %d, %d left out\nlayers in the hole band %d (%d off by more than 2 %%), outside %d "
                "(%d off)\nlargest difference %.4f %%\n",
                closed.triangleCount(), int(bands.size()), inside, insideOff, outside, outsideOff, 100 * worst);
    return 0;
}

// The slicer's input as given, for a scene whose parts play roles no loader gives them.
class FixedScene : public KivoSliceSceneSource
{
public:
    explicit FixedScene(KivoSliceInput input)
        : m_input(std::move(input))
    {
    }
    bool hasInstance() const override { return !m_input.models.isEmpty(); }
    KivoSliceInput collectSliceInput() const override { return m_input; }
    void modelsBoundingBox(QVector3D& minCorner, QVector3D& maxCorner) const override
    {
        minCorner = QVector3D(FLT_MAX, FLT_MAX, FLT_MAX);
        maxCorner = QVector3D(-FLT_MAX, -FLT_MAX, -FLT_MAX);
        for (const KivoSliceMesh& mesh : m_input.models)
            for (const QVector3D& v : *mesh.vertices) {
                minCorner = QVector3D(std::min(minCorner.x(), v.x()), std::min(minCorner.y(), v.y()),
                                      std::min(minCorner.z(), v.z()));
                maxCorner = QVector3D(std::max(maxCorner.x(), v.x()), std::max(maxCorner.y(), v.y()),
                                      std::max(maxCorner.z(), v.z()));
            }
    }

private:
    KivoSliceInput m_input;
};

// Keeps the layers a package job hands over (millimetres), writes nothing.
class LayerRecorder : public IKivoJobPackageOutput
{
public:
    bool prepare(const QString&, const QString&, const KivoPrinterProperty&, const QString&, QString*) override
    {
        return true;
    }
    QString previewImagePath() const override { return QString(); }
    bool addLayer(int, const QVector<QPolygonF>& contours, const KivoSliceWoker::LayerInfo& layer, const SliceSegment&,
                  double, QString*) override
    {
        layers.append(contours);
        thickness.append(layer.thickness);
        return true;
    }
    bool finish(const KivoSliceWoker::SliceTaskInfo&, const QVector<SliceSegment>&, KivoSliceProgress*,
                const std::atomic<bool>&, QString*) override
    {
        return true;
    }
    void discard() override {}
    static QVector<QVector<QPolygonF>> layers;
    static QVector<double> thickness;
};
QVector<QVector<QPolygonF>> LayerRecorder::layers;
QVector<double> LayerRecorder::thickness;

// The area of a layer's polygons filled by one rule, through Clipper in micrometres.
double filledArea(const QVector<QPolygonF>& layer, ClipperLib::PolyFillType rule)
{
    ClipperLib::Paths paths;
    for (const QPolygonF& p : layer) {
        ClipperLib::Path path;
        for (const QPointF& q : p)
            path.emplace_back(ClipperLib::cInt(std::llround(q.x() * 1000)),
                              ClipperLib::cInt(std::llround(q.y() * 1000)));
        paths.push_back(path);
    }
    ClipperLib::Clipper clipper;
    clipper.AddPaths(paths, ClipperLib::ptSubject, true);
    ClipperLib::Paths out;
    clipper.Execute(ClipperLib::ctUnion, out, rule, rule);
    double area = 0;
    for (const ClipperLib::Path& path : out)
        area += ClipperLib::Area(path);
    return area / 1e6;
}

// --supported <model> <size mm> <columns>: the model on a grid of <columns> × <columns> support
// columns of 1.5 mm that rise from the plate to half its height (entering it where it is low),
// sliced at 0.05 mm for the package printer; compares the job's volume with the lit union of
// what it hands over and the non-zero with the even-odd fill of every layer.
int compareSupported(int argc, char** argv)
{
    if (argc < 5)
        return 2;
    PipelineScene scene;
    if (!scene.load(QString::fromLocal8Bit(argv[2]), std::atof(argv[3])))
        return 1;
    const KivoBoundingBoxf box = scene.registry().getAllInstancesBoundingBox();
    const QVector3D lo = box.min, hi = box.max;
    // The columns are loaded as a second model of their own and moved under the first one; the
    // slicer is then told they are its supports.
    IndexedMesh columns;
    const int n = std::max(1, std::atoi(argv[4]));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const float x = lo.x() + (hi.x() - lo.x()) * (i + 0.5f) / n,
                        y = lo.y() + (hi.y() - lo.y()) * (j + 0.5f) / n;
            IndexedMesh column = KivoTest::Meshes::cube(1.0f);
            for (QVector3D& v : column.vertices)
                v = QVector3D(x + (v.x() ? 0.75f : -0.75f), y + (v.y() ? 0.75f : -0.75f), v.z() ? hi.z() / 2 : 0.0f);
            for (unsigned int& index : column.indices)
                index += unsigned(columns.vertices.size());
            columns.vertices += column.vertices;
            columns.indices += column.indices;
        }
    if (!scene.load(columns, scratchStl()))
        return 1;
    KivoModelInstance* placedColumns = scene.registry().getAllInstances().last();
    const QVector3D wanted(lo.x() + (hi.x() - lo.x()) / (2 * n) - 0.75f, lo.y() + (hi.y() - lo.y()) / (2 * n) - 0.75f,
                           0);
    placedColumns->setPosition(placedColumns->getPosition() + wanted - placedColumns->getBoundingBox().min);
    KivoSliceInput input = scene.sliceSource()->collectSliceInput();
    if (input.models.size() != 2)
        return 1;
    input.supports = {input.models.takeLast()};
    KivoSliceWoker worker;
    worker.setSliceSource(std::make_unique<FixedScene>(input));
    worker.setPackageOutputFactory([] { return std::make_unique<LayerRecorder>(); });
    worker.updateType(QStringLiteral("MORVO C"));
    worker.nameChanged(QStringLiteral("supported"));
    worker.onSliderInfoChanged(benchSliderInfo(hi.z()));
    QSignalSpy finished(&worker, &KivoSliceWoker::sliceWorkFinished);
    worker.onSlicingModel();
    if (finished.isEmpty()) {
        std::fprintf(stderr, "the job failed: %s\n", qPrintable(worker.lastError()));
        return 1;
    }
    const auto task = finished.first().first().value<KivoSliceWoker::SliceTaskInfo>();
    double lit = 0, worstRule = 0, separate = 0;
    int differing = 0;
    for (int k = 0; k < LayerRecorder::layers.size(); ++k) {
        const double nonZero = filledArea(LayerRecorder::layers[k], ClipperLib::pftNonZero);
        const double evenOdd = filledArea(LayerRecorder::layers[k], ClipperLib::pftEvenOdd);
        lit += LayerRecorder::thickness[k] * nonZero;
        separate += LayerRecorder::thickness[k] * layerArea(LayerRecorder::layers[k]);
        worstRule = std::max(worstRule, std::fabs(nonZero - evenOdd));
        differing += std::fabs(nonZero - evenOdd) > 1e-3;
    }
    std::printf("layers %d, supports %d\njob volume %.4f mL, lit union %.4f mL (%.3f %%), sum of the written "
                "outlines %.4f mL\nlayers whose fill rules differ by more than 0.001 mm2: %d (largest %.4f mm2)\n",
                task.layerCount, n * n, task.volume, lit / 1000, 100 * (task.volume * 1000 - lit) / lit,
                separate / 1000, differing, worstRule);
    return 0;
}

void sliceBench(benchmark::State& state, PipelineScene& scene, int threads,
                const QString& printer = QStringLiteral("Bench Printer"))
{
    for (auto _ : state) {
        const Job job = sliceOnce(scene, threads, printer);
        state.counters["layers"] = job.task.layerCount;
        QFile::remove(job.task.filePath);
    }
}

void BM_SliceSphere1M(benchmark::State& state)
{
    static PipelineScene scene;
    static const bool loaded = loadModel(scene, QStringLiteral("sphere"), 60.0f);
    if (!loaded)
        state.SkipWithError("the sphere could not be loaded");
    sliceBench(state, scene, static_cast<int>(state.range(0)));
}

void BM_SliceCow60mm(benchmark::State& state)
{
    static PipelineScene scene;
    static const bool loaded = loadModel(scene,
                                         QString::fromLocal8Bit(qgetenv("KIVO_CORPUS_DIR").isEmpty()
                                                                    ? QByteArray(KIVO_BENCH_CORPUS "/obj/spot.obj")
                                                                    : qgetenv("KIVO_CORPUS_DIR") + "/obj/spot.obj"),
                                         60.0f);
    if (!loaded)
        state.SkipWithError("the model could not be loaded");
    sliceBench(state, scene, static_cast<int>(state.range(0)));
}

// A gear lying flat, 1 mm thick (20 layers), of `corners` corners about a 15 mm radius with 1 mm
// teeth, its caps fanned from their centres.
IndexedMesh flatGear(int corners)
{
    const auto outline = KivoTest::Meshes::gearOutline(corners / 4, 14.0, 15.0);
    IndexedMesh m;
    const unsigned n = unsigned(outline.size());
    for (const float z : {0.0f, 1.0f})
        for (const auto& p : outline)
            m.vertices << QVector3D(float(p.first), float(p.second), z);
    m.vertices << QVector3D(0, 0, 0) << QVector3D(0, 0, 1);
    for (unsigned i = 0; i < n; ++i) {
        const unsigned j = (i + 1) % n;
        m.indices << 2 * n << j << i;             // bottom, facing down
        m.indices << 2 * n + 1 << i + n << j + n; // top, facing up
        m.indices << i << j << j + n << i << j + n << i + n;
    }
    return m;
}

// The gear job on one core, written as format one (arg 1, the 2560 × 1600 display of 75 µm
// pixels, as the format two default) or format two (arg 2): how the writers' cost grows with a
// layer's corners.
void BM_SliceGear(benchmark::State& state)
{
    const int corners = static_cast<int>(state.range(0));
    PipelineScene scene;
    if (!scene.load(flatGear(corners), scratchStl())) {
        state.SkipWithError("the gear could not be loaded");
        return;
    }
    state.counters["corners"] = corners;
    sliceBench(state, scene, 1, state.range(1) == 1 ? QStringLiteral("MORVO PLUS") : QStringLiteral("Bench Printer"));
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
BENCHMARK(BM_SliceGear)
    ->ArgsProduct({{6000, 24000, 48000}, {1, 2}})
    ->ArgNames({"corners", "format"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_SliceSphere1M)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SliceCow60mm)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--export") == 0)
        return exportOnce(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--open") == 0)
        return compareOpen(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--supported") == 0)
        return compareSupported(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
