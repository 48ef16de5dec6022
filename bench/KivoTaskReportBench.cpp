// The task report on the GUI thread when a job is issued: reading the summary from the end of a
// 200 MB job file (a seek, whatever the size) and writing the one-page PDF with a 1920 x 1080
// overview picture, the part that could delay the job's transfer.
//
//   build/bench/kivo_bench_taskreport
#include "KivoTaskReport.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString g_reportJob;
QString g_reportDir;

void makeReportJob(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    const QByteArray block(1 << 20, 'j');
    for (int i = 0; i < 200; ++i)
        file.write(block);
    file.write(QByteArray::fromHex("2AFFFFFF00000E102BFFFFFF0000303E2CFFFFFF0000012C"));
}

void BM_ReadSummary(benchmark::State& state)
{
    KivoTaskReport::Summary summary;
    for (auto _ : state) {
        KivoTaskReport::readSummary(g_reportJob, false, &summary);
        benchmark::DoNotOptimize(summary.layers);
    }
}

void BM_WriteReport(benchmark::State& state)
{
    KivoTaskReport::Content content;
    content.taskName = QStringLiteral("bracket");
    content.produced = QStringLiteral("Jan 02,2026 03:04:05");
    content.printerType = QStringLiteral("MORVO 2");
    content.serialNumber = QStringLiteral("KV0450EMU000000000054");
    content.summary = KivoTaskReport::parseSummary(QByteArray::fromHex("2AFF00000E102BFF0000303E2CFF0000012C"), true);
    content.withOverview = true;
    content.overview = QImage(1920, 1080, QImage::Format_RGB32);
    QPainter painter(&content.overview);
    painter.fillRect(content.overview.rect(), QColor(40, 60, 80));
    painter.fillRect(QRect(400, 200, 900, 600), QColor(200, 170, 60));
    painter.end();
    const QString path = g_reportDir + QStringLiteral("/report.pdf");
    for (auto _ : state)
        benchmark::DoNotOptimize(KivoTaskReport::write(path, content));
    state.counters["pdf_bytes"] = static_cast<double>(QFile(path).size());
}

} // namespace

BENCHMARK(BM_ReadSummary)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteReport)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    g_reportDir = dir.path();
    g_reportJob = dir.filePath(QStringLiteral("job.kcode"));
    makeReportJob(g_reportJob);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
