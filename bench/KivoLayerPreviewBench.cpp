// The layer preview's reading paths. A synthetic tagged layer of 200 polygons x 500 points on a
// 3840 x 2400 printer (first encoding, sliceScale 2): decoding alone (BM_DecodeLayer) and filling
// the decoded path (BM_FillLayer), each at image factor 1 (general) and 2 (detail); a whole job of
// --layers layers (default 500) decoded and filled layer by layer from its file
// (BM_TaggedJobLayers, time per layer); a tagged layer's contours made into the 3D page's slab
// (BM_SlabTriangulate). A 2000-layer package: stepping through its first 200
// layers, each decoded from memory (BM_PackageStep, time per layer) and jumping to its last layer
// (BM_PackageLastLayer, direct entry lookup). The preview dialog itself, opened as the work area
// opens it on jobs the slicer made from placed models at the printer's resolution (a scanned
// bunny, the same cut to 1.1 million triangles and a sphere of that many as packages, 400 prisms
// as a contour file; the 3D page draws the models beside every layer), stepping layer by layer
// over the same 200 layers upward and downward, by setting the slider's value and by its arrow
// keys, on its 3D and its 2D page until each layer is painted, on the 3D page until a frame drawn
// after it is on screen (BM_PreviewStep: mean, median and 95th percentile per step, by arrow,
// page key, the slider's value set or its handle dragged, a pixel or an uneven number of pixels
// a move, from the first layer's frame on, the model triangles a step sent, the part of a step
// spent painting the page, how often a step drew the models, the growth of resident memory over
// the steps, the growth per step over the second half of them (a page that keeps something per
// step shows there; a bounded cache filled in the first steps does not) and the process's peak;
// OpenGL is started once before the cases, as the work view has started it when the preview
// opens).
//   kivo_bench_layerpreview [--layers=N] [benchmark options]
// Run it under xvfb-run (the 3D page needs OpenGL); without a display it runs on the offscreen
// platform. Settings and jobs go to a scratch home, never the user's.
#include "KivoBenchPipelineScene.h"
#include "KivoBenchStartupGL.h"
#include "KivoImageViewer.h"
#include "KivoJobKeyFixture.h"
#include "KivoJobPackageOutput.h"
#include "KivoLayerDecoder.h"
#include "KivoModelData.h"
#include "KivoPackageLayerReader.h"
#include "KivoPeakMemory.h"
#include "KivoPrinterType.h"
#include "KivoSlice3DViewer.h"
#include "KivoSliceLayer.h"
#include "KivoSliceView.h"
#include "KivoSliderHandle.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QOpenGLWidget>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2400;
constexpr int kScale = 2;
constexpr int kPolygons = 200;
constexpr int kPoints = 500;
int g_layers = 500;
// The large model of the preview: as many triangles as the largest scans users print.
constexpr int kLargeTriangles = 1100000;

const KivoPrinterProperty& printer()
{
    static const KivoPrinterProperty property(kWidth, kHeight, 200, 50.0f);
    return property;
}

void be16(QByteArray& out, int value)
{
    out.append(char((value >> 8) & 0xFF));
    out.append(char(value & 0xFF));
}

// Circles on a 20 x 10 grid over the screen, in stored units (pixels x kScale).
QByteArray layerBytes(int layer)
{
    QByteArray out = QByteArray::fromHex("1BFF") + QByteArray(8, '\x01');
    out.reserve(kPolygons * (2 + 4 * kPoints) + 16);
    const double radius = 60.0 + layer % 20;
    for (int p = 0; p < kPolygons; ++p) {
        const double cx = (p % 20 + 0.5) * kWidth / 20.0;
        const double cy = (p / 20 + 0.5) * kHeight / 10.0;
        out += QByteArray::fromHex("FFFF");
        for (int i = 0; i < kPoints; ++i) {
            const double a = 2 * M_PI * i / kPoints;
            // Odd values stay clear of the tag values.
            be16(out, int((cx + radius * std::cos(a)) * kScale) | 1);
            be16(out, int((cy + radius * std::sin(a)) * kScale));
        }
    }
    return out + QByteArray::fromHex("FEFF");
}

void BM_DecodeLayer(benchmark::State& state)
{
    const QByteArray bytes = layerBytes(0);
    const bool detail = state.range(0) == 2;
    int factor = 1;
    for (auto _ : state) {
        QPainterPath path = KivoLayerDecoder::decodeLayer(bytes, 1.0f, detail, kScale, QTransform(), &factor);
        benchmark::DoNotOptimize(path);
    }
    state.SetLabel(detail ? "detail x2" : "general x1");
}

void BM_FillLayer(benchmark::State& state)
{
    const QByteArray bytes = layerBytes(0);
    const bool detail = state.range(0) == 2;
    int factor = 1;
    const QPainterPath path = KivoLayerDecoder::decodeLayer(bytes, 1.0f, detail, kScale, QTransform(), &factor);
    for (auto _ : state) {
        QImage image = KivoLayerDecoder::renderLayer(path, printer(), factor);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(detail ? "detail x2" : "general x1");
}

void BM_TaggedJobLayers(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job.kstl"));
    QVector<KivoSliceWoker::LayerInfo> records;
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        for (int n = 0; n < g_layers; ++n) {
            KivoSliceWoker::LayerInfo record;
            record.fileOffset = int(file.pos());
            record.sliceScale = kScale;
            records.append(record);
            file.write(layerBytes(n));
        }
        file.write(QByteArray(18, '\0'));
    }
    int n = 0;
    for (auto _ : state) {
        QByteArray bytes;
        float version = 1.0f;
        KivoLayerDecoder::readTaggedLayer(path, records, n % g_layers + 1, &bytes, &version);
        int factor = 1;
        const QPainterPath layer = KivoLayerDecoder::decodeLayer(bytes, version, false, kScale, QTransform(), &factor);
        QImage image = KivoLayerDecoder::renderLayer(layer, printer(), factor);
        benchmark::DoNotOptimize(image.constBits());
        ++n;
    }
}

// A tagged layer's slab for the 3D page, triangulated from its contours: range(0) 0 the 400
// sixteen-sided prism sections of the contour job (3 mm across, on the job's 8 x 5.5 mm grid), 1
// the 200 circles of 500 points of the synthetic layer above, in millimetres.
void BM_SlabTriangulate(benchmark::State& state)
{
    QVector<QVector<QVector3D>> polygons;
    const bool prismSections = state.range(0) == 0;
    const int count = prismSections ? 400 : kPolygons;
    const int sides = prismSections ? 16 : kPoints;
    for (int p = 0; p < count; ++p) {
        const QVector3D centre = prismSections ? QVector3D((p % 20 - 9.5f) * 8.0f, (p / 20 - 9.5f) * 5.5f, 6.0f)
                                               : QVector3D((p % 20 - 9.5f) * 9.6f, (p / 20 - 4.5f) * 12.0f, 6.0f);
        const float radius = prismSections ? 1.5f : 3.0f;
        QVector<QVector3D> points;
        for (int i = 0; i <= sides; ++i) { // closed, as the decoder hands its subpaths
            const double a = 2 * M_PI * (i % sides) / sides;
            points << centre + QVector3D(radius * float(std::cos(a)), radius * float(std::sin(a)), 0.0f);
        }
        polygons << points;
    }
    for (auto _ : state) {
        KivoSlice3DViewer::SlabMesh mesh = KivoSlice3DViewer::triangulate(polygons);
        benchmark::DoNotOptimize(mesh.indices->constData());
    }
    state.SetLabel(prismSections ? "400 prism sections x 16" : "200 circles x 500");
}

QByteArray pngBytes(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// A package of `layers` entries "<n>.png", layer n holding masks[n % masks.size()].
void writePackage(const QString& path, int layers, const QVector<QByteArray>& masks)
{
    QuaZip zip(path);
    zip.open(QuaZip::mdCreate);
    for (int n = 1; n <= layers; ++n) {
        QuaZipFile entry(&zip);
        entry.open(QIODevice::WriteOnly, QuaZipNewInfo(QString::number(n) + QStringLiteral(".png")));
        entry.write(masks[n % masks.size()]);
        entry.close();
    }
    zip.close();
}

// A 2000-layer package of small masks, made once.
const QString& packagePath()
{
    static QTemporaryDir dir;
    static QString path;
    if (!path.isEmpty())
        return path;
    path = dir.filePath(QStringLiteral("job.kcode"));
    QImage mask(384, 240, QImage::Format_RGB888);
    mask.fill(Qt::black);
    writePackage(path, 2000, {pngBytes(mask)});
    return path;
}

void BM_PackageStep(benchmark::State& state)
{
    const QString& path = packagePath();
    for (auto _ : state) {
        KivoPackageLayerReader reader(path);
        for (int n = 1; n <= 200; ++n) {
            QImage image;
            reader.readLayer(n, &image);
            benchmark::DoNotOptimize(image.constBits());
        }
    }
    state.SetItemsProcessed(state.iterations() * 200);
}

void BM_PackageLastLayer(benchmark::State& state)
{
    const QString& path = packagePath();
    for (auto _ : state) {
        KivoPackageLayerReader reader(path);
        QImage image;
        reader.readLayer(2000, &image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The preview on jobs the slicer made, opened as the work area's slice panel opens it: the
// models placed through the work pipeline, sliced at 0.05 mm, the dialog given the job, the
// printer model, the models, the supports (none here) and the layer records, then shown. Four
// kinds: the scanned bunny of glmark2-data (69,666 triangles) 60 mm tall on MORVO C, a package of
// 3840 x 2400 masks (the scan is closed: loading it repairs nothing); 400 sixteen-sided prisms on
// MORVO, a tagged contour file at 2560 x 1600; a sphere of 1.1 million triangles, 30 mm
// across, as a MORVO C package: the 3D page draws a model that large beside every layer; and the
// same scan cut to 1.1 million triangles, 60 mm tall, as a MORVO C package of 1,200 layers.
struct PreviewJob
{
    KivoBench::PipelineScene scene;
    KivoSliceWoker::SliceTaskInfo task;
    QString printer;
    bool ok = false;
};

// 400 prisms of 16 sides, 3 mm across, 30 mm tall, on a 20 x 20 grid (8 by 5.5 mm), as one mesh.
KivoTest::Meshes::IndexedMesh prisms()
{
    constexpr int kSides = 16;
    KivoTest::Meshes::IndexedMesh mesh;
    for (int p = 0; p < 400; ++p) {
        const float cx = (p % 20 - 9.5f) * 8.0f;
        const float cy = (p / 20 - 9.5f) * 5.5f;
        const unsigned int base = unsigned(mesh.vertices.size());
        for (int z = 0; z < 2; ++z)
            for (int i = 0; i < kSides; ++i) {
                const double a = 2 * M_PI * i / kSides;
                mesh.vertices << QVector3D(cx + 1.5f * float(std::cos(a)), cy + 1.5f * float(std::sin(a)), 30.0f * z);
            }
        mesh.vertices << QVector3D(cx, cy, 0) << QVector3D(cx, cy, 30);
        const unsigned int bottom = base + 2 * kSides;
        const unsigned int top = bottom + 1;
        for (int i = 0; i < kSides; ++i) {
            const unsigned int a = base + unsigned(i);
            const unsigned int b = base + unsigned((i + 1) % kSides);
            mesh.indices << a << b + kSides << a + kSides << a << b << b + kSides; // side
            mesh.indices << bottom << b << a << top << a + kSides << b + kSides;   // caps
        }
    }
    return mesh;
}

// Made once per kind (0 the scan's package, 1 the contour file, 2 the large sphere's package):
// slicing takes seconds.
// The scanned bunny as placed, each triangle cut into sixteen on its own plane: a dense scan of
// 1.1 million triangles with the scan's own shape and section changes.
KivoTest::Meshes::IndexedMesh denseScan()
{
    KivoBench::PipelineScene scan;
    if (!scan.load(QStringLiteral("/usr/share/glmark2/models/bunny.obj")))
        return {};
    return KivoTest::Meshes::subdivided(scan.placedModels(), 2);
}

PreviewJob& previewJob(int kind)
{
    static std::unique_ptr<PreviewJob> jobs[4];
    static QTemporaryDir scratch;
    if (jobs[kind])
        return *jobs[kind];
    jobs[kind] = std::make_unique<PreviewJob>();
    PreviewJob& job = *jobs[kind];
    const bool loaded = kind == 0 ? job.scene.load(QStringLiteral("/usr/share/glmark2/models/bunny.obj"))
        : kind == 1               ? job.scene.load(prisms(), scratch.filePath(QStringLiteral("prisms.stl")))
        : kind == 2               ? job.scene.load(KivoTest::Meshes::sphere(kLargeTriangles, 15.0f),
                                                   scratch.filePath(QStringLiteral("sphere.stl")))
                                  : job.scene.load(denseScan(), scratch.filePath(QStringLiteral("densescan.stl")));
    if (!loaded)
        return job;
    if (kind == 0 || kind == 3) {
        // 60 mm tall: 1,200 layers of 0.05 mm.
        KivoModelInstance* bunny = job.scene.registry().getAllInstances().first();
        bunny->setScale(bunny->getScale() * (60.0f / job.scene.top()));
        KivoFloorInstanceVistor floor;
        bunny->accept(floor);
    }
    const bool package = kind != 1;
    job.printer = package ? KivoPrinterType::MORVO_C : KivoPrinterType::MORVO;
    // One key pair for both packages: the preview reads either after the other was made.
    static bool keyed = false;
    if (package && !keyed) {
        KivoJobTest::installKeyPair(scratch);
        keyed = true;
    }
    KivoSliceWoker worker;
    worker.setSliceSource(job.scene.sliceSource());
    worker.setPackageOutputFactory(&KivoJobPackageOutput::create);
    worker.updateType(job.printer);
    worker.setJobKeyFile(KivoJobPackageOutput::configuredKeyFile());
    worker.nameChanged(kind == 0       ? QStringLiteral("previewscan")
                           : kind == 1 ? QStringLiteral("previewprisms")
                           : kind == 2 ? QStringLiteral("previewsphere")
                                       : QStringLiteral("previewdensescan"));
    // The work view would save the package's picture; any picture does here.
    QObject::connect(&worker, &KivoSliceWoker::savePreviewImage, [](const QString& path) {
        QImage picture(64, 40, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        picture.save(path);
    });
    worker.onSliderInfoChanged(KivoBench::benchSliderInfo(job.scene.top()));
    QSignalSpy finished(&worker, &KivoSliceWoker::sliceWorkFinished);
    worker.onSlicingModel();
    if (finished.isEmpty())
        return job;
    job.task = finished.first().first().value<KivoSliceWoker::SliceTaskInfo>();
    job.ok = job.task.layers && !job.task.layers->isEmpty();
    return job;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

// One step = the slider moved one layer up or down until that layer is on the page and the page
// has painted it. range(0): 0 the scan's package, 1 the prisms' contour file, 2 the large
// sphere's package, 3 the dense scan's package; range(1): 1 the 3D page (where the dialog opens),
// 0 the 2D page; range(2): 0 upward, 1 downward; range(3): 0 the slider's value set, 1 the Up or
// Down arrow key pressed on the slider, as a user steps, 2 PageUp or PageDown pressed on it (a
// page of layers a step), 3 its handle dragged with the mouse a pixel at a time, each move that
// changes the layer a step (a pixel may span more than one), 4 its handle dragged by one to six
// pixels a move in a fixed uneven order, as a hand drags it (steps of uneven size).
// Upward stepping starts at the first layer above a fifth of the job, where the model's section
// is large; downward stepping walks the same layers from the top of that stretch, so the two
// directions show the same sections in opposite orders.
void BM_PreviewStep(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const bool down = state.range(2) == 1;
    const bool pages = state.range(3) == 2;
    const bool keys = state.range(3) == 1 || pages;
    const bool uneven = state.range(3) == 4;
    const bool drag = state.range(3) == 3 || uneven;
    PreviewJob& job = previewJob(kind);
    if (!job.ok) {
        state.SkipWithError("the job could not be made");
        return;
    }
    const bool page3D = state.range(1) == 1;
    const long residentBefore = KivoBench::residentKibibytes();
    KivoSliceView view(nullptr);
    view.resize(1024, 720);
    view.setSliceFileName(job.task.filePath);
    view.setPrinterType(job.printer);
    QVector<QSharedPointer<KivoModelInstance>> instances;
    for (const KivoModelInstanceManager::EntryPtr& entry : job.scene.registry().getAllInstanceEntryList())
        instances.append(entry->instance);
    view.setSliceInstances(instances);
    view.setSliceSupports({});
    // The page draws the very models given, beside every layer: their triangles are what a step
    // on the 3D page pays for.
    int triangles = 0;
    for (const QSharedPointer<KivoModelInstance>& instance : instances) {
        const KivoModelData* data = instance->getModelData();
        triangles += data && data->getIndexArray() ? data->getIndexArray()->size() / 3 : 0;
    }
    if (instances.isEmpty() || int(view.slice3DViewer()->modelGroup()->getNumChildren()) != instances.size()) {
        state.SkipWithError("the 3D page was not given the models");
        return;
    }
    view.setLayerInfo(job.task.layers);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) {
        state.SkipWithError("the dialog was not shown");
        return;
    }
    if (!page3D)
        QTest::mouseClick(view.viewButton(), Qt::LeftButton);
    QWidget* page = page3D ? static_cast<QWidget*>(view.slice3DViewer()) : view.imageViewer()->viewport();
    const int layers = job.task.layers->size();
    int n = layers / 5;
    if (down)
        n = std::min(layers, n + 1 + int(state.max_iterations));
    const int keyStep = pages ? view.slider()->pageStep() : 1;
    if (down && pages)
        n = std::min(layers, layers / 5 + 1 + keyStep * int(state.max_iterations));
    // A pixel of the handle's travel may span two layers: room for twice the steps, and for an
    // uneven drag's six pixels at most a move.
    if (down && drag)
        n = std::min(layers, layers / 5 + 1 + (uneven ? 12 : 2) * int(state.max_iterations));
    if (keys
        && (down ? n - keyStep * int(state.max_iterations) < 1 : n + keyStep * int(state.max_iterations) > layers)) {
        state.SkipWithError("the keys would stop at the slider's end");
        return;
    }
    view.slider()->setValue(n);
    if (!QTest::qWaitFor([&] { return view.shownLayer() == n; }, 60000)) {
        state.SkipWithError("the first layer was not shown");
        return;
    }
    int swaps = 0;
    if (page3D)
        QObject::connect(view.slice3DViewer(), &QOpenGLWidget::frameSwapped, &view, [&swaps] { ++swaps; });
    // The first layer's frame is the dialog opening, not a step: the steps start once it is on
    // screen.
    const int swapsBefore = swaps;
    page->repaint();
    if (page3D && !QTest::qWaitFor([&] { return swaps != swapsBefore; }, 60000)) {
        state.SkipWithError("the first layer's frame was not shown");
        return;
    }
    QSlider* slider = view.slider();
    QPoint mouse = KivoTest::sliderHandleCentre(slider);
    if (drag) {
        QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, mouse);
        if (!slider->isSliderDown()) {
            state.SkipWithError("the press missed the slider's handle");
            return;
        }
    }
    const int firstLayer = n;
    const int modelDrawsBefore = view.slice3DViewer()->modelDraws();
    const long long trianglesBefore = view.slice3DViewer()->modelTrianglesDrawn();
    std::vector<double> steps;
    int mostLayers = 0;
    int fewestLayers = layers;
    // The pixels each move of an uneven drag takes, in turn: a hand's pace changing all the time.
    static const int kUnevenPixels[] = {1, 4, 2, 6, 3, 5, 1, 2, 6, 4, 3, 1, 5, 2};
    size_t move = 0;
    double painting = 0.0;
    QElapsedTimer timer;
    // Memory at half way: what grows after it grows with the steps, not with the cache filling.
    const size_t half = size_t(state.max_iterations / 2);
    long residentHalfWay = 0;
    for (auto _ : state) {
        if (steps.size() == half)
            residentHalfWay = KivoBench::residentKibibytes();
        timer.start();
        if (keys) {
            QTest::keyClick(view.slider(),
                            pages ? (down ? Qt::Key_PageDown : Qt::Key_PageUp) : (down ? Qt::Key_Down : Qt::Key_Up));
            n = view.slider()->value();
        } else if (drag) {
            const int from = slider->value();
            const int towardsMore = slider->orientation() == Qt::Vertical ? -1 : 1;
            const QPoint pixel = slider->orientation() == Qt::Vertical ? QPoint(0, 1) : QPoint(1, 0);
            for (int moved = 0; slider->value() == from && moved < 50; ++moved) {
                const int pixels =
                    uneven && moved == 0 ? kUnevenPixels[move++ % (sizeof(kUnevenPixels) / sizeof(int))] : 1;
                mouse += (down ? -towardsMore : towardsMore) * pixels * pixel;
                // A move with the button held, as the window system delivers it (QTest's moves
                // carry no button).
                QMouseEvent move(QEvent::MouseMove, mouse, slider->mapToGlobal(mouse), Qt::NoButton, Qt::LeftButton,
                                 Qt::NoModifier);
                QApplication::sendEvent(slider, &move);
            }
            if (slider->value() == from) {
                state.SkipWithError("dragging the handle did not move the slider");
                return;
            }
            mostLayers = std::max(mostLayers, std::abs(slider->value() - from));
            fewestLayers = std::min(fewestLayers, std::abs(slider->value() - from));
            n = slider->value();
        } else {
            n = down ? (n > 1 ? n - 1 : layers) : n % layers + 1;
            view.slider()->setValue(n);
        }
        while (view.shownLayer() != n)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        const qint64 shown = timer.nsecsElapsed();
        const int swapsShown = swaps;
        page->repaint();
        // The 3D page's repaint may leave its frame to the event loop (a frame still being put on
        // screen defers the next): the step ends when a frame drawn after the layer was shown is.
        while (page3D && swaps == swapsShown && timer.nsecsElapsed() - shown < 2000000000LL)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        steps.push_back(timer.nsecsElapsed() / 1e6);
        painting += (timer.nsecsElapsed() - shown) / 1e6;
    }
    if (drag)
        QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, mouse);
    // Layers a step moved: a page key's ten, a drag's pixel one or more.
    state.counters["layers_per_step"] = std::abs(n - firstLayer) / double(steps.size());
    if (drag) {
        state.counters["fewest_layers_a_step"] = fewestLayers;
        state.counters["most_layers_a_step"] = mostLayers;
    }
    state.counters["mean_ms"] = std::accumulate(steps.begin(), steps.end(), 0.0) / double(steps.size());
    state.counters["p50_ms"] = percentile(steps, 0.5);
    state.counters["p95_ms"] = percentile(steps, 0.95);
    state.counters["paint_ms"] = painting / double(steps.size());
    const long residentAfter = KivoBench::residentKibibytes();
    state.counters["rss_growth_MiB"] = double(residentAfter - residentBefore) / 1024.0;
    state.counters["late_KiB_per_step"] =
        double(residentAfter - residentHalfWay) / double(std::max<size_t>(1, steps.size() - half));
    state.counters["peak_MiB"] = double(KivoBench::peakKibibytes()) / 1024.0;
    state.counters["model_ktris"] = triangles / 1000.0;
    // How often a step drew the models (in full or as a band): a cut that moved by less than
    // half a pixel draws none.
    if (page3D) {
        state.counters["model_draws_per_step"] =
            double(view.slice3DViewer()->modelDraws() - modelDrawsBefore) / double(steps.size());
        state.counters["model_ktris_per_step"] =
            double(view.slice3DViewer()->modelTrianglesDrawn() - trianglesBefore) / 1000.0 / double(steps.size());
    }
    // The package slab's texels across, reduced from the screen's to what the page shows.
    if (page3D && kind != 1)
        state.counters["slab_px"] = view.slice3DViewer()->sliceLayer()->getImage().width();
    static const char* const kinds[] = {"scan package 3840x2400", "400 prisms contours 2560x1600",
                                        "1.1M-triangle sphere package 3840x2400",
                                        "1.1M-triangle scan package 3840x2400"};
    state.SetLabel(QStringLiteral("%1, %2 layers, %3 page, %4 by %5")
                       .arg(kinds[kind])
                       .arg(layers)
                       .arg(page3D ? "3D" : "2D")
                       .arg(down ? "down" : "up")
                       .arg(pages        ? "page key"
                                : keys   ? "arrow key"
                                : uneven ? "uneven mouse drag"
                                : drag   ? "mouse drag"
                                         : "setValue")
                       .toStdString());
}

} // namespace

BENCHMARK(BM_DecodeLayer)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillLayer)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TaggedJobLayers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlabTriangulate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackageStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackageLastLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewStep)
    ->Args({0, 1, 0, 0})
    ->Args({0, 1, 1, 0})
    ->Args({0, 0, 0, 0})
    ->Args({0, 0, 1, 0})
    ->Args({1, 1, 0, 0})
    ->Args({1, 1, 1, 0})
    ->Args({1, 0, 0, 0})
    ->Args({1, 0, 1, 0})
    ->Args({2, 1, 0, 0})
    ->Args({2, 1, 1, 0})
    ->Args({0, 1, 0, 1})
    ->Args({0, 1, 1, 1})
    ->Args({2, 1, 0, 1})
    ->Args({2, 1, 1, 1})
    ->Args({2, 1, 0, 3})
    ->Args({2, 1, 1, 3})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);
// PageUp and PageDown on the large sphere's 3D page: ten layers a step, as many steps as its
// layers above a fifth of the job hold.
BENCHMARK(BM_PreviewStep)->Args({2, 1, 0, 2})->Args({2, 1, 1, 2})->Unit(benchmark::kMillisecond)->Iterations(40);
// The dense scan's 3D page, 1,200 layers, by every kind of step both ways: the arrows, a
// pixel's drag (one to three layers a move), PageUp and PageDown, and a drag whose moves take
// one to six pixels (two to twelve layers).
BENCHMARK(BM_PreviewStep)
    ->Args({3, 1, 0, 1})
    ->Args({3, 1, 1, 1})
    ->Args({3, 1, 0, 3})
    ->Args({3, 1, 1, 3})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);
BENCHMARK(BM_PreviewStep)
    ->Args({3, 1, 0, 2})
    ->Args({3, 1, 1, 2})
    ->Args({3, 1, 0, 4})
    ->Args({3, 1, 1, 4})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(80);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, home.path().toLocal8Bit());
    // The placed models' buffers outlive each dialog's context; the 3D page renders multisampled.
    KivoBench::applyStartupGL();
    QApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--layers=", 9) == 0)
            g_layers = std::max(1, std::atoi(argv[i] + 9));
    }
    // The preview opens over the work view, whose OpenGL is loaded by then: a first frame drawn
    // here keeps the driver's and its shader compiler's start-up out of the first case's memory.
    {
        QOpenGLWidget workView;
        workView.resize(320, 240);
        workView.show();
        if (QTest::qWaitForWindowExposed(&workView))
            workView.grabFramebuffer();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
