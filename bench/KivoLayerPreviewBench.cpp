// The layer preview's reading paths. A synthetic tagged layer of 200 polygons x 500 points on a
// 3840 x 2400 printer (first encoding, sliceScale 2): decoding alone (BM_DecodeLayer) and filling
// the decoded path (BM_FillLayer), each at image factor 1 (general) and 2 (detail); a whole job of
// --layers layers (default 500) decoded and filled layer by layer from its file
// (BM_TaggedJobLayers, time per layer). A 2000-layer package: stepping through its first 200
// layers, each decoded from memory (BM_PackageStep, time per layer) and jumping to its last layer
// (BM_PackageLastLayer, direct entry lookup). The preview dialog itself stepping layer by layer
// through a 1200-layer package of 2560 x 1600 masks until each layer is on screen
// (BM_PreviewStep, time per step, with the process's peak memory).
//   kivo_bench_layerpreview [--layers=N] [benchmark options]
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "KivoImageViewer.h"
#include "KivoLayerDecoder.h"
#include "KivoPackageLayerReader.h"
#include "KivoPeakMemory.h"
#include "KivoPrinterType.h"
#include "KivoSliceView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSlider>
#include <QTemporaryDir>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <cmath>
#include <cstring>

namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2400;
constexpr int kScale = 2;
constexpr int kPolygons = 200;
constexpr int kPoints = 500;
int g_layers = 500;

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

// 1200 layers of 2560 x 1600 grey masks: 24 distinct masks of 200 discs, repeated.
constexpr int kPreviewLayers = 1200;

const QString& previewPackagePath()
{
    static QTemporaryDir dir;
    static QString path;
    if (!path.isEmpty())
        return path;
    path = dir.filePath(QStringLiteral("preview.kcode"));
    QVector<QByteArray> masks;
    for (int m = 0; m < 24; ++m) {
        QImage mask(2560, 1600, QImage::Format_Grayscale8);
        mask.fill(Qt::black);
        QPainter painter(&mask);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        for (int p = 0; p < kPolygons; ++p)
            painter.drawEllipse(QPointF((p % 20 + 0.5) * 128, (p / 20 + 0.5) * 160), 40.0 + m, 40.0 + m);
        painter.end();
        masks.append(pngBytes(mask));
    }
    writePackage(path, kPreviewLayers, masks);
    return path;
}

// One step = the slider moved to the next layer until that layer is the one shown.
void BM_PreviewStep(benchmark::State& state)
{
    const QString& path = previewPackagePath();
    auto records = QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>::create(kPreviewLayers);
    KivoSliceView view;
    view.resize(1024, 720);
    view.setSliceFileName(path);
    view.setPrinterType(KivoPrinterType::MORVO_C);
    view.setLayerInfo(records);
    view.show();
    int n = 1;
    for (auto _ : state) {
        n = n % kPreviewLayers + 1;
        view.slider()->setValue(n);
        while (view.shownLayer() != n)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        view.imageViewer()->viewport()->repaint();
    }
    state.counters["peak_MiB"] = double(KivoBench::peakKibibytes()) / 1024.0;
}

} // namespace

BENCHMARK(BM_DecodeLayer)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillLayer)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TaggedJobLayers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackageStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackageLastLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewStep)->Unit(benchmark::kMillisecond)->Iterations(300);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--layers=", 9) == 0)
            g_layers = std::max(1, std::atoi(argv[i] + 9));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
