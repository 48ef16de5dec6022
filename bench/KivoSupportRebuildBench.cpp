// Rebuilding the scene nodes of 2,000 and 10,000 supports from their records, as reading a
// project does: touch point, head, joint, body and foot per support, then a base from the stored
// base record. Reports the time per rebuild (the first one also pays for fresh pages), the heap the
// new nodes, meshes and records hold, and how many distinct part meshes balls, bodies and feet use.
#include "KivoCreateSupportStrategy.h"
#include "KivoGeneralSupportFactory1.h"
#include "KivoModelInstance.h"
#include "KivoSupportBase.h"
#include "KivoSupportData.h"
#include "KivoSupportHead.h"
#include "KivoSupportInstance.h"
#include "KivoSupportTreeData.h"

#include <QSet>

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

typedef QSharedPointer<KivoSupportTreeData> Record;

Record make(KivoSupportTreeData::SupportDataType type, QVector3D start, QVector3D end, float radius)
{
    Record r = Record::create();
    r->type = type;
    r->startPoint = start;
    r->endPoint = end;
    r->startRadius = r->endRadius = radius;
    r->shape = (int(start.x()) % 2) ? KivoSupportParam::SUPPORT_SHAPE_OCTAGON : KivoSupportParam::SUPPORT_SHAPE_PLUS;
    return r;
}

QList<Record> records(int supports)
{
    QList<Record> out;
    QList<Record> feet;
    for (int i = 0; i < supports; ++i) {
        const float x = float(i % 100);
        const float y = float(i / 100);
        const float top = 10.0f + float(i % 7);
        const Record t = make(KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT, {x, y, top}, {}, 0.3f);
        const Record k = make(KivoSupportTreeData::SUPPORT_DATA_HEAD, {x, y, top}, {x, y, top - 1.8f}, 0.15f);
        k->endRadius = 0.5f;
        const Record j = make(KivoSupportTreeData::SUPPORT_DATA_JOINT, {x, y, top - 1.8f}, {}, 0.5f);
        const Record b = make(KivoSupportTreeData::SUPPORT_DATA_BODY, {x, y, top - 1.8f}, {x, y, 1.0f}, 0.5f);
        const Record f = make(KivoSupportTreeData::SUPPORT_DATA_FOOT, {x, y, 1.0f}, {x, y, 0.0f}, 0.5f);
        f->shape = KivoSupportParam::SUPPORT_SHAPE_ON_BASE;
        out << t << k << j << b;
        feet << f;
    }
    out << feet;
    Record base = make(KivoSupportTreeData::SUPPORT_DATA_BASE, {}, {}, 0.5f);
    base->baseStyle = KivoSupportParam::BASE_STYLE_LINEAR;
    base->length = 1.001f;
    out << base;
    return out;
}

// Heap bytes in use, from the C library's allocator: what the nodes hold, whether or not the
// pages came fresh from the system.
double heapKiB()
{
    return double(mallinfo2().uordblks) / 1024.0;
}

void BM_RebuildSupports(benchmark::State& state)
{
    const int supports = int(state.range(0));
    KivoModelInstance model;
    // The part meshes are read once per process; fetch them before measuring.
    {
        KivoCreateSupportStrategy warm;
        warm.setTreeDataList(records(2));
        KivoGeneralSupportFactory1 factory;
        warm.GenerateSupportsFromTreeData(&factory, false);
    }
    double heldKiB = 0.0;
    int sharedMeshes = 0;
    int nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QList<Record> input = records(supports);
        const double before = heapKiB();
        state.ResumeTiming();
        KivoCreateSupportStrategy strategy;
        strategy.setCurrentModel(&model);
        strategy.setTreeDataList(input);
        strategy.setTaskCanceled(false);
        KivoGeneralSupportFactory1 factory;
        strategy.GenerateSupportsFromTreeData(&factory, false);
        state.PauseTiming();
        heldKiB = heapKiB() - before;
        QSet<const KivoNode*> meshes;
        const spSupportInstanceList list = strategy.supportInstanceList();
        nodes = list->size();
        for (const QSharedPointer<KivoSupportInstance>& node : *list)
            if (!node.dynamicCast<KivoSupportHead>() && !node.dynamicCast<KivoSupportBase>())
                meshes.insert(node->getChild(0).data());
        sharedMeshes = meshes.size();
        state.ResumeTiming();
    }
    state.counters["nodes"] = nodes;
    state.counters["shared_meshes"] = sharedMeshes;
    state.counters["held_MiB"] = heldKiB / 1024.0;
}

} // namespace

BENCHMARK(BM_RebuildSupports)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
