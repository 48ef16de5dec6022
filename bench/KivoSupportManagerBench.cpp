// The support manager on many supports: a band over 2,000 supports for 60 moves, Delete and undo
// of 2,000 supports, 100 view-angle changes on 10,000 nodes in edit mode, 200 follow-move steps of
// 2,000 supports with a Full base (no drawing), and the base rebuild of 10 models x 500 feet per
// style. Supports are built from records the way a click builds them.
#include "KivoGroup.h"
#include "KivoModelInstance.h"
#include "KivoSupportInstance.h"
#include "KivoSupportManager.h"
#include "KivoSupportParam.h"
#include "KivoSupportTreeData.h"

#include <QApplication>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Builds scenes of vertical supports from chained records, hands them to a support manager, and
// times selection, deletion, view-angle, move and base calls on it. Each benchmark constructs its
// own Scene before the timed loop, so setup cost stays out of the result. Records pass through
// generateSupportInstance and then onInternalEditAddSupports, after which the benchmarks work on
// the nodes the manager reports or on the models the Scene owns. The base style is set through
// KivoSupportParam::Instance() rather than held in the Scene.
typedef QSharedPointer<KivoSupportTreeData> Record;

// A record whose start equals its end, as for the touch point and joint, gets length 0 and a zero
// direction, because normalized() returns a null vector for null input.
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

// Sets both directions of the chain; setting only one would let a walk down and a walk up
// disagree.
void link(const Record& upper, const Record& lower)
{
    upper->nextSupportLink = lower;
    lower->presSupports.append(upper);
}

// Lays supports out 50 to a row, 3 units apart: i = 57 lands at x = offset + 21, y = 3. Records go
// out from tip to foot, five per support.
QVector<Record> supportRecords(int count, float offset = 0.0f)
{
    QVector<Record> out;
    for (int i = 0; i < count; ++i) {
        const float x = offset + float(i % 50) * 3.0f;
        const float y = float(i / 50) * 3.0f;
        const QVector3D tip(x, y, 12), joint(x, y, 10);
        auto touch = make(KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT, tip, tip, 0.3f);
        auto head = make(KivoSupportTreeData::SUPPORT_DATA_HEAD, tip, joint, 0.15f);
        // Overrides the direction from make(), which runs tip to joint (0, 0, -1), so that the
        // head points up at (0, 0, 1).
        head->direction = (tip - joint).normalized();
        auto j = make(KivoSupportTreeData::SUPPORT_DATA_JOINT, joint, joint, 1.0f);
        auto body = make(KivoSupportTreeData::SUPPORT_DATA_BODY, joint, QVector3D(x, y, 1), 1.0f);
        auto foot = make(KivoSupportTreeData::SUPPORT_DATA_FOOT, QVector3D(x, y, 1.001f), QVector3D(x, y, 0), 1.0f);
        link(touch, head);
        link(head, j);
        link(j, body);
        link(body, foot);
        out << touch << head << j << body << foot;
    }
    return out;
}

struct Scene
{
    explicit Scene(int supports, int models = 1)
    {
        // QUndoStack accepts a limit only while it is empty, so this comes before anything can
        // push a command.
        stack.setUndoLimit(8);
        manager.setPSupportContainerNode(container);
        manager.setUndoRedoStack(&stack);
        for (int m = 0; m < models; ++m) {
            auto model = std::make_unique<KivoModelInstance>();
            auto group = QSharedPointer<KivoGroup>::create();
            // A full row spans 147 units, so a shift of 200 per model keeps the grids from
            // overlapping.
            QVector<Record> records = supportRecords(supports, float(m) * 200.0f);
            auto nodes = manager.generateSupportInstance(model.get(), group, records);
            KivoSupportGroupMap groups{{model.get(), group}};
            KivoSupportListMap lists{{model.get(), nodes}};
            manager.onInternalEditAddSupports(groups, lists);
            // Moving the unique_ptr leaves the model's address unchanged, so the raw pointers used
            // as map keys above stay valid.
            models_.push_back(std::move(model));
        }
    }
    KivoModelInstance* model(int i = 0) { return models_[size_t(i)].get(); }

    QUndoStack stack;
    QSharedPointer<KivoGroup> container = QSharedPointer<KivoGroup>::create();
    // Declared after the stack and container, so it is destroyed before them.
    KivoSupportManager manager;
    std::vector<std::unique_ptr<KivoModelInstance>> models_;
};

void BM_BandOver2000Supports60Moves(benchmark::State& state)
{
    Scene scene(2000);
    scene.manager.setCurrentOperationMode(6);
    const auto nodes = *scene.manager.getAllSupports().value(scene.model());
    for (auto _ : state) {
        scene.manager.beginBoxSelecteSupports();
        for (int move = 1; move <= 60; ++move) {
            QVector<KivoSupportInstance*> band;
            // Multiplies before dividing to keep the fraction: with 10,000 nodes, move 1 reaches
            // 166 and move 60 all of them. Each move passes the whole band so far, not just the
            // new nodes.
            const int reach = nodes.size() * move / 60;
            band.reserve(reach);
            for (int i = 0; i < reach; ++i)
                band.append(nodes[i].data());
            scene.manager.boxSelectingSupports(band);
        }
        scene.manager.endBoxSelecteSupports();
    }
}
BENCHMARK(BM_BandOver2000Supports60Moves)->Unit(benchmark::kMillisecond);

void BM_DeleteAndUndo2000Supports(benchmark::State& state)
{
    Scene scene(2000);
    scene.manager.setCurrentOperationMode(6);
    const auto nodes = *scene.manager.getAllSupports().value(scene.model());
    // Filled once and reused by every iteration, so these raw pointers must still be valid after
    // each delete and undo.
    QVector<KivoSupportInstance*> all;
    for (const auto& node : nodes)
        all.append(node.data());
    for (auto _ : state) {
        scene.manager.beginBoxSelecteSupports();
        scene.manager.boxSelectingSupports(all);
        scene.manager.endBoxSelecteSupports();
        scene.manager.onDeletedSelectedSupportInstance();
        scene.stack.undo();
        scene.stack.undo();
    }
}
BENCHMARK(BM_DeleteAndUndo2000Supports)->Unit(benchmark::kMillisecond);

void BM_100ViewAngleChangesOn10000Nodes(benchmark::State& state)
{
    Scene scene(2000); // five nodes per support
    scene.manager.setCurrentOperationMode(6);
    for (auto _ : state) {
        // Even steps give 0.1 to 0.198 and odd ones 0.901 to 0.999, so no value repeats within a
        // pass and each call brings a real change.
        for (int i = 0; i < 100; ++i)
            scene.manager.setAngleValue(0.1f + 0.8f * float(i % 2) + 0.001f * float(i));
    }
}
BENCHMARK(BM_100ViewAngleChangesOn10000Nodes)->Unit(benchmark::kMillisecond);

void BM_FollowMoveStep2000SupportsFullBase(benchmark::State& state)
{
    KivoSupportParam::Instance()->setBaseStyle(KivoSupportParam::BASE_STYLE_FULL);
    Scene scene(2000);
    scene.manager.generateAllSupportsBase();
    // One iteration is one step, so the reported time is per step.
    for (auto _ : state)
        scene.manager.onSelectedMoving(scene.model(), QVector3D(0.05f, -0.03f, 0));
}
BENCHMARK(BM_FollowMoveStep2000SupportsFullBase)->Unit(benchmark::kMillisecond);

void BM_BaseRebuild10Models500Feet(benchmark::State& state)
{
    // The index comes from the Arg values registered below, one run per style.
    const auto style = KivoSupportParam::BaseStyle(state.range(0));
    Scene scene(500, 10);
    for (auto _ : state) {
        KivoSupportParam::Instance()->setBaseStyle(style);
        scene.manager.generateAllSupportsBase();
    }
}
BENCHMARK(BM_BaseRebuild10Models500Feet)
    ->Arg(KivoSupportParam::BASE_STYLE_LINEAR)
    ->Arg(KivoSupportParam::BASE_STYLE_TRIANGULAR)
    ->Arg(KivoSupportParam::BASE_STYLE_FULL)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
}
