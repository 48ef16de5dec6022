// Automatic support generation on two models, every step of the worker's pipeline timed on its
// own (Tree structure, connections on, default parameters): a 1,000,000-triangle sphere of radius
// 25 mm lifted 10 mm above the plate, and the corpus "spot" model scaled to 60 mm and lifted 5 mm. Each
// iteration is one whole generation; the counters are the milliseconds of each step and the
// supports made (feet on the plate, seats on the model). Run under xvfb-run: the steps render off
// screen. A third model is a cone cut as a fan (side triangles meeting at the apex, a fan base),
// radius 20 mm, height 30 mm, lifted 5 mm, at 10k, 40k and 120k triangles: every triangle a long
// sliver. Each run also reports the peak resident memory over its iterations ("peak_MiB", the
// peak restarted at the run's start where the kernel allows it; "peakRestarted" says whether).
// Set KIVO_CORPUS_DIR to read the corpus from elsewhere. `--sphere-stl PATH` writes the
// sphere, placed, as binary STL (for running a peer program on the same model) and exits.
#include "KivoCreateSupportStrategy.h"
#include "KivoGeneralSupportFactory1.h"
#include "KivoGenerationCheck.h"
#include "KivoMeshBuilder.h"
#include "KivoMeshFixtures.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoOBJImporter.h"
#include "KivoPeakMemory.h"
#include "KivoSupportParam.h"
#include "KivoSupportTreeData.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <limits>

namespace {

QSharedPointer<KivoModelInstance> placed(const QSharedPointer<KivoModelData>& mesh, const QVector3D& position,
                                         float scale)
{
    auto instance = QSharedPointer<KivoModelInstance>::create();
    instance->addChild(mesh);
    instance->setScale(QVector3D(scale, scale, scale));
    instance->setPosition(position);
    return instance;
}

const QVector3D kSpherePosition(0, 0, 35);

QSharedPointer<KivoModelInstance> sphere()
{
    static QSharedPointer<KivoModelInstance> model;
    if (!model) {
        const KivoTest::Meshes::IndexedMesh m = KivoTest::Meshes::sphere(1000000, 25.0f);
        auto mesh = QSharedPointer<KivoModelData>::create();
        mesh->setVertexArray(QSharedPointer<QVector<QVector3D>>::create(m.vertices));
        mesh->setIndiceArray(QSharedPointer<QVector<unsigned int>>::create(m.indices));
        KivoMeshBuilder::build(*mesh);
        model = placed(mesh, kSpherePosition, 1.0f);
    }
    return model;
}

int writeSphere(const char* path)
{
    const KivoTest::Meshes::IndexedMesh m = KivoTest::Meshes::sphere(1000000, 25.0f);
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(QByteArray(80, ' '));
    const quint32 count = quint32(m.triangleCount());
    file.write(reinterpret_cast<const char*>(&count), 4);
    for (int k = 0; k < m.triangleCount(); ++k) {
        float values[12] = {0, 0, 0};
        for (int c = 0; c < 3; ++c) {
            const QVector3D v = m.vertices[int(m.indices[3 * k + c])] + kSpherePosition;
            values[3 + 3 * c] = v.x();
            values[4 + 3 * c] = v.y();
            values[5 + 3 * c] = v.z();
        }
        file.write(reinterpret_cast<const char*>(values), sizeof values);
        file.write("\0\0", 2);
    }
    return 0;
}

QSharedPointer<KivoModelInstance> spot()
{
    static QSharedPointer<KivoModelInstance> model;
    if (!model) {
        const QByteArray dir =
            qgetenv("KIVO_CORPUS_DIR").isEmpty() ? QByteArray(KIVO_BENCH_CORPUS) : qgetenv("KIVO_CORPUS_DIR");
        auto mesh = QSharedPointer<KivoModelData>::create();
        KivoOBJImporter importer;
        importer.readFile(QString::fromLocal8Bit(dir + "/obj/spot.obj"), mesh.data());
        KivoMeshBuilder::build(*mesh);
        model = placed(mesh, QVector3D(), 1.0f);
        KivoTest::placeForPrinting(*model, 60.0f, 5.0f);
    }
    return model;
}

void generation(benchmark::State& state, const std::function<QSharedPointer<KivoModelInstance>()>& modelOf)
{
    const QSharedPointer<KivoModelInstance> model = modelOf();
    KivoSupportParam* param = KivoSupportParam::Instance();
    param->setSupportStyle(KivoSupportParam::SUPPORT_STRUCTURE_TREE, false);
    param->setHasConn(true);
    const char* names[] = {"world",  "lowest", "filterLowest", "hangLines", "facePoints", "filterAll",
                           "chains", "trees",  "feet",         "struts",    "nodes"};
    const bool restarted = KivoBench::restartPeak();
    double totals[11] = {};
    int feet = 0;
    int seats = 0;
    int touches = 0;
    for (auto _ : state) {
        KivoCreateSupportStrategy s;
        s.setCurrentModel(model.data());
        KivoGeneralSupportFactory1 factory;
        const std::function<void()> steps[] = {
            [&] { s.getWorldPoints(); },
            [&] { s.generateLowestPoints(); },
            [&] { s.filterLowestPoints(); },
            [&] { s.generateHangLinePoints(); },
            [&] { s.generateFacePoints(); },
            [&] { s.filterAllPoint(); },
            [&] { s.generateSupportTreeDatas(); },
            [&] { s.makeTree(); },
            [&] { s.generateSupportFootTreeData(); },
            [&] { s.generateSupportConnectionTreeData(); },
            [&] { s.GenerateSupportsFromTreeData(&factory, true); },
        };
        QElapsedTimer timer;
        for (int i = 0; i < 11; ++i) {
            timer.start();
            steps[i]();
            totals[i] += timer.nsecsElapsed() / 1e6;
        }
        touches = s.touchPoints().size();
        feet = seats = 0;
        for (const auto& r : s.treeDataList()) {
            feet += r->type == KivoSupportTreeData::SUPPORT_DATA_FOOT;
            seats += r->type == KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT;
        }
    }
    const double n = double(state.iterations());
    for (int i = 0; i < 11; ++i)
        state.counters[names[i]] = totals[i] / n;
    state.counters["touchPoints"] = touches;
    state.counters["feetOnPlate"] = feet;
    state.counters["seatsOnModel"] = seats;
    state.counters["peak_MiB"] = double(KivoBench::peakKibibytes()) / 1024.0;
    state.counters["peakRestarted"] = restarted ? 1 : 0;
}

void BM_GenerateSphere1M(benchmark::State& state)
{
    generation(state, sphere);
}
BENCHMARK(BM_GenerateSphere1M)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GenerateSpot60mm(benchmark::State& state)
{
    generation(state, spot);
}
BENCHMARK(BM_GenerateSpot60mm)->Unit(benchmark::kMillisecond)->Iterations(1);

QSharedPointer<KivoModelInstance> fanCone(int triangles)
{
    static QMap<int, QSharedPointer<KivoModelInstance>> models;
    QSharedPointer<KivoModelInstance>& model = models[triangles];
    if (!model) {
        const KivoTest::Meshes::IndexedMesh m = KivoTest::Meshes::fanCone(triangles / 2, 20.0f, 30.0f);
        auto mesh = QSharedPointer<KivoModelData>::create();
        mesh->setVertexArray(QSharedPointer<QVector<QVector3D>>::create(m.vertices));
        mesh->setIndiceArray(QSharedPointer<QVector<unsigned int>>::create(m.indices));
        KivoMeshBuilder::build(*mesh);
        // The builder centres the mesh on its box, so the lift is counted from the box's floor.
        model = placed(mesh, QVector3D(0, 0, 5.0f - mesh->getOwnBoundBox().min.z()), 1.0f);
    }
    return model;
}

void BM_GenerateFanCone(benchmark::State& state)
{
    const int triangles = int(state.range(0));
    generation(state, [triangles] { return fanCone(triangles); });
}
BENCHMARK(BM_GenerateFanCone)->Arg(10000)->Arg(40000)->Arg(120000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--sphere-stl") == 0)
        return writeSphere(argv[2]);
    QGuiApplication app(argc, argv);
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
