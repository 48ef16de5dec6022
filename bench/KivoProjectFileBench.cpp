// Saving and opening a project with a model of a million triangles carrying 2,000 supports on a
// linear base: the whole write through the archive and the whole read with the support rebuild.
// Reports the project's size on disk. With KIVO_BENCH_LARGE_PROJECT set, BM_LoadLargeMesh also
// reads a crafted project of one grid mesh of 21 million vertices: near the most the reader's
// document bound lets through (a 3 GB document; it needs some 2 GB of memory and minutes).
#include "KivoBenchMeshes.h"
#include "KivoCreateSupportStrategy.h"
#include "KivoGeneralSupportFactory1.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoSceneExporter.h"
#include "KivoSceneImporter.h"
#include "KivoSceneWriteInfo.h"
#include "KivoSupportTreeData.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <benchmark/benchmark.h>

namespace {

// Builds one supported model in memory and times writing it to a project file and reading it back.
// project() creates that model on first use and both benchmarks share it, along with the file in
// its temporary folder. The supports start as linked tree records, which the strategy turns into
// instances for the exporter. The optional large-mesh benchmark shares none of this: it writes its
// own archive as text and times only the reading.
typedef QSharedPointer<KivoSupportTreeData> Record;

// Length and direction are derived from start to end; equal points give length 0 and a null
// direction.
Record make(KivoSupportTreeData::SupportDataType type, QVector3D start, QVector3D end, float radius)
{
    Record r = Record::create();
    r->type = type;
    r->startPoint = start;
    r->endPoint = end;
    r->startRadius = r->endRadius = radius;
    r->length = (end - start).length();
    r->direction = (end - start).normalized();
    return r;
}

// Sets both directions of the link. A piece has one successor below it but may carry several
// pieces above, hence the list.
void link(const Record& upper, const Record& lower)
{
    upper->nextSupportLink = lower;
    lower->presSupports.append(upper);
}

// Yields five records per support, from the touch point down to the foot, plus one base for all:
// 10,001 for 2,000 supports.
QList<Record> supportRecords(int supports)
{
    QList<Record> out;
    for (int i = 0; i < supports; ++i) {
        // Rows of 50 supports, 1.4 apart, with tops from 10 to 16. Support 137 stands at x = 37 ×
        // 1.4 = 51.8 and y = 2 × 1.4 = 2.8, with its top at 10 + 4 = 14.
        const float x = float(i % 50) * 1.4f, y = float(i / 50) * 1.4f, top = 10.0f + float(i % 7);
        const Record t = make(KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT, {x, y, top}, {}, 0.3f);
        const Record h = make(KivoSupportTreeData::SUPPORT_DATA_HEAD, {x, y, top}, {x, y, top - 1.8f}, 0.15f);
        // make() derived a downward direction from the two points; the head's is set to point up
        // instead. Its radius grows from 0.15 at the top to the joint's 0.5.
        h->direction = {0, 0, 1};
        h->endRadius = 0.5f;
        const Record j = make(KivoSupportTreeData::SUPPORT_DATA_JOINT, {x, y, top - 1.8f}, {}, 0.5f);
        const Record b = make(KivoSupportTreeData::SUPPORT_DATA_BODY, {x, y, top - 1.8f}, {x, y, 1.0f}, 0.5f);
        const Record f = make(KivoSupportTreeData::SUPPORT_DATA_FOOT, {x, y, 1.0f}, {x, y, 0.0f}, 0.5f);
        link(t, h);
        link(h, j);
        link(j, b);
        link(b, f);
        out << t << h << j << b << f;
    }
    // The base has no points of its own and is linked to no support.
    Record base = Record::create();
    base->type = KivoSupportTreeData::SUPPORT_DATA_BASE;
    base->baseStyle = KivoSupportParam::BASE_STYLE_LINEAR;
    base->startRadius = 0.5f;
    base->length = 1.0f;
    out << base;
    return out;
}

// Keeps the strategy and factory that made the supports alive for as long as the write info that
// refers to their result.
struct Project
{
    Project()
    {
        KivoDB::KivoModelInstanceWithSupports record;
        record.instance = QSharedPointer<KivoModelInstance>::create();
        record.instance->addChild(KivoBench::wavyGrid(708)); // 1,002,528 triangles
        record.sourcePath = QStringLiteral("/bench/grid.stl");
        // The strategy gets a bare pointer; the shared pointer copied into info.instances keeps
        // the model alive after the constructor. Model and tree data must both be set before the
        // supports are generated, and the instance list is read after that.
        strategy.setCurrentModel(record.instance.data());
        strategy.setTreeDataList(supportRecords(2000));
        strategy.GenerateSupportsFromTreeData(&factory, false);
        record.supports = strategy.supportInstanceList();
        info.fileName = dir.filePath(QStringLiteral("bench.kivo"));
        info.instances = {record};
        info.segments = {SliceSegment()};
        info.selectedSegment = 0;
    }

    QTemporaryDir dir;
    KivoCreateSupportStrategy strategy;
    KivoGeneralSupportFactory1 factory;
    KivoDB::KivoSceneWriteInfo info;
};

Project& project()
{
    // Both benchmarks call this before their timed loop, so building the model is never measured.
    static Project p;
    return p;
}

void BM_SaveProject(benchmark::State& state)
{
    Project& p = project();
    KivoSceneExporter exporter;
    // Each iteration writes the same file again, so the size reported below is that of the last
    // write.
    for (auto _ : state)
        exporter.onWriteSceneFile(p.info);
    state.counters["file_MiB"] = double(QFileInfo(p.info.fileName).size()) / (1024.0 * 1024.0);
}

void BM_LoadProject(benchmark::State& state)
{
    Project& p = project();
    // The save benchmark normally leaves the file behind; this covers a run whose filter selects
    // only the loading.
    if (!QFileInfo::exists(p.info.fileName)) {
        KivoSceneExporter exporter;
        exporter.onWriteSceneFile(p.info);
    }
    int nodes = 0;
    for (auto _ : state) {
        // A new importer for each iteration, so no reader state carries over; creating it and
        // releasing the result are timed too.
        KivoSceneImporter reader;
        const KivoSceneReadResult result = reader.readScene(p.info.fileName);
        nodes = result.models.value(0).objects.value(0).supports->size();
    }
    state.counters["support_nodes"] = nodes;
}

// A project of one side x side grid written as the writer writes it, streamed into the archive.
bool writeGridProject(const QString& path, int side)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    QuaZipFile entry(&zip);
    // Deflate level 1 is the fastest, which matters for a document of this size.
    if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("scene.xml")), nullptr, 0, Z_DEFLATED, 1))
        return false;
    QByteArray chunk = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Scene Version=\"2.4.1.318\"><Metadata/>"
                       "<Resource><Models><Model name=\"grid.stl\"><Meshes><Mesh><Vertexes>";
    // Passes the text on whenever it exceeds 1 MiB, so the whole document never sits in memory.
    // The last call forces out the remainder.
    auto flush = [&](bool always) {
        if (always || chunk.size() > (1 << 20)) {
            entry.write(chunk);
            chunk.clear();
        }
    };
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // The height varies between 0 and 0.06 so that the grid is not flat: x = 5, y = 3
            // gives 6 % 7 × 0.01 = 0.06.
            chunk += "<Vertex x=\"" + QByteArray::number(x * 0.01, 'f', 6) + "\" y=\""
                + QByteArray::number(y * 0.01, 'f', 6) + "\" z=\"" + QByteArray::number((x ^ y) % 7 * 0.01, 'f', 6)
                + "\"/>";
            flush(false);
        }
    }
    chunk += "</Vertexes><Triangles>";
    for (int y = 0; y + 1 < side; ++y) {
        for (int x = 0; x + 1 < side; ++x) {
            // The corners of one cell, split along a–d. With side 3 the first cell has corners 0,
            // 1, 3 and 4 and gives triangles 0-1-4 and 0-4-3.
            const int a = y * side + x, b = a + 1, c = a + side, d = c + 1;
            chunk += "<Triangle v1=\"" + QByteArray::number(a) + "\" v2=\"" + QByteArray::number(b) + "\" v3=\""
                + QByteArray::number(d) + "\"/><Triangle v1=\"" + QByteArray::number(a) + "\" v2=\""
                + QByteArray::number(d) + "\" v3=\"" + QByteArray::number(c) + "\"/>";
            flush(false);
        }
    }
    chunk += "</Triangles></Mesh></Meshes><Objects><Object><Unit>millimeter</Unit><Mirror>0</Mirror><Transform>"
             "<Translation x=\"0\" y=\"0\" z=\"0\"/><Rotation x=\"0\" y=\"0\" z=\"0\"/><Scale x=\"1\" y=\"1\" "
             "z=\"1\"/></Transform></Object></Objects></Model></Models><Slice/></Resource></Scene>\n";
    flush(true);
    entry.close();
    zip.close();
    return zip.getZipError() == 0;
}

void BM_LoadLargeMesh(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.kivo"));
    const int side = int(state.range(0));
    // Writing the archive comes before the loop and is not timed.
    if (!writeGridProject(path, side)) {
        state.SkipWithError("cannot write the project");
        return;
    }
    int vertices = 0;
    for (auto _ : state) {
        KivoSceneImporter reader;
        const KivoSceneReadResult result = reader.readScene(path);
        vertices = result.models.value(0).modelData->getVertexArray()->size();
    }
    state.counters["vertices"] = vertices;
    state.counters["archive_MiB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
}

} // namespace

// Initialised before main() runs, so the benchmark is registered in time. Without the variable the
// && stops at once and nothing is registered.
const bool largeMeshRegistered = qEnvironmentVariableIsSet("KIVO_BENCH_LARGE_PROJECT")
    && benchmark::RegisterBenchmark("BM_LoadLargeMesh", BM_LoadLargeMesh)
           ->Arg(4583) // 21,003,889 vertices
           ->Unit(benchmark::kSecond)
           ->Iterations(1);
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
