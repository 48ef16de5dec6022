// Dragging held supports on a 1,000,000-triangle model carrying 2,000 supports: 500 steps of a
// touch point over the model and 500 steps of a foot over the plate, each step followed by the
// strut bookkeeping the view runs (no drawing). Then drawing a new support from the model: 500
// steps over the model, over the plate, and snapping onto the bodies of other supports. The steps take the hit point and normal from the
// view, so the mesh is there for a faithful scene rather than read by the steps.
#include "KivoBenchMeshes.h"
#include "KivoGroup.h"
#include "KivoMeshBuilder.h"
#include "KivoModelInstance.h"
#include "KivoSupportInstance.h"
#include "KivoSupportManager.h"
#include "KivoSupportTreeData.h"

#include <QApplication>
#include <QSharedPointer>
#include <QUndoStack>
#include <QVector3D>
#include <QVector>

#include <benchmark/benchmark.h>

namespace {

typedef QSharedPointer<KivoSupportTreeData> Record;

const int kSupports = 2000;
const int kSteps = 500;

Record make(KivoSupportTreeData::SupportDataType type, QVector3D start, QVector3D end, float radius)
{
    Record r = Record::create();
    r->type = type;
    r->startPoint = start;
    r->endPoint = end;
    r->startRadius = r->endRadius = radius;
    r->direction = (end - start).normalized();
    r->length = start.distanceToPoint(end);
    return r;
}

void link(const Record& upper, const Record& lower)
{
    upper->nextSupportLink = lower;
    lower->presSupports.append(upper);
}

// Supports on a 1.4 mm grid over the mesh, every tenth pair joined by a strut so the drag has struts to note.
QVector<Record> supportRecords(int count, QVector<Record>& touches, QVector<Record>& feet)
{
    QVector<Record> out;
    Record previousBody;
    for (int i = 0; i < count; ++i) {
        const float x = float(i % 50) * 1.4f;
        const float y = float(i / 50) * 1.4f;
        const QVector3D tip(x, y, 12), joint(x, y, 10);
        auto touch = make(KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT, tip, tip, 0.3f);
        auto head = make(KivoSupportTreeData::SUPPORT_DATA_HEAD, tip, joint, 0.15f);
        head->direction = (tip - joint).normalized();
        auto j = make(KivoSupportTreeData::SUPPORT_DATA_JOINT, joint, joint, 1.0f);
        auto body = make(KivoSupportTreeData::SUPPORT_DATA_BODY, joint, QVector3D(x, y, 1), 1.0f);
        auto foot = make(KivoSupportTreeData::SUPPORT_DATA_FOOT, QVector3D(x, y, 1.001f), QVector3D(x, y, 0), 1.0f);
        link(touch, head);
        link(head, j);
        link(j, body);
        link(body, foot);
        out << touch << head << j << body << foot;
        touches << touch;
        feet << foot;
        if (i % 10 == 1 && previousBody) {
            auto strut = make(KivoSupportTreeData::SUPPORT_DATA_CONNECTION, previousBody->endPoint + QVector3D(0, 0, 2),
                              body->endPoint + QVector3D(0, 0, 3), 0.5f);
            strut->connectedSupports << previousBody.data() << body.data();
            previousBody->connections.append(strut);
            body->connections.append(strut);
            out << strut;
        }
        previousBody = body;
    }
    return out;
}

struct Scene
{
    Scene()
    {
        mesh = KivoBench::wavyGrid(708); // 2 x 708² triangles
        KivoMeshBuilder::build(*mesh);
        model.addChild(mesh);
        stack.setUndoLimit(8);
        manager.setPSupportContainerNode(container);
        manager.setUndoRedoStack(&stack);
        auto group = QSharedPointer<KivoGroup>::create();
        QVector<Record> records = supportRecords(kSupports, touches, feet);
        KivoSupportListPtr nodes = manager.generateSupportInstance(&model, group, records);
        KivoSupportGroupMap groups{{&model, group}};
        KivoSupportListMap lists{{&model, nodes}};
        manager.onInternalEditAddSupports(groups, lists);
        manager.setCurrentOperationMode(6);
    }

    QSharedPointer<KivoModelData> mesh;
    KivoModelInstance model;
    QUndoStack stack;
    QSharedPointer<KivoGroup> container = QSharedPointer<KivoGroup>::create();
    KivoSupportManager manager;
    QVector<Record> touches, feet;
};

void perStep(benchmark::State& state)
{
    state.counters["per_step"] = benchmark::Counter(double(state.iterations()) * kSteps,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DragTouchPoint500Steps(benchmark::State& state)
{
    Scene scene;
    const Record touch = scene.touches[kSupports / 2 + 1]; // a support carrying a strut
    scene.manager.onBeginSelectedSupportInEditMode(touch->supportInstance().data());
    const QVector3D origin = touch->startPoint;
    for (auto _ : state) {
        for (int step = 0; step < kSteps; ++step) {
            QVector3D normal(1.0f, 0.1f * float(step % 7), -1.0f);
            const QVector3D point = origin + QVector3D(0.01f * float(step % 100), 0.005f * float(step % 50), 0);
            scene.manager.modifySelectedSupports_DraggingOnModel(&scene.model, point, normal);
            scene.manager.removeConnection();
        }
    }
    perStep(state);
}
BENCHMARK(BM_DragTouchPoint500Steps)->Unit(benchmark::kMillisecond);

void BM_DragFootOnThePlate500Steps(benchmark::State& state)
{
    Scene scene;
    const Record foot = scene.feet[kSupports / 2 + 1];
    scene.manager.onBeginSelectedSupportInEditMode(foot->supportInstance().data());
    const QVector3D origin = foot->endPoint;
    for (auto _ : state) {
        for (int step = 0; step < kSteps; ++step) {
            const QVector3D point = origin + QVector3D(0.01f * float(step % 100), -0.005f * float(step % 50), 0);
            scene.manager.modifySelectedFootSupports_DraggingOnTray(point, true);
            scene.manager.removeConnection();
        }
    }
    perStep(state);
}
BENCHMARK(BM_DragFootOnThePlate500Steps)->Unit(benchmark::kMillisecond);

// A drawing from the model begins (not timed); the first step lands its lower end and pushes
// the landing's command, the later ones move it. Escape ends it (not timed); what the landing
// committed stays, as in use.
template <typename Step> void drawSteps(benchmark::State& state, Scene& scene, Step step)
{
    const QVector3D origin = scene.touches[kSupports / 2 + 7]->startPoint + QVector3D(0.7f, 0.7f, -0.5f);
    for (auto _ : state) {
        state.PauseTiming();
        scene.manager.onDragingStart_GenSup_fromModel(&scene.model, origin, QVector3D(0.2f, 0.1f, -1.0f));
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i)
            step(i, origin);
        state.PauseTiming();
        scene.manager.onCancelDragingGenerateSupport();
        state.ResumeTiming();
    }
    perStep(state);
}

void BM_DrawOverTheModel500Steps(benchmark::State& state)
{
    Scene scene;
    drawSteps(state, scene, [&scene](int i, const QVector3D& origin) {
        const QVector3D point = origin + QVector3D(0.01f * float(i % 100), 0.005f * float(i % 50), -6.0f);
        scene.manager.onDraging_GenSup_OnModel(&scene.model, point, QVector3D(0.1f * float(i % 5), 0, 1), nullptr,
                                               QVector3D());
    });
}
BENCHMARK(BM_DrawOverTheModel500Steps)->Unit(benchmark::kMillisecond);

void BM_DrawOverThePlate500Steps(benchmark::State& state)
{
    Scene scene;
    drawSteps(state, scene, [&scene](int i, const QVector3D& origin) {
        const QVector3D point(origin.x() + 0.01f * float(i % 100), origin.y() - 0.005f * float(i % 50), 0);
        scene.manager.onDraging_GenSup_OnTray(point, true, nullptr, QVector3D());
    });
}
BENCHMARK(BM_DrawOverThePlate500Steps)->Unit(benchmark::kMillisecond);

// Every step snaps onto the body of one of two neighbouring supports, alternately.
void BM_DrawSnapping500Steps(benchmark::State& state)
{
    Scene scene;
    const Record a = scene.touches[kSupports / 2 + 8]->nextSupport()->nextSupport()->nextSupport();
    const Record b = scene.touches[kSupports / 2 + 9]->nextSupport()->nextSupport()->nextSupport();
    drawSteps(state, scene, [&](int i, const QVector3D& origin) {
        const Record target = i % 2 ? a : b;
        const QVector3D hit = target->startPoint + QVector3D(0, 0, -1.0f - 0.01f * float(i % 100));
        scene.manager.onDraging_GenSup_OnModel(&scene.model, origin - QVector3D(0, 0, 6), QVector3D(0, 0, 1),
                                               target->supportInstance().data(), hit);
    });
}
BENCHMARK(BM_DrawSnapping500Steps)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
}
