// Automatic support generation, every step of the worker's pipeline timed on its own, with the
// support panel's starting values (printed first, as they are handed to generation). Models: a
// 1,000,000-triangle sphere of radius 25 mm lifted 10 mm above the plate; the corpus "spot" model
// scaled to 60 mm and lifted 5 mm; a cone cut as a fan (side triangles meeting at the apex, a fan
// base), radius 20 mm, height 30 mm, lifted 5 mm, at 10k to 400k triangles, standing, on its apex
// and tilted 60 degrees: every triangle a long sliver, half of them sharing one vertex; and the
// corpus ogre, a scan of 124k triangles, scaled to 60 mm, to compare the fan with, also with each
// triangle cut in four (496k) beside the large fans; and the section islands' sweep alone on one
// thread on the 120k fans. Each iteration
// is one whole generation; the counters are the milliseconds of each step and the supports made
// (feet on the plate, seats on the model). Run under xvfb-run: the steps render off screen. Each
// run also reports the peak resident memory over its iterations ("peak_MiB", the peak restarted
// at the run's start where the kernel allows it; "peakRestarted" says whether). Set
// KIVO_CORPUS_DIR to read the corpus from elsewhere. `--sphere-stl PATH` writes the sphere,
// placed, as binary STL (for running a peer program on the same model) and exits.
#include "KivoCreateSupportStrategy.h"
#include "KivoGeneralSupportFactory1.h"
#include "KivoGenerationCheck.h"
#include "KivoMeshBuilder.h"
#include "KivoMeshFixtures.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoOBJImporter.h"
#include "KivoPeakMemory.h"
#include "KivoSectionIslands.h"
#include "KivoSupportSettings.h"
#include "KivoSupportTreeData.h"
#include "KivoTriangleGrid.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QQuaternion>

#include <benchmark/benchmark.h>

#include <cstdio>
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

// Each triangle cut in four at its edges' middles (a middle shared by the triangles that share
// the edge): the same surface, four times the triangles.
void splitInFour(KivoModelData& mesh)
{
    QVector<QVector3D> vertices = *mesh.getVertexArray();
    const QVector<unsigned int>& indices = *mesh.getIndexArray();
    QMap<QPair<unsigned int, unsigned int>, unsigned int> middles;
    const auto middle = [&](unsigned int a, unsigned int b) {
        const QPair<unsigned int, unsigned int> key(std::min(a, b), std::max(a, b));
        auto found = middles.find(key);
        if (found == middles.end()) {
            found = middles.insert(key, unsigned(vertices.size()));
            vertices << (vertices[int(a)] + vertices[int(b)]) / 2;
        }
        return found.value();
    };
    QVector<unsigned int> split;
    split.reserve(4 * indices.size());
    for (int i = 0; i + 2 < indices.size(); i += 3) {
        const unsigned int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        const unsigned int ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
        split << a << ab << ca << ab << b << bc << ca << bc << c << ab << bc << ca;
    }
    mesh.setVertexArray(QSharedPointer<QVector<QVector3D>>::create(vertices));
    mesh.setIndiceArray(QSharedPointer<QVector<unsigned int>>::create(split));
}

// A corpus model scaled to 60 mm and lifted 5 mm, loaded once (`split`: cut in four first).
QSharedPointer<KivoModelInstance> corpusAt60mm(const char* file, bool split = false)
{
    static QMap<QByteArray, QSharedPointer<KivoModelInstance>> models;
    QSharedPointer<KivoModelInstance>& model = models[QByteArray(file) + (split ? "/4" : "")];
    if (!model) {
        const QByteArray dir =
            qgetenv("KIVO_CORPUS_DIR").isEmpty() ? QByteArray(KIVO_BENCH_CORPUS) : qgetenv("KIVO_CORPUS_DIR");
        auto mesh = QSharedPointer<KivoModelData>::create();
        KivoOBJImporter importer;
        importer.readFile(QString::fromLocal8Bit(dir + "/obj/" + file), mesh.data());
        if (split)
            splitInFour(*mesh);
        KivoMeshBuilder::build(*mesh);
        model = placed(mesh, QVector3D(), 1.0f);
        KivoTest::placeForPrinting(*model, 60.0f, 5.0f);
    }
    return model;
}

QSharedPointer<KivoModelInstance> spot()
{
    return corpusAt60mm("spot.obj");
}

// The values generation is handed, as the application hands it the support panel's values.
KivoSupportSettings benchSettings()
{
    static const KivoSupportSettings settings = [] {
        const KivoSupportSettings s = KivoSupportSettings::panelDefaults();
        std::printf("settings: structure %d spacing %.2f body_radius %.2f head %.2f touch_radius %.2f ratio %.2f "
                    "foot %.2f tilt %.1f base %d struts %d on_model %d\n",
                    int(s.structure), double(s.pointSpace), double(s.bodyRadius), double(s.headLength),
                    double(s.touchPointRadius), double(s.touchHeadRate), double(s.footHeight), double(s.tiltAngle),
                    int(s.baseStyle), int(s.hasConn), int(s.internalSupport));
        std::fflush(stdout);
        return s;
    }();
    return settings;
}

void generation(benchmark::State& state, const std::function<QSharedPointer<KivoModelInstance>()>& modelOf)
{
    const QSharedPointer<KivoModelInstance> model = modelOf();
    const KivoSupportSettings settings = benchSettings();
    if (!settings.error().isEmpty()) {
        state.SkipWithError(qPrintable(settings.error()));
        return;
    }
    const char* names[] = {"world",  "lowest", "filterLowest", "hangLines", "facePoints", "filterAll",
                           "chains", "trees",  "feet",         "struts",    "nodes"};
    const bool restarted = KivoBench::restartPeak();
    const long residentBefore = KivoBench::residentKibibytes();
    double totals[11] = {};
    int feet = 0;
    int seats = 0;
    int touches = 0;
    for (auto _ : state) {
        KivoCreateSupportStrategy s;
        s.setSupportSettings(settings);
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
    // What the process held when generation began (Qt, OpenGL, the model): the peak less this is
    // what generation itself took.
    state.counters["before_MiB"] = double(residentBefore) / 1024.0;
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

// The fan cone's turns: standing on its base, on its apex, and turned 60 degrees about x.
enum FanTurn
{
    Upright = 0,
    Inverted = 1,
    Tilted60 = 2
};

QSharedPointer<KivoModelInstance> fanCone(int triangles, int turn)
{
    // Only the cone of the last run is kept: the others would count in every later run's memory.
    static QPair<int, int> made;
    static QSharedPointer<KivoModelInstance> model;
    if (!model || made != qMakePair(triangles, turn)) {
        model.reset();
        made = qMakePair(triangles, turn);
        KivoTest::Meshes::IndexedMesh m = KivoTest::Meshes::fanCone(triangles / 2, 20.0f, 30.0f);
        const float degrees = turn == Inverted ? 180.0f : (turn == Tilted60 ? 60.0f : 0.0f);
        const QQuaternion rotation = QQuaternion::fromAxisAndAngle(1, 0, 0, degrees);
        for (QVector3D& v : m.vertices)
            v = rotation.rotatedVector(v);
        auto mesh = QSharedPointer<KivoModelData>::create();
        mesh->setVertexArray(QSharedPointer<QVector<QVector3D>>::create(m.vertices));
        mesh->setIndiceArray(QSharedPointer<QVector<unsigned int>>::create(m.indices));
        KivoMeshBuilder::build(*mesh);
        // The builder centres the mesh on its box, so the lift is counted from the box's floor.
        model = placed(mesh, QVector3D(0, 0, 5.0f - mesh->getOwnBoundBox().min.z()), 1.0f);
    }
    return model;
}

// Arguments: triangles, turn (0 upright, 1 on its apex, 2 tilted 60 degrees).
void BM_GenerateFanCone(benchmark::State& state)
{
    const int triangles = int(state.range(0));
    const int turn = int(state.range(1));
    generation(state, [triangles, turn] { return fanCone(triangles, turn); });
}
BENCHMARK(BM_GenerateFanCone)
    ->Args({10000, Upright})
    ->Args({40000, Upright})
    ->Args({120000, Upright})
    ->Args({120000, Inverted})
    ->Args({120000, Tilted60})
    ->Args({400000, Upright})
    ->Args({400000, Inverted})
    ->Args({400000, Tilted60})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The section islands' sweep alone on one thread (the pass a fan costs most in), over the fan
// cone's triangle grid as generation makes it.
void BM_SectionIslandsFanCone(benchmark::State& state)
{
    const QSharedPointer<KivoModelInstance> model = fanCone(int(state.range(0)), int(state.range(1)));
    const KivoSectionIslands sections(std::make_shared<const KivoTriangleGrid>(*model));
    size_t islands = 0;
    for (auto _ : state)
        islands = sections.islands(0.05f, {}, {}, 1).size();
    state.counters["islands"] = double(islands);
}
BENCHMARK(BM_SectionIslandsFanCone)
    ->Args({120000, Upright})
    ->Args({120000, Inverted})
    ->Args({120000, Tilted60})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A scan of about the fan's size for comparison: the corpus ogre (124,008 triangles).
QSharedPointer<KivoModelInstance> ogre()
{
    return corpusAt60mm("ogre.obj");
}

void BM_GenerateOgre60mm(benchmark::State& state)
{
    generation(state, ogre);
}
BENCHMARK(BM_GenerateOgre60mm)->Unit(benchmark::kMillisecond)->Iterations(1);

// A scan of about the large fans' size: the ogre with each triangle cut in four (496,032
// triangles, the same surface).
void BM_GenerateOgreSplit60mm(benchmark::State& state)
{
    generation(state, [] { return corpusAt60mm("ogre.obj", true); });
}
BENCHMARK(BM_GenerateOgreSplit60mm)->Unit(benchmark::kMillisecond)->Iterations(1);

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
