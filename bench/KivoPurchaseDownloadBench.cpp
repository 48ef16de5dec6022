// The purchased job download against the file stand-in on loopback: a --mb megabyte layer job
// (default 256) downloaded fresh (BM_DownloadFresh), served chunked (BM_DownloadChunked) and
// resumed from half of it (BM_DownloadResumed) by the row's download control, and the same fresh
// and resumed transfers by `curl -C -` (BM_CurlFresh, BM_CurlResumed) when curl is installed.
// Counters: MBps, megabytes per second of the bytes moved; for the control, peakMB, the most
// anonymous resident memory (heap and buffers, not mapped file pages) above the figure before the
// download while the bytes are moved (not during the job check that follows), and gapMs, the longest the GUI thread's event loop went without serving a 1 ms timer.
// The server runs in this process; curl runs as a child while the event loop serves it.
//   kivo_bench_purchasedownload [--mb=N] [benchmark options]
#include "DownLoadBtnUI.h"
#include "KivoLayerJobFixture.h"
#include "KivoProcessMemory.h"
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
        // A layer job, which the control walks whole before it offers it for print.
        source = dir.filePath(QStringLiteral("served.kstl"));
        QFile job(source);
        if (!job.open(QIODevice::WriteOnly) || !KivoTest::writeLayerJob(job, g_bytes))
            qFatal("the served job cannot be written");
        job.close();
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

void runControl(benchmark::State& state, bool resumed, bool chunked = false)
{
    BenchServer& server = benchServer();
    server.server.setFault(chunked ? KivoStandinFileServer::Fault::Chunked : KivoStandinFileServer::Fault::None);
    QTemporaryDir out;
    DownLoadBtnUI control;
    control.setSaveFilePath(out.path());
    control.setKStlFileUrl(server.url());
    control.setDownfileName(QStringLiteral("Bench"));
    qint64 moved = 0;
    qint64 peak = 0;
    qint64 worstGap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(control.getFilePath());
        const qint64 start = resumed ? g_bytes / 2 : 0;
        truncateTo(control.partialPath(), start);
        const qint64 idle = KivoTest::anonymousResidentBytes();
        state.ResumeTiming();
        control.on_m_pBtnDownLoad_clicked();
        control.on_stareDownload();
        QEventLoop loop;
        QTimer poll;
        QElapsedTimer sinceTick;
        sinceTick.start();
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            worstGap = qMax(worstGap, sinceTick.restart());
            // The transfer's own: the job check that follows keeps an index of the layers.
            if (!control.isCheckingJob())
                peak = qMax(peak, KivoTest::anonymousResidentBytes() - idle);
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
    state.counters["peakMB"] = double(peak) / (1024 * 1024);
    state.counters["gapMs"] = double(worstGap);
    server.server.setFault(KivoStandinFileServer::Fault::None);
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
void BM_DownloadChunked(benchmark::State& state)
{
    runControl(state, false, true);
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
BENCHMARK(BM_DownloadChunked)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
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
