// The work view under Mesa's llvmpipe: one frame with 1, 10 and 50 placed copies of a model of
// about 1,000,000 triangles (the copies share one mesh and its buffers, as duplicated models do),
// and the overview picture at the largest printer's LCD resolution with the growth of the
// process's peak memory it causes (the 4-sample framebuffer and its resolved copy).
#include "KivoBenchMeshes.h"
#include "KivoBenchStartupGL.h"
#include "KivoMeshBuilder.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoModelInstanceManager.h"
#include "KivoPrinterProperty.h"
#include "KivoPrinterPropertyManager.h"
#include "KivoPrinterType.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoWorldView.h"

#include <QApplication>
#include <QFile>
#include <QTest>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <memory>

namespace {

const int kGrid = 707; // 707 x 707 quads, two triangles each: 999,698 triangles

// A "Vm...:" line of /proc/self/status in KiB.
long statusKiB(const QByteArray& key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The most memory the process has held so far.
long peakKiB()
{
    return statusKiB("VmHWM:");
}

// Lowers VmHWM to the present use, so that a later reading shows the peak of what follows.
void resetPeak()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

QSharedPointer<KivoModelData> mesh()
{
    static QSharedPointer<KivoModelData> m = [] {
        QSharedPointer<KivoModelData> data = KivoBench::wavyGrid(kGrid);
        KivoMeshBuilder::generateNormals(*data);
        return data;
    }();
    return m;
}

std::unique_ptr<KivoWorldView> shownView(const QString& printerType)
{
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(printerType);
    auto view = std::make_unique<KivoWorldView>();
    view->resize(1280, 800);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        qFatal("the view was not shown: run under xvfb-run");
    return view;
}

void place(KivoWorldView& view, int copies)
{
    KivoModelInstanceManager::EntryList entries;
    for (int i = 0; i < copies; ++i) {
        auto instance = QSharedPointer<KivoModelInstance>::create();
        instance->addChild(mesh());
        instance->setValueUnit(QStringLiteral("millimeter"));
        // 70 mm squares stacked near the centre, 2 mm apart: every copy is drawn in full.
        instance->setPosition(QVector3D(-35.0f + 2.0f * (i % 10), -35.0f + 2.0f * (i / 10), 0));
        auto entry = KivoModelInstanceManager::EntryPtr::create();
        entry->instance = instance;
        entries << entry;
    }
    view.getModelInstanceManager()->addInstanceEntryListWithoutLocation(entries);
}

// One frame drawn and read back (grabFramebuffer waits for the frame to finish).
void BM_Frame(benchmark::State& state)
{
    auto view = shownView(KivoPrinterType::MORVO);
    place(*view, int(state.range(0)));
    view->grabFramebuffer(); // buffers are uploaded on the first frame
    for (auto _ : state)
        benchmark::DoNotOptimize(view->grabFramebuffer());
    state.counters["triangles"] = double(state.range(0)) * kGrid * kGrid * 2;
}
BENCHMARK(BM_Frame)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);

// The overview at 3840 x 2400 with one model; the peak-memory growth is reported once.
void BM_OverviewLargestPrinter(benchmark::State& state)
{
    auto view = shownView(KivoPrinterType::MORVO_2_PRO);
    place(*view, 1);
    view->grabFramebuffer();
    resetPeak();
    const long before = peakKiB();
    for (auto _ : state)
        benchmark::DoNotOptimize(view->spawnOverview());
    const long after = peakKiB();
    const KivoPrinterProperty property =
        KivoPrinterPropertyManager::getInstance()->getPrinterProperty(KivoPrinterType::MORVO_2_PRO);
    state.counters["pixels"] = double(property.resolutionX()) * property.resolutionY();
    state.counters["peak_growth_MiB"] = double(after - before) / 1024.0;
    state.counters["peak_MiB"] = double(after) / 1024.0;
    // What stays once the picture is made, after the allocator hands its free pages back: the
    // framebuffer is released at once.
    malloc_trim(0);
    state.counters["rss_growth_after_MiB"] = double(statusKiB("VmRSS:") - before) / 1024.0;
}
BENCHMARK(BM_OverviewLargestPrinter)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    KivoBench::applyStartupGL();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
}
