// Binary STL export of one placed model of 2,000,000 triangles, beside admesh writing the same
// mesh as binary STL (admesh reads it first, so its figure includes reading and its checks).
#include "KivoBenchMeshes.h"
#include "KivoGroup.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoModelInstanceManager.h"
#include "KivoSTLExport.h"
#include "KivoSupportManager.h"

#include <QApplication>

#include <cmath>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Times exports of one in-memory scene and, beside them, runs of an external admesh process on a
// file written by the same export path. The mesh and its registry sit in function-local statics,
// so they are built before the timed loops start and kept between runs. Each export goes through
// exportOnce, which takes a snapshot, runs the exporter and waits before reading its status. The
// files share one temporary directory, which lets the second admesh benchmark reuse the first
// one's input.
const int kGrid = 1000; // 1000 x 1000 quads, two triangles each

QSharedPointer<KivoModelInstance> gridModel()
{
    QSharedPointer<KivoModelData> mesh = KivoBench::wavyGrid(kGrid);
    QSharedPointer<KivoModelInstance> instance = QSharedPointer<KivoModelInstance>::create();
    instance->setValueUnit(QStringLiteral("millimeter"));
    instance->addChild(mesh);
    instance->setPosition(QVector3D(-50, -50, 0));
    return instance;
}

struct Scene
{
    Scene()
    {
        registry.setUndoRedoStack(&stack);
        registry.setInstanceContainerNode(QSharedPointer<KivoGroup>::create());
        registry.setSelectedModelChangedDelegate(&supports);
        KivoModelInstanceManager::EntryPtr entry = KivoModelInstanceManager::EntryPtr::create();
        entry->instance = gridModel();
        registry.addInstanceEntryListWithoutLocation({entry});
    }
    // Declared before registry, which is handed its address, so the stack is built first and
    // outlives it.
    QUndoStack stack;
    KivoModelInstanceManager registry;
    KivoSupportManager supports;
};

QTemporaryDir& tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

bool exportOnce(Scene& scene, const QString& path)
{
    KivoSTLExport exporter;
    exporter.setModelInstanceManager(&scene.registry);
    exporter.setSupportManager(&scene.supports);
    exporter.setFileName(path);
    exporter.takeSnapshot();
    exporter.start();
    exporter.wait();
    return exporter.status() == KivoSTLExport::StatusOk;
}

void BM_KivoStlExport(benchmark::State& state)
{
    static Scene scene;
    const QString path = tempDir().filePath("kivo.stl");
    for (auto _ : state) {
        if (!exportOnce(scene, path))
            state.SkipWithError("export failed");
    }
    state.counters["triangles"] = double(kGrid) * kGrid * 2;
    // A binary STL takes 84 bytes plus 50 per triangle, so 2,000,000 triangles come to about 100
    // of these decimal megabytes.
    state.counters["MB"] = QFileInfo(path).size() / 1e6;
}
BENCHMARK(BM_KivoStlExport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void runAdmesh(benchmark::State& state, const QStringList& extra)
{
    static Scene scene;
    const QString input = tempDir().filePath("input.stl");
    // The export runs only when the file is not there yet, and before the loop, so its time stays
    // out of admesh's figure.
    if (!QFile::exists(input) && !exportOnce(scene, input)) {
        state.SkipWithError("no input");
        return;
    }
    const QString output = tempDir().filePath("admesh.stl");
    for (auto _ : state) {
        QProcess admesh;
        admesh.start(QStringLiteral("admesh"), extra + QStringList{"--write-binary-stl=" + output, input});
        // 600000 ms allows each run ten minutes. The wait also returns false when admesh cannot be
        // started, and then the exit code is not looked at.
        if (!admesh.waitForFinished(600000) || admesh.exitCode() != 0)
            state.SkipWithError("admesh failed");
    }
}

// admesh as invoked by default: it runs its mesh checks before writing.
void BM_AdmeshWriteBinary(benchmark::State& state)
{
    runAdmesh(state, {});
}
// The work happens in a child process, which this thread's CPU time would miss, so wall time is
// measured.
BENCHMARK(BM_AdmeshWriteBinary)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// admesh with its checks switched off: read and write only.
void BM_AdmeshWriteBinaryNoCheck(benchmark::State& state)
{
    runAdmesh(state, {"--no-check"});
}
BENCHMARK(BM_AdmeshWriteBinaryNoCheck)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
