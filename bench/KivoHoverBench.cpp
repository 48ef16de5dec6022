// Hover latency of the work view at 1920 x 1080 under Mesa's llvmpipe, over one placed model of
// about 2,000,000 triangles: one mouse move with no button in the face-down mode (a model pick and
// a triangle pick, both drawing the model) and in the move mode (the gizmo ring and handle picks),
// with the pick framebuffer kept between picks and, for comparison, made anew for every pick.
#include "KivoBenchMeshes.h"
#include "KivoBenchStartupGL.h"
#include "KivoMeshBuilder.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoModelInstanceManager.h"
#include "KivoPrinterType.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoWorldView.h"
#include "WorldViewState.h"

#include <QApplication>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const int kGrid = 1000; // 1000 x 1000 quads, two triangles each: 2,000,000 triangles

struct Scene
{
    Scene()
    {
        KivoPrinterTypeMgr::getInstance()->updatePrinterType(KivoPrinterType::MORVO);
        QSharedPointer<KivoModelData> mesh = KivoBench::wavyGrid(kGrid);
        KivoMeshBuilder::generateNormals(*mesh);
        KivoMeshBuilder::generatePickColors(*mesh);
        view = std::make_unique<KivoWorldView>();
        view->resize(1920, 1080);
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get()))
            qFatal("the view was not shown: run under xvfb-run");
        model = QSharedPointer<KivoModelInstance>::create();
        model->addChild(mesh);
        model->setValueUnit(QStringLiteral("millimeter"));
        // The 100 mm square grid centred on the plate.
        model->setPosition(QVector3D(-50, -50, 0));
        auto entry = KivoModelInstanceManager::EntryPtr::create();
        entry->instance = model;
        view->getModelInstanceManager()->addInstanceEntryListWithoutLocation({entry});
        view->grabFramebuffer();
    }
    std::unique_ptr<KivoWorldView> view;
    QSharedPointer<KivoModelInstance> model;
};

Scene& scene()
{
    static Scene s;
    return s;
}

void hoverLoop(benchmark::State& state, int mode)
{
    Scene& s = scene();
    s.view->getState()->reusePickFramebuffer = state.range(0) != 0;
    s.view->onOperationModeChanged(mode);
    s.view->grabFramebuffer();
    int i = 0;
    for (auto _ : state) {
        // Over the middle of the model, a pixel further each time.
        const QPoint p(940 + (i++ % 40), 700);
        QMouseEvent move(QEvent::MouseMove, p, s.view->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(s.view.get(), &move);
        s.view->makeCurrent();
        s.view->context()->functions()->glFinish();
    }
    state.counters["triangles"] = double(kGrid) * kGrid * 2;
    s.view->getState()->reusePickFramebuffer = true;
}

void BM_HoverFaceDown(benchmark::State& state)
{
    hoverLoop(state, 10);
}
BENCHMARK(BM_HoverFaceDown)->ArgName("reuse")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_HoverMoveMode(benchmark::State& state)
{
    hoverLoop(state, 2);
}
BENCHMARK(BM_HoverMoveMode)->ArgName("reuse")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    KivoBench::applyStartupGL();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
}
