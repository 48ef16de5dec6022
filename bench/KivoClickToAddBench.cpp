// Click-to-add latency on a 1,000,000-triangle model: one support per click, each click making
// its temporary shared context and off-screen surface, rendering the ray test and pushing the
// undo command, as the view's click does.
#include "KivoBenchMeshes.h"
#include "KivoGroup.h"
#include "KivoMeshBuilder.h"
#include "KivoModelInstance.h"
#include "KivoSupportManager.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QUndoStack>

#include <benchmark/benchmark.h>

namespace {

QOpenGLContext* g_context = nullptr;
QOffscreenSurface* g_surface = nullptr;

void BM_ClickToAddOnAMillionTriangles(benchmark::State& state)
{
    QSharedPointer<KivoModelData> mesh = KivoBench::wavyGrid(708); // 2 x 708² triangles
    KivoMeshBuilder::build(*mesh);
    auto model = QSharedPointer<KivoModelInstance>::create();
    model->addChild(mesh);
    model->setPosition(QVector3D(0, 0, 20));
    QUndoStack stack;
    stack.setUndoLimit(8);
    KivoSupportManager manager;
    manager.setPSupportContainerNode(QSharedPointer<KivoGroup>::create());
    manager.setUndoRedoStack(&stack);
    // Each added support announces itself once (the undo stack saturates at its limit).
    int added = 0;
    QObject::connect(&manager, &KivoSupportManager::sig_supportChanged, [&added] { ++added; });
    for (auto _ : state) {
        g_context->makeCurrent(g_surface);
        QVector3D point(35.0f, 35.0f, 20.0f);
        QVector3D normal(0, 0, -1);
        manager.onAddSupport(model.data(), point, normal, g_context);
    }
    state.counters["added"] = added;
}
BENCHMARK(BM_ClickToAddOnAMillionTriangles)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface))
        return 1;
    g_context = &context;
    g_surface = &surface;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
