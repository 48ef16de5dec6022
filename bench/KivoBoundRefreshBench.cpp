// Bound refresh on the interactive path with one placed model of about 1,000,000 triangles:
// the first bound query of a fresh scene, one move step and one rotation step of a mouse drag
// (each followed by the view's query of the whole scene's bound).
#include "KivoBenchMeshes.h"
#include "KivoGroup.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoModelInstanceManager.h"
#include "KivoSupportManager.h"

#include <QCoreApplication>
#include <QQuaternion>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

const int kGrid = 707; // 707 x 707 quads, two triangles each: 999,698 triangles

QSharedPointer<KivoModelData> gridMesh()
{
    return KivoBench::wavyGrid(kGrid);
}

// The view's scene: a root over the model container, the registry over the container.
struct Scene
{
    Scene()
    {
        root->addChild(container);
        registry.setUndoRedoStack(&stack);
        registry.setInstanceContainerNode(container);
        registry.setSelectedModelChangedDelegate(&supports);
        mesh = gridMesh();
        model = QSharedPointer<KivoModelInstance>::create();
        model->setValueUnit(QStringLiteral("millimeter"));
        model->addChild(mesh);
        KivoModelInstanceManager::EntryPtr entry = KivoModelInstanceManager::EntryPtr::create();
        entry->instance = model;
        registry.addInstanceEntryListWithoutLocation({entry});
        registry.selectInstances(QVector<KivoModelInstance*>{model.data()});
    }
    QSharedPointer<KivoGroup> root = QSharedPointer<KivoGroup>::create();
    QSharedPointer<KivoGroup> container = QSharedPointer<KivoGroup>::create();
    QUndoStack stack;
    KivoModelInstanceManager registry;
    KivoSupportManager supports;
    QSharedPointer<KivoModelData> mesh;
    QSharedPointer<KivoModelInstance> model;
};

Scene& scene()
{
    static Scene s;
    return s;
}

// Every cache stale, as after loading: one query of the scene's bound.
void BM_FirstBoundQuery(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state) {
        state.PauseTiming();
        s.mesh->dirtyBound();
        s.model->setAttitude(s.model->getAttitude());
        state.ResumeTiming();
        benchmark::DoNotOptimize(s.root->getBoundingBox());
    }
    state.counters["triangles"] = double(kGrid) * kGrid * 2;
}
BENCHMARK(BM_FirstBoundQuery)->Unit(benchmark::kMillisecond);

// One mouse step of a move drag, then the view's query of the scene's bound.
void BM_MoveStep(benchmark::State& state)
{
    Scene& s = scene();
    s.registry.onBeginMoving();
    float sign = 1.0f;
    for (auto _ : state) {
        s.registry.onMoving(QVector3D(0.1f * sign, 0.0f, 0.0f));
        sign = -sign;
        benchmark::DoNotOptimize(s.root->getBoundingBox());
    }
}
BENCHMARK(BM_MoveStep)->Unit(benchmark::kMicrosecond);

// One mouse step of a rotation about the vertical axis, then the view's query of the scene's bound.
void BM_RotateStep(benchmark::State& state)
{
    Scene& s = scene();
    s.registry.onBeginRotating();
    float angle = 0.0f;
    for (auto _ : state) {
        angle += 1.0f;
        s.registry.onRotating(QQuaternion::fromAxisAndAngle(0, 0, 1, angle), true);
        benchmark::DoNotOptimize(s.root->getBoundingBox());
    }
}
BENCHMARK(BM_RotateStep)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
}
