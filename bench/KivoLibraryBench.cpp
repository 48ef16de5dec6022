// The library page listing a folder of --files job files (default 10,000) into the local table:
// the time from the tree click to the first page on screen (BM_LocalListing), and the resident
// memory the listing adds (counter rss_kb, from /proc/self/statm). For comparison the same folder
// read by QDir alone, sorted by time (BM_DirListingOnly), which is what `ls -lt` does.
//   kivo_bench_library [--files=N] [benchmark options]
#include "LibraryUI.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cstring>
#include <fstream>

namespace {

int g_files = 10000;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        for (int i = 0; i < g_files; ++i) {
            QFile file(dir.filePath(QStringLiteral("job%1.kstl").arg(i, 5, 10, QLatin1Char('0'))));
            file.open(QIODevice::WriteOnly);
            file.write("x");
        }
        made = true;
    }
    return dir;
}

long residentKb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

QTreeWidgetItem* localItem(LibraryUI& page)
{
    for (QTreeWidgetItemIterator it(page.m_pTreeWidget); *it; ++it) {
        if ((*it)->text(0) == QStringLiteral("Local Prints"))
            return *it;
    }
    return nullptr;
}

void BM_LocalListing(benchmark::State& state)
{
    QSettings().setValue(QStringLiteral("DefaultFolders/localSlicesFolder"), folder().path());
    LibraryUI page;
    page.show();
    QTreeWidgetItem* item = localItem(page);
    const long before = residentKb();
    for (auto _ : state)
        page.on_m_pTreeWidget_itemClicked(item, 0);
    state.counters["rss_kb"] = double(residentKb() - before);
    state.counters["rows"] = double(page.localItems().size());
}

void BM_DirListingOnly(benchmark::State& state)
{
    for (auto _ : state) {
        const QFileInfoList files =
            QDir(folder().path()).entryInfoList({QStringLiteral("*.kstl")}, QDir::Files, QDir::Time);
        benchmark::DoNotOptimize(files.size());
    }
}

} // namespace

BENCHMARK(BM_LocalListing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirListingOnly)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    // Settings of the benchmark's own, never the user's.
    QCoreApplication::setOrganizationName(QStringLiteral("KivoBench"));
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--files=", 8) == 0)
            g_files = std::max(1, std::atoi(argv[i] + 8));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
