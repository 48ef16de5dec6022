// The purchased job download against the file stand-in on loopback: a --mb megabyte job (default
// 256) downloaded fresh (BM_DownloadFresh) and resumed from half of it (BM_DownloadResumed) by the
// row's download control, and the same two transfers by `curl -C -` (BM_CurlFresh,
// BM_CurlResumed) when curl is installed. Counter MBps: megabytes per second of the bytes moved.
// The server runs in this process; curl runs as a child while the event loop serves it.
//   kivo_bench_purchasedownload [--mb=N] [benchmark options]
#include "DownLoadBtnUI.h"
#include "KivoStandinFileServer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <cstdlib>
#include <cstring>

namespace {

qint64 g_bytes = qint64(256) * 1024 * 1024;

struct BenchServer
{
    QTemporaryDir dir;
    KivoStandinFileServer server;
    QString source;

    BenchServer()
    {
        // The store serves a job as an archive holding the layer job file; the control reads it
        // back whole before offering it, so the archive is what is timed.
        source = dir.filePath(QStringLiteral("served.kstl"));
        QuaZip archive(source);
        archive.open(QuaZip::mdCreate);
        QuaZipFile entry(&archive);
        entry.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("served.kStl")), nullptr, 0, 0);
        QByteArray chunk(1024 * 1024, '\0');
        for (int i = 0; i < chunk.size(); ++i)
            chunk[i] = char(i * 31);
        for (qint64 written = 0; written < g_bytes; written += chunk.size())
            entry.write(chunk.constData(), qMin<qint64>(chunk.size(), g_bytes - written));
        entry.close();
        archive.close();
        g_bytes = QFileInfo(source).size();
        server.listen();
        server.serveFile("/jobs/P_Q_R", source);
    }
    QString url() const { return server.baseUrl() + QStringLiteral("/jobs/P_Q_R"); }
};

BenchServer& benchServer()
{
    static BenchServer server;
    return server;
}

void truncateTo(const QString& path, qint64 size)
{
    if (size == 0) {
        QFile::remove(path);
        return;
    }
    QFile::copy(benchServer().source, path);
    QFile(path).resize(size);
}

void runControl(benchmark::State& state, bool resumed)
{
    BenchServer& server = benchServer();
    QTemporaryDir out;
    DownLoadBtnUI control;
    control.setSaveFilePath(out.path());
    control.setKStlFileUrl(server.url());
    control.setDownfileName(QStringLiteral("Bench"));
    qint64 moved = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(control.getFilePath());
        const qint64 start = resumed ? g_bytes / 2 : 0;
        truncateTo(control.partialPath(), start);
        state.ResumeTiming();
        control.on_m_pBtnDownLoad_clicked();
        control.on_stareDownload();
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!control.getIsDownloading())
                loop.quit();
        });
        poll.start(1);
        loop.exec();
        moved += g_bytes - start;
        if (QFileInfo(control.getFilePath()).size() != g_bytes)
            state.SkipWithError("the downloaded file has the wrong size");
    }
    state.counters["MBps"] = benchmark::Counter(double(moved) / (1024 * 1024), benchmark::Counter::kIsRate);
}

void runCurl(benchmark::State& state, bool resumed)
{
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty()) {
        state.SkipWithError("curl is not installed");
        return;
    }
    BenchServer& server = benchServer();
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("curl.kstl"));
    qint64 moved = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 start = resumed ? g_bytes / 2 : 0;
        truncateTo(target, start);
        state.ResumeTiming();
        QProcess process;
        QEventLoop loop;
        QObject::connect(&process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), &loop,
                         &QEventLoop::quit);
        process.start(curl,
                      {QStringLiteral("-s"), QStringLiteral("-C"), QStringLiteral("-"), QStringLiteral("-o"), target,
                       server.url()});
        loop.exec();
        moved += g_bytes - start;
        if (QFileInfo(target).size() != g_bytes)
            state.SkipWithError("curl's file has the wrong size");
    }
    state.counters["MBps"] = benchmark::Counter(double(moved) / (1024 * 1024), benchmark::Counter::kIsRate);
}

void BM_DownloadFresh(benchmark::State& state)
{
    runControl(state, false);
}
void BM_DownloadResumed(benchmark::State& state)
{
    runControl(state, true);
}
void BM_CurlFresh(benchmark::State& state)
{
    runCurl(state, false);
}
void BM_CurlResumed(benchmark::State& state)
{
    runCurl(state, true);
}

BENCHMARK(BM_DownloadFresh)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CurlFresh)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_DownloadResumed)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CurlResumed)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--mb=", 5) == 0) {
            g_bytes = qint64(std::atoi(argv[i] + 5)) * 1024 * 1024;
            for (int j = i; j + 1 < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            --i;
        }
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
